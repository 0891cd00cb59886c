// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CatalogueWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>

#include "app/ContentsTree.h"
#include "app/Labels.h"
#include "app/LessonOpening.h"
#include "app/MessageBoxes.h"
#include "platform/FileTypes.h"
#include "app/TreeIcons.h"
#include "app/Version.h"
#include "app/LoadingWindow.h"
#include "base/Bitmap.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "base/Settings.h"
#include "course/CourseIndex.h"
#include "platform/CourseFiles.h"
#include "platform/Display.h"
#include "platform/Folders.h"
#include "platform/Fonts.h"
#include "platform/Shell.h"

namespace zodi {

std::unique_ptr<TCurso> CurrentCourse;

void SetDisplayResolution(int width, int height) {
  // Only the display mode Switch changes the display.
  if (CurrentDisplayMode() == DisplayMode::Switch) Display().SetResolution(width, height);
}

namespace {

constexpr int kIconRole = Qt::UserRole;
constexpr int kNodeRole = Qt::UserRole + 1;

// Re-enables the open button however the operation ends.
class ButtonDisabler {
 public:
  explicit ButtonDisabler(QPushButton* b) : b_(b) { b_->setEnabled(false); }
  ~ButtonDisabler() {
    if (b_) b_->setEnabled(true);
  }

 private:
  QPointer<QPushButton> b_;
};

// The file of a name inside `folder`, or an empty string when the name is not
// a plain file name or leads outside the folder (through a link, say).
QString FileInside(const QString& folder, const AnsiString& name) {
  if (!IsPlainAttachmentName(name)) return {};
  const QString path = CourseFilePath(folder, AnsiToQ(name));
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonicalFolder.isEmpty() || canonical.isEmpty()) return path;  // missing: the caller fails on it
  if (!canonical.startsWith(canonicalFolder + QLatin1Char('/'))) return {};
  return path;
}

}  // namespace

TfrmAulamar::TfrmAulamar(const QString& courseFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), folder_(courseFolder), lessonOpener_(OpenLessonArchive) {
  RegisterApplicationFonts();
  setWindowTitle(QString::fromLatin1(kApplicationTitle));
  setFont(MakeFont(QStringLiteral("MS Sans Serif"), 11));
  resize(800, 600);

  imgLogo = new QLabel(this);
  imgLogo->setGeometry(0, 0, 800, 600);
  imgLogo->setScaledContents(true);

  lbTitulo = new TFramedLabel(this);
  lbTitulo->setGeometry(0, 0, 800, 42);
  lbTitulo->setAlignment(Qt::AlignCenter);
  lbTitulo->setFont(MakeFont(QStringLiteral("Tahoma"), 32));
  lbTitulo->setColor(QColor(0, 0, 255));
  lbTitulo->setShadow(ToQColor(16378847), 3);

  lblViewerVersion = new TFramedLabel(this);
  lblViewerVersion->setGeometry(658, 570, 117, 20);
  lblViewerVersion->setAlignment(Qt::AlignCenter);
  lblViewerVersion->setFont(MakeFont(QStringLiteral("Arial"), 12));
  lblViewerVersion->setColor(QColor(0, 0, 128));
  lblViewerVersion->setFrame(QColor(0, 0, 128), 3);
  lblViewerVersion->setShadow(QColor(128, 0, 0), 1);

  TreeImages = MakeTreeImageList();
  Contenidos = new TContentsTree(this);
  Contenidos->setGeometry(23, 50, 338, 512);
  Contenidos->setHeaderHidden(true);
  Contenidos->setAccessibleName(QStringLiteral("Contenido del curso"));
  Contenidos->setIndentation(19);
  Contenidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Contenidos->setSelectionMode(QAbstractItemView::SingleSelection);
  Contenidos->setMouseTracking(true);
  Contenidos->setIconSize(QSize(16, 16));
  Contenidos->setFont(MakeFont(QStringLiteral("Tahoma"), 11));
  QPalette pal = Contenidos->palette();
  pal.setColor(QPalette::Base, ToQColor(16776176));
  pal.setColor(QPalette::Text, QColor(128, 0, 0));
  // The selection stays visible when the tree has no focus.
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
               pal.color(QPalette::Active, QPalette::HighlightedText));
  Contenidos->setPalette(pal);
  Contenidos->setStyleSheet(QStringLiteral("QTreeView::item:hover { color: blue; }"));
  connect(Contenidos, &QTreeWidget::itemSelectionChanged, this, &TfrmAulamar::ContenidosSelectionChange);
  // Any click in the tree opens the selected node, as the button does, once
  // the tree has finished with the click.
  connect(Contenidos, &TContentsTree::openRequested, this, &TfrmAulamar::btVisualizarClick, Qt::QueuedConnection);

  btVisualizar = new QPushButton(style()->standardIcon(QStyle::SP_DialogOpenButton),
                                 QStringLiteral("&Visualizar"), this);
  btVisualizar->setGeometry(95, 568, 90, 25);
  btVisualizar->setEnabled(false);
  btSalir = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Salir"), this);
  btSalir->setGeometry(191, 568, 90, 25);
  connect(btVisualizar, &QPushButton::clicked, this, &TfrmAulamar::btVisualizarClick);
  connect(btSalir, &QPushButton::clicked, this, &TfrmAulamar::btSalirClick);
  // Enter presses the button that has the focus, and otherwise the default
  // button (keyPressEvent); Escape is the cancel button wherever the focus is.
  btVisualizar->setAutoDefault(true);
  btVisualizar->setDefault(true);
  btSalir->setAutoDefault(true);
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &TfrmAulamar::btSalirClick);

  imgLogo->lower();
}

TfrmAulamar::~TfrmAulamar() = default;

bool TfrmAulamar::FormCreate() {
  btVisualizar->move(95, 568);
  btSalir->move(191, 568);
  lblViewerVersion->setText(QStringLiteral("Versión: %1").arg(QString::fromLatin1(kViewerVersion)));

  const QString indexPath = CourseFilePath(folder_, QString::fromLatin1(kCourseIndexFileName));
  if (!QFileInfo(indexPath).isFile()) {
    ShowErrorBox(QString::fromUtf8(kMissingIndexMessage));
    return false;
  }
  Contenidos->setUpdatesEnabled(false);
  CurrentCourse = std::make_unique<TCurso>();
  model_ = std::make_unique<CatalogueTree>(*CurrentCourse, [this](const AnsiString& ext) {
    TShellExt shell;
    shell.Extension = AnsiToQ(ext);
    if (!shell.LookupFileType()) return false;
    TreeImages.append(shell.SmallIcon);
    return true;
  });
  try {
    if (!ReadCourseIndex(indexPath.toStdString(), *CurrentCourse, model_->Builder(), ArchivePassword()))
      ShowErrorBox(QString::fromUtf8(kInvalidIndexMessage));
  } catch (const std::exception& e) {
    ShowErrorBox(QString::fromUtf8(e.what()));
  }
  FillTree();
  if (!CurrentCourse->BackgroundPicture.Empty()) ShowBackgroundPicture();
  Contenidos->collapseAll();
  if (Contenidos->topLevelItemCount() > 0) Contenidos->scrollToItem(Contenidos->topLevelItem(0));
  Contenidos->setUpdatesEnabled(true);
  lbTitulo->setText(AnsiToQ(CurrentCourse->Title));
  return true;
}

void TfrmAulamar::FillTree() {
  struct Pending {
    const CatalogueNode* node;
    QTreeWidgetItem* parent;
  };
  std::vector<Pending> stack;
  const auto& top = model_->TopLevel();
  for (auto it = top.rbegin(); it != top.rend(); ++it) stack.push_back({it->get(), nullptr});
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    auto* item = p.parent ? new QTreeWidgetItem(p.parent) : new QTreeWidgetItem(Contenidos);
    item->setText(0, AnsiToQ(p.node->Text));
    item->setData(0, kIconRole, p.node->Icon);
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(p.node)));
    if (p.node->Icon >= 0 && p.node->Icon < TreeImages.size()) item->setIcon(0, TreeImages[p.node->Icon]);
    for (auto it = p.node->Children.rbegin(); it != p.node->Children.rend(); ++it)
      stack.push_back({it->get(), item});
  }
}

void TfrmAulamar::ShowBackgroundPicture() {
  const Bitmap& pic = CurrentCourse->BackgroundPicture;
  if (pic.Width() == imgLogo->width() && pic.Height() == imgLogo->height()) {
    imgLogo->setPixmap(QPixmap::fromImage(BitmapToImage(pic)));
    return;
  }
  Bitmap resized(imgLogo->width(), imgLogo->height());
  ResampleBilinear(pic, resized);
  imgLogo->setPixmap(QPixmap::fromImage(BitmapToImage(resized)));
}

int TfrmAulamar::ItemIcon(const QTreeWidgetItem* item) {
  return item ? item->data(0, kIconRole).toInt() : -1;
}

TCourseRecord* TfrmAulamar::ItemData(const QTreeWidgetItem* item) {
  if (!item) return nullptr;
  auto* node = reinterpret_cast<const CatalogueNode*>(item->data(0, kNodeRole).value<quintptr>());
  return node ? node->Data.get() : nullptr;
}

void TfrmAulamar::ContenidosSelectionChange() {
  const auto selected = Contenidos->selectedItems();
  btVisualizar->setEnabled(!selected.isEmpty() && CatalogueTree::CanOpen(ItemIcon(selected.first())));
}

std::unique_ptr<TfrmLoading> TfrmAulamar::NewLoadingWindow() {
  auto loading = std::make_unique<TfrmLoading>();
  const QRect tree = Contenidos->geometry();
  const int left = tree.left() + (tree.width() - loading->width()) / 2;
  const int top = tree.top() + (tree.height() - loading->height()) / 2;
  loading->move(mapToGlobal(QPoint(left, top)));
  loading->ShowNow();
  return loading;
}

void TfrmAulamar::btVisualizarClick() {
  if (!btVisualizar->isEnabled()) return;
  ButtonDisabler disabler(btVisualizar);
  const auto selected = Contenidos->selectedItems();
  if (selected.isEmpty()) return;
  QTreeWidgetItem* item = selected.first();
  const int icon = ItemIcon(item);
  TCourseRecord* data = ItemData(item);
  if (icon >= 10 && icon <= 13) {
    if (auto* lesson = dynamic_cast<TLeccion*>(data)) OpenLesson(*lesson);
  } else if (icon == kIconMaterialGroup) {
    if (auto* materials = dynamic_cast<TMateriales*>(data)) OpenMaterials(*materials);
  } else if (icon > 14) {
    if (auto* external = dynamic_cast<TRecursoExterno*>(data)) OpenExternal(*external);
  }
}

void TfrmAulamar::OpenLesson(const TLeccion& lesson) {
  auto loading = NewLoadingWindow();
  const AnsiString name = ExtractFileName(lesson.FileName);
  const QString path = name.empty() ? QString() : CourseFilePath(folder_, AnsiToQ(name));
  loading->RepaintNow();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    ShowErrorBox(QString::fromUtf8(kLessonMissingMessage));
    loading->close();
    return;
  }
  if (lessonOpener_) lessonOpener_(*this, path, *loading);
  loading->close();
  show();
  setGeometry(0, 0, 800, 600);
}

void TfrmAulamar::OpenMaterials(const TMateriales& materials) {
  auto loading = NewLoadingWindow();
  const QString root = LearnerDiskRoot();
  if (root.isEmpty()) {
    ShowErrorBox(QStringLiteral("No se puede determinar la carpeta personal del usuario."));
    loading->close();
    return;
  }
  const QString destination = QDir(root).filePath(QStringLiteral("Material Didáctico"));
  const QString destinationFiles = QDir(destination).filePath(QStringLiteral("Adjuntos"));
  QDir().mkpath(destinationFiles);
  const QString sourceFolder = CourseFilePath(folder_, QStringLiteral("Adjuntos"));
  for (const AnsiString& name : materials.Files) {
    const QString source = FileInside(sourceFolder, name);
    if (source.isEmpty()) continue;  // not a plain name inside "Adjuntos": passed over like a failed copy
    const QString target = QDir(destinationFiles).filePath(AnsiToQ(name));
    if (!QFileInfo(source).isFile()) continue;
    QFile::remove(target);
    QFile::copy(source, target);
  }
  Shell().Open(destination, ShowMode::Normal);
  loading->close();
}

void TfrmAulamar::OpenExternal(const TRecursoExterno& external) {
  if (external.LinkKind == kLinkDirect) {
    Shell().Open(AnsiToQ(external.Target), ShowMode::Maximized);
    return;
  }
  auto loading = NewLoadingWindow();
  loading->RepaintNow();
  const QString path = FileInside(CourseFilePath(folder_, QStringLiteral("Adjuntos")), external.Target);
  if (!path.isEmpty()) Shell().Open(path, ShowMode::Maximized);
  loading->close();
}

void TfrmAulamar::btSalirClick() { close(); }

bool TfrmAulamar::event(QEvent* e) {
  if (e->type() == WM_HIDE_CATALOGUE) {
    hide();
    return true;
  }
  return QWidget::event(e);
}

void TfrmAulamar::showEvent(QShowEvent* e) {
  setGeometry(0, 0, 800, 600);
  QWidget::showEvent(e);
}

void TfrmAulamar::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    btVisualizarClick();
    return;
  }
  QWidget::keyPressEvent(e);
}

void TfrmAulamar::closeEvent(QCloseEvent* e) {
  if (SavedScreenWidth > 0 && SavedScreenHeight > 0) SetDisplayResolution(SavedScreenWidth, SavedScreenHeight);
  QWidget::closeEvent(e);
}

}  // namespace zodi
