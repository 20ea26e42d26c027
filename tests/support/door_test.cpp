#include "support/door_test.h"
#include "support/temp_directory.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/program_state.h"
#include "host/errors.h"
#include "host/signals.h"
#include "support/caller_view.h"
#include "support/screen_difference.h"
#include "term/serial_port.h"

void DoorTest::SetUp() {
  previousDirectory_ = std::filesystem::current_path();
  directory = NewTempDirectory("ppick-test");
  std::filesystem::current_path(directory);
  ClearHangupSignal();
  InstallHost(&host);
  ResetProgramState();
}

void DoorTest::TearDown() {
  ResetProgramState();
  InstallHost(nullptr);
  std::filesystem::current_path(previousDirectory_);
  std::filesystem::remove_all(directory);
}

int DoorTest::RunUntilEnd(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    return end.exitCode;
  }
  return -1;
}

std::string DoorTest::ScreenRow(int row) const { return RowText(host.screen, row); }

bool DoorTest::OnScreen(const std::string& text) const {
  for (int row = 1; row <= ScreenModel::kRows; ++row)
    if (ScreenRow(row).find(text) != std::string::npos) return true;
  return false;
}

uint8_t DoorTest::ScreenAttribute(int row, int column) const {
  return host.screen.At(row, column).attribute;
}

void DoorTest::ExpectCallerSeesTheSysopsScreen() const {
  SerialPort::SendHeld();  // what the caller sees once the door waits
  for (TerminalRules rules : kBothRules)
    EXPECT_EQ(CallerScreenDifference(host.screen, host.line->sent, rules), "");
}

void DoorTest::WriteFile(const std::string& name, const std::string& content) {
  std::ofstream file(name, std::ios::binary);
  file << content;
}

std::string DoorTest::ReadFile(const std::string& name) const {
  std::ifstream file(name, std::ios::binary);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

bool DoorTest::FileThere(const std::string& name) const {
  return std::filesystem::exists(name);
}
