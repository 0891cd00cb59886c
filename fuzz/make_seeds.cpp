// SPDX-License-Identifier: GPL-3.0-or-later
// Writes seed inputs for the fuzz targets, made with the program's own
// writers: fuzz_seeds FOLDER writes FOLDER/<target>/<n>.
#include <gif_lib.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ImageEncoding.h"
#include "SoundEncoding.h"
#include "SwfWriter.h"
#include "base/Bmp.h"
#include "base/Jpeg.h"
#include "base/LessonStream.h"
#include "course/CourseIndexWriter.h"
#include "interactivity/Interactivity.h"
#include "lesson/LessonDocument.h"
#include "support/CursorFiles.h"
#include "swf/file/SwfMovie.h"

using namespace zodi;
using designer::CreateResource;
using designer::TEscena;
using designer::TGraphicKind;
using designer::TPicture;
using designer::TRecurso;
using designer::TRecursoEscena;

namespace {

std::filesystem::path root;

void Save(const std::string& target, const std::string& name, const Bytes& data) {
  const auto dir = root / target;
  std::filesystem::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

Bitmap Pattern(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<std::uint32_t>(x * 40 + (y * 30 << 8)));
  return b;
}

int WriteGifBytes(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

Bytes SmallGif() {
  Bytes out;
  int err = 0;
  GifFileType* g = EGifOpen(&out, WriteGifBytes, &err);
  GifColorType colors[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifPutScreenDesc(g, 4, 4, 2, 0, map);
  EGifPutImageDesc(g, 0, 0, 4, 4, true, nullptr);
  GifPixelType line[4] = {0, 1, 2, 3};
  for (int y = 0; y < 4; ++y) EGifPutLine(g, line, 4);
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return out;
}

std::unique_ptr<TRecurso> Sample(int type) {
  std::unique_ptr<TRecurso> r = CreateResource(type);
  r->Name = "recurso";
  if (auto* v = dynamic_cast<designer::TRecursoVisual*>(r.get())) {
    v->NativeWidth = 100;
    v->NativeHeight = 50;
  }
  if (auto* img = dynamic_cast<designer::TRecursoImagen*>(r.get())) {
    img->FileName = "a.jpg";
    img->Picture.LoadFromBytes(TGraphicKind::Jpeg, EncodeJpeg(Pattern(8, 8), 80));
  } else if (auto* text = dynamic_cast<designer::TRecursoVisualTexto*>(r.get())) {
    text->Text = "<b>texto</b>";
  } else if (auto* hint = dynamic_cast<designer::TRecursoCuadroHint*>(r.get())) {
    hint->HintText = "pista";
  } else {
    r->Data = Bytes(40, 7);
  }
  return r;
}

Bytes LessonStream(int version) {
  designer::TLeccion lesson;
  lesson.Version = version;
  lesson.Title = "seed";
  LessonVersionScope scope(version);
  for (int kind = 0; kind <= 12; ++kind) {
    TEscena& scene = lesson.AddScene();
    scene.Name = "escena";
    TRecursoEscena& p = scene.AddPlacement();
    p.ResourceType = static_cast<std::uint8_t>(kind % 8 + 1);
    p.ResourceId = kind + 1;
    p.ResourceKey = "KKKKKKKKKKKKKKKKKKKKKK";
    scene.AddPlacement();
    scene.Interactivity = CreateInteractivity(kind);
  }
  lesson.Glossary.Add(1, "termino", "definicion");
  lesson.Images.GetItem(0)->Picture.LoadFromBytes(TGraphicKind::Bmp, EncodeBmp(Pattern(4, 4)));
  lesson.Images.GetItem(1)->Picture.LoadFromBytes(TGraphicKind::Gif, SmallGif());
  lesson.Logo = std::make_unique<TPicture>();
  lesson.Logo->LoadFromBytes(TGraphicKind::Jpeg, EncodeJpeg(Pattern(8, 8), 80));
  MemoryStream s;
  lesson.SaveToStream(s);
  return s.TakeData();
}

}  // namespace

// A movie with a character of every kind the engine reads, a sprite,
// actions, labels, sounds and a clip layer.
Bytes SwfSeed(swf::Compression c) {
  using namespace swfwriter;
  SwfWriter w(64, 48, 12, 8);
  ShapeBuilder shape;
  shape.Rectangle(0, 0, 20, 10, shape.AddFill(Fill::Solid({255, 0, 0, 128})), shape.AddLine({1, {0, 0, 0, 255}}));
  shape.Ellipse(30, 20, 10, 8, shape.AddFill(Fill::Radial(20, 12, 20, 16, {{0, {255, 255, 255, 255}}, {255, {0, 0, 255, 255}}}, 0.5)));
  shape.Rectangle(0, 30, 40, 10, shape.AddFill(Fill::Linear(0, 30, 40, 10, {{0, {0, 0, 0, 255}}, {255, {0, 255, 0, 255}}})));
  const auto bitmap = w.DefineBitmap(2, 2, {0xFFFF0000u, 0x8000FF00u, 0xFF0000FFu, 0x00000000u});
  const auto indexed = w.DefineBitmapIndexed(3, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}, {0, 1, 0});
  const auto jpeg = w.DefineJpeg(Pattern(8, 8), 60);
  const std::vector<std::uint8_t> alpha(64, 128);
  const auto jpegAlpha = w.DefineJpeg(Pattern(8, 8), 60, &alpha);
  const auto jpegTables = w.DefineJpegWithTables(Pattern(8, 8), 60);
  shape.Rectangle(44, 0, 8, 8, shape.AddFill(Fill::Bitmap(bitmap, 44, 0, 4, 4, true)));
  shape.Rectangle(44, 10, 8, 8, shape.AddFill(Fill::Bitmap(jpeg, 44, 10)));
  shape.Rectangle(54, 10, 8, 8, shape.AddFill(Fill::Bitmap(jpegAlpha, 54, 10)));
  shape.Rectangle(44, 20, 8, 8, shape.AddFill(Fill::Bitmap(jpegTables, 44, 20, 1, 1, false, true)));
  shape.Rectangle(54, 20, 3, 1, shape.AddFill(Fill::Bitmap(indexed, 54, 20)));
  std::uint16_t shapes[4];
  for (int v = 1; v <= 4; ++v) shapes[v - 1] = w.DefineShape(shape, v);
  ShapeBuilder a, b;
  a.Rectangle(0, 0, 10, 10, a.AddFill(Fill::Solid({255, 0, 0, 255})));
  b.Ellipse(20, 20, 5, 5, b.AddFill(Fill::Solid({0, 0, 255, 255})));
  const auto morph = w.DefineMorphShape(a, b);
  ShapeBuilder glyph;
  glyph.Rectangle(0, -40, 25, 40, 1);
  const auto font = w.DefineFont({glyph, glyph});
  const auto text = w.DefineText(font, 12, {0, 0, 0, 255}, 2, 40, {{0, 200}, {1, 200}});
  TimelineWriter sprite;
  sprite.Place(1, {shapes[0], Translate(0, 0, 0.5, 0.5)});
  sprite.ShowFrame();
  sprite.Move(1, Translate(4, 4));
  sprite.Stop();
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  const auto sound = w.DefineSound({swf::kSoundPcmLittle, 11025, true, false}, 4, EncodePcm16({1, 2, 3, 4}));
  auto& r = w.Root();
  Placement mask{shapes[1]};
  mask.clipDepth = 3;
  r.Place(1, mask);
  r.Place(2, {shapes[2]});
  Placement tinted{shapes[3], Translate(1, 1, 0.9, 1.1)};
  tinted.color = swf::ColorTransform{128, 256, 256, 200, 10, 0, -10, 0};
  tinted.placeObject3 = true;
  tinted.name = "forma";
  r.Place(4, tinted);
  r.PlaceObject1(5, text, Translate(0, 0));
  Placement m{morph};
  m.ratio = 0;
  r.Place(6, m);
  r.Place(7, {spriteId});
  r.Label("inicio");
  r.StartSound(sound, 2);
  r.ShowFrame();
  r.Move(6, {}, 40000);
  r.Remove(2);
  r.Actions({{swf::FrameAction::Kind::GotoLabel, 0, "inicio"}, {swf::FrameAction::Kind::Play, 0, {}}});
  r.ShowFrame();
  r.Actions({{swf::FrameAction::Kind::NextFrame, 0, {}}, {swf::FrameAction::Kind::PreviousFrame, 0, {}},
             {swf::FrameAction::Kind::GotoFrame, 1, {}}, {swf::FrameAction::Kind::Stop, 0, {}}});
  r.ShowFrame();
  w.SetStreamSound({swf::kSoundAdpcm, 5512, true, false}, 460,
                   {EncodeAdpcm(std::vector<std::int16_t>(460, 100), 1), {}, EncodeAdpcm(std::vector<std::int16_t>(460, -100), 1, 2)});
  return w.Finish(c);
}

// DefineShape4 with line styles 2 and every gradient kind, PNG / GIF /
// JPEG4 bitmaps, DefineFont2/3 with layout and kerning, font info and align
// zones, static texts and edit texts (plain and HTML, embedded and device).
Bytes SwfDrawSeed() {
  using namespace swfwriter;
  SwfWriter w(64, 48, 12, 8);
  ShapeBuilder shape;
  Fill linear = Fill::Linear(0, 0, 32, 8, {{0, {0, 0, 0, 255}}, {128, {255, 0, 0, 255}}, {128, {0, 255, 0, 128}},
                                             {100, {1, 2, 3, 255}}, {255, {0, 0, 255, 255}}, {255, {9, 9, 9, 255}}});
  linear.spread = 1;
  linear.linearRgb = true;
  Fill focal = Fill::Radial(0, 10, 32, 16, {{0, {255, 255, 255, 255}}, {255, {0, 0, 0, 255}}}, -0.75);
  focal.spread = 2;
  Line miter{3, {0, 0, 0, 255}};
  miter.join = 2;
  miter.miterLimit = 1.5;
  miter.startCap = 2;
  miter.endCap = 1;
  Line filled{2, {}};
  filled.fill = focal;
  filled.noHScale = true;
  const int l1 = shape.AddLine(miter), l2 = shape.AddLine(filled), l3 = shape.AddLine({0, {255, 0, 0, 255}});
  const int f1 = shape.AddFill(linear), f2 = shape.AddFill(focal);
  shape.SetStyles(f2, f1, l1);
  shape.MoveTo(0, 0);
  shape.LineTo(32, 0);
  shape.LineTo(32, 8);
  shape.SetStyles(0, f1, l2);
  shape.LineTo(0, 8);
  shape.LineTo(0, 0);
  shape.Rectangle(4, 20, 30, 20, f2, l3);
  shape.Rectangle(10, 24, 30, 20, f2, 0);
  shape.SetNonZero(true);
  const Bytes png = EncodePng(2, 2, {0xFFFF0000u, 0x8000FF00u, 0x000000FFu, 0xFFFFFFFFu});
  const Bytes gif = EncodeGif(2, 1, {{1, 2, 3, 255}, {4, 5, 6, 255}}, {1, 0});
  const std::vector<std::uint8_t> alpha(64, 100);
  const auto pngId = w.DefinePictureFile(png);
  const auto gifId = w.DefinePictureFile(gif, &alpha);
  const auto jpeg4 = w.DefineJpeg4(Pattern(8, 8), 60, alpha, 1.0);
  shape.Rectangle(40, 0, 8, 8, shape.AddFill(Fill::Bitmap(pngId, 40, 0, 4, 4, true, true)));
  shape.Rectangle(40, 10, 8, 8, shape.AddFill(Fill::Bitmap(gifId, 40, 10)));
  shape.Rectangle(50, 10, 8, 8, shape.AddFill(Fill::Bitmap(jpeg4, 50, 10)));
  const auto shapeId = w.DefineShape(shape, 4);
  FontOutlines font;
  font.name = "Bloques";
  FontOutlines::Glyph a, b;
  a.shape.Rectangle(0, -40, 25, 40, 1);
  a.code = 'A';
  a.advance = 600;
  b.shape.Ellipse(10, -20, 10, 20, 1);
  b.code = 'b';
  b.advance = 400;
  font.glyphs = {a, b};
  font.ascent = 800;
  font.descent = 200;
  font.leading = 20;
  font.kerning = {{'A', 'b', -50}};
  const auto font2 = w.DefineFont2(font);
  w.DefineFontAlignZones(font2, 2);
  font.version = 3;
  font.bold = true;
  for (auto& g : font.glyphs) g.advance *= 20;
  const auto font3 = w.DefineFont2(font);
  ShapeBuilder glyph;
  glyph.Rectangle(0, -40, 25, 40, 1);
  const auto font1 = w.DefineFont({glyph});
  w.DefineFontInfo(font1, "Uno", {'A'});
  const auto text1 = w.DefineText(font1, 10, {0, 0, 0, 255}, 1, 20, {{0, 200}}, 1);
  const auto text3 = w.DefineText(font3, 10, {0, 0, 0, 255}, 1, 30, {{0, 200}, {1, 100}});
  swf::EditTextDef field;
  field.bounds = {0, 1200, 0, 900};
  field.font = font2;
  field.height = 200;
  field.color = swf::Rgba{10, 20, 30, 255};
  field.useOutlines = field.wordWrap = field.multiline = field.html = field.border = true;
  field.layout = {swf::TextAlign::Justify, 20, 20, -40, 0, 20, false};
  field.variableName = "campo";
  field.text = "<p align='center'>Ab <b>bA</b></p><li><font face='Bloques' kerning='1' size='+4' color='#FF0000'>"
               "AbAb Ab</font></li><textformat indent='5' leading='-2'><u>b &amp; A</u></textformat><br><i>x</i>";
  const auto edit = w.DefineEditText(field);
  field.useOutlines = field.html = false;
  field.font.reset();
  field.password = true;
  field.text = "Hola\r mundo";
  const auto device = w.DefineEditText(field);
  auto& r = w.Root();
  r.Place(1, {shapeId, Translate(0, 0, 1.5, 0.5)});
  r.Place(2, {text1});
  r.Place(3, {text3});
  r.Place(4, {edit, Translate(2, 2)});
  r.Place(5, {device, Translate(10, 20, 2, 2)});
  r.ShowFrame();
  return w.Finish();
}

// A movie of filters, blend modes, bitmap caching and video streams of
// every codec (a real Screen Video key frame and a repeat of it; header-like
// bytes for the others).
Bytes SwfEffectsSeed() {
  using namespace swfwriter;
  using swf::Filter;
  using swf::FilterKind;
  SwfWriter w(64, 48, 12, 8);
  ShapeBuilder shape;
  shape.Rectangle(4, 4, 20, 12, shape.AddFill(Fill::Solid({255, 0, 0, 200})));
  const auto id = w.DefineShape(shape);
  std::vector<Filter> filters;
  for (int k = 0; k <= 7; ++k) {
    Filter f;
    f.kind = static_cast<FilterKind>(k);
    f.blurX = 4 + k;
    f.blurY = 3;
    f.angle = 0.7;
    f.distance = 3;
    f.passes = 1 + k % 3;
    f.inner = k % 2;
    f.knockout = k == 3;
    f.onTop = k == 7;
    f.gradient = {{0, {255, 255, 255, 0}}, {255, {0, 0, 255, 255}}};
    if (f.kind == FilterKind::Convolution) {
      f.matrixX = f.matrixY = 3;
      f.matrix = {0, -1, 0, -1, 5, -1, 0, -1, 0};
    }
    if (f.kind == FilterKind::ColorMatrix)
      f.matrix = {0.5f, 0, 0, 0, 10, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    filters.push_back(f);
  }
  TimelineWriter sprite;
  sprite.Place(1, {id});
  Placement cut{id, Translate(5, 5)};
  cut.blend = swf::BlendMode::Alpha;
  sprite.Place(2, cut);
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  // Screen Video: one 16 x 16 block of grey, then the same frame unchanged.
  Bytes key = {0x00, 0x10, 0x00, 0x10};
  {
    Bytes raw(16 * 16 * 3, 0x80);
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes z(size);
    compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9);
    key.push_back(static_cast<std::uint8_t>(size >> 8));
    key.push_back(static_cast<std::uint8_t>(size & 0xFF));
    key.insert(key.end(), z.begin(), z.begin() + static_cast<std::ptrdiff_t>(size));
  }
  const Bytes repeat = {0x00, 0x10, 0x00, 0x10, 0x00, 0x00};
  const Bytes h263 = {0x00, 0x00, 0x84, 0x00, 0x20, 0x60, 0x40, 0x00, 0x12, 0x34};
  const Bytes vp6 = {0x00, 0x08, 0x01, 0x01, 0x01, 0x01};
  std::uint16_t videos[5];
  for (int codec = 2; codec <= 6; ++codec) videos[codec - 2] = w.DefineVideoStream(2, 16, 16, codec, codec % 3, codec % 2);
  auto& r = w.Root();
  for (int i = 0; i < 8; ++i) {
    Placement p{i < 4 ? id : spriteId, Translate(i * 6, i * 4)};
    p.filters = {filters[static_cast<std::size_t>(i)], filters[static_cast<std::size_t>(7 - i)]};
    p.blend = static_cast<swf::BlendMode>(i == 0 ? 2 : 2 + i);
    p.cacheAsBitmap = i % 2;
    r.Place(static_cast<std::uint16_t>(1 + i), p);
  }
  for (int i = 8; i < 14; ++i) {
    Placement p{id, Translate(i * 3, 20)};
    p.blend = static_cast<swf::BlendMode>(i + 1);
    r.Place(static_cast<std::uint16_t>(1 + i), p);
  }
  for (int frame = 0; frame < 2; ++frame) {
    for (int codec = 2; codec <= 6; ++codec) {
      const Bytes& data = codec == 3 || codec == 6 ? (frame == 0 ? key : repeat) : codec == 2 ? h263 : vp6;
      r.VideoFrame(videos[codec - 2], static_cast<std::uint16_t>(frame), data);
      Placement p{frame == 0 ? videos[codec - 2] : std::uint16_t{0}, Translate(codec * 8, 30)};
      p.ratio = static_cast<std::uint16_t>(frame);
      r.Place(static_cast<std::uint16_t>(20 + codec), p);
    }
    r.ShowFrame();
  }
  return w.Finish();
}

// A movie with scripts: a constant pool, functions with registers, objects,
// arrays, a loop, try/catch, clip events, init actions and attachMovie.
Bytes ScriptSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  ShapeBuilder dot;
  dot.Rectangle(0, 0, 4, 4, dot.AddFill(Fill::Solid({0, 0, 255, 255})));
  const auto dotId = w.DefineShape(dot);
  TimelineWriter sprite;
  sprite.Place(1, {dotId});
  sprite.ShowFrame();
  sprite.ShowFrame();
  const auto spriteId = w.DefineSprite(sprite);
  w.Export(spriteId, "punto");
  ActionAssembler init;
  init.Push({Str("contador"), 0.0}).Do(Op::SetVariable);
  w.Root().DoInitAction(spriteId, init);
  ActionAssembler enter;
  enter.Push({Str("_x")}).GetVar("_x").Push({1.0}).Do(Op::Add2).Do(Op::SetVariable);
  Placement p{spriteId};
  p.name = "p";
  p.clipActions = {{swf::avm1::kEventEnterFrame, 0, enter.Finish()}};
  w.Root().Place(1, p);
  ActionAssembler body;
  body.Push({Reg(1), Reg(2)}).Do(Op::Multiply).Do(Op::Return);
  ActionAssembler a;
  a.Constants({"i", "suma", "lista", "punto"});
  a.DefineFunction2("por", 3, swf::avm1::kSuppressThis, {{1, "a"}, {2, "b"}}, body);
  a.Push({Const(0), 0.0}).Do(Op::SetVariable).Push({Const(2), 0}).Do(Op::InitArray).Do(Op::SetVariable);
  a.Label("bucle").Push({Const(0)}).Do(Op::GetVariable).Push({10.0}).Do(Op::Less2).Do(Op::Not).If("fin");
  a.Push({Const(0)}).Do(Op::GetVariable).Push({2.0, 2, Str("por")}).Do(Op::CallFunction);
  a.Push({1}).Push({Const(2)}).Do(Op::GetVariable).Push({Str("push")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Const(0), Const(0)}).Do(Op::GetVariable).Do(Op::Increment).Do(Op::SetVariable).Jump("bucle");
  a.Label("fin").Push({Const(2)}).Do(Op::GetVariable).Do(Op::Trace);
  ActionAssembler t, c, f;
  t.Push({Str("x")}).Do(Op::Throw);
  c.GetVar("e").Do(Op::Trace);
  f.Trace(Str("fin"));
  a.Try(t, c, f, "e");
  a.Push({3.0, Str("q"), Const(3), 3, Str("_root")}).Do(Op::GetVariable).Push({Str("attachMovie")}).Do(Op::CallMethod).Do(Op::Pop);
  a.SetTarget("p").Do(Op::Stop).SetTarget("");
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  return w.Finish();
}

// A movie whose scripts call back into themselves through natives and
// conversions (a borrowed valueOf and toString, an array joined that holds
// itself, a getter that reads itself), keep what they make and search a
// long text: the budgets stop each and the movie goes on.
Bytes HostileScriptSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  w.Root().Tag(65, {64, 0, 1, 0});  // ScriptLimits: 64 calls deep, one second
  ActionAssembler a;
  a.Push({Str("o"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("o").Push({Str("valueOf")}).GetVar("Number").Push({Str("prototype")}).Do(Op::GetMember);
  a.Push({Str("valueOf")}).Do(Op::GetMember).Do(Op::SetMember);
  a.GetVar("o").Push({Str("toString")}).GetVar("String").Push({Str("prototype")}).Do(Op::GetMember);
  a.Push({Str("toString")}).Do(Op::GetMember).Do(Op::SetMember);
  a.GetVar("o").Push({1}).Do(Op::Add2).Do(Op::Trace);
  w.Root().DoAction(a);
  ActionAssembler b;
  b.Push({Str("l"), 0}).Do(Op::InitArray).Do(Op::SetVariable);
  b.GetVar("l").Push({1}).GetVar("l").Push({Str("push")}).Do(Op::CallMethod).Do(Op::Pop);
  b.Push({0}).GetVar("l").Push({Str("join")}).Do(Op::CallMethod).Do(Op::Trace);
  w.Root().DoAction(b);
  ActionAssembler get;
  get.Push({Str("this")}).Do(Op::GetVariable).Push({Str("p")}).Do(Op::GetMember).Do(Op::Return);
  ActionAssembler c;
  c.Push({Str("g"), 0}).Do(Op::InitObject).Do(Op::SetVariable);
  c.Push({kNull}).DefineFunction("", {}, get).Push({Str("p"), 3}).GetVar("g").Push({Str("addProperty")});
  c.Do(Op::CallMethod).Do(Op::Pop).GetVar("g").Push({Str("p")}).Do(Op::GetMember).Do(Op::Trace);
  w.Root().DoAction(c);
  ActionAssembler d;
  d.Push({Str("s"), Str("xxxxxxxxxxxxxxxx")}).Do(Op::SetVariable);
  d.Label("doble").GetVar("s").GetVar("s").Do(Op::Add2).Push({Str("s")}).Do(Op::StackSwap).Do(Op::SetVariable);
  d.Push({Str("keep"), 0}).Do(Op::InitArray).Do(Op::SetVariable);
  d.Push({1000, 1, Str("Array")}).Do(Op::NewObject).Push({1}).GetVar("keep").Push({Str("push")});
  d.Do(Op::CallMethod).Do(Op::Pop).Push({Str("y"), 1}).GetVar("s").Push({Str("indexOf")}).Do(Op::CallMethod);
  d.Do(Op::Pop).Jump("doble");
  w.Root().DoAction(d);
  w.Root().ShowFrame();
  w.Root().ShowFrame();
  return w.Finish();
}

// A movie that reads an XML document and reshapes it: nodes made, moved,
// copied, removed and written back.
Bytes XmlSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  ActionAssembler a;
  a.Push({Str("x"), Str("<?xml version='1.0'?><!DOCTYPE d><d a='1' xmlns:p='u'><p:e>t&amp;<![CDATA[c]]></p:e><!--n--><f/></d>"),
          1, Str("XML")});
  a.Do(Op::NewObject).Do(Op::SetVariable);
  a.Push({Str("d")}).GetVar("x").Push({Str("firstChild")}).Do(Op::GetMember).Do(Op::SetVariable);
  a.Push({Str("c"), true, 1}).GetVar("d").Push({Str("cloneNode")}).Do(Op::CallMethod).Do(Op::SetVariable);
  a.GetVar("c").Push({1}).GetVar("d").Push({Str("appendChild")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("d").Push({1}).GetVar("c").Push({Str("appendChild")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({0}).GetVar("d").Push({Str("lastChild")}).Do(Op::GetMember).Push({Str("removeNode")});
  a.Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Str("p"), 1}).GetVar("c").Push({Str("getNamespaceForPrefix")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("x").Do(Op::Trace);
  a.Push({Str("<a><b>"), 1}).GetVar("x").Push({Str("parseXML")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("x").Push({Str("status")}).Do(Op::GetMember).Do(Op::Trace);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return w.Finish();
}

// A movie that makes pictures by script and works on them: fills, copies,
// thresholds, comparisons, a disposed picture used again.
Bytes BitmapDataSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  ActionAssembler a;
  auto picture = [&a](const char* name, int width, int height) {
    a.Push({Str(name), 0x80FF8040 * 1.0, true, height, width, 4}).GetVar("flash").Push({Str("display")}).Do(Op::GetMember);
    a.Push({Str("BitmapData")}).Do(Op::NewMethod).Do(Op::SetVariable);
  };
  picture("b", 16, 12);
  picture("c", 8, 8);
  a.Push({Str("r")}).GetVar("b").Push({Str("rectangle")}).Do(Op::GetMember).Do(Op::SetVariable);
  a.Push({Str("p"), 2, 2, 2}).GetVar("flash").Push({Str("geom")}).Do(Op::GetMember).Push({Str("Point")});
  a.Do(Op::NewMethod).Do(Op::SetVariable);
  a.Push({0xFF00FF00 * 1.0, 4, 3, 3}).GetVar("c").Push({Str("floodFill")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({true, 0xFFFFFFFF * 1.0, 0xFF0000FF * 1.0, 0x00808080, Str(">=")}).GetVar("p").GetVar("r").GetVar("c");
  a.Push({8}).GetVar("b").Push({Str("threshold")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("p").GetVar("r").GetVar("b").Push({3}).GetVar("c").Push({Str("copyPixels")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("c").Push({1}).GetVar("b").Push({Str("compare")}).Do(Op::CallMethod).Do(Op::Trace);
  a.Push({0}).GetVar("c").Push({Str("dispose")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("p").GetVar("r").GetVar("c").Push({3}).GetVar("b").Push({Str("copyPixels")}).Do(Op::CallMethod).Do(Op::Trace);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return w.Finish();
}

// A movie that fills a text field by script: a style sheet parsed and
// applied to HTML, formats measured, the field's text and size changed.
Bytes TextFieldSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  ActionAssembler a;
  a.Push({20, 40, 0, 0, 1, Str("t"), 6}).GetVar("_root").Push({Str("createTextField")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({Str("css"), 0}).GetVar("TextField").Push({Str("StyleSheet")}).Do(Op::NewMethod).Do(Op::SetVariable);
  a.Push({Str("p{color:#FF0000;font-size:12px;display:block} .c{text-decoration:underline}"), 1}).GetVar("css");
  a.Push({Str("parseCSS")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("_root").Push({Str("t")}).Do(Op::GetMember).Push({Str("html"), true}).Do(Op::SetMember);
  a.GetVar("_root").Push({Str("t")}).Do(Op::GetMember).Push({Str("styleSheet")}).GetVar("css").Do(Op::SetMember);
  a.GetVar("_root").Push({Str("t")}).Do(Op::GetMember);
  a.Push({Str("htmlText"), Str("<p class='c'>uno<br>dos</p><li>tres\tcuatro</li><font size='+2'>x</font>")});
  a.Do(Op::SetMember);
  a.GetVar("_root").Push({Str("t")}).Do(Op::GetMember).Push({Str("textWidth")}).Do(Op::GetMember).Do(Op::Trace);
  a.Push({Str("f"), 0, Str("TextFormat")}).Do(Op::NewObject).Do(Op::SetVariable);
  a.GetVar("f").Push({Str("tabStops"), 10, 20, 2}).Do(Op::InitArray).Do(Op::SetMember);
  a.Push({100, Str("medir\testo"), 2}).GetVar("f").Push({Str("getTextExtent")}).Do(Op::CallMethod).Do(Op::Trace);
  a.GetVar("_root").Push({Str("t")}).Do(Op::GetMember).Push({Str("htmlText")}).Do(Op::GetMember).Do(Op::Trace);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return w.Finish();
}

// A movie with a named button that has sounds and handlers, and a Sound
// object started, levelled and stopped by script.
Bytes ButtonSoundSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  ShapeBuilder face;
  face.Rectangle(0, 0, 40, 30, face.AddFill(Fill::Solid({0, 128, 0, 255})));
  const auto faceId = w.DefineShape(face);
  const auto sound = w.DefineSound({swf::kSoundPcmLittle, 11025, true, false}, 4, EncodePcm16({1, 2, 3, 4}));
  w.Export(sound, "s");
  const auto button = w.DefineButton2({{1 | 2 | 4 | 8, faceId, 1, {}, {}}},
                                      {{swf::kButtonRelease | swf::kButtonDragOut,
                                        ActionAssembler().Trace(Str("b")).Finish()}},
                                      true);
  w.Definition(17, {static_cast<std::uint8_t>(button & 0xFF), static_cast<std::uint8_t>(button >> 8), 0, 0, 0, 0,
                    static_cast<std::uint8_t>(sound & 0xFF), static_cast<std::uint8_t>(sound >> 8), 0x04, 2, 0, 0, 0});
  Placement p{button};
  p.name = "b";
  w.Root().Place(1, p);
  ActionAssembler a;
  a.Push({0.0, Str("Sound")}).Do(Op::NewObject).StoreRegister(1).Do(Op::Pop);
  a.Push({Str("s"), 1.0, Reg(1), Str("attachSound")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({30.0, 1.0, Reg(1), Str("setVolume")}).Do(Op::CallMethod).Do(Op::Pop);
  a.Push({3.0, 0.5, 2.0, Reg(1), Str("start")}).Do(Op::CallMethod).Do(Op::Pop);
  a.GetVar("b").Push({Str("onPress")}).DefineFunction("", {}, ActionAssembler().Do(Op::StopSounds)).Do(Op::SetMember);
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return w.Finish();
}

// A movie whose script draws (lines, a fill, curves, a gradient), masks,
// drags and tints clips.
Bytes ScriptDrawingSeed() {
  using namespace swfwriter;
  using swf::avm1::Op;
  SwfWriter w(40, 30, 12, 8);
  ActionAssembler a;
  auto call = [&a](const char* clip, const char* method, std::vector<PushValue> args) {
    std::vector<PushValue> pushed(args.rbegin(), args.rend());
    pushed.push_back(static_cast<int>(args.size()));
    a.Push(pushed).GetVar(clip).Push({Str(method)}).Do(Op::CallMethod).Do(Op::Pop);
  };
  for (const char* name : {"d", "m"}) {
    a.Push({Str(name), 1, Str(name), 2, Str("_root")}).Do(Op::GetVariable);
    a.Push({Str("createEmptyMovieClip")}).Do(Op::CallMethod).Do(Op::SetVariable);
  }
  call("d", "lineStyle", {2, 0x0000FF, 50});
  call("d", "beginFill", {0xFF0000, 80});
  call("d", "moveTo", {2, 2});
  call("d", "lineTo", {30, 2});
  call("d", "curveTo", {38, 20, 20, 28});
  call("d", "endFill", {});
  a.Push({Str("c"), 0x00FF00, 0x0000FF, 2}).Do(Op::InitArray).Do(Op::SetVariable);
  a.Push({Str("k"), 100, 100, 2}).Do(Op::InitArray).Do(Op::SetVariable);
  a.Push({Str("r"), 0, 255, 2}).Do(Op::InitArray).Do(Op::SetVariable);
  a.Push({Str("b"), Str("matrixType"), Str("box"), Str("w"), 40, Str("h"), 30, 3}).Do(Op::InitObject).Do(Op::SetVariable);
  a.GetVar("b").GetVar("r").GetVar("k").GetVar("c").Push({Str("radial"), 5}).GetVar("m");
  a.Push({Str("beginGradientFill")}).Do(Op::CallMethod).Do(Op::Pop);
  call("m", "lineTo", {20, 0});
  call("m", "lineTo", {20, 20});
  a.GetVar("m").Push({1}).GetVar("d").Push({Str("setMask")}).Do(Op::CallMethod).Do(Op::Pop);
  call("d", "startDrag", {true, 0, 0, 10, 10});
  a.Do(Op::EndDrag);
  a.Push({Str("t")}).GetVar("d").Push({1, Str("Color")}).Do(Op::NewObject).Do(Op::SetVariable);
  call("t", "setRGB", {0x123456});
  w.Root().DoAction(a);
  w.Root().ShowFrame();
  return w.Finish();
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  root = argv[1];
  for (int version : {12, 15, 16, 18, 21, 23, 25, 26, 27})
    Save("lesson_stream_fuzz", "v" + std::to_string(version), LessonStream(version));
  for (int type = 1; type <= 8; ++type) {
    for (int version : {25, 27}) {
      LessonVersion = version;
      MemoryStream s;
      Sample(type)->SaveToStream(s);
      Bytes seed = {static_cast<std::uint8_t>(type - 1), static_cast<std::uint8_t>(version)};
      seed.insert(seed.end(), s.Data().begin(), s.Data().end());
      Save("resource_payload_fuzz", "t" + std::to_string(type) + "v" + std::to_string(version), seed);
    }
  }
  Bytes bmp = {0}, jpeg = {1}, gif = {2}, cursor = {3};
  const Bytes b = EncodeBmp(Pattern(5, 3)), j = EncodeJpeg(Pattern(9, 9), 70), g = SmallGif();
  const Bytes c = test::CurFile(3, 4);
  bmp.insert(bmp.end(), b.begin(), b.end());
  jpeg.insert(jpeg.end(), j.begin(), j.end());
  gif.insert(gif.end(), g.begin(), g.end());
  cursor.insert(cursor.end(), c.begin(), c.end());
  Save("picture_fuzz", "bmp", bmp);
  Save("picture_fuzz", "jpeg", jpeg);
  Save("picture_fuzz", "gif", gif);
  Save("picture_fuzz", "cursor", cursor);
  Save("swf_fuzz", "plain", SwfSeed(swf::Compression::None));
  Save("swf_fuzz", "zlib", SwfSeed(swf::Compression::Zlib));
  Save("swf_fuzz", "lzma", SwfSeed(swf::Compression::Lzma));
  Save("swf_fuzz", "draw", SwfDrawSeed());
  Save("swf_fuzz", "effects", SwfEffectsSeed());
  Save("swf_fuzz", "scripts", ScriptSeed());
  Save("swf_fuzz", "hostile", HostileScriptSeed());
  Save("swf_fuzz", "xml", XmlSeed());
  Save("swf_fuzz", "bitmapdata", BitmapDataSeed());
  Save("swf_fuzz", "textfield", TextFieldSeed());
  Save("swf_fuzz", "buttons", ButtonSoundSeed());
  Save("swf_fuzz", "scriptdraw", ScriptDrawingSeed());

  CourseIndexContent index;
  index.Users = {{"ana", "secreta"}};
  IndexTreeRecord chapter;
  chapter.Kind = 9;
  chapter.Record = std::make_shared<TCapitulo>();
  IndexTreeRecord lesson;
  lesson.Kind = 10;
  lesson.Record = std::make_shared<zodi::TLeccion>();
  chapter.Children.push_back(lesson);
  IndexTreeRecord questionnaire;
  questionnaire.Kind = 4;
  auto q = std::make_shared<TCuestionario>();
  q->Lines = {"uno", "dos"};
  questionnaire.Record = q;
  IndexTreeRecord external;
  external.Kind = 15;
  external.Record = std::make_shared<TRecursoExterno>();
  index.Records = {chapter, questionnaire, external};
  index.LoginJpeg = EncodeJpeg(Pattern(8, 8), 80);
  Save("course_index_fuzz", "index", WriteCourseIndexStream(index));
  return 0;
}
