// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "LessonFixtures.h"

using namespace zodi;
using namespace zodi::designer;

namespace {
// A scene record with the given kind byte and payload, for LessonVersion.
Bytes SceneRecord(std::uint8_t kind, const Bytes& payload, const Bytes& after) {
  MemoryStream s;
  WriteInteger(s, 4);
  s.Write("Uno\xF1", 4);
  WriteByte(s, 0);  // ReturnPoint
  WriteByte(s, 1);  // WaitForNext
  WriteDouble(s, 2.0);  // AuxValue2
  WriteDouble(s, 1.0);  // AuxValue1
  WriteInteger(s, 5);
  WriteDateTime(s, 0.5);
  WriteInteger(s, 0);  // no placements
  WriteByte(s, kind);
  s.Write(payload);
  s.Write(after);
  return s.TakeData();
}

}  // namespace

TEST(Scene, AtTheEndOfTheStreamKeepsItsDefaults) {
  TEscena scene;
  MemoryStream empty;
  scene.LoadFromStream(empty);
  EXPECT_EQ(scene.ReturnPoint, 1);
  EXPECT_EQ(scene.WaitForNext, 1);
  EXPECT_EQ(scene.ErrorLimit, 3);
  EXPECT_EQ(scene.TimeLimit, 1.0 / 1440);
  EXPECT_EQ(scene.InteractivityOrder, -1);
  EXPECT_EQ(scene.PlacementCount(), 0);
  EXPECT_EQ(scene.Interactivity, nullptr);
}

TEST(Scene, VersionGatesOfTheSceneRecord) {
  const Bytes noPayload;
  const Bytes noInteractivityPayload = {1, 0, 0, 0, 0, 0, 0, 0};  // AutoAdvance, NextEnabledWhileWaiting
  const Bytes cornerAndOrder = {3, 6, 0, 0, 0};
  struct Case {
    int version;
    std::uint8_t kind;
    const Bytes& payload;
    std::size_t tailRead;  // bytes of cornerAndOrder read
    bool interactivity;
  } cases[] = {
      {15, 0, noPayload, 0, true},
      {16, 0, noInteractivityPayload, 0, true},
      {17, 0, noInteractivityPayload, 0, true},
      {18, 0, noInteractivityPayload, 1, true},
      {23, 0, noInteractivityPayload, 5, true},
      {27, 12, noPayload, 5, false},
      {27, 255, noPayload, 5, false},
  };
  for (const Case& c : cases) {
    LessonVersionScope scope(c.version);
    const Bytes bytes = SceneRecord(c.kind, c.payload, cornerAndOrder);
    MemoryStream s(bytes);
    TEscena scene;
    scene.LoadFromStream(s);
    EXPECT_EQ(s.Remaining(), cornerAndOrder.size() - c.tailRead) << c.version;
    EXPECT_EQ(scene.Name, "Uno\xF1");
    EXPECT_EQ(scene.ReturnPoint, 0);
    EXPECT_EQ(scene.AuxValue1, 1.0);
    EXPECT_EQ(scene.AuxValue2, 2.0);
    EXPECT_EQ(scene.ErrorLimit, 5);
    EXPECT_EQ(scene.TimeLimit, 0.5);
    EXPECT_EQ(scene.MessageCorner, c.tailRead >= 1 ? 3 : 0) << c.version;
    EXPECT_EQ(scene.InteractivityOrder, c.tailRead >= 5 ? 6 : -1) << c.version;
    ASSERT_EQ(scene.Interactivity != nullptr, c.interactivity) << c.version;
    if (c.interactivity) {
      EXPECT_STREQ(scene.Interactivity->ClassName(), "TNoInteractivity");
      EXPECT_EQ(static_cast<TNoInteractivity&>(*scene.Interactivity).AutoAdvance, c.version >= 16);
    }
    MemoryStream again;
    scene.SaveToStream(again);
    EXPECT_EQ(again.Data(), Bytes(bytes.begin(), bytes.end() - static_cast<std::ptrdiff_t>(cornerAndOrder.size() - c.tailRead)))
        << c.version;
  }
}

TEST(Placement, RecordSizesAndRoundTrip) {
  struct Case {
    std::int32_t keyLength;
    std::size_t size;
    std::int32_t resourceId;
  } cases[] = {{-1, 27, 0}, {22, 53, 42}, {0, 31, 42}, {-5, 31, 42}};
  for (const Case& c : cases) {
    MemoryStream s;
    for (std::int32_t v : {1, 2, 3, 4}) WriteInteger(s, v);
    WriteByte(s, 1);
    WriteInteger(s, 9);
    WriteByte(s, 1);
    WriteByte(s, 6);
    WriteInteger(s, c.keyLength);
    if (c.keyLength > 0) s.Write(std::string(static_cast<std::size_t>(c.keyLength), 'k').data(), static_cast<std::size_t>(c.keyLength));
    if (c.keyLength != -1) WriteInteger(s, 42);
    WriteInteger(s, 77);  // the next record
    s.Seek(0);
    TRecursoEscena p;
    p.LoadFromStream(s);
    EXPECT_EQ(s.Position(), c.size) << c.keyLength;
    EXPECT_EQ(p.ResourceId, c.resourceId);
    EXPECT_EQ(p.ResourceType, 6);
    EXPECT_EQ(p.Left, 1);
    EXPECT_EQ(p.Top, 2);
    EXPECT_EQ(p.Width, 3);
    EXPECT_EQ(p.Height, 4);
    EXPECT_EQ(p.ResourceKey.size(), static_cast<std::size_t>(std::max(c.keyLength, 0)));
    if (c.keyLength >= 0 && c.keyLength != 0) {
      MemoryStream again;
      p.SaveToStream(again);
      EXPECT_EQ(again.Data(), Bytes(s.Data().begin(), s.Data().begin() + static_cast<std::ptrdiff_t>(c.size)));
    }
  }
}

TEST(Placement, KeyLongerThanTheDataRaises) {
  MemoryStream s;
  for (int i = 0; i < 4; ++i) WriteInteger(s, 0);
  WriteByte(s, 0);
  WriteInteger(s, 0);
  WriteByte(s, 0);
  WriteByte(s, 1);
  WriteInteger(s, INT32_MAX);
  s.Seek(0);
  TRecursoEscena p;
  EXPECT_THROW(p.LoadFromStream(s), EStreamError);
}

TEST(Scene, AssignMakesADeepCopy) {
  TLeccion lesson;
  test::FillSampleLesson(lesson);
  const TEscena& source = *lesson.GetScene(1);
  auto copy = std::make_unique<TEscena>(nullptr);
  copy->Name = "old";
  copy->AddPlacement();
  copy->Assign(source);
  EXPECT_EQ(copy->Lesson, nullptr);  // not copied
  EXPECT_EQ(copy->WaitForNext, 0);
  ASSERT_EQ(copy->PlacementCount(), source.PlacementCount());
  for (int i = 0; i < source.PlacementCount(); ++i) {
    EXPECT_NE(copy->GetPlacement(i), source.GetPlacement(i));
    EXPECT_EQ(copy->GetPlacement(i)->Resource, source.GetPlacement(i)->Resource);  // shared
    EXPECT_EQ(copy->GetPlacement(i)->Left, source.GetPlacement(i)->Left);
  }
  ASSERT_NE(copy->Interactivity, nullptr);
  EXPECT_NE(copy->Interactivity.get(), source.Interactivity.get());
  EXPECT_STREQ(copy->Interactivity->ClassName(), "TQuestionsInteractivity");
  const std::string sourceJson = source.Interactivity->ToJson().Dump();
  EXPECT_EQ(copy->Interactivity->ToJson().Dump(), sourceJson);
  // Freeing the copy leaves the source intact, and the other way round.
  copy.reset();
  EXPECT_EQ(source.Interactivity->ToJson().Dump(), sourceJson);
  auto again = std::make_unique<TEscena>();
  again->Assign(source);
  lesson.Clear();
  EXPECT_EQ(again->Interactivity->ToJson().Dump(), sourceJson);
}

TEST(Scene, ClearKeepsLimitsAndOrder) {
  TEscena scene;
  scene.ErrorLimit = 9;
  scene.InteractivityOrder = 2;
  scene.ReturnPoint = 0;
  scene.Name = "x";
  scene.AddPlacement();
  scene.Clear();
  EXPECT_EQ(scene.ErrorLimit, 9);
  EXPECT_EQ(scene.InteractivityOrder, 2);
  EXPECT_EQ(scene.ReturnPoint, 1);
  EXPECT_TRUE(scene.Name.empty());
  EXPECT_EQ(scene.GetPlacement(0), nullptr);
}
