// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/BitmapPixels.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zodi::swf {

BitmapPixels::BitmapPixels(int width, int height, bool transparent, std::uint32_t fill)
    : width_(width), height_(height), transparent_(transparent) {
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Stored(fill));
}

std::uint32_t BitmapPixels::Premultiply(std::uint32_t argb) {
  const std::uint32_t a = argb >> 24;
  if (a == 255) return argb;
  auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
  return (a << 24) | (channel((argb >> 16) & 255) << 16) | (channel((argb >> 8) & 255) << 8) | channel(argb & 255);
}

std::uint32_t BitmapPixels::Unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + (a - 1) / 2) / a); };
  return (a << 24) | (channel((p >> 16) & 255) << 16) | (channel((p >> 8) & 255) << 8) | channel(p & 255);
}

PixelRect BitmapPixels::Clip(PixelRect r) const {
  const long x0 = std::max<long>(r.x, 0), y0 = std::max<long>(r.y, 0);
  const long x1 = std::min<long>(static_cast<long>(r.x) + r.width, width_);
  const long y1 = std::min<long>(static_cast<long>(r.y) + r.height, height_);
  if (x1 <= x0 || y1 <= y0) return {};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

void BitmapPixels::FillRect(PixelRect r, std::uint32_t argb) {
  r = Clip(r);
  const std::uint32_t v = Stored(argb);
  for (int y = r.y; y < r.y + r.height; ++y) std::fill_n(&At(r.x, y), r.width, v);
}

bool BitmapPixels::FloodFill(int x, int y, std::uint32_t argb) {
  if (!Contains(x, y)) return false;
  const std::uint32_t from = At(x, y), to = Stored(argb);
  if (from == to) return false;
  std::vector<std::pair<int, int>> work{{x, y}};
  while (!work.empty()) {
    auto [px, py] = work.back();
    work.pop_back();
    if (!Contains(px, py) || At(px, py) != from) continue;
    At(px, py) = to;
    work.push_back({px + 1, py});
    work.push_back({px - 1, py});
    work.push_back({px, py + 1});
    work.push_back({px, py - 1});
  }
  return true;
}

namespace {

// Source over destination, both premultiplied.
std::uint32_t Over(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t sa = src >> 24;
  if (sa == 255) return src;
  if (sa == 0) return dst;
  const std::uint32_t k = 255 - sa;
  auto mix = [&](int shift) {
    const std::uint32_t s = (src >> shift) & 255, d = (dst >> shift) & 255;
    return std::min<std::uint32_t>(255, s + (d * k + 127) / 255) << shift;
  };
  return mix(24) | mix(16) | mix(8) | mix(0);
}

}  // namespace

void BitmapPixels::CopyPixels(const BitmapPixels& source, PixelRect from, int atX, int atY, bool merge) {
  // Clip the source, then the destination, moving both together.
  PixelRect s = source.Clip(from);
  atX += s.x - from.x;
  atY += s.y - from.y;
  PixelRect d = Clip({atX, atY, s.width, s.height});
  s.x += d.x - atX;
  s.y += d.y - atY;
  // A copy onto itself reads what it has not yet written.
  const std::vector<std::uint32_t> copy = &source == this ? pixels_ : std::vector<std::uint32_t>();
  auto read = [&](int x, int y) {
    return &source == this ? copy[static_cast<std::size_t>(y) * width_ + x] : source.At(x, y);
  };
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      std::uint32_t v = read(s.x + x, s.y + y);
      std::uint32_t& out = At(d.x + x, d.y + y);
      if (!source.transparent_) v |= 0xFF000000u;
      out = merge && transparent_ ? Over(v, out) : (transparent_ ? v : Premultiply(Unpremultiply(v) | 0xFF000000u));
    }
}

void BitmapPixels::CopyChannel(const BitmapPixels& source, PixelRect from, int atX, int atY, int sourceChannel,
                               int channel) {
  auto shiftOf = [](int c) { return c == 1 ? 16 : c == 2 ? 8 : c == 4 ? 0 : c == 8 ? 24 : -1; };
  const int ss = shiftOf(sourceChannel), ds = shiftOf(channel);
  if (ss < 0 || ds < 0 || (ds == 24 && !transparent_)) return;
  PixelRect s = source.Clip(from);
  atX += s.x - from.x;
  atY += s.y - from.y;
  PixelRect d = Clip({atX, atY, s.width, s.height});
  s.x += d.x - atX;
  s.y += d.y - atY;
  for (int y = 0; y < d.height; ++y)
    for (int x = 0; x < d.width; ++x) {
      const std::uint32_t v = (source.Get(s.x + x, s.y + y) >> ss) & 255;
      std::uint32_t c = Get(d.x + x, d.y + y);
      c = (c & ~(255u << ds)) | (v << ds);
      At(d.x + x, d.y + y) = Stored(c);
    }
}

void BitmapPixels::Transform(PixelRect r, const ColorTransform& t) {
  r = Clip(r);
  auto apply = [](std::uint32_t c, std::int32_t mult, std::int32_t add) {
    return static_cast<std::uint32_t>(std::clamp((static_cast<std::int32_t>(c) * mult >> 8) + add, 0, 255));
  };
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      const std::uint32_t c = Get(x, y);
      const std::uint32_t a = apply(c >> 24, t.ma, t.aa), red = apply((c >> 16) & 255, t.mr, t.ar),
                          g = apply((c >> 8) & 255, t.mg, t.ag), b = apply(c & 255, t.mb, t.ab);
      Set(x, y, (a << 24) | (red << 16) | (g << 8) | b);
    }
}

void BitmapPixels::Draw(const BitmapPixels& source, const Matrix& m, const ColorTransform* c, PixelRect clip) {
  const double det = m.a * m.d - m.b * m.c;
  if (!(std::abs(det) > 1e-12) || !std::isfinite(det)) return;
  // Where the source lands: the bounds of its corners.
  double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
  for (const auto& [u, v] : {std::pair<double, double>{0, 0}, {source.width_, 0}, {0, source.height_},
                             {source.width_, source.height_}}) {
    const double x = m.a * u + m.c * v + m.tx, y = m.b * u + m.d * v + m.ty;
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  const double lo = -1e9, hi = 1e9;
  const int bx = static_cast<int>(std::floor(std::clamp(x0, lo, hi))), by = static_cast<int>(std::floor(std::clamp(y0, lo, hi)));
  const int ex = static_cast<int>(std::ceil(std::clamp(x1, lo, hi))), ey = static_cast<int>(std::ceil(std::clamp(y1, lo, hi)));
  PixelRect r = Clip({bx, by, ex - bx, ey - by});
  const PixelRect k = Clip(clip);
  const int rx0 = std::max(r.x, k.x), ry0 = std::max(r.y, k.y);
  const int rx1 = std::min(r.x + r.width, k.x + k.width), ry1 = std::min(r.y + r.height, k.y + k.height);
  if (rx1 <= rx0 || ry1 <= ry0) return;
  // The source may be this picture.
  const std::vector<std::uint32_t> copy = &source == this ? pixels_ : std::vector<std::uint32_t>();
  const std::vector<std::uint32_t>& from = &source == this ? copy : source.pixels_;
  auto apply = [](std::uint32_t v, std::int32_t mult, std::int32_t add) {
    return static_cast<std::uint32_t>(std::clamp((static_cast<std::int32_t>(v) * mult >> 8) + add, 0, 255));
  };
  const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
  for (int y = ry0; y < ry1; ++y)
    for (int x = rx0; x < rx1; ++x) {
      const double px = x + 0.5 - m.tx, py = y + 0.5 - m.ty;
      const double u = ia * px + ic * py, v = ib * px + id * py;
      if (!(u >= 0 && v >= 0 && u < source.width_ && v < source.height_)) continue;
      std::uint32_t p = from[static_cast<std::size_t>(v) * source.width_ + static_cast<std::size_t>(u)];
      if (!source.transparent_) p |= 0xFF000000u;
      if (c) {
        const std::uint32_t s = Unpremultiply(p);
        p = Premultiply(apply(s >> 24, c->ma, c->aa) << 24 | apply((s >> 16) & 255, c->mr, c->ar) << 16 |
                        apply((s >> 8) & 255, c->mg, c->ag) << 8 | apply(s & 255, c->mb, c->ab));
      }
      std::uint32_t& out = At(x, y);
      out = Over(p, out);
      if (!transparent_) out |= 0xFF000000u;
    }
}

void BitmapPixels::Composite(const std::vector<std::uint32_t>& picture, PixelRect clip) {
  if (picture.size() != pixels_.size()) return;
  const PixelRect r = Clip(clip);
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x) {
      std::uint32_t& out = At(x, y);
      out = Over(picture[static_cast<std::size_t>(y) * width_ + x], out);
      if (!transparent_) out |= 0xFF000000u;
    }
}

void BitmapPixels::Scroll(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  CopyPixels(*this, {0, 0, width_, height_}, dx, dy, false);
}

PixelRect BitmapPixels::ColorBounds(std::uint32_t mask, std::uint32_t color, bool find) const {
  // Flash looks for the far sides from the far edges down to column and
  // row 1, never 0: pixels that all lie in column 0 or row 0 give nothing.
  int x0 = width_, y0 = height_, x1 = 0, y1 = 0;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const bool same = (Get(x, y) & mask) == (color & mask);
      if (same != find) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  if (x1 == 0 || y1 == 0) return {};
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace zodi::swf
