// A private tmux server with one session, for end-to-end runs where a real
// terminal is one side: the sysop's console, or a caller's client. Its pane
// is read as the terminal shows it, not through our own emulator.
#pragma once

#include <string>
#include <vector>

#include "support/terminal_emulator.h"

// Runs a command to its end; its standard output (standard error dropped).
std::string CommandOutput(const std::vector<std::string>& command);
// True when `program` is found on PATH.
bool OnPath(const std::string& program);

// `length` characters of a pane row from `column` (1-based): the pane
// gives UTF-8, one character a column, and drops the blanks at a row's end,
// which come back here.
std::string PaneText(const std::string& row, int column, int length);

class TmuxSession {
 public:
  // The server's socket lives in `folder`; nothing runs until Start.
  explicit TmuxSession(const std::string& folder);
  ~TmuxSession();  // ends the server and waits until it is gone
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Starts `command` (run by sh) in a detached pane of `columns` x `rows`
  // with `folder` as its working directory.
  void Start(const std::string& command, int columns = 80, int rows = 25);
  std::string Tmux(std::vector<std::string> arguments) const;

  // Keys by tmux's names ("F10", "Enter", "Up"), or text sent literally.
  void Press(const std::string& key) const;
  void Type(const std::string& text) const;
  void Resize(int columns, int rows) const;

  // The pane's visible rows, one line each.
  std::string Pane() const;
  // The pane cell by cell as tmux holds it: its rows with their colours,
  // played on a UTF-8 test terminal of `rows` x `columns`, and tmux's
  // cursor.
  TerminalEmulator Cells(int rows = 25, int columns = 80) const;
  // Waits up to `milliseconds` until the pane shows `text`.
  bool PaneShows(const std::string& text, int milliseconds = 5000) const;

 private:
  std::string folder_;
  std::string socket_;
  bool started_ = false;
};
