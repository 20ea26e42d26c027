#include <gtest/gtest.h>

#include "dropfile/fixed_fields.h"
#include "host/errors.h"

namespace {

TEST(FixedFields, IntegersAreLittleEndianTwosComplement) {
  std::string record("\x34\x12\xfe\xff\x78\x56\x34\x12\x00\x00\x00\x80", 12);
  EXPECT_EQ(Int16At(record, 0), 0x1234);
  EXPECT_EQ(Int16At(record, 2), -2);
  EXPECT_EQ(Int32At(record, 4), 0x12345678);
  EXPECT_EQ(Int32At(record, 8), INT32_MIN);

  std::string written(8, '\0');
  PutInt16(written, 0, 0x12345);  // only the low 16 bits
  PutInt16(written, 2, -2);
  PutInt32(written, 4, -300);
  EXPECT_EQ(written, std::string("\x45\x23\xfe\xff\xd4\xfe\xff\xff", 8));
}

TEST(FixedFields, ByteOutsideItsRangeIsIllegalAndLeavesTheRecord) {
  std::string record = "abc";
  PutByte(record, 1, 255);
  EXPECT_EQ(static_cast<unsigned char>(record[1]), 255);
  for (int value : {256, -1}) {
    try {
      PutByte(record, 0, value);
      FAIL() << value;
    } catch (const DoorError& error) {
      EXPECT_EQ(error.code, kIllegalFunctionCall);
    }
  }
  EXPECT_EQ(record[0], 'a');
}

TEST(FixedFields, TextIsPaddedAndCutOnWritingAndStrippedOnReading) {
  std::string record = "[..........]";
  PutText(record, 1, 4, "ab");
  PutText(record, 5, 3, "toolong");
  PutText(record, 8, 1, "");
  EXPECT_EQ(record, "[ab  too ..]");

  std::string stored(" a b \0\0", 7);
  EXPECT_EQ(StrippedField(stored, 0, 5), "a b");
  EXPECT_EQ(StrippedField(stored, 0, 7), std::string("a b \0\0", 6));
  EXPECT_EQ(NulPaddedField(std::string("\0JO\0E\0\0", 7), 0, 7), "JO E");
}

TEST(FixedFields, FlagsAreMinusOneOrBlankZero) {
  for (auto [stored, flag] : {std::pair{"-1", -1}, {" 0", 0}, {"1 ", 0}, {"  ", 0}, {"-2", 0}})
    EXPECT_EQ(FlagAt(stored, 0), flag) << stored;
  std::string record = "xxxx";
  PutFlag(record, 0, -1);
  PutFlag(record, 2, 0);
  EXPECT_EQ(record, "-1 0");
}

TEST(FixedFields, DatesTurnBetweenYymmddAndMmDdYy) {
  struct Case {
    const char* yymmdd;
    const char* shortDate;
  };
  for (Case date : {Case{"261221", "12-21-26"}, Case{"960101", "01-01-96"}, Case{"", ""}}) {
    EXPECT_EQ(ShortDateFromYymmdd(date.yymmdd), date.shortDate);
    EXPECT_EQ(YymmddFromShortDate(date.shortDate), date.yymmdd);
  }
  // Short texts give what they hold, never more.
  EXPECT_EQ(ShortDateFromYymmdd("26"), "--26");
  EXPECT_EQ(YymmddFromShortDate("1"), "11");
}

TEST(FixedFields, DayNumberCountsFrom1900WithoutLeapDays) {
  struct Case {
    const char* yymmdd;
    int32_t day;
  };
  for (Case date : {Case{"961231", 35429}, Case{"000101", 1}, Case{"000301", 60},
                    Case{"261221", 9496 + 334 + 21}, Case{"991231", 36524}, Case{"", 0},
                    Case{"961331", 35064 + 31}})  // a month out of range adds nothing
    EXPECT_EQ(DayNumberOfYymmdd(date.yymmdd), date.day) << date.yymmdd;
}

}  // namespace
