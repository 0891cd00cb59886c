// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "course/CatalogueTree.h"
#include "course/CourseIndexWriter.h"

using namespace zodi;

namespace {

IndexTreeRecord Ext(const char* name, const char* target, std::uint8_t link,
                    std::vector<IndexTreeRecord> children = {}) {
  auto e = std::make_shared<TRecursoExterno>();
  e->Name = name;
  e->Target = target;
  e->LinkKind = link;
  return {kKindExternal, e, std::move(children)};
}
IndexTreeRecord Chap(const char* name, std::vector<IndexTreeRecord> children = {}) {
  auto c = std::make_shared<TCapitulo>();
  c->Name = name;
  return {kKindChapter, c, std::move(children)};
}
IndexTreeRecord Les(std::uint8_t kind, const char* name) {
  auto l = std::make_shared<TLeccion>();
  l->Name = name;
  return {kind, l, {}};
}

// "Text(icon)[children]" for a compact comparison of whole trees.
std::string Describe(const std::vector<std::unique_ptr<CatalogueNode>>& nodes) {
  std::string out;
  for (const auto& n : nodes) {
    if (!out.empty()) out += ' ';
    out += n->Text + "(" + std::to_string(n->Icon) + ")";
    if (!n->Children.empty()) out += "[" + Describe(n->Children) + "]";
  }
  return out;
}

struct Built {
  TCurso course;
  std::unique_ptr<CatalogueTree> tree;
};

std::unique_ptr<Built> Build(std::vector<IndexTreeRecord> records) {
  CourseIndexContent c;
  c.CourseId = "CID";
  c.Records = std::move(records);
  auto b = std::make_unique<Built>();
  b->tree = std::make_unique<CatalogueTree>(b->course, [](const AnsiString& ext) { return ext == ".pdf"; });
  MemoryStream s(WriteCourseIndexStream(c));
  EXPECT_TRUE(ReadCourseIndexStream(s, b->course, b->tree->Builder()));
  return b;
}

}  // namespace

TEST(CatalogueTree, NodesGetTheirKindAsIconAndMaterialsAreGrouped) {
  auto b = Build({
      Chap("C", {Les(10, "L10"), Les(13, "L13"), Ext("m1", "a.doc", 3), Ext("m2", "b.doc", 3)}),
      Ext("m3", "c.doc", 3),  // follows the deeper group directly: merged into it
      Les(11, "L11"),
      Ext("m4", "d.doc", 3),  // after a lesson: a new group
      Ext("web", "http://x", 1),
      Ext("pdf", "manual.pdf", 0),
      Ext("zip", "datos.xyz", 2),
      {6, nullptr, {Les(12, "orphan")}},
  });
  EXPECT_EQ(Describe(b->tree->TopLevel()),
            "C(9)[L10(10) L13(13) Material did\xE1" "ctico(1)] L11(11) Material did\xE1" "ctico(1) web(15) "
            "pdf(16) zip(15) orphan(12)");
  const auto& chapter = *b->tree->TopLevel()[0];
  const auto* group = dynamic_cast<const TMateriales*>(chapter.Children[2]->Data.get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Files, (std::vector<AnsiString>{"a.doc", "b.doc", "c.doc"}));
  EXPECT_EQ(group->CourseId, "CID");
}

TEST(CatalogueTree, RegisteredAttachmentsTakeSuccessiveIcons) {
  auto b = Build({Ext("a", "a.pdf", 0), Ext("b", "b.PDF", 0), Ext("c", "c.pdf", 5)});
  EXPECT_EQ(Describe(b->tree->TopLevel()), "a(16) b(15) c(17)");
}

TEST(CatalogueTree, MaterialRecordWithChildrenGivesThemTheTopLevelWhenMerged) {
  auto b = Build({Ext("m1", "a", 3), Ext("m2", "b", 3, {Les(10, "child")})});
  EXPECT_EQ(Describe(b->tree->TopLevel()), "Material did\xE1" "ctico(1) child(10)");
}

TEST(CatalogueTree, OpenableIcons) {
  for (int icon = 0; icon < 20; ++icon)
    EXPECT_EQ(CatalogueTree::CanOpen(icon), icon == 1 || (icon >= 10 && icon <= 13) || icon > 14) << icon;
}

TEST(CatalogueTree, FileNameHelpers) {
  EXPECT_EQ(ExtractFileName("dir\\sub/lec.les"), "lec.les");
  EXPECT_EQ(ExtractFileExt("a.b\\file.PDF"), ".PDF");
  EXPECT_EQ(ExtractFileExt("dir.x\\file"), "");
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", "C:x"})
    EXPECT_FALSE(IsPlainAttachmentName(bad)) << bad;
  for (const char* good : {"manual.pdf", "..hidden", "notas de clase.doc"})
    EXPECT_TRUE(IsPlainAttachmentName(good)) << good;
}
