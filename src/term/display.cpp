// DisplayText: one text to the local screen and to the caller.
#include "term/display.h"

#include <algorithm>
#include <utility>

#include "dropfile/door_context.h"
#include "machine/host.h"
#include "screen/pc_constants.h"
#include "term/colour_codes.h"
#include "term/output_state.h"
#include "term/serial_port.h"

namespace {

// Letters a to z only, whatever the locale: the rest is CP437.
void ConvertCase(std::string& text, int caseMode) {
  if (caseMode == 1) {
    for (char& c : text)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  } else if (caseMode == -1) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace

void DisplayText(std::string& text, const DisplayOptions& options) {
  if (options.row != 0) output.cursorRow = static_cast<int16_t>(options.row);
  if (options.column != 0) output.cursorColumn = static_cast<int16_t>(options.column);
  ConvertCase(text, options.caseMode);

  std::string coloured = ColourPrefix(options.foreground, options.background) + text;
  if (options.blink != 0) BlinkTransform(coloured);
  std::string plain = text;
  if (options.colourCodes != 0) {
    if (plain.find_first_of("*%") != std::string::npos) StripCodes(plain);
    if (output.rawEcho == 0)
      ResolveHighlightPairs(coloured, plain, options.foreground, options.background,
                            options.blink);
  }

  output.cursorRow = static_cast<int16_t>(std::clamp<int>(output.cursorRow, 1, kLastTextRow));
  output.cursorColumn =
      static_cast<int16_t>(std::clamp<int>(output.cursorColumn, 1, kScreenColumns));
  const int shownLength = static_cast<int>(std::min<size_t>(plain.size(), 0x7fff));
  if (options.centre == 1 && shownLength <= kScreenColumns)
    output.cursorColumn = static_cast<int16_t>(std::max(1, (kScreenColumns - shownLength) / 2));

  std::string sent;
  if (door.ansiDetected == -1) {
    const std::string& body = door.ansiEnabled == -1 ? coloured : plain;
    sent.reserve(body.size() + 16);
    sent += ESC + "[" + std::to_string(output.cursorRow) + ";" +
            std::to_string(output.cursorColumn) + "f";
    sent += body;
    sent += ESC + "[0m";
  } else {
    sent = std::move(plain);
  }

  if (door.screenDisplay == -1) {
    CurrentHost().screen.SetCursor(output.cursorRow, output.cursorColumn);
    WriteLocalConsole(sent);
  }
  if (door.localMode == 0) {
    if (options.beep != 0) sent += '\a';
    SerialPort::SendString(sent);
  }

  output.cursorColumn =
      static_cast<int16_t>(std::min(kScreenColumns, output.cursorColumn + shownLength));
  if (options.newLine != 0) NewLine(1);
  CurrentHost().screen.SetAttribute(kWhiteOnBlack);
  output.rawEcho = 0;
}
