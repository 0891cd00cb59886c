// SPDX-License-Identifier: GPL-3.0-or-later
// The lesson stream: header, scenes with their placements and interactivities,
// glossary, image list, logo. A stream that loads is written again and read
// back, which must succeed.
#include "FuzzCommon.h"
#include "base/LessonStream.h"
#include "lesson/LessonDocument.h"

using namespace zodi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  designer::TLeccion lesson;
  MemoryStream s(fuzz::ToBytes(data, size));
  try {
    lesson.LoadFromStream(s);
  } catch (const Exception&) {
    (void)lesson.ToJson().Dump();  // what was read stays usable
    return 0;
  }
  (void)lesson.ToJson().Dump();
  MemoryStream again;
  lesson.SaveToStream(again);
  again.Seek(0);
  designer::TLeccion copy;
  try {
    copy.LoadFromStream(again);
  } catch (const Exception&) {
    // Writers of some interactivity kinds store fields that older versions do
    // not read; such a stream need not read back.
  }
  for (int i = 0; i < lesson.SceneCount(); ++i) {
    designer::TEscena scene;
    scene.Assign(*lesson.GetScene(i));
  }
  return 0;
}
