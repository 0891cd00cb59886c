// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The catalogue's tree as its building rules make it from the records of the
// course index: chapters, lessons and questionnaires become nodes with their
// kind as icon; external resources become nodes (direct targets and
// attachments) or are gathered into "Material didáctico" groups; records of
// other kinds make no node and hand their children to the top level.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "course/CourseIndex.h"
#include "course/CourseRecords.h"

namespace zodi {

inline constexpr int kIconMaterialGroup = 1;
inline constexpr int kIconExternal = 15;
inline constexpr const char* kMaterialGroupText = "Material did\xE1" "ctico";

struct CatalogueNode {
  int Icon = 0;
  AnsiString Text;
  std::unique_ptr<TCourseRecord> Data;
  CatalogueNode* Parent = nullptr;
  std::vector<std::unique_ptr<CatalogueNode>> Children;
};

class CatalogueTree {
 public:
  // Given an attachment's extension (with its leading point), tells whether a
  // file type is registered for it; each registered attachment gets the next
  // icon index from 16 on, as its type's icon is appended to the image list.
  using FileTypeLookup = std::function<bool(const AnsiString& extension)>;

  explicit CatalogueTree(const TCurso& course, FileTypeLookup lookup = {})
      : course_(course), lookup_(std::move(lookup)) {}

  // The builder to hand to the index reader.
  CourseBuilder Builder();

  const std::vector<std::unique_ptr<CatalogueNode>>& TopLevel() const { return top_; }
  // Every node in depth-first order.
  std::vector<const CatalogueNode*> AllNodes() const;

  // Whether the open command is enabled for a node of this icon.
  static bool CanOpen(int icon) { return icon == 1 || (icon >= 10 && icon <= 13) || icon > 14; }

 private:
  CatalogueNode* AddNode(CatalogueNode* parent, int icon, AnsiString text,
                         std::unique_ptr<TCourseRecord> data);
  const TCurso& course_;
  FileTypeLookup lookup_;
  std::vector<std::unique_ptr<CatalogueNode>> top_;
  CatalogueNode* last_ = nullptr;  // the most recently created node, at any depth
  int nextIcon_ = 16;
};

// The extension of a file name with its leading point ("" when none).
AnsiString ExtractFileExt(const AnsiString& name);
// The file name part of a path written with '\' or '/' separators.
AnsiString ExtractFileName(const AnsiString& path);
// A plain file name for a file inside "Adjuntos": not empty, no separators,
// not "." or "..", no drive or control characters.
bool IsPlainAttachmentName(const AnsiString& name);

}  // namespace zodi
