// Fields of the fixed-layout PCBoard records: little-endian integers,
// fixed-width texts, two-character flags and YYMMDD dates. Offsets count
// from 0; a record is held as a string of its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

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
