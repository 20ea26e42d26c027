#include "support/terminal_emulator.h"

#include <algorithm>
#include <map>

#include "screen/cp437.h"

namespace {
constexpr uint8_t kBright = 0x08;
constexpr uint8_t kBlink = 0x80;
// SGR colour order (black red green yellow blue magenta cyan white) as PC
// colour numbers.
constexpr uint8_t kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The CP437 code whose glyph is `character`; '?' for none.
uint8_t Cp437Code(char32_t character) {
  static const std::map<char32_t, uint8_t> codes = [] {
    std::map<char32_t, uint8_t> table;
    for (int code = 1; code <= 255; ++code)
      table.emplace(Cp437ToUnicode(static_cast<uint8_t>(code)), code);
    return table;
  }();
  auto found = codes.find(character);
  return found == codes.end() ? '?' : found->second;
}
}  // namespace

const char* RulesName(TerminalRules rules) {
  return rules == TerminalRules::kAnsiSys ? "ANSI.SYS rules" : "VT100 rules";
}

TerminalEmulator::TerminalEmulator(TerminalRules rules, int rows, int columns,
                                   TerminalCharset charset)
    : rules_(rules),
      charset_(charset),
      rows_(rows),
      columns_(columns),
      cells_(static_cast<size_t>(rows * columns)) {}

TerminalEmulator TerminalEmulator::Rendered(TerminalRules rules, std::string_view bytes) {
  TerminalEmulator terminal(rules);
  terminal.Feed(bytes);
  return terminal;
}

const TerminalEmulator::Cell& TerminalEmulator::At(int row, int column) const {
  static const Cell offScreen;
  if (row < 1 || row > rows_ || column < 1 || column > columns_) return offScreen;
  return cells_[(row - 1) * columns_ + column - 1];
}

std::string TerminalEmulator::Text(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(At(row, c).character);
  return text;
}

void TerminalEmulator::Feed(std::string_view bytes) {
  for (char c : bytes) {
    uint8_t byte = static_cast<uint8_t>(c);
    switch (state_) {
      case State::kGround:
        Ground(byte);
        break;
      case State::kEscape:
        if (byte == '[') {
          std::fill(std::begin(parameters_), std::end(parameters_), 0);
          parameterCount_ = 0;
          privateSequence_ = false;
          state_ = State::kSequence;
        } else if (byte != 0x1b) {
          state_ = State::kGround;  // ESC and one other byte: nothing we model
        }
        break;
      case State::kSequence:
        Sequence(byte);
        break;
    }
  }
}

void TerminalEmulator::Ground(uint8_t byte) {
  const bool vt100 = rules_ == TerminalRules::kVt100;
  if (charset_ == TerminalCharset::kUtf8 && (byte >= 0x80 || utf8Missing_ > 0)) {
    Utf8(byte);
    return;
  }
  switch (byte) {
    case 0x1b:
      state_ = State::kEscape;
      return;
    case '\r':
      MoveTo(row_, 1);
      return;
    case '\n':
      LineFeed();
      return;
    case '\f':
      if (vt100) {
        LineFeed();
      } else {
        EraseCells(1, 1, rows_, columns_);
        MoveTo(1, 1);
      }
      return;
    case '\b':
      MoveTo(row_, column_ - 1);
      return;
    case '\a':
      ++bells_;
      return;
    case '\t':
      MoveTo(row_, std::min(columns_, (column_ - 1) / 8 * 8 + 9));
      return;
    case 0x7f:
      if (!vt100) Print(byte);
      return;
  }
  if (byte >= 0x20) Print(byte);
}

// A malformed sequence shows as one '?' and the byte that broke it is
// taken afresh.
void TerminalEmulator::Utf8(uint8_t byte) {
  if (utf8Missing_ > 0 && (byte & 0xc0) == 0x80) {
    utf8Character_ = utf8Character_ << 6 | (byte & 0x3f);
    if (--utf8Missing_ == 0) Print(Cp437Code(utf8Character_));
    return;
  }
  if (utf8Missing_ > 0) {
    utf8Missing_ = 0;
    Print('?');
    Ground(byte);
    return;
  }
  if (byte >= 0xc0 && byte < 0xf8) {
    utf8Missing_ = byte >= 0xf0 ? 3 : byte >= 0xe0 ? 2 : 1;
    utf8Character_ = byte & (0x3f >> utf8Missing_);
  } else {
    Print('?');
  }
}

void TerminalEmulator::Sequence(uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (parameterCount_ <= kMaxParameters) {
      int& value = parameters_[parameterCount_ - 1];
      value = std::min(value * 10 + (byte - '0'), 9999);
    }
  } else if (byte == ';') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (parameterCount_ <= kMaxParameters) ++parameterCount_;
  } else if ((byte >= 0x3c && byte <= 0x3f) || (byte >= 0x20 && byte <= 0x2f)) {
    privateSequence_ = true;
  } else if (byte >= 0x40 && byte <= 0x7e) {
    state_ = State::kGround;
    parameterCount_ = std::min(parameterCount_, kMaxParameters);
    if (!privateSequence_) Perform(byte);
  } else if (byte == 0x1b) {
    state_ = State::kEscape;
  } else {
    state_ = State::kGround;  // a control code breaks the sequence off
    Ground(byte);
  }
}

int TerminalEmulator::Parameter(int index, int fallback) const {
  if (index >= parameterCount_ || parameters_[index] == 0) return fallback;
  return parameters_[index];
}

void TerminalEmulator::Perform(uint8_t final) {
  const int count = Parameter(0, 1);
  switch (final) {
    case 'H':
    case 'f':
      MoveTo(Parameter(0, 1), Parameter(1, 1));
      break;
    case 'A':
      MoveTo(row_ - count, column_);
      break;
    case 'B':
      MoveTo(row_ + count, column_);
      break;
    case 'C':
      MoveTo(row_, column_ + count);
      break;
    case 'D':
      MoveTo(row_, column_ - count);
      break;
    case 's':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case 'u':
      MoveTo(savedRow_, savedColumn_);
      break;
    case 'J':
      Erase(1, rows_);
      if (Parameter(0, 0) == 2 && rules_ == TerminalRules::kAnsiSys) MoveTo(1, 1);
      break;
    case 'K':
      Erase(row_, row_);
      break;
    case 'm':
      SelectRendition();
      break;
  }
}

void TerminalEmulator::Print(uint8_t character) {
  if (wrapPending_) {
    MoveTo(row_, 1);
    LineFeed();
  }
  CellAt(row_, column_) = {character, attribute_};
  if (column_ < columns_) {
    ++column_;
  } else if (rules_ == TerminalRules::kVt100) {
    wrapPending_ = true;
  } else {
    MoveTo(row_, 1);
    LineFeed();
  }
}

// Down one row; at the bottom the whole screen scrolls up.
void TerminalEmulator::LineFeed() {
  wrapPending_ = false;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  std::copy(cells_.begin() + columns_, cells_.end(), cells_.begin());
  EraseCells(rows_, 1, rows_, columns_);
}

void TerminalEmulator::MoveTo(int row, int column) {
  wrapPending_ = false;
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
}

// Cells from one to another in reading order, both included, in the
// current colours.
void TerminalEmulator::EraseCells(int fromRow, int fromColumn, int toRow, int toColumn) {
  const int first = (fromRow - 1) * columns_ + fromColumn - 1;
  const int last = (toRow - 1) * columns_ + toColumn - 1;
  for (int cell = first; cell <= last; ++cell) cells_[cell] = {' ', attribute_};
}

// Of rows top to bottom (the screen for J, the cursor's row for K): 0 from
// the cursor to their end, 1 from their start to the cursor, 2 all.
void TerminalEmulator::Erase(int top, int bottom) {
  switch (Parameter(0, 0)) {
    case 0:
      EraseCells(row_, column_, bottom, columns_);
      break;
    case 1:
      EraseCells(top, 1, row_, column_);
      break;
    case 2:
      EraseCells(top, 1, bottom, columns_);
      break;
  }
}

void TerminalEmulator::SelectRendition() {
  for (int i = 0; i < std::max(parameterCount_, 1); ++i) {
    const int value = parameters_[i];
    if (value == 0) {
      attribute_ = 0x07;
    } else if (value == 1) {
      attribute_ |= kBright;
    } else if (value == 5) {
      attribute_ |= kBlink;
    } else if (value >= 30 && value <= 37) {
      attribute_ = static_cast<uint8_t>((attribute_ & ~0x07) | kPcColour[value - 30]);
    } else if (value >= 40 && value <= 47) {
      attribute_ = static_cast<uint8_t>((attribute_ & ~0x70) | kPcColour[value - 40] << 4);
    }
  }
}
