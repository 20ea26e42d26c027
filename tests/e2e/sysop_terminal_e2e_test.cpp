// The door in tmux panes of several sizes as the sysop's terminal: the two
// status rows (or the key legend) on the pane's last two rows, the text
// area at the top (on fewer than 25 rows, the part of it that holds the
// cursor), a resize repainted, and the shell's own screen back when the
// door is done. The pane is read as tmux shows it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <functional>
#include <memory>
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

// The door's row on the pane's first row while the cursor is at a key
// prompt on row 23: on 24 rows the view has followed it down by one.
int FirstRowShown(const PaneSize& size) { return size.rows < 25 ? 2 : 1; }

// Characters, not bytes: the pane is UTF-8.
size_t Width(const std::string& row) {
  size_t width = 0;
  for (unsigned char c : row) width += (c & 0xc0) != 0x80;
  return width;
}

// Empty when the pane's text rows show the caller's screen as a view of
// the rows that fit, the cursor at its place in it: every character, and
// the colours of all but blanks (the pane drops those at a row's end);
// else what differs in each view.
std::string ViewDifference(const TerminalEmulator& pane, const TerminalEmulator& caller) {
  const int shown = pane.Rows() - 2;
  std::string firstDifference;
  for (int first = 23 - shown + 1; first >= 1; --first) {
    std::string difference;
    for (int row = 1; row <= shown && difference.empty(); ++row)
      for (int column = 1; column <= 80 && difference.empty(); ++column) {
        const TerminalEmulator::Cell& seen = pane.At(row, column);
        const TerminalEmulator::Cell& wanted = caller.At(first + row - 1, column);
        if (seen.character != wanted.character ||
            (seen.character != ' ' && seen.attribute != wanted.attribute))
          difference = "pane row " + std::to_string(row) + ", column " + std::to_string(column) +
                       "\npane:   " + pane.Row(row) + "\ncaller: " + caller.Row(first + row - 1);
      }
    if (difference.empty() && (pane.CursorRow() != caller.CursorRow() - first + 1 ||
                               pane.CursorColumn() != caller.CursorColumn()))
      difference = "the pane's cursor is at " + std::to_string(pane.CursorRow()) + "," +
                   std::to_string(pane.CursorColumn()) + ", the caller's at " +
                   std::to_string(caller.CursorRow()) + "," + std::to_string(caller.CursorColumn());
    if (difference.empty()) return "";
    firstDifference += difference + "\n";
  }
  return firstDifference;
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

  // The caller on a pty line as DOOR_COM1, past the opening screen at the
  // menu; null when the door did not get there.
  std::unique_ptr<CallerEnd> CallerAtTheMenu(PaneSize size) {
    int master = -1, line = -1;
    if (openpty(&master, &line, nullptr, nullptr, nullptr) != 0) return nullptr;
    // Kept from tmux, which would hold the line open after the caller hangs up.
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(line, F_SETFD, FD_CLOEXEC);
    auto caller = std::make_unique<CallerEnd>(master, false);
    InstallCaller(folder);
    StartInPane("DOOR_COM1=" + std::string(ttyname(line)) + " '" PPICK_BINARY "' ppick.cfg", size);
    const bool opened = caller->WaitFor("to Continue");
    close(line);  // the door has its own
    caller->Send("\r");
    return opened && caller->WaitFor("I'll try another day!") ? std::move(caller) : nullptr;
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
  const int first = FirstRowShown(size);
  EXPECT_EQ(pane[0].starts_with("╔═══"), first == 1) << tmux.Pane();
  EXPECT_TRUE(pane[3 - first].starts_with("║     ████")) << tmux.Pane();
  EXPECT_EQ(pane[18 - first].substr(27, 12), "Running on: ");
  // Row 23 of the door's screen holds the key prompt, with the cursor.
  EXPECT_EQ(PaneText(pane[23 - first], 27, 25), "Press (ENTER) to Continue") << tmux.Pane();

  tmux.Press("Home");
  EXPECT_EQ(AwaitLayout(size, true), "");
  tmux.Resize(resized.columns, resized.rows);
  EXPECT_EQ(AwaitLayout(resized, true), "");
  EXPECT_NE(Pane()[23 - FirstRowShown(resized)].find("Press (ENTER) to Continue"),
            std::string::npos)
      << tmux.Pane();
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
  const PaneSize size{80, 24};
  std::unique_ptr<CallerEnd> caller = CallerAtTheMenu(size);
  ASSERT_TRUE(caller) << tmux.Pane();
  EXPECT_EQ(AwaitLayout(size, false), "");
  tmux.Press("Home");
  EXPECT_EQ(AwaitLayout(size, true), "");

  tmux.Press("F5");
  ASSERT_TRUE(caller->WaitFor("Sysop has exited to DOS ..."));
  EXPECT_EQ(AwaitShellScreen(), "");
  tmux.Type("echo in-the-shell-$((6*7)); exit");
  tmux.Press("Enter");
  ASSERT_TRUE(caller->WaitFor("I'm back. Thanks for waiting!")) << tmux.Pane();
  EXPECT_EQ(AwaitLayout(size, false), "");
  ASSERT_TRUE(ToTheMenu(*caller));

  caller->Send("q");
  EXPECT_EQ(AwaitShellScreen({"in-the-shell-42", "door-ended-with-0"}), "");
}

// F9 takes the local display off and, pressed again, brings back the
// caller's screen as it is by then (what came meanwhile included) with the
// status rows; the caller gets nothing of either.
TEST_F(SysopTerminalTest, LocalDisplayOffAndOnBringsBackTheCallersScreen) {
  const PaneSize size{80, 24};
  std::unique_ptr<CallerEnd> caller = CallerAtTheMenu(size);
  ASSERT_TRUE(caller) << tmux.Pane();
  ASSERT_TRUE(caller->WaitQuiet());

  tmux.Press("F9");
  EXPECT_EQ(AwaitPane([](const std::vector<std::string>& pane) -> std::string {
              for (const std::string& row : pane)
                if (!row.empty()) return "not blank: " + row;
              return "";
            }),
            "");
  caller->Send("g");
  ASSERT_TRUE(caller->WaitFor("Tries left"));
  ASSERT_TRUE(caller->WaitQuiet());
  const std::string received = caller->Received();

  tmux.Press("F9");
  EXPECT_EQ(AwaitLayout(size, false), "");
  EXPECT_EQ(ViewDifference(tmux.Cells(size.rows, size.columns),
                           TerminalEmulator::Rendered(TerminalRules::kAnsiSys, received)),
            "");
  ASSERT_TRUE(caller->WaitQuiet());
  EXPECT_EQ(caller->Received(), received);
  caller->HangUp();
  EXPECT_EQ(AwaitShellScreen({"door-ended-with-0"}), "");
}

}  // namespace
