#include <gtest/gtest.h>

#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "game/play_log.h"
#include "game/stopped_node.h"
#include "support/bounded_run.h"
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

// A damaged record, before or after another, costs only itself: the reader
// keeps in step, as a record begins at a dated line. A caller whose name
// looks like a date is still read as a name.
TEST_F(PlayLogTest, DamagedRecordsCostOnlyThemselves) {
  host.clock.Set(2026, 12, 23, 10, 0, 0);
  const std::string ann = "\"12-23-2026\"\r\n\"Ann\"\r\n";
  const std::string bob = "\"12-23-2026\"\r\n\"Bob\"\r\n";
  const struct {
    const char* what;
    std::string log;
  } cases[] = {
      {"a record without its name first", "\"12-22-2026\"\r\n" + ann + bob},
      {"one in the middle", ann + "\"12-22-2026\"\r\n" + bob},
      {"a garbage line in the middle", ann + "x,y\r\n" + bob},
      {"a garbage item in a line of its own", ann + "garbage\r\n" + bob},
      {"a name that looks like a date", "\"12-23-2026\"\r\n\"12-24-2026\"\r\n" + ann + bob},
      {"a cut record after", ann + bob + "\"12-23-2026\"\r\n\"Ca"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(kPlayerFile, c.log);
    for (const char* name : {"Ann", "Bob"}) {
      door.userName = name;
      EXPECT_TRUE(playedToday()) << name;
    }
    door.userName = "Carl";
    EXPECT_FALSE(playedToday());
  }
  WriteFile(kPlayerFile, "\"12-23-2026\"\r\n\"12-24-2026\"\r\n" + ann);
  door.userName = "12-24-2026";
  EXPECT_TRUE(playedToday());
}

// An append after a record that was cut off as it was written first cuts
// the log back to its last whole record: the new record is read in step,
// and nothing whole is lost.
TEST_F(PlayLogTest, AppendAfterACutRecordCutsItAway) {
  host.clock.Set(2026, 12, 23, 10, 0, 0);
  const std::string whole = "\"12-22-2026\"\r\n\"Ann\"\r\n";
  const std::string carl = "\"12-23-2026\"\r\n\"Carl\"\r\n";
  const struct {
    std::string before, tail;
  } cases[] = {
      {whole, "\"12-23-2026\"\r\n"}, {whole, "\"12-23-2026\""},
      {whole, "\"12-2"},                {whole, "\"12-23-2026\"\r\n\"Bo"},
      {whole, "x,y\r\n"},              {"", "\"12-23-2026\"\r\n"},
      {whole, ""},
      // A long log: only its end is looked at.
      {std::string(20000, ' ') + [&] {
         std::string many;
         for (int i = 0; i < 3000; ++i) many += whole;
         return many;
       }(),
       "\"12-23-2026\"\r\n\"Bo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    WriteFile(kPlayerFile, c.before + c.tail);
    door.userName = "Carl";
    recordPlay();
    EXPECT_TRUE(ReadFile(kPlayerFile) == c.before + carl) << ReadFile(kPlayerFile).substr(0, 200);
    EXPECT_TRUE(playedToday());
  }
}

// Another node stopped (SIGSTOP) in the middle of its cut holds the cut's
// lock: the record is appended without waiting, after the torn end, on a
// line of its own, and counts.
TEST_F(PlayLogTest, AppendWhileAStoppedNodeCutsWaitsForNothing) {
  host.clock.Set(2026, 12, 23, 10, 0, 0);
  const std::string whole = "\"12-22-2026\"\r\n\"Ann\"\r\n";
  for (const char* tail : {"\"12-23-2026\"\r\n\"Bo", "\"12-23-2026\"", "\"12-2"}) {
    SCOPED_TRACE(tail);
    WriteFile(kPlayerFile, whole + tail);
    StoppedNode other(StoppedNode::LockOf(kPlayerFile));
    ASSERT_TRUE(other.Holding());
    door.userName = "Carl";
    EXPECT_EQ(RunBounded([] {
                recordPlay();
                return 0;
              }),
              0)
        << "the append waited for the other node";
    EXPECT_EQ(ReadFile(kPlayerFile), whole + tail + "\r\n\"12-23-2026\"\r\n\"Carl\"\r\n");
    EXPECT_TRUE(playedToday());
    door.userName = "Ann";
    EXPECT_FALSE(playedToday());
  }
}
