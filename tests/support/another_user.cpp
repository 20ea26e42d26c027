#include "support/another_user.h"

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
// The other user's id inside its namespace: not 0, which the watcher takes
// for root.
constexpr char kInsideId[] = "1";

bool OnPath(const std::string& program) {
  std::istringstream folders(std::getenv("PATH") ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(folders, folder, ':');)
    if (!folder.empty() && access((folder + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// The first id of the range `file` (/etc/subuid or /etc/subgid) gives the
// suite's user, by name or number; empty when it gives none.
std::string FirstSubordinateId(const std::string& file) {
  const passwd* user = getpwuid(getuid());
  const std::string name = user ? user->pw_name : "", number = std::to_string(getuid());
  std::ifstream ranges(file);
  for (std::string line; std::getline(ranges, line);) {
    std::istringstream fields(line);
    std::string owner, first, count;
    if (std::getline(fields, owner, ':') && std::getline(fields, first, ':') &&
        std::getline(fields, count) && (owner == name || owner == number) && count != "0")
      return first;
  }
  return "";
}

bool TriedInAChild(const AnotherUser& other) {
  pid_t child = fork();
  if (child == 0) _exit(other.Become() && getuid() != 0 ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// Every folder from the root to `path` may be entered by others, and they
// may run `path`.
bool OthersMayRun(const fs::path& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH)) return false;
  for (fs::path folder = path.parent_path(); ; folder = folder.parent_path()) {
    if (stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_IXOTH)) return false;
    if (folder == folder.root_path()) return true;
  }
}

// The folder holding the program for others; removed by the process that
// made it (a forked child that ends normally leaves it).
struct ReachableCopy {
  fs::path folder;
  pid_t maker = getpid();
  ~ReachableCopy() {
    std::error_code ignored;
    if (!folder.empty() && getpid() == maker) fs::remove_all(folder, ignored);
  }
};

}  // namespace

AnotherUser::AnotherUser() {
  if (geteuid() == 0) return;
  const std::string user = FirstSubordinateId("/etc/subuid");
  const std::string group = FirstSubordinateId("/etc/subgid");
  if (!OnPath("newuidmap") || !OnPath("newgidmap"))
    missing_ = "newuidmap and newgidmap (package uidmap) are not installed";
  else if (user.empty() || group.empty())
    missing_ = "/etc/subuid or /etc/subgid gives user " + std::to_string(getuid()) +
               " no subordinate ids";
  if (!missing_.empty()) {
    missing_ = "no other user to run as: the suite runs as a normal user, and " + missing_;
    return;
  }
  mapCommand_ = std::string("newuidmap $PPID ") + kInsideId + " " + user + " 1 && newgidmap $PPID " +
                kInsideId + " " + group + " 1";
  if (!TriedInAChild(*this))
    missing_ = "no other user to run as: a user namespace with subordinate id " + user +
               " could not be made (are unprivileged user namespaces allowed?)";
}

bool AnotherUser::Become() const {
  if (geteuid() == 0) return setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0;
  return !mapCommand_.empty() && BecomeInNamespace();
}

// The maps are written from outside the new namespace: by a helper forked
// before it, once it is made.
bool AnotherUser::BecomeInNamespace() const {
  int made[2];
  if (pipe(made) != 0) return false;
  pid_t helper = fork();
  if (helper == 0) {
    close(made[1]);
    char ready;
    if (read(made[0], &ready, 1) != 1) _exit(1);
    execl("/bin/sh", "sh", "-c", mapCommand_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(made[0]);
  const bool unshared = helper > 0 && unshare(CLONE_NEWUSER) == 0;
  if (unshared && write(made[1], "y", 1) != 1) return false;
  close(made[1]);
  int status = 0;
  if (helper <= 0 || waitpid(helper, &status, 0) != helper || !unshared || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return false;
  const int inside = std::atoi(kInsideId);
  return setgroups(0, nullptr) == 0 && setgid(inside) == 0 && setuid(inside) == 0;
}

const std::string& ProgramForAnotherUser() {
  static const std::string program = [] {
    static ReachableCopy copy;
    if (OthersMayRun(PPICK_BINARY)) return std::string(PPICK_BINARY);
    copy.folder = NewTempDirectory("ppick-program");
    chmod(copy.folder.c_str(), 0755);
    const fs::path reachable = copy.folder / "ppick";
    std::error_code linked;
    if ((fs::status(PPICK_BINARY).permissions() & fs::perms::others_exec) != fs::perms::none)
      fs::create_hard_link(PPICK_BINARY, reachable, linked);
    else
      linked = std::make_error_code(std::errc::permission_denied);
    if (linked) {
      fs::copy_file(PPICK_BINARY, reachable);
      chmod(reachable.c_str(), 0755);
    }
    return reachable.string();
  }();
  return program;
}
