#include "support/caller_view.h"

namespace {

constexpr int kTextRows = 23;

bool LookTheSame(const ScreenCell& local, const TerminalEmulator::Cell& caller) {
  if (local.character == 0) return true;
  if (local.character != caller.character) return false;
  if (local.character == ' ') return (local.attribute & 0x70) == (caller.attribute & 0x70);
  return local.attribute == caller.attribute;
}

std::string LocalRow(const ScreenModel& local, int row) {
  std::string text;
  for (int column = 1; column <= ScreenModel::kColumns; ++column)
    text += static_cast<char>(local.At(row, column).character);
  return text;
}

}  // namespace

std::string CallerScreenDifference(const ScreenModel& local, const std::string& sent,
                                   TerminalRules rules) {
  const TerminalEmulator caller = TerminalEmulator::Rendered(rules, sent);
  for (int row = 1; row <= kTextRows; ++row)
    for (int column = 1; column <= ScreenModel::kColumns; ++column)
      if (!LookTheSame(local.At(row, column), caller.At(row, column)))
        return std::string(RulesName(rules)) + ": row " + std::to_string(row) + ", column " +
               std::to_string(column) + "\nsysop:  " + LocalRow(local, row) +
               "\ncaller: " + caller.Row(row);
  if (caller.CursorRow() != local.CursorRow() || caller.CursorColumn() != local.CursorColumn())
    return std::string(RulesName(rules)) + ": the caller's cursor is at " +
           std::to_string(caller.CursorRow()) + "," + std::to_string(caller.CursorColumn()) +
           ", the sysop's at " + std::to_string(local.CursorRow()) + "," +
           std::to_string(local.CursorColumn());
  return "";
}
