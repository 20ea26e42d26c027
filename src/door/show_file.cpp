// Shows a text or ANSI screen file on both screens: a screen drawn with
// cursor moves goes out whole, any other file line by line, 21 lines a page.
#include <algorithm>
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
std::vector<std::string> ReadScreenLines(const std::string& fileName) {
  std::string content = ReadWholeFile(fileName);
  content.resize(std::min(content.size(), content.find('\x1a')));
  return SplitTextLines(content);
}

// Cursor up, down, right, left, or save: the file is a drawn screen.
bool MovesTheCursor(const std::string& line) {
  static const char* const kMoves[] = {"\x1b[A", "\x1b[B", "\x1b[C", "\x1b[D", "\x1b[S"};
  const std::string upper = UpperCase(line);
  return std::any_of(std::begin(kMoves), std::end(kMoves),
                     [&](const char* move) { return upper.find(move) != std::string::npos; });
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
  for (const std::string& line : lines) {
    if (door.screenDisplay == -1) {
      CurrentHost().screen.SetAttribute(kWhiteOnBlack);
      WriteLocalConsole(line + CRLF);
    }
    if (door.localMode == 0) SerialPort::SendString(line + '\0' + CRLF);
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

void ShowFile(std::string& fileName, int pauseAtEnd, int mode) {
  fileName = StripBlanks(fileName);
  if (FileExists(fileName) == 0) {
    ShowFileNotFound();
    return;
  }
  try {
    if (mode == 1) ClearScreen(kBlack);
    std::vector<std::string> lines = ReadScreenLines(fileName);
    if (std::any_of(lines.begin(), lines.end(), MovesTheCursor)) {
      ShowWhole(lines);
    } else {
      ShowByPages(lines);
    }
    if (pauseAtEnd == 1) PressEnter();
  } catch (const DoorError& error) {
    ReportError(error);
  }
}
