// Cells, cursor and text area of the local screen, and the writes that
// change them. Interpreting console bytes is the interpreter's job.
#include "screen/screen_model.h"

#include <algorithm>

namespace {
bool OnScreen(int row, int column) {
  return row >= 1 && row <= ScreenModel::kRows && column >= 1 && column <= ScreenModel::kColumns;
}
}  // namespace

ScreenModel::ScreenModel() = default;

void ScreenModel::WriteConsole(std::string_view bytes) { interpreter_.Write(*this, bytes); }

void ScreenModel::PutCell(int row, int column, uint8_t character, uint8_t attribute) {
  if (OnScreen(row, column)) Store(row, column, character, attribute);
}

void ScreenModel::PutCells(int row, int column, std::string_view characters,
                           uint8_t attribute) {
  if (row < 1 || row > kRows || column > kColumns) return;
  if (column < 1) {
    characters.remove_prefix(std::min(characters.size(), static_cast<size_t>(1 - column)));
    column = 1;
  }
  StoreRun(row, column, characters.substr(0, static_cast<size_t>(kColumns - column + 1)),
           attribute);
}

void ScreenModel::Teletype(uint8_t character) {
  switch (character) {
    case '\r':
      MoveCursor(cursorRow_, 1);
      return;
    case '\n':
      LineFeed();
      return;
    case '\b':
      MoveCursor(cursorRow_, cursorColumn_ - 1);
      return;
    case '\a':
      RingBell();
      return;
  }
  Store(cursorRow_, cursorColumn_, character, attribute_);
  if (cursorColumn_ < kColumns) {
    MoveCursor(cursorRow_, cursorColumn_ + 1);
  } else {
    MoveCursor(cursorRow_, 1);
    LineFeed();
  }
}

void ScreenModel::SetCursor(int row, int column) { MoveCursor(row, column); }

void ScreenModel::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  Changed();
}

void ScreenModel::SetAttribute(uint8_t attribute) { attribute_ = attribute; }

void ScreenModel::SetTextArea(int top, int bottom) {
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, 1, kRows);
  if (top > bottom) return;
  textTop_ = top;
  textBottom_ = bottom;
}

void ScreenModel::ClearTextArea() {
  ClearRows(textTop_, textBottom_);
  MoveCursor(textTop_, 1);
}

const ScreenCell& ScreenModel::At(int row, int column) const {
  static const ScreenCell offScreen;
  if (!OnScreen(row, column)) return offScreen;
  return cells_[row - 1][column - 1];
}

void ScreenModel::ReadAll(uint16_t* cells) const {
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      const ScreenCell& cell = cells_[row][column];
      *cells++ = static_cast<uint16_t>(cell.character | cell.attribute << 8);
    }
}

void ScreenModel::Store(int row, int column, uint8_t character, uint8_t attribute) {
  ScreenCell& cell = cells_[row - 1][column - 1];
  if (cell.character == character && cell.attribute == attribute) return;
  cell.character = character;
  cell.attribute = attribute;
  Changed();
}

// The generation moves once if any cell changes.
void ScreenModel::StoreRun(int row, int column, std::string_view characters,
                           uint8_t attribute) {
  ScreenCell* cells = &cells_[row - 1][column - 1];
  const size_t count = characters.size();
  size_t same = 0;
  while (same < count && cells[same].character == static_cast<uint8_t>(characters[same]) &&
         cells[same].attribute == attribute)
    ++same;
  if (same == count) return;
  for (size_t i = same; i < count; ++i) cells[i] = {static_cast<uint8_t>(characters[i]), attribute};
  Changed();
}

void ScreenModel::MoveCursor(int row, int column) {
  wrapPending_ = false;
  row = std::clamp(row, 1, kRows);
  column = std::clamp(column, 1, kColumns);
  if (row == cursorRow_ && column == cursorColumn_) return;
  cursorRow_ = row;
  cursorColumn_ = column;
  Changed();
}

// Each character moves the cursor on, but the one in column 80 leaves it
// there with a wrap pending: the next goes to the next line.
void ScreenModel::WriteAtCursor(std::string_view characters) {
  while (!characters.empty()) {
    if (wrapPending_) {
      MoveCursor(cursorRow_, 1);
      LineFeed();
    }
    const size_t room = static_cast<size_t>(kColumns - cursorColumn_ + 1);
    const size_t count = std::min(room, characters.size());
    StoreRun(cursorRow_, cursorColumn_, characters.substr(0, count), attribute_);
    characters.remove_prefix(count);
    MoveCursor(cursorRow_, cursorColumn_ + static_cast<int>(count));
    wrapPending_ = count == room;
  }
}

void ScreenModel::ClearColumns(int row, int fromColumn, int toColumn) {
  static constexpr std::string_view kBlanks =
      "                                                                                ";
  static_assert(kBlanks.size() == kColumns);
  if (toColumn >= fromColumn)
    StoreRun(row, fromColumn, kBlanks.substr(0, static_cast<size_t>(toColumn - fromColumn + 1)),
             attribute_);
}

// A whole row in one pass over its cells, each written, the generation
// moving once if any changed.
void ScreenModel::ClearRows(int fromRow, int toRow) {
  const uint8_t attribute = attribute_;
  for (int row = fromRow; row <= toRow; ++row) {
    unsigned differences = 0;
    for (ScreenCell& cell : cells_[row - 1]) {
      differences |= (cell.character ^ ' ') | (cell.attribute ^ attribute);
      cell = {' ', attribute};
    }
    if (differences != 0) Changed();
  }
}

void ScreenModel::ScrollTextArea() {
  for (int row = textTop_; row < textBottom_; ++row)
    std::copy(std::begin(cells_[row]), std::end(cells_[row]), cells_[row - 1]);
  Changed();
  ClearRows(textBottom_, textBottom_);
}

// Down one row; at the text area's bottom the area scrolls instead. Below
// the text area the cursor stops at the last row.
void ScreenModel::LineFeed() {
  wrapPending_ = false;
  if (cursorRow_ == textBottom_)
    ScrollTextArea();
  else
    MoveCursor(cursorRow_ + 1, cursorColumn_);
}

void ScreenModel::RingBell() {
  ++bells_;
  Changed();
}
