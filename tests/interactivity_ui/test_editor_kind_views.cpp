// SPDX-License-Identifier: GPL-3.0-or-later
// The list, number and text editors on screen, driven as the player drives
// them: keys through the key preview, clicks on the list, options chosen on a
// screen, and the guided solutions on the controllable clock.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QListWidget>
#include <cstring>

#include "KindViewHarness.h"
#include "base/FormatFloat.h"
#include "interactivity/ui/EditorKindView.h"
#include "interactivity/ui/NumberEdit.h"
#include "interactivity/ui/TypingKindViews.h"

namespace zodi {
namespace {

using test::ViewHarness;

// Confirmation settings: key 1, key 2, option.
struct Confirm {
  const char* key1 = "Ninguna";
  const char* key2 = "Ninguna";
  const char* option = "";
};

void Configure(TEditorInteractivity& e, const Confirm& c) {
  e.Left = 100;
  e.Top = 50;
  e.Right = 300;
  e.Bottom = 72;
  e.Font.BackColor = 0x00C0FFEE;
  e.Font.Font.Name = "Tahoma";
  e.Font.Font.Size = 12;
  e.Font.Font.Color = 0x000000FF;  // red
  e.Font.Font.Bold = true;
  e.ScreenName = "Pantalla";
  e.ConfirmKey1 = c.key1;
  e.ConfirmKey2 = c.key2;
  e.ConfirmOption = c.option;
}

struct TextScene {
  explicit TextScene(const Confirm& c = {}, const char* correct = "Guardar", bool caseSensitive = false) {
    Configure(data, c);
    data.CorrectText = correct;
    data.CaseSensitive = caseSensitive;
    h.Show(CreateTypingKindView(data, h.viewer));
  }
  QLineEdit* Edit() const { return static_cast<TTextEditorKindView*>(h.view.get())->Edit(); }
  TTextEditorInteractivity data;
  ViewHarness h;
};

struct NumberScene {
  explicit NumberScene(const Confirm& c = {}, double correct = 12.5, const char* picture = "0.00") {
    Configure(data, c);
    data.CorrectValue = correct;
    data.DisplayFormat = picture;
    h.Show(CreateTypingKindView(data, h.viewer));
  }
  TNumberEdit* Edit() const { return static_cast<TNumEditorKindView*>(h.view.get())->NumberEdit(); }
  TNumEditorInteractivity data;
  ViewHarness h;
};

struct ListScene {
  explicit ListScene(const Confirm& c = {}, int correct = 1, std::vector<AnsiString> items = {"Uno", "Dos", "Tres"}) {
    Configure(data, c);
    data.Items = std::move(items);
    data.CorrectIndex = correct;
    h.Show(CreateTypingKindView(data, h.viewer));
  }
  QListWidget* List() const { return static_cast<TListKindView*>(h.view.get())->List(); }
  void Click(int row) {
    QListWidget* l = List();
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
  }
  TListInteractivity data;
  ViewHarness h;
};

// ---- presentation

TEST(EditorKindViews, ControlsSitAtTheirBoxesInTheRecordsFontAndColours) {
  TextScene t;
  ASSERT_EQ(t.h.indexed.size(), 1u);
  EXPECT_EQ(t.h.indexed[0], t.Edit());
  EXPECT_EQ(t.Edit()->parentWidget(), t.h.course.get());
  EXPECT_EQ(t.Edit()->geometry(), QRect(100, 50, 200, 22));
  EXPECT_FALSE(t.Edit()->hasFrame());
  EXPECT_EQ(t.Edit()->font().pixelSize(), 16);  // 12 points at 96 DPI
  EXPECT_TRUE(t.Edit()->font().bold());
  EXPECT_EQ(t.Edit()->palette().color(QPalette::Base), QColor(0xEE, 0xFF, 0xC0));
  EXPECT_EQ(t.Edit()->palette().color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_TRUE(t.Edit()->hasFocus());

  NumberScene n;
  EXPECT_EQ(n.Edit()->geometry(), QRect(100, 50, 200, 22));

  ListScene l;
  EXPECT_EQ(l.List()->geometry(), QRect(100, 50, 201, 23));  // one pixel more each way
  EXPECT_EQ(l.List()->frameShape(), QFrame::NoFrame);
  EXPECT_NE(l.List()->palette().color(QPalette::Base), QColor(0xEE, 0xFF, 0xC0));  // not used
  ASSERT_EQ(l.List()->count(), 3);
  EXPECT_EQ(l.List()->item(2)->text(), QStringLiteral("Tres"));
}

TEST(EditorKindViews, MissingFacesAndOddBoxesFallBack) {
  TTextEditorInteractivity data;
  data.Font.Font.Name = "Una letra que no existe";
  data.Font.Font.Size = -100000;
  data.Left = 2000000000;
  data.Right = -2000000000;
  data.CorrectText = "x";
  ViewHarness h;
  h.Show(CreateTypingKindView(data, h.viewer));
  auto* edit = static_cast<TTextEditorKindView*>(h.view.get())->Edit();
  EXPECT_FALSE(QFontInfo(edit->font()).family().isEmpty());
  EXPECT_EQ(edit->width(), 0);
  h.Type("x");
  EXPECT_EQ(h.viewer.Count("correct"), 1);
}

// ---- judging

TEST(EditorKindViews, EveryWayOfConfirmingTheText) {
  struct Case {
    const char* name;
    Confirm confirm;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int correctAfterTyping, correctAfterKey, wrongAfterWrongKey;
  } cases[] = {
      {"immediate", {}, Qt::Key_Return, Qt::NoModifier, 1, 1, 0},
      {"Enter", {"Enter"}, Qt::Key_Return, Qt::NoModifier, 0, 1, 1},
      {"second key F2", {"Ninguna", "F2"}, Qt::Key_F2, Qt::NoModifier, 0, 1, 1},
      {"Shift+Enter is no Enter", {"Enter"}, Qt::Key_Return, Qt::ShiftModifier, 0, 0, 0},
      {"Ctrl+Enter is no Enter", {"Enter"}, Qt::Key_Return, Qt::ControlModifier, 0, 0, 0},
      {"Shift+Tab", {"Shift+Tab"}, Qt::Key_Backtab, Qt::ShiftModifier, 0, 1, 1},
      {"Tab is no Shift+Tab", {"Shift+Tab"}, Qt::Key_Tab, Qt::NoModifier, 0, 0, 0},
      {"option only: keys do nothing", {"Ninguna", "Ninguna", "Aceptar"}, Qt::Key_Return, Qt::NoModifier, 0, 0, 0},
      {"unknown name", {"enter", "Intro"}, Qt::Key_Return, Qt::NoModifier, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      TextScene t(c.confirm);
      t.h.Key(c.key, c.mods);  // a wrong (empty) value
      EXPECT_EQ(t.h.viewer.Count("wrong"), c.wrongAfterWrongKey);
      t.h.Type("guardar");
      EXPECT_EQ(t.Edit()->text(), QStringLiteral("guardar"));  // no key character got in
      EXPECT_EQ(t.h.viewer.Count("correct"), c.correctAfterTyping);
      t.h.Key(c.key, c.mods);
      EXPECT_EQ(t.h.viewer.Count("correct"), c.correctAfterKey);
      EXPECT_EQ(t.h.viewer.Count("wrong"), c.wrongAfterWrongKey);
      t.h.Key(c.key, c.mods);  // reported once only
      EXPECT_LE(t.h.viewer.Count("correct"), 1);
    }
  }
}

TEST(EditorKindViews, ConfirmationOptionOfTheConfirmationScreen) {
  TextScene t({"Ninguna", "Ninguna", "Aceptar"});
  t.h.view->ScreenItemClick("Pantalla", "Aceptar");
  EXPECT_EQ(t.h.viewer.Count("wrong"), 1);
  t.h.Type("Guardar");
  EXPECT_EQ(t.h.viewer.Count("correct"), 0);
  t.h.view->ScreenItemClick("Otra", "Aceptar");
  t.h.view->ScreenItemClick("Pantalla", "Cancelar");
  EXPECT_EQ(t.h.viewer.calls, (std::vector<std::string>{"wrong"}));
  t.h.view->ScreenItemClick("Pantalla", "Aceptar");
  EXPECT_EQ(t.h.viewer.Count("correct"), 1);
}

TEST(EditorKindViews, TextCaseModes) {
  struct Case {
    bool caseSensitive;
    const char* typed;
    bool right;
  } cases[] = {
      {false, "GUARDAR", true}, {true, "GUARDAR", false}, {true, "Guardar", true},
      {false, "Guardar ", false}, {true, "Guardar ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    TextScene t({"Enter"}, "Guardar", c.caseSensitive);
    t.h.Type(c.typed);
    t.h.Key(Qt::Key_Return);
    EXPECT_EQ(t.h.viewer.Count("correct"), c.right ? 1 : 0);
    EXPECT_EQ(t.h.viewer.Count("wrong"), c.right ? 0 : 1);
  }
  TextScene n({}, "A\xF1o");  // "Año", code page 1252
  n.h.Type("A\xC3\x91O");     // typed "AÑO"
  EXPECT_EQ(n.h.viewer.Count("correct"), 1);
}

TEST(EditorKindViews, ControlCharactersOtherThanBackspaceNeverReachTheEdit) {
  TextScene t({"F5"});
  t.h.Type("Gx");
  t.h.Key(Qt::Key_Backspace);
  t.h.Key(Qt::Key_Escape);
  t.h.Key(Qt::Key_Tab);
  t.h.Key(Qt::Key_Return);
  EXPECT_EQ(t.Edit()->text(), QStringLiteral("G"));
  EXPECT_EQ(t.h.viewer.calls.size(), 0u);
}

TEST(EditorKindViews, NumberPicturesUseTheLocalesSeparator) {
  const FormatSettings saved = DefaultFormatSettings();
  struct Case {
    char decimal, thousands;
    const char* shown;
    const char* typed;
    bool right;
  } cases[] = {
      {'.', ',', "12.50", "12.50", true},  {'.', ',', "12.50", "12.499", false},
      {',', '.', "12,50", "12,5", true},   {',', '.', "12,50", "12.5", false},  // 125
      {'.', ',', "12.50", "-12.5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    DefaultFormatSettings() = FormatSettings{c.decimal, c.thousands};
    NumberScene n({"Enter"});
    n.Edit()->SetValue(12.5);
    n.Edit()->clearFocus();
    EXPECT_EQ(n.Edit()->text(), QString::fromLatin1(c.shown));  // the picture while not edited
    n.Edit()->setFocus();
    n.Edit()->selectAll();
    n.h.Type(c.typed);
    n.h.Key(Qt::Key_Return);
    EXPECT_EQ(n.h.viewer.Count("correct"), c.right ? 1 : 0);
    EXPECT_EQ(n.h.viewer.Count("wrong"), c.right ? 0 : 1);
  }
  DefaultFormatSettings() = saved;
}

// The number field takes only what its picture allows; other characters are
// refused as they are typed, so "x2" is never read as 2.
TEST(EditorKindViews, NumberFieldRefusesWhatThePictureDoesNotAllow) {
  const FormatSettings saved = DefaultFormatSettings();
  DefaultFormatSettings() = FormatSettings{',', '.'};
  struct Case {
    const char* picture;
    const char* typed;
    const char* shown;
  } cases[] = {
      {"0.00", "x2", "2"},
      {"0.00", "12,5", "12,5"},
      {"0.00", "1,2,3", "1,23"},       // one decimal separator
      {"0.00", "1.234,5", "1234,5"},   // no grouping while typing
      {"0.00", "-3,5", "-3,5"},        // a leading minus
      {"0.00", "3-5", "35"},           // a minus elsewhere
      {"0.00", "(7)", "7"},
      {"0", "12,5", "125"},            // no decimals in the picture
      {"0.00E+00", "1,5E-3", "1,5E-3"},
      {"0.00", "1E3", "13"},           // no exponent in the picture
      {"", "2,5e+1", "2,5e+1"},        // general notation takes both
      {"0.00 'E+'", "1E5", "15"},      // quoted text is no part of the picture
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.picture) + " / " + c.typed);
    NumberScene n({"Enter"}, 12.5, c.picture);
    n.Edit()->setFocus();
    n.Edit()->clear();
    n.h.Type(c.typed);
    EXPECT_EQ(n.Edit()->text(), QString::fromLatin1(c.shown));
  }
  DefaultFormatSettings() = saved;
}

TEST(EditorKindViews, NumberEditKeepsItsValueApartFromThePicture) {
  const FormatSettings saved = DefaultFormatSettings();
  DefaultFormatSettings() = FormatSettings{',', '.'};
  NumberScene n({}, 1234.5, "#,##0.00 '\x80'");  // the euro sign, code page 1252
  EXPECT_EQ(n.Edit()->text(), QStringLiteral("0"));  // the value 0, focused: plain
  n.Edit()->selectAll();
  n.h.Type("1234,499");
  EXPECT_EQ(n.h.viewer.Count("correct"), 0);
  n.Edit()->clearFocus();
  EXPECT_EQ(n.Edit()->text(), QString::fromUtf8("1.234,50 \xE2\x82\xAC"));
  EXPECT_EQ(*n.Edit()->Value(), 1234.499);  // not rounded by the picture
  n.Edit()->setFocus();
  EXPECT_EQ(n.Edit()->text(), QStringLiteral("1234,499"));
  n.Edit()->selectAll();
  n.h.Type("1.234,5");
  EXPECT_EQ(n.h.viewer.Count("correct"), 1);  // judged the moment it is right
  n.Edit()->setText(QString());
  EXPECT_FALSE(n.Edit()->Value().has_value());
  DefaultFormatSettings() = saved;
}

TEST(EditorKindViews, ListImmediateJudgement) {
  ListScene l;
  EXPECT_EQ(static_cast<TListKindView*>(l.h.view.get())->SelectedIndex(), -1);  // focus selects nothing
  l.Click(0);
  EXPECT_TRUE(l.h.viewer.calls.empty());
  l.Click(1);
  EXPECT_EQ(l.h.viewer.calls, (std::vector<std::string>{"correct"}));
  l.Click(1);
  EXPECT_EQ(l.h.viewer.Count("correct"), 1);
}

TEST(EditorKindViews, ListConfirmedWithEnterAfterMovingWithTheArrows) {
  ListScene l({"Enter"}, 2);
  l.Click(0);
  l.h.Key(Qt::Key_Return);
  EXPECT_EQ(l.h.viewer.calls, (std::vector<std::string>{"wrong"}));
  l.h.Key(Qt::Key_Down);
  l.h.Key(Qt::Key_Down);
  EXPECT_EQ(static_cast<TListKindView*>(l.h.view.get())->SelectedIndex(), 2);
  EXPECT_EQ(l.h.viewer.Count("correct"), 0);
  l.h.Key(Qt::Key_Return);
  EXPECT_EQ(l.h.viewer.Count("correct"), 1);
}

TEST(EditorKindViews, ConfirmationKeyAbajoConfirmsInsteadOfMoving) {
  ListScene l({"Abajo"}, 0);
  l.Click(0);
  l.h.Key(Qt::Key_Down);
  EXPECT_EQ(static_cast<TListKindView*>(l.h.view.get())->SelectedIndex(), 0);
  EXPECT_EQ(l.h.viewer.calls, (std::vector<std::string>{"correct"}));
}

TEST(EditorKindViews, ListsThatCannotBeRightStayUsable) {
  struct Case {
    const char* name;
    std::vector<AnsiString> items;
    int correct;
  } cases[] = {{"empty", {}, 0}, {"index beyond", {"a", "b"}, 5}, {"negative", {"a", "b"}, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      ListScene l({"Enter"}, c.correct, c.items);
      if (!c.items.empty()) l.Click(1);
      l.h.Key(Qt::Key_Return);
      EXPECT_EQ(l.h.viewer.calls, (std::vector<std::string>{"wrong"}));
      EXPECT_TRUE(l.h.view->ShowSolution());  // no such line: the whole list is framed
      EXPECT_EQ(l.h.viewer.frame, RectBox(l.List()->geometry()));
      if (!c.items.empty()) {
        l.Click(0);
        EXPECT_EQ(l.h.viewer.Count("correct"), 1);
      }
    }
    {
      ListScene l({}, c.correct, c.items);
      if (!c.items.empty()) l.Click(0);
      EXPECT_TRUE(l.h.viewer.calls.empty());  // immediate: the scene waits
    }
  }
}

// ---- solutions

TEST(EditorKindViews, ListSolutionFramesTheRightLineAndTakesAnyClick) {
  ListScene l({"Enter"}, 2);
  QListWidget* list = l.List();
  EXPECT_TRUE(l.h.view->ShowSolution());
  // The list is only one line high: the right line was scrolled into view.
  const QRect line = list->visualItemRect(list->item(2)).translated(list->pos());
  EXPECT_TRUE(list->viewport()->rect().intersects(list->visualItemRect(list->item(2))));
  EXPECT_EQ(l.h.viewer.calls, (std::vector<std::string>{"frame", "clip"}));
  EXPECT_EQ(l.h.viewer.frame, RectBox(line));
  EXPECT_EQ(l.h.viewer.frameColour, 0x0000FFu);
  const TBox f = l.h.viewer.frame;
  EXPECT_EQ(l.h.viewer.clip, (TBox{f.Left + 3, f.Top + 2, f.Right - 3, f.Bottom - 2}));
  l.Click(0);
  l.Click(1);
  EXPECT_EQ(l.h.viewer.Count("correct"), 1);
}

TEST(EditorKindViews, NumberAndTextSolutionsTypeTheAnswer) {
  const FormatSettings saved = DefaultFormatSettings();
  DefaultFormatSettings() = FormatSettings{',', '.'};
  struct Case {
    const char* name;
    bool number;
    const char* picture;
    const char* expected;
    int pauseMs;
  } cases[] = {
      {"number with picture", true, "0.00", "12,50", 600},
      {"number without picture", true, "", "12,50", 600},
      {"text", false, "", "Guardar", 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<NumberScene> n;
    std::unique_ptr<TextScene> t;
    ViewHarness* h;
    QLineEdit* edit;
    if (c.number) {
      n = std::make_unique<NumberScene>(Confirm{}, 12.5, c.picture);  // immediate judgement
      h = &n->h;
      edit = n->Edit();
    } else {
      t = std::make_unique<TextScene>();
      h = &t->h;
      edit = t->Edit();
    }
    std::vector<QString> shown;
    std::vector<bool> hidden;
    QObject::connect(edit, &QLineEdit::textChanged, [&](const QString& s) {
      shown.push_back(s);
      hidden.push_back(h->pointer.hidden);
      EXPECT_EQ(h->viewer.Count("correct"), 0);  // no report before the end
    });
    EXPECT_TRUE(h->view->ShowSolution());
    const std::size_t len = std::strlen(c.expected);
    ASSERT_EQ(shown.size(), len);
    EXPECT_EQ(shown.back(), QString::fromLatin1(c.expected));
    EXPECT_EQ(shown.front(), QString::fromLatin1(c.expected).left(1));
    EXPECT_EQ(edit->cursorPosition(), static_cast<int>(len));
    for (bool b : hidden) EXPECT_TRUE(b);
    EXPECT_FALSE(h->pointer.hidden);
    EXPECT_EQ(h->clock.PausedMs(), static_cast<qint64>(len) * c.pauseMs + 3000);
    EXPECT_EQ(h->viewer.calls, (std::vector<std::string>{"frame", "correct"}));
    EXPECT_EQ(h->viewer.frame, RectBox(edit->geometry()));
  }
  DefaultFormatSettings() = saved;
}

TEST(EditorKindViews, LeavingTheSceneDuringTheDemonstrationIsSafe) {
  auto t = std::make_unique<TextScene>();
  // The learner leaves while the first pause runs: the player clears the view.
  const auto leave = t->h.clock.StartOneShot(50, [&] {
    t->h.preview.reset();
    t->h.view->Clear();
    t->h.view.reset();
  });
  TTextEditorKindView* view = static_cast<TTextEditorKindView*>(t->h.view.get());
  EXPECT_TRUE(view->ShowSolution());
  EXPECT_EQ(t->h.viewer.Count("correct"), 0);
  EXPECT_FALSE(t->h.pointer.hidden);
}

TEST(EditorKindViews, ClearFreesTheControlAndAFreedCourseAreaIsHarmless) {
  TextScene t;
  QPointer<QWidget> edit = t.Edit();
  t.h.view->Clear();
  EXPECT_TRUE(edit.isNull());
  ListScene l;
  l.h.course.reset();  // the course area goes first
  l.h.view->Clear();
  EXPECT_TRUE(l.h.view->ShowSolution());
  l.h.view.reset();
}

TEST(EditorKindViews, FactoryKnowsTheTypingKindsOnly) {
  test::FakeViewer viewer;
  TListInteractivity list;
  EXPECT_NE(dynamic_cast<TListKindView*>(CreateTypingKindView(list, viewer).get()), nullptr);
  auto other = CreateInteractivity(kKeyPressInteractivity);
  EXPECT_EQ(CreateTypingKindView(*other, viewer), nullptr);
}

}  // namespace
}  // namespace zodi
