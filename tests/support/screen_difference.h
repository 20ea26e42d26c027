// Two screens set side by side, cell by cell: the sysop's screen model, a
// test terminal fed what a caller received, or a tmux pane read into one.
#pragma once

#include <algorithm>
#include <string>

#include "screen/pc_constants.h"
#include "screen/screen_model.h"
#include "support/terminal_emulator.h"

// Row `row` of the screen model as 80 characters.
inline std::string RowText(const ScreenModel& screen, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column)
    text += static_cast<char>(screen.At(row, column).character);
  return text;
}
inline std::string RowText(const TerminalEmulator& screen, int row) { return screen.Row(row); }

// Cells alike in character and colour.
struct SameCell {
  template <class Cell, class OtherCell>
  bool operator()(const Cell& a, const OtherCell& b) const {
    return a.character == b.character && a.attribute == b.attribute;
  }
};

// What the two sides are called where they differ.
struct ScreenNames {
  std::string first, second;
};

// Empty when rows 1 to `rows` of both screens agree, each pair of cells as
// `same` judges it, and both cursors are at one place; else the first cell
// that differs with both its rows, or both cursors.
template <class First, class Second, class Same = SameCell>
std::string ScreenDifference(const First& first, const Second& second, int rows,
                             const ScreenNames& names, Same same = {}) {
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= kScreenColumns; ++column)
      if (!same(first.At(row, column), second.At(row, column))) {
        size_t width = std::max(names.first.size(), names.second.size()) + 2;
        auto label = [width](const std::string& name) {
          return (name + ":").append(width - name.size() - 1, ' ');
        };
        return "row " + std::to_string(row) + ", column " + std::to_string(column) + "\n" +
               label(names.first) + RowText(first, row) + "\n" + label(names.second) +
               RowText(second, row);
      }
  if (first.CursorRow() != second.CursorRow() || first.CursorColumn() != second.CursorColumn())
    return names.first + "'s cursor is at " + std::to_string(first.CursorRow()) + "," +
           std::to_string(first.CursorColumn()) + ", " + names.second + "'s at " +
           std::to_string(second.CursorRow()) + "," + std::to_string(second.CursorColumn());
  return "";
}
