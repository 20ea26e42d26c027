/*
 * Checks pauses, file lookups and the reported DOS version against the fixture's host, which
 * supplies the clock, the console and the version number, and against real files written by each
 * test. The two file checks answer with opposite signs: FileMissing gives 0 for a name it finds,
 * FileExists gives -1.
 */
#include "term/dos_services.h"

#include <filesystem>

#include "support/door_test.h"

namespace {

class DosServicesTest : public DoorTest {};

// Zero or negative seconds take no time but still show the screen once. Two seconds are 36 ticks,
// and 36 / 18.2065 is 1.977 seconds.
TEST_F(DosServicesTest, PauseWaitsEighteenTicksASecondAfterShowingTheScreen) {
  struct Case {
    int seconds;
    long long milliseconds;
  } cases[] = {{0, 0}, {-1, 0}, {2, 1977}, {10, 9887}};  // 36 and 180 ticks of 18.2065 a second
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    const long long before = host.clock.Elapsed();
    const int shows = host.console.shows;
    Pause(c.seconds);
    EXPECT_EQ(host.clock.Elapsed() - before, c.milliseconds);
    EXPECT_EQ(host.console.shows, shows + 1);
  }
}

// A directory counts as found here, unlike in FileExists. A name that starts with NUL is empty,
// whatever follows.
TEST_F(DosServicesTest, FileMissingTakesTheNameUpToItsNul) {
  WriteFile("game.dat", "x");
  std::filesystem::create_directory("sub");
  using namespace std::string_literals;
  struct Case {
    std::string name;
    int result;
  } cases[] = {{"game.dat\0"s, 0},  {"GAME.DAT\0"s, 0}, {"game.dat\0junk"s, 0},
               {"sub\0"s, 0},       {"none.dat\0"s, -1}, {"\0"s, -1},
               {""s, -1},           {"\0game.dat"s, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileMissing(c.name), c.result);
  }
}

TEST_F(DosServicesTest, FileExistsOnlyForFilesThatOpenForReading) {
  WriteFile("game.dat", "x");
  std::filesystem::create_directory("sub");
  const std::string longName(100, 'n');
  WriteFile(longName, "x");
  // Only the 79-character file exists, so the 80-character name would be found if it were cut
  // short.
  const std::string shortPrefix(79, 'p');
  WriteFile(shortPrefix, "x");
  using namespace std::string_literals;
  struct Case {
    std::string name;
    int result;
  } cases[] = {{"game.dat", -1},        {"Game.Dat", -1},     {"game.dat\0rest"s, -1},
               {longName, -1},          {shortPrefix + "q", 0}, {"none.dat", 0},
               {"", 0},                 {"sub", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(c.name), c.result);
  }
}

TEST_F(DosServicesTest, DosVersionReportsMajorZeroAsOne) {
  for (int major : {0, 3, 6}) {
    host.dosMajor = major;
    int reportedMajor = -1, reportedMinor = -1;
    DosVersion(reportedMajor, reportedMinor);
    EXPECT_EQ(reportedMajor, major == 0 ? 1 : major);
    EXPECT_EQ(reportedMinor, 0);
  }
}

}  // namespace
