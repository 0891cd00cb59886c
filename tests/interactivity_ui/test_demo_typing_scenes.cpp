// SPDX-License-Identifier: GPL-3.0-or-later
// The typing scenes of the demo course that the build makes, played through
// their views as a learner would: each ends as correct.
#include <gtest/gtest.h>

#include <QListWidget>
#include <functional>
#include <map>

#include "KindViewHarness.h"
#include "base/Settings.h"
#include "interactivity/ui/EditorKindView.h"
#include "interactivity/ui/ThreadTimer.h"
#include "interactivity/ui/TypingKindViews.h"

namespace zodi {
namespace {

TEST(DemoTypingScenes, EveryTypingSceneOfTheDemoEndsAsCorrect) {
  const std::string folder = ZODI_BINARY_DIR "/demo-course";
  const auto password = FindArchivePassword(std::nullopt, folder);
  ASSERT_TRUE(password.has_value());
  designer::TLeccion lesson;
  lesson.LoadFromArchive(folder + "/leccion2.zip", *password);
  TThreadTimer::SetTicksSuspended(true);

  // What the learner does, by kind, and what the player then hears.
  using Play = std::function<void(test::ViewHarness&)>;
  const std::map<std::string, std::pair<Play, const char*>> plays = {
      {"TTextEditorInteractivity", {[](test::ViewHarness& h) {
         h.Type("informe");
         h.Key(Qt::Key_Return);
       }, "correct"}},
      {"TTextWriteInteractivity", {[](test::ViewHarness& h) { h.Type("Informe"); }, "task-done"}},
      {"TListInteractivity", {[](test::ViewHarness& h) {
         auto* list = static_cast<QListWidget*>(h.indexed.at(0));
         QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
       }, "correct"}},
      {"TNumEditorInteractivity", {[](test::ViewHarness& h) {
         h.Type("2");
         h.Key(Qt::Key_Return);
       }, "correct"}},
      {"TMultiEditorInteractivity", {[](test::ViewHarness& h) {
         h.Type("3");
         h.Key(Qt::Key_Tab);
         h.Type("ventas");
         h.Key(Qt::Key_Return);
       }, "correct"}},
  };
  std::map<std::string, int> played;
  for (const auto& scene : lesson.Scenes) {
    if (!scene->Interactivity) continue;
    const std::string cls = scene->Interactivity->ClassName();
    const auto play = plays.find(cls);
    if (play == plays.end()) continue;
    SCOPED_TRACE(cls);
    test::ViewHarness h;
    h.viewer.scene.Assign(*scene);
    h.Show(CreateTypingKindView(*h.viewer.scene.Interactivity, h.viewer));
    play->second.first(h);
    ASSERT_FALSE(h.viewer.calls.empty());
    EXPECT_EQ(h.viewer.calls.back(), play->second.second);
    for (std::size_t i = 0; i + 1 < h.viewer.calls.size(); ++i) EXPECT_EQ(h.viewer.calls[i], "restart");
    ++played[cls];
  }
  EXPECT_EQ(played.size(), plays.size());
  TThreadTimer::SetTicksSuspended(false);
}

}  // namespace
}  // namespace zodi
