// Highlight pairs and their modifiers: "*" low intensity, "%" blink.
#include "term/colour_codes.h"

#include <string_view>

#include "term/display.h"
#include "term/output_state.h"

namespace {

constexpr std::string_view kHighlights = "~`@^|{}";  // colours 9 to 15

int HighlightColour(char c) {
  size_t index = kHighlights.find(c);
  return index == std::string_view::npos ? 0 : 9 + static_cast<int>(index);
}

bool IsHighlight(char c) { return HighlightColour(c) != 0; }
bool IsModifier(char c) { return c == '*' || c == '%'; }
bool IsBothModifiers(char first, char second) {
  return (first == '%' && second == '*') || (first == '*' && second == '%');
}

void EraseFirst(std::string& text, char c) {
  size_t at = text.find(c);
  if (at != std::string::npos) text.erase(at, 1);
}

}  // namespace

void StripCodes(std::string& text) {
  const size_t scanLength = text.size();
  for (size_t i = 0; i < scanLength && i < text.size(); ++i) {
    if (i + 2 < text.size() && IsBothModifiers(text[i], text[i + 1]) && IsHighlight(text[i + 2]))
      text.erase(i, 3);
    if (i + 1 < text.size() && IsModifier(text[i]) && IsHighlight(text[i + 1]))
      text.erase(i, 2);
  }
}

void ResolveHighlightPairs(std::string& coloured, std::string& plain, int foreground,
                           int background, int blink) {
  const std::string reset = ESC + "[0m";
  size_t open = 0;
  while (open < coloured.size()) {
    const char c = coloured[open];
    const size_t close = IsHighlight(c) ? coloured.find(c, open + 1) : std::string::npos;
    if (close == std::string::npos) {
      ++open;
      continue;
    }
    EraseFirst(plain, c);
    EraseFirst(plain, c);

    // The base prefix comes first, so there are always two characters
    // before the opening one.
    int colour = HighlightColour(c);
    bool lowIntensity = false, pairBlinks = false;
    size_t headLength = open;
    if (IsBothModifiers(coloured[open - 2], coloured[open - 1])) {
      lowIntensity = pairBlinks = true;
      headLength = open - 2;
    } else if (IsModifier(coloured[open - 1])) {
      lowIntensity = coloured[open - 1] == '*';
      pairBlinks = !lowIntensity;
      headLength = open - 1;
    }
    if (lowIntensity) colour -= 8;

    std::string middle = ColourPrefix(colour, background);
    middle.append(coloured, open + 1, close - open - 1);
    if (pairBlinks) BlinkTransform(middle);
    std::string tail = ColourPrefix(foreground, background);
    tail.append(coloured, close + 1);
    if (blink != 0) BlinkTransform(tail);

    coloured.resize(headLength);
    coloured += reset;
    coloured += middle;
    coloured += reset;
    coloured += tail;
    // Go on just after the opening place: the enclosed text is scanned too.
    ++open;
  }
}
