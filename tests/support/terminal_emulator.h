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
// Under both, NUL and the other C0 controls not named below are ignored,
// private sequences (ESC[?...) are consumed unseen, and 8-bit controls are
// not interpreted. A CP437 terminal takes a byte from 128 up as one
// character; a UTF-8 terminal (as the sysop's is) takes UTF-8, and each
// cell holds the CP437 code of the character shown, '?' when CP437 has none.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class TerminalRules { kAnsiSys, kVt100 };
enum class TerminalCharset { kCp437, kUtf8 };

inline constexpr TerminalRules kBothRules[] = {TerminalRules::kAnsiSys, TerminalRules::kVt100};
const char* RulesName(TerminalRules rules);

class TerminalEmulator {
 public:
  struct Cell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // as the PC's: bits 0-3 foreground, 4-6 background, 7 blink
  };

  explicit TerminalEmulator(TerminalRules rules, int rows = 24, int columns = 80,
                            TerminalCharset charset = TerminalCharset::kCp437);
  // A CP437 terminal of 80 x 24 that has received `bytes`.
  static TerminalEmulator Rendered(TerminalRules rules, std::string_view bytes);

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
  void Utf8(uint8_t byte);
  void Sequence(uint8_t byte);
  void Perform(uint8_t final);
  int Parameter(int index, int fallback) const;
  void Print(uint8_t character);
  void LineFeed();
  void MoveTo(int row, int column);  // clamped; cancels a pending wrap
  void EraseCells(int fromRow, int fromColumn, int toRow, int toColumn);
  void Erase(int top, int bottom);  // ESC[nJ and ESC[nK
  void SelectRendition();
  Cell& CellAt(int row, int column) { return cells_[(row - 1) * columns_ + column - 1]; }

  TerminalRules rules_;
  TerminalCharset charset_;
  int rows_, columns_;
  std::vector<Cell> cells_;
  int row_ = 1, column_ = 1;
  bool wrapPending_ = false;
  uint8_t attribute_ = 0x07;
  int savedRow_ = 1, savedColumn_ = 1;
  int bells_ = 0;
  char32_t utf8Character_ = 0;
  int utf8Missing_ = 0;  // continuation bytes still to come

  State state_ = State::kGround;
  int parameters_[kMaxParameters] = {};
  int parameterCount_ = 0;
  bool privateSequence_ = false;
};
