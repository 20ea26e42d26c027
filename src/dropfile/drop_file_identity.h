// The drop files as the door read them, so that the exit never writes
// back over the files of a newer call: a host that lost a hang-up may
// start the node again and write a new caller's drop file meanwhile.
#pragma once

#include <string>

// Notes the file at `dosPath` as it is, before a reader reads it. Not for
// the BBS's own files that every node shares (the PCBoard users file).
void NoteDropFileRead(const std::string& dosPath);
// Before a writer writes anything: a noted file that is there but not
// the one read, or changed since, fails as DropFileChanged, naming it.
void RequireDropFilesUnchanged();
