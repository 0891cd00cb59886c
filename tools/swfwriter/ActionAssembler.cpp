// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionAssembler.h"

#include <cstring>
#include <stdexcept>

namespace zodi::swfwriter {

namespace {

void U8(Bytes& b, int v) { b.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
void U16(Bytes& b, int v) {
  U8(b, v);
  U8(b, v >> 8);
}
void U32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) U8(b, static_cast<int>(v >> (8 * i)));
}
void Str(Bytes& b, const std::string& s) {
  b.insert(b.end(), s.begin(), s.end());
  b.push_back(0);
}

}  // namespace

ActionAssembler& ActionAssembler::Do(swf::avm1::Op code) {
  U8(out_, static_cast<int>(code));
  return *this;
}

ActionAssembler& ActionAssembler::Raw(swf::avm1::Op code, const Bytes& body) {
  U8(out_, static_cast<int>(code));
  U16(out_, static_cast<int>(body.size()));
  out_.insert(out_.end(), body.begin(), body.end());
  return *this;
}

ActionAssembler& ActionAssembler::Push(std::initializer_list<PushValue> values) {
  return Push(std::vector<PushValue>(values));
}

ActionAssembler& ActionAssembler::Push(const std::vector<PushValue>& values) {
  Bytes body;
  for (const auto& v : values) {
    switch (v.kind) {
      case PushValue::Kind::String: U8(body, 0); Str(body, v.text); break;
      case PushValue::Kind::Float: {
        U8(body, 1);
        const float f = static_cast<float>(v.number);
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        U32(body, bits);
        break;
      }
      case PushValue::Kind::Null: U8(body, 2); break;
      case PushValue::Kind::Undefined: U8(body, 3); break;
      case PushValue::Kind::Register: U8(body, 4); U8(body, v.index); break;
      case PushValue::Kind::Boolean: U8(body, 5); U8(body, v.index); break;
      case PushValue::Kind::Double: {
        // The format keeps the two 32-bit halves high word first.
        U8(body, 6);
        std::uint64_t bits;
        std::memcpy(&bits, &v.number, 8);
        U32(body, static_cast<std::uint32_t>(bits >> 32));
        U32(body, static_cast<std::uint32_t>(bits));
        break;
      }
      case PushValue::Kind::Integer: U8(body, 7); U32(body, static_cast<std::uint32_t>(v.index)); break;
      case PushValue::Kind::Constant:
        if (v.index < 256) {
          U8(body, 8);
          U8(body, v.index);
        } else {
          U8(body, 9);
          U16(body, v.index);
        }
        break;
    }
  }
  return Raw(swf::avm1::Op::Push, body);
}

ActionAssembler& ActionAssembler::Constants(const std::vector<std::string>& pool) {
  Bytes body;
  U16(body, static_cast<int>(pool.size()));
  for (const auto& s : pool) Str(body, s);
  return Raw(swf::avm1::Op::ConstantPool, body);
}

ActionAssembler& ActionAssembler::StoreRegister(int r) { return Raw(swf::avm1::Op::StoreRegister, {static_cast<std::uint8_t>(r)}); }

ActionAssembler& ActionAssembler::Label(const std::string& name) {
  labels_[name] = out_.size();
  return *this;
}

ActionAssembler& ActionAssembler::Jump(const std::string& label) {
  Raw(swf::avm1::Op::Jump, {0, 0});
  fixups_.push_back({out_.size() - 2, out_.size(), label});
  return *this;
}

ActionAssembler& ActionAssembler::If(const std::string& label) {
  Raw(swf::avm1::Op::If, {0, 0});
  fixups_.push_back({out_.size() - 2, out_.size(), label});
  return *this;
}

ActionAssembler& ActionAssembler::GotoFrame(int frame) {
  Bytes b;
  U16(b, frame);
  return Raw(swf::avm1::Op::GotoFrame, b);
}

ActionAssembler& ActionAssembler::GotoLabel(const std::string& label) {
  Bytes b;
  Str(b, label);
  return Raw(swf::avm1::Op::GoToLabel, b);
}

ActionAssembler& ActionAssembler::GotoFrame2(bool play, int sceneBias) {
  Bytes b;
  U8(b, (sceneBias ? 2 : 0) | (play ? 1 : 0));
  if (sceneBias) U16(b, sceneBias);
  return Raw(swf::avm1::Op::GotoFrame2, b);
}

ActionAssembler& ActionAssembler::SetTarget(const std::string& target) {
  Bytes b;
  Str(b, target);
  return Raw(swf::avm1::Op::SetTarget, b);
}

ActionAssembler& ActionAssembler::GetUrl(const std::string& url, const std::string& target) {
  Bytes b;
  Str(b, url);
  Str(b, target);
  return Raw(swf::avm1::Op::GetUrl, b);
}

ActionAssembler& ActionAssembler::GetUrl2(std::uint8_t flags) { return Raw(swf::avm1::Op::GetUrl2, {flags}); }

ActionAssembler& ActionAssembler::WaitForFrame(int frame, int skip) {
  Bytes b;
  U16(b, frame);
  U8(b, skip);
  return Raw(swf::avm1::Op::WaitForFrame, b);
}

ActionAssembler& ActionAssembler::DefineFunction(const std::string& name, const std::vector<std::string>& params,
                                                 const ActionAssembler& body) {
  const Bytes code = body.Code();
  Bytes b;
  Str(b, name);
  U16(b, static_cast<int>(params.size()));
  for (const auto& p : params) Str(b, p);
  U16(b, static_cast<int>(code.size()));
  Raw(swf::avm1::Op::DefineFunction, b);
  out_.insert(out_.end(), code.begin(), code.end());
  return *this;
}

ActionAssembler& ActionAssembler::DefineFunction2(const std::string& name, int registers, std::uint16_t flags,
                                                  const std::vector<std::pair<int, std::string>>& params,
                                                  const ActionAssembler& body) {
  const Bytes code = body.Code();
  Bytes b;
  Str(b, name);
  U16(b, static_cast<int>(params.size()));
  U8(b, registers);
  U16(b, flags);
  for (const auto& [r, p] : params) {
    U8(b, r);
    Str(b, p);
  }
  U16(b, static_cast<int>(code.size()));
  Raw(swf::avm1::Op::DefineFunction2, b);
  out_.insert(out_.end(), code.begin(), code.end());
  return *this;
}

ActionAssembler& ActionAssembler::With(const ActionAssembler& body) {
  const Bytes code = body.Code();
  Bytes b;
  U16(b, static_cast<int>(code.size()));
  Raw(swf::avm1::Op::With, b);
  out_.insert(out_.end(), code.begin(), code.end());
  return *this;
}

ActionAssembler& ActionAssembler::Try(const ActionAssembler& body, const ActionAssembler& handler,
                                      const ActionAssembler& last, const std::string& catchVariable,
                                      int catchRegister) {
  const Bytes t = body.Code(), c = handler.Code(), f = last.Code();
  const bool hasCatch = !c.empty() || !catchVariable.empty() || catchRegister >= 0;
  Bytes b;
  U8(b, (catchRegister >= 0 ? 4 : 0) | (f.empty() ? 0 : 2) | (hasCatch ? 1 : 0));
  // The try block jumps over the catch block when it ends normally.
  Bytes tryCode = t;
  if (hasCatch) {
    U8(tryCode, static_cast<int>(swf::avm1::Op::Jump));
    U16(tryCode, 2);
    U16(tryCode, static_cast<int>(c.size()));
  }
  U16(b, static_cast<int>(tryCode.size()));
  U16(b, static_cast<int>(c.size()));
  U16(b, static_cast<int>(f.size()));
  if (catchRegister >= 0)
    U8(b, catchRegister);
  else
    Str(b, catchVariable);
  Raw(swf::avm1::Op::Try, b);
  out_.insert(out_.end(), tryCode.begin(), tryCode.end());
  out_.insert(out_.end(), c.begin(), c.end());
  out_.insert(out_.end(), f.begin(), f.end());
  return *this;
}

Bytes ActionAssembler::Code() const {
  Bytes out = out_;
  for (const auto& f : fixups_) {
    const auto it = labels_.find(f.label);
    if (it == labels_.end()) throw std::logic_error("unknown label " + f.label);
    const auto offset = static_cast<std::int64_t>(it->second) - static_cast<std::int64_t>(f.from);
    out[f.at] = static_cast<std::uint8_t>(offset & 0xFF);
    out[f.at + 1] = static_cast<std::uint8_t>((offset >> 8) & 0xFF);
  }
  return out;
}

Bytes ActionAssembler::Finish() const {
  Bytes out = Code();
  out.push_back(0);
  return out;
}

}  // namespace zodi::swfwriter
