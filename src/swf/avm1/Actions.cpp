// SPDX-License-Identifier: GPL-3.0-or-later
// Running action blocks: a block of frame, init or clip actions, and the
// action loop. Run reads each action record and dispatches it; the stack,
// jumps, registers, the constant pool, function definitions, with and
// try live here, the other actions by kind in ActionsMovie,
// ActionsOperators and ActionsObjects.
#include <algorithm>
#include <cstring>

#include "swf/avm1/Vm.h"
#include "swf/avm1/VmInternal.h"
#include "swf/file/ActionCodes.h"

namespace zodi::swf::avm1 {

namespace {
constexpr int kLastLoadedFrame = 16000;
}  // namespace

void Vm::RunBlock(const Code& code, Object* clip) {
  if (!code.bytes || code.begin >= code.end || scriptsOff_) return;
  Running running(*this);
  Activation a;
  a.code = code;
  a.self = clip;
  a.target = clip;
  a.original = clip;
  a.version = version_;
  a.scope = {global};
  if (clip) a.scope.push_back(clip);
  a.registers.assign(4, Value());
  // The blocks of a frame share one stack: what one leaves, the next finds
  // (the player empties it as each frame begins).
  const bool outer = activations_.empty();
  a.stackBase = outer ? 0 : stack_.size();
  if (outer) handlerBudget_ = handlerBudgetSize_;
  activations_.push_back(&a);
  try {
    Run(a, code.begin, code.end);
  } catch (const ScriptThrow& t) {
    Uncaught(t.value);
  } catch (const ScriptAbort&) {
  }
  activations_.pop_back();
  if (!outer && stack_.size() > a.stackBase) stack_.resize(a.stackBase);
  callDepth_ = outer ? 0 : callDepth_;
}

void Vm::Uncaught(const Value& thrown) {
  ReportOnce("uncaught", "Un guion de la película lanzó un error que nadie atrapó.");
  // The debug player's words in the trace output.
  std::string text;
  try {
    text = ToString(thrown);
  } catch (const ScriptThrow&) {
  } catch (const ScriptAbort&) {
  }
  host_.Trace("Warning: Uncaught exception, " + text);
}

Vm::Result Vm::Run(Activation& a, std::uint32_t begin, std::uint32_t end) {
  const std::uint8_t* data = a.code.Data();
  const std::uint32_t limit = std::min<std::uint32_t>(end, static_cast<std::uint32_t>(a.code.bytes->size()));
  std::uint32_t pc = begin;
  auto& st = stack_;
  const std::size_t base = a.stackBase;
  // Whether the clip the code belongs to was on the stage as it started
  // (the unload actions of a removed clip run whole).
  const bool staged = a.original && a.original->clip && a.original->clip->OnStage();

  while (pc < limit) {
    Spend();
    ++actionsRun_;
    const std::uint8_t code = data[pc++];
    if (code == 0) return {Exit::End, pc};
    std::uint32_t length = 0;
    if (code >= 0x80) {
      if (limit - pc < 2) return {Exit::End, limit};  // damaged: the block ends
      length = data[pc] | data[pc + 1] << 8;
      pc += 2;
      if (length > limit - pc) return {Exit::End, limit};
    }
    const std::uint8_t* body = data + pc;
    const std::uint32_t bodyAt = pc;
    pc += length;
    DisplayClip* target = a.target ? (a.target->clip && a.target->clip->OnStage() ? a.target->clip : nullptr)
                                   : LostTarget(a);
    Step step{*this, a, base, code, body, length, target};

    switch (static_cast<Op>(code)) {
      // --- the timeline, clips and the player (ActionsMovie.cpp) ---
      case Op::NextFrame: case Op::PrevFrame: case Op::Play: case Op::Stop: case Op::ToggleQuality:
      case Op::StopSounds: case Op::GotoFrame: case Op::GoToLabel: case Op::GetUrl:
      case Op::SetTarget: case Op::SetTarget2: case Op::GetProperty:
      case Op::SetProperty: case Op::CloneSprite: case Op::RemoveSprite: case Op::Trace: case Op::StartDrag:
      case Op::EndDrag: case Op::GetTime: case Op::GetUrl2: case Op::Call: case Op::GotoFrame2:
      case Op::TargetPath:
        MovieAction(step);
        break;
      // --- arithmetic, comparisons, strings, conversions (ActionsOperators.cpp) ---
      case Op::Add: case Op::Subtract: case Op::Multiply: case Op::Divide: case Op::Equals: case Op::Less:
      case Op::And: case Op::Or: case Op::Not: case Op::StringEquals: case Op::StringLess:
      case Op::StringGreater: case Op::StringLength: case Op::MBStringLength: case Op::StringExtract:
      case Op::MBStringExtract: case Op::StringAdd: case Op::ToInteger: case Op::RandomNumber:
      case Op::CharToAscii: case Op::MBCharToAscii: case Op::AsciiToChar: case Op::MBAsciiToChar:
      case Op::Modulo: case Op::TypeOf: case Op::Add2: case Op::Less2: case Op::Greater: case Op::Equals2:
      case Op::StrictEquals: case Op::ToNumber: case Op::ToString: case Op::Increment: case Op::Decrement:
      case Op::BitAnd: case Op::BitOr: case Op::BitXor: case Op::BitLShift: case Op::BitRShift:
      case Op::BitURShift:
        OperatorAction(step);
        break;
      // --- variables, members, objects, calls (ActionsObjects.cpp) ---
      case Op::GetVariable: case Op::SetVariable: case Op::Delete: case Op::Delete2: case Op::DefineLocal:
      case Op::DefineLocal2: case Op::InitArray:
      case Op::InitObject: case Op::Enumerate: case Op::Enumerate2: case Op::GetMember: case Op::SetMember:
      case Op::InstanceOf: case Op::Extends: case Op::CastOp:
      case Op::ImplementsOp:
        ObjectAction(step);
        break;
      case Op::CallFunction: case Op::NewObject: case Op::CallMethod: case Op::NewMethod: {
        // A call that took the clip of the running code off the stage (a
        // goto, removeMovieClip) ends that code; a method of undefined or
        // null is no call.
        const bool method = code == static_cast<std::uint8_t>(Op::CallMethod) ||
                            code == static_cast<std::uint8_t>(Op::NewMethod);
        const bool call = !method || (st.size() >= base + 2 && !st[st.size() - 2].IsNullish());
        ObjectAction(step);
        if (call && staged && !a.original->clip->OnStage()) {
          if (st.size() > base) st.resize(base);
          return {Exit::Return, pc};
        }
        break;
      }
      // --- the stack and the flow of control ---
      case Op::Pop: step.Pop(); break;
      case Op::Push: {
        std::uint32_t at = 0;
        while (at < length) {
          const std::uint8_t type = body[at++];
          switch (static_cast<PushType>(type)) {
            case PushType::String: {
              // One string for each literal of the code until the next
              // collection: a loop pushing it makes no garbage.
              const std::uint8_t* where = body + at;
              const auto it = literals_.find(where);
              String* s = it != literals_.end() ? it->second : nullptr;
              if (s) {
                while (at < length && body[at]) ++at;
                if (at < length) ++at;
              } else {
                s = NewString(step.BodyString(at));
                literals_.emplace(where, s);
              }
              step.Push(Value(s));
              break;
            }
            case PushType::Float: {
              if (at + 4 > length) return {Exit::End, limit};
              std::uint32_t bits = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::uint32_t>(body[at + 3]) << 24;
              float f;
              std::memcpy(&f, &bits, 4);
              at += 4;
              step.Push(Value(static_cast<double>(f)));
              break;
            }
            case PushType::Null: step.Push(Value::Null()); break;
            case PushType::Undefined: step.Push(Value()); break;
            case PushType::Register: {
              if (at >= length) return {Exit::End, limit};
              const std::uint8_t r = body[at++];
              if (r < a.registers.size()) {
                step.Push(a.registers[r]);
              } else {
                const Value* v = a.Register(r);
                step.Push(v ? *v : Value());
              }
              break;
            }
            case PushType::Boolean:
              if (at >= length) return {Exit::End, limit};
              step.Push(Value(body[at++] != 0));
              break;
            case PushType::Double: {
              if (at + 8 > length) return {Exit::End, limit};
              std::uint64_t hi = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::uint32_t>(body[at + 3]) << 24;
              std::uint64_t lo = body[at + 4] | body[at + 5] << 8 | body[at + 6] << 16 | static_cast<std::uint32_t>(body[at + 7]) << 24;
              const std::uint64_t bits = hi << 32 | lo;
              double d;
              std::memcpy(&d, &bits, 8);
              at += 8;
              step.Push(Value(d));
              break;
            }
            case PushType::Integer: {
              if (at + 4 > length) return {Exit::End, limit};
              const std::uint32_t u = body[at] | body[at + 1] << 8 | body[at + 2] << 16 | static_cast<std::uint32_t>(body[at + 3]) << 24;
              at += 4;
              step.Push(Value(static_cast<double>(static_cast<std::int32_t>(u))));
              break;
            }
            case PushType::Constant8:
            case PushType::Constant16: {
              std::uint32_t i;
              if (type == 8) {
                if (at >= length) return {Exit::End, limit};
                i = body[at++];
              } else {
                if (at + 2 > length) return {Exit::End, limit};
                i = body[at] | body[at + 1] << 8;
                at += 2;
              }
              step.Push(i < a.pool.size() ? Value(a.pool[i]) : Value());
              break;
            }
            default: return {Exit::End, limit};  // damaged record
          }
        }
        break;
      }
      case Op::WaitForFrame:
      case Op::WaitForFrame2: {
        // Every frame of a movie is loaded, but Flash Player counts only
        // up to its limit of 16000 frames (the 0-based frame 16000 the
        // last): a frame beyond is not loaded and the actions that wait
        // for it are skipped.
        int skip;
        bool loaded;
        if (code == static_cast<std::uint8_t>(Op::WaitForFrame)) {
          loaded = step.BodyU16(0) <= kLastLoadedFrame;
          skip = length >= 3 ? body[2] : 0;
        } else {
          loaded = FrameIndexOf(step.PopNumber()) <= kLastLoadedFrame;
          skip = length >= 1 ? body[0] : 0;
        }
        for (; !loaded && skip > 0 && pc < limit; --skip) {
          const std::uint8_t c = data[pc++];
          if (c >= 0x80) {
            if (limit - pc < 2) return {Exit::End, limit};
            const std::uint32_t n = data[pc] | data[pc + 1] << 8;
            if (n > limit - pc - 2) return {Exit::End, limit};
            pc += 2 + n;
          }
        }
        break;
      }
      case Op::Jump: {
        const auto offset = static_cast<std::int16_t>(step.BodyU16(0));
        const std::int64_t to = static_cast<std::int64_t>(pc) + offset;
        if (to < begin || to > end) return {Exit::Jump, static_cast<std::uint32_t>(std::max<std::int64_t>(to, 0))};
        pc = static_cast<std::uint32_t>(to);
        break;
      }
      case Op::If: {
        const auto offset = static_cast<std::int16_t>(step.BodyU16(0));
        if (ToBoolean(step.Pop())) {
          const std::int64_t to = static_cast<std::int64_t>(pc) + offset;
          if (to < begin || to > end) return {Exit::Jump, static_cast<std::uint32_t>(std::max<std::int64_t>(to, 0))};
          pc = static_cast<std::uint32_t>(to);
        }
        break;
      }
      case Op::Return: {
        const Value v = step.Pop();
        st.resize(std::max(base, std::min(st.size(), base)));
        step.Push(v);
        return {Exit::Return, pc};
      }
      case Op::PushDuplicate: {
        const Value v = st.size() > base ? st.back() : Value();
        step.Push(v);
        break;
      }
      case Op::StackSwap: {
        const Value b = step.Pop(), x = step.Pop();
        step.Push(b);
        step.Push(x);
        break;
      }
      case Op::StoreRegister: {
        if (!length) break;
        const Value v = st.size() > base ? st.back() : Value();
        if (Value* to = a.Register(body[0])) *to = v;
        break;
      }
      case Op::ConstantPool: {
        const int n = step.BodyU16(0);
        std::uint32_t at = 2;
        a.pool.clear();
        for (int i = 0; i < n && at <= length; ++i) a.pool.push_back(NewString(step.BodyString(at)));
        break;
      }
      case Op::DefineFunction:
      case Op::DefineFunction2: {
        // The code follows the record; its size is the last field.
        if (length < 2) return {Exit::End, limit};
        const std::uint32_t codeSize = body[length - 2] | body[length - 1] << 8;
        if (codeSize > limit - pc) return {Exit::End, limit};
        Function* f = MakeFunction(a, body, length - 2, pc, codeSize, static_cast<Op>(code) == Op::DefineFunction2);
        pc += codeSize;
        if (f->name.empty()) {
          step.Push(Value(static_cast<Object*>(f)));
        } else if (a.local) {
          a.local->Put(Key(f->name), f->name, Value(static_cast<Object*>(f)));
        } else {
          SetVariable(a, f->name, Value(static_cast<Object*>(f)));
        }
        break;
      }
      case Op::With: {
        const std::uint32_t size = static_cast<std::uint32_t>(step.BodyU16(0));
        const Value v = step.Pop();
        if (size > limit - pc) return {Exit::End, limit};
        const std::uint32_t blockEnd = pc + size;
        Object* o = ToObject(v);
        if (!o || a.scope.size() > 64) {
          pc = blockEnd;
          break;
        }
        a.scope.push_back(o);
        Result r;
        try {
          r = Run(a, pc, blockEnd);
        } catch (...) {
          a.scope.pop_back();
          throw;
        }
        a.scope.pop_back();
        if (r.exit == Exit::Return) return r;
        pc = r.exit == Exit::Jump ? r.pc : blockEnd;
        if (pc < begin || pc > end) return {Exit::Jump, pc};
        break;
      }
      case Op::Throw: throw ScriptThrow{step.Pop()};
      case Op::Try: {
        if (length < 7) return {Exit::End, limit};
        const std::uint8_t flags = body[0];
        const std::uint32_t trySize = static_cast<std::uint32_t>(step.BodyU16(1));
        const std::uint32_t catchSize = static_cast<std::uint32_t>(step.BodyU16(3));
        const std::uint32_t finallySize = static_cast<std::uint32_t>(step.BodyU16(5));
        std::uint32_t at = 7;
        const bool inRegister = flags & 4;
        std::string catchName;
        std::uint8_t catchRegister = 0;
        if (inRegister)
          catchRegister = at < length ? body[at] : 0;
        else
          catchName = step.BodyString(at);
        const std::uint64_t total = std::uint64_t{trySize} + catchSize + finallySize;
        if (total > limit - pc) return {Exit::End, limit};
        const std::uint32_t tryStart = pc, catchStart = pc + trySize, finallyStart = catchStart + catchSize,
                            after = finallyStart + finallySize;
        const std::size_t depth = st.size();
        const std::size_t scopes = a.scope.size();
        Result r{Exit::End, catchStart};
        bool pending = false;
        Value pendingValue;
        try {
          r = Run(a, tryStart, catchStart);
        } catch (const ScriptThrow& t) {
          a.scope.resize(scopes);
          if (st.size() > depth) st.resize(depth);
          if (flags & 1) {
            if (inRegister) {
              if (Value* to = a.Register(catchRegister)) *to = t.value;
            } else if (a.local) {
              a.local->Put(Key(catchName), catchName, t.value);
            } else {
              SetVariable(a, catchName, t.value);
            }
            try {
              r = Run(a, catchStart, finallyStart);
            } catch (const ScriptThrow& again) {
              a.scope.resize(scopes);
              pending = true;
              pendingValue = again.value;
            }
          } else {
            pending = true;
            pendingValue = t.value;
          }
        }
        // The try block jumps over the catch block on its own: a jump to
        // the catch block's end lands in the finally block.
        if (r.exit == Exit::Jump && r.pc == finallyStart) r = {Exit::End, finallyStart};
        if (finallySize) {
          const Result f = Run(a, finallyStart, after);
          if (f.exit != Exit::End) return f;
        }
        if (pending) throw ScriptThrow{pendingValue};
        if (r.exit == Exit::Return) return r;
        pc = r.exit == Exit::Jump && r.pc != after ? r.pc : after;
        if (pc < begin || pc > end) return {Exit::Jump, pc};
        break;
      }
      default:
        break;  // unknown actions are passed over
    }
    (void)bodyAt;
  }
  return {Exit::End, pc};
}

}  // namespace zodi::swf::avm1
