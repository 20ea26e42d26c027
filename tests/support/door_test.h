// The fixture for in-process tests: a fresh program state, the fake host
// installed, and a fresh current directory for the files.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/fake_host.h"

class DoorTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `body` until the program ends; returns the exit code, or -1 when
  // the body returned without ending the program.
  int RunUntilEnd(const std::function<void()>& body);

  // Row `row` (1-25) of the local screen as 80 characters.
  std::string ScreenRow(int row) const;
  // Whether any row of the local screen holds `text`.
  bool OnScreen(const std::string& text) const;
  uint8_t ScreenAttribute(int row, int column) const;
  // The caller's terminal, fed all the door sent, shows rows 1 to 23 and
  // the cursor as the local screen does, by ANSI.SYS and by VT100 rules.
  void ExpectCallerSeesTheSysopsScreen() const;

  void WriteFile(const std::string& name, const std::string& content);
  std::string ReadFile(const std::string& name) const;
  bool FileThere(const std::string& name) const;

  FakeHost host;
  std::string directory;

 private:
  std::string previousDirectory_;
};
