#include <gtest/gtest.h>

#include <set>
#include <string>

#include "screen/cp437.h"

namespace {

std::string Utf8(uint8_t code) {
  std::string out;
  AppendCp437AsUtf8(out, code);
  return out;
}

TEST(Cp437, ShowsThePcCharacters) {
  struct Case {
    uint8_t code;
    const char* utf8;
  } cases[] = {
      {'A', "A"},     {' ', " "},     {0, " "},       {0x01, "☺"},  {0x03, "♥"},  {0x0d, "♪"},
      {0x10, "►"},   {0x18, "↑"},   {0x1f, "▼"},   {0x7f, "⌂"},  {0x80, "Ç"},  {0x81, "ü"},
      {0x9c, "£"},   {0xb0, "░"},   {0xb1, "▒"},   {0xb2, "▓"},  {0xb3, "│"},  {0xba, "║"},
      {0xbf, "┐"},   {0xc4, "─"},   {0xc5, "┼"},   {0xc9, "╔"},  {0xcd, "═"},  {0xce, "╬"},
      {0xd9, "┘"},   {0xda, "┌"},   {0xdb, "█"},   {0xdc, "▄"},  {0xdf, "▀"},  {0xe1, "ß"},
      {0xe3, "π"},   {0xf8, "°"},   {0xfb, "√"},   {0xfe, "■"},  {0xff, "\u00a0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.code), c.utf8) << int(c.code);
}

TEST(Cp437, EveryCodeHasItsOwnCharacterAndTypedOnesMapBack) {
  std::set<char32_t> seen;
  for (int code = 1; code < 256; ++code) {
    char32_t character = Cp437ToUnicode(code);
    EXPECT_TRUE(seen.insert(character).second) << code;
    EXPECT_NE(character, 0u);
    if (code >= 128) {
      uint8_t back = 0;
      ASSERT_TRUE(UnicodeToCp437(character, back)) << code;
      EXPECT_EQ(back, code);
    }
  }
}

TEST(Cp437, TypedCharactersOutsideTheCodePage) {
  uint8_t code = 0;
  EXPECT_TRUE(UnicodeToCp437(U'q', code));
  EXPECT_EQ(code, 'q');
  EXPECT_TRUE(UnicodeToCp437(U'\u03b2', code));  // beta, shown as sharp s
  EXPECT_EQ(code, 0xe1);
  EXPECT_FALSE(UnicodeToCp437(U'\u20ac', code));  // euro
  EXPECT_FALSE(UnicodeToCp437(U'\U0001f600', code));
}

}  // namespace
