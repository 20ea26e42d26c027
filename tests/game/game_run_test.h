// Whole door runs in-process: a DOOR.SYS caller on COM1 of the fake host,
// ppick.cfg serving as the door's configuration file as well.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "door/door_state.h"
#include "game/program_state.h"
#include "dropfile/door_context.h"
#include "game/count_of.h"
#include "game/door_sys_text.h"
#include "game/game_files.h"
#include "game/main_sequence.h"
#include "support/door_test.h"

class GameRunTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    host.clock.Set(2026, 12, 23, 10, 0, 0);
    for (const char* screen : {"open.ans", "winner.ans", "main.ans"})
      std::filesystem::copy_file(std::string(PPICK_SOURCE_DIR) + "/dist/" + screen, screen);
    InstallGame();
  }

  // The game as installed, before anybody played.
  void InstallGame() {
    for (const std::string& file : {kPlayerFile, kLastWinnerFile, kWinnerFile, kBulletinFile})
      std::filesystem::remove(file);
    std::filesystem::remove("WICKET.ERR");
    WriteFile(kConfigFile, "DOOR.SYS\r\nTest BBS\r\nJane\r\nSysop\r\n100\r\n");
    WriteFile(kNumbersFile, "500,500,500,500\r\n");
    WriteFile(kPrizeFile, "\"A free month\",\"of extra time\",\"on the BBS\"\r\n");
    Caller("Ann Smith", 10);
  }

  // The DOOR.SYS the BBS writes for this caller.
  void Caller(const std::string& name, int securityLevel) {
    WriteFile("DOOR.SYS", DoorSysFor(name, securityLevel));
  }

  // One door run started by the BBS with `commandLine`; its exit code.
  int Run(const std::string& commandLine = "PPICK.CFG") {
    ResetProgramState();
    host.line->sent.clear();
    SetCommandLine(commandLine);
    return RunUntilEnd([] { RunPrizePicker(); });
  }

  // The caller's keys, one scripted step each.
  void Types(std::initializer_list<std::string> steps) {
    for (const std::string& step : steps) host.CallerTypes(step);
  }

  std::string ScreenText(int row, int column, int length) const {
    return ScreenRow(row).substr(column - 1, length);
  }
  bool ScreenShows(int row, const std::string& text) const {
    return ScreenRow(row).find(text) != std::string::npos;
  }

  // A text at its place in its colour (the attribute of its first cell),
  // on the sysop's screen and, for an ANSI caller, on the caller's.
  struct Shown {
    int row, column;
    std::string text;
    uint8_t attribute;
  };
  void ExpectShown(const std::vector<Shown>& texts) const {
    for (const Shown& shown : texts) {
      EXPECT_EQ(ScreenText(shown.row, shown.column, shown.text.size()), shown.text)
          << shown.row << "," << shown.column;
      EXPECT_EQ(ScreenAttribute(shown.row, shown.column), shown.attribute) << shown.text;
    }
    if (door.ansiDetected == -1) ExpectCallerSeesTheSysopsScreen();
  }

  // Play records in player.dat.
  int PlayRecords() const { return CountOf(ReadFile(kPlayerFile), "\r\n") / 2; }
};
