// SPDX-License-Identifier: GPL-3.0-or-later
// Building a scene: the control of each resource kind, the stacking order,
// placeholders, image items and glossary links of texts, media through the
// fakes, the temporary files and what a scene change leaves behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "PlayerFixtures.h"
#include "base/Jpeg.h"
#include "minihtml/HtmlLabel.h"
#include "screen/ui/ImageControl.h"
#include "screen/ScreenFixtures.h"
#include "screen/ui/InteractiveScreen.h"
#include "interactivity/EditorKinds.h"

#include <QLineEdit>
#include <QToolTip>
#include <QWheelEvent>
#include "player/EventLog.h"
#include "support/ClaimedJpeg.h"
#include "support/TempDir.h"
#include "texturepanel/TexturePanel.h"

namespace zodi::test {
namespace {

using namespace designer;

template <class R>
R& AddResource(TLeccion& lesson, TEscena& scene, QRect at, int id) {
  auto r = std::make_unique<R>();
  R& ref = *r;
  r->Id = id;
  r->Name = "recurso " + std::to_string(id);
  lesson.AddResource(std::move(r));
  TRecursoEscena& p = scene.AddPlacement();
  p.Resource = &ref;
  p.Left = at.x();
  p.Top = at.y();
  p.Width = at.width();
  p.Height = at.height();
  p.Visible = 1;
  return ref;
}

Bitmap Solid(int w, int h, std::uint32_t c) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, c);
  return b;
}

TEST(ScenePlacement, PlaceholdersNameTheSceneAndTheLesson) {
  auto lesson = EmptyLesson(10);
  PlayerHarness h(*lesson, 2);
  EXPECT_EQ(h.viewer->ExpandPlaceholders(QStringLiteral("Escena [%ESCENA%] de [%ESCENAS%]: [%NOMBRE_LECCION%] [%escena%]")),
            QStringLiteral("Escena 3 de 10: Lecci\u00F3n de prueba [%escena%]"));
}

TEST(ScenePlacement, TextsStartHiddenAndFollowTheTextToggle) {
  auto lesson = EmptyLesson(2);
  for (int i = 0; i < 2; ++i) {
    auto& voiced = AddResource<TRecursoTextoSonido>(*lesson, *lesson->GetScene(i), QRect(10, 10, 200, 80), 10 + i);
    voiced.Text = "Con voz";
    AddResource<TRecursoTextoLibre>(*lesson, *lesson->GetScene(i), QRect(10, 100, 200, 80), 20 + i).Text = "Libre";
  }
  PlayerHarness h(*lesson);
  auto control = [&](int i) { return static_cast<QWidget*>(h.viewer->Escena->Placements[i]->Control); };
  EXPECT_TRUE(control(0)->isVisible());
  EXPECT_TRUE(control(1)->isVisible());
  h.viewer->btTextoClick();
  EXPECT_FALSE(control(0)->isVisible());
  EXPECT_TRUE(h.viewer->btTexto->Alternate());
  h.viewer->btSiguienteClick();
  h.Settle();
  EXPECT_FALSE(control(0)->isVisible()) << "a voiced text of the next scene stays hidden";
  EXPECT_TRUE(control(1)->isVisible()) << "a free text is still shown";
}

TEST(ScenePlacement, InteractivityOrderDecidesWhatLiesAbove) {
  struct Case {
    int order;
    bool boxOnTop;
  } cases[] = {{0, false}, {-1, true}, {7, true}};
  for (const Case& c : cases) {
    auto lesson = EmptyLesson(2);
    auto& scene = *lesson->GetScene(0);
    auto& image = AddResource<TRecursoImagen>(*lesson, scene, QRect(0, 0, 400, 300), 1);
    image.Picture.SetImage(TGraphicKind::Bmp, Solid(4, 4, 0x00FF00));
    SetKind<TClicInteractivity>(scene).Box = TBox{100, 100, 150, 150};
    scene.InteractivityOrder = c.order;
    PlayerHarness h(*lesson);
    QWidget* box = static_cast<QWidget*>(h.viewer->GetInteractivityControl(0));
    ASSERT_TRUE(box);
    // The click box is raised above everything when the scene is set up;
    // the miss area keeps its place.
    QWidget* image0 = static_cast<QWidget*>(scene.Placements.empty() ? nullptr : h.viewer->Escena->Placements[0]->Control);
    const auto children = h.viewer->pnlCurso->children();
    const int imageAt = children.indexOf(image0);
    int missAt = -1;
    for (int i = 0; i < children.size(); ++i)
      if (children[i] != box && qobject_cast<QWidget*>(children[i]) && children[i] != image0 &&
          static_cast<QWidget*>(children[i])->geometry() == h.viewer->pnlCurso->rect())
        missAt = i;
    ASSERT_GE(missAt, 0);
    EXPECT_EQ(missAt > imageAt, c.boxOnTop) << c.order;
  }
}

TEST(ScenePlacement, MediaStartAfterTheSceneAndStopAtTheNext) {
  auto lesson = EmptyLesson(2);
  auto& scene = *lesson->GetScene(0);
  for (int i = 0; i < 2; ++i) {
    auto& video = AddResource<TRecursoVideo>(*lesson, scene, QRect(10 + 330 * i, 10, 320, 240), 1 + i);
    video.FileName = "C:\\CURSO\\clip.avi";
    video.Data = Bytes{1, 2, 3, 4};
  }
  auto& sound = AddResource<TRecursoSonido>(*lesson, scene, QRect(0, 0, 0, 0), 3);
  sound.FileName = "voz.wav";
  sound.Data = Bytes{5, 6};
  PlayerHarness h(*lesson);
  const auto players = h.media.Alive();
  ASSERT_EQ(players.size(), 3u);
  EXPECT_TRUE(players[0]->playing);
  EXPECT_TRUE(players[1]->playing);
  EXPECT_TRUE(players[2]->playing);
  // Two videos of one scene never share a file; the files are the media.
  EXPECT_NE(players[0]->file, players[1]->file);
  EXPECT_TRUE(players[0]->file.endsWith(QStringLiteral(".avi")));
  QFile f(players[2]->file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("\x05\x06", 2));
  f.close();
  const QFileInfo folder(QFileInfo(players[0]->file).absolutePath());
  EXPECT_EQ(folder.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
  EXPECT_TRUE(folder.fileName().startsWith(QStringLiteral("zodidavudozi-")));
  // The voice toggle stops and starts the sound only.
  h.viewer->btAudioClick();
  EXPECT_FALSE(players[2]->playing);
  EXPECT_TRUE(players[0]->playing);
  h.viewer->btAudioClick();
  EXPECT_TRUE(players[2]->playing);
  const QStringList files = h.viewer->TempFiles;
  h.viewer->btSiguienteClick();
  h.Settle();
  EXPECT_TRUE(h.media.Alive().empty()) << "every player, the hidden sound included, is gone";
  for (const QString& name : files) EXPECT_FALSE(QFile::exists(name)) << name.toStdString();
  EXPECT_TRUE(h.viewer->TempFiles.isEmpty());
}

TEST(ScenePlacement, SoundStaysSilentWhileTheVoiceIsOff) {
  auto lesson = EmptyLesson(2);
  for (int i = 0; i < 2; ++i) AddResource<TRecursoSonido>(*lesson, *lesson->GetScene(i), QRect(), 1 + i).FileName = "a.wav";
  PlayerHarness h(*lesson);
  h.viewer->btAudioClick();
  h.viewer->btSiguienteClick();
  h.Settle();
  ASSERT_EQ(h.media.Alive().size(), 1u);
  EXPECT_FALSE(h.media.Alive()[0]->playing);
}

TEST(ScenePlacement, MovieScalesExactlyOnlyWhenThePlacementSizeDiffers) {
  for (int extra : {0, 1}) {
    auto lesson = EmptyLesson(1);
    auto& flash = AddResource<TRecursoFlash>(*lesson, *lesson->GetScene(0), QRect(5, 5, 320 + extra, 240), 1);
    flash.NativeWidth = 320;
    flash.NativeHeight = 240;
    flash.FileName = "peli.swf";
    PlayerHarness h(*lesson);
    ASSERT_EQ(h.movies.movies.size(), 1u);
    EXPECT_EQ(h.movies.movies[0]->exactFit, extra == 1);
    EXPECT_TRUE(h.movies.movies[0]->playing);
    EXPECT_TRUE(h.movies.movies[0]->file.endsWith(QStringLiteral(".swf")));
  }
}

// The `error` events of the log file, one text each.
QStringList ErrorEvents(const std::string& logFile) {
  QFile f(QString::fromStdString(logFile));
  QStringList texts;
  if (!f.open(QIODevice::ReadOnly)) return texts;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.contains("\"event\":\"error\"")) texts << QString::fromUtf8(line);
  return texts;
}

// A movie that cannot be read, or is read only in part, is logged once with
// the reader's message; a movie read whole logs nothing.
TEST(ScenePlacement, AMovieReadInPartOrNotAtAllIsLoggedOnce) {
  struct Case {
    bool loads;
    const char* readerSays;
    const char* logged;  // nullptr: no error event
  };
  const Case cases[] = {
      {true, "", nullptr},
      {true, "Cortada.", "La animación «recurso 1» se ha leído solo en parte: Cortada."},
      {false, "No es una película.", "No se puede leer la animación «recurso 1». No es una película."},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string logFile = dir.File("events.jsonl");
    ASSERT_TRUE(EventLog::Open(QString::fromStdString(logFile)));
    auto lesson = EmptyLesson(2);
    auto& flash = AddResource<TRecursoFlash>(*lesson, *lesson->GetScene(1), QRect(5, 5, 320, 240), 1);
    flash.FileName = "peli.swf";
    {
      PlayerHarness h(*lesson);
      h.movies.loads = c.loads;
      h.movies.loadError = QString::fromUtf8(c.readerSays);
      h.viewer->btSiguienteClick();
      h.Settle();
      ASSERT_EQ(h.movies.movies.size(), 1u);
      EXPECT_TRUE(h.movies.movies[0]->playing) << "what was read plays";
    }
    EventLog::Close();
    const QStringList errors = ErrorEvents(logFile);
    if (!c.logged) {
      EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
      continue;
    }
    ASSERT_EQ(errors.size(), 1) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.logged))) << errors[0].toStdString();
  }
}

// A lesson of pictures that claim 8192 x 8192 pixels loads without decoding
// them; the scene leaves each one out with its message in the log and shows
// the rest.
TEST(ScenePlacement, APictureBeyondTheCapIsLeftOutAndTheScenePlays) {
  TempDir dir;
  const std::string archive = dir.File("imagenes.zip");
  {
    TLeccion written;
    written.AddScene();
    written.AddScene();
    const Bytes huge = JpegClaimingSize(8192, 8192);
    const Bytes small = EncodeJpeg(Solid(20, 10, 0x0000FF), 90);
    for (int id = 1; id <= 17; ++id) {
      auto& image = AddResource<TRecursoImagen>(written, *written.GetScene(0), QRect(10 * id, 10, 40, 30), id);
      image.StoredKind = 1;
      image.Data = id == 17 ? small : huge;
      TRecursoEscena& p = *written.GetScene(0)->Placements.back();
      p.ResourceId = id;
      p.ResourceType = rtImagen;
    }
    written.SaveToArchive(archive, "clave-de-pruebas-19");
  }
  TLeccion lesson;
  lesson.LoadFromArchive(archive, "clave-de-pruebas-19");
  for (const auto& r : lesson.Resources) EXPECT_TRUE(static_cast<TRecursoImagen&>(*r).Picture.Image.Empty());

  const std::string logFile = dir.File("events.jsonl");
  ASSERT_TRUE(EventLog::Open(QString::fromStdString(logFile)));
  {
    PlayerHarness h(lesson);
    const auto& placements = h.viewer->Escena->Placements;
    ASSERT_EQ(placements.size(), 17u);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(placements[static_cast<std::size_t>(i)]->Control, nullptr) << i;
    auto* shown = static_cast<TImageControl*>(placements[16]->Control);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Picture().size(), QSize(20, 10));
    EXPECT_GT(shown->Picture().pixelColor(5, 5).red(), 240);
    EXPECT_LT(shown->Picture().pixelColor(5, 5).green(), 20);
    h.viewer->btSiguienteClick();  // the scene plays on
    h.Settle();
    EXPECT_EQ(h.viewer->SceneIndex, 1);
  }
  EventLog::Close();
  const QStringList errors = ErrorEvents(logFile);
  ASSERT_EQ(errors.size(), 16);
  EXPECT_TRUE(errors[0].contains(QString::fromUtf8(
      "La imagen «recurso 1» no se muestra: La imagen JPEG es demasiado grande (8192 × 8192 píxeles")))
      << errors[0].toStdString();
}

TEST(ScenePlacement, StoredFileNamesNeverLeaveThePrivateFolder) {
  auto lesson = EmptyLesson(1);
  auto& video = AddResource<TRecursoVideo>(*lesson, *lesson->GetScene(0), QRect(0, 0, 10, 10), 1);
  video.FileName = "x./../../../tmp/evil";
  PlayerHarness h(*lesson);
  ASSERT_EQ(h.viewer->TempFiles.size(), 1);
  const QString name = h.viewer->TempFiles[0];
  EXPECT_TRUE(QFileInfo(name).fileName().startsWith(QStringLiteral("mrtx_")));
  EXPECT_FALSE(name.contains(QStringLiteral("..")));
}

TEST(ScenePlacement, ImageItemsDrawTheLessonImageOrTheMissingMark) {
  auto lesson = EmptyLesson(1);
  auto& item = *lesson->Images.GetItem(0);
  item.Id = 7;
  item.Picture.SetImage(TGraphicKind::Bmp, Solid(8, 8, 0x00FF00));  // green
  PlayerHarness h(*lesson);
  QImage canvas(60, 40, QImage::Format_RGB32);
  auto draw = [&](const QString& id) {
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    h.viewer->DrawImageItem(id, QStringLiteral("img"), p, QRect(2, 2, 8, 8));
  };
  draw(QStringLiteral("7"));
  EXPECT_EQ(canvas.pixelColor(5, 5), QColor(0, 255, 0));
  auto hasRed = [&] {
    for (int y = 0; y < canvas.height(); ++y)
      for (int x = 0; x < canvas.width(); ++x)
        if (canvas.pixelColor(x, y).red() > 200 && canvas.pixelColor(x, y).green() < 100) return true;
    return false;
  };
  for (const char* id : {"8", "x7"}) {
    draw(QString::fromLatin1(id));
    EXPECT_TRUE(hasRed()) << id;
  }
}

TEST(ScenePlacement, GlossaryLinksOpenTheEntryOrSayItIsMissing) {
  auto lesson = EmptyLesson(2);
  lesson->Glossary.Add(4, "Men\xFA", "Una <b>lista</b> de \xF3rdenes.");
  SetKind<TKeyPressInteractivity>(*lesson->GetScene(0)).Key = 13;
  PlayerHarness h(*lesson);
  bool handled = false;
  h.viewer->GlossaryLinkClick(QStringLiteral("4"), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(h.glossaryShown, std::vector<int>{0});
  for (const char* target : {"5", "cuatro"}) {
    handled = false;
    h.viewer->GlossaryLinkClick(QString::fromLatin1(target), handled);
    EXPECT_FALSE(handled);
    ASSERT_TRUE(h.viewer->MessagePanel) << target;
    EXPECT_TRUE(h.viewer->MessageLabel() != nullptr);
    // Closing the missing-entry message leads to no solution: the key press
    // scene is still waiting.
    h.viewer->ErrorMessageClick();
    h.Settle();
    EXPECT_FALSE(h.viewer->MessagePanel);
    EXPECT_FALSE(h.viewer->btSiguiente->isEnabled());
  }
}

TEST(ScenePlacement, DamagedScreenLeavesTheSceneUsable) {
  SetScreenMessageHook([](const QString&) {});
  auto lesson = EmptyLesson(2);
  auto& screen = AddResource<TRecursoPantalla>(*lesson, *lesson->GetScene(0), QRect(0, 0, 100, 100), 1);
  screen.Data = Bytes{0xFF, 0x00, 0x13, 0x37, 0x42};
  AddResource<TRecursoTextoLibre>(*lesson, *lesson->GetScene(0), QRect(0, 200, 100, 30), 2).Text = "Sigue";
  PlayerHarness h(*lesson);
  EXPECT_TRUE(static_cast<QWidget*>(h.viewer->Escena->Placements[1]->Control)->isVisible());
  EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
  h.viewer->btSiguienteClick();
  h.Settle();
  EXPECT_EQ(h.viewer->SceneIndex, 1);
  SetScreenMessageHook({});
}

// A hint box lies over what the learner must act on: its hint shows on hover,
// and presses, clicks and wheel turns reach what lies under it.
TEST(ScenePlacement, HintBoxLetsThePointerThroughToWhatLiesUnder) {
  enum class Under { ClickBox, ScreenZone, Editor };
  struct Case {
    Under under;
    QPoint at;  // course-area point inside both the hint box and the target
  } cases[] = {{Under::ClickBox, {150, 130}}, {Under::ScreenZone, {160, 50}}, {Under::Editor, {150, 110}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.under));
    auto lesson = EmptyLesson(2);
    auto& scene = *lesson->GetScene(0);
    scene.ErrorLimit = 0;
    scene.TimeLimit = 0;
    switch (c.under) {
      case Under::ClickBox:
        SetKind<TClicInteractivity>(scene).Box = TBox{100, 100, 200, 160};
        scene.InteractivityOrder = 0;  // the kind's controls below every resource
        break;
      case Under::ScreenZone: {
        auto& screen = AddResource<TRecursoPantalla>(*lesson, scene, QRect(50, 40, 320, 200), 1);
        screen.Data = ScreenBytes(SampleScreen());
        auto& k = SetKind<TControlInteractivity>(scene);
        k.ScreenName = screen.Name;
        k.CorrectOption = "Guardar";
        break;
      }
      case Under::Editor: {
        auto& k = SetKind<TTextEditorInteractivity>(scene);
        k.CorrectText = "informe";
        k.Left = 100;
        k.Top = 100;
        k.Right = 300;
        k.Bottom = 120;
        k.ConfirmKey1 = "Enter";
        k.ConfirmKey2 = "Ninguna";
        scene.InteractivityOrder = 0;
        break;
      }
    }
    auto& hint = AddResource<TRecursoCuadroHint>(*lesson, scene, QRect(c.at - QPoint(20, 8), QSize(40, 16)), 9);
    hint.HintText = "Pulse aqu\xED";
    PlayerHarness h(*lesson);
    auto* hintBox = static_cast<QWidget*>(h.viewer->Escena->Placements.back()->Control);
    ASSERT_TRUE(hintBox);
    QWidget* under = h.At(c.at);
    ASSERT_TRUE(under);
    EXPECT_NE(under, hintBox);

    // The hint shows when the pointer rests over the box.
    const QPoint global = h.viewer->pnlCurso->mapToGlobal(c.at);
    QHelpEvent help(QEvent::ToolTip, under->mapFromGlobal(global), global);
    QApplication::sendEvent(under, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Pulse aqu\u00ED"));
    QToolTip::hideText();

    if (c.under == Under::Editor) {
      EXPECT_EQ(under, static_cast<QWidget*>(h.viewer->GetInteractivityControl(0)));
      continue;
    }
    // The pointer comes to rest there first (a screen shows its zone on hover).
    QMouseEvent move(QEvent::MouseMove, QPointF(under->mapFromGlobal(global)), QPointF(global), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(under, &move);
    EXPECT_NE(h.At(c.at), hintBox);
    h.ClickAt(c.at);
    EXPECT_TRUE(h.viewer->btSiguiente->isEnabled());
    EXPECT_EQ(h.viewer->WrongAttempts, 0);
  }
}

}  // namespace
}  // namespace zodi::test
