// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lesson's glossary on screen, in two modal windows that stay above the
// full-screen player. TfrmGlosarySearch lists the terms, filters them as the
// learner types (terms that begin with the text first, then terms that only
// contain it; case does not matter) and shows the definition of the selected
// term. TfrmGlosarioShow shows one entry, opened from a link in a lesson text.
// Definitions are mini-HTML and show the lesson's pictures.
#include <QDialog>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace zodi {

namespace designer {
class TLeccion;
class TLessonGlossaryItem;
}  // namespace designer
namespace html {
class TQzHtmlLabel2;
}

class TfrmGlosarySearch : public QDialog {
 public:
  explicit TfrmGlosarySearch(QWidget* parent = nullptr);
  ~TfrmGlosarySearch() override;

  // Creates the window for `lesson`, shows it modally and frees it.
  static void Run(QWidget* parent, designer::TLeccion& lesson);

  // The lesson; not owned; set before showing.
  designer::TLeccion* Leccion = nullptr;
  // Glossary index of the entry shown, -1 for none.
  int ShownIndex = -1;

  QWidget* Panel4;
  QLabel* Label1;
  QLineEdit* edtSearch;
  QListWidget* lstTitles;
  QWidget* Panel5;
  QLabel* Label2;
  QLabel* lblTitulo;
  QLabel* Label3;
  QScrollArea* DefinitionScrollbox;
  html::TQzHtmlLabel2* html;
  QWidget* Panel1;
  QToolButton* btSalir;

  // Fills lstTitles from the glossary and the search text, keeping the
  // selected entry when it is still listed (otherwise the first one), and
  // shows it.
  void RebuildTitleList();
  // Shows the selected entry's term and definition, when it is not the one
  // shown already.
  void ShowSelectedEntry();
  // Glossary index of the entry that a row of lstTitles lists, -1 for none.
  int RowEntry(int row) const;

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetLesson(designer::TLeccion& lesson);
  // The up and down arrows in edtSearch move the selection; true: consumed.
  bool edtSearchKeyDown(int key);
};

class TfrmGlosarioShow : public QDialog {
 public:
  explicit TfrmGlosarioShow(QWidget* parent = nullptr);
  ~TfrmGlosarioShow() override;

  // Creates the window for the glossary entry at `entryIndex` of `lesson`,
  // shows it modally and frees it. Nothing for an index outside the glossary.
  static void ShowEntry(QWidget* parent, designer::TLeccion& lesson, int entryIndex);

  designer::TLeccion* Leccion = nullptr;

  QLabel* lblTema;
  QLabel* Tema;
  QFrame* Bevel1;
  QPushButton* btSalir;
  QScrollArea* ScrollBox1;
  html::TQzHtmlLabel2* Contents;

  // Leccion, the title (the entry's term), the contents (its definition)
  // and the scroll box's colour (the BackColor of the lesson's glossary font).
  void SetEntry(designer::TLeccion& lesson, const designer::TLessonGlossaryItem& entry);

 protected:
  void showEvent(QShowEvent* event) override;  // FormShow
  void resizeEvent(QResizeEvent* event) override;
};

}  // namespace zodi
