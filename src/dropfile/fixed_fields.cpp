#include "dropfile/fixed_fields.h"

#include <type_traits>

#include "dropfile/number_reading.h"
#include "host/errors.h"
#include "host/text.h"

namespace {

// Characters `from` (counting from 1) for `count`, as far as the text goes.
std::string Middle(const std::string& text, size_t from, size_t count) {
  return from <= text.size() ? text.substr(from - 1, count) : "";
}

std::string FieldTextAs(Stored stored, const std::string& record, size_t offset, size_t width) {
  if (stored == Stored::kStripped) return StrippedField(record, offset, width);
  if (stored == Stored::kNulPadded) return NulPaddedField(record, offset, width);
  return FieldText(record, offset, width);
}

int32_t NumberAs(Stored stored, const std::string& record, size_t offset) {
  switch (stored) {
    case Stored::kFlag: return FlagAt(record, offset);
    case Stored::kByte: return ByteAt(record, offset);
    case Stored::kInt16: return Int16At(record, offset);
    default: return Int32At(record, offset);
  }
}

void PutNumberAs(Stored stored, std::string& record, size_t offset, int32_t value) {
  switch (stored) {
    case Stored::kFlag: PutFlag(record, offset, static_cast<int16_t>(value)); break;
    case Stored::kByte: PutByte(record, offset, value); break;
    case Stored::kInt16: PutInt16(record, offset, value); break;
    default: PutInt32(record, offset, value); break;
  }
}

}  // namespace

void ReadRecordFields(std::span<const RecordField> fields, const std::string& record) {
  uint8_t reader = door.dropFileType == 1 ? kReadByType1 : kReadByType2;
  for (const RecordField& entry : fields) {
    if ((entry.use & reader) == 0) continue;
    std::visit(
        [&](auto field) {
          if constexpr (std::is_same_v<decltype(field), TextField>)
            door.*field = FieldTextAs(entry.stored, record, entry.offset, entry.width);
          else
            door.*field = static_cast<std::remove_reference_t<decltype(door.*field)>>(
                NumberAs(entry.stored, record, entry.offset));
        },
        entry.field);
  }
}

void WriteRecordFields(std::span<const RecordField> fields, std::string& record) {
  for (const RecordField& entry : fields) {
    if ((entry.use & kWritten) == 0) continue;
    std::visit(
        [&](auto field) {
          if constexpr (std::is_same_v<decltype(field), TextField>)
            PutText(record, entry.offset, entry.width, door.*field);
          else
            PutNumberAs(entry.stored, record, entry.offset, door.*field);
        },
        entry.field);
  }
}

int16_t Int16At(const std::string& record, size_t offset) {
  return static_cast<int16_t>(ByteAt(record, offset) | ByteAt(record, offset + 1) << 8);
}

int32_t Int32At(const std::string& record, size_t offset) {
  uint32_t value = 0;
  for (size_t at = 4; at-- > 0;) value = value << 8 | ByteAt(record, offset + at);
  return static_cast<int32_t>(value);
}

uint8_t ByteAt(const std::string& record, size_t offset) {
  return static_cast<uint8_t>(record.at(offset));
}

void PutInt16(std::string& record, size_t offset, int32_t value) {
  record.at(offset) = static_cast<char>(value & 0xff);
  record.at(offset + 1) = static_cast<char>(value >> 8 & 0xff);
}

void PutInt32(std::string& record, size_t offset, int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  for (size_t at = 0; at < 4; ++at, bits >>= 8)
    record.at(offset + at) = static_cast<char>(bits & 0xff);
}

void PutByte(std::string& record, size_t offset, int32_t value) {
  if (value < 0 || value > 255) throw DoorError(kIllegalFunctionCall);
  record.at(offset) = static_cast<char>(value);
}

std::string FieldText(const std::string& record, size_t offset, size_t width) {
  return record.substr(offset, width);
}

std::string StrippedField(const std::string& record, size_t offset, size_t width) {
  return StripBlanks(FieldText(record, offset, width));
}

std::string NulPaddedField(const std::string& record, size_t offset, size_t width) {
  std::string text = FieldText(record, offset, width);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return StripBlanks(text);
}

void PutText(std::string& record, size_t offset, size_t width, const std::string& value) {
  std::string field = value.substr(0, width);
  field.resize(width, ' ');
  record.replace(offset, width, field);
}

int16_t FlagAt(const std::string& record, size_t offset) {
  return FieldText(record, offset, 2) == "-1" ? -1 : 0;
}

void PutFlag(std::string& record, size_t offset, int16_t flag) {
  PutText(record, offset, 2, flag ? "-1" : " 0");
}

std::string ShortDateFromYymmdd(const std::string& yymmdd) {
  if (yymmdd.empty()) return "";
  return Middle(yymmdd, 3, 2) + "-" + Middle(yymmdd, 5, 2) + "-" + Middle(yymmdd, 1, 2);
}

std::string YymmddFromShortDate(const std::string& shortDate) {
  if (shortDate.empty()) return "";
  std::string year = shortDate.size() >= 2 ? shortDate.substr(shortDate.size() - 2) : shortDate;
  return year + Middle(shortDate, 1, 2) + Middle(shortDate, 4, 2);
}

int32_t DayNumberOfYymmdd(const std::string& yymmdd) {
  static const int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  if (yymmdd.empty()) return 0;
  int32_t years = ReadInt16(Middle(yymmdd, 1, 2));
  int32_t month = ReadInt16(Middle(yymmdd, 3, 2));
  int32_t day = ReadInt16(Middle(yymmdd, 5, 2));
  int32_t daysBefore = month >= 1 && month <= 12 ? kDaysBeforeMonth[month - 1] : 0;
  return 36525 * years / 100 + daysBefore + day;
}
