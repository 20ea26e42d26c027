// The README's two commands, run from a scratch copy of the scripts with
// cmake, ctest, dpkg and the fuzz script standing in as recorders, so that
// no real build runs: ./play-local.sh builds the door alone and keeps
// ./game between games (--fresh starts over), ./run-tests.sh builds all,
// runs each fuzz target briefly and runs ctest.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

}  // namespace
