// The one output routine through which every text reaches both screens,
// the colour prefixes it sends, line ends and screen clearing.
#pragma once

#include <string>

// text is stored back when caseMode converts it.
void DisplayText(std::string& text, int foreground, int background, int blink, int beep,
                 int row, int column, int newLine, int centre, int caseMode,
                 int colourCodes);
inline void DisplayText(std::string&& text, int foreground, int background, int blink,
                        int beep, int row, int column, int newLine, int centre,
                        int caseMode, int colourCodes) {
  DisplayText(text, foreground, background, blink, beep, row, column, newLine, centre,
              caseMode, colourCodes);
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
