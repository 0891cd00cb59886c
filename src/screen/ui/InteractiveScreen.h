// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TInteractiveForm: the picture of an application window made to react like
// the real one. The pointer lights buttons and menu titles, menu titles drop
// their drawn menus (moving along the menu bar with a menu open opens the
// neighbour's), a right click on a context region opens its menu, and a click
// on an option reports the option's name.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "base/AnsiString.h"
#include "base/MemoryStream.h"
#include "screen/ScreenStream.h"
#include "screen/ui/ImageControl.h"
#include "screen/ui/DrawnMenu.h"
#include "platform/ErrorMessage.h"

namespace zodi {

class TInteractiveForm;

using TInteractiveFormItemClick = std::function<void(TInteractiveForm* sender, const AnsiString& aName)>;
using TInteractiveFormNotify = std::function<void(TInteractiveForm* sender)>;
// A click handler hooked on a menu title or item by LocateOption; called with
// the control clicked.
using TControlClickEvent = std::function<void(QObject* sender)>;

// Shows the message of a screen that cannot be read. By default a message box
// with the caption "Error" and an error icon; tests install their own.
using TScreenMessageHook = TErrorMessageHook;
inline void SetScreenMessageHook(TScreenMessageHook hook) { SetErrorMessageHook(std::move(hook)); }

class TInteractiveForm : public QWidget {
 public:
  explicit TInteractiveForm(QWidget* parent = nullptr);
  ~TInteractiveForm() override;

  // Reads a screen from the current position. Errors do not propagate: the
  // message is shown and the screen keeps what was read. Menus are built in
  // the container (the parent widget) shifted by the screen's position, so
  // the screen is placed before it is loaded.
  void LoadFromStream(MemoryStream& s);
  void SaveToStream(MemoryStream& s, bool asJpeg) const { screen_.SaveToStream(s, asJpeg); }
  // Empties the background and frees every zone, zone picture and menu.
  void Clear();

  int ZoneCount() const { return screen_.ZoneCount(); }
  TEPZona* GetZone(int index) const { return screen_.GetZone(index); }
  const TInteractiveScreen& Screen() const { return screen_; }
  TPictureControl* BackgroundImage() const { return background_; }
  TPictureControl* ZoneImage(int index) const;
  // The drawn menu of a menu zone, nullptr for other zones.
  TLumDrawingPopup* ZonePopup(int index) const;
  TLumDrawingPopup* OpenPopup() const { return openPopup_; }
  TEPZona* HoverZone() const { return GetZone(hoverZone_); }
  const std::vector<std::int32_t>& DefaultCursors() const { return screen_.DefaultCursors; }
  const std::vector<TAditionalCursor>& AditionalCursors() const { return screen_.AditionalCursors; }
  bool BMPformat() const { return screen_.BMPformat; }
  // The pointer shape a zone's cursor index names.
  QCursor ZoneCursor(int index) const;

  // True while the hover handler is installed. Setting it gives every named
  // item of every menu a click that raises OnItemClick with its name.
  bool Active() const { return active_; }
  void SetActive(bool active);

  TInteractiveFormItemClick OnItemClick;
  TInteractiveFormNotify AfterContectualPopup;
  AnsiString CorrectOption;
  AnsiString ScreenName;

  // Hides the open menu with its sub-menus.
  void ClosePopup();
  // Where the learner acts next to reach the option `name` at step `step`:
  // `rect` (left, top, right, bottom; a zone relative to the screen, a menu
  // item relative to the container) and `found` (the option itself). The
  // menu title or item whose click advances the path gets `handler`.
  void LocateOption(const AnsiString& name, int step, TRectI& rect, bool& found, TControlClickEvent handler);
  // A menu is open, its item `itemName` has a sub-menu that holds `target`.
  bool PathLeadsTo(const AnsiString& itemName, const AnsiString& target) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Rebuild();
  void AddZoneControls(int index, QWidget* container, QPoint shift);
  void ClearControls();
  void Hover(int x, int y);
  void HighlightZone(int index);  // -1: none
  void BackgroundMouseUp(Qt::MouseButton button, int x, int y);
  void ZoneClick(int index);
  bool MenuOpen(int zoneIndex) const;

  TInteractiveScreen screen_;
  TPictureControl* background_;
  std::vector<TPictureControl*> zoneImages_;
  std::vector<QPointer<TLumDrawingPopup>> popups_;  // owned, one per zone (null for plain zones)
  std::vector<TControlClickEvent> zoneHandlers_;
  QPointer<TLumDrawingPopup> openPopup_;
  int hoverZone_ = -1;
  bool active_ = false;
};

}  // namespace zodi
