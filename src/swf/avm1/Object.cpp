// SPDX-License-Identifier: GPL-3.0-or-later
#include "swf/avm1/Object.h"

namespace zodi::swf::avm1 {

Property* Object::FindOwn(const std::string& key) {
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : &props_[it->second];
}

Property& Object::Put(const std::string& key, const std::string& name, const Value& v, std::uint8_t flags) {
  const auto it = index_.find(key);
  if (it != index_.end()) {
    Property& p = props_[it->second];
    p.value = v;
    p.getter = p.setter = nullptr;
    return p;
  }
  index_.emplace(key, static_cast<std::uint32_t>(props_.size()));
  Property p;
  p.key = key;
  p.name = name;
  p.value = v;
  p.flags = flags;
  props_.push_back(std::move(p));
  ++live_;
  return props_.back();
}

bool Object::RemoveOwn(const std::string& key) {
  const auto it = index_.find(key);
  if (it == index_.end()) return false;
  const std::uint32_t at = it->second;
  index_.erase(it);
  props_[at].live = false;
  --live_;
  // Keep the slots compact once many are dead.
  if (props_.size() > 16 && live_ < props_.size() / 2) {
    std::vector<Property> keep;
    keep.reserve(live_);
    for (auto& p : props_)
      if (p.live) keep.push_back(std::move(p));
    props_ = std::move(keep);
    index_.clear();
    for (std::uint32_t i = 0; i < props_.size(); ++i) index_.emplace(props_[i].key, i);
  }
  return true;
}

void Object::PutOldest(std::vector<Property> props) {
  std::vector<Property> all;
  all.reserve(props.size() + live_);
  for (auto& p : props)
    if (!index_.count(p.key)) all.push_back(std::move(p));
  live_ += all.size();
  for (auto& p : props_)
    if (p.live) all.push_back(std::move(p));
  props_ = std::move(all);
  index_.clear();
  for (std::uint32_t i = 0; i < props_.size(); ++i) index_.emplace(props_[i].key, i);
}

void Object::SetWatch(const std::string& key, Object* handler, const Value& data) {
  if (!watches_) watches_ = std::make_unique<std::unordered_map<std::string, Watch>>();
  (*watches_)[key] = {handler, data};
}

bool Object::RemoveWatch(const std::string& key) { return watches_ && watches_->erase(key) > 0; }

namespace {
void Add(std::vector<Cell*>& out, const Value& v) {
  if (v.type == Type::String) out.push_back(v.s);
  else if (v.type == Type::Object) out.push_back(v.o);
}
}  // namespace

void Object::Trace(std::vector<Cell*>& out) {
  if (proto) out.push_back(proto);
  Add(out, protoPrimitive);
  Add(out, primitive);
  for (auto* i : interfaces) out.push_back(i);
  for (auto& p : props_) {
    if (!p.live) continue;
    Add(out, p.value);
    if (p.getter) out.push_back(p.getter);
    if (p.setter) out.push_back(p.setter);
  }
  if (watches_)
    for (auto& [k, w] : *watches_) {
      out.push_back(w.handler);
      Add(out, w.data);
    }
}

void Function::Trace(std::vector<Cell*>& out) {
  Object::Trace(out);
  for (auto* o : scope) out.push_back(o);
  for (auto* s : pool) out.push_back(s);
  if (timeline) out.push_back(timeline);
}

void ArrayObject::Trace(std::vector<Cell*>& out) {
  Object::Trace(out);
  for (auto& v : items) Add(out, v);
}

std::int64_t ArrayIndex(const std::string& key) {
  if (key.empty() || key.size() > 10) return -1;
  if (key.size() > 1 && key[0] == '0') return -1;
  std::int64_t v = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v < 0x7FFFFFFF ? v : -1;
}

}  // namespace zodi::swf::avm1
