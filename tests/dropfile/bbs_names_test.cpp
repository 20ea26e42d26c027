// BBS and sysop names from a drop file reach the record with their control
// characters blanked, whatever the format: the door shows them to callers.
#include "game/program_state.h"
#include "dropfile/door_context.h"
#include "dropfile/drop_files.h"
#include "dropfile/text_format_test.h"

namespace {

using BbsNamesTest = TextFormatTest;

const std::string kCrafted = "Ann\x1b]0;x\x07 Sysop\x1b[2J";
const std::string kBlanked = "Ann ]0;x  Sysop [2J";

TEST_F(BbsNamesTest, EveryFormatThatNamesTheBbsOrTheSysop) {
  struct Case {
    const char* path;
    size_t lineCount;
    std::vector<std::pair<int, std::string>> lines;  // the rest are "1"
    std::vector<std::string DoorContext::*> names;    // each holds kBlanked
  } cases[] = {
      {"TRIBBS.SYS", 18, {{17, kCrafted}, {18, kCrafted}},
       {&DoorContext::dropBbsName, &DoorContext::sysopName}},
      {"DORINFO1.DEF", 13, {{1, kCrafted}, {2, kCrafted}, {3, kCrafted}, {4, "COM1"}},
       {&DoorContext::dropBbsName, &DoorContext::dorinfoSysopFirst,
        &DoorContext::dorinfoSysopLast}},
      {"DOOR.SYS", 52, {{1, "COM1:"}, {35, kCrafted}}, {&DoorContext::doorSysSysopName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ResetProgramState();
    std::vector<std::string> lines(c.lineCount, "1");
    for (const auto& [number, text] : c.lines) lines[number - 1] = text;
    GivenDropFile(c.path, lines);
    ASSERT_TRUE(ReadDropFile());
    for (auto name : c.names) EXPECT_EQ(door.*name, kBlanked);
  }
  // TRIBBS.SYS's sysop replaces the configured one, split at the first blank.
  ResetProgramState();
  std::vector<std::string> tribbs(18, "1");
  tribbs[17] = "Ann\x1b]0;x\x07Sysop";
  GivenDropFile("TRIBBS.SYS", tribbs);
  ASSERT_TRUE(ReadDropFile());
  EXPECT_EQ(door.sysopFirstName, "Ann");
  EXPECT_EQ(door.sysopLastName, "]0;x Sysop");
}

}  // namespace
