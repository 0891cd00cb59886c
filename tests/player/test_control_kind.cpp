// SPDX-License-Identifier: GPL-3.0-or-later
// An option of an interactive screen: judging the options chosen and the
// guided path of the solution.
#include <gtest/gtest.h>

#include "PlayerFixtures.h"
#include "screen/ScreenFixtures.h"
#include "screen/ui/InteractiveScreen.h"

namespace zodi::test {
namespace {

using namespace designer;

class ControlScene {
 public:
  explicit ControlScene(const char* correct, const char* screenName = "editor") : lesson(EmptyLesson(2)) {
    auto& scene = *lesson->GetScene(0);
    auto screen = std::make_unique<TRecursoPantalla>();
    screen->Name = "editor";
    screen->Data = ScreenBytes(SampleScreen());
    TRecursoPantalla& ref = *screen;
    lesson->AddResource(std::move(screen));
    TRecursoEscena& p = scene.AddPlacement();
    p.Resource = &ref;
    p.Left = 50;
    p.Top = 40;
    p.Width = 320;
    p.Height = 200;
    p.Visible = 1;
    auto& k = SetKind<TControlInteractivity>(scene);
    k.ScreenName = screenName;
    k.CorrectOption = correct;
    scene.ErrorLimit = 0;
    scene.TimeLimit = 0;
    h = std::make_unique<PlayerHarness>(*lesson);
    form = static_cast<TInteractiveForm*>(h->viewer->Escena->Placements[0]->Control);
  }
  void Choose(const char* screenName, const char* option) {
    form->ScreenName = screenName;
    form->OnItemClick(form, option);
    form->ScreenName = "editor";
    h->Settle();
  }
  void ShowSolution() {
    h->viewer->ShowLimitMessage(false);
    h->Settle();
    h->viewer->ErrorMessageClick();
    h->Settle();
  }
  std::unique_ptr<TLeccion> lesson;
  std::unique_ptr<PlayerHarness> h;
  TInteractiveForm* form = nullptr;
};

TEST(ControlKind, RightOptionOnTheRightScreenIsCorrectOthersAreWrong) {
  struct Case {
    const char* screen;
    const char* option;
    bool correct;
    int wrong;
  } cases[] = {
      {"editor", "Guardar", true, 0},
      {"otra", "Guardar", false, 1},
      {"editor", "Copiar", false, 1},
  };
  for (const Case& c : cases) {
    ControlScene s("Guardar");
    ASSERT_TRUE(s.form);
    EXPECT_FALSE(s.h->viewer->btSiguiente->isEnabled());
    s.Choose(c.screen, c.option);
    EXPECT_EQ(s.h->viewer->btSiguiente->isEnabled(), c.correct) << c.screen << " " << c.option;
    EXPECT_EQ(s.h->viewer->WrongAttempts, c.wrong) << c.screen << " " << c.option;
  }
}

TEST(ControlKind, SolutionFramesTheZoneOnTheCourseArea) {
  ControlScene s("Guardar");
  s.ShowSolution();
  const auto bars = s.h->viewer->FrameBars();
  ASSERT_EQ(bars.size(), 4u);
  // Zone (100, 0)-(120, 20) of the screen placed at (50, 40).
  EXPECT_EQ(bars[0]->y(), 40 - 3);
  EXPECT_EQ(bars[2]->x(), 150 - 3);
  EXPECT_EQ(bars[3]->x(), 170);
  ASSERT_TRUE(s.h->pointer.confined);
  EXPECT_EQ(*s.h->pointer.confined, QRect(s.h->viewer->Origin() + QPoint(153, 42), QPoint(s.h->viewer->Origin() + QPoint(166, 57))));
  EXPECT_TRUE(s.h->viewer->btSiguiente->isEnabled());
}

TEST(ControlKind, SolutionForAMenuItemStartsAtTheMenuTitle) {
  ControlScene s("PNG");
  s.ShowSolution();
  const auto bars = s.h->viewer->FrameBars();
  ASSERT_EQ(bars.size(), 4u);
  EXPECT_EQ(bars[2]->x(), 50 - 3);  // the "Archivo" title at (0, 0)-(40, 20)
  EXPECT_EQ(bars[3]->x(), 90);
}

TEST(ControlKind, NoScreenOfThatNameOffersNext) {
  ControlScene s("Guardar", "ninguna");
  s.Choose("editor", "Guardar");
  EXPECT_EQ(s.h->viewer->WrongAttempts, 1);
  s.ShowSolution();
  EXPECT_TRUE(s.h->viewer->FrameBars().empty());
  EXPECT_TRUE(s.h->viewer->btSiguiente->isEnabled());
}

}  // namespace
}  // namespace zodi::test
