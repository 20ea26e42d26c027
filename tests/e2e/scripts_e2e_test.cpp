// The README's two commands, run from a scratch copy of the scripts with
// cmake, ctest, dpkg and the fuzz script standing in as recorders, so that
// no real build runs: ./play-local.sh builds the door alone and keeps
// ./game between games (--fresh starts over), ./run-tests.sh builds all,
// runs each fuzz target briefly and runs ctest. And the Debian package,
// made of this build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"
#include "support/readme_blocks.h"
#include "support/temp_directory.h"

namespace fs = std::filesystem;

namespace {

class ScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
    clone = NewTempDirectory("ppick-clone");
    const fs::path source = PPICK_SOURCE_DIR;
    for (const char* file : {"play-local.sh", "run-tests.sh", "scripts/build.sh",
                             "scripts/install-build-deps.sh"}) {
      fs::create_directories((clone / file).parent_path());
      fs::copy_file(source / file, clone / file);
    }
    fs::copy(source / "dist", clone / "dist");
    fs::create_directories(clone / "build");
    fs::create_symlink(PPICK_BINARY, clone / "build/ppick");
    fs::create_directories(clone / "stand-ins");
    for (const char* tool : {"stand-ins/cmake", "stand-ins/ctest", "stand-ins/dpkg",
                             "scripts/fuzz.sh"}) {
      std::string name = fs::path(tool).filename();
      std::ofstream(clone / tool) << "#!/bin/sh\necho \"" << name << " $*\" >> \""
                                  << (clone / "tools.log").string() << "\"\n";
      fs::permissions(clone / tool, fs::perms::owner_all);
    }
  }
  void TearDown() override {
    if (!clone.empty()) fs::remove_all(clone);
  }

  // Runs the README block `name` in a pane of the clone, tools stood in for
  // (the tmux server of an earlier run has ended with its TmuxSession).
  void RunBlock(TmuxSession& tmux, const std::string& name) {
    std::string command = NamedReadmeBlock(name).text;
    ASSERT_FALSE(command.empty()) << "README.md has no block " << name;
    command.pop_back();
    tmux.Start("PATH='" + (clone / "stand-ins").string() + "':$PATH " + command +
               "; echo SCRIPT-ENDED-$?; sleep 60");
  }
  std::string Tools() const { return FileContent(clone / "tools.log"); }

  fs::path clone;
};

TEST_F(ScriptsTest, PlayLocalBuildsTheDoorAloneAndKeepsTheGameFolder) {
  {
    TmuxSession tmux(clone.string());
    RunBlock(tmux, "play-local");
    ASSERT_TRUE(tmux.PaneShows("to Continue")) << tmux.Pane();
    EXPECT_TRUE(tmux.PaneShows("Running on: My Linux BBS")) << tmux.Pane();
    EXPECT_TRUE(tmux.PaneShows("Your Sysop: Jane Sysop")) << tmux.Pane();
    tmux.Press("Enter");
    ASSERT_TRUE(tmux.PaneShows("I'll try another day!")) << tmux.Pane();
    tmux.Type("Q");
    ASSERT_TRUE(tmux.PaneShows("SCRIPT-ENDED-0")) << tmux.Pane();
  }
  EXPECT_NE(Tools().find("cmake --build build --target ppick\n"), std::string::npos) << Tools();
  EXPECT_TRUE(fs::exists(clone / "game/player.dat"));

  // The same day again: the folder is kept, so the caller is refused.
  {
    TmuxSession tmux(clone.string());
    RunBlock(tmux, "play-local");
    ASSERT_TRUE(tmux.PaneShows("to Continue")) << tmux.Pane();
    tmux.Press("Enter");
    EXPECT_TRUE(tmux.PaneShows("You already tried to play Prize Picker today!")) << tmux.Pane();
    tmux.Press("Enter");
    ASSERT_TRUE(tmux.PaneShows("SCRIPT-ENDED-0")) << tmux.Pane();
  }

  // --fresh starts over: the game is there to be played again.
  {
    TmuxSession tmux(clone.string());
    RunBlock(tmux, "play-local-fresh");
    ASSERT_TRUE(tmux.PaneShows("to Continue")) << tmux.Pane();
    EXPECT_FALSE(fs::exists(clone / "game/player.dat"));
    tmux.Press("Enter");
    EXPECT_TRUE(tmux.PaneShows("I'll try another day!")) << tmux.Pane();
    tmux.Type("Q");
    ASSERT_TRUE(tmux.PaneShows("SCRIPT-ENDED-0")) << tmux.Pane();
  }
}

TEST_F(ScriptsTest, RunTestsBuildsEverythingAndRunsTheSuite) {
  TmuxSession tmux(clone.string());
  // The fuzzing time as the script sets it, whatever the suite runs with.
  tmux.Start("PATH='" + (clone / "stand-ins").string() +
             "':$PATH env -u PPICK_FUZZ_SECONDS ./run-tests.sh; echo SCRIPT-ENDED-$?; sleep 60");
  ASSERT_TRUE(tmux.PaneShows("SCRIPT-ENDED-0")) << tmux.Pane();
  std::string tools = Tools();
  EXPECT_NE(tools.find("cmake --build build\n"), std::string::npos) << tools;
  EXPECT_NE(tools.find("ctest --test-dir build"), std::string::npos) << tools;
  // Before ctest, so that the suite's summary ends the output.
  EXPECT_LT(tools.find("fuzz.sh 3\n"), tools.find("ctest --test-dir build")) << tools;
}

// scripts/package.sh on this build: the package lists the program, the
// manual page, the game files with the samples and the doc files, its
// control file has the version and the architecture, and the program
// unpacked from it gives that version.
TEST(PackageTest, TheDebHoldsTheDoorItsFilesAndItsVersion) {
  if (!OnPath("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is not installed";
  const fs::path out = NewTempDirectory("ppick-package");
  const std::string deb = (out / "ppick_").string();
  std::string made = CommandOutput({"env", "PPICK_PACKAGE_DIR=" + out.string(),
                                    "PPICK_PACKAGE_TREE=" PPICK_BUILD_DIR,
                                    PPICK_SOURCE_DIR "/scripts/package.sh"});
  std::string said = CommandOutput({PPICK_BINARY, "--version"});
  std::string version = said.substr(said.rfind(" v") + 2, said.size() - said.rfind(" v") - 3);
  std::string architecture = CommandOutput({"dpkg", "--print-architecture"});
  architecture.pop_back();
  ASSERT_EQ(made, deb + version + "_" + architecture + ".deb\n");
  made.pop_back();

  std::string contents = CommandOutput({"dpkg-deb", "--contents", made});
  for (const char* path : {"./usr/bin/ppick", "./usr/share/man/man1/ppick.1.gz",
                           "./usr/share/doc/ppick/README.md", "./usr/share/doc/ppick/NEWS",
                           "./usr/share/ppick/ppick.cfg", "./usr/share/ppick/prize.dat",
                           "./usr/share/ppick/open.ans", "./usr/share/ppick/examples/start.sh",
                           "./usr/share/ppick/examples/DOOR.SYS"})
    EXPECT_NE(contents.find(std::string(" ") + path + "\n"), std::string::npos)
        << path << "\n" << contents;
  for (const char* program : {"./usr/bin/ppick", "./usr/share/ppick/examples/start.sh"}) {
    std::regex executable(std::string(R"(-rwxr-xr-x root/root +[0-9]+ \S+ \S+ )") + program + "\n");
    EXPECT_TRUE(std::regex_search(contents, executable)) << program << "\n" << contents;
  }
  EXPECT_EQ(CommandOutput({"dpkg-deb", "--field", made, "Package", "Version", "Architecture"}),
            "Package: ppick\nVersion: " + version + "\nArchitecture: " + architecture + "\n");

  const fs::path unpacked = out / "unpacked";
  CommandOutput({"dpkg-deb", "--extract", made, unpacked.string()});
  EXPECT_EQ(CommandOutput({(unpacked / "usr/bin/ppick").string(), "--version"}), said);
  EXPECT_EQ(FileContent(unpacked / "usr/share/doc/ppick/NEWS"),
            FileContent(PPICK_SOURCE_DIR "/NEWS"));

  // The README's game folder from the package, the package unpacked in
  // place of the installed one.
  std::vector<std::string> commands = Lines(NamedReadmeBlock("package-install").text);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands[0], "apt-get install ./" + fs::path(made).filename().string());
  std::string folder = (out / "bbs/doors/ppick").string();
  std::string script;
  for (size_t line = 1; line < commands.size(); ++line)
    script += Replaced(commands[line], {{"/usr/", (unpacked / "usr/").string()},
                                        {"/bbs/", (out / "bbs/").string()}}) + "\n";
  EXPECT_EQ(CommandOutput({"sh", "-ec", script + "echo made"}), "made\n") << script;
  EXPECT_EQ(fs::read_symlink(folder + "/ppick"), unpacked / "usr/bin/ppick");
  for (const char* file : {"ppick.cfg", "prize.dat", "main.ans", "examples/start.sh"})
    EXPECT_EQ(FileContent(folder + "/" + file), FileContent(unpacked / "usr/share/ppick" / file))
        << file;
  EXPECT_EQ(CommandOutput({"sh", "-c", "cd '" + folder + "' && ./ppick --version"}), said);
  fs::remove_all(out);
}

}  // namespace
