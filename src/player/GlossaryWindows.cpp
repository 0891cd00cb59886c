// SPDX-License-Identifier: GPL-3.0-or-later
#include "player/GlossaryWindows.h"

#include <QCollator>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

#include "lesson/LessonDocument.h"
#include "minihtml/HtmlLabel.h"
#include "platform/WindowFrame.h"
#include "platform/Fonts.h"
#include "player/LessonImageItems.h"
#include "qtglue/QtAnsi.h"
#include "qtglue/QtColor.h"
#include "qtglue/QtBitmap.h"
#include "qtglue/QtColor.h"
#include "qtglue/QtPalette.h"

namespace zodi {

namespace {

constexpr int kTitleItemHeight = 13;

// A title: plain text, word-wrapped, vertically centred.
QLabel* MakeTitle(QWidget* parent, const QRect& bounds, const QFont& font, const QColor& colour) {
  auto* label = new QLabel(parent);
  label->setGeometry(bounds);
  label->setFont(font);
  SetTextColour(label, colour);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setAutoFillBackground(false);
  return label;
}

QLabel* MakeLabel(const QString& text, QWidget* parent, int x, int y) {
  auto* label = new QLabel(text, parent);
  label->adjustSize();
  label->move(x, y);
  return label;
}

// A definition label inside a borderless scroll box: word wrap, its height
// the text's, as wide as the box.
html::TQzHtmlLabel2* MakeDefinition(QScrollArea* box, bool transparent) {
  box->setFrameShape(QFrame::NoFrame);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setWidgetResizable(false);
  auto* label = new html::TQzHtmlLabel2;
  label->SetTransparent(transparent);
  label->setWordWrap(true);
  label->SetAutoHeight(true);
  box->setWidget(label);
  label->resize(box->viewport()->width(), 1);
  return label;
}

void FitDefinition(QScrollArea* box, html::TQzHtmlLabel2* label) {
  const int w =
      box->width() - (box->verticalScrollBar()->isVisible() ? box->verticalScrollBar()->width() : 0);
  label->resize(std::max(w, 1), std::max(label->height(), 1));
}

void CentreOnScreen(QWidget* w) {
  if (const QScreen* screen = w->screen()) {
    const QRect g = screen->geometry();
    w->move(g.x() + (g.width() - w->width()) / 2, g.y() + (g.height() - w->height()) / 2);
  }
}

void BringAbovePlayer(QWidget* w) {
  w->raise();
  w->activateWindow();
}

// The exit button's picture: a door with an arrow leaving it (0 normal, 1
// disabled).
QPixmap ExitPicture(bool disabled) {
  QPixmap pm(32, 32);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor door = disabled ? QColor(160, 160, 160) : QColor(120, 70, 30);
  const QColor arrow = disabled ? QColor(190, 190, 190) : QColor(200, 30, 30);
  p.setPen(QPen(door.darker(140), 1.5));
  p.setBrush(door);
  p.drawRect(QRectF(5.5, 3.5, 14, 25));
  p.setPen(QPen(arrow, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(14, 16), QPointF(28, 16));
  p.drawLine(QPointF(23, 11), QPointF(28, 16));
  p.drawLine(QPointF(23, 21), QPointF(28, 16));
  return pm;
}

}  // namespace

// ---- TfrmGlosarySearch

TfrmGlosarySearch::TfrmGlosarySearch(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Consulta del Glosario"));
  setModal(true);
  KeepFromMinimising(this);
  setFont(MakePointFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(494, 279);

  Panel1 = new QWidget(this);
  Panel1->setGeometry(0, 279 - 46, 494, 46);
  Panel4 = new QWidget(this);
  Panel4->setGeometry(0, 0, 220, 279 - 46);
  Panel5 = new QWidget(this);
  Panel5->setGeometry(220, 0, 494 - 220, 279 - 46);

  Label1 = MakeLabel(QStringLiteral("Titulo:"), Panel4, 4, 8);
  edtSearch = new QLineEdit(Panel4);
  edtSearch->setGeometry(42, 4, 172, 21);
  edtSearch->installEventFilter(this);
  lstTitles = new QListWidget(Panel4);
  lstTitles->setGeometry(4, 29, 210, 198);
  lstTitles->setUniformItemSizes(true);

  Label2 = MakeLabel(U8("Título:"), Panel5, 8, 20);
  lblTitulo =
      MakeTitle(Panel5, QRect(69, 5, 199, 42), MakePointFont(QStringLiteral("Arial"), 10), QColor(0, 0, 128));
  Label3 = MakeLabel(U8("Definición:"), Panel5, 8, 47);
  DefinitionScrollbox = new QScrollArea(Panel5);
  DefinitionScrollbox->setGeometry(8, 63, 257, 165);
  html = MakeDefinition(DefinitionScrollbox, false);

  btSalir = new QToolButton(Panel1);
  btSalir->setAutoRaise(true);
  btSalir->setToolTip(QStringLiteral("Salir"));
  btSalir->setAccessibleName(QStringLiteral("Salir"));
  edtSearch->setAccessibleName(QString::fromUtf8("Buscar título"));
  lstTitles->setAccessibleName(QString::fromUtf8("Títulos del glosario"));
  QIcon icon;
  icon.addPixmap(ExitPicture(false), QIcon::Normal);
  icon.addPixmap(ExitPicture(true), QIcon::Disabled);
  btSalir->setIcon(icon);
  btSalir->setIconSize(QSize(32, 32));
  btSalir->setGeometry(494 - 48, 3, 40, 40);

  QObject::connect(edtSearch, &QLineEdit::textChanged, this, [this] { RebuildTitleList(); });
  QObject::connect(lstTitles, &QListWidget::currentRowChanged, this, [this] { ShowSelectedEntry(); });
  QObject::connect(btSalir, &QToolButton::clicked, this, &QDialog::accept);
}

TfrmGlosarySearch::~TfrmGlosarySearch() = default;

void TfrmGlosarySearch::Run(QWidget* parent, designer::TLeccion& lesson) {
  TfrmGlosarySearch window(parent);
  window.SetLesson(lesson);
  CentreOnScreen(&window);
  window.exec();
}

void TfrmGlosarySearch::SetLesson(designer::TLeccion& lesson) {
  Leccion = &lesson;
  BindLessonImages(*html, lesson.Images);
}

void TfrmGlosarySearch::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (Leccion) BindLessonImages(*html, Leccion->Images);
  ShownIndex = -1;
  RebuildTitleList();
  RestrictFrameButtons(this, FrameButtons::None);
  BringAbovePlayer(this);
}

int TfrmGlosarySearch::RowEntry(int row) const {
  const QListWidgetItem* item = row >= 0 ? lstTitles->item(row) : nullptr;
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

void TfrmGlosarySearch::RebuildTitleList() {
  const bool updates = updatesEnabled();
  setUpdatesEnabled(false);
  const int remembered = RowEntry(lstTitles->currentRow());
  lstTitles->blockSignals(true);
  lstTitles->clear();

  // Glossary indexes that begin with the search text, and those that only
  // contain it; compared upper-cased.
  std::vector<std::pair<QString, int>> starting, containing;
  const QString search = edtSearch->text().toUpper();
  const int count = Leccion ? Leccion->Glossary.Count() : 0;
  for (int i = 0; i < count; ++i) {
    const QString term = AnsiToQ(Leccion->Glossary.GetItem(i).Term);
    if (search.isEmpty()) {
      starting.emplace_back(term, i);
      continue;
    }
    const QString upper = term.toUpper();
    if (upper.startsWith(search))
      starting.emplace_back(term, i);
    else if (upper.contains(search))
      containing.emplace_back(term, i);
  }
  QCollator collator(QLocale(QLocale::Spanish, QLocale::Spain));
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const auto byTerm = [&collator](const auto& a, const auto& b) {
    return collator.compare(a.first, b.first) < 0;
  };
  std::stable_sort(starting.begin(), starting.end(), byTerm);
  std::stable_sort(containing.begin(), containing.end(), byTerm);

  int select = -1;
  for (const auto* list : {&starting, &containing})
    for (const auto& [term, index] : *list) {
      auto* item = new QListWidgetItem(term);
      item->setData(Qt::UserRole, index);
      item->setSizeHint(QSize(0, kTitleItemHeight));
      lstTitles->addItem(item);
      if (index == remembered) select = lstTitles->count() - 1;
    }
  if (select < 0 && lstTitles->count() > 0) select = 0;
  lstTitles->setCurrentRow(select);
  lstTitles->blockSignals(false);
  setUpdatesEnabled(updates);
  ShowSelectedEntry();
}

void TfrmGlosarySearch::ShowSelectedEntry() {
  const int index = RowEntry(lstTitles->currentRow());
  if (index == ShownIndex) return;
  if (index < 0 || !Leccion || index >= Leccion->Glossary.Count()) {
    lblTitulo->clear();
    html->SetHtml(QString());
  } else {
    const auto& entry = Leccion->Glossary.GetItem(index);
    lblTitulo->setText(AnsiToQ(entry.Term));
    FitDefinition(DefinitionScrollbox, html);
    html->SetHtml(AnsiToQ(entry.Definition));
    DefinitionScrollbox->verticalScrollBar()->setValue(0);
  }
  ShownIndex = index;
}

bool TfrmGlosarySearch::edtSearchKeyDown(int key) {
  const int count = lstTitles->count();
  const int row = lstTitles->currentRow();
  if (key == Qt::Key_Down) {
    if (count > 0 && row < count - 1) {
      lstTitles->setCurrentRow(row < 0 ? 0 : row + 1);
      ShowSelectedEntry();
    }
    return true;
  }
  if (key == Qt::Key_Up) {
    if (row > 0) {
      lstTitles->setCurrentRow(row - 1);
      ShowSelectedEntry();
    }
    return true;
  }
  return false;
}

bool TfrmGlosarySearch::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edtSearch && event->type() == QEvent::KeyPress &&
      edtSearchKeyDown(static_cast<QKeyEvent*>(event)->key()))
    return true;
  return QDialog::eventFilter(watched, event);
}

// ---- TfrmGlosarioShow

TfrmGlosarioShow::TfrmGlosarioShow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  setWindowTitle(QStringLiteral("Glosario"));
  setModal(true);
  KeepFromMinimising(this);
  setFont(MakePointFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(396, 195);

  lblTema = MakeLabel(QStringLiteral("Tema:"), this, 8, 12);
  Tema =
      MakeTitle(this, QRect(51, 1, 254, 34), MakePointFont(QStringLiteral("Tahoma"), 12), QColor(0, 0, 255));
  Bevel1 = new QFrame(this);
  Bevel1->setFrameShape(QFrame::HLine);
  Bevel1->setFrameShadow(QFrame::Sunken);
  Bevel1->setGeometry(4, 37, 388, 2);
  ScrollBox1 = new QScrollArea(this);
  ScrollBox1->setGeometry(4, 42, 388, 116);
  Contents = MakeDefinition(ScrollBox1, true);
  btSalir = new QPushButton(QStringLiteral("Salir"), this);
  btSalir->setGeometry(396 - 83, 164, 75, 25);
  btSalir->setAutoDefault(false);
  // The cancel button: Escape closes the window as Salir does.
  QObject::connect(btSalir, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmGlosarioShow::~TfrmGlosarioShow() = default;

void TfrmGlosarioShow::ShowEntry(QWidget* parent, designer::TLeccion& lesson, int entryIndex) {
  if (entryIndex < 0 || entryIndex >= lesson.Glossary.Count()) return;
  TfrmGlosarioShow window(parent);
  window.SetEntry(lesson, lesson.Glossary.GetItem(entryIndex));
  CentreOnScreen(&window);
  window.exec();
}

void TfrmGlosarioShow::SetEntry(designer::TLeccion& lesson, const designer::TLessonGlossaryItem& entry) {
  Leccion = &lesson;
  BindLessonImages(*Contents, lesson.Images);
  Tema->setText(AnsiToQ(entry.Term));
  Tema->setFont(MakePointFont(QStringLiteral("Tahoma"), 12));
  QPalette pal = ScrollBox1->viewport()->palette();
  pal.setColor(QPalette::Window, ToQColor(static_cast<TColor>(lesson.GlossaryFont.BackColor)));
  ScrollBox1->viewport()->setPalette(pal);
  ScrollBox1->viewport()->setAutoFillBackground(true);
  FitDefinition(ScrollBox1, Contents);
  Contents->SetHtml(AnsiToQ(entry.Definition));
}

void TfrmGlosarioShow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A long title is written smaller.
  if (QFontMetrics(Tema->font()).horizontalAdvance(Tema->text()) > Tema->width())
    Tema->setFont(MakePointFont(QStringLiteral("Tahoma"), 10));
  RestrictFrameButtons(this, FrameButtons::SystemMenu);
  BringAbovePlayer(this);
}

void TfrmGlosarioShow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FitDefinition(ScrollBox1, Contents);
}

}  // namespace zodi
