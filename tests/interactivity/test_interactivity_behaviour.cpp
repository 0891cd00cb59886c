// SPDX-License-Identifier: GPL-3.0-or-later
// What the kinds decide by themselves: the key press, the confirmation of the
// editors and of the multi editor's chain, the verdict of a question's
// answers, and the parts of copying that the byte form does not show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InteractivityFixtures.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/EditorKinds.h"
#include "interactivity/MultiEditor.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/Questions.h"
#include "interactivity/TextWrite.h"

namespace zodi {
namespace {

using namespace zodi::testing;

// Records the outcomes an interactivity reports.
struct Outcomes {
  int correct = 0;
  int incorrect = 0;
  void Bind(TInteractivity& i) {
    i.OnCorrect = [this](TInteractivity&) { ++correct; };
    i.OnIncorrect = [this](TInteractivity&) { ++incorrect; };
  }
};

TEST(KeyPress, JudgesTheKeyWithItsExactShiftState) {
  struct Case {
    const char* what;
    std::uint16_t key;
    TShiftState shift;
    int correct, incorrect;
    bool consumed;
  };
  const Case cases[] = {
      {"Enter", VK_RETURN, 0, 1, 0, true},
      {"Ctrl+Enter", VK_RETURN, ssCtrl, 0, 1, false},
      {"Shift alone", VK_SHIFT, ssShift, 0, 0, false},
      {"Ctrl alone", VK_CONTROL, ssCtrl, 0, 0, false},
      {"Alt alone", VK_MENU, ssAlt, 0, 0, false},
      {"wheel as Down", 40, 0, 0, 1, false},
      {"Tab", VK_TAB, 0, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TKeyPressInteractivity press;
    press.Key = VK_RETURN;
    press.Shift = 0;
    Outcomes out;
    out.Bind(press);
    std::uint16_t key = c.key;
    press.KeyDown(key, c.shift);
    EXPECT_EQ(out.correct, c.correct);
    EXPECT_EQ(out.incorrect, c.incorrect);
    EXPECT_EQ(key == 0, c.consumed);
  }
}

TEST(KeyPress, UnboundEventsAndSolution) {
  TKeyPressInteractivity press;
  press.Key = VK_TAB;
  press.Shift = ssShift;
  std::uint16_t key = VK_TAB;
  press.KeyDown(key, ssShift);  // no handler bound: nothing is called
  EXPECT_EQ(key, 0);
  Outcomes out;
  out.Bind(press);
  EXPECT_FALSE(press.ShowSolution());
  EXPECT_EQ(out.correct, 1);
}

TEST(EditorConfirmation, WaysOfConfirming) {
  struct Case {
    const char* key1;
    const char* key2;
    const char* option;
    bool immediate;
  };
  const Case cases[] = {
      {"Ninguna", "Ninguna", "", true},
      {"", "", "", true},  // lessons before version 13 store no keys
      {"", "Ninguna", "", true},
      {"Enter", "Ninguna", "", false},
      {"Ninguna", "Tab", "", false},
      {"Ninguna", "Ninguna", "Aceptar", false},
      {"enter", "Ninguna", "", false},  // a key, even one that never matches
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key1) + "/" + c.key2 + "/" + c.option);
    TTextEditorInteractivity text;
    text.ConfirmKey1 = c.key1;
    text.ConfirmKey2 = c.key2;
    text.ConfirmOption = c.option;
    EXPECT_EQ(text.ImmediateJudgement(), c.immediate);
  }

  TNumEditorInteractivity num;
  num.ConfirmKey1 = "Enter";
  num.ConfirmKey2 = "Ninguna";
  num.ScreenName = "Calc";
  num.ConfirmOption = "Igual";
  EXPECT_TRUE(num.KeyConfirms(VK_RETURN, 0));
  EXPECT_FALSE(num.KeyConfirms(VK_RETURN, ssShift));
  EXPECT_FALSE(num.KeyConfirms(VK_TAB, 0));
  EXPECT_TRUE(num.OptionConfirms("Calc", "Igual"));
  EXPECT_FALSE(num.OptionConfirms("Otra", "Igual"));
  EXPECT_FALSE(num.OptionConfirms("Calc", "Suma"));
  num.ConfirmOption = "";
  EXPECT_FALSE(num.OptionConfirms("Calc", ""));
}

TEST(EditorValues, RightValues) {
  TListInteractivity list;
  list.Items = {"a", "b"};
  list.CorrectIndex = 1;
  EXPECT_TRUE(list.IsRight(1));
  EXPECT_FALSE(list.IsRight(-1));
  list.CorrectIndex = 5;  // outside the lines: never right
  EXPECT_FALSE(list.IsRight(1));

  TNumEditorInteractivity num;
  num.CorrectValue = 12.5;
  EXPECT_TRUE(num.IsRight(NumberEditValue("12,50", ',')));
  EXPECT_FALSE(num.IsRight(NumberEditValue("12,499", ',')));

  TTextEditorInteractivity text;
  text.CorrectText = "Guardar";
  EXPECT_TRUE(text.IsRight("GUARDAR"));
  text.CaseSensitive = true;
  EXPECT_FALSE(text.IsRight("GUARDAR"));
}

std::unique_ptr<TMultiEditorInteractivity> ThreeFields(const char* step1, const char* last1,
                                                       const char* option) {
  auto multi = std::make_unique<TMultiEditorInteractivity>();
  multi->StepKey1 = step1;
  multi->LastKey1 = last1;
  multi->ConfirmOption = option;
  multi->ScreenName = "Formulario";
  multi->AddTextEditor();
  multi->AddNumEditor();
  multi->AddTextEditor();
  return multi;
}

TEST(MultiEditorChain, WhichFieldsWaitForAConfirmation) {
  struct Case {
    const char* step1;
    const char* last1;
    const char* option;
    bool firstWaits, lastWaits;
  };
  const Case cases[] = {
      {"", "", "", false, false},
      {"Tab", "", "", true, false},
      {"", "Enter", "", false, true},
      {"", "", "Aceptar", false, true},
      {"Ninguna", "", "", true, false},  // a key that never comes: still waited for
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step1) + "/" + c.last1 + "/" + c.option);
    const auto multi = ThreeFields(c.step1, c.last1, c.option);
    EXPECT_EQ(multi->ConfirmationNeeded(0), c.firstWaits);
    EXPECT_EQ(multi->ConfirmationNeeded(1), c.firstWaits);
    EXPECT_EQ(multi->ConfirmationNeeded(2), c.lastWaits);
  }
}

TEST(MultiEditorChain, KeysAndOptionOfEachField) {
  const auto multi = ThreeFields("Tab", "Enter", "Aceptar");
  EXPECT_TRUE(multi->KeyConfirms(0, VK_TAB, 0));
  EXPECT_FALSE(multi->KeyConfirms(0, VK_RETURN, 0));
  EXPECT_FALSE(multi->KeyConfirms(0, VK_TAB, ssShift));
  EXPECT_TRUE(multi->KeyConfirms(2, VK_RETURN, 0));
  EXPECT_FALSE(multi->KeyConfirms(2, VK_TAB, 0));
  EXPECT_FALSE(multi->OptionConfirms(1, "Formulario", "Aceptar"));  // only the last field
  EXPECT_TRUE(multi->OptionConfirms(2, "Formulario", "Aceptar"));
  EXPECT_FALSE(multi->OptionConfirms(2, "Otra", "Aceptar"));
  EXPECT_FALSE(multi->OptionConfirms(2, "Formulario", "Cancelar"));
}

TEST(MultiEditorChain, WrongConfirmationsAgainstTheErrorLimit) {
  TMultiEditorInteractivity multi;
  std::vector<bool> exhausted;
  for (int i = 0; i < 7; ++i) exhausted.push_back(multi.CountWrongConfirmation(3));
  EXPECT_EQ(exhausted, (std::vector<bool>{false, false, true, false, false, true, false}));
  TMultiEditorInteractivity unlimited;
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(unlimited.CountWrongConfirmation(0));
}

TEST(MultiEditorChain, ControlCharactersNeverReachAField) {
  TMultiEditorInteractivity multi;
  for (char c : {'\r', '\t', '\x1B', '\n'}) {
    char k = c;
    multi.KeyPress(k);
    EXPECT_EQ(k, 0) << int(c);
  }
  for (char c : {'\b', 'a', ' ', '\xF1'}) {
    char k = c;
    multi.KeyPress(k);
    EXPECT_EQ(k, c) << int(c);
  }
  EXPECT_FALSE(multi.ShowSolution());
}

TEST(MultiEditorChain, FieldValues) {
  TMultiEditorInteractivity multi;
  auto& num = multi.AddNumEditor();
  num.CorrectValue = 3;
  num.DisplayFormat = "0.00";
  EXPECT_TRUE(num.IsRight(NumberEditValue("3", ',')));
  EXPECT_TRUE(num.IsRight(NumberEditValue("3,00", ',')));
  EXPECT_FALSE(num.IsRight(NumberEditValue("", ',')));
  auto& text = multi.AddTextEditor();
  text.CorrectText = "Jos\xE9";
  EXPECT_TRUE(text.IsRight("JOS\xC9"));
}

TEST(MultiEditorCopy, FieldsAreFreshAndOwnedByTheCopy) {
  auto source = LoadKind(kMultiEditorInteractivity, KindPayload(kMultiEditorInteractivity));
  auto& src = static_cast<TMultiEditorInteractivity&>(*source);
  int done = 0;
  src.OnDone = [&done](TInteractivity&) { ++done; };
  TMultiEditorInteractivity copy;
  copy.Assign(src);
  ASSERT_EQ(copy.EditorCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NE(copy.GetEditor(i), src.GetEditor(i));
    EXPECT_EQ(copy.GetEditor(i)->Owner, &copy);
    EXPECT_STREQ(copy.GetEditor(i)->ClassName(), src.GetEditor(i)->ClassName());
  }
  ASSERT_TRUE(copy.OnDone);  // the binding goes with the copy
  copy.OnDone(copy);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(copy.GetEditor(5), nullptr);
  EXPECT_EQ(copy.GetEditor(-1), nullptr);
}

TEST(MultiEditorCopy, FieldsCopyTheirOwnPartOnlyFromTheirClass) {
  TMultiEditorInteractivity multi;
  auto& text = multi.AddTextEditor();
  text.CorrectText = "antes";
  text.CaseSensitive = true;
  auto& num = multi.AddNumEditor();
  num.Left = 77;
  num.EditorName = "Edad";
  num.Font.Font.Bold = true;
  text.Assign(num);  // no error; the shared fields only
  EXPECT_EQ(text.Left, 77);
  EXPECT_EQ(text.EditorName, "Edad");
  EXPECT_TRUE(text.Font.Font.Bold);
  EXPECT_EQ(text.CorrectText, "antes");
  EXPECT_TRUE(text.CaseSensitive);
}

TEST(MultiEditorSave, FieldsThatCouldNotBeReadBackAreNeverWritten) {
  TMultiEditorInteractivity multi;
  multi.AddTextEditor().CorrectText = "uno";
  multi.Editors.push_back(std::make_unique<TMultiEditorInteractivityEditor>(&multi));
  MemoryStream s;
  EXPECT_THROW(multi.SaveToStream(s), Exception);
  EXPECT_EQ(s.Size(), 0u);

  TMultiEditorInteractivity many;
  for (int i = 0; i < 256; ++i) many.AddNumEditor();
  EXPECT_THROW(many.SaveToStream(s), Exception);
  EXPECT_EQ(s.Size(), 0u);
}

TEST(Questions, AnswersCarryTheirVerdict) {
  struct Case {
    const char* stored;
    int mark;
    bool right;
    const char* caption;
  };
  const Case cases[] = {
      {"1S\xED", 1, true, "S\xED"}, {"0No", 0, false, "No"}, {"2Quiz\xE1s", 2, false, "Quiz\xE1s"},
      {"1", 1, true, ""},           {"", -1, false, ""},     {"xOtra", -1, false, "Otra"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    const TInteractivityQuestionAnswer a(c.stored);
    EXPECT_EQ(a.Mark(), c.mark);
    EXPECT_EQ(a.IsRight(), c.right);
    EXPECT_EQ(a.Caption(), c.caption);
  }
}

TEST(Questions, CopyBuildsFreshQuestionsOwnedByTheCopy) {
  auto source = LoadKind(kQuestionsInteractivity, KindPayload(kQuestionsInteractivity));
  auto& src = static_cast<TQuestionsInteractivity&>(*source);
  TQuestionsInteractivity copy;
  copy.Assign(src);
  ASSERT_EQ(copy.QuestionCount(), 2);
  EXPECT_NE(copy.GetQuestion(0), src.GetQuestion(0));
  EXPECT_EQ(copy.GetQuestion(0)->Owner, &copy);
  EXPECT_EQ(src.GetQuestion(0)->Owner, &src);
  EXPECT_EQ(copy.GetQuestion(0)->AuxByte, 7);
  ASSERT_EQ(copy.GetQuestion(0)->AnswerCount(), 2);
  EXPECT_EQ(copy.GetQuestion(0)->GetAnswer(1)->Text, "0No");
  EXPECT_EQ(copy.GetQuestion(0)->GetAnswer(2), nullptr);
  EXPECT_EQ(copy.GetQuestion(1)->AnswerCount(), 0);
  EXPECT_EQ(copy.GetQuestion(2), nullptr);
}

TEST(Questions, AQuestionCopiesOnlyAQuestion) {
  TInteractivityQuestion question;
  question.QuestionText = "antes";
  TClicInteractivity clic;
  EXPECT_THROW(question.Assign(clic), Exception);
  EXPECT_EQ(question.QuestionText, "antes");
  TInteractivityQuestion other;
  other.QuestionText = "despu\xE9s";
  other.AddAnswer("1S\xED");
  question.Assign(other);
  EXPECT_EQ(question.QuestionText, other.QuestionText);
  EXPECT_EQ(question.AnswerCount(), 1);
}

TEST(Questions, MoreThan255AnswersCannotBeStored) {
  TInteractivityQuestion question;
  for (int i = 0; i < 256; ++i) question.AddAnswer("0x");
  MemoryStream s;
  EXPECT_THROW(question.SaveToStream(s), Exception);
}

TEST(StoredStreams, CopiesStartAtTheirBeginning) {
  auto typing = LoadKind(kTextWriteInteractivity, KindPayload(kTextWriteInteractivity));
  auto& src = static_cast<TTextWriteInteractivity&>(*typing);
  EXPECT_EQ(src.PromptData.Position(), 0u);
  src.PromptData.Seek(3);
  TTextWriteInteractivity copy;
  copy.Assign(src);
  EXPECT_EQ(copy.PromptData.Position(), 0u);
  EXPECT_EQ(copy.PromptData.Data(), src.PromptData.Data());
  EXPECT_EQ(copy.PromptData.ReadBytes(3), (Bytes{'E', 'E', 'S'}));

  auto video = LoadKind(kDragAndDropVideoInteractivity, KindPayload(kDragAndDropVideoInteractivity));
  auto& v = static_cast<TDragAndDropVideoInteractivity&>(*video);
  v.Dragging = true;
  TDragAndDropVideoInteractivity vcopy;
  vcopy.Assign(v);
  EXPECT_FALSE(vcopy.Dragging);  // run-time state stays behind
  EXPECT_EQ(vcopy.MovieData.Data(), v.MovieData.Data());
  EXPECT_EQ(vcopy.MovieData.Position(), 0u);
  // The fixture's areas: S = (100, 100), E = (500, 100), tolerance 60.
  EXPECT_TRUE(vcopy.OnPath(300, 160));
  EXPECT_FALSE(vcopy.OnPath(300, 161));
  EXPECT_DOUBLE_EQ(vcopy.PathFraction(300, 100), 0.5);
  EXPECT_DOUBLE_EQ(vcopy.LineDistance(300, 130), 30);
}

TEST(BaseEvents, DoCorrectAndDoIncorrectCallOnlyBoundHandlers) {
  TControlInteractivity control;
  control.DoCorrect();  // unbound: nothing happens
  control.DoIncorrect();
  Outcomes out;
  out.Bind(control);
  TInteractivity* sender = nullptr;
  control.OnCorrect = [&](TInteractivity& s) {
    sender = &s;
    ++out.correct;
  };
  control.DoCorrect();
  control.DoIncorrect();
  EXPECT_EQ(sender, &control);
  EXPECT_EQ(out.correct, 1);
  EXPECT_EQ(out.incorrect, 1);
  EXPECT_TRUE(control.ShowSolution());
  EXPECT_FALSE(TTwoClicInteractivity().ShowSolution());
}

}  // namespace
}  // namespace zodi
