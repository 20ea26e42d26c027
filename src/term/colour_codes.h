// The colour-code language inside DisplayText: the blink transformation of
// a coloured string and the pass that resolves highlight pairs.
#pragma once

#include <string>

// `coloured` begins with a colour prefix: a normal-intensity colour gets
// the blink digit in place, a bright one a second, blinking prefix.
void BlinkTransform(std::string& coloured);

// Resolves every highlight pair of `coloured` (which begins with the base
// prefix) into colour sequences, deleting the pair characters from `plain`.
void ResolveHighlightPairs(std::string& coloured, std::string& plain, int foreground,
                           int background, int blink);
