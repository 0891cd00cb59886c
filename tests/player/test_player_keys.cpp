// SPDX-License-Identifier: GPL-3.0-or-later
// The player without a mouse: its own keys for the navigation buttons, the
// list of keys on F1, and what assistive technology finds in the player.
#include <gtest/gtest.h>

#include <QAccessible>
#include <functional>

#include "PlayerFixtures.h"
#include "minihtml/HtmlLabel.h"

namespace zodi::test {
namespace {

using designer::TLeccion;

TEST(PlayerKeys, EachStandsForItsButtonOnlyWhenTheButtonIsEnabled) {
  struct Step {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    int sceneAfter;
  };
  const std::vector<Step> steps = {
      {Qt::Key_Left, Qt::AltModifier, 0},   // Anterior is disabled at the first scene
      {Qt::Key_Home, Qt::AltModifier, 0},   // so is Inicio
      {Qt::Key_Right, Qt::AltModifier, 1},  // Siguiente
      {Qt::Key_Right, Qt::AltModifier, 2},
      {Qt::Key_Right, Qt::AltModifier, 2},  // the last scene: Siguiente is disabled
      {Qt::Key_Left, Qt::AltModifier, 0},   // Anterior goes back to the nearest return point
      {Qt::Key_Right, Qt::AltModifier, 1},
      {Qt::Key_Home, Qt::AltModifier, 0},   // Inicio
      {Qt::Key_Right, Qt::NoModifier, 0},   // the arrow alone is the scene's
  };
  auto lesson = EmptyLesson(3);
  for (int i = 1; i < 3; ++i) lesson->GetScene(i)->ReturnPoint = 0;
  PlayerHarness h(*lesson);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    h.Key(steps[i].key, steps[i].mods);
    EXPECT_EQ(h.viewer->SceneIndex, steps[i].sceneAfter) << "step " << i;
  }
  // Voz and Texto switch as their buttons do.
  const bool voice = h.viewer->VoiceEnabled;
  h.Key(Qt::Key_V, Qt::AltModifier);
  EXPECT_NE(h.viewer->VoiceEnabled, voice);
  const bool text = h.viewer->TextVisible;
  h.Key(Qt::Key_T, Qt::AltModifier);
  EXPECT_NE(h.viewer->TextVisible, text);
  // Ctrl+Q leaves the lesson.
  h.Key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(h.viewer->isVisible());
}

TEST(PlayerKeys, AKeySceneDoesNotJudgeThemUnlessItAsksForThatKey) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  auto& alt = SetKind<TKeyPressInteractivity>(*lesson->GetScene(1));
  alt.Key = 'V';
  alt.Shift = ssAlt;
  PlayerHarness h(*lesson);
  h.Key(Qt::Key_Right, Qt::AltModifier);  // Siguiente is not enabled yet; nothing judged
  h.Key(Qt::Key_G, Qt::AltModifier);      // no glossary in this lesson
  EXPECT_EQ(h.viewer->WrongAttempts, 0);
  EXPECT_FALSE(h.viewer->MessagePanel);
  EXPECT_EQ(h.viewer->SceneIndex, 0);
  h.Key(Qt::Key_Return);
  ASSERT_TRUE(h.viewer->btSiguiente->isEnabled());
  h.Key(Qt::Key_Right, Qt::AltModifier);
  ASSERT_EQ(h.viewer->SceneIndex, 1);
  // This scene asks for Alt+V itself: it is the right answer, not the voice.
  const bool voice = h.viewer->VoiceEnabled;
  h.Key(Qt::Key_V, Qt::AltModifier);
  EXPECT_EQ(h.viewer->VoiceEnabled, voice);
  EXPECT_EQ(h.viewer->WrongAttempts, 0);
  EXPECT_TRUE(h.viewer->btSalir->isEnabled());
}

TEST(PlayerKeys, F1ListsTheKeysUntilTheNextKey) {
  auto lesson = EmptyLesson(2);
  PlayerHarness h(*lesson);
  h.Key(Qt::Key_F1);
  ASSERT_TRUE(h.viewer->MessagePanel);
  auto* label = h.viewer->MessagePanel->findChild<TQzHtmlLabel2*>();
  ASSERT_TRUE(label);
  for (const char* name : {"Alt+Flecha derecha", "Alt+Flecha izquierda", "Alt+Inicio", "Alt+G", "Alt+V", "Alt+T",
                           "Ctrl+Q"})
    EXPECT_TRUE(label->Html().contains(QString::fromUtf8(name))) << name;
  h.Key(Qt::Key_Right, Qt::AltModifier);  // closes the list only
  EXPECT_FALSE(h.viewer->MessagePanel);
  EXPECT_EQ(h.viewer->SceneIndex, 0);
}

// Every accessible object below `root`, depth first.
void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
  if (!root) return;
  visit(root);
  for (int i = 0; i < root->childCount(); ++i) Walk(root->child(i), visit);
}

TEST(PlayerAccessibility, ButtonsAndTextsHaveNamesAndNoticesAreAlerts) {
  auto lesson = EmptyLesson(2);
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  PlayerHarness h(*lesson);
  auto* sceneText = new TQzHtmlLabel2(h.viewer->pnlCurso);
  sceneText->SetHtml(QStringLiteral("<font name=\"Tahoma\">Pulse <b>Intro</b><br>para seguir &amp; ver</font>"));
  sceneText->show();

  QStringList buttons, texts;
  Walk(QAccessible::queryAccessibleInterface(h.viewer.get()), [&](QAccessibleInterface* a) {
    if (a->role() == QAccessible::Button) buttons << a->text(QAccessible::Name);
    if (a->role() == QAccessible::StaticText) texts << a->text(QAccessible::Name);
  });
  for (const char* name : {"Voz", "Texto", "Glosario", "Inicio", "Anterior", "Siguiente", "Salir"})
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(name))) << name << " in " << buttons.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Pulse Intro para seguir & ver"))) << texts.join('|').toStdString();
  EXPECT_TRUE(texts.contains(QString::fromUtf8("Lección de prueba"))) << texts.join('|').toStdString();
  auto* next = QAccessible::queryAccessibleInterface(h.viewer->btSiguiente);
  EXPECT_EQ(next->text(QAccessible::Description), QStringLiteral("Tecla: Alt+Flecha derecha"));

  h.Key(Qt::Key_A);  // wrong: the notice
  ASSERT_TRUE(h.viewer->MessageIsNotice);
  QStringList alerts;
  Walk(QAccessible::queryAccessibleInterface(h.viewer.get()), [&](QAccessibleInterface* a) {
    if (a->role() == QAccessible::AlertMessage) alerts << a->text(QAccessible::Name);
  });
  ASSERT_EQ(alerts.size(), 1);
  EXPECT_FALSE(alerts[0].isEmpty());
}

}  // namespace
}  // namespace zodi::test
