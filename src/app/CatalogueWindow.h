// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue window: the course as a tree of chapters, lessons,
// questionnaires, material groups and external resources, over the course's
// background picture; opens what the learner picks.
#include <QEvent>
#include <QList>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "app/ContentsTree.h"
#include "course/CatalogueTree.h"
#include "course/CourseRecords.h"

class QLabel;
class QPushButton;
class QTreeWidgetItem;

namespace zodi {

class TFramedLabel;
class TfrmLoading;

// The process-wide course record: empty until the catalogue reads the index.
extern std::unique_ptr<TCurso> CurrentCourse;

// The private message that hides the catalogue once the player runs.
inline constexpr QEvent::Type WM_HIDE_CATALOGUE = static_cast<QEvent::Type>(QEvent::User + 0x0401);

inline constexpr const char* kMissingIndexMessage =
    "No se encuentra el índice del Curso.\rEl curso no puede ser reproducido.";
inline constexpr const char* kInvalidIndexMessage = "Archivo inválido";
inline constexpr const char* kLessonMissingMessage = "La lección seleccionada no se encuentra disponible.";

void SetDisplayResolution(int width, int height);

class TfrmAulamar : public QWidget {
  Q_OBJECT
 public:
  // `courseFolder` stands for the running executable's folder.
  explicit TfrmAulamar(const QString& courseFolder, QWidget* parent = nullptr);
  ~TfrmAulamar() override;

  // Reads the index and fills the tree. Returns false when the index file is
  // missing: the message has been shown and the program is to end.
  bool FormCreate();

  QLabel* imgLogo;
  TFramedLabel* lbTitulo;
  TFramedLabel* lblViewerVersion;
  TContentsTree* Contenidos;
  QPushButton* btVisualizar;
  QPushButton* btSalir;
  QList<QIcon> TreeImages;

  int SavedScreenWidth = 0;
  int SavedScreenHeight = 0;

  // Opening a lesson archive that exists: loads the lesson document and plays
  // it. Replaceable for tests.
  using LessonOpener = std::function<void(TfrmAulamar& catalogue, const QString& archivePath,
                                          TfrmLoading& loading)>;
  void SetLessonOpener(LessonOpener opener) { lessonOpener_ = std::move(opener); }

  void btVisualizarClick();
  void btSalirClick();
  void ContenidosSelectionChange();
  // The icon index of a tree item (its kind), and the record it shows.
  static int ItemIcon(const QTreeWidgetItem* item);
  static TCourseRecord* ItemData(const QTreeWidgetItem* item);
  const QString& CourseFolder() const { return folder_; }

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  // Enter that no focused button takes (the tree passes it on) opens the selected node.
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void ShowBackgroundPicture();
  void FillTree();
  std::unique_ptr<TfrmLoading> NewLoadingWindow();
  void OpenLesson(const TLeccion& lesson);
  void OpenMaterials(const TMateriales& materials);
  void OpenExternal(const TRecursoExterno& external);

  QString folder_;
  std::unique_ptr<CatalogueTree> model_;
  LessonOpener lessonOpener_;
};

}  // namespace zodi
