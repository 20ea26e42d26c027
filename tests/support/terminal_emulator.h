// A terminal for tests: the bytes a caller's or a sysop's terminal
// receives, turned into cells and a cursor by one of two rule sets.
//
// ANSI.SYS rules, as ANSI-BBS terminals follow them: ESC[2J homes the
// cursor, FF clears the screen, and writing the last column moves the
// cursor on to the next line at once.
// VT100 rules, as xterm, tmux and the Linux console follow them: ESC[2J
// leaves the cursor where it was, FF is a line feed, writing the last
// column leaves a wrap pending until the next printable character, and
// DEL is not shown.
//
// Under both, a byte from 128 up is one CP437 character (8-bit controls are
// not interpreted), NUL and the other C0 controls not named below are
// ignored, and private sequences (ESC[?...) are consumed unseen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TerminalRules { kAnsiSys, kVt100 };

inline constexpr TerminalRules kBothRules[] = {TerminalRules::kAnsiSys, TerminalRules::kVt100};
const char* RulesName(TerminalRules rules);

class TerminalEmulator {
 public:
  struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // as the PC's: bits 0-3 foreground, 4-6 background, 7 blink
  };

  explicit TerminalEmulator(TerminalRules rules, int rows = 24, int columns = 80);
  // A terminal that has received `bytes`.
  static TerminalEmulator Rendered(TerminalRules rules, std::string_view bytes, int rows = 24,
                                   int columns = 80);

  // A sequence cut at the end of one feed is finished by the next.
  void Feed(std::string_view bytes);

  const Cell& At(int row, int column) const;  // 1-based
  std::string Text(int row, int column, int length) const;
  std::string Row(int row) const { return Text(row, 1, columns_); }
  int CursorRow() const { return row_; }
  int CursorColumn() const { return column_; }
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  int Bells() const { return bells_; }

 private:
  enum class State { kGround, kEscape, kSequence };
  static constexpr int kMaxParameters = 16;

  void Ground(uint8_t byte);
  void Sequence(uint8_t byte);
  void Perform(uint8_t final);
  int Parameter(int index, int fallback) const;
  void Print(uint8_t character);
  void LineFeed();
  void MoveTo(int row, int column);  // clamped; cancels a pending wrap
  void Erase(int fromRow, int fromColumn, int toRow, int toColumn);
  void SelectRendition();
  Cell& CellAt(int row, int column) { return cells_[(row - 1) * columns_ + column - 1]; }

  TerminalRules rules_;
  int rows_, columns_;
  std::vector<Cell> cells_;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  uint8_t attribute_ = 0x07;
  int savedRow_ = 1, savedColumn_ = 1;
  int bells_ = 0;

  State state_ = State::kGround;
  int parameters_[kMaxParameters] = {};
  int parameterCount_ = 0;
  bool privateSequence_ = false;
};
