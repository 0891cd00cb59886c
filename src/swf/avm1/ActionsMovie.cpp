// SPDX-License-Identifier: GPL-3.0-or-later
// The actions on the timeline, clips and the player: frames, play and
// stop, targets, clip properties, duplicating and removing clips,
// dragging, trace, URLs, frame calls, the timer and target paths.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

// After a tellTarget to a path that names nothing, the timeline actions act
// on the root, as long as the clip the script belongs to is on the stage.
DisplayClip* Vm::LostTarget(Activation& a) {
  if (!a.original || !a.original->clip || !a.original->clip->OnStage()) return nullptr;
  Object* root = host_.Level(0);
  return root && root->clip && root->clip->OnStage() ? root->clip : nullptr;
}

namespace {

// "017": the digits of an octal number with an optional sign.
bool OctalText(const std::string& t) {
  std::size_t i = t.size() > 1 && (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (t.size() < i + 2 || t[i] != '0') return false;
  for (; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '7') return false;
  return true;
}

}  // namespace

// The property index of GetProperty and SetProperty: a number, cut to an
// integer; from SWF 5 on a text with a leading 0 is octal ("013" is 11)
// and one that is no number names no property (-1), in SWF 4 it is 0.
int Vm::PropertyIndex(const Value& v) {
  double d;
  if (version_ >= 5 && v.IsString() && OctalText(v.s->text)) {
    const std::string& t = v.s->text;
    d = static_cast<double>(std::strtoll(t.c_str(), nullptr, 8));
  } else {
    d = ToNumber(v);
  }
  if (version_ < 5 && std::isnan(d)) d = 0;  // SWF 4 has no NaN
  if (!(d > -1 && d < kPropCount)) return -1;
  return static_cast<int>(d);
}

void Vm::MovieAction(Step& step) {
  Activation& a = step.a;
  const std::uint8_t* body = step.body;
  const std::uint32_t length = step.length;
  DisplayClip* target = step.target;
  switch (static_cast<Op>(step.code)) {
    // --- timeline (SWF 3) ---
    case Op::NextFrame:
      if (target) target->GotoFrame(target->CurrentFrame() + 1, false);
      break;
    case Op::PrevFrame:
      if (target) target->GotoFrame(std::max(0, target->CurrentFrame() - 1), false);
      break;
    case Op::Play:
      if (target) target->SetPlaying(true);
      break;
    case Op::Stop:
      if (target) target->SetPlaying(false);
      break;
    case Op::ToggleQuality: {
      const std::string q = host_.Quality();
      host_.SetQuality(q == "LOW" ? "HIGH" : "LOW");
      break;
    }
    case Op::StopSounds: host_.StopSounds(); break;
    case Op::GotoFrame:
      // The clip stops there (gotoAndPlay adds a Play); a frame past the
      // last is no goto.
      if (target && step.BodyU16(0) < target->TotalFrames()) target->GotoFrame(step.BodyU16(0), false);
      break;
    case Op::GoToLabel: {
      std::uint32_t at = 0;
      const std::string label = step.BodyString(at);
      if (target) {
        const int f = target->FindLabel(label);
        if (f >= 0) target->GotoFrame(f, false);
      }
      break;
    }
    case Op::GetUrl: {
      std::uint32_t at = 0;
      const std::string url = step.BodyString(at);
      const std::string where = step.BodyString(at);
      const bool fs = url.rfind("FSCommand:", 0) == 0 || url.rfind("fscommand:", 0) == 0;
      ReportOnce(fs ? "fscommand" : "getURL",
                 fs ? "La película pidió fscommand; no se atiende." : "La película pidió getURL; no se abre nada fuera del programa.");
      break;
    }
    case Op::SetTarget: {
      std::uint32_t at = 0;
      const std::string path = step.BodyString(at);
      a.target = path.empty() ? a.original : ResolvePath(a.original, path);
      // A path that leads nowhere tells no clip: properties name nothing,
      // and names are the root's.
      if (a.scope.size() >= 2 && a.callee == nullptr) a.scope[1] = a.target ? a.target : host_.Level(0);
      break;
    }
    case Op::SetTarget2: {
      const Value t = step.Pop();
      // A clip is the target itself; anything else is a path by its text.
      Object* o = t.AsObject();
      if (o && o->clip && o->clip->OnStage()) {
        // A clip stands for its path: the first clip of its name there.
        if (Object* named = ResolvePath(a.original, o->clip->TargetPath(false))) o = named;
      } else {
        o = nullptr;
        const std::string path = ToString(t);
        o = path.empty() ? a.original : ResolvePath(a.original, path);
      }
      a.target = o;
      if (a.scope.size() >= 2 && a.callee == nullptr) a.scope[1] = a.target ? a.target : host_.Level(0);
      break;
    }
    case Op::GetProperty: {
      const int index = PropertyIndex(step.Pop());
      Object* o = step.PropertyTarget(step.Pop());
      step.Push(o && o->clip && o->clip->OnStage() && index >= 0 && index < kPropCount ? o->clip->GetClipProperty(index)
                                                                                 : Value());
      break;
    }
    case Op::SetProperty: {
      const Value v = step.Pop();
      const int index = PropertyIndex(step.Pop());
      Object* o = step.PropertyTarget(step.Pop());
      if (o && o->clip && o->clip->OnStage() && index >= 0 && index < kPropCount) o->clip->SetClipProperty(index, v);
      break;
    }
    case Op::CloneSprite: {
      const int depth = ClampToInt(step.PopNumber());
      const std::string name = step.PopString();
      const Value src = step.Pop();
      Object* o = src.AsObject();
      if (!o) o = ResolvePath(a.target, ToString(src));
      if (o) host_.CloneSprite(o, name, depth);
      break;
    }
    case Op::RemoveSprite: {
      const Value t = step.Pop();
      Object* o = t.AsObject();
      if (!o) o = ResolvePath(a.target, ToString(t));
      if (o) host_.RemoveSprite(o);
      break;
    }
    case Op::Trace: {
      const Value v = step.Pop();
      TraceText(v.IsUndefined() ? std::string("undefined") : ToString(v, step.a.version));
      break;
    }
    case Op::StartDrag: {
      const Value t = step.Pop();
      const bool lock = ToBoolean(step.Pop());
      const bool constrain = ToBoolean(step.Pop());
      double rect[4];
      if (constrain) {
        rect[3] = step.PopNumber();
        rect[2] = step.PopNumber();
        rect[1] = step.PopNumber();
        rect[0] = step.PopNumber();
      }
      Object* o = t.AsObject();
      if (!o) o = ResolvePath(a.target, ToString(t));
      if (o) host_.StartDrag(o, lock, constrain ? rect : nullptr);
      break;
    }
    case Op::EndDrag: host_.StopDrag(); break;
    case Op::GetTime: step.Push(Value(std::floor(host_.Timer()))); break;
    case Op::GetUrl2: {
      const std::string where = step.PopString();
      const std::string url = step.PopString();
      const std::uint8_t flags = length ? body[0] : 0;
      const bool load = flags & 0x40;
      const bool vars = flags & 0x80;
      if (url.rfind("FSCommand:", 0) == 0 || url.rfind("fscommand:", 0) == 0)
        ReportOnce("fscommand", "La película pidió fscommand; no se atiende.");
      else if (vars)
        ReportOnce("loadVariables", "La película pidió loadVariables; no se carga nada de fuera.");
      else if (load)
        ReportOnce("loadMovie", "La película pidió loadMovie; no se carga nada de fuera.");
      else
        ReportOnce("getURL", "La película pidió getURL; no se abre nada fuera del programa.");
      break;
    }
    case Op::Call: {
      const Value f = step.Pop();
      std::string frame = ToString(f);
      Object* clip = a.target ? a.target : (target ? host_.Level(0) : nullptr);
      const std::size_t colon = frame.rfind(':');
      if (colon != std::string::npos) {
        clip = ResolvePath(a.target, frame.substr(0, colon));
        frame = frame.substr(colon + 1);
      }
      if (clip && clip->clip && clip->clip->OnStage()) {
        int n = clip->clip->FindLabel(frame);
        if (n < 0) n = FrameIndexOf(StringToNumber(frame, version_));
        if (n >= 0) clip->clip->CallFrame(n);
      }
      break;
    }
    case Op::GotoFrame2: {
      const std::uint8_t flags = length ? body[0] : 0;
      const bool play = flags & 1;
      const int bias = (flags & 2) ? step.BodyU16(1) : 0;
      const Value f = step.Pop();
      Object* clip = a.target ? a.target : (target ? host_.Level(0) : nullptr);
      int frame = -1;
      if (f.IsNumber()) {
        // A frame number with a fraction names no frame.
        if (f.n == std::trunc(f.n)) frame = FrameIndexOf(f.n);
      } else {
        std::string text = ToString(f);
        const std::size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
          clip = ResolvePath(a.target, text.substr(0, colon));
          text = text.substr(colon + 1);
        }
        if (clip && clip->clip && clip->clip->OnStage()) {
          frame = clip->clip->FindLabel(text);
          if (frame < 0) frame = FrameIndexOf(StringToNumber(text, version_));
        }
      }
      if (frame >= 0 && clip && clip->clip && clip->clip->OnStage())
        clip->clip->GotoFrame(static_cast<int>(std::min<std::int64_t>(std::int64_t{frame} + bias, INT32_MAX)), play);
      break;
    }
    case Op::TargetPath: {
      const Value v = step.Pop();
      Object* o = v.AsObject();
      if (o && o->clip && o->clip->OnStage())
        step.Push(Str(o->clip->TargetPath(false)));
      else
        step.Push(Value());
      break;
    }
    default:
      break;
  }
}

}  // namespace zodi::swf::avm1
