// SPDX-License-Identifier: GPL-3.0-or-later
// The typing prompt control: loading its saved form, the typing step in both
// case modes, the error limit, the caret's blink (posted by its own thread or
// by the test), the reveal of the remaining characters, and saved forms that
// cannot be used.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <string>

#include "KindViewHarness.h"
#include "platform/ErrorMessage.h"
#include "base/LessonStream.h"
#include "interactivity/ui/LumImageTextEdit.h"
#include "interactivity/ui/ThreadTimer.h"

namespace zodi {
namespace {

using test::PromptBytes;
using test::PromptFormFor;

// A prompt on its own, with the thread's ticks held back so that the test
// drives the blink, and its events counted.
struct PromptHarness {
  explicit PromptHarness(const TPromptForm& form) : PromptHarness(PromptBytes(form)) {}
  explicit PromptHarness(const Bytes& bytes) {
    TThreadTimer::SetTicksSuspended(true);
    SetErrorMessageHook([this](const QString& m) { messages.push_back(m.toStdString()); });
    prompt = std::make_unique<TLumImageTextEdit>();
    MemoryStream s(bytes);
    loaded = prompt->LoadFromStream(s);
    prompt->OnDone = [this](TLumImageTextEdit&) { events += 'D'; };
    prompt->OnKeyError = [this](TLumImageTextEdit&) { events += 'k'; };
    prompt->OnErrorLimit = [this](TLumImageTextEdit&) { events += 'L'; };
  }
  ~PromptHarness() {
    SetErrorMessageHook({});
    TThreadTimer::SetTicksSuspended(false);
  }
  void Type(const std::string& keys) {
    for (char c : keys) {
      char k = c;
      prompt->KeyPress(k);
    }
  }
  void Blink() {
    QCoreApplication::postEvent(prompt.get(), new QEvent(PromptBlinkEventType()));
    QCoreApplication::sendPostedEvents(prompt.get());
  }
  int Visible() const {
    int n = 0;
    for (int i = 0; i < prompt->ItemCount(); ++i) n += prompt->Item(i)->isHidden() ? 0 : 1;
    return n;
  }

  FakeClock clock;
  std::unique_ptr<TLumImageTextEdit> prompt;
  bool loaded = false;
  std::string events;
  std::vector<std::string> messages;
};

TEST(TypingPrompt, LoadsItsSavedFormWithHiddenItemsAtTheirPlaces) {
  PromptHarness h(PromptFormFor("Abc"));
  ASSERT_TRUE(h.loaded);
  EXPECT_EQ(h.prompt->size(), QSize(200, 30));
  EXPECT_EQ(h.prompt->Text(), "Abc");
  EXPECT_EQ(h.prompt->InputText(), "");
  EXPECT_EQ(h.prompt->PromptHeight(), 12);
  EXPECT_EQ(h.prompt->PromptSpeed(), 500);
  EXPECT_EQ(h.prompt->Background().Width(), 120);
  EXPECT_EQ(h.prompt->TextImage().Width(), 60);
  EXPECT_EQ(h.prompt->BackgroundImage()->geometry(), h.prompt->rect());
  ASSERT_EQ(h.prompt->ItemCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(h.prompt->Item(i)->geometry(), QRect(4 + 11 * i, 2, 10, 30)) << i;  // the control's height
    EXPECT_TRUE(h.prompt->Item(i)->isHidden());
    EXPECT_FALSE(h.prompt->Item(i)->Image()->Picture().isNull());
  }
  EXPECT_TRUE(h.prompt->BlinkTimerEnabled());  // the first item started it
  EXPECT_TRUE(h.prompt->Caret()->isHidden());
  EXPECT_TRUE(h.messages.empty());
}

TEST(TypingPrompt, CaseModesDecideWhichKeysAreAccepted) {
  struct Case {
    bool caseSensitive;
    std::string keys, events, input;
  } cases[] = {
      {false, "aBc", "D", "ABC"},    // upper-cased as typed
      {true, "aAbc", "kD", "Abc"},   // a is wrong, then exact
      {true, "ABC", "kk", "A"},      // B is not b
      {false, "\xF1", "", "\xD1"},   // ñ is accepted as Ñ (code page 1252)
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    PromptHarness h(PromptFormFor(c.keys == "\xF1" ? "\xD1o" : "Abc", 14, c.caseSensitive));
    EXPECT_EQ(h.prompt->CaseSensitive, c.caseSensitive);
    h.Type(c.keys);
    EXPECT_EQ(h.events, c.events);
    EXPECT_EQ(h.prompt->InputText(), c.input);
    EXPECT_EQ(h.Visible(), static_cast<int>(c.input.size()));
  }
}

TEST(TypingPrompt, VersionThirteenKeepsCaseSensitiveClear) {
  PromptHarness h(PromptFormFor("Ab", 13, true));
  ASSERT_TRUE(h.loaded);
  EXPECT_FALSE(h.prompt->CaseSensitive);
  h.Type("ab");
  EXPECT_EQ(h.events, "D");
}

TEST(TypingPrompt, ErrorLimitCountsConsecutiveWrongKeys) {
  struct Case {
    int limit;
    std::string keys, events;
  } cases[] = {
      {3, "xxx", "kkL"},
      {3, "xxxxx", "kkLkk"},    // the count starts again after the limit
      {3, "xxaxx", "kkkk"},     // a right key starts it again too
      {0, "xxxxxx", "kkkkkk"},  // 0: never the limit
      {-1, "xx", "kk"},
      {1, "xx", "LL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys + " limit " + std::to_string(c.limit));
    PromptHarness h(PromptFormFor("abc"));
    h.prompt->ErrorLimit = c.limit;
    h.Type(c.keys);
    EXPECT_EQ(h.events, c.events);
  }
}

TEST(TypingPrompt, KeysAfterTheTextIsCompleteChangeNothing) {
  PromptHarness h(PromptFormFor("ab"));
  h.prompt->ErrorLimit = 1;
  h.Type("abxa");
  EXPECT_EQ(h.events, "D");
  EXPECT_EQ(h.prompt->InputText(), "AB");
  EXPECT_EQ(h.prompt->ErrorCount(), 0);
}

TEST(TypingPrompt, BlinkTogglesTheCaretAtTheNextCharacter) {
  PromptHarness h(PromptFormFor("abc"));
  QWidget* caret = h.prompt->Caret();
  h.Blink();
  EXPECT_FALSE(caret->isHidden());
  EXPECT_EQ(caret->geometry(), QRect(4, 30 / 2 - 12 / 2, 2, 12));
  h.Blink();
  EXPECT_TRUE(caret->isHidden());
  EXPECT_TRUE(h.prompt->BlinkTimerEnabled());
  // Case-insensitive typing moves the caret at once and shows it.
  h.Type("a");
  EXPECT_FALSE(caret->isHidden());
  EXPECT_EQ(caret->x(), 15);
  h.Type("bc");  // complete: the caret moves on by the last item's width
  EXPECT_EQ(caret->x(), 26 + 10);
  // A blink with everything typed only toggles.
  h.Blink();
  EXPECT_TRUE(caret->isHidden());
  h.Blink();
  EXPECT_EQ(caret->x(), 36);
}

TEST(TypingPrompt, CaseSensitiveTypingMovesTheCaretAtItsNextBlink) {
  PromptHarness h(PromptFormFor("ab", 14, true));
  QWidget* caret = h.prompt->Caret();
  h.Type("a");
  EXPECT_TRUE(caret->isHidden());
  h.Blink();
  EXPECT_FALSE(caret->isHidden());
  EXPECT_EQ(caret->x(), 15);
}

TEST(TypingPrompt, WithoutItemsTheBlinkDoesNothing) {
  TPromptForm f = PromptFormFor("ab");
  f.Items.clear();
  PromptHarness h(f);
  EXPECT_FALSE(h.prompt->BlinkTimerEnabled());
  h.Blink();
  EXPECT_TRUE(h.prompt->Caret()->isHidden());
}

TEST(TypingPrompt, TheTimerThreadPostsTheBlink) {
  TPromptForm f = PromptFormFor("ab");
  f.PromptSpeed = 5;
  PromptHarness h(f);
  TThreadTimer::SetTicksSuspended(false);
  QElapsedTimer waited;
  waited.start();
  int toggles = 0;
  bool last = h.prompt->Caret()->isHidden();
  while (toggles < 2 && waited.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (h.prompt->Caret()->isHidden() != last) {
      last = !last;
      ++toggles;
    }
  }
  EXPECT_GE(toggles, 2);
}

TEST(TypingPrompt, ThreadTimerTicksOnlyWhileEnabledWithAPositiveInterval) {
  std::atomic<int> ticks{0};
  {
    TThreadTimer t([&] { ++ticks; });
    t.SetInterval(0);
    t.SetEnabled(true);
    EXPECT_TRUE(t.Enabled());
    t.SetInterval(1);
    QElapsedTimer waited;
    waited.start();
    while (ticks < 3 && waited.elapsed() < 10000) QThread::msleep(1);
    EXPECT_GE(ticks.load(), 3);
    t.SetEnabled(false);
  }
  const int after = ticks;  // destroyed: the thread has ended
  QThread::msleep(5);
  EXPECT_EQ(ticks.load(), after);
}

TEST(TypingPrompt, PromptSpeedAndHeightSetters) {
  PromptHarness h(PromptFormFor("ab"));
  h.prompt->SetPromptSpeed(250);
  EXPECT_EQ(h.prompt->PromptSpeed(), 250);
  EXPECT_TRUE(h.prompt->BlinkTimerEnabled());  // keeps running
  h.prompt->SetPromptHeight(20);
  EXPECT_EQ(h.prompt->Caret()->height(), 20);
  EXPECT_EQ(h.prompt->Caret()->y(), 15 - 10);
}

TEST(TypingPrompt, TextSetterKeepsOneItemPerCharacter) {
  FakeClock clock;
  TThreadTimer::SetTicksSuspended(true);
  TLumImageTextEdit prompt;
  prompt.resize(100, 24);
  prompt.SetText("abc");
  ASSERT_EQ(prompt.ItemCount(), 3);
  EXPECT_EQ(prompt.Item(0)->geometry(), QRect(0, 0, 10, 24));
  EXPECT_EQ(prompt.Item(1)->geometry(), QRect(11, 0, 10, 24));
  EXPECT_EQ(prompt.Item(2)->geometry(), QRect(22, 0, 10, 24));
  prompt.SetText("a");
  EXPECT_EQ(prompt.ItemCount(), 1);
  TThreadTimer::SetTicksSuspended(false);
}

TEST(TypingPrompt, RevealRemainingShowsTheRestOneByOne) {
  PromptHarness h(PromptFormFor("abcd"));
  h.Type("ab");
  h.prompt->RevealRemaining();
  EXPECT_EQ(h.Visible(), 4);
  EXPECT_EQ(h.prompt->InputText(), "AB");
  EXPECT_EQ(h.events, "");
  EXPECT_EQ(h.clock.PausedMs(), 200);
}

TEST(TypingPrompt, FormsThatCannotBeUsedAreRefusedCleanly) {
  const Bytes good = PromptBytes(PromptFormFor("ab"));
  auto with = [&](std::size_t at, const char* bytes) {
    Bytes b = good;
    for (std::size_t i = 0; bytes[i]; ++i) b[at + i] = static_cast<std::uint8_t>(bytes[i]);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::string message;
  } cases[] = {
      {"signature", with(0, "XES"), "El formato del archivo no es reconocido"},
      {"version letters", with(3, "1x"), "El formato del archivo no es reconocido"},
      {"version blank", with(3, " 4"), "El formato del archivo no es reconocido"},
      {"truncated", Bytes(good.begin(), good.begin() + 40), ""},
      {"header only", Bytes(good.begin(), good.begin() + 3), ""},
      {"empty", Bytes{}, ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    PromptHarness h(c.bytes);
    EXPECT_FALSE(h.loaded);
    ASSERT_EQ(h.messages.size(), 1u);
    if (!c.message.empty()) {
      EXPECT_EQ(h.messages[0], c.message);
    }
    EXPECT_EQ(h.prompt->Text(), "");
    EXPECT_EQ(h.prompt->ItemCount(), 0);
    h.Type("ab");  // nothing can be typed, nothing fires
    EXPECT_EQ(h.events, "");
    h.Blink();
  }
}

TEST(TypingPrompt, AnItemCountBeyondTheDataIsRefusedBeforeAllocating) {
  MemoryStream s;
  s.Write("EES14", 5);
  WriteInteger(s, 10);
  WriteInteger(s, 10);
  WriteString(s, "ab");
  WriteInteger(s, 0);
  WriteInteger(s, 0);
  WriteInteger(s, 15);
  WriteInteger(s, 500);
  WriteInteger(s, 0x7FFFFFFF);
  PromptHarness h(s.TakeData());
  EXPECT_FALSE(h.loaded);
  EXPECT_EQ(h.messages.size(), 1u);
}

TEST(TypingPrompt, FewerItemsThanCharactersAreTypedWithoutPictures) {
  TPromptForm f = PromptFormFor("abcd");
  f.Items.resize(2);
  PromptHarness h(f);
  ASSERT_TRUE(h.loaded);
  h.Blink();
  h.Type("abc");
  h.Blink();
  h.Blink();
  h.Type("d");
  EXPECT_EQ(h.events, "D");
  EXPECT_EQ(h.Visible(), 2);
  h.prompt->RevealRemaining();
}

TEST(TypingPrompt, ExtraItemsAreNeverShown) {
  TPromptForm f = PromptFormFor("abcd");
  f.Text = "ab";
  PromptHarness h(f);
  h.Type("ab");
  h.prompt->RevealRemaining();
  EXPECT_EQ(h.events, "D");
  EXPECT_EQ(h.Visible(), 2);
}

TEST(TypingPrompt, OddNumbersInTheFormStayHarmless) {
  TPromptForm f = PromptFormFor("a");
  f.Width = -5;
  f.Height = 2000000000;
  f.PromptHeight = -40;
  f.PromptSpeed = 0;  // never ticks
  f.Items[0].Left = -2000000000;
  f.Items[0].Width = -3;
  f.Text = "";  // nothing to type: keys do nothing
  PromptHarness h(f);
  ASSERT_TRUE(h.loaded);
  EXPECT_EQ(h.prompt->width(), 0);
  h.Blink();
  h.Type("a");
  EXPECT_EQ(h.events, "");
}

TEST(TypingPrompt, KeysReachingTheFocusedControlAreTyped) {
  PromptHarness h(PromptFormFor("a1"));
  QTest::keyClicks(h.prompt.get(), QStringLiteral("a1"));
  EXPECT_EQ(h.events, "D");
}

}  // namespace
}  // namespace zodi
