// SPDX-License-Identifier: GPL-3.0-or-later
#include "course/CatalogueTree.h"

namespace zodi {

CatalogueNode* CatalogueTree::AddNode(CatalogueNode* parent, int icon, AnsiString text,
                                      std::unique_ptr<TCourseRecord> data) {
  auto node = std::make_unique<CatalogueNode>();
  node->Icon = icon;
  node->Text = std::move(text);
  node->Data = std::move(data);
  node->Parent = parent;
  auto& list = parent ? parent->Children : top_;
  list.push_back(std::move(node));
  last_ = list.back().get();
  return last_;
}

CourseBuilder CatalogueTree::Builder() {
  return [this](std::unique_ptr<TCourseRecord> record, std::uint8_t kind, CourseNode parentNode) -> CourseNode {
    auto* parent = static_cast<CatalogueNode*>(parentNode);
    if (!record) return nullptr;
    if (auto* chapter = dynamic_cast<TCapitulo*>(record.get())) {
      AnsiString name = chapter->Name;
      return AddNode(parent, kind, std::move(name), std::move(record));
    }
    if (auto* lesson = dynamic_cast<TLeccion*>(record.get())) {
      AnsiString name = lesson->Name;
      return AddNode(parent, kind, std::move(name), std::move(record));
    }
    if (auto* q = dynamic_cast<TCuestionario*>(record.get())) {
      AnsiString name = q->Name;
      return AddNode(parent, kind, std::move(name), std::move(record));
    }
    if (auto* ext = dynamic_cast<TRecursoExterno*>(record.get())) {
      if (ext->LinkKind == kLinkMaterial) {
        if (last_ && last_->Icon == kIconMaterialGroup) {
          static_cast<TMateriales*>(last_->Data.get())->Files.push_back(ext->Target);
          return nullptr;  // the record itself is discarded
        }
        auto group = std::make_unique<TMateriales>();
        group->Files.push_back(ext->Target);
        group->CourseId = course_.CourseId;
        return AddNode(parent, kIconMaterialGroup, kMaterialGroupText, std::move(group));
      }
      int icon = kIconExternal;
      if (ext->LinkKind != kLinkDirect && lookup_ && lookup_(ExtractFileExt(ext->Target)))
        icon = nextIcon_++;
      AnsiString name = ext->Name;
      return AddNode(parent, icon, std::move(name), std::move(record));
    }
    return nullptr;
  };
}

std::vector<const CatalogueNode*> CatalogueTree::AllNodes() const {
  std::vector<const CatalogueNode*> out;
  std::vector<const CatalogueNode*> stack;
  for (auto it = top_.rbegin(); it != top_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const CatalogueNode* n = stack.back();
    stack.pop_back();
    out.push_back(n);
    for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

AnsiString ExtractFileExt(const AnsiString& name) {
  const size_t dot = name.find_last_of(".\\/:");
  if (dot == AnsiString::npos || name[dot] != '.') return {};
  return name.substr(dot);
}

AnsiString ExtractFileName(const AnsiString& path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == AnsiString::npos ? path : path.substr(sep + 1);
}

bool IsPlainAttachmentName(const AnsiString& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c == ':' || c < 32) return false;
  return true;
}

}  // namespace zodi
