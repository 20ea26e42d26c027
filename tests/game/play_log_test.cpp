#include <gtest/gtest.h>

#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "game/play_log.h"
#include "support/door_test.h"

using PlayLogTest = DoorTest;

TEST_F(PlayLogTest, RecordsDateAndNameAsTwoLines) {
  host.clock.Set(2026, 3, 7, 23, 59, 0);
  door.userName = "Jane Roe";
  recordPlay();
  door.userName = "Al, Jr";
  recordPlay();
  EXPECT_EQ(ReadFile(kPlayerFile),
            "\"03-07-2026\"\r\n\"Jane Roe\"\r\n\"03-07-2026\"\r\n\"Al, Jr\"\r\n");
}

TEST_F(PlayLogTest, OncePerDayPerName) {
  WriteFile(kPlayerFile,
            "\"12-22-2026\"\r\n\"Ann\"\r\n"
            "\"12-23-2026\"\r\n\"Bob\"\r\n");
  host.clock.Set(2026, 12, 23, 10, 0, 0);
  struct Case {
    const char* name;
    bool played;
  } cases[] = {
      {"Bob", true},
      {"Ann", false},  // played yesterday
      {"bob", false},  // names match exactly, case and all
      {"Bob ", false},
      {"Carl", false},
  };
  for (const Case& c : cases) {
    door.userName = c.name;
    EXPECT_EQ(playedToday(), c.played) << c.name;
  }

  // Two callers alternating on one day: each is held at the second call.
  door.userName = "Ann";
  recordPlay();
  EXPECT_TRUE(playedToday());
  door.userName = "Bob";
  EXPECT_TRUE(playedToday());

  // Next day everybody may play again.
  host.clock.Set(2026, 12, 24, 0, 0, 1);
  EXPECT_FALSE(playedToday());
}

TEST_F(PlayLogTest, NoLogMeansNotPlayed) {
  door.userName = "Ann";
  EXPECT_FALSE(playedToday());
}

TEST_F(PlayLogTest, NameWithQuotesStaysReadableAndMatches) {
  host.clock.Set(2026, 12, 23, 10, 0, 0);
  door.userName = "Bob \"Ace\" Smith";
  recordPlay();
  door.userName = "Ann";
  recordPlay();
  EXPECT_EQ(ReadFile(kPlayerFile),
            "\"12-23-2026\"\r\n\"Bob 'Ace' Smith\"\r\n\"12-23-2026\"\r\n\"Ann\"\r\n");
  EXPECT_TRUE(playedToday());  // the record after the quoted name still reads
  door.userName = "Bob \"Ace\" Smith";
  EXPECT_TRUE(playedToday());
}

// A record cut off after its date, as a failed write of an older door
// left it, holds nobody and stops nobody.
TEST_F(PlayLogTest, RecordWithoutItsNameIsIgnored) {
  host.clock.Set(2026, 12, 23, 10, 0, 0);
  for (const char* tail : {"\"12-23-2026\"\r\n", "\"12-23-2026\"", "\"12-2"}) {
    WriteFile(kPlayerFile, std::string("\"12-23-2026\"\r\n\"Ann\"\r\n") + tail);
    door.userName = "Ann";
    EXPECT_TRUE(playedToday()) << tail;
    door.userName = "Bob";
    EXPECT_FALSE(playedToday()) << tail;
  }
}

// A name longer than the longest item is given back cut: it is compared
// cut too, so its caller is held to the rule like any other.
TEST_F(PlayLogTest, NameLongerThanAnItemIsFound) {
  door.userName = std::string(5000, 'N');
  recordPlay();
  EXPECT_NE(ReadFile(kPlayerFile).find(std::string(5000, 'N')), std::string::npos);
  EXPECT_TRUE(playedToday());
  door.userName = std::string(4095, 'N');
  EXPECT_FALSE(playedToday());
}
