// Text helpers every layer uses: blanks, case and control characters.
#pragma once

#include <string>

// Leading and trailing blanks (space only) removed.
std::string StripBlanks(const std::string& text);
// Letters a to z in upper case; other bytes (CP437) as they are.
std::string UpperCase(std::string text);
// The text with every control character (codes 0-31 and 127) a blank: a
// line end or Ctrl-Z would break a file, an ESC would steer the terminal of
// whoever is shown it. Names from the BBS and the caller pass through it.
std::string WithoutControlCharacters(std::string text);
