#include "watch/watch_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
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
// Every game folder holds the game's configuration.
constexpr char kGameConfiguration[] = "ppick.cfg";

bool ReadNodeNumber(const std::string& text, int& node) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), node);
  return !text.empty() && error == std::errc{} && end == text.data() + text.size() && node >= 0;
}

std::string Sentence(std::string words) {
  if (words.empty()) return words;
  words[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(words[0])));
  return words + ".";
}

std::string CurrentFolder() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

// What the command line asked for.
struct WatchRequest {
  std::string folder;  // empty: the current one
  bool one = false;    // a node was named
  int node = 0;
};

bool ReadRequest(const std::vector<std::string>& arguments, WatchRequest& request) {
  for (size_t at = 0; at < arguments.size(); ++at) {
    if (arguments[at] == "--folder" && at + 1 < arguments.size() && request.folder.empty()) {
      request.folder = arguments[++at];
      if (request.folder.empty()) return false;
    } else if (!request.one && ReadNodeNumber(arguments[at], request.node)) {
      request.one = true;
    } else {
      return false;
    }
  }
  return true;
}

// Makes `folder` (when named) the current folder and sees that it is a
// game folder; false with the reason.
bool EnterGameFolder(const std::string& folder, std::string& why) {
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    why = folder + ": " + std::strerror(errno);
    return false;
  }
  const std::string named = folder.empty() ? CurrentFolder() : folder;
  struct stat status {};
  const bool found = stat(kGameConfiguration, &status) == 0;
  if (found && S_ISREG(status.st_mode)) return true;
  if (found || errno == ENOENT)
    why = named + " is not a game folder (it has no " + kGameConfiguration +
          "); run it in the game folder, or name that with --folder";
  else
    why = named + "/" + kGameConfiguration + ": " + std::strerror(errno);
  return false;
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
    PutText(view_, 1, 1, "Prize Picker nodes in " + CurrentFolder(), kHeading);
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
  WatchRequest request;
  if (!ReadRequest(arguments, request)) {
    std::fprintf(stderr, "usage: ppick --watch%s\n", kWatchOperands);
    return 2;
  }
  std::string why;
  if (!EnterGameFolder(request.folder, why)) {
    std::fprintf(stderr, "ppick --watch: %s\n", why.c_str());
    return 1;
  }
  InstallSignalHandlers();  // SIGHUP and SIGTERM end the watch with the terminal restored
  std::unique_ptr<SysopConsole> terminal = OpenTerminalConsole();
  if (!terminal) return PrintNodes(request.one, request.node);
  NodeListScreen(*terminal).Run(request.one, request.node);
  return 0;
}
