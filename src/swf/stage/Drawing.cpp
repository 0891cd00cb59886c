// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/stage/Drawing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zodi::swf {

namespace {

std::uint64_t NextId() {
  static std::atomic<std::uint64_t> next{1};
  return next++;
}

constexpr double kNone = 1e300;

// The extent of a quadratic curve along one axis.
void CurveRange(double p0, double c, double p1, double& lo, double& hi) {
  lo = std::min(p0, p1);
  hi = std::max(p0, p1);
  const double den = p0 - 2 * c + p1;
  if (den == 0) return;
  const double t = (p0 - c) / den;
  if (t <= 0 || t >= 1) return;
  const double v = (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * c + t * t * p1;
  lo = std::min(lo, v);
  hi = std::max(hi, v);
}

}  // namespace

Drawing::Drawing(std::shared_ptr<DrawingBudget> budget) : budget_(std::move(budget)), id_(NextId()) { Clear(); }

Drawing::Drawing(const Drawing& o) : Drawing(o.budget_) { *this = o; }

Drawing::~Drawing() { Release(); }

void Drawing::Release() {
  if (budget_) budget_->used -= std::min(budget_->used, records_);
  records_ = 0;
}

void Drawing::Count() {
  ++records_;
  if (budget_) ++budget_->used;
}

Drawing& Drawing::operator=(const Drawing& o) {
  if (this == &o) return *this;
  const std::uint64_t id = id_;
  Release();
  budget_ = o.budget_;
  shape_ = o.shape_;
  revision_ = o.revision_ + 1;
  shownRevision_ = UINT64_MAX;
  records_ = o.records_;
  if (budget_) budget_->used += records_;  // a copy holds its records too
  penX_ = o.penX_, penY_ = o.penY_, startX_ = o.startX_, startY_ = o.startY_;
  filling_ = o.filling_;
  line_ = o.line_;
  lineIndex_ = o.lineIndex_;
  xmin_ = o.xmin_, xmax_ = o.xmax_, ymin_ = o.ymin_, ymax_ = o.ymax_;
  id_ = id;
  return *this;
}

const ShapeDef& Drawing::Shape() const {
  if (!filling_ || !lineIndex_ || (penX_ == startX_ && penY_ == startY_) || shape_.groups.empty()) return shape_;
  // An open fill shows closed, and its closing edge takes the line.
  if (shownRevision_ != revision_) {
    shown_ = shape_;
    ShapeEdge se;
    se.fill1 = 1;
    se.line = lineIndex_;
    se.edge = {penX_, penY_, 0, 0, startX_, startY_, false};
    shown_.groups.back().edges.push_back(se);
    shownRevision_ = revision_;
  }
  return shown_;
}

Rect Drawing::Bounds() const {
  if (xmin_ > xmax_) return {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
  auto clampInt = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -2e9, 2e9)); };
  return {clampInt(std::floor(xmin_)), clampInt(std::ceil(xmax_)), clampInt(std::floor(ymin_)),
          clampInt(std::ceil(ymax_))};
}

void Drawing::Clear() {
  shape_ = ShapeDef{};
  Release();
  penX_ = penY_ = startX_ = startY_ = 0;
  filling_ = false;
  line_.reset();
  lineIndex_ = 0;
  xmin_ = ymin_ = kNone;
  xmax_ = ymax_ = -kNone;
  Touch();
}

StyleGroup& Drawing::Current() {
  if (shape_.groups.empty()) shape_.groups.emplace_back();
  return shape_.groups.back();
}

bool Drawing::Full() {
  return records_ >= kMaxRecords || (budget_ && budget_->used >= DrawingBudget::kMaxRecords);
}

void Drawing::SetLine(const std::optional<LineStyle>& line) {
  if (Full()) return;
  Count();
  line_ = line;
  lineIndex_ = 0;
  if (line) {
    StyleGroup& g = Current();
    g.lines.push_back(*line);
    lineIndex_ = static_cast<std::uint32_t>(g.lines.size());
  }
  Touch();
}

void Drawing::BeginFill(const FillStyle& fill) {
  EndFill();
  if (Full()) return;
  Count();
  StyleGroup g;
  g.fills.push_back(fill);
  lineIndex_ = 0;
  if (line_) {
    g.lines.push_back(*line_);
    lineIndex_ = 1;
  }
  shape_.groups.push_back(std::move(g));
  filling_ = true;
  startX_ = penX_;
  startY_ = penY_;
  Touch();
}

void Drawing::Close() {
  if (filling_ && (penX_ != startX_ || penY_ != startY_))
    AddEdge({penX_, penY_, 0, 0, startX_, startY_, false});
}

void Drawing::EndFill() {
  if (!filling_) return;
  Close();
  filling_ = false;
  penX_ = startX_;
  penY_ = startY_;
  Touch();
}

void Drawing::MoveTo(double x, double y) {
  Close();
  penX_ = startX_ = x;
  penY_ = startY_ = y;
}

void Drawing::AddEdge(const Edge& e) {
  const std::uint32_t line = lineIndex_;
  if ((!filling_ && !line) || Full()) return;
  Count();
  ShapeEdge se;
  se.fill1 = filling_ ? 1 : 0;
  se.line = line;
  se.edge = e;
  Current().edges.push_back(se);
  double x0, x1, y0, y1;
  if (e.curve) {
    CurveRange(e.x0, e.cx, e.x1, x0, x1);
    CurveRange(e.y0, e.cy, e.y1, y0, y1);
  } else {
    x0 = std::min(e.x0, e.x1), x1 = std::max(e.x0, e.x1);
    y0 = std::min(e.y0, e.y1), y1 = std::max(e.y0, e.y1);
  }
  const double half = line && line_ ? line_->width / 2 : 0;
  xmin_ = std::min(xmin_, x0 - half);
  xmax_ = std::max(xmax_, x1 + half);
  ymin_ = std::min(ymin_, y0 - half);
  ymax_ = std::max(ymax_, y1 + half);
  // The shape's own bounds follow (painters and measures read them).
  shape_.bounds = Bounds();
  Touch();
}

void Drawing::LineTo(double x, double y) {
  if (x != penX_ || y != penY_) AddEdge({penX_, penY_, 0, 0, x, y, false});
  penX_ = x;
  penY_ = y;
}

void Drawing::CurveTo(double cx, double cy, double x, double y) {
  AddEdge({penX_, penY_, cx, cy, x, y, true});
  penX_ = x;
  penY_ = y;
}

}  // namespace zodi::swf
