// The drop file read at start-up and written back at exit, each failure
// told to the sysop as the door tells it.
#pragma once

// Reads the drop file door.dropFilePath names; false when the name is none
// of the formats. A missing file shows "Error reading System File!!"
// before its report; a refusal ends the program with exit code 1 and no
// report; any other failure is reported at the format's location.
bool ReadCallerDropFile();
// Writes the drop file back by door.dropFileType; false when no writer
// serves the type. A failure is reported at the format's location; drop
// files that changed since they were read are left as they are, and the
// sysop is told.
bool WriteCallerDropFile();
