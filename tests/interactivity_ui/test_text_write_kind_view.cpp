// SPDX-License-Identifier: GPL-3.0-or-later
// The typing kind on screen: the prompt built from the interactivity's saved
// form, every typed character handed to it, its events reported to the
// player, the space bar, the solution, and forms that cannot be used.
#include <gtest/gtest.h>

#include "KindViewHarness.h"
#include "platform/ErrorMessage.h"
#include "interactivity/ui/TextWriteKindView.h"
#include "interactivity/ui/ThreadTimer.h"
#include "interactivity/ui/TypingKindViews.h"

namespace zodi {
namespace {

struct TypingScene {
  explicit TypingScene(const Bytes& form, int errorLimit = 3) {
    TThreadTimer::SetTicksSuspended(true);
    SetErrorMessageHook([this](const QString& m) { messages.push_back(m.toStdString()); });
    data.Left = 40;
    data.Top = 70;
    data.PromptData.Write(form);
    data.PromptData.Seek(0);
    h.viewer.scene.ErrorLimit = errorLimit;
    h.Show(CreateTypingKindView(data, h.viewer));
  }
  explicit TypingScene(const AnsiString& text = "Abc", int errorLimit = 3)
      : TypingScene(test::PromptBytes(test::PromptFormFor(text)), errorLimit) {}
  ~TypingScene() {
    SetErrorMessageHook({});
    TThreadTimer::SetTicksSuspended(false);
  }
  TLumImageTextEdit* Prompt() const { return static_cast<TTextWriteKindView*>(h.view.get())->Prompt(); }

  TTextWriteInteractivity data;
  std::vector<std::string> messages;
  test::ViewHarness h;
};

TEST(TextWriteKindView, PromptSitsAtLeftTopAsLargeAsItsBackground) {
  TypingScene t;
  ASSERT_EQ(t.h.indexed.size(), 1u);
  EXPECT_EQ(t.h.indexed[0], t.Prompt());
  EXPECT_EQ(t.Prompt()->geometry(), QRect(40, 70, 120, 20));  // the background, not the stored 200 x 30
  EXPECT_EQ(t.Prompt()->ErrorLimit, 3);
  EXPECT_EQ(t.Prompt()->Text(), "Abc");
  EXPECT_EQ(t.data.PromptData.Position(), 0u);  // the stored form stays as it was
}

TEST(TextWriteKindView, TypedCharactersGoToThePromptAndReportToThePlayer) {
  TypingScene t("Abc", 3);
  t.h.Type("xa");
  EXPECT_EQ(t.h.viewer.calls, (std::vector<std::string>{"notice"}));  // no attempt counted
  t.h.Type("xxx");
  EXPECT_EQ(t.h.viewer.calls, (std::vector<std::string>{"notice", "notice", "notice", "limit-message"}));
  t.h.Type("BC");
  EXPECT_EQ(t.h.viewer.Count("task-done"), 1);
  EXPECT_EQ(t.Prompt()->InputText(), "ABC");
  t.h.Type("c");
  EXPECT_EQ(t.h.viewer.Count("task-done"), 1);
}

TEST(TextWriteKindView, SpaceTypesASpaceAndPressesNothing) {
  TypingScene t("a b");
  std::uint16_t space = 32;
  EXPECT_TRUE(t.h.view->KeyDown(space, 0));
  EXPECT_EQ(space, 0);
  std::uint16_t enter = 13;
  EXPECT_FALSE(t.h.view->KeyDown(enter, 0));
  t.h.Type("a");
  t.h.Key(Qt::Key_Space);
  t.h.Type("b");
  EXPECT_EQ(t.Prompt()->InputText(), "A B");
  EXPECT_EQ(t.h.viewer.Count("task-done"), 1);
}

TEST(TextWriteKindView, SolutionRevealsTheRestAndReportsCorrect) {
  TypingScene t("abcd");
  t.h.Type("a");
  EXPECT_TRUE(t.h.view->ShowSolution());
  EXPECT_EQ(t.h.viewer.calls, (std::vector<std::string>{"frame", "correct"}));
  EXPECT_EQ(t.h.viewer.frame, (TBox{40, 70, 160, 90}));
  EXPECT_EQ(t.h.clock.PausedMs(), 3 * 100 + 3000);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(t.Prompt()->Item(i)->isHidden());
  EXPECT_FALSE(t.h.pointer.hidden);
}

TEST(TextWriteKindView, AFormThatCannotBeUsedLeavesAnEmptyPrompt) {
  Bytes bad = test::PromptBytes(test::PromptFormFor("ab"));
  bad[4] = 'z';
  TypingScene t(bad);
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_EQ(t.messages[0], "El formato del archivo no es reconocido");
  EXPECT_EQ(t.Prompt()->pos(), QPoint(40, 70));
  t.h.Type("ab");
  EXPECT_TRUE(t.h.viewer.calls.empty());
  EXPECT_TRUE(t.h.view->ShowSolution());
  EXPECT_EQ(t.h.viewer.Count("correct"), 1);
}

TEST(TextWriteKindView, APromptWithoutItemsCanStillBeTyped) {
  TPromptForm f = test::PromptFormFor("ok");
  f.Items.clear();
  TypingScene t(test::PromptBytes(f));
  t.h.Type("ok");
  EXPECT_EQ(t.h.viewer.calls, (std::vector<std::string>{"task-done"}));
}

}  // namespace
}  // namespace zodi
