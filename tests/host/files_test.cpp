#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "host/errors.h"
#include "host/files.h"
#include "support/bounded_run.h"
#include "support/door_test.h"
#include "support/file_size_limit.h"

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

namespace {

int ErrorCodeOf(const std::function<void()>& operation, std::string* reason = nullptr) {
  try {
    operation();
  } catch (const DoorError& error) {
    if (reason) *reason = error.what();
    return error.code;
  }
  return 0;
}

std::vector<std::string> FolderEntries() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator("."))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

// A FIFO would hold the open until a writer came, a device link would be
// read for ever: anything but a regular file is refused as missing, at
// once, with a reason.
TEST_F(FilesTest, OnlyRegularFilesAreReadOrWritten) {
  ASSERT_EQ(mkfifo("fifo", 0644), 0);
  std::filesystem::create_symlink("/dev/zero", "zero");
  std::filesystem::create_directory("folder");
  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"fifo", "a FIFO"}, {"zero", "a device"}, {"folder", "a folder"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    const std::function<void()> operations[] = {
        [&] { ReadWholeFile(name); },          [&] { ReadTextLines(name, 4); },
        [&] { ReadFileAt(name, 0, 128); },     [&] { FileStream stream(name); },
        [&] { AppendToFile(name, "x\r\n"); },  [&] { WriteFileAt(name, 0, "x"); },
        [&] { FileLock lock(name); },
    };
    for (const auto& operation : operations) {
      std::string reason;
      EXPECT_EQ(ErrorCodeOf(operation, &reason), kFileNotFound);
      EXPECT_NE(reason.find(name + ": not a regular file but " + c.reason), std::string::npos)
          << reason;
    }
    EXPECT_FALSE(FileReadable(name));
  }
}

// The game's own files are not opened through a link, whatever it points
// to; the BBS's files may be links.
TEST_F(FilesTest, LinksAreRefusedWhereAskedAndFollowedElsewhere) {
  WriteFile("target", "\"x\"\r\n");
  std::filesystem::create_symlink("target", "link");
  const std::function<void()> operations[] = {
      [] { ReadWholeFile("link", Links::refuse); },
      [] { FileStream stream("link", 0, Links::refuse); },
      [] { AppendToFile("link", "y\r\n", {}, Links::refuse); },
      [] { FileLock lock("link", FileLock::kWholeFile, Links::refuse); },
  };
  for (const auto& operation : operations) {
    std::string reason;
    EXPECT_EQ(ErrorCodeOf(operation, &reason), kFileNotFound);
    EXPECT_EQ(reason, "link: not a regular file but a symbolic link");
  }
  EXPECT_EQ(ReadFile("target"), "\"x\"\r\n");
  EXPECT_EQ(ReadWholeFile("link"), "\"x\"\r\n");
  // A look finds it too, and finds nothing wrong with a missing file.
  std::string reason;
  EXPECT_EQ(ErrorCodeOf([] { CheckFileAtPath("link", false); }, &reason), kFileNotFound);
  EXPECT_EQ(reason, "link: not a regular file but a symbolic link");
  EXPECT_EQ(ErrorCodeOf([] { CheckFileAtPath("absent", true); }), 0);
  EXPECT_EQ(ErrorCodeOf([] { CheckFileAtPath("target", true); }), 0);
}

TEST_F(FilesTest, TextFilesAreReadWholeUpToOneMegabyte) {
  WriteFile("DOOR.SYS", std::string(kLargestTextFile, 'x'));
  EXPECT_EQ(ReadWholeFile("DOOR.SYS").size(), kLargestTextFile);
  WriteFile("DOOR.SYS", std::string(kLargestTextFile + 1, 'x'));
  std::string reason;
  EXPECT_EQ(ErrorCodeOf([] { ReadWholeFile("DOOR.SYS"); }, &reason), kFileNotFound);
  EXPECT_NE(reason.find("larger than 1 MB"), std::string::npos) << reason;
  // A record file is read by its fixed lengths, whatever its size.
  EXPECT_EQ(ReadFileAt("DOOR.SYS", kLargestTextFile - 2, 8), "xxx");
}

TEST_F(FilesTest, StreamGivesEveryByteInOrderThenTheEnd) {
  std::string content;
  for (int i = 0; i < 20000; ++i) content += static_cast<char>(i % 251);
  WriteFile("player.dat", content);
  FileStream stream("PLAYER.DAT");
  std::string read;
  for (int c; (c = stream.Peek()) != -1; stream.Skip()) read += static_cast<char>(c);
  EXPECT_EQ(read, content);
  EXPECT_EQ(stream.Peek(), -1);
  EXPECT_EQ(ErrorCodeOf([] { FileStream missing("absent"); }), kFileNotFound);
}

// The disk fills in the middle of the record: the part that got out is
// taken back, and the file ends where it ended.
TEST_F(FilesTest, AppendThatFailsPartWayLeavesTheOldLength) {
  const std::string old = "\"12-23-2026\"\r\n\"Ann\"\r\n";
  WriteFile("player.dat", old);
  {
    FileSizeLimit full(old.size() + 5);
    EXPECT_EQ(ErrorCodeOf([] { AppendToFile("player.dat", "\"12-23-2026\"\r\n\"Bob\"\r\n"); }),
              kDiskFull);
  }
  EXPECT_EQ(ReadFile("player.dat"), old);
}

TEST_F(FilesTest, ReplacementPutsFilesInPlaceOnlyWhenAllAreWritten) {
  WriteFile("one", "old one");
  WriteFile("two", "old two");
  const std::vector<std::string> before = FolderEntries();
  {
    FileSizeLimit full(100);
    FileReplacement replacement;
    replacement.Write("one", "new one");
    EXPECT_EQ(ErrorCodeOf([&] { replacement.Write("TWO", std::string(300, 'n')); }), kDiskFull);
  }
  EXPECT_EQ(ReadFile("one"), "old one");
  EXPECT_EQ(ReadFile("two"), "old two");
  EXPECT_EQ(FolderEntries(), before);  // no temporary file left

  FileReplacement replacement;
  replacement.Write("one", "new one");
  replacement.Write("three", "new three");
  EXPECT_EQ(ReadFile("one"), "old one");
  EXPECT_FALSE(FileThere("three"));
  replacement.PutInPlace();
  EXPECT_EQ(ReadFile("one"), "new one");
  EXPECT_EQ(ReadFile("three"), "new three");
  EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"one", "three", "two"}));
}

// A rename that fails part way (here the last name is a folder) puts back
// what the renames before it replaced: all old, a file that was not there
// before included, and nothing left beside them.
TEST_F(FilesTest, ReplacementThatFailsPartWayPutsTheOldFilesBack) {
  WriteFile("one", "old one");
  std::filesystem::create_directory("three");
  const std::vector<std::string> before = FolderEntries();
  {
    FileReplacement replacement;
    replacement.Write("one", "new one");
    replacement.Write("TWO", "new two");
    replacement.Write("three", "new three");
    std::string reason;
    EXPECT_EQ(ErrorCodeOf([&] { replacement.PutInPlace(); }, &reason), kPermissionDenied);
    EXPECT_NE(reason.find("three: "), std::string::npos) << reason;
    EXPECT_EQ(replacement.FailedFile(), "three");
    EXPECT_EQ(ReadFile("one"), "old one");
    EXPECT_FALSE(FileThere("TWO"));
  }
  EXPECT_EQ(FolderEntries(), before);
}

// Another process holding a lock keeps it from this one, at once and
// without waiting (an attempt that waited is ended at its bound and fails),
// until it lets go; a lock on one byte leaves the other bytes free. A lock
// moved to another object stays held until that one goes.
TEST_F(FilesTest, LockIsRefusedWhileAnotherProcessHoldsIt) {
  // 1 taken, 0 refused, -1 still trying at the bound; by a process of its own.
  auto attempt = [](const std::string& path, long long byte) {
    return RunBounded([&] { return FileLock(path, byte).TryLock() ? 1 : 0; });
  };
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    FileLock whole("ppick.lck");
    FileLock byte("player.lck", 7);
    bool taken = whole.TryLock() && byte.TryLock();
    [[maybe_unused]] ssize_t told = write(ready[1], taken ? "L" : "-", 1);
    char go;
    [[maybe_unused]] ssize_t waited = read(done[0], &go, 1);
    _exit(0);
  }
  char byte;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'L');
  EXPECT_EQ(attempt("PPICK.LCK", FileLock::kWholeFile), 0);
  EXPECT_EQ(attempt("player.lck", 7), 0);
  EXPECT_EQ(attempt("player.lck", 8), 1);
  ASSERT_EQ(write(done[1], "x", 1), 1);
  waitpid(holder, nullptr, 0);
  FileLock whole("ppick.lck");
  EXPECT_TRUE(whole.TryLock());
  for (int end : {ready[0], ready[1], done[0], done[1]}) close(end);
  EXPECT_TRUE(FileThere("ppick.lck"));

  std::optional<FileLock> moved;
  {
    FileLock taken("other.lck", 7);
    ASSERT_TRUE(taken.TryLock());
    moved.emplace(std::move(taken));
  }  // the emptied object lets nothing go
  EXPECT_EQ(attempt("other.lck", 7), 0);
  moved.reset();
  EXPECT_EQ(attempt("other.lck", 7), 1);
}
