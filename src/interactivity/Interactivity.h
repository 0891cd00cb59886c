// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The learner action a scene waits for. Every scene of a lesson owns at most
// one interactivity; the scene reader creates it from the kind byte of the
// scene record (CreateInteractivity) and lets it read its own payload, which
// starts right after that byte. This layer holds the data of every kind and
// the rules that judge an answer; presentation belongs to the player.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "base/AnsiString.h"
#include "base/Errors.h"
#include "base/Json.h"
#include "base/MemoryStream.h"

namespace zodi {

// The lesson player window, as far as an interactivity sees it. Declared by
// the player; the interactivity only keeps a non-owning pointer.
class IInteractivityViewer;

class TInteractivity;

// A notification event: a handler bound to an object, called with the
// sender. An empty one is not called.
using TNotifyEvent = std::function<void(TInteractivity& sender)>;

// Shift state of a key or mouse event, one flag per bit as stored in lesson
// data: Shift, Alt, Ctrl, left, right, middle button, double click.
using TShiftState = std::uint8_t;
inline constexpr TShiftState ssShift = 1;
inline constexpr TShiftState ssAlt = 2;
inline constexpr TShiftState ssCtrl = 4;
inline constexpr TShiftState ssLeft = 8;
inline constexpr TShiftState ssRight = 16;
inline constexpr TShiftState ssMiddle = 32;
inline constexpr TShiftState ssDouble = 64;

// Kind codes of the scene record.
enum InteractivityKindCode : int {
  kNoInteractivity = 0,
  kControlInteractivity = 1,
  kClicInteractivity = 2,
  kTwoClicInteractivity = 3,
  kListInteractivity = 4,
  kNumEditorInteractivity = 5,
  kTextEditorInteractivity = 6,
  kTextWriteInteractivity = 7,
  kQuestionsInteractivity = 8,
  kMultiEditorInteractivity = 9,
  kKeyPressInteractivity = 10,
  kDragAndDropVideoInteractivity = 11,
};

// Message of the exception raised when an interactivity is asked to copy an
// object of another class.
inline constexpr const char* kInvalidAssignMessage = "Asignacion invalida";
// A count or size in an interactivity payload that the remaining data cannot hold.
inline constexpr const char* kInvalidCountMessage =
    "Cantidad de elementos inválida en los datos de la interactividad.";

class TInteractivity {
 public:
  TInteractivity() = default;
  virtual ~TInteractivity() = default;
  TInteractivity(const TInteractivity&) = delete;
  TInteractivity& operator=(const TInteractivity&) = delete;

  TNotifyEvent OnCorrect;
  TNotifyEvent OnIncorrect;
  // The player showing the interactivity; null until the scene is shown.
  IInteractivityViewer* Viewer = nullptr;
  // When assigned, the player's time-limit timer calls it instead of
  // reporting the time-out itself.
  TNotifyEvent OnTimeOut;

  // Fire OnCorrect / OnIncorrect with this object as sender, if assigned.
  virtual void DoCorrect();
  virtual void DoIncorrect();

  // The payload in the lesson stream. The base stores nothing.
  virtual void SaveToStream(MemoryStream& s) const;
  virtual void LoadFromStream(MemoryStream& s);
  // Copies the whole configuration of `source` (owned data deeply). Concrete
  // kinds raise Exception(kInvalidAssignMessage) for a source of another
  // class; the base copies nothing. Events and Viewer are not copied.
  virtual void Assign(const TInteractivity& source);
  // A new object of exactly this class holding a deep copy (Create + Assign).
  virtual std::unique_ptr<TInteractivity> Clone() const = 0;
  virtual const char* ClassName() const = 0;
  // The inspection object of this class, "Class" first.
  virtual Json ToJson() const;

  // Player hooks. Key codes are Windows virtual-key numbers; setting the key
  // (or the character) to 0 consumes it. The base does nothing.
  virtual void MessageClosed() {}
  virtual void ScreenItemClick(const AnsiString& screenName, const AnsiString& option);
  virtual void KeyDown(std::uint16_t& key, TShiftState shift);
  virtual void KeyPress(char& key);
  // After a limit message: shows the right action; true lets the player
  // enable Next and point at it.
  virtual bool ShowSolution() { return true; }
  // Whether Next may be enabled while the interactivity waits.
  virtual bool NextEnabled() const { return false; }

  // Kind code of the scene record, -1 for classes that are no scene's own.
  virtual int Kind() const { return -1; }
};

// A fresh object of the class that `kind` names, with its defaults; nullptr
// for a code without a class (above 11 or negative). Kind 0 has a payload
// only from lesson stream version 16 on; TNoInteractivity::LoadFromStream
// itself reads nothing before, so the scene reader may call it in any case.
std::unique_ptr<TInteractivity> CreateInteractivity(int kind);
// The kind code of the object's class (-1 for a question of a question set).
int InteractivityKind(const TInteractivity& interactivity);

// Helpers for the kinds.
namespace interactivity_detail {
// Raises Exception(kInvalidAssignMessage) unless `source` is a T.
template <class T>
const T& CheckAssign(const TInteractivity& source) {
  const T* s = dynamic_cast<const T*>(&source);
  if (!s) throw Exception(kInvalidAssignMessage);
  return *s;
}
// A count of records read from the stream, each at least `minRecordBytes`
// long, checked against the bytes left before anything is allocated. A count
// of 0 or less is 0. Raises EStreamError(kInvalidCountMessage) otherwise.
std::size_t CheckCount(const MemoryStream& s, std::int64_t count, std::size_t minRecordBytes);
template <class T>
std::unique_ptr<TInteractivity> CloneOf(const T& source) {
  auto copy = std::make_unique<T>();
  copy->Assign(source);
  return copy;
}
}  // namespace interactivity_detail

}  // namespace zodi
