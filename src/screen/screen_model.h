// The sysop's local screen as PC text mode has it: 80 x 25 cells of a
// CP437 character and an attribute byte, a cursor, the current colour and
// the text area in which the console device scrolls.
#pragma once

#include <cstdint>
#include <string_view>

#include "screen/console_interpreter.h"
#include "screen/pc_constants.h"

struct ScreenCell {
  uint8_t character = ' ';
  uint8_t attribute = kLightGreyOnBlack;  // bits 0-3 foreground, 4-6 background, 7 blink
};

class ScreenModel {
 public:
  static constexpr int kRows = kScreenRows;
  static constexpr int kColumns = kScreenColumns;
  static constexpr int kCells = kRows * kColumns;

  ScreenModel();

  // The console device: bytes interpreted as an ANSI console driver would
  // (cursor moves, save and restore, 2J, K, m, CR, LF, BS, BEL, TAB),
  // scrolling inside the text area. A sequence cut at the end of one write
  // is finished by the next.
  void WriteConsole(std::string_view bytes);

  // Direct writes, not interpreted. Cells off the screen are left out.
  void PutCell(int row, int column, uint8_t character, uint8_t attribute);
  // Along the row from `column` on, in one colour.
  void PutCells(int row, int column, std::string_view characters, uint8_t attribute);
  void Teletype(uint8_t character);  // at the cursor in the current colour, cursor moves on

  void SetCursor(int row, int column);  // 1-based, clamped to the screen
  int CursorRow() const { return cursorRow_; }
  int CursorColumn() const { return cursorColumn_; }
  void SetCursorVisible(bool visible);
  bool CursorVisible() const { return cursorVisible_; }

  void SetAttribute(uint8_t attribute);  // the current colour
  uint8_t Attribute() const { return attribute_; }

  // Rows top..bottom (1-based) scroll and are cleared by 2J; normally the
  // text rows or the whole screen.
  void SetTextArea(int top, int bottom);
  int TextTop() const { return textTop_; }
  int TextBottom() const { return textBottom_; }
  void ClearTextArea();  // in the current colour, cursor to its top left

  const ScreenCell& At(int row, int column) const;  // 1-based
  // All 2000 cells row by row, character in the low byte.
  void ReadAll(uint16_t* cells) const;

  // Bells rung on the console device, and a counter that changes with every
  // change of cells, cursor or bells (for repainting by differences).
  int BellCount() const { return bells_; }
  uint64_t Generation() const { return generation_; }

 private:
  friend class ConsoleInterpreter;
  // What the console device does; each bumps the generation on a change.
  void Store(int row, int column, uint8_t character, uint8_t attribute);
  // Cells from (row, column) on, all on the screen, in one colour.
  void StoreRun(int row, int column, std::string_view characters, uint8_t attribute);
  void MoveCursor(int row, int column);  // clamped; cancels a pending wrap
  // Shown as they are, with the deferred wrap; a row's worth at a time.
  void WriteAtCursor(std::string_view characters);
  void ClearColumns(int row, int fromColumn, int toColumn);  // current colour
  void ClearRows(int fromRow, int toRow);
  void ScrollTextArea();
  void LineFeed();
  void RingBell();
  void Changed() { ++generation_; }

  ScreenCell cells_[kRows][kColumns];
  int cursorRow_ = 1, cursorColumn_ = 1;
  // Column 80 was written; the next printable byte goes to the next line.
  bool wrapPending_ = false;
  bool cursorVisible_ = true;
  uint8_t attribute_ = kLightGreyOnBlack;
  int textTop_ = 1, textBottom_ = kRows;
  int bells_ = 0;
  uint64_t generation_ = 0;
  ConsoleInterpreter interpreter_;
};
