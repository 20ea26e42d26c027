#include "host/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Scan(int code) { return std::string(1, '\0') + static_cast<char>(code); }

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
    int scanCode;
  } cases[] = {
      {"xterm", "\x1b[A", 0x48},       {"xterm", "\x1b[B", 0x50},
      {"xterm", "\x1b[C", 0x4d},       {"xterm", "\x1b[D", 0x4b},
      {"xterm app", "\x1bOA", 0x48},   {"xterm app", "\x1bOD", 0x4b},
      {"xterm", "\x1b[H", 0x47},       {"xterm app", "\x1bOH", 0x47},
      {"xterm", "\x1b[F", 0x4f},       {"tmux", "\x1b[1~", 0x47},
      {"tmux", "\x1b[4~", 0x4f},       {"rxvt", "\x1b[7~", 0x47},
      {"rxvt", "\x1b[8~", 0x4f},       {"vt220", "\x1b[2~", 0x52},
      {"vt220", "\x1b[3~", 0x53},      {"vt220", "\x1b[5~", 0x49},
      {"vt220", "\x1b[6~", 0x51},      {"xterm", "\x1bOP", 0x3b},
      {"xterm", "\x1bOQ", 0x3c},       {"xterm", "\x1bOR", 0x3d},
      {"xterm", "\x1bOS", 0x3e},       {"vt220", "\x1b[11~", 0x3b},
      {"vt220", "\x1b[14~", 0x3e},     {"linux", "\x1b[[A", 0x3b},
      {"linux", "\x1b[[C", 0x3d},      {"linux", "\x1b[[E", 0x3f},
      {"xterm", "\x1b[15~", 0x3f},     {"xterm", "\x1b[17~", 0x40},
      {"xterm", "\x1b[18~", 0x41},     {"xterm", "\x1b[19~", 0x42},
      {"xterm", "\x1b[20~", 0x43},     {"xterm", "\x1b[21~", 0x44},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Keys(c.bytes), Keys_{Scan(c.scanCode)}) << c.terminal << " " << testing::PrintToString(c.bytes);
}

TEST(KeyDecoder, EscapeAndALetterIsAltLetter) {
  EXPECT_EQ(Keys("\x1bx"), Keys_{Scan(0x2d)});
  EXPECT_EQ(Keys("\x1bX"), Keys_{Scan(0x2d)});
  EXPECT_EQ(Keys("\x1bn"), Keys_{Scan(0x31)});
  std::string alphabet = "abcdefghijklmnopqrstuvwxyz";
  int pcScan[] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
                  0x31, 0x18, 0x19, 0x10, 0x13, 0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
  for (size_t i = 0; i < alphabet.size(); ++i)
    EXPECT_EQ(Keys(std::string("\x1b") + alphabet[i]), Keys_{Scan(pcScan[i])}) << alphabet[i];
  // ESC O also begins the application keys; on its own it is Alt-O.
  EXPECT_EQ(Keys("\x1bO"), Keys_{Scan(0x18)});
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
  const Keys_ expected = {Scan(0x44), "x", Scan(0x48), Scan(0x3c), "\xb0", Scan(0x53)};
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
