#include <gtest/gtest.h>

#include "dropfile/door_context.h"
#include "game/game_config.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "host/errors.h"
#include "support/door_test.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>

namespace {

class GameFilesTest : public DoorTest {
 protected:
  std::vector<std::string> AllItems(const std::string& content) {
    WriteFile("items.dat", content);
    ItemReader reader = OpenItems("items.dat");
    std::vector<std::string> items;
    while (!EndOfItems(reader)) items.push_back(ReadItem(reader));
    return items;
  }
};

int ErrorCodeOf(const std::function<void()>& action, int* location = nullptr) {
  try {
    action();
  } catch (const DoorError& error) {
    if (location) *location = error.location;
    return error.code;
  }
  return 0;
}

}  // namespace

TEST_F(GameFilesTest, ReadsItemsWhateverTheirSpreadOverLines) {
  struct Case {
    const char* content;
    std::vector<std::string> items;
  } cases[] = {
      {"407,12,98,5\r\n", {"407", "12", "98", "5"}},
      {"\"a\",\"b\",\"c\"\r\n", {"a", "b", "c"}},
      {"\"Smith, John\"\r\n", {"Smith, John"}},
      {"\"\",\"\",\"\"\r\n", {"", "", ""}},
      {"a,,b\r\n", {"a", "", "b"}},
      {"  \"x y\" , z\r\n", {"x y", "z"}},
      {"a\r\n\r\n  \r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"\"open quote\r\nnext\r\n", {"open quote", "next"}},
      {"\"a\"\r\n\x1a", {"a"}},
      {"one\x1atwo", {"one"}},
      {"\r\n  \r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(AllItems(c.content), c.items) << c.content;
}

TEST_F(GameFilesTest, ReadingPastTheLastItemIsInputPastEnd) {
  WriteFile(kNumbersFile, "407,12,98\r\n");
  ItemReader reader = OpenItems(kNumbersFile);
  for (int i = 0; i < 3; ++i) ReadItem(reader);
  EXPECT_TRUE(EndOfItems(reader));
  int location = 0;
  EXPECT_EQ(ErrorCodeOf([&] { ReadItem(reader); }, &location), kInputPastEnd);
  EXPECT_EQ(location, GameFileLocation(kNumbersFile));
}

TEST_F(GameFilesTest, MissingFileIsFileNotFoundAtItsLocation) {
  int location = 0;
  EXPECT_EQ(ErrorCodeOf([] { OpenItems(kPrizeFile); }, &location), kFileNotFound);
  EXPECT_EQ(location, GameFileLocation(kPrizeFile));
  EXPECT_NE(GameFileLocation(kPrizeFile), GameFileLocation(kConfigFile));
  EXPECT_FALSE(GameFileExists(kPrizeFile));
}

TEST_F(GameFilesTest, WritesQuotedItemLinesThatReadBack) {
  EXPECT_EQ(ItemLine({NumberItem(407), NumberItem(12), NumberItem(-98), NumberItem(5)}),
            "407,12,-98,5\r\n");
  EXPECT_EQ(ItemLine({TextItem("a, b"), TextItem(""), TextItem(" c ")}),
            "\"a, b\",\"\",\" c \"\r\n");
  // A double quote, a line end or a Ctrl-Z in a text would break the file.
  EXPECT_EQ(TextItem("Bob \"Ace\" Smith\r\n\x1a"), "\"Bob 'Ace' Smith   \"");
  EXPECT_EQ(AllItems(ItemLine({TextItem("Bob \"Ace\", Jr"), NumberItem(3)})),
            (std::vector<std::string>{"Bob 'Ace', Jr", "3"}));
}

TEST_F(GameFilesTest, SysopLevelIsTheFifthItemOfTheConfiguration) {
  struct Case {
    const char* config;
    double level;
  } cases[] = {
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n100\r\n", 100},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n 99.5 \r\n", 99.5},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n-1\r\n", -1},
      // A name with a comma, as one item in double quotes.
      {"C:\\BBS\\DOOR.SYS\r\n\"My BBS, the best\"\r\nJohn\r\nDoe\r\n100\r\n", 100},
  };
  for (const Case& c : cases) {
    WriteFile(kConfigFile, c.config);
    door.securityLevel = 50;
    readSysopLevel();
    EXPECT_EQ(game.sysopLevel, c.level) << c.config;
    EXPECT_EQ(game.sysopCaller, 50 >= c.level) << c.config;
  }
}

// A level that is no number would read as 0 (or as the number a text
// starts with) and let callers in as sysop: it is refused, naming what the
// item holds.
TEST_F(GameFilesTest, SysopLevelThatIsNoNumberIsRefused) {
  struct Case {
    const char* config;
    const char* holds;
  } cases[] = {
      // A comma in the first four lines makes one more item: line 4 is taken.
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS, the best\r\nJohn\r\nDoe\r\n100\r\n", "Doe"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe, 3rd\r\n100\r\n", "3rd"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n\"\"\r\n", ""},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\nhigh\r\n", "high"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n99.5 sysops\r\n", "99.5 sysops"},
      {"C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n1.2.3\r\n", "1.2.3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    WriteFile(kConfigFile, c.config);
    try {
      readSysopLevel();
      ADD_FAILURE() << "not refused";
    } catch (const DoorError& error) {
      EXPECT_EQ(error.code, kTypeMismatch);
      EXPECT_EQ(error.location, GameFileLocation(kConfigFile));
      EXPECT_EQ(std::string(error.what()),
                "ppick.cfg: the sysop level (item 5) is \"" + std::string(c.holds) +
                    "\", not a number; a line with a comma goes in double quotes");
    }
  }
  WriteFile(kConfigFile, "a\r\nb\r\nc\r\nd\r\n" + std::string(300, 'x') + "\r\n");
  EXPECT_EQ(ErrorCodeOf(readSysopLevel), kTypeMismatch);
}

TEST_F(GameFilesTest, ShortOrMissingConfigurationFails) {
  EXPECT_EQ(ErrorCodeOf(readSysopLevel), kFileNotFound);
  WriteFile(kConfigFile, "C:\\BBS\\DOOR.SYS\r\nMy BBS\r\nJohn\r\nDoe\r\n");
  EXPECT_EQ(ErrorCodeOf(readSysopLevel), kInputPastEnd);
}

namespace {

// Each problem as "location code reason".
std::vector<std::string> Described(const std::vector<DoorError>& problems) {
  std::vector<std::string> described;
  for (const DoorError& problem : problems)
    described.push_back(std::to_string(problem.location) + " " + std::to_string(problem.code) +
                        " " + problem.what());
  return described;
}

// Every entry of the folder with its kind, mode, size and time: what a
// look must leave as it was.
std::map<std::string, std::string> FolderState() {
  std::map<std::string, std::string> state;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    struct stat info;
    lstat(entry.path().c_str(), &info);
    state[entry.path().filename().string()] =
        std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
        std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
  }
  struct stat folder;
  stat(".", &folder);
  state["."] = std::to_string(folder.st_mode) + " " + std::to_string(folder.st_mtim.tv_nsec);
  return state;
}

// The problems as the door's own user sees them: nobody, owner of the
// folder and its files, when the tests run as root, who may write
// anything.
std::vector<std::string> ProblemsAsTheDoorsUser() {
  constexpr uid_t kNobody = 65534;
  int found[2];
  if (pipe(found) != 0) return {"no pipe"};
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      for (const auto& entry : std::filesystem::directory_iterator("."))
        lchown(entry.path().c_str(), kNobody, kNobody);
      if (chown(".", kNobody, kNobody) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0)
        _exit(1);
    }
    std::string described;
    for (const std::string& problem : Described(GameFolderProblems())) described += problem + "\n";
    [[maybe_unused]] ssize_t told = write(found[1], described.data(), described.size());
    _exit(0);
  }
  close(found[1]);
  std::string described;
  char buffer[4096];
  for (ssize_t count; (count = read(found[0], buffer, sizeof buffer)) > 0;)
    described.append(buffer, static_cast<size_t>(count));
  close(found[0]);
  waitpid(child, nullptr, 0);
  std::vector<std::string> problems;
  for (size_t start = 0, end; (end = described.find('\n', start)) != std::string::npos;
       start = end + 1)
    problems.push_back(described.substr(start, end - start));
  return problems;
}

}  // namespace

// The look at start-up finds every file the door could not write or would
// follow out of the folder, each at its location, and changes nothing.
TEST_F(GameFilesTest, GameFolderProblemsAreEachFileThatWouldFailAndChangeNothing) {
  WriteFile(kNumbersFile, "1,2,3,4\r\n");
  WriteFile(kWinnerFile, "\"Al\"\r\n");
  WriteFile(kConfigFile, "x\r\n");
  EXPECT_EQ(Described(GameFolderProblems()), std::vector<std::string>{});

  std::filesystem::create_directory(kWinLockFile);
  ASSERT_EQ(mkfifo(kCallerLockFile.c_str(), 0644), 0);
  std::filesystem::create_symlink("elsewhere.dat", kPlayerFile);
  std::filesystem::create_symlink("/dev/null", kPrizeFile);
  std::filesystem::remove(kConfigFile);
  std::filesystem::create_symlink(kWinnerFile, kConfigFile);  // the sysop's, and may be
  std::filesystem::create_directory("ppick.log");
  std::filesystem::create_symlink("/etc/passwd", "WICKET.ERR");
  const auto before = FolderState();
  EXPECT_EQ(Described(GameFolderProblems()),
            (std::vector<std::string>{
                "203 53 prize.dat: not a regular file but a symbolic link",
                "204 53 player.dat: not a regular file but a symbolic link",
                "208 53 ppick.lck: not a regular file but a folder",
                "209 53 player.lck: not a regular file but a FIFO",
                "210 53 ppick.log: not a regular file but a folder",
                "211 53 WICKET.ERR: not a regular file but a symbolic link",
            }));
  EXPECT_EQ(FolderState(), before);
}

// What the door's user may not write: the folder itself, or a file the
// door writes. A prize it may only read is fine, as the door writes a
// prize only where there is none.
TEST_F(GameFilesTest, GameFolderProblemsNameWhatTheDoorsUserMayNotWrite) {
  WriteFile(kWinLockFile, "");
  chmod(kWinLockFile.c_str(), 0444);
  WriteFile(kPrizeFile, "\"A\",\"\",\"\"\r\n");
  chmod(kPrizeFile.c_str(), 0444);
  WriteFile("ppick.log", "");
  chmod("ppick.log", 0444);
  EXPECT_EQ(ProblemsAsTheDoorsUser(),
            (std::vector<std::string>{"208 70 ppick.lck: Permission denied",
                                      "210 70 ppick.log: Permission denied"}));

  chmod(kWinLockFile.c_str(), 0644);
  chmod("ppick.log", 0644);
  chmod(".", 0555);
  const std::vector<std::string> problems = ProblemsAsTheDoorsUser();
  chmod(".", 0755);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "200 70 the game folder " + std::filesystem::current_path().string() +
                             ": Permission denied");
}
