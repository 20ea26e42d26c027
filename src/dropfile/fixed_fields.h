// Fields of the fixed-layout PCBoard records: little-endian integers,
// fixed-width texts, two-character flags and YYMMDD dates. Offsets count
// from 0; a record is held as a string of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "dropfile/door_context.h"

int16_t Int16At(const std::string& record, size_t offset);
int32_t Int32At(const std::string& record, size_t offset);
uint8_t ByteAt(const std::string& record, size_t offset);
// The low 16 bits of value, low byte first.
void PutInt16(std::string& record, size_t offset, int32_t value);
void PutInt32(std::string& record, size_t offset, int32_t value);
// A value that does not fit a byte fails with Illegal Function Call.
void PutByte(std::string& record, size_t offset, int32_t value);

// The field as stored.
std::string FieldText(const std::string& record, size_t offset, size_t width);
// The field stripped of blanks.
std::string StrippedField(const std::string& record, size_t offset, size_t width);
// The field with every NUL turned into a blank, then stripped.
std::string NulPaddedField(const std::string& record, size_t offset, size_t width);
// value left-aligned, padded with blanks and cut to width.
void PutText(std::string& record, size_t offset, size_t width, const std::string& value);

// "-1" is true (-1); anything else false (0). Written as "-1" or " 0".
int16_t FlagAt(const std::string& record, size_t offset);
void PutFlag(std::string& record, size_t offset, int16_t flag);

// YYMMDD to MM-DD-YY and back; an empty date stays empty.
std::string ShortDateFromYymmdd(const std::string& yymmdd);
std::string YymmddFromShortDate(const std::string& shortDate);
// Days since 1900 of a YYMMDD date, counted without leap days, as the
// user records store it: 36525 * years / 100 + days before the month + day.
// An empty date gives 0.
int32_t DayNumberOfYymmdd(const std::string& yymmdd);

// How a field of a record table is stored: a text as it is, stripped of
// blanks or NUL-padded (each written back padded with blanks), a flag, or
// a number of one, two or four bytes.
enum class Stored : uint8_t { kText, kStripped, kNulPadded, kFlag, kByte, kInt16, kInt32 };

// Who uses a field of a record table: the reader of type 1 (PCBOARD.SYS),
// the reader of type 2 (USERS.SYS with PCBOARD.SYS beside it), the writer.
enum FieldUse : uint8_t {
  kReadByType1 = 1,
  kReadByType2 = 2,
  kReadByBoth = kReadByType1 | kReadByType2,
  kWritten = 4,
};

// One field of a fixed-layout record and the record field it is read into
// or written from; `width` counts the bytes of a text.
struct RecordField {
  size_t offset;
  size_t width;
  Stored stored;
  std::variant<TextField, Int16Field, Int32Field> field;
  uint8_t use;
};

// Every field the reader of door.dropFileType reads, from `record`.
void ReadRecordFields(std::span<const RecordField> fields, const std::string& record);
// Every written field into `record`; a number too large for its bytes
// fails as the Put routines do.
void WriteRecordFields(std::span<const RecordField> fields, std::string& record);
