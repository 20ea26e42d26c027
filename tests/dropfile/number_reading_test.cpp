#include <gtest/gtest.h>

#include "dropfile/number_reading.h"

TEST(NumberReadingTest, ReadsTheLeadingNumberAndRoundsHalvesToEven) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},       {"  17 minutes", 17}, {"-5", -5},   {"+3", 3},
      {"2.5", 2},       {"3.5", 4},           {"5.5", 6},   {"4.5", 4},
      {"-2.5", -2},     {"0.49", 0},          {"abc", 0},   {"", 0},
      {"12abc", 12},    {"COM2:", 0},         {"1.5.5", 2}, {".5", 0},
      {"99999999999999999999", INT32_MAX},    {"-99999999999999999999", INT32_MIN},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadInt32(c.text), c.value) << c.text;
}

TEST(NumberReadingTest, Int16FieldsSaturate) {
  EXPECT_EQ(ReadInt16("40000"), INT16_MAX);
  EXPECT_EQ(ReadInt16("-40000"), INT16_MIN);
  EXPECT_EQ(ReadInt16("32767"), 32767);
}

TEST(NumberReadingTest, LogonMinuteFromTheEndsOfTheTime) {
  EXPECT_EQ(LogonMinuteFrom("09:05"), 545);
  EXPECT_EQ(LogonMinuteFrom("9:05"), 545);
  EXPECT_EQ(LogonMinuteFrom("23:59"), 1439);
  EXPECT_EQ(LogonMinuteFrom(""), 0);
}
