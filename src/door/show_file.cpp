// Shows a text or ANSI screen file on both screens: a screen drawn with
// cursor moves goes out whole, any other file line by line, 21 lines a page.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "door/error_report.h"
#include "door/input_state.h"
#include "door/prompts.h"
#include "dropfile/door_context.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

constexpr int kLinesPerPage = 21;

// A DOS text file ends at its first Ctrl-Z: what an editor keeps behind it
// is not part of the screen.
std::string ScreenText(FileStream& file) {
  std::string content = file.ReadToEnd();
  content.resize(std::min(content.size(), content.find('\x1a')));
  return content;
}

// Cursor up, down, right, left, or save, in either case: the file is a
// drawn screen. None of these bytes ends a line, so a move found in the
// text is one inside a line.
bool MovesTheCursor(const std::string& text) {
  for (size_t at = text.find("\x1b["); at != std::string::npos; at = text.find("\x1b[", at + 1)) {
    char final = at + 2 < text.size() ? text[at + 2] : '\0';
    if (final >= 'a' && final <= 'z') final = static_cast<char>(final - 'a' + 'A');
    if ((final >= 'A' && final <= 'D') || final == 'S') return true;
  }
  return false;
}

void ShowWhole(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line;
  WriteLocalConsole(joined + CRLF);
  if (door.localMode == 0) SerialPort::SendString(joined + '\0');
  output.cursorRow = static_cast<int16_t>(std::min<size_t>(lines.size(), INT16_MAX));
}

void ShowByPages(const std::vector<std::string>& lines) {
  int shown = 0;
  std::string ended;  // a line with its end; its room is kept from line to line
  for (const std::string& line : lines) {
    if (door.screenDisplay == -1) {
      CurrentHost().screen.SetAttribute(kWhiteOnBlack);
      WriteLocalConsole(ended.assign(line).append(CRLF));
    }
    if (door.localMode == 0) SerialPort::SendString(ended.assign(line).append(1, '\0').append(CRLF));
    ++output.cursorRow;
    output.cursorColumn = 1;
    if (++shown == kLinesPerPage) {
      PressEnterOrExit();
      if (input.lastInput == "E" || input.lastInput == "e") return;
      shown = 0;
      ClearScreen(kBlack);
    }
  }
}

void ShowFileNotFound() {
  NewLine(1);
  DisplayText("File not found!", {.foreground = kLightRed, .beep = 1, .newLine = 1, .centre = 1});
  Pause(2);
}

}  // namespace

// The file is opened once: the one found readable is the one read.
void ShowFile(std::string& fileName, int pauseAtEnd, int mode) {
  fileName = StripBlanks(fileName);
  std::optional<FileStream> file = OpenReadable(fileName);
  if (!file) {
    ShowFileNotFound();
    return;
  }
  try {
    if (mode == 1) ClearScreen(kBlack);
    const std::string text = ScreenText(*file);
    const std::vector<std::string> lines = SplitTextLines(text);
    if (MovesTheCursor(text)) {
      ShowWhole(lines);
    } else {
      ShowByPages(lines);
    }
    if (pauseAtEnd == 1) PressEnter();
  } catch (const DoorError& error) {
    ReportError(error);
  }
}
