// The exit writes back over no drop file that changed since the door read
// it: a host that started the node again has written a newer call's.
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "door/caller_drop_file.h"
#include "dropfile/drop_files.h"
#include "game/door_sys_text.h"
#include "pcboard_fixture.h"

namespace {

using namespace pcboard_fixture;

const std::string kNewerCallers = DoorSysFor("Bob Newer", 20);

// The file keeps its content but says it was written at another time.
void Touch(const std::string& name) {
  timespec times[2] = {{946684800, 0}, {946684800, 0}};  // 1 January 2000
  ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), times, 0), 0);
}

struct Change {
  const char* name;
  bool written;                    // the exit still writes back
  const char* file;                // the file the change is about
  std::function<void()> make;
};

class ChangedDropFileTest : public PcboardTest {
 protected:
  // The caller's DOOR.SYS (and, for `userinfo`, a USERINFO.DAT beside it).
  void WriteDoorSysCall(bool userinfo) {
    ResetProgramState();
    WriteFile("node1/DOOR.SYS", DoorSysFor("Ann Smith", 10));
    door.dropFilePath = "NODE1/DOOR.SYS";
    if (!userinfo) return;
    WriteFile("node1/USERINFO.DAT", JoinCrLfLines(std::vector<std::string>(19, "45")));
    door.dropFilePath = "NODE1/USERINFO.DAT";
  }

  // Every file of the call as the exit found them.
  std::map<std::string, std::string> CallFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
      if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
    return files;
  }
};

TEST_F(ChangedDropFileTest, IsLeftAsItIsAndTheSysopTold) {
  const Change changes[] = {
      {"DoorSysUntouched", true, "NODE1/DOOR.SYS", [] {}},
      {"DoorSysReplacedByANewerCalls", false, "NODE1/DOOR.SYS",
       [this] {
         WriteFile("node1/DOOR.SYS.new", kNewerCallers);
         std::filesystem::rename("node1/DOOR.SYS.new", "node1/DOOR.SYS");
       }},
      {"DoorSysRewrittenInPlace", false, "NODE1/DOOR.SYS",
       [this] {
         std::string same = ReadFile("node1/DOOR.SYS");
         WriteFile("node1/DOOR.SYS", same);
         Touch("node1/DOOR.SYS");
       }},
      {"UserinfosDoorSysReplaced", false, "NODE1/DOOR.SYS",
       [this] { WriteFile("node1/DOOR.SYS", kNewerCallers); }},
      {"UsersSysReplaced", false, "NODE1/USERS.SYS",
       [this] { WriteFile("node1/users.sys", UsersSys(1400)); }},
      {"UsersSysPcboardSysTouched", false, "NODE1/PCBOARD.SYS",
       [] { Touch("node1/pcboard.sys"); }},
      // Every node writes to the BBS's users file.
      {"UsersFileChangedByAnotherNode", true, "users",
       [] { Touch("users"); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    std::string name = change.name;
    if (name.starts_with("Users"))
      WriteType2(UsersSys(1500));
    else
      WriteDoorSysCall(name.starts_with("Userinfo"));
    host.notices.clear();
    ASSERT_TRUE(ReadDropFile());
    change.make();
    std::map<std::string, std::string> before = CallFiles();
    door.minutesLeft = 5;  // the door's time went on

    EXPECT_EQ(RunUntilEnd([] { EXPECT_TRUE(WriteCallerDropFile()); }), -1)
        << (host.notices.empty() ? "" : host.notices.back());
    if (change.written) {
      EXPECT_NE(CallFiles(), before);
      EXPECT_TRUE(host.notices.empty()) << host.notices.front();
    } else {
      EXPECT_EQ(CallFiles(), before);
      EXPECT_EQ(host.notices.size(), 1u);
      for (const std::string& notice : host.notices)
        EXPECT_EQ(notice.find(std::string(change.file) + " changed since this run read it"), 0u)
            << notice;
    }
  }
}

}  // namespace
