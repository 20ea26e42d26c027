// PC colour numbers as ANSI colour sequences.
#include "dropfile/door_context.h"
#include "screen/pc_constants.h"
#include "term/colour_codes.h"
#include "term/display.h"
#include "term/output_state.h"

namespace {

char AnsiDigit(int colour) { return static_cast<char>('0' + kAnsiColourOrder[colour]); }

}  // namespace

void AnsiColour(int foreground, int background, std::string& foregroundPart,
                std::string& backgroundPart) {
  if (door.ansiEnabled == 0 || foreground < kBlack || foreground > kWhite) foreground = kWhite;
  if (door.ansiEnabled == 0 || background < kBlack || background > kLightGrey) background = kBlack;
  foregroundPart = ESC + "[0;30;";
  foregroundPart[2] = foreground & kBrightBit ? '1' : '0';
  foregroundPart[5] = AnsiDigit(foreground & kColourBits);
  backgroundPart = "40m";
  backgroundPart[1] = AnsiDigit(background);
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
