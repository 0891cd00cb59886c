// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Paints a movie's display list with QPainter: shape outlines with solid,
// gradient (from their ramps, SwfGradientPainter) and bitmap fills, lines,
// glyph texts and edit texts, morph shapes at their ratio, sprites, videos at
// their frame, colour transforms, clip layers, and (through SwfEffectLayer)
// filters, blend modes and bitmap caching; anti-aliased unless the quality is
// low. Outlines and pictures are made once per character and kept.
#include <QImage>
#include <QPainterPath>
#include <QTransform>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "swf/file/SwfGradient.h"
#include "swf/file/SwfMovie.h"
#include "swf/file/SwfVideo.h"
#include "swf/stage/DisplayList.h"
#include "swf/stage/SwfQuality.h"
#include "swf/ui/SwfEffectLayer.h"
#include "swf/ui/SwfTextLayout.h"

class QPainter;

namespace zodi {

class SwfRenderer {
 public:
  explicit SwfRenderer(std::shared_ptr<const swf::Movie> movie);

  // High unless set.
  void SetQuality(swf::Quality q) { quality_ = q; }
  swf::Quality Quality() const { return quality_; }

  // Twips of the movie's frame to device pixels for a target of `size`:
  // stretched both ways (exact fit) or scaled evenly and centred.
  QTransform ViewTransform(const QSizeF& size, bool exactFit) const;
  // Paints the display list (not the background) through `view`.
  void Paint(QPainter& p, const swf::TimelineState& state, const QTransform& view);
  // The background colour, white when the movie sets none.
  QColor Background() const;
  // A picture of `size` with the background and the display list, the movie
  // fitted as ViewTransform says.
  QImage Render(const swf::TimelineState& state, const QSize& size, bool exactFit);
  // The focused button's or clip's stage bounds (twips): Render draws the
  // yellow focus rectangle round them; nullopt for none.
  void SetFocusRectangle(std::optional<swf::Rect> r) { focusRect_ = r; }

 private:
  struct StyledFill {
    QPainterPath path;
    swf::FillStyle style;
    swf::Ramp ramp{};  // gradients
    swf::FineRamp fine;
    // The path with the areas of the later fills that share an edge with
    // it, painted under them so that no background shows along the edge
    // when those fills are opaque (empty when no fill meets it).
    QPainterPath extended;
    std::vector<std::size_t> coveredBy;  // indexes into the layer's fills
  };
  struct StyledLine {
    QPainterPath path;
    swf::LineStyle style;
    swf::Ramp ramp{};  // gradient-filled lines
    swf::FineRamp fine;
    // When the two ends have different caps or a miter is cut: the
    // stroke's outline at its width with each cap of its own and its
    // miters as Flash cuts them (empty otherwise).
    QPainterPath capped;
  };
  struct Layer {
    std::vector<StyledFill> fills;
    std::vector<StyledLine> lines;
  };
  struct Outline {
    std::vector<Layer> layers;
  };

  static Outline BuildOutline(const swf::ShapeDef& def);
  const Outline* ShapeOutline(const swf::DisplayObject& o);
  // A clip's drawing by script, kept while it is unchanged and painted.
  const Outline* DrawingOutline(const swf::Drawing& d);
  // The device area of the clip a script set as a mask, as its pieces.
  std::vector<QPainterPath> ScriptMaskArea(const swf::TimelineState& mask, int nesting);
  const QPainterPath* Glyph(std::uint16_t font, std::uint32_t index);
  QImage Picture(std::uint16_t id, const swf::ColorTransform& color);

  void PaintList(QPainter& p, const swf::TimelineState& s, const QTransform& t, const swf::ColorTransform& c,
                 int nesting);
  void PaintObject(QPainter& p, const swf::DisplayObject& o, const QTransform& t, const swf::ColorTransform& c,
                   int nesting);
  void PaintOutline(QPainter& p, const Outline& outline, const QTransform& t, const swf::ColorTransform& c);
  // Low quality: `paint` (given an area in the coordinates of `t`, with `t`
  // set) cut to the pixels Flash covers for `path` (SwfAliased).
  bool PaintAliased(QPainter& p, const QPainterPath& path, const QTransform& t,
                    const std::function<void(const QPainterPath&)>& paint, bool twips = true);
  // Clips the painter (its transform the identity) to a mask's device area,
  // the union of its pieces (each with its own fill rule); without
  // anti-aliasing by the pixels Flash covers for each piece.
  void ClipTo(QPainter& p, const std::vector<QPainterPath>& devicePieces) const;
  // The device pixels worth painting: the device within the clip.
  static QRect DeviceLimit(const QPainter& p);
  void PaintText(QPainter& p, const swf::TextDef& text, const QTransform& t, const swf::ColorTransform& c);
  void PaintEditText(QPainter& p, const swf::DisplayObject& o, const QTransform& t, const swf::ColorTransform& c);
  const EditTextLayout* EditLayout(std::uint16_t id, const swf::EditTextDef& def, const std::string& text);
  const EditTextLayout* FieldLayout(const swf::FieldView& view);
  void FillBitmap(QPainter& p, const QPainterPath& path, const swf::FillStyle& f, const QTransform& t,
                  const swf::ColorTransform& c);
  bool Opaque(const StyledFill& f, const swf::ColorTransform& c) const;
  void StrokeLine(QPainter& p, const StyledLine& l, const QTransform& t, const swf::ColorTransform& c);
  // Filters, a blend mode or bitmap caching: through a layer.
  void PaintWithEffects(QPainter& p, const swf::DisplayObject& o, const QTransform& t, const swf::ColorTransform& c,
                        int nesting);
  // The device pixels an object covers (its filters' growth included for
  // those inside a sprite).
  QRectF DeviceBounds(const swf::DisplayObject& o, const QTransform& t, int nesting) const;
  void PaintVideo(QPainter& p, const swf::DisplayObject& o, const QTransform& t);
  // The pixels of a BitmapData a script attached to a clip.
  void PaintAttachedBitmap(QPainter& p, const swf::DisplayObject& o, const QTransform& t, const swf::ColorTransform& c);
  // The area an object masks, in device pixels, as pieces to unite.
  void AddClipArea(std::vector<QPainterPath>& pieces, const swf::DisplayObject& o, const QTransform& t, int nesting);

  std::shared_ptr<const swf::Movie> movie_;
  swf::Quality quality_ = swf::Quality::High;
  std::optional<swf::Rect> focusRect_;
  double viewScale_ = 1;  // of the view transform of the current paint
  std::unordered_map<std::uint16_t, Outline> shapes_;
  std::map<std::uint32_t, Outline> morphs_;  // by id and ratio
  struct DrawnOutline {
    std::uint64_t revision = 0;
    bool used = false;  // in the current paint
    Outline outline;
  };
  std::unordered_map<std::uint64_t, DrawnOutline> drawings_;  // by drawing id
  QTransform view_;  // of the current paint
  std::map<std::uint64_t, QPainterPath> glyphs_;
  std::unordered_map<std::uint16_t, QImage> pictures_;
  std::vector<std::pair<std::pair<std::uint16_t, swf::ColorTransform>, QImage>> tinted_;  // recent
  DeviceFonts deviceFonts_;
  struct LaidText {
    std::string text;
    EditTextLayout layout;
  };
  std::unordered_map<std::uint16_t, LaidText> editLayouts_;  // the last text of each edit text
  std::unordered_map<std::uint64_t, EditTextLayout> fieldLayouts_;  // of script-owned fields, by view
  std::unordered_map<std::uint16_t, std::unique_ptr<swf::VideoDecoder>> videos_;
  SwfEffectLayer effects_;
};

}  // namespace zodi
