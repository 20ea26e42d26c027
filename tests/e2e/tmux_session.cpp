#include "e2e/tmux_session.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e/e2e_support.h"

std::string CommandOutput(const std::vector<std::string>& command) {
  // A file, not a pipe, takes the output: a tmux server that the command
  // starts keeps its standard output open.
  char name[] = "/tmp/ppick-e2e-output-XXXXXX";
  int file = mkstemp(name);
  if (file < 0) return "";
  unlink(name);
  pid_t pid = fork();
  if (pid == 0) {
    dup2(file, 1);
    int nothing = open("/dev/null", O_WRONLY);
    dup2(nothing, 2);
    unsetenv("TMUX");
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  waitpid(pid, nullptr, 0);
  std::string output;
  char buffer[4096];
  for (ssize_t count; (count = pread(file, buffer, sizeof buffer, static_cast<off_t>(output.size()))) > 0;)
    output.append(buffer, static_cast<size_t>(count));
  close(file);
  return output;
}

bool OnPath(const std::string& program) {
  return CommandOutput({"sh", "-c", "command -v " + program + " >/dev/null && echo yes"}) == "yes\n";
}

std::string PaneText(const std::string& row, int column, int length) {
  std::string text;
  int at = 1;
  for (size_t i = 0; i < row.size(); ++at) {
    unsigned char lead = static_cast<unsigned char>(row[i]);
    size_t size = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 1;
    if (at >= column && at < column + length) text += row.substr(i, size);
    i += size;
  }
  for (; at < column + length; ++at)
    if (at >= column) text += ' ';
  return text;
}

TmuxSession::TmuxSession(const std::string& folder)
    : folder_(folder), socket_(folder + "/tmux.sock") {}

// The socket file stays behind; the server is gone once it lists nothing.
TmuxSession::~TmuxSession() {
  if (!started_) return;
  Tmux({"kill-server"});
  Eventually([&] { return Tmux({"list-sessions", "-F", "up"}).empty(); });
}

std::string TmuxSession::Tmux(std::vector<std::string> arguments) const {
  arguments.insert(arguments.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
  return CommandOutput(arguments);
}

void TmuxSession::Start(const std::string& command, int columns, int rows) {
  started_ = true;
  Tmux({"new-session", "-d", "-x", std::to_string(columns), "-y", std::to_string(rows), "-s",
        "door", "-c", folder_, command});
}

void TmuxSession::Press(const std::string& key) const { Tmux({"send-keys", "-t", "door", key}); }

void TmuxSession::Type(const std::string& text) const {
  Tmux({"send-keys", "-t", "door", "-l", text});
}

void TmuxSession::Resize(int columns, int rows) const {
  Tmux({"resize-window", "-t", "door", "-x", std::to_string(columns), "-y", std::to_string(rows)});
}

std::string TmuxSession::Pane() const { return Tmux({"capture-pane", "-p", "-t", "door"}); }

TerminalEmulator TmuxSession::Cells(int rows, int columns) const {
  TerminalEmulator pane(TerminalRules::kVt100, rows, columns, TerminalCharset::kUtf8);
  int row = 1;
  for (const std::string& line : Lines(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "door"})))
    pane.Feed("\x1b[" + std::to_string(row++) + ";1H" + line);
  std::string at = Tmux({"display-message", "-p", "-t", "door", "#{cursor_y} #{cursor_x}"});
  pane.Feed("\x1b[" + std::to_string(std::stoi(at) + 1) + ";" +
            std::to_string(std::stoi(at.substr(at.find(' '))) + 1) + "H");
  return pane;
}

bool TmuxSession::PaneShows(const std::string& text, int milliseconds) const {
  return Eventually([&] { return Pane().find(text) != std::string::npos; }, milliseconds);
}
