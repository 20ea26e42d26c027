// Bytes the door writes to the console device, interpreted into the
// screen model and drawn on a sysop terminal of some size. The first byte
// chooses the text area and the terminal's size, the second how the rest
// is cut into writes.
#include <algorithm>
#include <string_view>

#include "fuzz_support.h"
#include "screen/screen_model.h"
#include "screen/screen_painter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  ScreenModel screen;
  if (data[0] & 1) screen.SetTextArea(1, 23);
  TerminalSize terminal{8 + (data[0] >> 1 & 7) * 6, 20 + (data[0] >> 4) * 10};
  size_t writeLength = 1 + data[1];
  std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  ScreenPainter painter;
  while (!bytes.empty()) {
    size_t length = std::min(writeLength, bytes.size());
    screen.WriteConsole(bytes.substr(0, length));
    bytes.remove_prefix(length);
    Require(screen.CursorRow() >= 1 && screen.CursorRow() <= ScreenModel::kRows &&
                screen.CursorColumn() >= 1 && screen.CursorColumn() <= ScreenModel::kColumns,
            "the cursor stays on the screen");
    painter.Update(screen, terminal);
    Require(painter.Update(screen, terminal).empty(), "a screen drawn once is not drawn again");
  }
  return 0;
}
