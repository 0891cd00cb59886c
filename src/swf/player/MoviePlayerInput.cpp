// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's input to a playing movie: what the pointer is over, the
// button states and pointer events of clips and buttons, keys to handlers,
// buttons' key conditions and the focused text field.
#include "swf/player/MoviePlayer.h"

#include <optional>

#include "base/Utf8.h"
#include "swf/file/ActionCodes.h"
#include "swf/script/Button.h"
#include "swf/script/MovieClip.h"
#include "swf/script/TextField.h"
#include "swf/script/TextFields.h"
#include "swf/stage/ShapeHitTest.h"

namespace zodi::swf {

namespace {
constexpr int kKeyMouse = 1, kKeyTab = 9, kKeyShift = 16, kKeySpace = 32;

// Whether a keyPress condition's key is the key pressed: a character typed
// (from space up) or a special key by its own number (Left 1, Right 2,
// Home 3, End 4, Insert 5, Delete 6, Backspace 8, Enter 13, Up 14, Down 15,
// Page Up 16, Page Down 17, Tab 18, Escape 19).
bool KeyPressMatches(int key, int code, int ascii) {
  static constexpr std::pair<int, int> kSpecial[] = {{37, 1},  {39, 2},  {36, 3},  {35, 4},  {45, 5},
                                                      {46, 6},  {8, 8},   {13, 13}, {38, 14}, {40, 15},
                                                      {33, 16}, {34, 17}, {9, 18},  {27, 19}};
  for (const auto& [virtualKey, special] : kSpecial)
    if (code == virtualKey) return key == special;
  return ascii >= 32 && key == ascii;
}
}  // namespace

bool MoviePlayer::TakesPointer(ClipObject* clip) {
  if (!vm_->ToBoolean(vm_->Get(clip, "enabled"))) return false;
  for (const char* h : {"onPress", "onRelease", "onRollOver", "onRollOut", "onReleaseOutside", "onDragOver", "onDragOut"}) {
    const avm1::Value v = vm_->Get(clip, h);
    if (v.IsObject() && v.o->kind == avm1::ObjectKind::Function) return true;
  }
  if (TimelineState* s = clip->State())
    for (const auto& rec : s->clipActions)
      if (rec.events & (avm1::kEventPress | avm1::kEventRelease | avm1::kEventRollOver | avm1::kEventRollOut |
                        avm1::kEventReleaseOutside | avm1::kEventDragOver | avm1::kEventDragOut))
        return true;
  return false;
}

MoviePlayer::Target MoviePlayer::ClipUnder(TimelineState& s, double x, double y, int nesting) {
  if (nesting > kMaxSpriteNesting + 4) return {};
  auto inside = [x, y](const Rect& r) {
    return r.xmin <= r.xmax && x >= r.xmin && x <= r.xmax && y >= r.ymin && y <= r.ymax;
  };
  for (auto it = s.objects.rbegin(); it != s.objects.rend(); ++it) {
    if (!it->visible) continue;
    if (it->kind == CharacterKind::Button) {
      const auto def = movie_->buttons.find(it->character);
      if (def == movie_->buttons.end()) continue;
      // A button set to enabled = undefined still takes the pointer.
      if (ButtonObject* b = ScriptOf(s)->ExistingButton(it->depth); b) {
        const avm1::Value enabled = vm_->Get(b, "enabled");
        if (!enabled.IsUndefined() && !vm_->ToBoolean(enabled)) continue;
      }
      // A button or clip with handlers among the parts it shows takes the
      // pointer before the button itself.
      if (it->sprite)
        if (Target inner = ClipUnder(*it->sprite, x, y, nesting + 1)) return inner;
      // Its hit area as drawn, not the box round it.
      DisplayObject hit;
      hit.character = it->character;
      hit.kind = CharacterKind::Button;
      hit.buttonState = 8;
      if (ObjectContains(*movie_, hit, it->matrix.Then(StageMatrix(s)), x, y)) return {nullptr, ScriptOf(s), it->depth};
      continue;
    }
    if (!it->sprite || IsScriptMask(*it->sprite)) continue;  // a mask set by script is not drawn
    TimelineState& child = *it->sprite;
    ClipObject* clip = ScriptOf(child);
    // A clip with pointer handlers takes the events of everything inside it.
    if (!inside(StateBounds(child, StageMatrix(child)))) continue;
    if (TakesPointer(clip)) {
      // The clip's drawn area, not its box; nothing inside it acts on its own.
      if (StateContains(*movie_, child, StageMatrix(child), x, y)) return {clip, nullptr, 0};
      continue;
    }
    if (Target inner = ClipUnder(child, x, y, nesting + 1)) return inner;
  }
  return {};
}

MoviePlayer::Target MoviePlayer::ClipUnderPointer() {
  return ClipUnder(root_, vm_->input.mouseX * kTwipsPerPixel, vm_->input.mouseY * kTwipsPerPixel, 0);
}

void MoviePlayer::PointerEvent(const Target& t, std::uint32_t clipEvent, const char* handler, std::uint16_t condition,
                               std::uint8_t state) {
  if (t.clip) {
    if (t.clip->State()) ClipEvent(t.clip, clipEvent, handler);
    return;
  }
  TimelineState* owner = t.owner ? t.owner->State() : nullptr;
  DisplayObject* o = owner ? owner->Find(t.depth) : nullptr;
  if (!o || o->kind != CharacterKind::Button) return;
  if (o->buttonState != state) {
    o->buttonState = state;
    budget_ = kMaxObjects - std::min(root_.total, kMaxObjects);
    ShowButtonParts(*owner, *o, Nesting(*owner), true);
    RecountUp(owner);
  }
  const auto def = movie_->buttons.find(o->character);
  if (def == movie_->buttons.end()) return;
  // DefineButtonSound: roll out, roll over, press, release.
  const int soundIndex = condition == kButtonRollOut ? 0 : condition == kButtonRollOver ? 1
                       : condition == kButtonPress ? 2 : condition == kButtonRelease ? 3 : -1;
  if (soundIndex >= 0) {
    const SoundStart& ss = def->second.sounds[static_cast<std::size_t>(soundIndex)];
    if (ss.sound) {
      SoundCommand c;
      c.kind = ss.stop ? SoundCommand::Kind::Stop : SoundCommand::Kind::Start;
      c.sound = ss.sound;
      c.loops = ss.loops;
      c.noMultiple = ss.noMultiple;
      QueueSound(std::move(c));
    }
  }
  const auto actions = def->second.actions;  // the movie outlives the copy; scripts may remove the button
  for (const auto& a : actions)
    if ((a.conditions & condition) && t.owner->State()) vm_->RunBlock(a.code, t.owner);
  if (ButtonObject* b = t.owner->ExistingButton(t.depth); b && b->Placed() && handler) vm_->CallHandler(b, handler);
}

namespace {

// Where an object stands in the order of painting: the depths from the
// root down to it.
std::vector<std::int32_t> PaintPath(const TimelineState* s, std::optional<std::int32_t> depth) {
  std::vector<std::int32_t> path;
  if (depth) path.push_back(*depth);
  for (int guard = 0; s && s->parent && guard < 256; s = s->parent, ++guard) path.push_back(s->depth);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

bool MoviePlayer::PaintsAbove(const TimelineState& parent, std::int32_t depth, const Target& t) {
  const std::vector<std::int32_t> object = PaintPath(&parent, depth);
  const std::vector<std::int32_t> target =
      t.clip ? PaintPath(t.clip->State(), std::nullopt)
             : PaintPath(t.owner ? t.owner->State() : nullptr, t.depth);
  // Inside a clip is above it; later depths are above earlier ones.
  return std::lexicographical_compare(target.begin(), target.end(), object.begin(), object.end());
}

bool MoviePlayer::TracksAsMenu(const Target& t) {
  if (t.clip) {
    const avm1::Value v = vm_->Get(t.clip, "trackAsMenu");
    return vm_->ToBoolean(v);
  }
  TimelineState* owner = t.owner ? t.owner->State() : nullptr;
  const DisplayObject* o = owner ? owner->Find(t.depth) : nullptr;
  const auto def = o ? movie_->buttons.find(o->character) : movie_->buttons.end();
  if (def == movie_->buttons.end()) return false;
  if (ButtonObject* b = t.owner->ExistingButton(t.depth); b && vm_->Has(b, "trackAsMenu"))
    return vm_->ToBoolean(vm_->Get(b, "trackAsMenu"));
  return def->second.trackAsMenu;
}

bool MoviePlayer::PointerShowsHand() {
  const Target& t = pressed_ ? pressed_ : hovered_;
  // A link of a field shows the hand too.
  if (!t) return !fields_->LinkAt(vm_->input.mouseX * kTwipsPerPixel, vm_->input.mouseY * kTwipsPerPixel).empty();
  avm1::Object* o = t.clip;
  if (!o && t.owner) o = t.owner->ExistingButton(t.depth);
  return !o || vm_->ToBoolean(vm_->Get(o, "useHandCursor"));
}

void MoviePlayer::FocusMoved(avm1::Object* to) {
  focusShown_ = true;
  if (focusHovers_.size() < kMaxObjects) focusHovers_.push_back(TargetOf(to));
}

void MoviePlayer::FocusHovers() {
  for (int round = 0; round < 8 && !focusHovers_.empty(); ++round) {
    const std::vector<Target> batch = std::move(focusHovers_);
    focusHovers_.clear();
    for (const Target& t : batch) {
      if (t == hovered_) continue;
      if (t.clip ? !t.clip->State() : t.owner && !t.owner->State()) continue;
      if (hovered_) PointerEvent(hovered_, avm1::kEventRollOut, "onRollOut", kButtonRollOut, 1);
      hovered_ = t;
      tabHover_ = true;
      if (hovered_) PointerEvent(hovered_, avm1::kEventRollOver, "onRollOver", kButtonRollOver, 2);
    }
  }
  focusHovers_.clear();
}

template <class F>
void MoviePlayer::GuardInput(F&& f) {
  try {
    f();
  } catch (const avm1::ScriptThrow&) {
    vm_->ReportOnce("uncaught", "Un guion de la película lanzó un error que nadie atrapó.");
  } catch (const avm1::ScriptAbort&) {
  }
  clean_ = false;
}

void MoviePlayer::AfterInput() {
  TickResult ignored;
  RunPending(ignored);
  fields_->CheckFocus();
  FocusHovers();
  RunPending(ignored);
  fields_->SyncVariables();
  MaybeCollect();
  clean_ = false;
}

void MoviePlayer::PointerMove(double x, double y) {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    const bool moved = vm_->input.mouseX != x / kTwipsPerPixel || vm_->input.mouseY != y / kTwipsPerPixel;
    vm_->input.mouseX = x / kTwipsPerPixel;
    vm_->input.mouseY = y / kTwipsPerPixel;
    // What Tab reached stays as if under the pointer until the pointer moves.
    const bool keepTabbed = tabHover_ && !moved;
    if (moved) tabHover_ = focusShown_ = false;
    drag_.PointerMoved(*this);
    vm_->Broadcast(vm_->mouseObject, "onMouseMove");
    std::vector<ClipObject*> clips;
    CollectClips(root_, clips);
    for (ClipObject* c : clips) ClipEvent(c, avm1::kEventMouseMove, nullptr);
    fields_->PointerMove(x, y);
    const Target under = ClipUnderPointer();
    if (pressed_ && under && !(under == pressed_) && TracksAsMenu(under)) {
      // A press carried onto a button that tracks as a menu: that button
      // takes the press over, the first one goes back up.
      if (pressedInside_)
        PointerEvent(pressed_, avm1::kEventDragOut, "onDragOut", kButtonDragOut, 1);
      else
        PointerEvent(pressed_, 0, nullptr, 0, 1);
      pressed_ = hovered_ = under;
      pressedInside_ = true;
      PointerEvent(pressed_, avm1::kEventDragOver, "onDragOver", kButtonIdleToOverDown, 4);
    } else if (pressed_) {
      // While the button is held, the pressed target shows down over it and
      // over outside; leaving it and coming back are its drag events.
      const bool inside = under == pressed_;
      if (inside != pressedInside_) {
        pressedInside_ = inside;
        if (inside)
          PointerEvent(pressed_, avm1::kEventDragOver, "onDragOver", kButtonDragOver, 4);
        else
          PointerEvent(pressed_, avm1::kEventDragOut, "onDragOut", kButtonDragOut, 2);
      }
    } else if (!pressed_ && vm_->input.keys[kKeyMouse] && under && !(under == hovered_) && TracksAsMenu(under)) {
      // The button held down from outside everything: a button that tracks
      // as a menu takes the press as the pointer comes onto it.
      if (hovered_) PointerEvent(hovered_, avm1::kEventRollOut, "onRollOut", kButtonRollOut, 1);
      pressed_ = hovered_ = under;
      pressedInside_ = true;
      PointerEvent(pressed_, avm1::kEventDragOver, "onDragOver", kButtonIdleToOverDown, 4);
    } else if (!keepTabbed && !(under == hovered_)) {
      if (hovered_) PointerEvent(hovered_, avm1::kEventRollOut, "onRollOut", kButtonRollOut, 1);
      hovered_ = under;
      if (hovered_) PointerEvent(hovered_, avm1::kEventRollOver, "onRollOver", kButtonRollOver, 2);
    }
    AfterInput();
  });
}

void MoviePlayer::PointerDown() {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    // The main button is key 1 (VK_LBUTTON) to Key.isDown and Key.isToggled.
    if (!vm_->input.keys[kKeyMouse]) vm_->input.toggled[kKeyMouse] = !vm_->input.toggled[kKeyMouse];
    vm_->input.keys[kKeyMouse] = true;
    vm_->Broadcast(vm_->mouseObject, "onMouseDown");
    std::vector<ClipObject*> clips;
    CollectClips(root_, clips);
    for (ClipObject* c : clips) ClipEvent(c, avm1::kEventMouseDown, nullptr);
    hovered_ = ClipUnderPointer();
    tabHover_ = false;
    // A field above what takes the pointer takes the press instead.
    const double x = vm_->input.mouseX * kTwipsPerPixel, y = vm_->input.mouseY * kTwipsPerPixel;
    if (TextFieldObject* field = hovered_ ? fields_->FieldAt(x, y) : nullptr) {
      const TimelineState* parent = field->ParentClip() ? field->ParentClip()->State() : nullptr;
      const DisplayObject* shown = field->Display();
      if (parent && shown && PaintsAbove(*parent, shown->depth, hovered_)) hovered_ = {};
    }
    pressed_ = hovered_;
    pressedInside_ = true;
    // The focus moves first, then the press is told.
    fields_->PointerDown(x, y, static_cast<bool>(pressed_));
    if (pressed_)
      PointerEvent(pressed_, avm1::kEventPress, "onPress", kButtonPress, 4);
    else
      fields_->FollowLink(x, y);  // a link in a field acts on the press
    AfterInput();
  });
}

void MoviePlayer::PointerUp() {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    vm_->input.keys[kKeyMouse] = false;
    vm_->Broadcast(vm_->mouseObject, "onMouseUp");
    std::vector<ClipObject*> clips;
    CollectClips(root_, clips);
    for (ClipObject* c : clips) ClipEvent(c, avm1::kEventMouseUp, nullptr);
    fields_->PointerUp();
    const Target pressed = pressed_;
    pressed_ = {};
    hovered_ = ClipUnderPointer();
    tabHover_ = false;
    if (pressed) {
      if (pressed == hovered_)
        PointerEvent(pressed, avm1::kEventRelease, "onRelease", kButtonRelease, 2);
      else
        PointerEvent(pressed, avm1::kEventReleaseOutside, "onReleaseOutside", kButtonReleaseOutside, 1);
    }
    AfterInput();
  });
}

void MoviePlayer::KeyDown(int code, int ascii, bool edits) {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    keyTaken_ = false;
    if (code >= 0 && code < 256) {
      if (!vm_->input.keys[code]) vm_->input.toggled[code] = !vm_->input.toggled[code];  // not on repeats
      vm_->input.keys[code] = true;
    }
    vm_->input.lastCode = code;
    vm_->input.lastAscii = ascii;
    // The focused button or clip hears the key first.
    avm1::Object* focused = fields_->FocusObject();
    const Target focusedTarget = TargetOf(focused);
    if (focusedTarget) vm_->CallHandler(focused, "onKeyDown");
    vm_->Broadcast(vm_->keyObject, "onKeyDown");
    std::vector<ClipObject*> clips;
    CollectClips(root_, clips);
    for (ClipObject* c : clips) ClipEvent(c, avm1::kEventKeyDown, nullptr);
    // Buttons' key conditions (the key's number in bits 9 to 15): the
    // character typed, or the special key's number. One button takes a key,
    // the first in the display lists from the root down (a button before the
    // buttons among its parts), then no on(keyPress) of a clip hears it.
    std::vector<std::pair<ClipObject*, std::int32_t>> buttons;
    std::vector<TimelineState*> states{&root_};
    for (std::size_t i = 0; i < states.size() && i < kMaxObjects; ++i)
      for (auto& o : states[i]->objects) {
        if (o.sprite) states.push_back(o.sprite.get());
        if (o.kind == CharacterKind::Button) buttons.emplace_back(ScriptOf(*states[i]), o.depth);
      }
    for (const auto& [owner, depth] : buttons) {
      if (keyTaken_) break;
      TimelineState* s = owner->State();
      const DisplayObject* o = s ? s->Find(depth) : nullptr;
      const auto def = o ? movie_->buttons.find(o->character) : movie_->buttons.end();
      if (def == movie_->buttons.end()) continue;
      const auto actions = def->second.actions;
      for (const auto& a : actions) {
        const int key = a.conditions >> 9;
        if (key && KeyPressMatches(key, code, ascii) && owner->State()) {
          keyTaken_ = true;
          vm_->RunBlock(a.code, owner);
        }
      }
    }
    // on(keyPress "<key>") handlers: the character typed, or the special key's number.
    for (ClipObject* c : clips) {
      if (keyTaken_) break;
      TimelineState* s = c->State();
      if (!s) continue;
      const auto actions = s->clipActions;
      for (const auto& rec : actions)
        if ((rec.events & avm1::kEventKeyPress) && rec.key && KeyPressMatches(rec.key, code, ascii) && c->State()) {
          keyTaken_ = true;
          vm_->RunBlock(rec.code, c);
        }
    }
    // Space on the focused button or clip presses and releases it, unless a
    // keyPress took the key.
    if (code == kKeySpace && !keyTaken_ && focusedTarget && focused == fields_->FocusObject() && TargetOf(focused) == focusedTarget) {
      PointerEvent(focusedTarget, avm1::kEventPress, "onPress", kButtonPress, 4);
      if (TargetOf(focused) == focusedTarget)
        PointerEvent(focusedTarget, avm1::kEventRelease, "onRelease", kButtonRelease, 1);
    }
    if (code == kKeyTab)
      TabFocus(vm_->input.keys[kKeyShift]);
    else if (edits && !keyTaken_)  // what a keyPress took is not typed
      fields_->KeyDown(code, ascii);
    AfterInput();
  });
}

std::optional<Rect> MoviePlayer::FocusRectangle() {
  // The rectangle shows where the keys (or a script) put the focus; the
  // pointer moving takes it away, the focus stays.
  return focusShown_ ? fields_->FocusRectangle() : std::nullopt;
}

MoviePlayer::Target MoviePlayer::TargetOf(avm1::Object* o) {
  if (auto* b = dynamic_cast<ButtonObject*>(o); b && b->Owner() && b->Placed()) return {nullptr, b->Owner(), b->Depth()};
  if (auto* c = dynamic_cast<ClipObject*>(o); c && c->State()) return {c, nullptr, 0};
  return {};
}

void MoviePlayer::TabFocus(bool back) {
  avm1::Object* next = nullptr;
  try {
    next = fields_->TabTarget(back);
  } catch (const avm1::ScriptThrow&) {
    vm_->ReportOnce("uncaught", "Un guion de la película lanzó un error que nadie atrapó.");
  } catch (const avm1::ScriptAbort&) {
  }
  if (!next || next == fields_->FocusObject()) return;
  if (!pressed_) {  // a held button keeps what it pressed
    if (hovered_) PointerEvent(hovered_, avm1::kEventRollOut, "onRollOut", kButtonRollOut, 1);
    hovered_ = TargetOf(next);
    tabHover_ = true;
    if (hovered_) PointerEvent(hovered_, avm1::kEventRollOver, "onRollOver", kButtonRollOver, 2);
  }
  fields_->SetFocusObject(next);
}

void MoviePlayer::TextInput(char32_t c) {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    // The character of a key a keyPress took is not typed.
    if (c >= 32 && c != 127 && !std::exchange(keyTaken_, false)) fields_->KeyDown(0, static_cast<int>(c));
    AfterInput();
  });
}

void MoviePlayer::TextEdit(TextCommand command) {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    switch (command) {
      case TextCommand::Backspace: fields_->KeyDown(8, 0); break;
      case TextCommand::Delete: fields_->KeyDown(46, 0); break;
      case TextCommand::Left: fields_->KeyDown(37, 0); break;
      case TextCommand::Right: fields_->KeyDown(39, 0); break;
      case TextCommand::Up: fields_->KeyDown(38, 0); break;
      case TextCommand::Down: fields_->KeyDown(40, 0); break;
      case TextCommand::LineStart: fields_->KeyDown(36, 0); break;
      case TextCommand::LineEnd: fields_->KeyDown(35, 0); break;
      case TextCommand::Enter: fields_->KeyDown(13, 13); break;
      case TextCommand::SelectAll: {
        const bool held = vm_->input.keys[17];
        vm_->input.keys[17] = true;
        fields_->KeyDown('A', 0);
        vm_->input.keys[17] = held;
        break;
      }
      case TextCommand::Copy:
      case TextCommand::Cut: {
        const std::u32string selected = fields_->SelectedText();
        if (!selected.empty()) clipboard_ = CodePointsToUtf8(selected);
        if (command == TextCommand::Cut && !selected.empty()) fields_->Insert(U"");
        break;
      }
      case TextCommand::Paste: fields_->Insert(Utf8ToCodePoints(clipboard_)); break;
    }
    AfterInput();
  });
}

void MoviePlayer::MouseWheel(int lines) {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    vm_->Broadcast(vm_->mouseObject, "onMouseWheel", {avm1::Value(static_cast<double>(lines))});
    AfterInput();
  });
}

void MoviePlayer::KeyUp(int code) {
  // Input never ends the program: what a spent budget or an uncaught
  // error cuts short is dropped, as in a script.
  GuardInput([&] {
    vm_->BeginFrame();
    if (code >= 0 && code < 256) vm_->input.keys[code] = false;
    vm_->input.lastCode = code;
    if (avm1::Object* focused = fields_->FocusObject(); TargetOf(focused)) vm_->CallHandler(focused, "onKeyUp");
    vm_->Broadcast(vm_->keyObject, "onKeyUp");
    std::vector<ClipObject*> clips;
    CollectClips(root_, clips);
    for (ClipObject* c : clips) ClipEvent(c, avm1::kEventKeyUp, nullptr);
    AfterInput();
  });
}

}  // namespace zodi::swf
