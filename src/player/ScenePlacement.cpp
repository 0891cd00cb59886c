// SPDX-License-Identifier: GPL-3.0-or-later
// How the lesson player turns a scene into controls of its course area and
// takes them down again: one control per placement in placement order (so
// later placements lie above earlier ones), the start of texts and media once
// the scene is complete, the scene's temporary media files, and the clearing
// of a scene.
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLocale>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <cmath>
#include <optional>

#include "interactivity/ui/KindView.h"
#include "lesson/LessonDocument.h"
#include "minihtml/HtmlLabel.h"
#include "platform/MediaPlayer.h"
#include "platform/Movie.h"
#include "platform/Pointer.h"
#include "platform/TempFolder.h"
#include "base/Errors.h"
#include "player/EventLog.h"
#include "player/KeyboardRoute.h"
#include "player/LessonImageItems.h"
#include "player/LessonViewer.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "screen/ui/ImageControl.h"
#include "screen/ui/InteractiveScreen.h"
#include "texturepanel/TexturePanel.h"

namespace zodi {

using namespace designer;

namespace {

int g_tempFileCounter = 0;

// The extension of a stored media file name, with its dot; only letters and
// digits are taken, so a stored name never changes where a file goes.
// A hint box: the hint shows on hover; a dotted line runs along its bottom.
// The box never takes the pointer: presses, clicks and wheel turns reach
// whatever lies under it (a click box, a screen zone, an editor). Its hint
// shows when a tool tip is asked for by anything under it and the pointer is
// inside the box.
class THintBox : public QWidget {
 public:
  THintBox(QWidget* parent, QColor line, QString hint) : QWidget(parent), line_(line), hint_(std::move(hint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    qApp->installEventFilter(this);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    QPen pen(line_);
    pen.setStyle(Qt::DotLine);
    p.setPen(pen);
    p.drawLine(0, height() - 2, width() - 1, height() - 2);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip || hint_.isEmpty() || !isVisible()) return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || !Covers(target)) return false;
    const QPoint global = static_cast<QHelpEvent*>(event)->globalPos();
    if (!rect().contains(mapFromGlobal(global))) return false;
    QToolTip::showText(global, hint_, this);
    return true;
  }

 private:
  // Whether the widget asking for a tool tip lies under this box: the box's
  // parent itself, or something inside a sibling stacked below the box.
  bool Covers(QWidget* target) const {
    QWidget* parent = parentWidget();
    if (target == parent) return true;
    QWidget* w = target;
    while (w && w->parentWidget() != parent) w = w->parentWidget();
    if (!w || w == this) return false;
    const QObjectList& siblings = parent->children();
    return siblings.indexOf(w) < siblings.indexOf(this);
  }

  QColor line_;
  QString hint_;
};

}  // namespace

// The name of a new temporary media file in the program's private folder:
// "mrtx_" + a counter that only grows + the extension, never an existing one.
QString MakeTempFileName(const QString& extension) {
  const QString folder = PrivateTempFolder();
  if (folder.isEmpty()) throw Exception("No se puede crear la carpeta temporal del programa.");
  QString name;
  do {
    ++g_tempFileCounter;
    name = folder + QStringLiteral("mrtx_") + QString::number(g_tempFileCounter) + extension;
  } while (QFileInfo::exists(name));
  return name;
}

QString TfrmLessonViewer::AddTempFile(const QString& extension) {
  const QString name = MakeTempFileName(extension);
  TempFiles << name;
  return name;
}

QString TfrmLessonViewer::ExpandPlaceholders(const QString& text) const {
  QString out = text;
  out.replace(QStringLiteral("[%ESCENA%]"), QString::number(SceneIndex + 1));
  out.replace(QStringLiteral("[%ESCENAS%]"), QString::number(Leccion ? Leccion->SceneCount() : 0));
  out.replace(QStringLiteral("[%FECHA%]"), QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
  out.replace(QStringLiteral("[%NOMBRE_LECCION%]"), Leccion ? AnsiToQ(Leccion->Title) : QString());
  return out;
}

void TfrmLessonViewer::BuildPlacement(TRecursoEscena& placement, int index) {
  placement.Control = nullptr;
  TRecurso* resource = placement.Resource;
  if (!resource) return;
  const QRect bounds = ClampedRect(placement.Left, placement.Top, placement.Width, placement.Height);
  QWidget* control = nullptr;
  switch (resource->TypeCode()) {
    case rtImagen: {
      // The picture is decoded for this showing only: its pixels go with the
      // control. One that cannot be decoded, or is too large, is left out.
      QImage picture;
      try {
        picture = BitmapIntoImage(static_cast<TRecursoImagen*>(resource)->Picture.Decoded());
      } catch (const std::exception& e) {
        LogError(QStringLiteral("La imagen «%1» no se muestra: %2").arg(AnsiToQ(resource->Name), QString::fromUtf8(e.what())));
        return;
      }
      auto* image = new TImageControl(pnlCurso);
      image->setGeometry(bounds);
      image->SetPicture(picture);
      image->setVisible(placement.Visible != 0);
      control = image;
      break;
    }
    case rtPantalla: {
      auto* screen = new TInteractiveForm(pnlCurso);
      screen->ScreenName = resource->Name;
      screen->setGeometry(bounds);
      screen->setVisible(placement.Visible != 0);
      screen->OnItemClick = [this](TInteractiveForm* sender, const AnsiString& name) {
        if (kindView_) kindView_->ScreenItemClick(sender->ScreenName, name);
        if (Escena && Escena->Interactivity && !kindView_)
          Escena->Interactivity->ScreenItemClick(sender->ScreenName, name);
      };
      placement.Control = screen;
      sceneObjects_.emplace_back(screen);
      // The screen reports a stream it cannot read by itself and keeps what
      // it read.
      MemoryStream data(resource->Data);
      screen->LoadFromStream(data);
      screen->SetActive(true);
      return;
    }
    case rtVideo:
    case rtFlash: {
      auto* video = static_cast<TRecursoVideo*>(resource);
      auto* host = new QFrame(pnlCurso);
      host->setFrameStyle(QFrame::NoFrame);
      host->setGeometry(bounds);
      host->show();
      placement.Control = host;
      sceneObjects_.emplace_back(host);
      const QString file = AddTempFile(SafeFileExtension(AnsiToQ(video->FileName)));
      video->SaveToFileAndWait(file.toStdString());
      MediaControl mc;
      mc.placement = index;
      if (resource->TypeCode() == rtVideo) {
        IMediaPlayer* player = MediaFactory().CreateVideoPlayer(host);
        player->OnError = [this](const QString& message) { LogError(message); };
        player->Load(file);
        mc.player = player;
        mc.object = player->Object();
      } else {
        IMovie* movie = MovieFactory().CreateMovie(host);
        movie->OnError = [this](const QString& message) { LogError(message); };
        movie->Widget()->setGeometry(host->rect());
        movie->Widget()->show();
        // A movie read only in part plays what was read; either way the
        // reader's word goes to the log once.
        const bool read = movie->Load(file);
        const QString problem = movie->LoadError();
        if (!read)
          LogError(QStringLiteral("No se puede leer la animación «%1».").arg(AnsiToQ(resource->Name)) +
                   (problem.isEmpty() ? QString() : QStringLiteral(" ") + problem));
        else if (!problem.isEmpty())
          LogError(QStringLiteral("La animación «%1» se ha leído solo en parte: %2").arg(AnsiToQ(resource->Name), problem));
        movie->Stop();
        if (video->NativeWidth != placement.Width || video->NativeHeight != placement.Height) movie->SetExactFit(true);
        movie->Play();
        mc.movie = movie;
        mc.object = movie->Widget();
      }
      mediaControls_.push_back(mc);
      return;
    }
    case rtTextoLibre:
    case rtTextoSonido: {
      auto* text = static_cast<TRecursoVisualTexto*>(resource);
      auto* panel = new TEZTexturePanel(pnlCurso);
      panel->SetOwner(this);
      panel->hide();
      panel->setGeometry(bounds);
      panel->SetBevelInner(TBevelCut::bvNone);
      panel->SetBevelOuter(TBevelCut::bvNone);
      panel->Settings().HoldChanges = true;
      panel->Settings().SetAlphaBlendColor(static_cast<TColor>(text->BlendColor));
      const double alpha = std::nearbyint(text->BlendPercent * 255.0 / 100.0);
      panel->Settings().SetAlphaBlend(static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0)));
      panel->Settings().SetTextureType(TTextureType::ttBlend);
      auto* label = new TQzHtmlLabel2(panel);
      label->SetAutoHeight(false);
      label->setWordWrap(true);
      label->resize(bounds.size());
      label->SetTransparent(true);
      label->SetBorderWidth(text->BorderWidth);
      label->SetBorderColor(static_cast<TColor>(text->BorderColor));
      label->SetOnUserDefinedUpdate([this](const html::HtmlItem*, const QString& id, const QString& type, int& w,
                                           int& h, QString&, QString&, QString&) {
        if (Leccion) SizeLessonImageItem(Leccion->Images, id, type, w, h);
      });
      label->SetOnUserDefinedDraw([this](const html::HtmlItem*, const QString& id, const QString& type, QPainter& canvas,
                                         const QRect& rect, const QString&, const QString&, const QString&) {
        DrawImageItem(id, type, canvas, rect);
      });
      label->SetOnLinkClicked([this](QObject*, const QString& href, bool& handled) { GlossaryLinkClick(href, handled); });
      label->SetHtml(ExpandPlaceholders(AnsiToQ(text->Text)));
      control = panel;
      break;
    }
    case rtSonido: {
      // Hidden and without a picture; freed at the end of the scene like
      // every other control, so its file is released and removed.
      IMediaPlayer* player = MediaFactory().CreateSoundPlayer(this);
      player->OnError = [this](const QString& message) { LogError(message); };
      const QString file = AddTempFile(SafeFileExtension(AnsiToQ(static_cast<TRecursoSonido*>(resource)->FileName)));
      resource->SaveToFileAndWait(file.toStdString());
      player->Load(file);
      MediaControl mc;
      mc.player = player;
      mc.sound = true;
      mc.object = player->Object();
      mc.placement = index;
      mediaControls_.push_back(mc);
      placement.Control = player->Object();
      sceneObjects_.emplace_back(player->Object());
      return;
    }
    case rtCuadroHint: {
      auto* hint = static_cast<TRecursoCuadroHint*>(resource);
      auto* box = new THintBox(pnlCurso, ToQColor(static_cast<TColor>(hint->LineColor) & 0xFFFFFFu),
                               AnsiToQ(hint->HintText));
      box->setGeometry(bounds);
      box->show();
      control = box;
      break;
    }
    default:
      return;
  }
  placement.Control = control;
  sceneObjects_.emplace_back(control);
}

void TfrmLessonViewer::DrawImageItem(const QString& id, const QString& type, QPainter& canvas, const QRect& rect) {
  if (type.compare(QLatin1String("img"), Qt::CaseInsensitive) != 0) return;
  if (!DecimalId(id)) LogError(QStringLiteral("Identificador de imagen no válido: «%1»").arg(id));
  static const TLessonImages none;
  DrawLessonImageItem(Leccion ? Leccion->Images : none, canvas, rect, id, type);
}

void TfrmLessonViewer::GlossaryLinkClick(const QString& href, bool& handled) {
  const auto number = DecimalId(href);
  if (!number) LogError(QStringLiteral("Destino de enlace no válido: «%1»").arg(href));
  TLessonGlossaryItem* entry = number && Leccion ? Leccion->Glossary.FindById(*number) : nullptr;
  if (!entry) {
    ShowMessagePanel(QStringLiteral("No se ha encontrado la información solicitada."));
    return;
  }
  Json f = Json::MakeObject();
  f.Set("term", Json::Ansi(entry->Term));
  EventLog::Write("glossary", f);
  if (ShowGlossaryEntry) ShowGlossaryEntry(*this, Leccion->Glossary.IndexOf(entry));
  handled = true;
}

void TfrmLessonViewer::StartSceneMedia() {
  pnlCurso->setUpdatesEnabled(true);
  pnlCurso->setUpdatesEnabled(false);
  Json playing = Json::MakeArray();
  if (Escena) {
    for (int i = 0; i < Escena->PlacementCount(); ++i) {
      TRecursoEscena& p = *Escena->Placements[static_cast<std::size_t>(i)];
      if (!p.Resource || !p.Control) continue;
      const int type = p.Resource->TypeCode();
      if (type == rtTextoLibre || (type == rtTextoSonido && TextVisible)) static_cast<QWidget*>(p.Control)->show();
    }
  }
  for (auto& mc : mediaControls_) {
    if (!mc.object) continue;
    if (mc.sound) {
      if (!VoiceEnabled) continue;
      mc.player->Play();
    } else if (mc.player) {
      mc.player->Play();
    } else if (mc.movie) {
      mc.movie->Play();
    }
    playing.Push(mc.placement);
  }
  pnlCurso->setUpdatesEnabled(true);
  if (kindView_) kindView_->StartMedia();
  Json f = Json::MakeObject();
  f.Set("index", SceneIndex);
  f.Set("playing", playing);
  EventLog::Write("media", f);
  if (!pendingMediaProblems_.isEmpty()) {
    const QString text = pendingMediaProblems_.join(QStringLiteral("<br>"));
    pendingMediaProblems_.clear();
    ShowMessagePanel(text.toHtmlEscaped().replace(QStringLiteral("&lt;br&gt;"), QStringLiteral("<br>")));
  }
}

void TfrmLessonViewer::ClearScene() {
  solutionPending_ = false;
  if (keyboardRoute_) keyboardRoute_->SceneEnded();
  pnlCurso->setUpdatesEnabled(false);
  StopTimer(fInteractivityErrorTimer);
  StopTimer(fErrorMessageTimer);
  FreeMessagePanel();
  RepaintNavigator();
  LimitMessageShown = false;
  RemoveHighlightFrame();
  ReleaseCursorClip();
  for (auto& mc : mediaControls_) {
    if (!mc.object) continue;
    if (mc.player) mc.player->Stop();
    if (mc.movie) mc.movie->Stop();
  }
  mediaControls_.clear();
  if (Escena)
    for (auto& p : Escena->Placements) p->Control = nullptr;
  // Every control of the scene goes, the hidden sound players included, so
  // that no file stays open.
  for (auto& o : sceneObjects_) delete o.data();
  sceneObjects_.clear();
  for (const QString& f : TempFiles) QFile::remove(f);
  TempFiles.clear();
  FreeInteractivityControls();
}

void TfrmLessonViewer::FreeInteractivityControls() {
  StopTimer(fWaitTimer);
  StopTimer(fInteractivityErrorTimer);
  if (kindView_) {
    kindView_->Clear();
    kindView_.reset();
  }
  for (auto& c : interactivityControls_) delete c.data();
  interactivityControls_.clear();
  Pointer().SetHidden(false);
}

}  // namespace zodi
