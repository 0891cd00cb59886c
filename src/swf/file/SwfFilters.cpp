// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/file/SwfFilters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zodi::swf {

namespace {

constexpr int kMaxConvolutionSide = 15;

float Float32(BitReader& r) {
  const std::uint32_t bits = r.U32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return std::isfinite(f) ? f : 0.0f;
}

double Blur(BitReader& r) { return std::clamp(r.Fixed16(), 0.0, kMaxFilterBlur); }

// The flag bits that end the shadow-like records.
void ReadModes(BitReader& r, Filter& f, bool withOnTop) {
  f.inner = r.Flag();
  f.knockout = r.Flag();
  f.hideObject = !r.Flag();
  if (withOnTop) f.onTop = r.Flag();
  f.passes = std::min<int>(kMaxFilterPasses, static_cast<int>(r.UB(withOnTop ? 4 : 5)));
}

inline std::uint32_t Div255(std::uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

inline std::uint32_t Alpha(std::uint32_t p) { return p >> 24; }

// Every channel of a premultiplied pixel times k/255.
inline std::uint32_t Scale(std::uint32_t p, std::uint32_t k) {
  if (k >= 255) return p;
  if (k == 0 || p == 0) return 0;
  return Div255((p >> 24) * k) << 24 | Div255(((p >> 16) & 0xFF) * k) << 16 | Div255(((p >> 8) & 0xFF) * k) << 8 |
         Div255((p & 0xFF) * k);
}

// `top` over `bottom`, both premultiplied.
inline std::uint32_t Over(std::uint32_t top, std::uint32_t bottom) {
  const std::uint32_t a = Alpha(top);
  if (a == 255 || bottom == 0) return top;
  return top + Scale(bottom, 255 - a);
}

inline std::uint32_t Premultiply(Rgba c) {
  return static_cast<std::uint32_t>(c.a) << 24 | Div255(c.r * c.a) << 16 | Div255(c.g * c.a) << 8 | Div255(c.b * c.a);
}

// The weights of one box pass, in 64ths: `full` taps of weight 64 on each
// side of the pixel and the pixel itself, and the taps just beyond them of
// weight `edge`. Sums (at most 255 times the total weight) are divided by
// the total weight, rounding, as a multiply and a shift: within a quarter
// step of the exact quotient.
struct BoxDivider {
  explicit BoxDivider(const BoxKernel& k)
      : full(k.full), edge(k.edge),
        mul(static_cast<std::uint32_t>(((1u << 24) + Weight(k) / 2) / Weight(k))) {}
  static std::uint32_t Weight(const BoxKernel& k) { return 64u * (2u * static_cast<std::uint32_t>(k.full) + 1u) + 2u * k.edge; }
  std::uint8_t operator()(std::uint32_t sum) const { return static_cast<std::uint8_t>((sum * mul + (1u << 23)) >> 24); }
  int full;
  std::uint32_t edge;
  std::uint32_t mul;
};

// One horizontal box pass over C interleaved bytes a pixel, with or
// without the taps just beyond the box.
template <int C, bool Edges>
void BoxRows(std::uint8_t* data, int width, int height, std::size_t rowBytes, const BoxDivider& div,
             std::vector<std::uint8_t>& line) {
  const int r = div.full;
  line.assign(static_cast<std::size_t>(width + 2 * (r + 1)) * C, 0);  // zeros beyond both ends
  std::uint8_t* in = line.data() + static_cast<std::size_t>(r + 1) * C;
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = data + rowBytes * static_cast<std::size_t>(y);
    std::memcpy(in, row, static_cast<std::size_t>(width) * C);
    std::uint32_t sum[C] = {};
    for (int x = -r; x < r; ++x)
      for (int c = 0; c < C; ++c) sum[c] += in[x * C + c];
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < C; ++c) {
        sum[c] += in[(x + r) * C + c];
        const std::uint32_t beyond = Edges ? div.edge * (in[(x - r - 1) * C + c] + in[(x + r + 1) * C + c]) : 0;
        row[x * C + c] = div(sum[c] * 64 + beyond);
        sum[c] -= in[(x - r) * C + c];
      }
    }
  }
}

// The sums of one row step of the vertical pass: add the row entering the
// box, write the quotients (with the rows just beyond the box), take away
// the row leaving it.
void ColumnStep(std::uint32_t* __restrict sums, const std::uint8_t* __restrict add,
                const std::uint8_t* __restrict sub, std::uint8_t* __restrict out, std::size_t n, std::uint32_t mul) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = sums[i] + add[i];
    out[i] = static_cast<std::uint8_t>((s * 64 * mul + (1u << 23)) >> 24);
    sums[i] = s - sub[i];
  }
}
void ColumnStepWithEdges(std::uint32_t* __restrict sums, const std::uint8_t* __restrict add,
                         const std::uint8_t* __restrict sub, const std::uint8_t* __restrict above,
                         const std::uint8_t* __restrict below, std::uint8_t* __restrict out, std::size_t n,
                         std::uint32_t edge, std::uint32_t mul) {
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t s = sums[i] + add[i];
    const std::uint32_t total = s * 64 + edge * (static_cast<std::uint32_t>(above[i]) + below[i]);
    out[i] = static_cast<std::uint8_t>((total * mul + (1u << 23)) >> 24);
    sums[i] = s - sub[i];
  }
}

// One vertical box pass: running sums of every column, row by row.
void BoxColumns(std::uint8_t* data, int width, int height, std::size_t rowBytes, int channels,
                const BoxDivider& div, std::vector<std::uint8_t>& copy) {
  const int r = div.full;
  const std::size_t n = static_cast<std::size_t>(width) * channels;
  copy.resize(n * (static_cast<std::size_t>(height) + 1));
  for (int y = 0; y < height; ++y) std::memcpy(&copy[n * y], data + rowBytes * y, n);
  const std::uint8_t* zero = &copy[n * static_cast<std::size_t>(height)];  // a row of nothing
  std::memset(&copy[n * static_cast<std::size_t>(height)], 0, n);
  auto at = [&](int y) { return y >= 0 && y < height ? &copy[n * static_cast<std::size_t>(y)] : zero; };
  std::vector<std::uint32_t> sums(n, 0);
  for (int y = 0; y < std::min(r, height); ++y)
    for (std::size_t i = 0; i < n; ++i) sums[i] += copy[n * y + i];
  for (int y = 0; y < height; ++y) {
    if (div.edge)
      ColumnStepWithEdges(sums.data(), at(y + r), at(y - r), at(y - r - 1), at(y + r + 1), data + rowBytes * y, n,
                          div.edge, div.mul);
    else
      ColumnStep(sums.data(), at(y + r), at(y - r), data + rowBytes * y, n, div.mul);
  }
}

bool Blurs(const BoxKernel& k) { return k.full > 0 || k.edge > 0; }

void BoxBlur(std::uint8_t* data, int width, int height, std::size_t rowBytes, int channels, BoxKernel kx,
             BoxKernel ky, int passes) {
  if (width <= 0 || height <= 0) return;
  std::vector<std::uint8_t> scratch;
  const BoxDivider dx(kx), dy(ky);
  for (int p = 0; p < passes; ++p) {
    if (Blurs(kx) && channels == 4) {
      if (kx.edge) BoxRows<4, true>(data, width, height, rowBytes, dx, scratch);
      else BoxRows<4, false>(data, width, height, rowBytes, dx, scratch);
    }
    if (Blurs(kx) && channels == 1) {
      if (kx.edge) BoxRows<1, true>(data, width, height, rowBytes, dx, scratch);
      else BoxRows<1, false>(data, width, height, rowBytes, dx, scratch);
    }
    if (Blurs(ky)) BoxColumns(data, width, height, rowBytes, channels, dy, scratch);
  }
}

struct Offset {
  int dx = 0, dy = 0;
};

Offset OffsetOf(const Filter& f, double scale) {
  if (f.kind == FilterKind::Glow || f.distance == 0) return {};
  const double d = std::clamp(f.distance, -4096.0, 4096.0) * std::clamp(scale, 0.0, 16.0);
  return {static_cast<int>(std::lround(std::cos(f.angle) * d)), static_cast<int>(std::lround(std::sin(f.angle) * d))};
}

// The object's alpha, blurred as the filter says.
std::vector<std::uint8_t> BlurredAlpha(const Filter& f, PixelView image, double scale) {
  std::vector<std::uint8_t> plane(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    const std::uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) plane[static_cast<std::size_t>(y) * image.width + x] = static_cast<std::uint8_t>(Alpha(row[x]));
  }
  BoxBlurPlane(plane.data(), image.width, image.height, BlurKernel(f.blurX, scale), BlurKernel(f.blurY, scale),
               f.passes);
  return plane;
}

inline int Sample(const std::vector<std::uint8_t>& plane, int width, int height, int x, int y) {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return plane[static_cast<std::size_t>(y) * width + x];
}

// v · strength (in 256ths), 0 to 255.
inline std::uint32_t Strengthen(int v, int strength) {
  return static_cast<std::uint32_t>(std::clamp((v * strength + 128) >> 8, 0, 255));
}

// Drop shadow, glow and gradient glow.
void Shadow(const Filter& f, PixelView image, double scale) {
  const auto plane = BlurredAlpha(f, image, scale);
  const Offset o = OffsetOf(f, scale);
  const bool gradient = f.kind == FilterKind::GradientGlow;
  const std::vector<std::uint32_t> ramp = gradient ? FilterRamp(f.gradient) : std::vector<std::uint32_t>{};
  const std::uint32_t color = Premultiply(f.color);
  const int strength = static_cast<int>(std::lround(std::clamp(f.strength, 0.0, 255.0) * 256));
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      int s = Sample(plane, image.width, image.height, x - o.dx, y - o.dy);
      if (f.inner) s = 255 - s;
      const std::uint32_t k = Strengthen(s, strength);
      const std::uint32_t shadow = gradient ? ramp[k] : Scale(color, k);
      const std::uint32_t src = row[x];
      const std::uint32_t sa = Alpha(src);
      if (!f.inner) {
        row[x] = f.knockout ? Scale(shadow, 255 - sa) : f.hideObject ? shadow : Over(src, shadow);
      } else {
        const std::uint32_t inside = Scale(shadow, sa);
        row[x] = f.knockout || f.hideObject ? inside : inside + Scale(src, 255 - Alpha(shadow));
      }
    }
  }
}

// Bevel and gradient bevel: the blurred alpha seen from the light's side
// against the side away from it.
void Bevel(const Filter& f, PixelView image, double scale) {
  const auto plane = BlurredAlpha(f, image, scale);
  const Offset o = OffsetOf(f, scale);
  const bool gradient = f.kind == FilterKind::GradientBevel;
  const std::vector<std::uint32_t> ramp = gradient ? FilterRamp(f.gradient) : std::vector<std::uint32_t>{};
  const std::uint32_t highlight = Premultiply(f.highlight), shadow = Premultiply(f.color);
  const int strength = static_cast<int>(std::lround(std::clamp(f.strength, 0.0, 255.0) * 256));
  const bool full = f.onTop, inner = f.inner && !f.onTop, outer = !f.inner && !f.onTop;
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      const int lit = Sample(plane, image.width, image.height, x + o.dx, y + o.dy);
      const int away = Sample(plane, image.width, image.height, x - o.dx, y - o.dy);
      const int v = std::clamp(((lit - away) * strength + 128) >> 8, -255, 255);
      std::uint32_t bevel;
      if (gradient)
        bevel = ramp[static_cast<std::size_t>(std::clamp(128 + v / 2, 0, 255))];
      else
        bevel = v >= 0 ? Scale(highlight, static_cast<std::uint32_t>(v)) : Scale(shadow, static_cast<std::uint32_t>(-v));
      const std::uint32_t src = row[x];
      const std::uint32_t sa = Alpha(src);
      if (inner) bevel = Scale(bevel, sa);
      if (outer) bevel = Scale(bevel, 255 - sa);
      if (f.knockout || f.hideObject)
        row[x] = bevel;
      else if (outer)
        row[x] = Over(src, bevel);
      else if (full)
        row[x] = Over(bevel, src);
      else
        row[x] = bevel + Scale(src, 255 - Alpha(bevel));
    }
  }
}

struct Straight {
  float c[4];  // r, g, b, a in 0..255
};

inline Straight Unpremultiply(std::uint32_t p) {
  const float a = static_cast<float>(Alpha(p));
  if (a == 0) return {{0, 0, 0, 0}};
  const float k = 255.0f / a;
  return {{((p >> 16) & 0xFF) * k, ((p >> 8) & 0xFF) * k, (p & 0xFF) * k, a}};
}

inline std::uint32_t Pack(const float* c) {
  auto ch = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  const std::uint32_t a = ch(c[3]);
  return a << 24 | Div255(std::min<std::uint32_t>(ch(c[0]), 255) * a) << 16 | Div255(ch(c[1]) * a) << 8 |
         Div255(ch(c[2]) * a);
}

void ColorMatrix(const Filter& f, PixelView image) {
  if (f.matrix.size() != 20) return;
  const float* m = f.matrix.data();
  for (int y = 0; y < image.height; ++y) {
    std::uint32_t* row = image.Row(y);
    for (int x = 0; x < image.width; ++x) {
      const Straight s = Unpremultiply(row[x]);
      float out[4];
      for (int i = 0; i < 4; ++i)
        out[i] = m[i * 5] * s.c[0] + m[i * 5 + 1] * s.c[1] + m[i * 5 + 2] * s.c[2] + m[i * 5 + 3] * s.c[3] + m[i * 5 + 4];
      row[x] = Pack(out);
    }
  }
}

void Convolution(const Filter& f, PixelView image) {
  const int mx = f.matrixX, my = f.matrixY;
  if (mx <= 0 || my <= 0 || mx > kMaxConvolutionSide || my > kMaxConvolutionSide ||
      f.matrix.size() != static_cast<std::size_t>(mx * my))
    return;
  const int w = image.width, h = image.height;
  std::vector<Straight> src(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) src[static_cast<std::size_t>(y) * w + x] = Unpremultiply(image.Row(y)[x]);
  const Straight outside{{static_cast<float>(f.color.r), static_cast<float>(f.color.g), static_cast<float>(f.color.b),
                          static_cast<float>(f.color.a)}};
  const float divisor = f.divisor == 0 ? 1.0f : f.divisor;
  const int channels = f.preserveAlpha ? 3 : 4;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int j = 0; j < my; ++j) {
        for (int i = 0; i < mx; ++i) {
          int sx = x + i - mx / 2, sy = y + j - my / 2;
          const Straight* p = &outside;
          if (f.clamp || (sx >= 0 && sy >= 0 && sx < w && sy < h)) {
            sx = std::clamp(sx, 0, w - 1);
            sy = std::clamp(sy, 0, h - 1);
            p = &src[static_cast<std::size_t>(sy) * w + sx];
          }
          const float k = f.matrix[static_cast<std::size_t>(j * mx + i)];
          for (int c = 0; c < channels; ++c) sum[c] += k * p->c[c];
        }
      }
      float out[4];
      for (int c = 0; c < channels; ++c) out[c] = sum[c] / divisor + f.bias;
      if (f.preserveAlpha) out[3] = src[static_cast<std::size_t>(y) * w + x].c[3];
      image.Row(y)[x] = Pack(out);
    }
  }
}

}  // namespace

std::vector<Filter> ReadFilterList(BitReader& r) {
  const int count = r.U8();
  std::vector<Filter> list;
  for (int i = 0; i < count; ++i) {
    Filter f;
    const int id = r.U8();
    if (id > 7) throw SwfError(kDamagedMovieMessage);
    f.kind = static_cast<FilterKind>(id);
    switch (f.kind) {
      case FilterKind::DropShadow:
        f.color = r.Rgba32();
        f.blurX = Blur(r);
        f.blurY = Blur(r);
        f.angle = r.Fixed16();
        f.distance = r.Fixed16();
        f.strength = r.Fixed8();
        ReadModes(r, f, false);
        break;
      case FilterKind::Blur:
        f.blurX = Blur(r);
        f.blurY = Blur(r);
        f.passes = std::min<int>(kMaxFilterPasses, static_cast<int>(r.UB(5)));
        r.UB(3);
        break;
      case FilterKind::Glow:
        f.color = r.Rgba32();
        f.blurX = Blur(r);
        f.blurY = Blur(r);
        f.strength = r.Fixed8();
        ReadModes(r, f, false);
        break;
      case FilterKind::Bevel:
      case FilterKind::GradientGlow:
      case FilterKind::GradientBevel:
        if (f.kind == FilterKind::Bevel) {
          // The highlight comes first in the record, then the shadow.
          f.highlight = r.Rgba32();
          f.color = r.Rgba32();
        } else {
          const int n = r.U8();
          r.Require(static_cast<std::size_t>(n) * 5);
          std::vector<Rgba> colors;
          for (int c = 0; c < n; ++c) colors.push_back(r.Rgba32());
          for (int c = 0; c < n; ++c) f.gradient.emplace_back(r.U8(), colors[static_cast<std::size_t>(c)]);
        }
        f.blurX = Blur(r);
        f.blurY = Blur(r);
        f.angle = r.Fixed16();
        f.distance = r.Fixed16();
        f.strength = r.Fixed8();
        ReadModes(r, f, true);
        break;
      case FilterKind::Convolution: {
        f.matrixX = r.U8();
        f.matrixY = r.U8();
        f.divisor = Float32(r);
        f.bias = Float32(r);
        const std::size_t n = static_cast<std::size_t>(f.matrixX) * f.matrixY;
        r.Require(n * 4);
        for (std::size_t k = 0; k < n; ++k) f.matrix.push_back(Float32(r));
        f.color = r.Rgba32();
        r.UB(6);
        f.clamp = r.Flag();
        f.preserveAlpha = r.Flag();
        break;
      }
      case FilterKind::ColorMatrix:
        r.Require(80);
        for (int k = 0; k < 20; ++k) f.matrix.push_back(Float32(r));
        break;
    }
    list.push_back(std::move(f));
  }
  return list;
}

BoxKernel BlurKernel(double blur, double scale) {
  // The box reaches (b - 1) / 2 pixels of the stage each side of a pixel,
  // grown with the view; a part of a pixel beyond whole ones is a tap of
  // that weight.
  const double reach = (std::clamp(blur, 0.0, kMaxFilterBlur) - 1) / 2 * std::clamp(scale, 0.0, 16.0);
  if (!(reach > 0)) return {};
  BoxKernel k;
  k.full = static_cast<int>(std::floor(reach));
  k.edge = static_cast<std::uint32_t>(std::lround((reach - k.full) * 64));
  if (k.edge == 64) ++k.full, k.edge = 0;
  if (k.full >= kMaxBoxReach) k.full = kMaxBoxReach, k.edge = 0;
  return k;
}

FilterMargins MarginsOf(const std::vector<Filter>& filters, double scale) {
  FilterMargins m;
  for (const auto& f : filters) {
    const int gx = BlurKernel(f.blurX, scale).Reach() * std::clamp(f.passes, 0, kMaxFilterPasses);
    const int gy = BlurKernel(f.blurY, scale).Reach() * std::clamp(f.passes, 0, kMaxFilterPasses);
    const Offset o = OffsetOf(f, scale);
    switch (f.kind) {
      case FilterKind::Blur:
        m.left += gx, m.right += gx, m.top += gy, m.bottom += gy;
        break;
      case FilterKind::DropShadow:
      case FilterKind::Glow:
      case FilterKind::GradientGlow:
        if (f.inner) break;
        m.left += gx + std::max(0, -o.dx), m.right += gx + std::max(0, o.dx);
        m.top += gy + std::max(0, -o.dy), m.bottom += gy + std::max(0, o.dy);
        break;
      case FilterKind::Bevel:
      case FilterKind::GradientBevel:
        if (f.inner && !f.onTop) break;
        m.left += gx + std::abs(o.dx), m.right += gx + std::abs(o.dx);
        m.top += gy + std::abs(o.dy), m.bottom += gy + std::abs(o.dy);
        break;
      case FilterKind::Convolution:
      case FilterKind::ColorMatrix:
        break;
    }
  }
  return m;
}

void BoxBlurPlane(std::uint8_t* plane, int width, int height, BoxKernel rx, BoxKernel ry, int passes) {
  BoxBlur(plane, width, height, static_cast<std::size_t>(std::max(width, 0)), 1, rx, ry,
          std::clamp(passes, 0, kMaxFilterPasses));
}

void BoxBlurPixels(PixelView image, BoxKernel rx, BoxKernel ry, int passes) {
  BoxBlur(reinterpret_cast<std::uint8_t*>(image.data), image.width, image.height,
          static_cast<std::size_t>(image.stride) * 4, 4, rx, ry, std::clamp(passes, 0, kMaxFilterPasses));
}

std::vector<std::uint32_t> FilterRamp(const std::vector<std::pair<std::uint8_t, Rgba>>& stops) {
  std::vector<std::uint32_t> ramp(256, 0);
  if (stops.empty()) return ramp;
  for (int i = 0; i < 256; ++i) {
    std::size_t k = 0;
    while (k < stops.size() && stops[k].first < i) ++k;
    Rgba c;
    if (k == 0) {
      c = stops.front().second;
    } else if (k == stops.size()) {
      c = stops.back().second;
    } else {
      const auto& [r0, c0] = stops[k - 1];
      const auto& [r1, c1] = stops[k];
      const double t = r1 == r0 ? 1.0 : (i - r0) / static_cast<double>(r1 - r0);
      auto mix = [t](int a, int b) { return static_cast<std::uint8_t>(std::lround(a + (b - a) * t)); };
      c = {mix(c0.r, c1.r), mix(c0.g, c1.g), mix(c0.b, c1.b), mix(c0.a, c1.a)};
    }
    ramp[static_cast<std::size_t>(i)] = Premultiply(c);
  }
  return ramp;
}

std::size_t FilterCost(const Filter& f, std::size_t pixels) {
  const std::size_t passes = static_cast<std::size_t>(std::clamp(f.passes, 0, kMaxFilterPasses));
  switch (f.kind) {
    case FilterKind::Blur: return pixels * (8 * passes + 1);
    case FilterKind::DropShadow:
    case FilterKind::Glow:
    case FilterKind::GradientGlow:
    case FilterKind::Bevel:
    case FilterKind::GradientBevel: return pixels * (2 * passes + 4);
    case FilterKind::ColorMatrix: return pixels * 4;
    case FilterKind::Convolution:
      return pixels * static_cast<std::size_t>(2 + std::clamp(f.matrixX, 0, kMaxConvolutionSide) *
                                                       std::clamp(f.matrixY, 0, kMaxConvolutionSide));
  }
  return pixels;
}

std::size_t ApplyFilter(const Filter& f, PixelView image, double scale) {
  if (image.width <= 0 || image.height <= 0) return 0;
  switch (f.kind) {
    case FilterKind::Blur:
      BoxBlurPixels(image, BlurKernel(f.blurX, scale), BlurKernel(f.blurY, scale), f.passes);
      break;
    case FilterKind::DropShadow:
    case FilterKind::Glow:
    case FilterKind::GradientGlow:
      Shadow(f, image, scale);
      break;
    case FilterKind::Bevel:
    case FilterKind::GradientBevel:
      Bevel(f, image, scale);
      break;
    case FilterKind::ColorMatrix:
      ColorMatrix(f, image);
      break;
    case FilterKind::Convolution:
      Convolution(f, image);
      break;
  }
  return FilterCost(f, static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
}

}  // namespace zodi::swf
