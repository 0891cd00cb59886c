// SPDX-License-Identifier: GPL-3.0-or-later
// Strict UTF-8 (RFC 3629) in the one decoder every text goes through, and
// JSON output that only ever carries well-formed UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "base/Json.h"
#include "base/Utf8.h"

namespace zodi {
namespace {

// The name only labels a failure, because the bytes themselves would not print legibly.
struct Form {
  const char* name;
  std::string bytes;
};

// Both the decoder test and the JSON test walk this table, so a form added here is checked in
// both. Several entries sit right beside a valid one in kBoundaries: E0 9F BF comes just before E0
// A0 80, and F4 90 80 80 just after F4 8F BF BF.
const Form kForbidden[] = {
    {"overlong two bytes (C0)", "\xC0\x80"},
    {"overlong two bytes (C1)", "\xC1\xBF"},
    {"overlong three bytes", "\xE0\x80\x80"},
    {"overlong three bytes, top", "\xE0\x9F\xBF"},
    {"overlong four bytes", "\xF0\x80\x80\x80"},
    {"overlong four bytes, top", "\xF0\x8F\xBF\xBF"},
    {"high surrogate", "\xED\xA0\x80"},
    {"low surrogate", "\xED\xBF\xBF"},
    {"past U+10FFFF", "\xF4\x90\x80\x80"},
    {"lead F5", "\xF5\x80\x80\x80"},
    {"five-byte lead", "\xF8\x88\x80\x80\x80"},
    {"FE", "\xFE"},
    {"FF", "\xFF"},
    {"lone continuation", "\x80"},
    {"truncated", "\xE2\x82"},
    {"bad continuation", "\xE2\x28\xA1"},
};

// The first and last code points around each change of length (0x7F/0x80, 0x7FF/0x800,
// 0xFFFF/0x10000), the two neighbours of the surrogate gap, and the highest code point.
const std::pair<std::string, char32_t> kBoundaries[] = {
    {"\x7F", 0x7F},           {"\xC2\x80", 0x80},         {"\xDF\xBF", 0x7FF},
    {"\xE0\xA0\x80", 0x800},  {"\xED\x9F\xBF", 0xD7FF},   {"\xEE\x80\x80", 0xE000},
    {"\xEF\xBF\xBF", 0xFFFF}, {"\xF0\x90\x80\x80", 0x10000}, {"\xF4\x8F\xBF\xBF", 0x10FFFF},
};

TEST(Utf8, WellFormedBoundariesDecode) {
  for (const auto& [bytes, cp] : kBoundaries) {
    EXPECT_TRUE(IsValidUtf8(bytes)) << std::hex << static_cast<unsigned>(cp);
    EXPECT_EQ(Utf8ToCodePoints(bytes), std::u32string(1, cp)) << std::hex << static_cast<unsigned>(cp);
    std::string back;
    // Encoding the code point again must give the same bytes, so decoder and encoder are held to
    // the same limits.
    AppendUtf8(back, cp);
    EXPECT_EQ(back, bytes) << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(Utf8, EveryForbiddenFormIsRefused) {
  for (const auto& f : kForbidden) {
    EXPECT_FALSE(IsValidUtf8(f.bytes)) << f.name;
    // Inside other text the truncated form E2 82 meets a "b" where its third byte should be,
    // instead of the end of the string.
    EXPECT_FALSE(IsValidUtf8("a" + f.bytes + "b")) << f.name;
    char32_t cp = 0;
    // A length of 0 is how the function says that no well-formed sequence starts at this offset.
    EXPECT_EQ(Utf8SequenceAt(f.bytes, 0, cp), 0u) << f.name;
    // Decoding keeps going: the lead byte stands for itself, never a code
    // point it would overlong-encode or a surrogate.
    const std::u32string points = Utf8ToCodePoints(f.bytes);
    ASSERT_FALSE(points.empty()) << f.name;
    // The step through unsigned char matters where char is signed: a direct cast of C0 would give
    // 0xFFFFFFC0 instead of 0xC0.
    EXPECT_EQ(points[0], static_cast<char32_t>(static_cast<unsigned char>(f.bytes[0]))) << f.name;
  }
}

TEST(Utf8, CodePointsWithoutAFormBecomeTheReplacementCharacter) {
  for (char32_t cp : {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0x1FFFFF}}) {
    std::string out;
    AppendUtf8(out, cp);
    EXPECT_EQ(out, "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(cp);
  }
}

TEST(JsonOutput, InvalidTextNeverReachesTheOutput) {
  for (const auto& f : kForbidden) {
    Json o = Json::MakeObject();
    // The bad bytes go into the key as well as the value, since both end up in the output.
    o.Set("k" + f.bytes, "x" + f.bytes + "y");
    const std::string out = o.Dump();
    EXPECT_TRUE(IsValidUtf8(out)) << f.name;
    // The "x" in front anchors the search: the replacement character must stand right where the
    // bad bytes began. How many replacements follow is left open.
    EXPECT_NE(out.find("x\xEF\xBF\xBD"), std::string::npos) << f.name << ": " << out;
    EXPECT_NE(out.find("\"k\xEF\xBF\xBD"), std::string::npos) << f.name << ": " << out;
  }
  // Well-formed text goes out as it is.
  EXPECT_EQ(Json(std::string("ñ \xF0\x9F\x98\x80 \"")).Dump(), "\"ñ \xF0\x9F\x98\x80 \\\"\"");
}

}  // namespace
}  // namespace zodi
