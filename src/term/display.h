// The one output routine through which every text reaches both screens,
// the colour prefixes it sends, line ends and screen clearing.
#pragma once

#include <string>

// DisplayText's arguments after the text, by name; what a call leaves out
// is 0: DisplayText(text, {.foreground = kWhite, .row = 5, .newLine = 1}).
struct DisplayOptions {
  int foreground = 0;   // colour 0 to 15; other values act as 15
  int background = 0;   // 0 to 7; other values act as 0
  int blink = 0;        // non-zero: the text blinks
  int beep = 0;         // non-zero: a bell goes to the caller after it
  int row = 0;          // 0 keeps cursorRow
  int column = 0;       // 0 keeps cursorColumn
  int newLine = 0;      // non-zero: one NewLine after the text
  int centre = 0;       // exactly 1: centred on the 80-column line
  int caseMode = 0;     // 1 upper case, -1 lower case, else unchanged
  int colourCodes = 0;  // non-zero: highlight pairs and modifiers are interpreted
};

// text is stored back when caseMode converts it.
void DisplayText(std::string& text, const DisplayOptions& options);
inline void DisplayText(std::string&& text, const DisplayOptions& options) {
  DisplayText(text, options);
}

void AnsiColour(int foreground, int background, std::string& foregroundPart,
                std::string& backgroundPart);
// ESC + foreground part + background part: always 10 characters.
std::string ColourPrefix(int foreground, int background);

void NewLine(int count);

// background is normalised in place (8-15 lose 8, ...).
void ClearScreen(int& background);
inline void ClearScreen(int&& background) { ClearScreen(background); }

// Deletes modifier combinations ("%*", "*%", "*" or "%" before a highlight
// character) from text in place.
void StripCodes(std::string& text);

// One write to the local console device, when the local display is on.
void WriteLocalConsole(const std::string& bytes);
