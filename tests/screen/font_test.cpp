#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <set>
#include <string>

#include "screen/font8x8.h"

namespace {

int Ink(const uint8_t* glyph) {
  int bits = 0;
  for (int row = 0; row < 8; ++row) bits += std::popcount(glyph[row]);
  return bits;
}

std::string Pattern(unsigned char code) {
  const uint8_t* glyph = FontGlyph(code);
  return std::string(glyph, glyph + 8);
}

TEST(Font, BannerLettersAreDistinctShapesOfPlausibleWeight) {
  for (char c : std::string("ERROR!")) {
    const uint8_t* glyph = FontGlyph(c);
    EXPECT_GE(Ink(glyph), 7) << c;
    EXPECT_LE(Ink(glyph), 40) << c;
    EXPECT_EQ(glyph[7], 0) << c;  // capitals and '!' leave the last row clear
  }
  EXPECT_NE(Pattern('E'), Pattern('R'));
  EXPECT_NE(Pattern('R'), Pattern('O'));
  EXPECT_NE(Pattern('O'), Pattern('!'));
  // '!' is one narrow column of ink; 'E' spans most of the cell.
  auto width = [](unsigned char code) {
    uint8_t columns = 0;
    for (int row = 0; row < 8; ++row) columns |= FontGlyph(code)[row];
    return std::popcount(columns);
  };
  EXPECT_LE(width('!'), 3);
  EXPECT_GE(width('E'), 6);
}

TEST(Font, EveryPrintableCharacterHasItsOwnPattern) {
  std::set<std::string> seen;
  for (int code = 33; code <= 126; ++code) {
    EXPECT_GT(Ink(FontGlyph(code)), 0) << static_cast<char>(code);
    EXPECT_TRUE(seen.insert(Pattern(code)).second) << "same pattern again at " << static_cast<char>(code);
  }
  EXPECT_EQ(Ink(FontGlyph(' ')), 0);
}

TEST(Font, CodesAbove127HaveNoPattern) {
  for (int code : {128, 200, 219, 255}) EXPECT_EQ(Ink(FontGlyph(code)), 0) << code;
}

}  // namespace
