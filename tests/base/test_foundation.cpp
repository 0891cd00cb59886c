// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/AnsiString.h"
#include "base/Errors.h"
#include "base/IniFile.h"
#include "base/Jpeg.h"
#include "base/Settings.h"
#include "base/ZipArchive.h"
#include "support/TempDir.h"

using namespace zodi;

TEST(AnsiText, Cp1252ConvertsBothWays) {
  const struct { const char* ansi; const char* utf8; } cases[] = {
      {"Lecci\xF3n", "Lecci\xC3\xB3n"},
      {"\x80 \x93" "cita\x94", "\xE2\x82\xAC \xE2\x80\x9C" "cita\xE2\x80\x9D"},
      {"a\x81z", "a\xC2\x81z"},  // undefined in 1252: kept as the C1 control
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp1252ToUtf8(c.ansi), c.utf8);
    EXPECT_EQ(Utf8ToCp1252(c.utf8), c.ansi);
  }
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // no code page 1252 byte
  EXPECT_EQ(Utf8ToCp1252("\xF3n"), "\xF3n");     // not UTF-8: taken as it is
}

TEST(AnsiText, SpanishCaseRules) {
  EXPECT_EQ(AnsiUpperCase("ma\xF1" "ana \xED"), "MA\xD1" "ANA \xCD");
  EXPECT_EQ(AnsiLowerCase("\xC1RBOL \xDC"), "\xE1rbol \xFC");
  EXPECT_TRUE(AnsiSameText("Jos\xE9", "JOS\xC9"));
  EXPECT_FALSE(AnsiSameText("Jose", "Jos\xE9"));
  EXPECT_EQ(AnsiUpperCase("\xF7\xFF"), "\xF7\x9F");  // the division sign has no case
  EXPECT_EQ(AnsiTrim("  \t nombre \r\n"), "nombre");
}

TEST(IniFile, SectionsKeysAndComments) {
  const IniFile ini = IniFile::Parse(
      "\xEF\xBB\xBF" "ArchivePassword = abc \n"
      "; comentario\n"
      "[Internet Settings]\r\n"
      "ProxyServer=host:8080\r\n"
      "proxyserver=ignored-second\n"
      "Quoted=\"  x  \"\n");
  EXPECT_EQ(ini.Value("", "archivepassword").value_or(""), "abc");
  EXPECT_EQ(ini.Value("INTERNET SETTINGS", "ProxyServer").value_or(""), "host:8080");
  EXPECT_EQ(ini.Value("Internet Settings", "Quoted").value_or(""), "  x  ");
  EXPECT_FALSE(ini.Value("Internet Settings", "ArchivePassword"));
  EXPECT_FALSE(IniFile::Load("/nonexistent/zodidavudozi.ini").Value("", "x"));
}

TEST(ArchivePasswordSetting, FirstFoundWins) {
  test::TempDir course, config;
  auto write = [](const std::string& path, const std::string& text) { std::ofstream(path) << text; };
  std::system(("mkdir -p '" + config.Path() + "/zodidavudozi'").c_str());
  write(config.Path() + "/zodidavudozi/zodidavudozi.ini", "[Settings]\nArchivePassword=del-usuario\n");
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
  unsetenv(kPasswordEnvironment);
  EXPECT_EQ(FindArchivePassword(std::nullopt, course.Path()).value_or(""), "del-usuario");
  write(course.File("zodidavudozi.ini"), "ArchivePassword=del-curso\n");
  EXPECT_EQ(FindArchivePassword(std::nullopt, course.Path()).value_or(""), "del-curso");
  setenv(kPasswordEnvironment, "", 1);  // set but empty: not a password
  EXPECT_EQ(FindArchivePassword(std::nullopt, course.Path()).value_or(""), "del-curso");
  setenv(kPasswordEnvironment, "del-entorno", 1);
  EXPECT_EQ(FindArchivePassword(std::nullopt, course.Path()).value_or(""), "del-entorno");
  EXPECT_EQ(FindArchivePassword(std::string("de-la-orden"), course.Path()).value_or(""), "de-la-orden");
  unsetenv(kPasswordEnvironment);
  unsetenv("XDG_CONFIG_HOME");

  SetArchivePassword(std::nullopt);
  try {
    ArchivePassword();
    ADD_FAILURE() << "a missing password must be an error";
  } catch (const ESettingsError& e) {
    EXPECT_NE(std::string(e.what()).find("ArchivePassword"), std::string::npos);
  }
}

TEST(ZipArchive, PasswordEntriesAndErrors) {
  test::TempDir dir;
  const std::string path = dir.File("curso.bin");  // any extension opens as ZIP
  {
    ZipWriter zip(path, "secreto");
    zip.Add("Index", Bytes{1, 2, 3});
    zip.Add("LESSON.LRESL", Bytes(100000, 7));
    zip.Close();
  }
  auto zip = ZipArchive::Open(path, "secreto");
  EXPECT_EQ(zip->Extract("Index"), (Bytes{1, 2, 3}));
  EXPECT_EQ(zip->Extract("LESSON.LRESL").size(), 100000u);
  EXPECT_TRUE(zip->Contains("Index"));
  EXPECT_FALSE(zip->Contains("index"));  // names match exactly
  EXPECT_THROW(zip->Extract("Missing"), EArchiveError);
  EXPECT_THROW(ZipArchive::Open(path, "otra")->Extract("Index"), EArchiveError);
  EXPECT_THROW(ZipArchive::Open(dir.File("none.zip"), "x"), EArchiveError);

  std::ofstream(dir.File("text.zip")) << "not an archive";
  EXPECT_THROW(ZipArchive::Open(dir.File("text.zip"), "x"), EArchiveError);
}

TEST(ZipArchive, DamagedEntryIsAnErrorNotGarbage) {
  test::TempDir dir;
  const std::string path = dir.File("a.zip");
  Bytes payload(5000);
  for (size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(i * 31);
  {
    ZipWriter zip(path, "pw");
    zip.Add("E", payload);
    zip.Close();
  }
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(200);
  f.put('\x55');
  f.put('\xAA');
  f.close();
  try {
    Bytes got = ZipArchive::Open(path, "pw")->Extract("E");
    EXPECT_EQ(got, payload) << "a damaged entry was returned as if it were whole";
  } catch (const EArchiveError&) {
  }
}

TEST(Jpeg, RoundTripAndDecoderErrors) {
  Bitmap b(33, 17);
  b.Fill(0x00204080);
  const Bytes jpeg = EncodeJpeg(b, 95);
  const Bitmap back = DecodeJpeg(jpeg);
  ASSERT_EQ(back.Width(), 33);
  ASSERT_EQ(back.Height(), 17);
  const std::uint32_t c = back.Pixel(16, 8);
  EXPECT_NEAR(static_cast<int>(c & 0xFF), 0x80, 4);
  EXPECT_NEAR(static_cast<int>((c >> 16) & 0xFF), 0x20, 4);
  EXPECT_THROW(DecodeJpeg(Bytes{}), EImageError);
  EXPECT_THROW(DecodeJpeg(Bytes{0xFF, 0xD8, 0xFF}), EImageError);
  Bytes cut(jpeg.begin(), jpeg.begin() + 40);
  EXPECT_THROW(DecodeJpeg(cut), EImageError);
}
