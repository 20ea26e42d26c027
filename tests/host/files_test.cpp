#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "host/errors.h"
#include "host/files.h"
#include "support/door_test.h"

using FilesTest = DoorTest;

TEST_F(FilesTest, FindsAPathWithoutRegardToCase) {
  std::filesystem::create_directories("bbs/Node1");
  WriteFile("bbs/Node1/door.sys", "x");
  EXPECT_EQ(ResolveDosPath("BBS\\NODE1\\DOOR.SYS"), "bbs/Node1/door.sys");
  EXPECT_EQ(ResolveDosPath(directory + "/BBS/NODE1/DOOR.SYS"),
            directory + "/bbs/Node1/door.sys");
  // A path that exists as written is taken as it is.
  EXPECT_EQ(ResolveDosPath("bbs/Node1/door.sys"), "bbs/Node1/door.sys");
  // Nothing matches: the converted path comes back.
  EXPECT_EQ(ResolveDosPath("BBS\\NODE2\\DOOR.SYS"), "BBS/NODE2/DOOR.SYS");
}

TEST_F(FilesTest, SplitsEveryKindOfLineEnd) {
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\nb\r\n\x1a", {"a", "b"}},
      {"a\r\nb\x1a", {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitTextLines(c.content), c.lines) << c.content;
  EXPECT_EQ(SplitTextLines("1\n2\n3\n", 2), (std::vector<std::string>{"1", "2"}));
}

TEST_F(FilesTest, ReplaceKeepsTheModeAndLeavesNoTemporaryFile) {
  WriteFile("DOOR.SYS", "old");
  chmod("DOOR.SYS", 0640);
  ReplaceFile("door.sys", "new\r\n");
  EXPECT_EQ(ReadFile("DOOR.SYS"), "new\r\n");
  struct stat info;
  ASSERT_EQ(stat("DOOR.SYS", &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  int entries = 0;
  for (auto& entry : std::filesystem::directory_iterator(".")) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(FilesTest, AppendCreatesAndExtends) {
  AppendToFile("player.dat", "\"one\"\r\n");
  AppendToFile("PLAYER.DAT", "\"two\"\r\n");
  EXPECT_EQ(ReadFile("player.dat"), "\"one\"\r\n\"two\"\r\n");
}

TEST_F(FilesTest, WritesARecordInPlaceWithoutTruncating) {
  WriteFile("users", std::string(1200, 'u'));
  WriteFileAt("users", 400, std::string(400, 'x'));
  std::string content = ReadFile("users");
  ASSERT_EQ(content.size(), 1200u);
  EXPECT_EQ(content.substr(0, 400), std::string(400, 'u'));
  EXPECT_EQ(content.substr(400, 400), std::string(400, 'x'));
  EXPECT_EQ(content.substr(800), std::string(400, 'u'));
}

TEST_F(FilesTest, FailuresCarryTheErrorNumbering) {
  auto codeOf = [](const std::function<void()>& operation) {
    try {
      operation();
    } catch (const DoorError& error) {
      return error.code;
    }
    return 0;
  };
  EXPECT_EQ(codeOf([] { ReadWholeFile("missing.dat"); }), kFileNotFound);
  EXPECT_EQ(codeOf([] { ReadWholeFile("nodir/missing.dat"); }), kPathNotFound);
  std::filesystem::create_directory("node1");
  EXPECT_EQ(codeOf([] { ReadWholeFile("NODE1\\MISSING.DAT"); }), kFileNotFound);
  WriteFile("plain", "x");
  EXPECT_EQ(codeOf([] { ReadWholeFile("plain/inside"); }), kPathNotFound);
  EXPECT_EQ(codeOf([] { WriteFileAt("missing.dat", 0, "x"); }), kFileNotFound);
  EXPECT_FALSE(std::filesystem::exists("missing.dat"));
  DeleteFile("missing.dat");  // no error
}

TEST_F(FilesTest, ReadableMeansARegularFileThatOpens) {
  WriteFile("empty", "");
  std::filesystem::create_directory("folder");
  EXPECT_TRUE(FileReadable("EMPTY"));
  EXPECT_FALSE(FileReadable(""));
  EXPECT_FALSE(FileReadable("folder"));
  EXPECT_FALSE(FileReadable("absent"));
}
