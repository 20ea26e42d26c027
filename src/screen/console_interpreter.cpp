// What the console device does with the door's bytes: text at the cursor,
// C0 controls, and the CSI sequences of a PC ANSI driver.
#include "screen/console_interpreter.h"

#include <algorithm>

#include "screen/pc_constants.h"
#include "screen/screen_model.h"

// Colours first: most of a screen's sequences are theirs.
const ConsoleInterpreter::FinalByte ConsoleInterpreter::kFinalBytes[] = {
    {'m', &ConsoleInterpreter::SelectGraphicRendition},
    {'H', &ConsoleInterpreter::CursorPosition},
    {'f', &ConsoleInterpreter::CursorPosition},
    {'A', &ConsoleInterpreter::CursorUp},
    {'B', &ConsoleInterpreter::CursorDown},
    {'C', &ConsoleInterpreter::CursorForward},
    {'D', &ConsoleInterpreter::CursorBack},
    {'s', &ConsoleInterpreter::SaveCursor},
    {'u', &ConsoleInterpreter::RestoreCursor},
    {'J', &ConsoleInterpreter::EraseDisplay},
    {'K', &ConsoleInterpreter::EraseLine},
};

namespace {

// What the ground state shows as it is; it acts on ESC and these controls
// only (and would show any other byte it were given one at a time).
bool IsText(char c) {
  return static_cast<uint8_t>(c) >= 0x20 ||
         (c != kEscape && c != '\r' && c != '\n' && c != '\b' && c != '\a' && c != '\t');
}

}  // namespace

// In the ground state, text goes to the screen a run at a time.
void ConsoleInterpreter::Write(ScreenModel& screen, std::string_view bytes) {
  while (!bytes.empty()) {
    if (state_ == State::kGround) {
      size_t text = 0;
      while (text < bytes.size() && IsText(bytes[text])) ++text;
      if (text > 0) {
        screen.WriteAtCursor(bytes.substr(0, text));
        bytes.remove_prefix(text);
        continue;
      }
    }
    uint8_t byte = static_cast<uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    switch (state_) {
      case State::kGround:
        Ground(screen, byte);
        break;
      case State::kEscape:
        Escape(screen, byte);
        break;
      case State::kParameters:
        Parameters(screen, byte);
        break;
    }
  }
}

void ConsoleInterpreter::Ground(ScreenModel& screen, uint8_t byte) {
  switch (byte) {
    case kEscape:
      state_ = State::kEscape;
      break;
    case '\r':
      screen.MoveCursor(screen.cursorRow_, 1);
      break;
    case '\n':
      screen.LineFeed();
      break;
    case '\b':
      screen.MoveCursor(screen.cursorRow_, screen.cursorColumn_ - 1);
      break;
    case '\a':
      screen.RingBell();
      break;
    case '\t':
      if (screen.cursorColumn_ < ScreenModel::kColumns)
        screen.MoveCursor(screen.cursorRow_, (screen.cursorColumn_ - 1) / 8 * 8 + 9);
      break;
    default: {
      // Other control codes show their CP437 symbols, as on the PC.
      const char character = static_cast<char>(byte);
      screen.WriteAtCursor({&character, 1});
    }
  }
}

void ConsoleInterpreter::Escape(ScreenModel& screen, uint8_t byte) {
  if (byte == '[') {
    StartSequence();
    state_ = State::kParameters;
  } else if (byte == kEscape) {
    // A new escape; the first one is dropped.
  } else if (byte < 0x20) {
    state_ = State::kGround;
    Ground(screen, byte);
  } else {
    state_ = State::kGround;  // ESC and one other byte: not ours, dropped
  }
}

void ConsoleInterpreter::Parameters(ScreenModel& screen, uint8_t byte) {
  if (byte >= '0' && byte <= '9') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (parameterCount_ <= kMaxParameters) {
      int& value = parameters_[parameterCount_ - 1];
      value = std::min(value * 10 + (byte - '0'), kMaxParameterValue);
    }
  } else if (byte == ';') {
    if (parameterCount_ == 0) parameterCount_ = 1;
    if (parameterCount_ <= kMaxParameters) ++parameterCount_;
  } else if ((byte >= 0x3c && byte <= 0x3f) || (byte >= 0x20 && byte <= 0x2f)) {
    ignored_ = true;
  } else if (byte >= 0x40 && byte <= 0x7e) {
    state_ = State::kGround;
    if (!ignored_) Dispatch(screen, byte);
  } else if (byte == kEscape) {
    state_ = State::kEscape;
  } else {
    // A control code or a byte above 127 breaks the sequence off.
    state_ = State::kGround;
    Ground(screen, byte);
  }
}

void ConsoleInterpreter::StartSequence() {
  std::fill(std::begin(parameters_), std::end(parameters_), 0);
  parameterCount_ = 0;
  ignored_ = false;
}

void ConsoleInterpreter::Dispatch(ScreenModel& screen, uint8_t final) {
  // Parameters past the bound were counted once more; they are dropped.
  parameterCount_ = std::min(parameterCount_, kMaxParameters);
  for (const FinalByte& entry : kFinalBytes)
    if (entry.final == final) {
      (this->*entry.handler)(screen);
      return;
    }
}

int ConsoleInterpreter::Parameter(int index, int fallback) const {
  if (index >= parameterCount_ || parameters_[index] == 0) return fallback;
  return parameters_[index];
}

void ConsoleInterpreter::CursorPosition(ScreenModel& screen) {
  screen.MoveCursor(Parameter(0, 1), Parameter(1, 1));
}

void ConsoleInterpreter::CursorUp(ScreenModel& screen) {
  screen.MoveCursor(screen.cursorRow_ - Parameter(0, 1), screen.cursorColumn_);
}

void ConsoleInterpreter::CursorDown(ScreenModel& screen) {
  screen.MoveCursor(screen.cursorRow_ + Parameter(0, 1), screen.cursorColumn_);
}

void ConsoleInterpreter::CursorForward(ScreenModel& screen) {
  screen.MoveCursor(screen.cursorRow_, screen.cursorColumn_ + Parameter(0, 1));
}

void ConsoleInterpreter::CursorBack(ScreenModel& screen) {
  screen.MoveCursor(screen.cursorRow_, screen.cursorColumn_ - Parameter(0, 1));
}

void ConsoleInterpreter::SaveCursor(ScreenModel& screen) {
  savedRow_ = screen.cursorRow_;
  savedColumn_ = screen.cursorColumn_;
}

void ConsoleInterpreter::RestoreCursor(ScreenModel& screen) {
  screen.MoveCursor(savedRow_, savedColumn_);
}

// 2J clears the text area and homes the cursor to its top left; 0J and 1J
// clear from the cursor to the area's end or from its start to the cursor.
void ConsoleInterpreter::EraseDisplay(ScreenModel& screen) {
  int row = screen.cursorRow_, column = screen.cursorColumn_;
  switch (parameterCount_ == 0 ? 0 : parameters_[0]) {
    case 0:
      screen.ClearColumns(row, column, ScreenModel::kColumns);
      screen.ClearRows(row + 1, screen.textBottom_);
      break;
    case 1:
      screen.ClearRows(screen.textTop_, row - 1);
      screen.ClearColumns(row, 1, column);
      break;
    case 2:
      screen.ClearTextArea();
      break;
  }
}

// K (0K) clears from the cursor to the line end; 1K from the line start to
// the cursor; 2K the whole line. The cursor stays.
void ConsoleInterpreter::EraseLine(ScreenModel& screen) {
  int row = screen.cursorRow_, column = screen.cursorColumn_;
  switch (parameterCount_ == 0 ? 0 : parameters_[0]) {
    case 0:
      screen.ClearColumns(row, column, ScreenModel::kColumns);
      break;
    case 1:
      screen.ClearColumns(row, 1, column);
      break;
    case 2:
      screen.ClearColumns(row, 1, ScreenModel::kColumns);
      break;
  }
}

void ConsoleInterpreter::SelectGraphicRendition(ScreenModel& screen) {
  uint8_t attribute = screen.attribute_;
  int count = std::max(parameterCount_, 1);  // ESC[m is ESC[0m
  for (int i = 0; i < count; ++i) {
    int value = parameters_[i];
    if (value == 0) {
      attribute = kLightGreyOnBlack;
    } else if (value == 1) {
      attribute |= kBrightBit;
    } else if (value == 5) {
      attribute |= kBlinkBit;
    } else if (value == 7) {
      attribute = static_cast<uint8_t>((attribute & (kBrightBit | kBlinkBit)) |
                                       (attribute & kColourBits) << 4 |
                                       (attribute >> 4 & kColourBits));
    } else if (value >= 30 && value <= 37) {
      attribute =
          static_cast<uint8_t>((attribute & ~kColourBits) | kAnsiColourOrder[value - 30]);
    } else if (value >= 40 && value <= 47) {
      attribute =
          static_cast<uint8_t>((attribute & ~kBackgroundBits) | kAnsiColourOrder[value - 40] << 4);
    }
  }
  screen.attribute_ = attribute;
}
