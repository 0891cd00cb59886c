// SPDX-License-Identifier: GPL-3.0-or-later
// Interactivities from their descriptions: "Class" names one of the twelve
// kinds, the other keys are the stored fields of that class by their names.
#include <QFileInfo>

#include "LessonBuilder.h"
#include "base/FontRecord.h"
#include "interactivity/JudgingRules.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/EditorKinds.h"
#include "interactivity/MultiEditor.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/PromptForm.h"
#include "interactivity/Questions.h"
#include "interactivity/TextWrite.h"

namespace zodi::builder {

namespace {

// A box: Left, Top and Right, Bottom (or Width, Height).
TBox ReadBox(const Node& n) {
  n.RequireObject();
  TBox b;
  // Left and Top are mandatory here, unlike in ReadBounds, because a box has no default object to
  // fall back on.
  b.Left = n.Require("Left").AsInt32();
  b.Top = n.Require("Top").AsInt32();
  // The two Has results are equal both when neither key is present and when both are, so one
  // comparison refuses the two cases. The complaint is raised on the Right node so that its path
  // names the field to correct.
  if (n.Has("Width") == n.Has("Right")) n.Get("Right").Fail("se esperaba Right o Width (uno de los dos)");
  if (n.Has("Height") == n.Has("Bottom")) n.Get("Bottom").Fail("se esperaba Bottom o Height (uno de los dos)");
  // With Left 10 and Width 100 the stored Right is 110; a given Right is stored as it stands.
  b.Right = n.Has("Right") ? n.Get("Right").AsInt32() : b.Left + n.Get("Width").AsInt32();
  b.Bottom = n.Has("Bottom") ? n.Get("Bottom").AsInt32() : b.Top + n.Get("Height").AsInt32();
  // The box is an object of its own, so its unknown keys have to be refused here; the caller's
  // CheckKeys looks at the enclosing object.
  n.CheckKeys();
  return b;
}

// Loose Left, Top, Right, Bottom of an editor (Right/Bottom or Width/Height).
void ReadBounds(const Node& n, std::int32_t& l, std::int32_t& t, std::int32_t& r, std::int32_t& b) {
  // Left and Top are read before the other two because Width and Height are added to the new
  // values. An absent key leaves the caller's value in place, which is the object's default.
  l = n.Int32("Left", l);
  t = n.Int32("Top", t);
  // When Width is present, Right is never asked for, so a description that gives both fails in the
  // caller's CheckKeys with Right as an unknown key. Height and Bottom work the same way.
  r = n.Has("Width") ? l + n.Get("Width").AsInt32() : n.Int32("Right", r);
  b = n.Has("Height") ? t + n.Get("Height").AsInt32() : n.Int32("Bottom", b);
}

// Key of a key press: a number, a name of the key table ("Enter", "F1",
// "Izquierda"...), "Espacio", "Escape", "Retroceso", or one letter or digit.
std::uint16_t ReadKey(const Node& n) {
  // A number is taken as the key code itself; the range check comes first, so the cast to 16 bits
  // loses nothing.
  if (n.IsNumber()) return static_cast<std::uint16_t>(n.AsInteger(0, 65535));
  const std::string name = n.AsQString().toStdString();
  // Zero means that the key table does not have the name, and the search goes on with the names
  // and single characters below.
  if (std::uint16_t k = KeyNameToKey(name)) return k;
  if (name == "Espacio") return 32;
  if (name == "Escape") return 27;
  if (name == "Retroceso") return 8;
  // The size is counted in UTF-8 bytes, so this accepts one unaccented letter or digit and turns
  // letters to upper case: "a" gives 65, the same as "A". A letter such as "ñ" takes two bytes and
  // ends in the failure below.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return static_cast<std::uint16_t>(std::toupper(static_cast<unsigned char>(name[0])));
  n.Fail("tecla desconocida; se esperaba un número, un nombre de tecla (\"Enter\", \"Tab\", \"F1\"...) "
         "o una letra o cifra");
}

// Takes the modifier keys either as the stored number, 0 to 255, or as a list of names combined
// bit by bit. An empty list gives 0, and a repeated name changes nothing because the bits are
// joined with OR.
TShiftState ReadShift(const Node& n) {
  if (!n.IsArray()) return static_cast<TShiftState>(n.AsInteger(0, 255));
  TShiftState s = 0;
  for (int i = 0; i < n.Size(); ++i) {
    const Node f = n.At(i);
    const QString name = f.AsQString();
    if (name == QLatin1String("Shift")) s |= ssShift;
    else if (name == QLatin1String("Alt")) s |= ssAlt;
    else if (name == QLatin1String("Ctrl")) s |= ssCtrl;
    else f.Fail("se esperaba \"Shift\", \"Alt\" o \"Ctrl\"");
  }
  return s;
}

// Reads the fields that the list, number and text editors share. It works on the same node as the
// kind's own reader, so it must not call CheckKeys: BuildInteractivity does that once both have
// asked for their keys.
void ReadEditor(const Node& n, TEditorInteractivity& e) {
  ReadBounds(n, e.Left, e.Top, e.Right, e.Bottom);
  if (n.Has("Font")) ReadFont(n.Get("Font"), e.Font);
  e.ScreenName = n.Text("ScreenName");
  e.ConfirmOption = n.Text("ConfirmOption");
  // What the designer stores for an unused key.
  e.ConfirmKey1 = n.Text("ConfirmKey1", kNoKeyName);
  e.ConfirmKey2 = n.Text("ConfirmKey2", kNoKeyName);
}

// Turns the description of a prompt form into the bytes of its stored stream, which BuildTextWrite
// puts where the contents of a PromptFile would otherwise go.
Bytes BuildPrompt(const Node& n) {
  n.RequireObject();
  TPromptForm form;
  form.Version = static_cast<int>(n.Has("Version") ? n.Get("Version").AsInteger(0, 99) : form.Version);
  form.Text = n.Require("Text").AsText();
  form.Background = ReadPicture(n.Require("Background"));
  if (n.Has("TextImage")) form.TextImage = ReadPicture(n.Get("TextImage"));
  // The background must already be loaded at this point, since its size in pixels is the default
  // size of the form.
  form.Width = n.Int32("Width", form.Background.Width());
  form.Height = n.Int32("Height", form.Background.Height());
  form.PromptHeight = n.Int32("PromptHeight", form.PromptHeight);
  form.PromptSpeed = n.Int32("PromptSpeed", form.PromptSpeed);
  form.CaseSensitive = n.Bool("CaseSensitive", form.CaseSensitive);
  const bool picturesAsJpeg = n.Bool("PicturesAsJpeg", false);
  const Node items = n.Require("Items");
  // Items are stored in the order of the description, one for each character of Text, so their
  // order matters as much as their number.
  for (int i = 0; i < items.Size(); ++i) {
    const Node it = items.At(i);
    it.RequireObject();
    TPromptFormItem item;
    item.Left = it.Require("Left").AsInt32();
    item.Top = it.Int32("Top", 0);
    item.Width = it.Require("Width").AsInt32();
    item.Picture = ReadPicture(it.Require("Picture"));
    it.CheckKeys();
    form.Items.push_back(std::move(item));
  }
  // Text is already in code page 1252, where a character is one byte, so its size is the number of
  // characters: "año" needs exactly three items, although it takes four bytes in UTF-8.
  if (static_cast<std::size_t>(items.Size()) != form.Text.size())
    items.Fail("se esperaba un elemento por cada carácter de Text (" + std::to_string(form.Text.size()) +
               "), hay " + std::to_string(items.Size()));
  // Unknown keys are refused before the form is serialized; those of the items were checked one by
  // one in the loop.
  n.CheckKeys();
  MemoryStream s;
  form.SaveToStream(s, picturesAsJpeg);
  return s.TakeData();
}

// Fills a question that the caller has already added to its interactivity. If a field is wrong,
// the exception leaves BuildInteractivity and the half-built object is destroyed with it.
void ReadQuestion(const Node& n, TInteractivityQuestion& q) {
  n.RequireObject();
  q.QuestionText = n.Require("QuestionText").AsText();
  q.Explanation = n.Text("Explanation");
  q.AuxByte = n.Byte("AuxByte", q.AuxByte);
  const Node answers = n.Require("Answers");
  // Checked before any answer is added, so the complaint names the whole list and not its 256th
  // element.
  if (answers.Size() > 255) answers.Fail("una pregunta admite como mucho 255 respuestas");
  for (int i = 0; i < answers.Size(); ++i) {
    const Node a = answers.At(i);
    if (a.IsString()) {
      // The stored form: a digit ("1" right) and the text.
      q.AddAnswer(a.AsText());
      continue;
    }
    a.RequireObject();
    // Builds the same form that the string case passes on directly: Right true with the text
    // "Madrid" becomes "1Madrid", and without Right it becomes "0Madrid".
    q.AddAnswer(AnsiString(a.Bool("Right", false) ? "1" : "0") + a.Require("Text").AsText());
    a.CheckKeys();
  }
  n.CheckKeys();
}

// Reads just what a text field has of its own. The shared fields and the check for unknown keys
// follow in ReadMultiEditorField, on the same node.
void ReadTextField(const Node& n, TMultiEditorInteractivityText& t) {
  t.CorrectText = n.Text("CorrectText");
  t.CaseSensitive = n.Bool("CaseSensitive", t.CaseSensitive);
}

// The counterpart of ReadTextField for numbers: an absent CorrectValue keeps the default, while an
// absent DisplayFormat becomes an empty text.
void ReadNumField(const Node& n, TMultiEditorInteractivityNum& v) {
  v.CorrectValue = n.Double("CorrectValue", v.CorrectValue);
  v.DisplayFormat = n.Text("DisplayFormat");
}

void ReadMultiEditorField(const Node& n, TMultiEditorInteractivity& m) {
  n.RequireObject();
  const Node cls = n.Require("Class");
  const QString name = cls.AsQString();
  // These two objects have no owner and serve just to ask for their class names, so the names
  // accepted in a description cannot drift from those of the classes.
  const TMultiEditorInteractivityText text(nullptr);
  const TMultiEditorInteractivityNum number(nullptr);
  // Points to the shared base part of whichever editor is added below, so that font, bounds and
  // name are read once for both classes. The editor stays the property of the interactivity.
  TMultiEditorInteractivityEditor* e = nullptr;
  if (name == QLatin1String(text.ClassName())) {
    auto& t = m.AddTextEditor();
    ReadTextField(n, t);
    e = &t;
  } else if (name == QLatin1String(number.ClassName())) {
    auto& v = m.AddNumEditor();
    ReadNumField(n, v);
    e = &v;
  } else {
    cls.Fail("se esperaba " + OneOf({text.ClassName(), number.ClassName()}));
  }
  if (n.Has("Font")) ReadFont(n.Get("Font"), e->Font);
  ReadBounds(n, e->Left, e->Top, e->Right, e->Bottom);
  e->AuxByte = n.Byte("AuxByte", e->AuxByte);
  e->EditorName = n.Text("EditorName", e->EditorName);  // "Editor de Texto" / "Editor Numérico" by default
  n.CheckKeys();
}

// --- one reader per kind; the object comes with its defaults ---------------

void BuildNo(const Node& n, TNoInteractivity& x) {
  // The fallback is the object's current value, so an absent key keeps the default that the object
  // was created with. The other readers use the same pattern.
  x.AutoAdvance = n.Bool("AutoAdvance", x.AutoAdvance);
  x.NextEnabledWhileWaiting = n.Bool("NextEnabledWhileWaiting", x.NextEnabledWhileWaiting);
}

void BuildControl(const Node& n, TControlInteractivity& x) {
  x.ScreenName = n.Require("ScreenName").AsText();
  x.CorrectOption = n.Require("CorrectOption").AsText();
}

// The cursor is a signed 16-bit number. The range is checked before the cast, so 40000 is refused
// and does not wrap round to a negative value.
std::int16_t ReadCursor(const Node& n, std::int16_t fallback) {
  return static_cast<std::int16_t>(n.Has("Cursor") ? n.Get("Cursor").AsInteger(-32768, 32767) : fallback);
}

void BuildClic(const Node& n, TClicInteractivity& x) {
  x.Box = ReadBox(n.Require("Box"));
  x.DoubleClick = n.Bool("DoubleClick", x.DoubleClick);
  x.RightClick = n.Bool("RightClick", x.RightClick);
  x.ShowCross = n.Bool("ShowCross", x.ShowCross);
  x.Cursor = ReadCursor(n, x.Cursor);
}

void BuildTwoClic(const Node& n, TTwoClicInteractivity& x) {
  x.FirstBox = ReadBox(n.Require("FirstBox"));
  x.SecondBox = ReadBox(n.Require("SecondBox"));
  x.Ordered = n.Bool("Ordered", x.Ordered);
  x.Cursor = ReadCursor(n, x.Cursor);
}

// The kind's own fields and the editor fields lie side by side in one object, which is why
// ReadEditor gets the same node.
void BuildList(const Node& n, TListInteractivity& x) {
  const Node items = n.Require("Items");
  for (int i = 0; i < items.Size(); ++i) x.Items.push_back(items.At(i).AsText());
  x.CorrectIndex = n.Require("CorrectIndex").AsInt32();
  ReadEditor(n, x);
}

void BuildNumEditor(const Node& n, TNumEditorInteractivity& x) {
  x.CorrectValue = n.Require("CorrectValue").AsDouble();
  x.DisplayFormat = n.Text("DisplayFormat");
  ReadEditor(n, x);
}

void BuildTextEditor(const Node& n, TTextEditorInteractivity& x) {
  x.CorrectText = n.Require("CorrectText").AsText();
  x.CaseSensitive = n.Bool("CaseSensitive", x.CaseSensitive);
  ReadEditor(n, x);
}

void BuildTextWrite(const Node& n, TTextWriteInteractivity& x) {
  x.Left = n.Int32("Left", x.Left);
  x.Top = n.Int32("Top", x.Top);
  // Exactly one of the two keys must be there; equal answers mean both or neither, as in ReadBox.
  if (n.Has("Prompt") == n.Has("PromptFile"))
    n.Get("Prompt").Fail("se esperaba Prompt (la descripción del campo) o PromptFile (uno de los dos)");
  const Bytes data = n.Has("Prompt") ? BuildPrompt(n.Get("Prompt")) : n.Get("PromptFile").AsFileBytes();
  x.PromptData.Write(data);
  // Goes back to the start after writing, so that whoever reads the stream next begins at its
  // first byte.
  x.PromptData.Seek(0);
}

void BuildQuestions(const Node& n, TQuestionsInteractivity& x) {
  const Node list = n.Require("Questions");
  for (int i = 0; i < list.Size(); ++i) ReadQuestion(list.At(i), x.AddQuestion());
}

void BuildMultiEditor(const Node& n, TMultiEditorInteractivity& x) {
  // An absent key name becomes an empty text here, whereas ReadEditor stores kNoKeyName for its
  // confirm keys.
  x.ScreenName = n.Text("ScreenName");
  x.ConfirmOption = n.Text("ConfirmOption");
  x.StepKey1 = n.Text("StepKey1");
  x.StepKey2 = n.Text("StepKey2");
  x.LastKey1 = n.Text("LastKey1");
  x.LastKey2 = n.Text("LastKey2");
  const Node list = n.Require("Editors");
  // The limit is tested before the first field is added, so a list that is too long fails as a
  // whole.
  if (list.Size() > 255) list.Fail("se admiten como mucho 255 campos");
  for (int i = 0; i < list.Size(); ++i) ReadMultiEditorField(list.At(i), x);
}

void BuildKeyPress(const Node& n, TKeyPressInteractivity& x) {
  x.Key = ReadKey(n.Require("Key"));
  x.Shift = n.Has("Shift") ? ReadShift(n.Get("Shift")) : x.Shift;
}

void BuildDragAndDropVideo(const Node& n, TDragAndDropVideoInteractivity& x) {
  // The node is kept because it is used twice: for the contents of the movie and, when FileName is
  // absent, for the file's own name without its folder.
  const Node movie = n.Require("MovieFile");
  x.MovieData.Write(movie.AsFileBytes());
  x.MovieData.Seek(0);
  x.FileName = n.Has("FileName") ? n.Get("FileName").AsText()
                                 : Utf8ToCp1252(QFileInfo(movie.AsFilePath()).fileName().toStdString());
  x.VideoBox = ReadBox(n.Require("VideoBox"));
  x.StartArea = ReadBox(n.Require("StartArea"));
  x.EndArea = ReadBox(n.Require("EndArea"));
  x.AuxBoolean = n.Bool("AuxBoolean", x.AuxBoolean);
  x.RightButton = n.Bool("RightButton", x.RightButton);
  x.ShowMarkers = n.Bool("ShowMarkers", x.ShowMarkers);
  x.AuxInt1 = n.Int32("AuxInt1", x.AuxInt1);
  x.AuxInt2 = n.Int32("AuxInt2", x.AuxInt2);
  x.Tolerance = n.Int32("Tolerance", x.Tolerance);
}

// Chooses the reader by the kind of the object itself. There is no default case: a kind without a
// line here would keep its defaults, and its own keys would be refused as unknown by
// BuildInteractivity.
void BuildKind(const Node& n, TInteractivity& x) {
  switch (x.Kind()) {
    case kNoInteractivity: return BuildAs(BuildNo, n, x);
    case kControlInteractivity: return BuildAs(BuildControl, n, x);
    case kClicInteractivity: return BuildAs(BuildClic, n, x);
    case kTwoClicInteractivity: return BuildAs(BuildTwoClic, n, x);
    case kListInteractivity: return BuildAs(BuildList, n, x);
    case kNumEditorInteractivity: return BuildAs(BuildNumEditor, n, x);
    case kTextEditorInteractivity: return BuildAs(BuildTextEditor, n, x);
    case kTextWriteInteractivity: return BuildAs(BuildTextWrite, n, x);
    case kQuestionsInteractivity: return BuildAs(BuildQuestions, n, x);
    case kMultiEditorInteractivity: return BuildAs(BuildMultiEditor, n, x);
    case kKeyPressInteractivity: return BuildAs(BuildKeyPress, n, x);
    case kDragAndDropVideoInteractivity: return BuildAs(BuildDragAndDropVideo, n, x);
  }
}

}  // namespace

// Changes just the font properties that the description names; the others keep the values the
// caller's font already has. A font is an object of its own, so its keys are checked here.
void ReadFont(const Node& n, TFuente& f) {
  n.RequireObject();
  f.BackColor = n.Color("BackColor", f.BackColor);
  f.Font.Name = n.Text("Name", f.Font.Name);
  f.Font.Size = n.Int32("Size", f.Font.Size);
  f.Font.Color = n.Color("Color", f.Font.Color);
  f.Font.Bold = n.Bool("Bold", f.Font.Bold);
  f.Font.Italic = n.Bool("Italic", f.Font.Italic);
  f.Font.Underline = n.Bool("Underline", f.Font.Underline);
  n.CheckKeys();
}

std::unique_ptr<TInteractivity> BuildInteractivity(const Node& n) {
  n.RequireObject();
  // The classes are those of the kinds that CreateInteractivity makes.
  std::unique_ptr<TInteractivity> result =
      CreateNamed(n.Require("Class"), kNoInteractivity, CreateInteractivity, "clase de interactividad");
  // The reader must run before CheckKeys, because a key counts as known once it has been asked
  // for.
  BuildKind(n, *result);
  n.CheckKeys();
  return result;
}

}  // namespace zodi::builder
