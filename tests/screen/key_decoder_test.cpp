#include "screen/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/pc_constants.h"

namespace {

// All keys the decoder gives for `bytes` fed in one read, with time enough
// afterwards for partial sequences to complete.
std::vector<std::string> Keys(const std::string& bytes) {
  KeyDecoder decoder;
  decoder.Feed(bytes, 1000);
  std::vector<std::string> keys;
  std::string key;
  while (decoder.Next(key, 1000)) keys.push_back(key);
  while (decoder.Next(key, 2000)) keys.push_back(key);
  return keys;
}

using Keys_ = std::vector<std::string>;

TEST(KeyDecoder, TerminalSequencesGivePcScanCodes) {
  struct Case {
    const char* terminal;  // who sends it
    std::string bytes;
    uint8_t scanCode;
  } cases[] = {
      {"xterm", "\x1b[A", kUp},         {"xterm", "\x1b[B", kDown},
      {"xterm", "\x1b[C", kRight},      {"xterm", "\x1b[D", kLeft},
      {"xterm app", "\x1bOA", kUp},     {"xterm app", "\x1bOD", kLeft},
      {"xterm", "\x1b[H", kHome},       {"xterm app", "\x1bOH", kHome},
      {"xterm", "\x1b[F", kEnd},        {"tmux", "\x1b[1~", kHome},
      {"tmux", "\x1b[4~", kEnd},        {"rxvt", "\x1b[7~", kHome},
      {"rxvt", "\x1b[8~", kEnd},        {"vt220", "\x1b[2~", kInsert},
      {"vt220", "\x1b[3~", kDelete},    {"vt220", "\x1b[5~", kPageUp},
      {"vt220", "\x1b[6~", kPageDown},  {"xterm", "\x1bOP", kF1},
      {"xterm", "\x1bOQ", kF2},         {"xterm", "\x1bOR", kF3},
      {"xterm", "\x1bOS", kF4},         {"vt220", "\x1b[11~", kF1},
      {"vt220", "\x1b[14~", kF4},       {"linux", "\x1b[[A", kF1},
      {"linux", "\x1b[[C", kF3},        {"linux", "\x1b[[E", kF5},
      {"xterm", "\x1b[15~", kF5},       {"xterm", "\x1b[17~", kF6},
      {"xterm", "\x1b[18~", kF7},       {"xterm", "\x1b[19~", kF8},
      {"xterm", "\x1b[20~", kF9},       {"xterm", "\x1b[21~", kF10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Keys(c.bytes), Keys_{ExtendedKey(c.scanCode)})
        << c.terminal << " " << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, EscapeAndALetterIsAltLetter) {
  EXPECT_EQ(Keys("\x1bx"), Keys_{ExtendedKey(kAltX)});
  EXPECT_EQ(Keys("\x1bX"), Keys_{ExtendedKey(kAltX)});
  EXPECT_EQ(Keys("\x1bn"), Keys_{ExtendedKey(kAltN)});
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    for (char typed : {letter, static_cast<char>(letter - 'A' + 'a')})
      EXPECT_EQ(Keys(std::string("\x1b") + typed), Keys_{ExtendedKey(AltLetter(letter))}) << typed;
  // ESC O also begins the application keys; on its own it is Alt-O.
  EXPECT_EQ(Keys("\x1bO"), Keys_{ExtendedKey(AltLetter('O'))});
}

TEST(KeyDecoder, PlainKeys) {
  EXPECT_EQ(Keys("a1 \r"), (Keys_{"a", "1", " ", "\r"}));
  EXPECT_EQ(Keys("\x7f\b"), (Keys_{"\b", "\b"}));
  EXPECT_EQ(Keys("\n"), Keys_{"\r"});
  EXPECT_EQ(Keys("\x03\t"), (Keys_{"\x03", "\t"}));
  // UTF-8 characters become CP437 codes; those the PC lacks are dropped.
  EXPECT_EQ(Keys("\xc3\xa9"), Keys_{"\x82"});           // e acute
  EXPECT_EQ(Keys("\xc3\x9c\xc2\xa3"), (Keys_{"\x9a", "\x9c"}));  // U umlaut, pound
  EXPECT_EQ(Keys("\xe2\x96\x88"), Keys_{"\xdb"});       // full block
  EXPECT_EQ(Keys("\xe2\x82\xac" "a"), Keys_{"a"});      // euro sign: none
  EXPECT_EQ(Keys("\xf0\x9f\x98\x80" "b"), Keys_{"b"});  // emoji
  // Broken UTF-8 is dropped without taking the next key with it.
  EXPECT_EQ(Keys("\xa9" "c\xc3" "d\xc0\x80" "e"), (Keys_{"c", "d", "e"}));
}

TEST(KeyDecoder, LoneEscapeIsTheEscapeKeyAfterTheTimeout) {
  KeyDecoder decoder;
  std::string key;
  decoder.Feed("\x1b", 1000);
  EXPECT_FALSE(decoder.Next(key, 1000));
  EXPECT_EQ(decoder.PartialTimeout(1000), KeyDecoder::kPartialKeyMilliseconds);
  EXPECT_EQ(decoder.PartialTimeout(1030), KeyDecoder::kPartialKeyMilliseconds - 30);
  EXPECT_FALSE(decoder.Next(key, 1049));
  ASSERT_TRUE(decoder.Next(key, 1050));
  EXPECT_EQ(key, "\x1b");
  EXPECT_EQ(decoder.PartialTimeout(1050), -1);

  // ESC ESC: the first is the Escape key at once, the second waits.
  decoder.Feed("\x1b\x1b", 2000);
  ASSERT_TRUE(decoder.Next(key, 2000));
  EXPECT_EQ(key, "\x1b");
  EXPECT_FALSE(decoder.Next(key, 2000));
  ASSERT_TRUE(decoder.Next(key, 2060));
  EXPECT_EQ(key, "\x1b");

  // An Escape key followed late by '[' and 'A' is three keys.
  EXPECT_EQ(decoder.PartialTimeout(2060), -1);
  decoder.Feed("\x1b[", 3000);
  EXPECT_GT(decoder.PartialTimeout(3000), 0);
  ASSERT_TRUE(decoder.Next(key, 3100));
  EXPECT_EQ(key, "\x1b");
  decoder.Feed("A", 3100);
  ASSERT_TRUE(decoder.Next(key, 3100));
  EXPECT_EQ(key, "[");
  ASSERT_TRUE(decoder.Next(key, 3100));
  EXPECT_EQ(key, "A");
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreJoined) {
  const std::string bytes = "\x1b[21~x\x1bOA\x1b[[B\xe2\x96\x91\x1b[3~";
  const Keys_ expected = {ExtendedKey(kF10), "x",    ExtendedKey(kUp),
                          ExtendedKey(kF2),  "\xb0", ExtendedKey(kDelete)};
  for (size_t cut = 1; cut < bytes.size(); ++cut) {
    KeyDecoder decoder;
    Keys_ keys;
    std::string key;
    decoder.Feed(bytes.substr(0, cut), 1000);
    while (decoder.Next(key, 1010)) keys.push_back(key);
    decoder.Feed(bytes.substr(cut), 1020);  // the rest comes 20 ms later
    while (decoder.Next(key, 1020)) keys.push_back(key);
    EXPECT_EQ(keys, expected) << "cut at " << cut;
  }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  // Shift-Tab, Ctrl-Up, a mouse report: none of them types characters.
  EXPECT_EQ(Keys("\x1b[Z" "a\x1b[1;5A" "b\x1b[<0;12;5M" "c"), (Keys_{"a", "b", "c"}));
  EXPECT_EQ(Keys("\x1bOx" "d"), Keys_{"d"});
}

TEST(KeyDecoder, ReadyKeysAreReportedAsNoWait) {
  KeyDecoder decoder;
  EXPECT_EQ(decoder.PartialTimeout(0), -1);
  decoder.Feed("ab", 0);
  EXPECT_EQ(decoder.PartialTimeout(0), 0);
}

}  // namespace
