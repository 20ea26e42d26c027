// What the text drop-file tests share: drop files written as CR LF lines,
// the real samples, and the lines a writer left.
#pragma once

#include <string>
#include <vector>

#include "dropfile/door_context.h"
#include "host/files.h"
#include "support/door_test.h"

class TextFormatTest : public DoorTest {
 protected:
  void SetUp() override {
    DoorTest::SetUp();
    host.clock.Set(2026, 12, 21, 14, 30, 0);
  }

  // Writes `name` with the lines and names it as the drop file.
  void GivenDropFile(const std::string& name, const std::vector<std::string>& lines) {
    WriteFile(name, JoinCrLfLines(lines));
    door.dropFilePath = name;
  }

  // The lines of a real sample under tests/fixtures/dropfiles.
  static std::vector<std::string> SampleLines(const std::string& sample) {
    return SplitTextLines(ReadWholeFile(std::string(PPICK_FIXTURES_DIR) + "/dropfiles/" + sample));
  }

  // `lines` with line n (from 1) replaced for each change.
  static std::vector<std::string> With(std::vector<std::string> lines,
                                       const std::vector<std::pair<int, std::string>>& changes) {
    for (const auto& [number, text] : changes) lines.at(number - 1) = text;
    return lines;
  }

  // What the door's own steps leave in the record before the exit writes.
  static void DoorRanWith(int minutesLeft) {
    door.localMode = door.baudRate == "LOCAL" ? 1 : 0;
    door.minutesLeft = static_cast<int16_t>(minutesLeft);
  }

  // The drop file must hold exactly these lines, each ending in CR LF.
  void ExpectWritten(const std::string& name, const std::vector<std::string>& lines) {
    EXPECT_EQ(ReadFile(name), JoinCrLfLines(lines));
  }
};
