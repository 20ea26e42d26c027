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
  enum class State { kGround, kEscape, kParameters };

  State state_ = State::kGround;
  int parameters_[kMaxParameters] = {};
  int parameterCount_ = 0;
  bool overflowed_ = false;
  int savedRow_ = 1, savedColumn_ = 1;
};
