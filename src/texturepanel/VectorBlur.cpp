#include "texturepanel/VectorBlur.h"

#include <algorithm>
#include <cstddef>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define ZODI_VECTOR_BLUR 1
#define ZODI_AVX2_FMA __attribute__((target("avx2,fma")))
#endif

namespace zodi {

namespace {

// GBlur's own sum: the products of the terms t = 0 .. taps - 1, added in
// that order.
template <typename Input>
double OrderedSum(const double* kernel, int taps, Input input) {
  double a = 0;
  for (int t = 0; t < taps; ++t) a += kernel[t] * input(t);
  return a;
}

bool Symmetric(const std::vector<double>& kernel) {
  for (std::size_t i = 0, j = kernel.size() - 1; i < j; ++i, --j)
    if (kernel[i] != kernel[j]) return false;
  return true;
}

#ifdef ZODI_VECTOR_BLUR

// Thirty-two sums at a time, eight vectors of four: enough independent sums
// to keep both multiply-add units busy while each waits for its previous
// term. The loops over the vectors are unrolled so that the sums stay in
// registers.
constexpr int kVectors = 8;
constexpr std::size_t kLanes = 4 * kVectors;
struct Sums {
  __m256d v[kVectors];
};

// The stored values of four sums (as doubles) and a bit for each sum that
// lies within the margin of a step.
ZODI_AVX2_FMA inline void Decide(const __m256d& sum, const __m256d& margin, __m256d& value, int& near) {
  const __m256d t = _mm256_add_pd(sum, _mm256_set1_pd(1e-7));
  const __m256d lo = _mm256_floor_pd(_mm256_sub_pd(t, margin));
  const __m256d hi = _mm256_floor_pd(_mm256_add_pd(t, margin));
  near = _mm256_movemask_pd(_mm256_cmp_pd(lo, hi, _CMP_NEQ_OQ));
  value = _mm256_min_pd(_mm256_max_pd(lo, _mm256_setzero_pd()), _mm256_set1_pd(255));
}

// Where the stored values go: doubles (the blurred rows) or bytes (the
// bitmap).
struct StoreDoubles {
  double* out;
  ZODI_AVX2_FMA void operator()(const Sums& values) const {
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) _mm256_storeu_pd(out + 4 * v, values.v[v]);
  }
};
struct StoreBytes {
  std::uint8_t* out;
  ZODI_AVX2_FMA void operator()(const Sums& values) const {
#pragma GCC unroll 2
    for (int v = 0; v < kVectors; v += 4) {
      const __m128i low = _mm_packus_epi32(_mm256_cvtpd_epi32(values.v[v]), _mm256_cvtpd_epi32(values.v[v + 1]));
      const __m128i high =
          _mm_packus_epi32(_mm256_cvtpd_epi32(values.v[v + 2]), _mm256_cvtpd_epi32(values.v[v + 3]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * v), _mm_packus_epi16(low, high));
    }
  }
};

// The sums of the values i .. i + kLanes - 1: each w[0] * centre + the sum
// over j = 1..k of w[j] * (before[j] + after[j]) (bases of the same offset).
// No lambdas here: they would not inherit the instruction set.
ZODI_AVX2_FMA inline void FoldedSums(const double* w, int k, const double* centre, const double* const* before,
                                     const double* const* after, std::size_t i, Sums& s) {
  const __m256d w0 = _mm256_set1_pd(w[0]);
  const double* c = centre + i;
#pragma GCC unroll 8
  for (int v = 0; v < kVectors; ++v) s.v[v] = _mm256_mul_pd(w0, _mm256_loadu_pd(c + 4 * v));
  for (int j = 1; j <= k; ++j) {
    const __m256d wj = _mm256_set1_pd(w[j]);
    const double* b = before[j] + i;
    const double* a = after[j] + i;
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v)
      s.v[v] = _mm256_fmadd_pd(wj, _mm256_add_pd(_mm256_loadu_pd(b + 4 * v), _mm256_loadu_pd(a + 4 * v)), s.v[v]);
  }
}

// The sums to their stored values; the sums near a step get GBlur's own sum
// of their offset (`exact`).
template <typename Store, typename Exact>
ZODI_AVX2_FMA inline void StoreSums(const Sums& s, double margin, std::size_t i, Store store, Exact exact) {
  const __m256d m = _mm256_set1_pd(margin);
  Sums values;
  int near[kVectors];
  int any = 0;
#pragma GCC unroll 8
  for (int v = 0; v < kVectors; ++v) {
    Decide(s.v[v], m, values.v[v], near[v]);
    any |= near[v];
  }
  store(values);
  if (any == 0) return;
  for (int v = 0; v < kVectors; ++v)
    for (int lane = 0; lane < 4; ++lane)
      if (near[v] >> lane & 1) exact(i + 4 * static_cast<std::size_t>(v) + static_cast<std::size_t>(lane));
}

// One row. `pad` holds the row's values as doubles with its end pixels
// repeated k times on each side; `out` receives the stored bytes as doubles.
ZODI_AVX2_FMA void BlurRow(const double* pad, double* out, std::size_t n, const double* kernel, int k,
                           double margin, std::vector<const double*>& before, std::vector<const double*>& after) {
  const int taps = 2 * k + 1;
  const double* centre = pad + 3 * static_cast<std::size_t>(k);
  for (int j = 1; j <= k; ++j) {
    before[static_cast<std::size_t>(j)] = centre - 3 * j;
    after[static_cast<std::size_t>(j)] = centre + 3 * j;
  }
  auto exact = [&](std::size_t i) {
    out[i] = BlurSumToByte(
        OrderedSum(kernel, taps, [&](int t) { return centre[static_cast<std::ptrdiff_t>(i) + 3 * (k - t)]; }));
  };
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Sums sums;
    FoldedSums(kernel + k, k, centre, before.data(), after.data(), i, sums);
    StoreSums(sums, margin, i, StoreDoubles{out + i}, exact);
  }
  for (; i < n; ++i) exact(i);
}

// One output row from the blurred rows: rows[t] is the source row of the
// term t (the row y - (t - k), clamped).
ZODI_AVX2_FMA void BlurColumn(const double* const* rows, std::uint8_t* out, std::size_t n, const double* kernel,
                              int k, double margin, std::vector<const double*>& before,
                              std::vector<const double*>& after) {
  const int taps = 2 * k + 1;
  for (int j = 1; j <= k; ++j) {
    before[static_cast<std::size_t>(j)] = rows[k - j];
    after[static_cast<std::size_t>(j)] = rows[k + j];
  }
  auto exact = [&](std::size_t i) { out[i] = BlurSumToByte(OrderedSum(kernel, taps, [&](int t) { return rows[t][i]; })); };
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Sums sums;
    FoldedSums(kernel + k, k, rows[k], before.data(), after.data(), i, sums);
    StoreSums(sums, margin, i, StoreBytes{out + i}, exact);
  }
  for (; i < n; ++i) exact(i);
}

// The row's bytes as doubles, with the first and the last pixel repeated k
// times before and after.
ZODI_AVX2_FMA void PadRow(const std::uint8_t* in, int width, int k, double* pad) {
  const std::size_t bytes = static_cast<std::size_t>(width) * 3;
  for (int p = 0; p < k; ++p)
    for (int c = 0; c < 3; ++c) pad[p * 3 + c] = in[c];
  double* middle = pad + 3 * static_cast<std::size_t>(k);
  std::size_t i = 0;
  for (; i + 4 <= bytes; i += 4) {
    int word;
    __builtin_memcpy(&word, in + i, sizeof word);
    _mm256_storeu_pd(middle + i, _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word))));
  }
  for (; i < bytes; ++i) middle[i] = in[i];
  double* after = middle + bytes;
  for (int p = 0; p < k; ++p)
    for (int c = 0; c < 3; ++c) after[p * 3 + c] = in[bytes - 3 + c];
}

void BlurBitmap(Bitmap& bitmap, const std::vector<double>& kernel, double margin) {
  const int k = static_cast<int>(kernel.size() / 2);
  const int taps = 2 * k + 1;
  const int w = bitmap.Width(), h = bitmap.Height();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
  // The blurred rows that the columns still need: an output row takes the
  // rows y - k .. y + k, so the last 2k + 1 rows blurred are enough.
  const int ringRows = std::min(taps, h);
  std::vector<double> ring(static_cast<std::size_t>(ringRows) * rowBytes);
  auto blurred = [&](int r) { return ring.data() + static_cast<std::size_t>(r % ringRows) * rowBytes; };
  std::vector<double> pad(static_cast<std::size_t>(w + 2 * k) * 3);
  std::vector<const double*> sources(static_cast<std::size_t>(taps));
  std::vector<const double*> before(static_cast<std::size_t>(k) + 1), after(static_cast<std::size_t>(k) + 1);
  int done = 0;
  for (int y = 0; y < h; ++y) {
    // Rows are read before the output row that overwrites them is written.
    for (const int last = std::min(h - 1, y + k); done <= last; ++done) {
      PadRow(bitmap.ScanLine(done), w, k, pad.data());
      BlurRow(pad.data(), blurred(done), rowBytes, kernel.data(), k, margin, before, after);
    }
    for (int t = 0; t < taps; ++t) sources[static_cast<std::size_t>(t)] = blurred(std::clamp(y - (t - k), 0, h - 1));
    BlurColumn(sources.data(), bitmap.ScanLine(y), rowBytes, kernel.data(), k, margin, before, after);
  }
}

#endif  // ZODI_VECTOR_BLUR

}  // namespace

bool VectorBlurAvailable() {
#ifdef ZODI_VECTOR_BLUR
  static const bool available = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  return available;
#else
  return false;
#endif
}

bool VectorBlur(Bitmap& bitmap, const std::vector<double>& kernel, double margin) {
  if (!VectorBlurAvailable() || kernel.size() % 2 == 0 || !Symmetric(kernel)) return false;
#ifdef ZODI_VECTOR_BLUR
  if (!bitmap.Empty()) BlurBitmap(bitmap, kernel, margin);
  return true;
#else
  return false;
#endif
}

}  // namespace zodi
