#include "dropfile/drop_file_identity.h"

#include "dropfile/door_context.h"
#include "dropfile/drop_file_errors.h"
#include "host/files.h"

void NoteDropFileRead(const std::string& dosPath) {
  door.dropFilesRead.push_back({dosPath, VersionOf(dosPath, Links::follow)});
}

// A file that has gone since is no newer call's: the writer meets it as
// it always has.
void RequireDropFilesUnchanged() {
  for (const auto& [path, version] : door.dropFilesRead) {
    FileVersion now = VersionOf(path, Links::follow);
    if (now.Exists() && now != version) throw DropFileChanged(path);
  }
}
