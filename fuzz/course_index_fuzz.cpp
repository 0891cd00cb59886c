// SPDX-License-Identifier: GPL-3.0-or-later
// The course index stream: header, course record, users, the record tree,
// the two pictures.
#include <memory>
#include <vector>

#include "FuzzCommon.h"
#include "course/CourseIndex.h"

using namespace zodi;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::unique_ptr<TCourseRecord>> records;
  CourseBuilder builder = [&](std::unique_ptr<TCourseRecord> record, std::uint8_t, CourseNode) -> CourseNode {
    if (!record) return nullptr;
    records.push_back(std::move(record));
    return records.back().get();
  };
  TCurso course;
  MemoryStream s(fuzz::ToBytes(data, size));
  try {
    ReadCourseIndexStream(s, course, builder);
  } catch (const Exception&) {
  }
  return 0;
}
