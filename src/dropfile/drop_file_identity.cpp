#include "dropfile/drop_file_identity.h"

#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "host/files.h"

void NoteDropFileRead(const std::string& dosPath) {
  door.dropFilesRead.push_back({dosPath, IdentityOf(dosPath)});
}

// A file that has gone since is no newer call's: the writer meets it as
// it always has.
void RequireDropFilesUnchanged() {
  for (const auto& [path, identity] : door.dropFilesRead) {
    FileIdentity now = IdentityOf(path);
    if (now.exists && now != identity) throw DropFileChanged(path);
  }
}
