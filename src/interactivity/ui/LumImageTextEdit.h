// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// TLumImageTextEdit, the typing prompt: the learner retypes a given text
// character by character. A background picture shows the empty field; every
// accepted character makes the picture of that character appear at its
// place (an item, TLumImageTextEditItem); a blinking caret marks where the
// next character goes. The caret's timer ticks on a thread of its own and
// only posts the blink event (WM_PROMPT_BLINK) to the control; everything
// else happens on the user-interface thread. The control knows nothing of
// lessons or players: it reports through OnDone, OnKeyError, OnErrorLimit.
#include <QEvent>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "base/AnsiString.h"
#include "base/Bitmap.h"
#include "base/MemoryStream.h"

namespace zodi {

class TThreadTimer;
struct TPromptForm;

// The blink event, posted by the blink timer's thread (or by tests).
inline constexpr int WM_PROMPT_BLINK = 0x0464;  // WM_USER + 100
inline QEvent::Type PromptBlinkEventType() { return static_cast<QEvent::Type>(QEvent::User + WM_PROMPT_BLINK); }

// A picture drawn at the top-left corner of the widget, unscaled and clipped.
class TPromptPicture : public QWidget {
 public:
  explicit TPromptPicture(QWidget* parent = nullptr);
  void SetPicture(const Bitmap& picture);
  const QImage& Picture() const { return image_; }
  std::function<void()> OnClick;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  QImage image_;
};

// The picture of one character, hidden until the character has been typed.
class TLumImageTextEditItem : public QWidget {
 public:
  explicit TLumImageTextEditItem(QWidget* parent = nullptr);
  void SetPicture(const Bitmap& picture) { image_->SetPicture(picture); }
  TPromptPicture* Image() const { return image_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  TPromptPicture* image_;
};

class TLumImageTextEdit : public QWidget {
 public:
  using TPromptEvent = std::function<void(TLumImageTextEdit& sender)>;

  explicit TLumImageTextEdit(QWidget* parent = nullptr);
  ~TLumImageTextEdit() override;

  bool CaseSensitive = false;
  // Consecutive wrong keys after which OnErrorLimit fires instead of
  // OnKeyError; 0 or less never.
  std::int32_t ErrorLimit = 0;
  TPromptEvent OnErrorLimit;
  TPromptEvent OnKeyError;
  TPromptEvent OnDone;

  // Reads a saved form (TPromptForm) from the current position. A form that
  // cannot be used (wrong signature, a version that is not two digits, data
  // that ends early, a picture that cannot be decoded) is refused as a whole:
  // its message is shown and the control keeps its state. False then.
  bool LoadFromStream(MemoryStream& s);
  // Takes a form already read.
  void LoadFromForm(const TPromptForm& form);

  const AnsiString& Text() const { return text_; }
  // Adds or removes items at the end until there is one per character.
  void SetText(const AnsiString& text);
  const AnsiString& InputText() const { return inputText_; }
  std::int32_t PromptHeight() const { return promptHeight_; }
  void SetPromptHeight(std::int32_t height);
  std::int32_t PromptSpeed() const { return promptSpeed_; }
  // The blink interval; the timer keeps its running state.
  void SetPromptSpeed(std::int32_t ms);
  const Bitmap& Background() const { return background_; }
  const Bitmap& TextImage() const { return textImage_; }

  // The typing step for one typed character (code page 1252). The character
  // is never refused: the caller decides what becomes of it.
  void KeyPress(char& key);
  // Shows the characters not typed yet one by one, 100 ms apart. InputText
  // does not change and no event fires.
  void RevealRemaining();
  // A hidden item after the last one (the first one starts the blink).
  TLumImageTextEditItem* AddItem();

  int ItemCount() const { return static_cast<int>(items_.size()); }
  TLumImageTextEditItem* Item(int index) const;
  QWidget* Caret() const { return caret_; }
  TPromptPicture* BackgroundImage() const { return backgroundImage_; }
  bool BlinkTimerEnabled() const;
  int ErrorCount() const { return errorCount_; }

 protected:
  bool event(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Blink();
  void ClearItems();
  void StartBlink(bool start);
  void PlaceCaretAfterAccept(int shownIndex);

  std::int32_t promptHeight_ = 15;
  std::int32_t promptSpeed_ = 500;
  Bitmap background_;
  Bitmap textImage_;
  AnsiString text_;
  AnsiString inputText_;
  TPromptPicture* backgroundImage_;
  std::vector<TLumImageTextEditItem*> items_;
  int errorCount_ = 0;
  QWidget* caret_;
  std::atomic<bool> blinkPending_{false};  // at most one blink event waits in the queue
  std::unique_ptr<TThreadTimer> blinkTimer_;
};

}  // namespace zodi
