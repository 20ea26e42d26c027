// The ANSI console driver's parser: named states, each final byte sent
// through a table to a handler; parameters bounded and defaulted.
#pragma once

#include <cstdint>
#include <string_view>

class ScreenModel;

class ConsoleInterpreter {
 public:
  void Write(ScreenModel& screen, std::string_view bytes);

 private:
  static constexpr int kMaxParameters = 8;
  static constexpr int kMaxParameterValue = 9999;
  enum class State { kGround, kEscape, kParameters };

  struct FinalByte {
    char final;
    void (ConsoleInterpreter::*handler)(ScreenModel&);
  };
  static const FinalByte kFinalBytes[];

  void Ground(ScreenModel& screen, uint8_t byte);
  void Escape(ScreenModel& screen, uint8_t byte);
  void Parameters(ScreenModel& screen, uint8_t byte);
  void StartSequence();
  void Dispatch(ScreenModel& screen, uint8_t final);
  int Parameter(int index, int fallback) const;  // 0 or missing gives fallback

  void CursorPosition(ScreenModel& screen);
  void CursorUp(ScreenModel& screen);
  void CursorDown(ScreenModel& screen);
  void CursorForward(ScreenModel& screen);
  void CursorBack(ScreenModel& screen);
  void SaveCursor(ScreenModel& screen);
  void RestoreCursor(ScreenModel& screen);
  void EraseDisplay(ScreenModel& screen);
  void EraseLine(ScreenModel& screen);
  void SelectGraphicRendition(ScreenModel& screen);

  State state_ = State::kGround;
  int parameters_[kMaxParameters] = {};
  int parameterCount_ = 0;  // parameters started so far, at most kMaxParameters
  bool ignored_ = false;    // private or intermediate bytes: consumed, not acted on
  int savedRow_ = 1, savedColumn_ = 1;
};
