// SPDX-License-Identifier: GPL-3.0-or-later
// Every interactivity kind: the factory, reading and writing the lesson
// stream payload, version-gated fields, defaults, copying and the inspection
// object.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "InteractivityFixtures.h"
#include "interactivity/DragDropVideo.h"
#include "interactivity/EditorKinds.h"
#include "interactivity/MultiEditor.h"
#include "interactivity/PointerKinds.h"
#include "interactivity/Questions.h"
#include "interactivity/TextWrite.h"

namespace zodi {
namespace {

using namespace zodi::testing;

const std::map<int, std::string> kClassOfKind = {
    {0, "TNoInteractivity"},           {1, "TControlInteractivity"},
    {2, "TClicInteractivity"},         {3, "TTwoClicInteractivity"},
    {4, "TListInteractivity"},         {5, "TNumEditorInteractivity"},
    {6, "TTextEditorInteractivity"},   {7, "TTextWriteInteractivity"},
    {8, "TQuestionsInteractivity"},    {9, "TMultiEditorInteractivity"},
    {10, "TKeyPressInteractivity"},    {11, "TDragAndDropVideoInteractivity"},
};

TEST(InteractivityFactory, OneClassPerKindCode) {
  for (const auto& [kind, name] : kClassOfKind) {
    auto obj = CreateInteractivity(kind);
    ASSERT_TRUE(obj) << kind;
    EXPECT_EQ(obj->ClassName(), name);
    EXPECT_EQ(InteractivityKind(*obj), kind);
  }
  for (int kind : {-1, 12, 13, 255}) EXPECT_FALSE(CreateInteractivity(kind)) << kind;
  EXPECT_EQ(InteractivityKind(TInteractivityQuestion()), -1);
}

class EveryKind : public ::testing::TestWithParam<int> {};

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::Range(0, 12),
                         [](const auto& info) { return kClassOfKind.at(info.param); });

TEST_P(EveryKind, WritesBackExactlyTheBytesItRead) {
  const Bytes payload = KindPayload(GetParam());
  LessonVersionScope v(kNewestVersion);
  auto obj = CreateInteractivity(GetParam());
  MemoryStream s(payload);
  obj->LoadFromStream(s);
  EXPECT_EQ(s.Position(), payload.size()) << "the payload is read to its end, no further";
  EXPECT_EQ(SaveOf(*obj), payload);
}

TEST_P(EveryKind, PayloadCutShortRaisesAStreamError) {
  const Bytes payload = KindPayload(GetParam());
  LessonVersionScope v(kNewestVersion);
  for (std::size_t len = 0; len < payload.size(); ++len) {
    auto obj = CreateInteractivity(GetParam());
    MemoryStream s(Bytes(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(len)));
    EXPECT_THROW(obj->LoadFromStream(s), EStreamError) << "cut at " << len;
  }
}

TEST_P(EveryKind, CopiesAreDeepAndOutliveTheSource) {
  const Bytes payload = KindPayload(GetParam());
  auto source = LoadKind(GetParam(), payload);
  auto assigned = CreateInteractivity(GetParam());
  assigned->Assign(*source);
  auto cloned = source->Clone();
  EXPECT_EQ(cloned->ClassName(), std::string(source->ClassName()));
  source.reset();
  EXPECT_EQ(SaveOf(*assigned), payload);
  EXPECT_EQ(SaveOf(*cloned), payload);
  // Copying into an object that already holds data replaces it all.
  auto reused = LoadKind(GetParam(), payload);
  reused->Assign(*CreateInteractivity(GetParam()));
  EXPECT_EQ(SaveOf(*reused), SaveOf(*CreateInteractivity(GetParam())));
}

TEST_P(EveryKind, RefusesToCopyAnotherClass) {
  auto target = CreateInteractivity(GetParam());
  const Bytes before = SaveOf(*target);
  for (int other = 0; other < 12; ++other) {
    if (other == GetParam()) continue;
    auto source = LoadKind(other, KindPayload(other));
    try {
      target->Assign(*source);
      ADD_FAILURE() << "copied a " << source->ClassName();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Asignacion invalida");
    }
    EXPECT_EQ(SaveOf(*target), before);
  }
}

TEST_P(EveryKind, DamagedPayloadLoadsOrFailsWithAMessage) {
  const Bytes payload = KindPayload(GetParam());
  LessonVersionScope v(kNewestVersion);
  std::uint32_t seed = 12345u + static_cast<std::uint32_t>(GetParam());
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u, seed >> 8; };
  for (int round = 0; round < 300; ++round) {
    Bytes damaged = payload;
    for (int hits = 1 + static_cast<int>(next() % 3); hits > 0; --hits)
      damaged[next() % damaged.size()] = static_cast<std::uint8_t>(next());
    auto obj = CreateInteractivity(GetParam());
    MemoryStream s(damaged);
    try {
      obj->LoadFromStream(s);
      EXPECT_LE(s.Position(), damaged.size());
    } catch (const Exception&) {
      // A damaged payload may be refused, always with a message.
    }
  }
}

// The keys of the inspection object of each class.
const std::map<int, std::vector<std::string>> kInspectKeys = {
    {0, {"AutoAdvance", "NextEnabledWhileWaiting"}},
    {1, {"ScreenName", "CorrectOption"}},
    {2, {"Box", "DoubleClick", "RightClick", "ShowCross", "Cursor"}},
    {3, {"FirstBox", "SecondBox", "Ordered", "Cursor"}},
    {4, {"Items", "CorrectIndex", "Left", "Top", "Right", "Bottom", "Font", "ScreenName",
         "ConfirmOption", "ConfirmKey1", "ConfirmKey2"}},
    {5, {"CorrectValue", "DisplayFormat", "Left", "Top", "Right", "Bottom", "Font", "ScreenName",
         "ConfirmOption", "ConfirmKey1", "ConfirmKey2"}},
    {6, {"CorrectText", "CaseSensitive", "Left", "Top", "Right", "Bottom", "Font", "ScreenName",
         "ConfirmOption", "ConfirmKey1", "ConfirmKey2"}},
    {7, {"Left", "Top", "PromptDataSize"}},
    {8, {"Questions"}},
    {9, {"ScreenName", "ConfirmOption", "StepKey1", "StepKey2", "LastKey1", "LastKey2", "Editors"}},
    {10, {"Key", "Shift"}},
    {11, {"MovieDataSize", "VideoBox", "StartArea", "EndArea", "RightButton", "ShowMarkers",
          "FileName", "Tolerance"}},
};

void ExpectKeys(const Json& j, const std::vector<std::string>& keys) {
  for (const auto& k : keys) EXPECT_TRUE(j.Find(k)) << "missing " << k << " in " << j.Dump();
}

TEST_P(EveryKind, InspectionObjectHasTheClassAndItsFields) {
  const Json j = LoadKind(GetParam(), KindPayload(GetParam()))->ToJson();
  ASSERT_TRUE(j.Find("Class"));
  EXPECT_EQ(j.Find("Class")->Dump(), "\"" + kClassOfKind.at(GetParam()) + "\"");
  ExpectKeys(j, kInspectKeys.at(GetParam()));
}

TEST(InspectionObject, NestedRecordsAndValues) {
  const std::vector<std::string> fontKeys = {"BackColor", "Name",   "Size",     "Color",
                                             "Bold",      "Italic", "Underline"};
  const std::vector<std::string> boxKeys = {"Left", "Top", "Right", "Bottom"};

  const Json clic = LoadKind(kClicInteractivity, KindPayload(kClicInteractivity))->ToJson();
  EXPECT_EQ(clic.Find("Box")->Dump(), R"({"Left":10,"Top":20,"Right":110,"Bottom":60})");
  EXPECT_EQ(clic.Find("Cursor")->Dump(), "-21");

  const Json list = LoadKind(kListInteractivity, KindPayload(kListInteractivity))->ToJson();
  ExpectKeys(*list.Find("Font"), fontKeys);
  EXPECT_EQ(list.Find("Items")->Dump(), "[\"Uno\",\"Dos\",\"A\xC3\xB1o\"]");  // UTF-8

  const Json video =
      LoadKind(kDragAndDropVideoInteractivity, KindPayload(kDragAndDropVideoInteractivity))
          ->ToJson();
  for (const char* box : {"VideoBox", "StartArea", "EndArea"}) ExpectKeys(*video.Find(box), boxKeys);
  EXPECT_EQ(video.Find("MovieDataSize")->Dump(), "4");

  const Json questions =
      LoadKind(kQuestionsInteractivity, KindPayload(kQuestionsInteractivity))->ToJson();
  const std::string q = questions.Find("Questions")->Dump();
  EXPECT_NE(q.find(R"("Answers":["1S)" "\xC3\xAD" R"(","0No"])"), std::string::npos) << q;
  EXPECT_NE(q.find(R"("Explanation":"Lo es.")"), std::string::npos) << q;

  auto multi = LoadKind(kMultiEditorInteractivity, KindPayload(kMultiEditorInteractivity));
  auto& editors = static_cast<TMultiEditorInteractivity&>(*multi).Editors;
  const Json text = editors[0]->ToJson();
  const Json num = editors[1]->ToJson();
  ExpectKeys(text, {"Class", "Font", "Left", "Top", "Right", "Bottom", "EditorName", "CorrectText",
                    "CaseSensitive"});
  ExpectKeys(num, {"Class", "Font", "Left", "Top", "Right", "Bottom", "EditorName", "CorrectValue",
                   "DisplayFormat"});
  EXPECT_EQ(text.Find("Class")->Dump(), "\"TMultiEditorInteractivityText\"");
  EXPECT_EQ(num.Find("Class")->Dump(), "\"TMultiEditorInteractivityNum\"");
  EXPECT_EQ(multi->ToJson().Find("Editors")->Dump().find("Jos\xC3\xA9") != std::string::npos, true);
}

TEST(Defaults, FreshObjects) {
  TNoInteractivity none;
  EXPECT_FALSE(none.AutoAdvance);
  EXPECT_FALSE(none.NextEnabledWhileWaiting);

  TClicInteractivity clic;
  EXPECT_FALSE(clic.DoubleClick);
  EXPECT_FALSE(clic.RightClick);
  EXPECT_TRUE(clic.ShowCross);
  EXPECT_EQ(clic.Cursor, -2);

  TTwoClicInteractivity two;
  EXPECT_FALSE(two.Ordered);
  EXPECT_EQ(two.Cursor, -2);

  TTextEditorInteractivity text;
  EXPECT_FALSE(text.CaseSensitive);
  EXPECT_EQ(text.Font.BackColor, 16777215);

  TDragAndDropVideoInteractivity video;
  EXPECT_EQ(video.MovieData.Size(), 0u);
  EXPECT_TRUE(video.AuxBoolean);
  EXPECT_FALSE(video.RightButton);
  EXPECT_FALSE(video.ShowMarkers);
  EXPECT_FALSE(video.Dragging);
  EXPECT_EQ(video.Tolerance, 50);

  TMultiEditorInteractivity multi;
  EXPECT_EQ(multi.AddTextEditor().EditorName, "Editor de Texto");
  EXPECT_EQ(multi.AddNumEditor().EditorName, "Editor Num\xE9rico");
  EXPECT_FALSE(multi.OnDone);

  for (const auto& [kind, name] : kClassOfKind) {
    auto obj = CreateInteractivity(kind);
    EXPECT_FALSE(obj->OnCorrect) << name;
    EXPECT_FALSE(obj->OnIncorrect) << name;
    EXPECT_EQ(obj->Viewer, nullptr) << name;
    EXPECT_FALSE(obj->NextEnabled()) << name;
  }
}

// Payloads of older lesson streams, without the fields added later.
struct GateCase {
  const char* name;
  int kind;
  int version;
  std::function<void(MemoryStream&)> write;
  std::function<void(const TInteractivity&)> check;
};

void WriteEditorTail(MemoryStream& m) {
  WriteString(m, "Pantalla");
  WriteString(m, "Aceptar");
  WriteString(m, "Enter");
  WriteString(m, "F2");
}

const GateCase kGateCases[] = {
    {"no interactivity before 16", 0, 15, [](MemoryStream&) {},
     [](const TInteractivity& i) {
       EXPECT_FALSE(static_cast<const TNoInteractivity&>(i).AutoAdvance);
     }},
    {"no interactivity from 16", 0, 16,
     [](MemoryStream& m) {
       WriteBoolean(m, true);
       WriteBoolean(m, true);
     },
     [](const TInteractivity& i) {
       const auto& n = static_cast<const TNoInteractivity&>(i);
       EXPECT_TRUE(n.AutoAdvance);
       EXPECT_TRUE(n.NextEnabledWhileWaiting);
     }},
    {"click box before 13", 2, 12, [](MemoryStream& m) { WriteInts(m, {1, 2, 3, 4}); },
     [](const TInteractivity& i) {
       const auto& c = static_cast<const TClicInteractivity&>(i);
       EXPECT_EQ(c.Box, (TBox{1, 2, 3, 4}));
       EXPECT_TRUE(c.ShowCross);
       EXPECT_EQ(c.Cursor, -2);
     }},
    {"click box from 13", 2, 26,
     [](MemoryStream& m) {
       WriteInts(m, {1, 2, 3, 4});
       WriteBoolean(m, true);
       WriteBoolean(m, true);
       WriteBoolean(m, false);
     },
     [](const TInteractivity& i) {
       const auto& c = static_cast<const TClicInteractivity&>(i);
       EXPECT_TRUE(c.DoubleClick);
       EXPECT_TRUE(c.RightClick);
       EXPECT_FALSE(c.ShowCross);
       EXPECT_EQ(c.Cursor, -2);
     }},
    {"click box cursor from 27", 2, 27,
     [](MemoryStream& m) {
       WriteInts(m, {1, 2, 3, 4});
       WriteBoolean(m, false);
       WriteBoolean(m, false);
       WriteBoolean(m, true);
       WriteInteger(m, 0x0001FFFB);  // only the low 16 bits count: -5
     },
     [](const TInteractivity& i) {
       EXPECT_EQ(static_cast<const TClicInteractivity&>(i).Cursor, -5);
     }},
    {"two boxes before 27", 3, 26,
     [](MemoryStream& m) {
       WriteInts(m, {1, 2, 3, 4, 5, 6, 7, 8});
       WriteBoolean(m, true);
     },
     [](const TInteractivity& i) {
       const auto& t = static_cast<const TTwoClicInteractivity&>(i);
       EXPECT_EQ(t.SecondBox, (TBox{5, 6, 7, 8}));
       EXPECT_TRUE(t.Ordered);
       EXPECT_EQ(t.Cursor, -2);
     }},
    {"two boxes from 27", 3, 27,
     [](MemoryStream& m) {
       WriteInts(m, {1, 2, 3, 4, 5, 6, 7, 8});
       WriteBoolean(m, false);
       WriteInteger(m, -21);
     },
     [](const TInteractivity& i) {
       EXPECT_EQ(static_cast<const TTwoClicInteractivity&>(i).Cursor, -21);
     }},
    {"list before 13", 4, 12,
     [](MemoryStream& m) {
       WriteInteger(m, 1);
       WriteString(m, "Uno");
       WriteInts(m, {0, 1, 2, 3, 4});
       WriteFont(m);
     },
     [](const TInteractivity& i) {
       const auto& l = static_cast<const TListInteractivity&>(i);
       EXPECT_EQ(l.Bottom, 4);
       EXPECT_EQ(l.ConfirmKey1, "");
       EXPECT_TRUE(l.ImmediateJudgement());
     }},
    {"list from 13", 4, 13,
     [](MemoryStream& m) {
       WriteInteger(m, -3);  // a negative count holds no item
       WriteInts(m, {0, 1, 2, 3, 4});
       WriteFont(m);
       WriteEditorTail(m);
     },
     [](const TInteractivity& i) {
       const auto& l = static_cast<const TListInteractivity&>(i);
       EXPECT_TRUE(l.Items.empty());
       EXPECT_EQ(l.ScreenName, "Pantalla");
       EXPECT_EQ(l.ConfirmOption, "Aceptar");
       EXPECT_EQ(l.ConfirmKey1, "Enter");
       EXPECT_EQ(l.ConfirmKey2, "F2");
     }},
    {"number before 13", 5, 12,
     [](MemoryStream& m) {
       WriteString(m, "#,##0");
       WriteDouble(m, -7.25);
       WriteFont(m);
       WriteInts(m, {1, 2, 3, 4});
     },
     [](const TInteractivity& i) {
       const auto& n = static_cast<const TNumEditorInteractivity&>(i);
       EXPECT_EQ(n.CorrectValue, -7.25);
       EXPECT_EQ(n.Left, 1);
       EXPECT_EQ(n.ScreenName, "");
     }},
    {"number from 13", 5, 13,
     [](MemoryStream& m) {
       WriteString(m, "");
       WriteDouble(m, 0);
       WriteFont(m);
       WriteInts(m, {1, 2, 3, 4});
       WriteEditorTail(m);
     },
     [](const TInteractivity& i) {
       EXPECT_EQ(static_cast<const TNumEditorInteractivity&>(i).ConfirmKey2, "F2");
     }},
    {"text before 13", 6, 12,
     [](MemoryStream& m) {
       WriteString(m, "Guardar");
       WriteFont(m);
       WriteInts(m, {1, 2, 3, 4});
     },
     [](const TInteractivity& i) {
       const auto& t = static_cast<const TTextEditorInteractivity&>(i);
       EXPECT_EQ(t.Bottom, 4);
       EXPECT_FALSE(t.CaseSensitive);
     }},
    {"text from 13", 6, 13,
     [](MemoryStream& m) {
       WriteString(m, "Guardar");
       WriteFont(m);
       WriteInts(m, {1, 2, 3, 4});
       WriteEditorTail(m);
       WriteBoolean(m, true);
     },
     [](const TInteractivity& i) {
       const auto& t = static_cast<const TTextEditorInteractivity&>(i);
       EXPECT_EQ(t.ConfirmOption, "Aceptar");
       EXPECT_TRUE(t.CaseSensitive);
     }},
};

class VersionGates : public ::testing::TestWithParam<GateCase> {};

INSTANTIATE_TEST_SUITE_P(Payloads, VersionGates, ::testing::ValuesIn(kGateCases),
                         [](const auto& info) {
                           std::string n;
                           for (char c : std::string(info.param.name)) n += std::isalnum(c) ? c : '_';
                           return n;
                         });

TEST_P(VersionGates, ReadsOnlyTheFieldsOfItsVersion) {
  const GateCase& c = GetParam();
  const Bytes payload = Build(c.write);
  LessonVersionScope v(c.version);
  auto obj = CreateInteractivity(c.kind);
  MemoryStream s(payload);
  obj->LoadFromStream(s);
  EXPECT_EQ(s.Position(), payload.size());
  c.check(*obj);
}

TEST(Robustness, CountsBeyondTheDataAreRefusedBeforeAllocating) {
  struct Case {
    int kind;
    std::function<void(MemoryStream&)> write;
  };
  const Case cases[] = {
      {kListInteractivity, [](MemoryStream& m) { WriteInteger(m, 0x7FFFFFFF); }},
      {kListInteractivity,
       [](MemoryStream& m) {
         WriteInteger(m, 3);  // three items need at least 12 bytes
         WriteString(m, "");
         WriteString(m, "");
       }},
      {kTextWriteInteractivity, [](MemoryStream& m) { WriteInts(m, {0, 0, 0x7FFFFFFF}); }},
      {kTextWriteInteractivity, [](MemoryStream& m) { WriteInts(m, {0, 0, 5, 1}); }},
      {kQuestionsInteractivity, [](MemoryStream& m) { WriteInts(m, {1000000, 0, 0}); }},
      {kDragAndDropVideoInteractivity, [](MemoryStream& m) { WriteInteger(m, 0x7FFFFFFF); }},
  };
  LessonVersionScope v(kNewestVersion);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto obj = CreateInteractivity(c.kind);
    MemoryStream s(Build(c.write));
    try {
      obj->LoadFromStream(s);
      ADD_FAILURE() << "loaded";
    } catch (const EStreamError& e) {
      EXPECT_STREQ(e.what(), kInvalidCountMessage);
    }
  }
}

TEST(Robustness, UnknownMultiEditorFieldTypeIsAnError) {
  const Bytes payload = Build([](MemoryStream& m) {
    for (int i = 0; i < 6; ++i) WriteString(m, "");
    WriteByte(m, 1);
    WriteByte(m, 2);  // neither text nor number
    WriteFont(m);
    WriteInts(m, {1, 2, 3, 4});
    WriteByte(m, 0);
    WriteString(m, "Campo");
    WriteString(m, "x");
    WriteBoolean(m, false);
  });
  TMultiEditorInteractivity multi;
  MemoryStream s(payload);
  EXPECT_THROW(multi.LoadFromStream(s), EStreamError);
}

TEST(Robustness, EmptyPayloadsOfVariableKinds) {
  struct Case {
    int kind;
    std::function<void(MemoryStream&)> write;
  };
  const Case cases[] = {
      {kTextWriteInteractivity, [](MemoryStream& m) { WriteInts(m, {3, 4, -1}); }},
      {kQuestionsInteractivity, [](MemoryStream& m) { WriteInteger(m, -8); }},
      {kDragAndDropVideoInteractivity,
       [](MemoryStream& m) {
         WriteInteger(m, 0);
         WriteInts(m, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
         WriteInts(m, {1, 0, 0});
         WriteString(m, "");
         WriteInts(m, {0, 0, 50});
       }},
  };
  LessonVersionScope v(kNewestVersion);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const Bytes payload = Build(c.write);
    auto obj = CreateInteractivity(c.kind);
    MemoryStream s(payload);
    obj->LoadFromStream(s);
    EXPECT_EQ(s.Position(), payload.size());
  }
}

TEST(Robustness, ReloadingReplacesOwnedLists) {
  auto obj = LoadKind(kQuestionsInteractivity, KindPayload(kQuestionsInteractivity));
  MemoryStream again(KindPayload(kQuestionsInteractivity));
  obj->LoadFromStream(again);
  EXPECT_EQ(static_cast<TQuestionsInteractivity&>(*obj).QuestionCount(), 2);

  auto multi = LoadKind(kMultiEditorInteractivity, KindPayload(kMultiEditorInteractivity));
  MemoryStream more(KindPayload(kMultiEditorInteractivity));
  multi->LoadFromStream(more);
  EXPECT_EQ(static_cast<TMultiEditorInteractivity&>(*multi).EditorCount(), 2);
}

}  // namespace
}  // namespace zodi
