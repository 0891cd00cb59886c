// SPDX-License-Identifier: GPL-3.0-or-later
// Resource payloads: the first byte picks the type code (1 to 8), the second
// the lesson stream version; the rest is the payload.
#include "FuzzCommon.h"
#include "base/LessonStream.h"
#include "lesson/LessonDocument.h"

using namespace zodi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int type = data[0] % 8 + 1;
  LessonVersion = data[1] % (designer::kLessonStreamVersion + 1);
  std::unique_ptr<designer::TRecurso> r = designer::CreateResource(type);
  MemoryStream s(fuzz::ToBytes(data + 2, size - 2));
  try {
    r->LoadFromStream(s);
  } catch (const Exception&) {
    return 0;
  }
  (void)r->ToJson().Dump();
  (void)r->GetDescription();
  MemoryStream again;
  r->SaveToStream(again);
  MemoryStream compressed;
  try {
    r->SaveToStreamCompressed(compressed);
  } catch (const Exception&) {
  }
  again.Seek(0);
  std::unique_ptr<designer::TRecurso> copy = designer::CreateResource(type);
  copy->LoadFromStream(again);  // what was written reads back
  auto clone = r->Clone();
  return 0;
}
