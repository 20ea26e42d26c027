#pragma once

// Reads what the caller's line is for the drop file's port, once, before
// anything is shown, into doorCore.line; a setting that means nothing
// refuses the start with its reason. A local run needs no line.
void ChooseCallerLine();
