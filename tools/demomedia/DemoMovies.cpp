// SPDX-License-Identifier: GPL-3.0-or-later
#include "DemoMovies.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <vector>

#include "ActionAssembler.h"
#include "ScreenVideo.h"
#include "SoundEncoding.h"
#include "SwfWriter.h"
#include "swf/file/ActionCodes.h"
#include "swf/player/MoviePlayer.h"
#include "swf/ui/SwfRenderer.h"

namespace demo {

namespace {

using zodi::Bytes;
using zodi::swf::Rgba;
using zodi::swfwriter::Fill;
using zodi::swfwriter::Placement;
using zodi::swfwriter::ShapeBuilder;
using zodi::swfwriter::SwfWriter;
using zodi::swfwriter::Translate;

std::vector<std::uint32_t> Pixels(const QImage& picture) {
  const QImage img = picture.convertToFormat(QImage::Format_ARGB32);
  std::vector<std::uint32_t> argb;
  argb.reserve(static_cast<std::size_t>(img.width()) * img.height());
  for (int y = 0; y < img.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    argb.insert(argb.end(), row, row + img.width());
  }
  return argb;
}

QByteArray ToQt(const Bytes& b) { return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size())); }

std::uint16_t DefinePicture(SwfWriter& w, const QImage& picture) {
  return w.DefineBitmap(picture.width(), picture.height(), Pixels(picture));
}

// The pointer: a white arrow with a black outline, its tip at (0, 0).
std::uint16_t DefineArrow(SwfWriter& w) {
  ShapeBuilder s;
  const int fill = s.AddFill(Fill::Solid({255, 255, 255, 255}));
  const int line = s.AddLine({1, {0, 0, 0, 255}});
  s.SetStyles(0, fill, line);
  s.MoveTo(0, 0);
  s.LineTo(0, 17);
  s.LineTo(4, 13);
  s.LineTo(8, 20);
  s.LineTo(10.5, 19);
  s.LineTo(6.5, 12);
  s.LineTo(12, 12);
  s.LineTo(0, 0);
  return w.DefineShape(s);
}

// A document icon, 32 x 40, its top-left corner at (0, 0).
std::uint16_t DefineDocument(SwfWriter& w) {
  ShapeBuilder s;
  const int paper = s.AddFill(Fill::Linear(0, 0, 32, 40, {{0, {255, 255, 255, 255}}, {255, {214, 224, 240, 255}}}));
  const int edge = s.AddLine({1, {60, 80, 120, 255}});
  const int text = s.AddFill(Fill::Solid({90, 110, 150, 255}));
  s.SetStyles(0, paper, edge);
  s.MoveTo(0, 0);
  s.LineTo(22, 0);
  s.LineTo(32, 10);
  s.LineTo(32, 40);
  s.LineTo(0, 40);
  s.LineTo(0, 0);
  for (int i = 0; i < 4; ++i) s.Rectangle(6, 14 + 6 * i, i == 3 ? 12 : 20, 2, text);
  return w.DefineShape(s);
}

// A stream of one rising tone in ADPCM, cut into frames.
void AddChime(SwfWriter& w, int frames, double fps) {
  constexpr int kRate = 22050;
  zodi::swf::SoundShape shape;
  shape.format = zodi::swf::kSoundAdpcm;
  shape.rate = kRate;
  shape.stereo = false;
  std::vector<Bytes> blocks;
  double phase = 0;
  for (int f = 0; f < frames; ++f) {
    const int from = static_cast<int>(std::floor(f * kRate / fps));
    const int to = static_cast<int>(std::floor((f + 1) * kRate / fps));
    std::vector<std::int16_t> samples;
    for (int i = from; i < to; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double hz = 392 + 196 * t;  // a slow glide upwards
      phase += 2 * M_PI * hz / kRate;
      const double beat = std::exp(-std::fmod(t, 0.5) * 6);  // a soft pulse twice a second
      samples.push_back(static_cast<std::int16_t>(std::lround(std::sin(phase) * beat * 9000)));
    }
    blocks.push_back(zodi::swfwriter::EncodeAdpcm(samples, 1));
  }
  w.SetStreamSound(shape, static_cast<int>(std::lround(kRate / fps)), std::move(blocks));
}

}  // namespace

QByteArray SceneMovie(const QImage& editorWindow) {
  constexpr int kW = 320, kH = 240, kFrames = 36;
  constexpr double kFps = 12;
  SwfWriter w(kW, kH, kFps, 8);
  w.SetBackground({230, 240, 255, 255});
  // Bitmap frames: the editor window reduced to the movie's width.
  const QImage window = editorWindow.scaled(kW, kW * editorWindow.height() / editorWindow.width(),
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The window as a few frames of Screen Video: the title highlighted as if
  // selected, a little more each frame, while the pointer moves.
  constexpr int kVideoFrames = 12;
  const auto video = w.DefineVideoStream(kVideoFrames, window.width(), window.height(), zodi::swf::kVideoScreen);
  std::vector<Bytes> videoFrames;
  {
    zodi::swfwriter::ScreenVideoEncoder encoder(window.width(), window.height(), 32);
    for (int i = 0; i < kVideoFrames; ++i) {
      QImage shot = window.convertToFormat(QImage::Format_ARGB32);
      QPainter p(&shot);
      p.fillRect(QRectF(5, 44, 132.0 * (i + 1) / kVideoFrames, 12), QColor(255, 230, 60, 110));
      p.end();
      videoFrames.push_back(encoder.Encode(Pixels(shot), i == 0));
    }
  }
  const auto arrow = DefineArrow(w);
  // The "Guardar" button of the reduced window, and a sprite that blinks on it.
  const double k = static_cast<double>(kW) / editorWindow.width();
  const double bx = 66 * k, by = 47 * k, bs = 28 * k;
  ShapeBuilder ring;
  ring.SetStyles(0, 0, ring.AddLine({2, {230, 120, 0, 255}}));
  ring.MoveTo(0, 0);
  ring.LineTo(bs + 4, 0);
  ring.LineTo(bs + 4, bs + 4);
  ring.LineTo(0, bs + 4);
  ring.LineTo(0, 0);
  const auto ringShape = w.DefineShape(ring);
  zodi::swfwriter::TimelineWriter blink;
  blink.Place(1, {ringShape});
  blink.ShowFrame();
  blink.ShowFrame();
  blink.Remove(1);
  blink.ShowFrame();
  blink.ShowFrame();
  const auto blinkSprite = w.DefineSprite(blink);
  // Vector frames: a panel with a gradient, a tick and bars that grow.
  ShapeBuilder panel;
  panel.Rectangle(20, 40, 280, 160,
                  panel.AddFill(Fill::Linear(20, 40, 280, 160, {{0, {49, 106, 197, 255}}, {255, {120, 170, 230, 255}}})),
                  panel.AddLine({2, {20, 50, 110, 255}}));
  const auto panelShape = w.DefineShape(panel);
  ShapeBuilder tick;
  // Fills paint in style order: the disc first, the tick on it.
  const int disc = tick.AddFill(Fill::Radial(-30, -30, 60, 60, {{0, {255, 255, 255, 255}}, {255, {210, 240, 215, 255}}}));
  const int green = tick.AddFill(Fill::Solid({60, 200, 90, 255}));
  tick.Ellipse(0, 0, 30, 30, disc);
  tick.SetStyles(0, green, 0);
  tick.MoveTo(-16, 0);
  tick.LineTo(-5, 12);
  tick.LineTo(17, -12);
  tick.LineTo(12, -16);
  tick.LineTo(-5, 4);
  tick.LineTo(-11, -5);
  tick.LineTo(-16, 0);
  const auto tickShape = w.DefineShape(tick);
  // A caption over the panel: an edit text in a device face.
  zodi::swf::EditTextDef caption;
  caption.bounds = {zodi::swfwriter::Twips(20), zodi::swfwriter::Twips(300), zodi::swfwriter::Twips(42),
                    zodi::swfwriter::Twips(70)};
  caption.height = 18 * zodi::swf::kTwipsPerPixel;
  caption.color = Rgba{255, 255, 255, 255};
  caption.html = caption.readOnly = caption.noSelect = true;
  caption.text = "<p align=\"center\"><font face=\"_sans\"><b>Documento guardado</b></font></p>";
  const auto captionText = w.DefineEditText(caption);
  const auto bar = w.DefineShape([] {
    ShapeBuilder s;
    s.Rectangle(0, 0, 1, 10, s.AddFill(Fill::Solid({255, 255, 255, 220})));
    return s;
  }());

  // A ball along the bottom edge, moved by its onEnterFrame handler.
  ShapeBuilder ballShape;
  const int ballFill =
      ballShape.AddFill(Fill::Radial(-6, -6, 12, 12, {{0, {255, 230, 150, 255}}, {255, {230, 120, 0, 255}}}));
  ballShape.Ellipse(0, 0, 6, 6, ballFill, ballShape.AddLine({1, {150, 70, 0, 255}}));
  ballShape.SetStyles(0, 0, ballShape.AddLine({1, {255, 255, 255, 255}}));
  ballShape.MoveTo(-4, 0);
  ballShape.LineTo(4, 0);
  zodi::swfwriter::TimelineWriter ballTimeline;
  ballTimeline.Place(1, {w.DefineShape(ballShape)});
  ballTimeline.ShowFrame();
  const auto ballSprite = w.DefineSprite(ballTimeline);
  // The replay button of the last frame: "Repetir" on a rounded plate
  // whose colour follows the pointer (up, over, down).
  auto plate = [&w](Rgba face) {
    ShapeBuilder s;
    s.Rectangle(0, 0, 80, 26, s.AddFill(Fill::Solid(face)), s.AddLine({1, {20, 50, 110, 255}}));
    return w.DefineShape(s);
  };
  const auto plateUp = plate({49, 106, 197, 255});
  const auto plateOver = plate({90, 140, 225, 255});
  const auto plateDown = plate({20, 60, 140, 255});
  zodi::swf::EditTextDef label;
  label.bounds = {0, zodi::swfwriter::Twips(80), zodi::swfwriter::Twips(4), zodi::swfwriter::Twips(26)};
  label.height = 14 * zodi::swf::kTwipsPerPixel;
  label.color = Rgba{255, 255, 255, 255};
  label.html = label.readOnly = label.noSelect = true;
  label.text = "<p align=\"center\"><font face=\"_sans\"><b>Repetir</b></font></p>";
  const auto labelText = w.DefineEditText(label);
  zodi::swfwriter::ActionAssembler replay;
  replay.GotoFrame(0).Do(zodi::swf::avm1::Op::Play);
  const auto replayButton = w.DefineButton2(
      {{1, plateUp, 1, {}, {}}, {2, plateOver, 1, {}, {}}, {4 | 8, plateDown, 1, {}, {}}, {1 | 2 | 4, labelText, 2, {}, {}}},
      {{zodi::swf::kButtonRelease, replay.Finish()}});
  // Frame 1's script: the ball rolls to and fro, turning as it goes.
  zodi::swfwriter::ActionAssembler roll;
  {
    using zodi::swf::avm1::Op;
    using zodi::swfwriter::Str;
    zodi::swfwriter::ActionAssembler step;
    step.GetVar("this").Push({Str("_x")}).GetVar("this").Push({Str("_x")}).Do(Op::GetMember);
    step.GetVar("this").Push({Str("vx")}).Do(Op::GetMember).Do(Op::Add2).Do(Op::SetMember);
    step.GetVar("this").Push({Str("_rotation")}).GetVar("this").Push({Str("_rotation")}).Do(Op::GetMember);
    step.GetVar("this").Push({Str("vx")}).Do(Op::GetMember).Push({5.0}).Do(Op::Multiply).Do(Op::Add2).Do(Op::SetMember);
    // Turn back at either end: vx = -vx when _x > 220 or _x < 12.
    step.GetVar("this").Push({Str("_x")}).Do(Op::GetMember).Push({220.0}).Do(Op::Greater).If("back");
    step.GetVar("this").Push({Str("_x")}).Do(Op::GetMember).Push({12.0}).Do(Op::Less2).If("back");
    step.Jump("done");
    step.Label("back");
    step.GetVar("this").Push({Str("vx"), 0.0}).GetVar("this").Push({Str("vx")}).Do(Op::GetMember);
    step.Do(Op::Subtract).Do(Op::SetMember);
    step.Label("done");
    roll.GetVar("bola").Push({Str("vx"), 3.0}).Do(Op::SetMember);
    roll.GetVar("bola").Push({Str("onEnterFrame")}).DefineFunction("", {}, step).Do(Op::SetMember);
  }

  auto& r = w.Root();
  const double fromX = 250, fromY = 190, toX = bx + bs / 2, toY = by + bs / 2;
  for (int f = 0; f < kFrames; ++f) {
    if (f < kVideoFrames) {
      r.VideoFrame(video, static_cast<std::uint16_t>(f), videoFrames[static_cast<std::size_t>(f)]);
      Placement shot{f == 0 ? video : std::uint16_t{0}, Translate(0, 10)};
      shot.ratio = static_cast<std::uint16_t>(f);
      r.Place(1, shot);
    }
    if (f == 0) {
      r.Place(4, {arrow, Translate(fromX, fromY)});
      Placement ball{ballSprite, Translate(20, 232)};
      ball.name = "bola";
      r.Place(6, ball);
      r.DoAction(roll);
    }
    if (f < 12) {
      const double t = f / 11.0;
      const double e = t * t * (3 - 2 * t);
      r.Move(4, Translate(fromX + (toX - fromX) * e, fromY + 10 + (toY - fromY) * e));
    }
    if (f == 12) {
      r.Label("guardar");
      r.Place(2, {blinkSprite, Translate(bx - 2, by + 8)});
    }
    if (f == 24) {
      // From here on only vector shapes.
      r.Remove(1);
      r.Remove(2);
      r.Remove(4);
      r.Place(1, {panelShape});
      Placement shadowed{tickShape, Translate(160, 100)};
      zodi::swf::Filter shadow;
      shadow.kind = zodi::swf::FilterKind::DropShadow;
      shadow.color = {0, 30, 80, 140};
      shadow.blurX = shadow.blurY = 6;
      shadow.distance = 4;
      shadow.angle = 0.785;
      shadow.passes = 2;
      shadowed.filters = {shadow};
      r.Place(2, shadowed);
      r.Place(3, {bar, Translate(60, 160)});
      r.Place(5, {captionText});
    }
    if (f > 24) r.Move(3, Translate(60, 160, 20.0 * (f - 24), 1));
    if (f == kFrames - 1) {
      r.Place(7, {replayButton, Translate(232, 206)});
      r.Stop();
    }
    r.ShowFrame();
  }
  AddChime(w, kFrames, kFps);
  return ToQt(w.Finish(zodi::swf::Compression::Zlib));
}

namespace {

// The drag as vector shapes: the "screen" the drag movie records.
Bytes DragScene() {
  constexpr int kW = 400, kH = 200, kFrames = 25;
  SwfWriter w(kW, kH, 12, 8);
  w.SetBackground({58, 110, 165, 255});
  // The desktop as a bitmap: a gradient and a folder near the end point.
  QImage desk(kW, kH, QImage::Format_ARGB32);
  {
    QPainter p(&desk);
    QLinearGradient g(0, 0, 0, kH);
    g.setColorAt(0, QColor(58, 110, 165));
    g.setColorAt(1, QColor(30, 70, 120));
    p.fillRect(desk.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(240, 200, 80));
    p.setPen(QPen(QColor(150, 110, 20), 1));
    p.drawRect(QRectF(346, 160, 48, 34));
    p.drawRect(QRectF(346, 154, 20, 8));
  }
  const auto deskPicture = DefinePicture(w, desk);
  ShapeBuilder deskShape;
  deskShape.Rectangle(0, 0, kW, kH, deskShape.AddFill(Fill::Bitmap(deskPicture, 0, 0)));
  const auto deskId = w.DefineShape(deskShape);
  const auto document = DefineDocument(w);
  const auto arrow = DefineArrow(w);
  ShapeBuilder glow;
  glow.Rectangle(342, 150, 56, 48, glow.AddFill(Fill::Solid({255, 255, 255, 90})));
  const auto glowId = w.DefineShape(glow);

  auto& r = w.Root();
  const double fromX = 30, fromY = 25, toX = 370, toY = 175;
  for (int f = 0; f < kFrames; ++f) {
    const double t = f / static_cast<double>(kFrames - 1);
    const double x = fromX + (toX - fromX) * t, y = fromY + (toY - fromY) * t;
    if (f == 0) {
      r.Place(1, {deskId});
      r.Place(2, {document, Translate(14, 8)});  // where the drag starts
      Placement ghost{document, Translate(x - 16, y - 17)};
      ghost.color = zodi::swf::ColorTransform{256, 256, 256, 150, 0, 0, 0, 0};
      ghost.name = "arrastrado";
      r.Place(3, ghost);
      r.Place(5, {arrow, Translate(x, y)});
    } else {
      Placement move;
      move.matrix = Translate(x - 16, y - 17);
      r.Place(3, move);
      r.Move(5, Translate(x, y));
    }
    if (f == kFrames - 3) r.Place(4, {glowId});  // the folder lights up under the icon
    if (f == kFrames - 1) {
      r.Remove(2);
      r.Remove(3);
      r.Remove(4);
    }
    r.ShowFrame();
  }
  return w.Finish();
}

}  // namespace

QByteArray DragMovie() {
  // Each frame of the scene painted by our engine and sent as Screen Video,
  // as a screen recorder sends what it sees.
  const auto scene = zodi::swf::ReadMovie(DragScene());
  zodi::swf::MoviePlayer player(scene);
  zodi::SwfRenderer renderer(scene);
  const int width = scene->WidthPixels(), height = scene->HeightPixels(), frames = scene->FrameCount();
  SwfWriter w(width, height, 12, 8);
  w.SetBackground({58, 110, 165, 255});
  const auto video = w.DefineVideoStream(frames, width, height, zodi::swf::kVideoScreen, 0, true);
  zodi::swfwriter::ScreenVideoEncoder encoder(width, height, 32);
  auto& r = w.Root();
  for (int f = 0; f < frames; ++f) {
    player.Seek(f);
    const QImage shot = renderer.Render(player.State(), QSize(width, height), true);
    r.VideoFrame(video, static_cast<std::uint16_t>(f), encoder.Encode(Pixels(shot), f % 12 == 0));
    Placement p{f == 0 ? video : std::uint16_t{0}};
    p.ratio = static_cast<std::uint16_t>(f);
    r.Place(1, p);
    r.ShowFrame();
  }
  return ToQt(w.Finish(zodi::swf::Compression::Zlib));
}

}  // namespace demo
