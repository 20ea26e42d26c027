// PC colour numbers as ANSI colour sequences.
#include "dropfile/door_context.h"
#include "term/colour_codes.h"
#include "term/display.h"
#include "term/output_state.h"

namespace {

// Indexed by PC colour: the ANSI digit of each colour (PC and ANSI order
// blue and red the other way round).
constexpr char kAnsiDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};

}  // namespace

void AnsiColour(int foreground, int background, std::string& foregroundPart,
                std::string& backgroundPart) {
  if (door.ansiEnabled == 0 || foreground < 0 || foreground > 15) foreground = 15;
  if (door.ansiEnabled == 0 || background < 0 || background > 7) background = 0;
  foregroundPart = ESC + "[0;30;";
  foregroundPart[2] = foreground >= 8 ? '1' : '0';
  foregroundPart[5] = kAnsiDigit[foreground & 7];
  backgroundPart = "40m";
  backgroundPart[1] = kAnsiDigit[background];
}

std::string ColourPrefix(int foreground, int background) {
  std::string foregroundPart, backgroundPart;
  AnsiColour(foreground, background, foregroundPart, backgroundPart);
  return foregroundPart + backgroundPart;
}

void BlinkTransform(std::string& coloured) {
  constexpr size_t kPrefixLength = 10;
  if (coloured[2] == '0') {
    coloured[2] = '5';
  } else {
    coloured.insert(0, coloured, 0, kPrefixLength);
    coloured[kPrefixLength + 2] = '5';
  }
}
