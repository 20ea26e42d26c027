// The game's own state for one door run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// What became of a win: pending until processWin has found whether it is
// this caller's, and pending still when recording it failed.
enum class WinRecord { pending, recorded, tooLate };

struct GameState {
  std::array<int16_t, 4> secretNumbers{};  // number k (1-4) belongs to screen row 4 + k
  std::array<int16_t, 4> guesses{};        // the current try
  int16_t triesLeft = 3;
  int16_t correctCount = 0;                // numbers right in the current try
  WinRecord winRecord = WinRecord::pending;  // set by processWin
  std::array<std::string, 3> prizeLines;
  std::string lastWinnerName;
  double sysopLevel = 0;                   // fifth item of ppick.cfg
  bool sysopCaller = false;                // securityLevel >= sysopLevel
};

extern GameState game;

// How a game of three tries ended.
enum class GameResult { won, lost, quit };
