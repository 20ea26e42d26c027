#include "watch/watch_command.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

#include "host/clock.h"
#include "host/signals.h"
#include "screen/cp437.h"
#include "screen/pc_constants.h"
#include "screen/screen_model.h"
#include "screen/sysop_console.h"
#include "watch/node_list.h"
#include "watch/watch_view.h"

namespace {

constexpr int kRefreshMilliseconds = 5000;
constexpr size_t kLongestNodeNumber = 5;
constexpr size_t kListRows = 18;  // rows 3 to 20
constexpr int kPromptRow = kScreenRows - 1, kKeysRow = kScreenRows;
constexpr uint8_t kText = kLightGreyOnBlack, kHeading = kWhiteOnBlack, kSaid = kYellowOnBlack;
constexpr char kEscape[] = "\x1b";

bool ReadNodeNumber(const std::string& text, int& node) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), node);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() && node >= 0;
}

std::string Sentence(std::string words) {
  if (words.empty()) return words;
  words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  return words + ".";
}

std::string Utf8(const std::string& cp437) {
  std::string text;
  for (char c : cp437) AppendCp437AsUtf8(text, static_cast<uint8_t>(c));
  return text;
}

// Output that is not a terminal: the list, or the one node asked for.
int PrintNodes(bool one, int node) {
  std::string why;
  std::vector<ListedNode> nodes = ListRunningNodes(why);
  if (one)
    std::erase_if(nodes, [node](const ListedNode& listed) { return listed.status.node != node; });
  if (why.empty() && one && nodes.empty()) why = "node " + std::to_string(node) + " is not running";
  if (!why.empty()) {
    std::fprintf(stderr, "ppick --watch: %s\n", why.c_str());
    return 1;
  }
  for (const std::string& line : NodeTable(nodes)) std::printf("%s\n", Utf8(line).c_str());
  return 0;
}

// The list on the terminal; the sysop types a node number to watch it.
class NodeListScreen {
 public:
  explicit NodeListScreen(SysopConsole& terminal) : terminal_(terminal) {}

  void Run(bool one, int node) {
    if (one) said_ = Sentence(WatchNode(node, terminal_, view_));
    for (;;) {
      if (HangupSignalled() || terminal_.WaitDescriptor() < 0) return;
      long long now = SteadyMilliseconds();
      if (now >= nextRefresh_) Refresh(now);
      Draw();
      terminal_.Show(view_);
      std::string key;
      while (terminal_.ReadKey(key))
        if (!Act(key)) return;
      WaitForTerminalOr(terminal_, -1,
                        static_cast<int>(std::max(0LL, nextRefresh_ - SteadyMilliseconds())));
    }
  }

 private:
  void Refresh(long long now) {
    folderTrouble_.clear();
    nodes_ = ListRunningNodes(folderTrouble_);
    nextRefresh_ = now + kRefreshMilliseconds;
  }

  // False when the sysop quits.
  bool Act(const std::string& key) {
    if (key == "q" || key == "Q" || key == kEscape) return false;
    if (key.size() == 1 && std::isdigit(static_cast<unsigned char>(key[0])) &&
        typed_.size() < kLongestNodeNumber)
      typed_ += key;
    else if (key == "\b" && !typed_.empty())
      typed_.pop_back();
    else if (key == "\r")
      Choose();
    return true;
  }

  void Choose() {
    int node = 0;
    if (ReadNodeNumber(typed_, node)) said_ = Sentence(WatchNode(node, terminal_, view_));
    typed_.clear();
    nextRefresh_ = 0;
  }

  void Draw() {
    for (int row = 1; row <= ScreenModel::kRows; ++row)
      PutText(view_, row, 1, std::string(ScreenModel::kColumns, ' '), kText);
    char cwd[4096];
    std::string folder = getcwd(cwd, sizeof cwd) ? cwd : ".";
    PutText(view_, 1, 1, "Prize Picker nodes in " + folder, kHeading);
    std::vector<std::string> table = NodeTable(nodes_);
    for (size_t i = 0; i < table.size() && i < kListRows; ++i)
      PutText(view_, 3 + static_cast<int>(i), 1, table[i], i == 0 ? kHeading : kText);
    PutText(view_, 21, 1, folderTrouble_, kSaid);
    PutText(view_, 22, 1, said_, kSaid);
    PutText(view_, kKeysRow, 1,
            "Type a node number and ENTER to watch it; ENTER alone refreshes; Q quits.", kText);
    std::string prompt = "Node to watch: " + typed_;
    PutText(view_, kPromptRow, 1, prompt, kHeading);
    view_.SetCursor(kPromptRow, static_cast<int>(prompt.size()) + 1);
    view_.SetCursorVisible(true);
  }

  SysopConsole& terminal_;
  ScreenModel view_;
  std::vector<ListedNode> nodes_;
  std::string folderTrouble_;
  std::string said_;   // how the last watch ended
  std::string typed_;  // the node number being typed
  long long nextRefresh_ = 0;
};

}  // namespace

int RunWatchCommand(const std::vector<std::string>& arguments) {
  int node = 0;
  if (arguments.size() > 1 || (arguments.size() == 1 && !ReadNodeNumber(arguments[0], node))) {
    std::fprintf(stderr, "usage: ppick --watch [NODE]\n");
    return 2;
  }
  bool one = arguments.size() == 1;
  InstallSignalHandlers();  // SIGHUP and SIGTERM end the watch with the terminal restored
  std::unique_ptr<SysopConsole> terminal = OpenTerminalConsole();
  if (!terminal) return PrintNodes(one, node);
  NodeListScreen(*terminal).Run(one, node);
  return 0;
}
