// SPDX-License-Identifier: GPL-3.0-or-later
#include "texturepanel/TexturePixels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "texturepanel/VectorBlur.h"

// The hot loops (blur, blend) have an AVX2 copy picked at load time where
// the processor has it. Without fused multiply-add, both copies round alike.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ZODI_PIXEL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define ZODI_PIXEL_CLONES
#endif

namespace zodi {

namespace {

inline std::uint8_t ChannelB(TColor c) { return static_cast<std::uint8_t>(c >> 16); }
inline std::uint8_t ChannelG(TColor c) { return static_cast<std::uint8_t>(c >> 8); }
inline std::uint8_t ChannelR(TColor c) { return static_cast<std::uint8_t>(c); }

// The three bytes (blue, green, red) of an RGB value.
struct Bgr {
  std::uint8_t b, g, r;
};
inline Bgr ToBgr(TColor c) { return {ChannelB(c), ChannelG(c), ChannelR(c)}; }

inline std::uint8_t MixChannel(double a, double b, double t) {
  const double v = (1.0 - t) * a + t * b;
  // A centre outside the panel gives t > 1; keep the byte in range.
  if (v <= 0) return 0;
  if (v >= 255) return 255;
  return static_cast<std::uint8_t>(v);
}

inline Bgr Mix(Bgr a, Bgr b, double t) {
  return {MixChannel(a.b, b.b, t), MixChannel(a.g, b.g, t), MixChannel(a.r, b.r, t)};
}

inline void PutPixel(std::uint8_t* p, Bgr c) {
  p[0] = c.b;
  p[1] = c.g;
  p[2] = c.r;
}

void FillRow(std::uint8_t* row, int width, Bgr c) {
  if (width <= 0) return;
  PutPixel(row, c);
  // Double the filled part until the row is full.
  const std::size_t total = static_cast<std::size_t>(width) * 3;
  for (std::size_t done = 3; done < total; done *= 2)
    std::memcpy(row + done, row, std::min(done, total - done));
}

// Copies row 0 into every other row.
void RepeatFirstRow(Bitmap& b) {
  const std::size_t n = static_cast<std::size_t>(b.Width()) * 3;
  for (int y = 1; y < b.Height(); ++y) std::memcpy(b.ScanLine(y), b.ScanLine(0), n);
}

// Inclusive point-in-triangle test on integer coordinates.
bool InTriangle(std::int64_t px, std::int64_t py, std::int64_t ax, std::int64_t ay,
                std::int64_t bx, std::int64_t by, std::int64_t cx, std::int64_t cy) {
  const std::int64_t d1 = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
  const std::int64_t d2 = (cx - bx) * (py - by) - (cy - by) * (px - bx);
  const std::int64_t d3 = (ax - cx) * (py - cy) - (ay - cy) * (px - cx);
  const bool hasNeg = d1 < 0 || d2 < 0 || d3 < 0;
  const bool hasPos = d1 > 0 || d2 > 0 || d3 > 0;
  return !(hasNeg && hasPos);
}

// a / b, or 0 when the divisor's magnitude is below 0.001.
inline double SafeFraction(double a, double b) { return std::fabs(b) < 0.001 ? 0.0 : a / b; }

Bitmap Crop(const Bitmap& source, int x, int y, int width, int height) {
  Bitmap out;
  if (width <= 0 || height <= 0) return out;
  out.SetSize(width, height);
  DrawBitmap(out, source, -x, -y);
  return out;
}

}  // namespace

int RoundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

void FillGradient(Bitmap& target, TGradType type, TColor c1, TColor c2, int x0, int y0) {
  const int w = target.Width(), h = target.Height();
  if (target.Empty()) return;
  const Bgr a = ToBgr(c1), b = ToBgr(c2);
  switch (type) {
    case TGradType::gtTopBottom:
      for (int y = 0; y < h; ++y)
        FillRow(target.ScanLine(y), w, Mix(a, b, static_cast<double>(y) / h));
      return;
    case TGradType::gtLeftRight: {
      std::uint8_t* row = target.ScanLine(0);
      for (int x = 0; x < w; ++x) PutPixel(row + x * 3, Mix(a, b, static_cast<double>(x) / w));
      RepeatFirstRow(target);
      return;
    }
    case TGradType::gtCircle: {
      const auto corner = [&](int cx, int cy) {
        return RoundHalfEven(std::hypot(static_cast<double>(cx - x0), static_cast<double>(cy - y0)));
      };
      const int r = std::max({corner(0, 0), corner(w, 0), corner(0, h), corner(w, h)});
      for (int y = 0; y < h; ++y) {
        std::uint8_t* row = target.ScanLine(y);
        const double dy = static_cast<double>(y - y0);
        for (int x = 0; x < w; ++x) {
          const double dx = static_cast<double>(x - x0);
          const double d = std::sqrt(dx * dx + dy * dy);
          PutPixel(row + x * 3, Mix(b, a, r == 0 ? 0.0 : d / r));
        }
      }
      return;
    }
    case TGradType::gtHorizontal: {
      const int d = y0 < h / 2 ? h - y0 : y0;
      for (int y = 0; y < h; ++y)
        FillRow(target.ScanLine(y), w,
                Mix(b, a, d == 0 ? 0.0 : std::abs(static_cast<double>(y - y0)) / d));
      return;
    }
    case TGradType::gtVertical: {
      const int d = x0 < w / 2 ? w - x0 : x0;
      std::uint8_t* row = target.ScanLine(0);
      for (int x = 0; x < w; ++x)
        PutPixel(row + x * 3,
                 Mix(b, a, d == 0 ? 0.0 : std::abs(static_cast<double>(x - x0)) / d));
      RepeatFirstRow(target);
      return;
    }
    case TGradType::gtSquare:
      for (int y = 0; y < h; ++y) {
        std::uint8_t* row = target.ScanLine(y);
        for (int x = 0; x < w; ++x) {
          double t = 0;
          if (InTriangle(x, y, 0, 0, w, 0, x0, y0))
            t = 1.0 - std::fabs(SafeFraction(y, y0));
          else if (InTriangle(x, y, 0, 0, 0, h, x0, y0))
            t = 1.0 - std::fabs(SafeFraction(x, x0));
          else if (InTriangle(x, y, w, 0, w, h, x0, y0))
            t = std::fabs(SafeFraction(x0 - x, w - x0));
          else if (InTriangle(x, y, 0, h, w, h, x0, y0))
            t = std::fabs(SafeFraction(y0 - y, h - y0));
          PutPixel(row + x * 3, Mix(b, a, t));
        }
      }
      return;
  }
}

namespace {

typedef std::uint16_t V16w __attribute__((vector_size(32)));
typedef std::uint8_t V16b __attribute__((vector_size(16)));

// Blends the first n bytes of a row, n a multiple of 48 (sixteen pixels):
// d = (colorPart + s * (255 - alpha)) div 255, where colorPart holds the
// colour channel times alpha for the 48 byte positions. The division is
// (x + 1 + x div 256) div 256, exact for every x up to 255 * 255.
ZODI_PIXEL_CLONES
void BlendRowBlocks(std::uint8_t* d, const std::uint8_t* s, std::size_t n,
                    const std::uint16_t* colorPart, std::uint16_t inverse) {
  V16w part[3];
  std::memcpy(part, colorPart, sizeof part);
  for (std::size_t i = 0; i < n; i += 48)
    for (int c = 0; c < 3; ++c) {
      V16b in;
      std::memcpy(&in, s + i + 16 * c, sizeof in);
      const V16w x = part[c] + __builtin_convertvector(in, V16w) * inverse;
      const V16b out = __builtin_convertvector((x + 1 + (x >> 8)) >> 8, V16b);
      std::memcpy(d + i + 16 * c, &out, sizeof out);
    }
}

}  // namespace

void AlphaBlendBitmap(const Bitmap& captured, Bitmap& target, TColor color, int alpha) {
  if (captured.Width() != target.Width() || captured.Height() != target.Height()) return;
  alpha = std::clamp(alpha, 0, 255);
  const int channel[3] = {ChannelB(color), ChannelG(color), ChannelR(color)};
  // Whole blocks of sixteen pixels at a time; the rest through one table per
  // channel that holds the blended value of every captured byte.
  std::uint16_t colorPart[48];
  for (int i = 0; i < 48; ++i) colorPart[i] = static_cast<std::uint16_t>(channel[i % 3] * alpha);
  std::uint8_t table[3][256];
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v)
      table[c][v] = static_cast<std::uint8_t>((channel[c] * alpha + v * (255 - alpha)) / 255);
  const std::size_t rowBytes = static_cast<std::size_t>(target.Width()) * 3;
  const std::size_t blocks = rowBytes / 48 * 48;
  for (int y = 0; y < target.Height(); ++y) {
    const std::uint8_t* s = captured.ScanLine(y);
    std::uint8_t* d = target.ScanLine(y);
    BlendRowBlocks(d, s, blocks, colorPart, static_cast<std::uint16_t>(255 - alpha));
    for (std::size_t i = blocks; i < rowBytes; ++i) d[i] = table[i % 3][s[i]];
  }
}

void FillRect(Bitmap& target, int left, int top, int right, int bottom, TColor rgb) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, target.Width());
  bottom = std::min(bottom, target.Height());
  if (left >= right || top >= bottom) return;
  const Bgr c = ToBgr(rgb);
  for (int y = top; y < bottom; ++y) FillRow(target.ScanLine(y) + left * 3, right - left, c);
}

void FrameRect(Bitmap& target, int left, int top, int right, int bottom, TColor rgb) {
  if (left >= right || top >= bottom) return;
  FillRect(target, left, top, right, top + 1, rgb);
  FillRect(target, left, bottom - 1, right, bottom, rgb);
  FillRect(target, left, top, left + 1, bottom, rgb);
  FillRect(target, right - 1, top, right, bottom, rgb);
}

void Frame3D(Bitmap& target, int left, int top, int right, int bottom, TColor topColor,
             TColor bottomColor, int width) {
  // Inclusive corners, as the lines are drawn.
  int r = right - 1, b = bottom - 1, l = left, t = top;
  for (; width > 0 && l <= r && t <= b; --width, ++l, ++t, --r, --b) {
    FillRect(target, l, t + 1, l + 1, b + 1, topColor);   // left line, bottom to top
    FillRect(target, l, t, r, t + 1, topColor);           // top line, to the right corner
    FillRect(target, r, t, r + 1, b, bottomColor);        // right line, down
    FillRect(target, l, b, r + 1, b + 1, bottomColor);    // bottom line, back to the left
  }
}

void DrawBitmap(Bitmap& target, const Bitmap& source, int x, int y) {
  const int sx0 = std::max(0, -x), sy0 = std::max(0, -y);
  const int sx1 = std::min(source.Width(), target.Width() - x);
  const int sy1 = std::min(source.Height(), target.Height() - y);
  if (sx0 >= sx1 || sy0 >= sy1) return;
  const std::size_t n = static_cast<std::size_t>(sx1 - sx0) * 3;
  for (int sy = sy0; sy < sy1; ++sy)
    std::memcpy(target.ScanLine(sy + y) + (sx0 + x) * 3, source.ScanLine(sy) + sx0 * 3, n);
}

void TileBitmap(Bitmap& target, const Bitmap& tile) {
  if (tile.Empty()) return;
  const int cols = target.Width() / tile.Width() + 2;
  const int rows = target.Height() / tile.Height() + 2;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) DrawBitmap(target, tile, c * tile.Width(), r * tile.Height());
}

void StretchBitmap(const Bitmap& source, Bitmap& target) {
  if (source.Empty() || target.Empty()) return;
  const int sw = source.Width(), sh = source.Height();
  const int tw = target.Width(), th = target.Height();
  std::vector<int> column(static_cast<std::size_t>(tw));
  for (int x = 0; x < tw; ++x)
    column[static_cast<std::size_t>(x)] =
        static_cast<int>(static_cast<std::int64_t>(x) * sw / tw) * 3;
  for (int y = 0; y < th; ++y) {
    const std::uint8_t* s = source.ScanLine(static_cast<int>(static_cast<std::int64_t>(y) * sh / th));
    std::uint8_t* d = target.ScanLine(y);
    for (int x = 0; x < tw; ++x, d += 3) std::memcpy(d, s + column[static_cast<std::size_t>(x)], 3);
  }
}

std::vector<double> GBlurKernel(double radius) {
  constexpr int kMax = 100;
  std::array<double, 2 * kMax + 1> w{};
  double sum = 0;
  for (int j = -kMax; j <= kMax; ++j) {
    const double q = j / radius;
    w[static_cast<std::size_t>(j + kMax)] = std::exp(-q * q / 2);
    sum += w[static_cast<std::size_t>(j + kMax)];
  }
  for (double& v : w) v /= sum;
  int k = kMax;
  double tail = 0;
  while (tail < 1.0 / 510.0 && k > 1) {
    tail += 2 * w[static_cast<std::size_t>(k + kMax)];
    --k;
  }
  std::vector<double> kernel(w.begin() + (kMax - k), w.begin() + (kMax + k + 1));
  double s = 0;
  for (double v : kernel) s += v;
  for (double& v : kernel) v /= s;
  return kernel;
}

namespace {

// The hot loops of the blur. Each output value is summed over j = -k..k in
// that order whatever the blocking, so the result does not depend on it.

// Block of output values per call.
constexpr std::size_t kBlurBlock = 512;

// Four doubles, and four bytes to widen into them. Vectors travel by
// reference only, so no function takes or returns one by value.
typedef double V4d __attribute__((vector_size(32)));
typedef std::uint8_t V4b __attribute__((vector_size(4)));

inline void Load(V4d& v, const double* p) { std::memcpy(&v, p, sizeof v); }
inline void Load(V4d& v, const std::uint8_t* p) {
  V4b b;
  std::memcpy(&b, p, sizeof b);
  v = __builtin_convertvector(b, V4d);
}

// acc[i] = sum over t < taps of kernel[t] * src(t)[i] for i < n, where src(t)
// is the t-th source row. Sixteen outputs at a time stay in registers while
// the taps run.
template <typename T, typename Source>
inline void BlurBlock(double* acc, const double* kernel, int taps, std::size_t n, Source src) {
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    V4d a0 = {0, 0, 0, 0}, a1 = a0, a2 = a0, a3 = a0;
    for (int t = 0; t < taps; ++t) {
      const V4d w = {kernel[t], kernel[t], kernel[t], kernel[t]};
      const T* s = src(t) + i;
      V4d v0, v1, v2, v3;
      Load(v0, s);
      Load(v1, s + 4);
      Load(v2, s + 8);
      Load(v3, s + 12);
      a0 += w * v0;
      a1 += w * v1;
      a2 += w * v2;
      a3 += w * v3;
    }
    std::memcpy(acc + i, &a0, sizeof a0);
    std::memcpy(acc + i + 4, &a1, sizeof a1);
    std::memcpy(acc + i + 8, &a2, sizeof a2);
    std::memcpy(acc + i + 12, &a3, sizeof a3);
  }
  for (; i < n; ++i) {
    double a = 0;
    for (int t = 0; t < taps; ++t) a += kernel[t] * src(t)[i];
    acc[i] = a;
  }
}

// A row: acc[i] = sum over j = -k..k of kernel[j] * src[i + step * (k - j)].
ZODI_PIXEL_CLONES
void BlurRowBlock(double* acc, const double* src, const double* kernel, int k, std::size_t n,
                  std::size_t step) {
  BlurBlock<double>(acc, kernel, 2 * k + 1, n,
                    [&](int t) { return src + static_cast<std::size_t>(2 * k - t) * step; });
}

// A column: acc[i] = sum over t of kernel[t] * rows[t][i].
ZODI_PIXEL_CLONES
void BlurColumnBlock(double* acc, const std::uint8_t* const* rows, const double* kernel, int taps,
                     std::size_t n) {
  BlurBlock<std::uint8_t>(acc, kernel, taps, n, [&](int t) { return rows[t]; });
}

void PlainBlur(Bitmap& bitmap, const std::vector<double>& kernel) {
  const int k = static_cast<int>(kernel.size() / 2);
  const int taps = 2 * k + 1;
  const int w = bitmap.Width(), h = bitmap.Height();
  const std::size_t rowBytes = static_cast<std::size_t>(w) * 3;
  double acc[kBlurBlock];

  // Rows into a temporary picture. A padded copy of the row (its end pixels
  // repeated k times) makes the clamped positions plain indexes.
  std::vector<std::uint8_t> rows(rowBytes * static_cast<std::size_t>(h));
  std::vector<double> pad(static_cast<std::size_t>(w + 2 * k) * 3);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* in = bitmap.ScanLine(y);
    for (int p = 0; p < w + 2 * k; ++p) {
      const int x = std::clamp(p - k, 0, w - 1);
      for (int c = 0; c < 3; ++c)
        pad[static_cast<std::size_t>(p) * 3 + c] = in[static_cast<std::size_t>(x) * 3 + c];
    }
    std::uint8_t* out = rows.data() + rowBytes * static_cast<std::size_t>(y);
    for (std::size_t i0 = 0; i0 < rowBytes; i0 += kBlurBlock) {
      const std::size_t n = std::min(kBlurBlock, rowBytes - i0);
      BlurRowBlock(acc, pad.data() + i0, kernel.data(), k, n, 3);
      for (std::size_t i = 0; i < n; ++i) out[i0 + i] = BlurSumToByte(acc[i]);
    }
  }

  // Columns back into the bitmap, one output row at a time, from the rows
  // y + k .. y - k (clamped).
  std::vector<const std::uint8_t*> sources(static_cast<std::size_t>(taps));
  for (int y = 0; y < h; ++y) {
    std::uint8_t* out = bitmap.ScanLine(y);
    for (std::size_t i0 = 0; i0 < rowBytes; i0 += kBlurBlock) {
      const std::size_t n = std::min(kBlurBlock, rowBytes - i0);
      for (int t = 0; t < taps; ++t) {
        const int sy = std::clamp(y - (t - k), 0, h - 1);
        sources[static_cast<std::size_t>(t)] = rows.data() + rowBytes * static_cast<std::size_t>(sy) + i0;
      }
      BlurColumnBlock(acc, sources.data(), kernel.data(), taps, n);
      for (std::size_t i = 0; i < n; ++i) out[i0 + i] = BlurSumToByte(acc[i]);
    }
  }
}

}  // namespace

void GBlur(Bitmap& bitmap, double radius) {
  if (radius <= 0.001 || bitmap.Empty()) return;
  const std::vector<double> kernel = GBlurKernel(radius);
  if (!VectorBlur(bitmap, kernel)) PlainBlur(bitmap, kernel);  // the same bytes either way
}

void GBlurPlain(Bitmap& bitmap, double radius) {
  if (radius <= 0.001 || bitmap.Empty()) return;
  PlainBlur(bitmap, GBlurKernel(radius));
}

ShadePoint ShadeOffset(int angleDegrees, int height) {
  if (height <= 0) return {};
  const double a = angleDegrees * 3.14159265358979323846 / 180.0;
  return {RoundHalfEven(-std::sin(a) * height), RoundHalfEven(std::cos(a) * height)};
}

void BlendShadowMask(Bitmap& panel, int left, int top, const Bitmap& mask, ShadePoint offset,
                     int diffusion, TColor shadeRgb) {
  const int ox = left + offset.x - 2 * diffusion;
  const int oy = top + offset.y - 2 * diffusion;
  const int c0 = std::max(0, -ox), r0 = std::max(0, -oy);
  const int c1 = std::min(mask.Width(), panel.Width() - ox);
  const int r1 = std::min(mask.Height(), panel.Height() - oy);
  if (c0 >= c1 || r0 >= r1) return;
  // Per mask value: its weight and the shade's share of each channel.
  double weight[256];
  int shade[256][3];
  const int sc[3] = {ChannelB(shadeRgb), ChannelG(shadeRgb), ChannelR(shadeRgb)};
  for (int m = 0; m < 256; ++m) {
    weight[m] = m / 255.0;
    for (int c = 0; c < 3; ++c) shade[m][c] = static_cast<int>(sc[c] * (1.0 - weight[m]));
  }
  for (int r = r0; r < r1; ++r) {
    const std::uint8_t* mrow = mask.ScanLine(r);
    std::uint8_t* prow = panel.ScanLine(r + oy);
    for (int c = c0; c < c1; ++c) {
      const int m = mrow[c * 3 + 2];
      if (m == 255) continue;  // white: the panel pixel stays as it is
      std::uint8_t* p = prow + (c + ox) * 3;
      for (int ch = 0; ch < 3; ++ch)
        p[ch] = static_cast<std::uint8_t>(
            std::min(255, static_cast<int>(p[ch] * weight[m]) + shade[m][ch]));
    }
  }
}

Bitmap WhiteMask(int width, int height, int diffusion) {
  Bitmap mask;
  mask.SetSize(width + 4 * diffusion, height + 4 * diffusion);
  if (!mask.Empty()) std::memset(mask.Bits(), 0xFF, mask.Stride() * mask.Height());
  return mask;
}

void DrawBoxShadow(Bitmap& panel, int left, int top, int width, int height, ShadePoint offset,
                   int diffusion, TColor shadeRgb) {
  const int d = diffusion;
  FillRect(panel, left + offset.x + 2 * d, top + offset.y + 2 * d, left + width + offset.x - 2 * d,
           top + height + offset.y - 2 * d, shadeRgb);
  if (d <= 0) return;
  Bitmap mask = WhiteMask(width, height, d);
  if (mask.Empty()) return;
  FillRect(mask, 2 * d, 2 * d, width + 2 * d, height + 2 * d, 0);
  const int mh = mask.Height();
  const auto strip = [&](int x, int y, int w, int h, int atLeft, int atTop) {
    Bitmap s = Crop(mask, x, y, w, h);
    if (s.Empty()) return;
    GBlur(s, diffusion);
    BlendShadowMask(panel, atLeft, atTop, s, offset, d, shadeRgb);
  };
  strip(0, 0, 4 * d, mh, left, top);
  if (panel.Width() >= left + width) strip(width, 0, 4 * d, mh, left + width, top);
  strip(4 * d, 0, width - 4 * d, 4 * d, left + 4 * d, top);
  if (panel.Height() >= top + height)
    strip(4 * d, height, width - 4 * d, 4 * d, left + 4 * d, top + height);
}

Bitmap ShapeShadowMask(const Bitmap& shape, int width, int height, int diffusion) {
  Bitmap mask = WhiteMask(std::max(width, shape.Width()), std::max(height, shape.Height()), diffusion);
  if (mask.Empty() || shape.Empty()) return mask;
  const std::uint32_t key = shape.Pixel(0, 0);
  const int shift = 2 * diffusion;
  for (int y = 0; y < shape.Height(); ++y)
    for (int x = 0; x < shape.Width(); ++x)
      if (shape.Pixel(x, y) != key) mask.SetPixel(x + shift, y + shift, 0);
  return mask;
}

std::vector<PixelRun> ShapeOpaqueRuns(const Bitmap& shape) {
  std::vector<PixelRun> runs;
  if (shape.Empty()) return runs;
  const std::uint32_t key = shape.Pixel(0, 0);
  for (int y = 0; y < shape.Height(); ++y) {
    int x = 0;
    while (x < shape.Width()) {
      while (x < shape.Width() && shape.Pixel(x, y) == key) ++x;
      const int start = x;
      while (x < shape.Width() && shape.Pixel(x, y) != key) ++x;
      if (x > start) runs.push_back({y, start, x});
    }
  }
  return runs;
}

}  // namespace zodi
