// The lines of a text drop file and the record fields they carry: a table
// the readers walk one way and the writers the other, and the one
// failure path the text formats share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "dropfile/door_context.h"

// A Y/N or TRUE/FALSE line carrying a -1/0 flag.
struct FlagLine {
  int16_t DoorContext::*flag;
  const char* onText;
  const char* offText;
  bool anyCase = false;  // the line matches onText in any case
};

// A BBS's or sysop's name: a text read without control characters, since
// the door shows it to callers.
struct NameLine {
  TextField name;
};

using LineField =
    std::variant<std::monostate, TextField, Int16Field, Int32Field, FlagLine, NameLine>;

// One line: the field it is read into, and the field written back on it
// when that is another one (minutes left in, minutes left now out).
struct LineEntry {
  LineField field;
  LineField writtenFrom = {};
};

// Entry n - 1 of a table describes line n.
using LineTable = std::vector<LineEntry>;

// Every line into its field: texts as they are, numbers as read numbers.
void ReadLineTable(const LineTable& table, const std::vector<std::string>& lines);
// One line per entry from the record; numbers in decimal without blanks.
std::vector<std::string> WriteLineTable(const LineTable& table);

// Line `number` (from 1) of a file's lines.
std::string& LineAt(std::vector<std::string>& lines, int number);

// Runs a reader or writer; a failed operation in it leaves as a DoorError
// at the format's location, with the drop file's path as the reason when
// it carries none of its own. A MissingDropFile, a DropFileRefusal or a
// DropFileChanged passes as it is.
void WithDropFileErrors(int location, const std::function<void()>& step);
