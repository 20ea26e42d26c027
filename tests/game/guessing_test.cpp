#include <gtest/gtest.h>

#include "game/guessing.h"
#include "support/door_test.h"

TEST(GuessConversion, TakesTheLeadingNumberRoundedHalfToEven) {
  struct Case {
    const char* typed;
    int16_t guess;
  } cases[] = {
      {"0", 0},   {"", 0},     {"abc", 0},  {"5.5", 6}, {"4.5", 4}, {"-5", -5},
      {"999", 999}, {"12a", 12}, {" 7", 7},  {".4", 0},  {"+3", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(guessFromText(c.typed), c.guess) << c.typed;
}
