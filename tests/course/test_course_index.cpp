// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/Jpeg.h"
#include "course/CourseIndex.h"
#include "course/CourseIndexWriter.h"
#include "support/TempDir.h"

using namespace zodi;

namespace {

// A tree recorded by the builder: each node names its kind, record and parent.
struct Node {
  std::uint8_t kind;
  std::unique_ptr<TCourseRecord> record;
  int parent;  // -1: top level
};

struct Tree {
  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<std::uint8_t> delivered;  // every kind given to the builder, in order
  CourseBuilder Builder() {
    return [this](std::unique_ptr<TCourseRecord> rec, std::uint8_t kind, CourseNode parent) -> CourseNode {
      delivered.push_back(kind);
      if (!rec) return nullptr;  // like the catalogue: no node for kinds without a class
      int parentIndex = -1;
      for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].get() == parent) parentIndex = static_cast<int>(i);
      nodes.push_back(std::make_unique<Node>(Node{kind, std::move(rec), parentIndex}));
      return nodes.back().get();
    };
  }
  template <class T>
  const T& Get(size_t i) const { return dynamic_cast<const T&>(*nodes.at(i)->record); }
};

template <class T, class... F>
std::shared_ptr<TCourseRecord> Rec(F&&... setup) {
  auto r = std::make_shared<T>();
  (setup(*r), ...);
  return r;
}

IndexTreeRecord Chapter(const char* name, const char* id, std::vector<IndexTreeRecord> children = {}) {
  return {kKindChapter, Rec<TCapitulo>([&](TCapitulo& c) { c.Name = name; c.CourseId = id; }),
          std::move(children)};
}
IndexTreeRecord Lesson(std::uint8_t kind, const char* name, const char* file) {
  return {kind, Rec<TLeccion>([&](TLeccion& l) { l.Name = name; l.FileName = file; }), {}};
}
IndexTreeRecord External(const char* name, const char* target, std::uint8_t link) {
  return {kKindExternal, Rec<TRecursoExterno>([&](TRecursoExterno& e) {
            e.Name = name; e.Target = target; e.LinkKind = link; }), {}};
}

CourseIndexContent FullCourse() {
  CourseIndexContent c;
  c.Title = "Curso de Ofim\xE1tica";
  c.ExtraText = "extra";
  c.CourseId = "C-77";
  c.LocalLogin = true;
  c.ServerUrl = "http://127.0.0.1/login";
  c.Users = {{"Ana", "uno"}, {"ana", "dos"}};
  auto q = Rec<TCuestionario>([](TCuestionario& x) {
    x.Name = "Repaso";
    x.Lines = {"L1", "L2"};
    x.Option = 2;
  });
  c.Records.push_back(Chapter("Cap\xEDtulo 1", "own", {Lesson(10, "Lecci\xF3n A", "dir\\a.les"),
                                                      Lesson(13, "B", "b.les")}));
  c.Records.push_back({kKindQuestionnaire, q, {}});
  c.Records.push_back(External("Web", "http://example.org", kLinkDirect));
  c.Records.push_back({6, nullptr, {Lesson(11, "Hijo1", "h1"), Lesson(12, "Hijo2", "h2")}});
  Bitmap pic(8, 6);
  pic.Fill(0x00FF8040);
  c.BackgroundJpeg = EncodeJpeg(pic, 90);
  return c;
}

// A version 12 header with an empty course record, up to the user count.
MemoryStream EmptyCourseHeader() {
  MemoryStream s;
  s.Write("ZOLE_Cource_12", 14);
  s.WriteUInt8(0);
  for (int i = 0; i < 3; ++i) s.WriteInt32(0);  // title, extra text, course id
  s.WriteFloat64(0);
  s.WriteUInt8(0);
  s.WriteUInt8(0);
  s.WriteInt32(0);  // server address
  return s;
}

bool Read(const Bytes& data, TCurso& course, Tree& tree, int* version = nullptr) {
  MemoryStream s(data);
  return ReadCourseIndexStream(s, course, tree.Builder(), version);
}

}  // namespace

TEST(CourseIndexVersion, TwoCharactersReadAsDecimalOrTen) {
  const struct { const char* text; int version; } cases[] = {
      {"12", 12}, {"09", 9}, {"1a", 10}, {"xx", 10}, {" 7", 7}, {"11", 11}};
  for (const auto& c : cases) EXPECT_EQ(ParseIndexVersion(c.text[0], c.text[1]), c.version) << c.text;
}

TEST(CourseIndex, ReadsCourseUsersTreeAndPicturesInFileOrder) {
  TCurso course;
  Tree tree;
  int version = 0;
  ASSERT_TRUE(Read(WriteCourseIndexStream(FullCourse()), course, tree, &version));
  EXPECT_EQ(version, 12);
  EXPECT_EQ(course.Title, "Curso de Ofim\xE1tica");
  EXPECT_EQ(course.ExtraText, "extra");
  EXPECT_EQ(course.CourseId, "C-77");
  EXPECT_TRUE(course.LocalLogin);
  EXPECT_FALSE(course.OnlineLogin);
  EXPECT_EQ(course.ServerUrl, "http://127.0.0.1/login");
  ASSERT_EQ(course.UserCount(), 2);  // same name twice: both kept, in order
  EXPECT_EQ(course.GetUser(0)->Password, "uno");
  EXPECT_EQ(course.GetUser(1)->Password, "dos");
  EXPECT_EQ(course.GetUser(2), nullptr);
  EXPECT_EQ(course.GetUser(-1), nullptr);

  EXPECT_EQ(tree.delivered, (std::vector<std::uint8_t>{9, 10, 13, 4, 15, 6, 11, 12}));
  ASSERT_EQ(tree.nodes.size(), 7u);
  EXPECT_EQ(tree.Get<TCapitulo>(0).CourseId, "own");  // version 11+: the chapter's own id
  EXPECT_EQ(tree.Get<TLeccion>(1).FileName, "dir\\a.les");
  EXPECT_EQ(tree.Get<TLeccion>(1).CourseId, "C-77");
  EXPECT_EQ(tree.nodes[1]->parent, 0);
  EXPECT_EQ(tree.nodes[2]->parent, 0);
  EXPECT_EQ(tree.Get<TCuestionario>(3).Lines, (std::vector<AnsiString>{"L1", "L2"}));
  EXPECT_EQ(tree.Get<TRecursoExterno>(4).LinkKind, 1);
  EXPECT_EQ(tree.Get<TRecursoExterno>(4).CourseId, "C-77");
  // Kind 6 makes no node: its children go to the top level.
  EXPECT_EQ(tree.nodes[5]->parent, -1);
  EXPECT_EQ(tree.nodes[6]->parent, -1);

  EXPECT_TRUE(course.LoginPicture.Empty());
  EXPECT_EQ(course.BackgroundPicture.Width(), 8);
  EXPECT_EQ(course.BackgroundPicture.Height(), 6);
}

TEST(CourseIndex, VersionTenChapterTakesTheCourseId) {
  CourseIndexContent c;
  c.VersionText = "10";
  c.CourseId = "CID";
  c.Records.push_back(Chapter("Uno", "ignored-not-written"));
  c.Records.push_back(Lesson(10, "L", "l.les"));
  TCurso course;
  Tree tree;
  ASSERT_TRUE(Read(WriteCourseIndexStream(c), course, tree));
  ASSERT_EQ(tree.nodes.size(), 2u);
  EXPECT_EQ(tree.Get<TCapitulo>(0).Name, "Uno");
  EXPECT_EQ(tree.Get<TCapitulo>(0).CourseId, "CID");
  EXPECT_EQ(tree.Get<TLeccion>(1).Name, "L");
}

TEST(CourseIndex, StoredEncodingsOfTextsFlagsOptionAndPictures) {
  // Hand-written stream: negative text length, flag 2, option 258, a picture
  // flag with size 0 followed directly by the next field.
  MemoryStream s;
  s.Write("ZOLE_Cource_11", 14);
  s.WriteUInt8(0);
  s.WriteInt32(-5);  // Title: empty, nothing follows the length
  s.WriteInt32(0);   // ExtraText
  s.WriteInt32(2);
  s.Write("ID", 2);
  s.WriteFloat64(0);
  s.WriteUInt8(2);  // LocalLogin: any non-zero is true
  s.WriteUInt8(0);
  s.WriteInt32(0);  // ServerUrl
  s.WriteInt32(0);  // users
  s.WriteInt32(1);  // one record: a questionnaire
  s.WriteUInt8(4);
  s.WriteInt32(1);
  s.Write("Q", 1);
  s.WriteInt32(8);
  s.Write("a\rb\r\nc\nd", 8);
  s.WriteInt32(258);
  s.WriteInt32(0);  // no children
  s.WriteUInt8(1);  // login picture present, size 0
  s.WriteInt32(0);
  s.WriteUInt8(0);  // no background
  TCurso course;
  Tree tree;
  MemoryStream in(s.Data());
  ASSERT_TRUE(ReadCourseIndexStream(in, course, tree.Builder()));
  EXPECT_EQ(course.Title, "");
  EXPECT_EQ(course.CourseId, "ID");
  EXPECT_TRUE(course.LocalLogin);
  const auto& q = tree.Get<TCuestionario>(0);
  EXPECT_EQ(q.Option, 2);
  EXPECT_EQ(q.Lines, (std::vector<AnsiString>{"a", "b", "c", "d"}));
  EXPECT_TRUE(course.LoginPicture.Empty());
  EXPECT_EQ(in.Remaining(), 0u);
}

TEST(CourseIndex, InvalidHeaderReadsNothing) {
  const std::vector<Bytes> cases = {
      Bytes{},
      Bytes{'Z', 'O', 'L', 'E'},
      [] { Bytes b = WriteCourseIndexStream(FullCourse()); b[0] = 'z'; return b; }(),
      [] { Bytes b = WriteCourseIndexStream(FullCourse()); b[11] = '-'; return b; }(),
  };
  for (const auto& data : cases) {
    TCurso course;
    Tree tree;
    EXPECT_FALSE(Read(data, course, tree));
    EXPECT_EQ(course.Title, "Nuevo Curso");
    EXPECT_TRUE(tree.delivered.empty());
  }
}

TEST(CourseIndex, EmptyIndexIsValid) {
  CourseIndexContent c;
  TCurso course;
  Tree tree;
  EXPECT_TRUE(Read(WriteCourseIndexStream(c), course, tree));
  EXPECT_TRUE(tree.nodes.empty());
  EXPECT_TRUE(course.BackgroundPicture.Empty());
}

TEST(CourseIndex, EveryTruncationEndsWithAnErrorAndKeepsWhatWasRead) {
  const Bytes full = WriteCourseIndexStream(FullCourse());
  for (size_t n = 0; n < full.size(); ++n) {
    Bytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    TCurso course;
    Tree tree;
    if (n < 14) {
      EXPECT_FALSE(Read(cut, course, tree));
      continue;
    }
    try {
      Read(cut, course, tree);
      ADD_FAILURE() << "a stream cut at " << n << " bytes was read as complete";
    } catch (const EStreamError&) {
    } catch (const EImageError&) {
    }
    if (n > 60) {
      EXPECT_EQ(course.Title, "Curso de Ofim\xE1tica") << n;
    }
  }
}

TEST(CourseIndex, CountsBeyondTheDataAreErrorsNotAllocations) {
  for (int patchOffset : {0, 1}) {
    MemoryStream s = EmptyCourseHeader();
    if (patchOffset == 0) {
      s.WriteInt32(0x7FFFFFFF);  // users
    } else {
      s.WriteInt32(0);
      s.WriteInt32(0x7FFFFFFF);  // records
    }
    TCurso course;
    Tree tree;
    MemoryStream in(s.Data());
    EXPECT_THROW(ReadCourseIndexStream(in, course, tree.Builder()), EStreamError);
  }
}

TEST(CourseIndex, NestingBeyondTheLimitIsAnErrorAfterWhatWasRead) {
  // 100000 nested records of an unknown kind, each with one child.
  MemoryStream s = EmptyCourseHeader();
  s.WriteInt32(0);
  s.WriteInt32(1);
  const int depth = 100000;
  for (int i = 0; i < depth; ++i) {
    s.WriteUInt8(7);
    s.WriteInt32(i + 1 < depth ? 1 : 0);
  }
  s.WriteUInt8(0);
  s.WriteUInt8(0);
  TCurso course;
  Tree tree;
  MemoryStream in(s.Data());
  EXPECT_THROW(ReadCourseIndexStream(in, course, tree.Builder()), EStreamError);
  EXPECT_EQ(tree.delivered.size(), 256u);
}

TEST(CourseIndexFile, PasswordArchiveRoundTripAndArchiveErrors) {
  test::TempDir dir;
  const std::string path = dir.File("Index.DCD");
  WriteCourseIndexFile(path, FullCourse(), "clave-de-prueba");
  {
    TCurso course;
    Tree tree;
    EXPECT_TRUE(ReadCourseIndex(path, course, tree.Builder(), "clave-de-prueba"));
    EXPECT_EQ(course.CourseId, "C-77");
  }
  TCurso course;
  Tree tree;
  EXPECT_THROW(ReadCourseIndex(path, course, tree.Builder(), "otra"), EArchiveError);
  EXPECT_THROW(ReadCourseIndex(dir.File("missing.DCD"), course, tree.Builder(), "x"), EArchiveError);
  EXPECT_EQ(course.Title, "Nuevo Curso");
}
