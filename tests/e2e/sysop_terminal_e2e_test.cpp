// The door in tmux panes of several sizes as the sysop's terminal: the two
// status rows (or the key legend) on the pane's last two rows, the text
// area at the top, a resize repainted, and the shell's own screen back
// when the door is done. The pane is read as tmux shows it.
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/tmux_session.h"

namespace {

struct PaneSize {
  int columns, rows;
};

std::string SizeName(const PaneSize& size) {
  return std::to_string(size.columns) + "x" + std::to_string(size.rows);
}

// Characters, not bytes: the pane is UTF-8.
size_t Width(const std::string& row) {
  size_t width = 0;
  for (unsigned char c : row) width += (c & 0xc0) != 0x80;
  return width;
}

const std::regex kClock(R"(\d\d:\d\d)");
const std::string kLegendTop =
    "1  ↑ = Add Time     ↓ = Subtract Time     → = Add Level     ← = Subtract Level";
const std::regex kLegendBottom(
    R"(  F3=Print\[[YN]\]  F4=Page\[[YN]\]  F5=Shell  F7=Alarm\[[YN]\]  F8=Dump  F9=Display  F10=Chat)");

// The status line's fields at their columns.
bool IsStatusLine(const std::string& top, const std::string& bottom) {
  auto at = [](const std::string& row, size_t column, const std::string& text) {
    return row.size() >= column - 1 + text.size() &&
           row.compare(column - 1, text.size(), text) == 0;
  };
  auto clockAt75 = [](const std::string& row) {
    return row.size() == 79 && std::regex_match(row.substr(74), kClock);
  };
  return at(top, 1, "1 (") && top.find("Prize Picker v3.1") != std::string::npos &&
         clockAt75(top) && at(bottom, 1, "G (") && at(bottom, 15, "Sec(0)=") &&
         at(bottom, 27, "Times On=") && at(bottom, 60, "HOME=Help") && clockAt75(bottom);
}

// Empty when the pane is `size` with the status line (or with the legend)
// whole on its last two rows, nothing right of column 80 and nothing
// between the text area and the status rows; else what is wrong.
std::string LayoutProblem(const std::vector<std::string>& pane, PaneSize size, bool legend) {
  if (static_cast<int>(pane.size()) != size.rows)
    return "the pane has " + std::to_string(pane.size()) + " rows";
  const std::string& top = pane[size.rows - 2];
  const std::string& bottom = pane[size.rows - 1];
  const bool whole = legend ? top == kLegendTop && std::regex_match(bottom, kLegendBottom)
                            : IsStatusLine(top, bottom);
  if (!whole) return "last two rows:\n" + top + "\n" + bottom;
  for (int row = 1; row <= size.rows; ++row) {
    const std::string& text = pane[row - 1];
    if (Width(text) > 80) return "row " + std::to_string(row) + " is wider than 80: " + text;
    if (row > 23 && row < size.rows - 1 && !text.empty())
      return "row " + std::to_string(row) + " below the text area: " + text;
  }
  return "";
}

class SysopTerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed";
  }

  // The pane's shell prints a line, runs the door, shows its exit code and
  // keeps the pane open.
  void StartInPane(const std::string& door, PaneSize size) {
    tmux.Start("printf 'before the door\\n'; " + door + "; echo door-ended-with-$?; exec cat",
               size.columns, size.rows);
  }

  std::vector<std::string> Pane() const { return Lines(tmux.Pane()); }

  // Waits up to five seconds until `problem` finds none in the pane.
  std::string AwaitPane(
      const std::function<std::string(const std::vector<std::string>&)>& problem) {
    std::string last;
    if (Eventually([&] { return (last = problem(Pane())).empty(); })) return "";
    return last + "\n" + tmux.Pane();
  }

  std::string AwaitLayout(PaneSize size, bool legend) {
    return AwaitPane(
        [&](const std::vector<std::string>& pane) { return LayoutProblem(pane, size, legend); });
  }

  // The pane's shell screen as it was before the door, plus what
  // `alsoShown` names.
  std::string AwaitShellScreen(const std::vector<std::string>& alsoShown = {}) {
    return AwaitPane([&](const std::vector<std::string>& pane) -> std::string {
      std::string all;
      for (const std::string& row : pane) all += row + "\n";
      if (pane.empty() || pane[0] != "before the door") return "not the shell's screen";
      for (const std::string& text : alsoShown)
        if (all.find(text) == std::string::npos) return "no " + text;
      for (const char* door : {"Prize Picker", "HOME=Help", "\u2550"})
        if (all.find(door) != std::string::npos)
          return std::string("the door's ") + door + " is left";
      return "";
    });
  }

  GameFolder folder;
  TmuxSession tmux{folder.Name()};
};

struct Resize {
  PaneSize from, to;
};

void PrintTo(const Resize& resize, std::ostream* out) {
  *out << SizeName(resize.from) << " then " << SizeName(resize.to);
}

class SysopTerminalSizeTest : public SysopTerminalTest,
                              public ::testing::WithParamInterface<Resize> {};

TEST_P(SysopTerminalSizeTest, StatusRowsAndLegendWholeAtTheBottomAndTheShellsScreenBack) {
  const PaneSize size = GetParam().from, resized = GetParam().to;
  StartInPane("'" PPICK_BINARY "' LOCAL", size);
  ASSERT_EQ(AwaitLayout(size, false), "");
  std::vector<std::string> pane = Pane();
  EXPECT_TRUE(pane[0].starts_with("╔═══")) << pane[0];
  EXPECT_EQ(pane[17].substr(27, 12), "Running on: ");
  // Row 23 of the door's screen holds the key prompt; a 24-row pane has no
  // room for it above the status rows.
  EXPECT_EQ(pane[22].find("Press (ENTER) to Continue") != std::string::npos, size.rows > 24);

  tmux.Press("Home");
  EXPECT_EQ(AwaitLayout(size, true), "");
  tmux.Resize(resized.columns, resized.rows);
  EXPECT_EQ(AwaitLayout(resized, true), "");
  EXPECT_TRUE(Pane()[0].starts_with("╔═══"));
  tmux.Press("Home");
  EXPECT_EQ(AwaitLayout(resized, false), "");

  tmux.Press("Enter");
  ASSERT_TRUE(tmux.PaneShows("I'll try another day!")) << tmux.Pane();
  tmux.Type("q");
  EXPECT_EQ(AwaitShellScreen({"door-ended-with-0"}), "");
}

INSTANTIATE_TEST_SUITE_P(Panes, SysopTerminalSizeTest,
                         ::testing::Values(Resize{{80, 24}, {132, 43}}, Resize{{80, 25}, {80, 24}},
                                           Resize{{132, 43}, {80, 25}}),
                         [](const ::testing::TestParamInfo<Resize>& info) {
                           return SizeName(info.param.from) + "_then_" + SizeName(info.param.to);
                         });

// A caller on a pty line, the sysop in an 80 x 24 pane: the F5 shell runs
// on the sysop's own screen, and that screen, with what the shell printed,
// is what the sysop has after the door.
TEST_F(SysopTerminalTest, TheShellRunsOnTheSysopsOwnScreen) {
  int master = -1, line = -1;
  ASSERT_EQ(openpty(&master, &line, nullptr, nullptr, nullptr), 0);
  CallerEnd caller(master, false);
  const std::string linePath = ttyname(line);
  InstallCaller(folder);
  const PaneSize size{80, 24};
  StartInPane("DOOR_COM1=" + linePath + " '" PPICK_BINARY "' ppick.cfg", size);

  const bool opened = caller.WaitFor("to Continue");
  close(line);  // the door has its own
  ASSERT_TRUE(opened) << caller.Received() << tmux.Pane();
  caller.Send("\r");
  ASSERT_TRUE(caller.WaitFor("I'll try another day!"));
  EXPECT_EQ(AwaitLayout(size, false), "");
  tmux.Press("Home");
  EXPECT_EQ(AwaitLayout(size, true), "");

  tmux.Press("F5");
  ASSERT_TRUE(caller.WaitFor("Sysop has exited to DOS ..."));
  EXPECT_EQ(AwaitShellScreen(), "");
  tmux.Type("echo in-the-shell-$((6*7)); exit");
  tmux.Press("Enter");
  ASSERT_TRUE(caller.WaitFor("I'm back. Thanks for waiting!")) << tmux.Pane();
  EXPECT_EQ(AwaitLayout(size, false), "");
  ASSERT_TRUE(ToTheMenu(caller));

  caller.Send("q");
  EXPECT_EQ(AwaitShellScreen({"in-the-shell-42", "door-ended-with-0"}), "");
}

}  // namespace
