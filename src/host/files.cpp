#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "host/errors.h"

namespace {

// A missing file in a missing folder is "path not found", as DOS has it.
[[noreturn]] void ThrowErrno(const std::string& path) {
  int code = ErrorCodeFromErrno(errno);
  if (code == kFileNotFound) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !std::filesystem::is_directory(ResolveDosPath(folder)))
      code = kPathNotFound;
  }
  throw DoorError(code, 0, path);
}

// Closes the descriptor, keeping the errno of the failure, and throws.
[[noreturn]] void CloseAndThrow(int descriptor, const std::string& path) {
  int error = errno;
  close(descriptor);
  errno = error;
  ThrowErrno(path);
}

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// The entry of `directory` that matches `name` without regard to case.
bool FindWithoutCase(const std::string& directory, const std::string& name,
                     std::string& found) {
  DIR* listing = opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) return false;
  bool matched = false;
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      found = entry->d_name;
      matched = true;
      break;
    }
  }
  closedir(listing);
  return matched;
}

void WriteAll(int descriptor, const std::string& content, const std::string& path) {
  size_t written = 0;
  while (written < content.size()) {
    ssize_t count = write(descriptor, content.data() + written, content.size() - written);
    if (count < 0) {
      if (errno == EINTR) continue;
      CloseAndThrow(descriptor, path);
    }
    written += static_cast<size_t>(count);
  }
}

}  // namespace

std::string ResolveDosPath(const std::string& dosName) {
  std::string path = dosName;
  for (char& c : path)
    if (c == '\\') c = '/';
  if (path.empty() || Exists(path)) return path;

  std::string resolved = path[0] == '/' ? "/" : "";
  size_t start = path[0] == '/' ? 1 : 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty()) continue;
    std::string directory = resolved.empty() ? "." : resolved;
    std::string candidate = resolved + component;
    std::string found;
    if (!Exists(candidate) && FindWithoutCase(directory, component, found))
      candidate = resolved + found;
    else if (!Exists(candidate))
      return path;
    resolved = candidate;
    if (end < path.size()) resolved += "/";
  }
  return resolved;
}

bool PathExists(const std::string& path) { return Exists(ResolveDosPath(path)); }

bool FileReadable(const std::string& path) {
  if (path.empty()) return false;
  std::string resolved = ResolveDosPath(path);
  struct stat info;
  if (stat(resolved.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  int descriptor = open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = open(resolved.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) ThrowErrno(resolved);
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      CloseAndThrow(descriptor, resolved);
    }
    if (count == 0) break;
    content.append(buffer, static_cast<size_t>(count));
  }
  close(descriptor);
  return content;
}

std::vector<std::string> SplitTextLines(const std::string& content, size_t maxLines) {
  size_t end = content.size();
  size_t last = content.find_last_not_of("\r\n");
  if (last != std::string::npos && content[last] == '\x1a') end = last;

  std::vector<std::string> lines;
  size_t start = 0;
  while (start < end && (maxLines == 0 || lines.size() < maxLines)) {
    size_t stop = content.find_first_of("\r\n", start);
    if (stop == std::string::npos || stop > end) stop = end;
    lines.push_back(content.substr(start, stop - start));
    if (stop < end && content[stop] == '\r' && stop + 1 < end && content[stop + 1] == '\n')
      ++stop;
    start = stop + 1;
  }
  return lines;
}

std::vector<std::string> ReadTextLines(const std::string& path, size_t maxLines) {
  return SplitTextLines(ReadWholeFile(path), maxLines);
}

void ReplaceFile(const std::string& path, const std::string& content) {
  std::string resolved = ResolveDosPath(path);
  mode_t mode = 0;
  struct stat info;
  if (stat(resolved.c_str(), &info) == 0) {
    mode = info.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temporary = resolved + ".XXXXXX";
  int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) ThrowErrno(resolved);
  try {
    WriteAll(descriptor, content, resolved);
  } catch (...) {
    unlink(temporary.c_str());
    throw;
  }
  if (fchmod(descriptor, mode) != 0 || fsync(descriptor) != 0) {
    unlink(temporary.c_str());
    CloseAndThrow(descriptor, resolved);
  }
  close(descriptor);
  if (rename(temporary.c_str(), resolved.c_str()) != 0) {
    int error = errno;
    unlink(temporary.c_str());
    errno = error;
    ThrowErrno(resolved);
  }
}

void AppendToFile(const std::string& path, const std::string& content) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = open(resolved.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) ThrowErrno(resolved);
  WriteAll(descriptor, content, resolved);
  close(descriptor);
}

std::string ReadFileAt(const std::string& path, size_t offset, size_t length) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = open(resolved.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) ThrowErrno(resolved);
  std::string bytes(length, '\0');
  size_t got = 0;
  while (got < length) {
    ssize_t count = pread(descriptor, bytes.data() + got, length - got,
                          static_cast<off_t>(offset + got));
    if (count < 0) {
      if (errno == EINTR) continue;
      CloseAndThrow(descriptor, resolved);
    }
    if (count == 0) break;
    got += static_cast<size_t>(count);
  }
  close(descriptor);
  bytes.resize(got);
  return bytes;
}

void WriteFileAt(const std::string& path, size_t offset, const std::string& bytes) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = open(resolved.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) ThrowErrno(resolved);
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t count = pwrite(descriptor, bytes.data() + written, bytes.size() - written,
                           static_cast<off_t>(offset + written));
    if (count < 0) {
      if (errno == EINTR) continue;
      CloseAndThrow(descriptor, resolved);
    }
    written += static_cast<size_t>(count);
  }
  close(descriptor);
}

void DeleteFile(const std::string& path) {
  std::string resolved = ResolveDosPath(path);
  if (unlink(resolved.c_str()) != 0 && errno != ENOENT) ThrowErrno(resolved);
}

std::string JoinCrLfLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}
