#include "dropfile/line_table.h"

#include "dropfile/drop_file_errors.h"
#include "dropfile/number_reading.h"
#include "host/errors.h"
#include "host/text.h"

namespace {

template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

void ReadLine(const LineField& field, const std::string& line) {
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](TextField text) { door.*text = line; },
                 [&](NameLine name) { door.*name.name = WithoutControlCharacters(line); },
                 [&](Int16Field number) { door.*number = ReadInt16(line); },
                 [&](Int32Field number) { door.*number = ReadInt32(line); },
                 [&](const FlagLine& flag) {
                   bool on = (flag.anyCase ? UpperCase(line) : line) == flag.onText;
                   door.*flag.flag = on ? -1 : 0;
                 },
             },
             field);
}

std::string WrittenLine(const LineField& field) {
  return std::visit(Overloaded{
                        [](std::monostate) { return std::string(); },
                        [](TextField text) { return door.*text; },
                        [](NameLine name) { return door.*name.name; },
                        [](Int16Field number) { return std::to_string(door.*number); },
                        [](Int32Field number) { return std::to_string(door.*number); },
                        [](const FlagLine& flag) {
                          return std::string(door.*flag.flag ? flag.onText : flag.offText);
                        },
                    },
                    field);
}

}  // namespace

void ReadLineTable(const LineTable& table, const std::vector<std::string>& lines) {
  for (size_t at = 0; at < table.size() && at < lines.size(); ++at)
    ReadLine(table[at].field, lines[at]);
}

std::vector<std::string> WriteLineTable(const LineTable& table) {
  std::vector<std::string> lines;
  for (const LineEntry& entry : table) {
    bool other = !std::holds_alternative<std::monostate>(entry.writtenFrom);
    lines.push_back(WrittenLine(other ? entry.writtenFrom : entry.field));
  }
  return lines;
}

std::string& LineAt(std::vector<std::string>& lines, int number) { return lines.at(number - 1); }

void WithDropFileErrors(int location, const std::function<void()>& step) {
  try {
    step();
  } catch (const MissingDropFile&) {
    throw;
  } catch (const DropFileRefusal&) {
    throw;
  } catch (const DropFileChanged&) {
    throw;
  } catch (const DoorError& error) {
    std::string reason = error.what();
    throw DoorError(error.code, location, reason.empty() ? door.dropFilePath : reason);
  }
}
