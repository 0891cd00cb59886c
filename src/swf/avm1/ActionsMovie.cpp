// The actions on the timeline, clips and the player: frames, play and
// stop, targets, clip properties, duplicating and removing clips,
// dragging, trace, URLs, frame calls, the timer and target paths.
#include <algorithm>
#include <cmath>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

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
      // The play state stays: gotoAndPlay and gotoAndStop add Play or Stop.
      if (target) target->GotoFrame(step.BodyU16(0), target->Playing());
      break;
    case Op::GoToLabel: {
      std::uint32_t at = 0;
      const std::string label = step.BodyString(at);
      if (target) {
        const int f = target->FindLabel(label);
        if (f >= 0) target->GotoFrame(f, target->Playing());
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
    case Op::WaitForFrame:
      break;  // every frame is loaded: nothing is skipped
    case Op::WaitForFrame2:
      step.Pop();
      break;
    case Op::SetTarget:
    case Op::SetTarget2: {
      // tellTarget: a clip stands for its target path (so the first clip
      // of that path is the one told), any other value for its text; an
      // empty path is the block's own clip, one that leads nowhere the root.
      std::string path;
      if (static_cast<Op>(step.code) == Op::SetTarget) {
        std::uint32_t at = 0;
        path = step.BodyString(at);
      } else {
        const Value t = step.Pop();
        Object* o = t.AsObject();
        if (o && o->clip && o->clip->OnStage())
          path = o->clip->TargetPath(false);
        else
          path = ToString(t);
      }
      Object* t = path.empty() ? a.original : ResolvePath(a.original, path);
      if (!t) t = host_.Level(0);
      a.target = t ? t : a.original;
      if (a.scope.size() >= 2 && a.callee == nullptr) a.scope[1] = a.target ? a.target : a.original;
      break;
    }
    case Op::GetProperty: {
      const int index = ClampToInt(step.PopNumber());
      Object* o = step.PropertyTarget(step.Pop());
      step.Push(o && o->clip && o->clip->OnStage() && index >= 0 && index < kPropCount ? o->clip->GetClipProperty(index)
                                                                                 : Value());
      break;
    }
    case Op::SetProperty: {
      const Value v = step.Pop();
      const int index = ClampToInt(step.PopNumber());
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
      host_.Trace(v.IsUndefined() ? std::string("undefined") : ToString(v));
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
      Object* clip = a.target;
      const std::size_t colon = frame.rfind(':');
      if (colon != std::string::npos) {
        clip = ResolvePath(a.target, frame.substr(0, colon));
        frame = frame.substr(colon + 1);
      }
      if (clip && clip->clip && clip->clip->OnStage()) {
        int n = clip->clip->FindLabel(frame);
        if (n < 0) {
          const double d = StringToNumber(frame, version_);
          n = std::isnan(d) ? -1 : ClampToInt(d) - 1;
        }
        if (n >= 0) clip->clip->CallFrame(n);
      }
      break;
    }
    case Op::GotoFrame2: {
      const std::uint8_t flags = length ? body[0] : 0;
      const bool play = flags & 1;
      const int bias = (flags & 2) ? step.BodyU16(1) : 0;
      const Value f = step.Pop();
      Object* clip = a.target;
      int frame = -1;
      if (f.IsNumber()) {
        frame = ClampToInt(f.n) - 1;
      } else {
        std::string text = ToString(f);
        const std::size_t colon = text.rfind(':');
        if (colon != std::string::npos) {
          clip = ResolvePath(a.target, text.substr(0, colon));
          text = text.substr(colon + 1);
        }
        if (clip && clip->clip && clip->clip->OnStage()) {
          frame = clip->clip->FindLabel(text);
          if (frame < 0) {
            const double d = StringToNumber(text, version_);
            frame = std::isnan(d) ? -1 : ClampToInt(d) - 1;
          }
        }
      }
      if (frame >= 0 && clip && clip->clip && clip->clip->OnStage()) clip->clip->GotoFrame(frame + bias, play);
      break;
    }
    case Op::TargetPath: {
      const Value v = step.Pop();
      Object* o = v.AsObject();
      if (o && o->clip && o->clip->OnStage())
        step.Push(Str(o->clip->TargetPath(true)));
      else
        step.Push(Value());
      break;
    }
    default:
      break;
  }
}

}  // namespace zodi::swf::avm1
