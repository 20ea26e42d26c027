// The PC's numbers the door is built on, named once for the code and the
// tests: keys and scan codes, the 16 text colours and attribute bytes, the
// rows of the 80 x 25 text screen, the FOSSIL driver's answer, and the
// columns of the game's play screen.
#pragma once

#include <cstdint>
#include <string>

// Keys that arrive as one character.
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kRubout = 127;  // DEL, what many terminals send for backspace

// Scan codes of the extended keys, which arrive as NUL and the scan code.
enum PcScanCode : uint8_t {
  kF1 = 0x3B, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10,
  kHome = 0x47, kUp, kPageUp,
  kLeft = 0x4B,
  kRight = 0x4D,
  kEnd = 0x4F, kDown, kPageDown, kInsert, kDelete,
};

// Scan codes of the letter keys A to Z, which Alt and a letter send.
inline constexpr uint8_t kLetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};
constexpr uint8_t AltLetter(char upperLetter) { return kLetterScanCodes[upperLetter - 'A']; }
inline constexpr uint8_t kAltN = AltLetter('N');
inline constexpr uint8_t kAltX = AltLetter('X');

// A key as the keyboard delivers it: one character, or NUL and a scan code.
inline std::string CharacterKey(int character) {
  return std::string(1, static_cast<char>(character));
}
inline std::string ExtendedKey(uint8_t scanCode) {
  return std::string(1, '\0') + static_cast<char>(scanCode);
}
// The code of an extended key in lastKeyCode: 256 x its scan code.
constexpr int32_t ExtendedKeyCode(uint8_t scanCode) { return 256 * scanCode; }

// The 16 text colours; backgrounds are 0 to 7. In the door's colour
// numbers kBlinking + colour is that colour blinking.
enum PcColour : int {
  kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kLightGrey,
  kDarkGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kWhite,
};
inline constexpr int kBlinking = 16;

// ANSI numbers its eight colours in another order (red and blue, yellow
// and cyan change places); the table maps either order to the other.
inline constexpr int kAnsiColourOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// An attribute byte: bits 0-3 the foreground (bit 3 bright), bits 4-6 the
// background, bit 7 blink.
inline constexpr uint8_t kColourBits = 0x07;
inline constexpr uint8_t kBrightBit = 0x08;
inline constexpr uint8_t kForegroundBits = 0x0F;
inline constexpr uint8_t kBackgroundBits = 0x70;
inline constexpr uint8_t kBlinkBit = 0x80;

// The attribute of a foreground (kBlinking + colour blinks) on a background.
constexpr uint8_t PcAttribute(int foreground, int background) {
  return static_cast<uint8_t>((background & 15) * 16 + (foreground & 15) +
                              ((foreground & kBlinking) ? kBlinkBit : 0));
}
inline constexpr uint8_t kLightGreyOnBlack = PcAttribute(kLightGrey, kBlack);
inline constexpr uint8_t kWhiteOnBlack = PcAttribute(kWhite, kBlack);
inline constexpr uint8_t kYellowOnBlack = PcAttribute(kYellow, kBlack);
inline constexpr uint8_t kLightRedOnBlack = PcAttribute(kLightRed, kBlack);
inline constexpr uint8_t kBlinkingLightRed = PcAttribute(kBlinking + kLightRed, kBlack);
inline constexpr uint8_t kBlackOnLightGrey = PcAttribute(kBlack, kLightGrey);
inline constexpr uint8_t kBlinkingBlackOnLightGrey = PcAttribute(kBlinking + kBlack, kLightGrey);
inline constexpr uint8_t kYellowOnRed = PcAttribute(kYellow, kRed);
inline constexpr uint8_t kBlinkingWhiteOnRed = PcAttribute(kBlinking + kWhite, kRed);

// The text screen: rows 1 to 23 hold the text of both screens, rows 24 and
// 25 of the local screen the sysop's status line.
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
inline constexpr int kLastTextRow = 23;
inline constexpr int kUpperStatusRow = 24;
inline constexpr int kLowerStatusRow = 25;

// What a FOSSIL driver answers to its initialise call when it is there.
inline constexpr int kFossilAnswer = 0x1954;

// The game's play screen (main.ans): number k of a try stands on row 4 + k,
// typed at the guess column and answered at the answer column, where the
// tries left stand too.
inline constexpr int kGuessColumn = 32;
inline constexpr int kAnswerColumn = 55;
