// SPDX-License-Identifier: GPL-3.0-or-later
#include "texturepanel/VectorBlur.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

// Thirty-two sums at a time, four vectors of eight: enough independent sums
// to keep both multiply-add units busy while each waits for its previous
// term. The loops over the vectors are unrolled so that the sums stay in
// registers; there are no lambdas here, as they would not inherit the
// instruction set.
constexpr int kVectors = 4;
constexpr std::size_t kLanes = 8 * kVectors;
struct Block {
  __m256 v[kVectors];
};

// What the vector loops need of a kernel.
struct Weights {
  int k = 0;
  const double* kernel = nullptr;  // GBlur's 2k + 1 weights
  float w[101] = {};               // w[j] = kernel[k + j] in single precision, j = 1..k
  float margin = 0;                // the bound on the error of D, with room to spare
};

Weights MakeWeights(const std::vector<double>& kernel, double margin) {
  Weights w;
  w.k = static_cast<int>(kernel.size() / 2);
  w.kernel = kernel.data();
  for (int j = 1; j <= w.k; ++j) w.w[j] = static_cast<float>(kernel[static_cast<std::size_t>(w.k + j)]);
  // |D| and every partial sum stay below 510 times the weights of one side,
  // at most 255. Each of the k products adds at most one rounding (half an
  // ulp of 255), and the rounded weights as much again; twice that, and
  // GBlur's allowance and its own double rounding, bound the error.
  const double bound = 2.0 * (w.k + 1) * 255.0 / (1 << 24) + 2e-7;
  w.margin = static_cast<float>(std::max(bound, margin));
  return w;
}

// The deltas D of the sums of offsets i .. i + kLanes - 1, and the centre
// values: centre[x] + before[j][x] and after[j][x] are the pair of term j.
// `flat` has all bits clear in the lanes whose pairs all equal 2c.
ZODI_AVX2_FMA inline void Deltas(const Weights& w, const float* centre, const float* const* before,
                                 const float* const* after, std::size_t i, Block& c, Block& d, Block& flat) {
#pragma GCC unroll 4
  for (int v = 0; v < kVectors; ++v) {
    c.v[v] = _mm256_loadu_ps(centre + i + 8 * v);
    d.v[v] = _mm256_setzero_ps();
    flat.v[v] = _mm256_setzero_ps();
  }
  Block twice;
#pragma GCC unroll 4
  for (int v = 0; v < kVectors; ++v) twice.v[v] = _mm256_add_ps(c.v[v], c.v[v]);
  for (int j = 1; j <= w.k; ++j) {
    const __m256 wj = _mm256_set1_ps(w.w[j]);
    const float* b = before[j] + i;
    const float* a = after[j] + i;
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) {
      // Integers below 2^24: exact.
      const __m256 pair =
          _mm256_sub_ps(_mm256_add_ps(_mm256_loadu_ps(b + 8 * v), _mm256_loadu_ps(a + 8 * v)), twice.v[v]);
      flat.v[v] = _mm256_or_ps(flat.v[v], pair);
      d.v[v] = _mm256_fmadd_ps(wj, pair, d.v[v]);
    }
  }
}

// The stored values (c plus the floor of D, within 0..255) and a bit for
// each lane whose D lies within the margin of a step.
ZODI_AVX2_FMA inline void Decide(const Weights& w, const Block& c, const Block& d, const Block& flat, Block& value,
                                 unsigned& near) {
  const __m256 m = _mm256_set1_ps(w.margin);
  near = 0;
#pragma GCC unroll 4
  for (int v = 0; v < kVectors; ++v) {
    const __m256 lo = _mm256_floor_ps(_mm256_sub_ps(d.v[v], m));
    const __m256 hi = _mm256_floor_ps(_mm256_add_ps(d.v[v], m));
    const __m256 exact =
        _mm256_castsi256_ps(_mm256_cmpeq_epi32(_mm256_castps_si256(flat.v[v]), _mm256_setzero_si256()));
    const __m256 unsure = _mm256_andnot_ps(exact, _mm256_cmp_ps(lo, hi, _CMP_NEQ_OQ));
    near |= static_cast<unsigned>(_mm256_movemask_ps(unsure)) << (8 * v);
    const __m256 step = _mm256_andnot_ps(exact, lo);  // 0 where D is exactly 0
    value.v[v] = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(c.v[v], step), _mm256_setzero_ps()),
                               _mm256_set1_ps(255));
  }
}

// Where the stored values go: floats (the blurred rows) or bytes (the
// bitmap).
struct StoreFloats {
  float* out;
  ZODI_AVX2_FMA void operator()(const Block& value) const {
#pragma GCC unroll 4
    for (int v = 0; v < kVectors; ++v) _mm256_storeu_ps(out + 8 * v, value.v[v]);
  }
};
struct StoreBytes {
  std::uint8_t* out;
  ZODI_AVX2_FMA static __m128i Words(const __m256& value) {
    const __m256i q = _mm256_cvtps_epi32(value);
    return _mm_packus_epi32(_mm256_castsi256_si128(q), _mm256_extracti128_si256(q, 1));
  }
  ZODI_AVX2_FMA void operator()(const Block& value) const {
#pragma GCC unroll 2
    for (int v = 0; v < kVectors; v += 2)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8 * v),
                       _mm_packus_epi16(Words(value.v[v]), Words(value.v[v + 1])));
  }
};

// The sums of offsets 0 .. n - 1 of a row or of a column step; `exact(i)`
// stores GBlur's own sum of offset i.
template <typename Store, typename Exact>
ZODI_AVX2_FMA inline void BlurLine(const Weights& w, const float* centre, const float* const* before,
                                   const float* const* after, std::size_t n, Store store, Exact exact) {
  std::size_t i = 0;
  for (; i + kLanes <= n; i += kLanes) {
    Block c, d, flat, value;
    Deltas(w, centre, before, after, i, c, d, flat);
    unsigned near;
    Decide(w, c, d, flat, value, near);
    store(i, value);
    for (unsigned lane = 0; near; ++lane, near >>= 1)
      if (near & 1) exact(i + lane);
  }
  for (; i < n; ++i) exact(i);
}

// One row. `pad` holds the row's values with its end pixels repeated k
// times on each side; `out` receives the stored bytes as floats.
ZODI_AVX2_FMA void BlurRow(const Weights& w, const float* pad, float* out, std::size_t n,
                           std::vector<const float*>& before, std::vector<const float*>& after) {
  const int k = w.k;
  const float* centre = pad + 3 * static_cast<std::size_t>(k);
  for (int j = 1; j <= k; ++j) {
    before[static_cast<std::size_t>(j)] = centre - 3 * j;
    after[static_cast<std::size_t>(j)] = centre + 3 * j;
  }
  BlurLine(
      w, centre, before.data(), after.data(), n,
      [&](std::size_t i, const Block& value) { StoreFloats{out + i}(value); },
      [&](std::size_t i) {
        out[i] = BlurSumToByte(OrderedSum(w.kernel, 2 * k + 1, [&](int t) {
          return static_cast<double>(centre[static_cast<std::ptrdiff_t>(i) + 3 * (k - t)]);
        }));
      });
}

// One output row from the blurred rows: rows[t] is the source row of the
// term t (the row y - (t - k), clamped).
ZODI_AVX2_FMA void BlurColumn(const Weights& w, const float* const* rows, std::uint8_t* out, std::size_t n,
                              std::vector<const float*>& before, std::vector<const float*>& after) {
  const int k = w.k;
  for (int j = 1; j <= k; ++j) {
    before[static_cast<std::size_t>(j)] = rows[k - j];
    after[static_cast<std::size_t>(j)] = rows[k + j];
  }
  BlurLine(
      w, rows[k], before.data(), after.data(), n,
      [&](std::size_t i, const Block& value) { StoreBytes{out + i}(value); },
      [&](std::size_t i) {
        out[i] = BlurSumToByte(
            OrderedSum(w.kernel, 2 * k + 1, [&](int t) { return static_cast<double>(rows[t][i]); }));
      });
}

// The row's bytes as floats, with the first and the last pixel repeated k
// times before and after.
ZODI_AVX2_FMA void PadRow(const std::uint8_t* in, int width, int k, float* pad) {
  const std::size_t bytes = static_cast<std::size_t>(width) * 3;
  for (int p = 0; p < k; ++p)
    for (int c = 0; c < 3; ++c) pad[p * 3 + c] = in[c];
  float* middle = pad + 3 * static_cast<std::size_t>(k);
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    long long eight;
    std::memcpy(&eight, in + i, sizeof eight);
    _mm256_storeu_ps(middle + i, _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(eight))));
  }
  for (; i < bytes; ++i) middle[i] = in[i];
  float* after = middle + bytes;
  for (int p = 0; p < k; ++p)
    for (int c = 0; c < 3; ++c) after[p * 3 + c] = in[bytes - 3 + c];
}

void BlurBitmap(Bitmap& bitmap, const Weights& w) {
  const int k = w.k;
  const int taps = 2 * k + 1;
  const int width = bitmap.Width(), h = bitmap.Height();
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  // The blurred rows that the columns still need: an output row takes the
  // rows y - k .. y + k, so the last 2k + 1 rows blurred are enough.
  const int ringRows = std::min(taps, h);
  std::vector<float> ring(static_cast<std::size_t>(ringRows) * rowBytes);
  auto blurred = [&](int r) { return ring.data() + static_cast<std::size_t>(r % ringRows) * rowBytes; };
  std::vector<float> pad(static_cast<std::size_t>(width + 2 * k) * 3);
  std::vector<const float*> sources(static_cast<std::size_t>(taps));
  std::vector<const float*> before(static_cast<std::size_t>(k) + 1), after(static_cast<std::size_t>(k) + 1);
  int done = 0;
  for (int y = 0; y < h; ++y) {
    // Rows are read before the output row that overwrites them is written.
    for (const int last = std::min(h - 1, y + k); done <= last; ++done) {
      PadRow(bitmap.ScanLine(done), width, k, pad.data());
      BlurRow(w, pad.data(), blurred(done), rowBytes, before, after);
    }
    for (int t = 0; t < taps; ++t) sources[static_cast<std::size_t>(t)] = blurred(std::clamp(y - (t - k), 0, h - 1));
    BlurColumn(w, sources.data(), bitmap.ScanLine(y), rowBytes, before, after);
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
  // GBlurKernel gives at most 201 weights.
  if (!VectorBlurAvailable() || kernel.size() % 2 == 0 || kernel.size() > 201 || !Symmetric(kernel)) return false;
#ifdef ZODI_VECTOR_BLUR
  if (!bitmap.Empty()) BlurBitmap(bitmap, MakeWeights(kernel, margin));
  return true;
#else
  (void)bitmap;
  (void)margin;
  return false;
#endif
}

}  // namespace zodi
