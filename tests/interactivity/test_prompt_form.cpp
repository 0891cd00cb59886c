// SPDX-License-Identifier: GPL-3.0-or-later
// The typing prompt's saved form: written and read back field by field, the
// case sensitivity of version 14 only, and forms that are refused.
#include <gtest/gtest.h>

#include "base/Errors.h"
#include "base/LessonStream.h"
#include "interactivity/PromptForm.h"

namespace zodi {
namespace {

Bitmap Solid(int w, int h, std::uint32_t c) {
  Bitmap b(w, h);
  b.Fill(c);
  return b;
}

TPromptForm Sample(int version) {
  TPromptForm f;
  f.Version = version;
  f.Width = 120;
  f.Height = 22;
  f.Text = "Se\xF1or";
  f.Background = Solid(120, 22, 0xFFFFFF);
  f.PromptHeight = 14;
  f.PromptSpeed = 400;
  f.CaseSensitive = true;
  for (int i = 0; i < 5; ++i) f.Items.push_back({4 + 9 * i, 1, 8, Solid(8, 14, 0x101010 * i)});
  return f;
}

TEST(PromptForm, ReadsBackWhatItWrites) {
  for (int version : {14, 13, 7}) {
    SCOPED_TRACE(version);
    const TPromptForm f = Sample(version);
    MemoryStream s;
    f.SaveToStream(s);
    s.Write("tail", 4);
    s.Seek(0);
    TPromptForm g;
    g.LoadFromStream(s);
    EXPECT_EQ(s.Remaining(), 4u);  // nothing read beyond the form
    EXPECT_EQ(g.Version, version);
    EXPECT_EQ(g.Width, 120);
    EXPECT_EQ(g.Height, 22);
    EXPECT_EQ(g.Text, f.Text);
    EXPECT_EQ(g.Background.Width(), 120);
    EXPECT_TRUE(g.TextImage.Empty());
    EXPECT_EQ(g.PromptHeight, 14);
    EXPECT_EQ(g.PromptSpeed, 400);
    ASSERT_EQ(g.Items.size(), 5u);
    EXPECT_EQ(g.Items[4].Left, 40);
    EXPECT_EQ(g.Items[4].Picture.Height(), 14);
    EXPECT_EQ(g.CaseSensitive, version == 14);  // stored by version 14 only
  }
}

TEST(PromptForm, HeaderIsTheSignatureAndTwoDigits) {
  MemoryStream s;
  Sample(7).SaveToStream(s);
  const Bytes& b = s.Data();
  EXPECT_EQ(std::string(b.begin(), b.begin() + 5), "EES07");
}

TEST(PromptForm, RefusedForms) {
  MemoryStream good;
  Sample(14).SaveToStream(good);
  struct Case {
    const char* name;
    std::size_t at;
    const char* bytes;
    bool format;  // refused as an unknown format (otherwise as damaged data)
  } cases[] = {
      {"signature", 0, "ESS", true},
      {"version", 3, "x4", true},
      {"version sign", 3, "-4", true},
      {"cut in half", 0, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b = good.Data();
    if (c.format) {
      for (std::size_t i = 0; c.bytes[i]; ++i) b[c.at + i] = static_cast<std::uint8_t>(c.bytes[i]);
    } else {
      b.resize(b.size() / 2);
    }
    MemoryStream s(b);
    TPromptForm f;
    try {
      f.LoadFromStream(s);
      ADD_FAILURE() << "accepted";
    } catch (const EStreamError&) {
      EXPECT_FALSE(c.format);
    } catch (const Exception& e) {
      EXPECT_TRUE(c.format);
      EXPECT_STREQ(e.what(), kPromptFormatMessage);
      EXPECT_EQ(s.Position(), 5u);  // nothing read after the header
    }
  }
}

}  // namespace
}  // namespace zodi
