#include "host/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/errors.h"

namespace {

// A missing file in a missing folder is "path not found", as DOS has it.
[[noreturn]] void ThrowErrno(const std::string& path) {
  int error = errno;
  int code = ErrorCodeFromErrno(error);
  if (code == kFileNotFound) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !std::filesystem::is_directory(ResolveDosPath(folder)))
      code = kPathNotFound;
  }
  throw DoorError(code, 0, path + ": " + std::strerror(error));
}

// Closes the descriptor, keeping the errno of the failure, and throws.
[[noreturn]] void CloseAndThrow(int descriptor, const std::string& path) {
  int error = errno;
  close(descriptor);
  errno = error;
  ThrowErrno(path);
}

const char* KindOfFile(mode_t mode) {
  return S_ISDIR(mode)                    ? "a folder"
         : S_ISFIFO(mode)                 ? "a FIFO"
         : S_ISSOCK(mode)                 ? "a socket"
         : S_ISLNK(mode)                  ? "a symbolic link"
         : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                          : "something else";
}

[[noreturn]] void ThrowNotRegular(const std::string& path, mode_t mode) {
  throw DoorError(kFileNotFound, 0,
                  path + ": not a regular file but " + std::string(KindOfFile(mode)));
}

// Opens a regular file and nothing else; with Links::refuse not through a
// link either. The look before the open keeps a device from being opened
// at all; O_NONBLOCK keeps a FIFO that appears in between from holding the
// open until a writer comes, and the look after it refuses that one too.
int OpenRegularFile(const std::string& path, int flags, Links links = Links::follow) {
  struct stat info;
  bool follow = links == Links::follow;
  if ((follow ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) == 0 &&
      !S_ISREG(info.st_mode))
    ThrowNotRegular(path, info.st_mode);
  int descriptor = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC |
                                          (follow ? 0 : O_NOFOLLOW), 0666);
  if (descriptor < 0 && errno == ENXIO) ThrowNotRegular(path, S_IFIFO);  // a FIFO nobody reads
  if (descriptor < 0 && errno == ELOOP && !follow) ThrowNotRegular(path, S_IFLNK);
  if (descriptor < 0) ThrowErrno(path);
  if (fstat(descriptor, &info) != 0) CloseAndThrow(descriptor, path);
  if (!S_ISREG(info.st_mode)) {
    close(descriptor);
    ThrowNotRegular(path, info.st_mode);
  }
  return descriptor;
}

FileVersion VersionFrom(const struct stat& info) {
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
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

// The mode a replacement gets: the old file's, or what a new file would get.
mode_t ReplacementMode(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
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
  try {
    close(OpenRegularFile(resolved, O_RDONLY));
    return true;
  } catch (const DoorError&) {
    return false;
  }
}

std::string ReadWholeFile(const std::string& path, Links links) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = OpenRegularFile(resolved, O_RDONLY, links);
  std::string content;
  char buffer[8192];
  for (;;) {
    ssize_t count = read(descriptor, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      CloseAndThrow(descriptor, resolved);
    }
    if (count == 0) break;
    if (content.size() + static_cast<size_t>(count) > kLargestTextFile) {
      close(descriptor);
      throw DoorError(kFileNotFound, 0, resolved + ": larger than 1 MB, too large for a text file");
    }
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

FileVersion VersionOf(const std::string& path, Links links) {
  struct stat info;
  std::string resolved = ResolveDosPath(path);
  int found = links == Links::follow ? stat(resolved.c_str(), &info) : lstat(resolved.c_str(), &info);
  return !path.empty() && found == 0 ? VersionFrom(info) : FileVersion{};
}

FileStream::FileStream(const std::string& path, size_t from, Links links)
    : path_(ResolveDosPath(path)), buffer_(8192), start_(from) {
  descriptor_ = OpenRegularFile(path_, O_RDONLY, links);
  struct stat info;
  if (fstat(descriptor_, &info) != 0) CloseAndThrow(descriptor_, path_);
  version_ = VersionFrom(info);
  if (from > 0 && lseek(descriptor_, static_cast<off_t>(from), SEEK_SET) < 0)
    CloseAndThrow(descriptor_, path_);
}

FileStream::FileStream(FileStream&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      version_(other.version_),
      buffer_(std::move(other.buffer_)),
      start_(other.start_),
      next_(other.next_),
      end_(other.end_) {}

FileStream::~FileStream() {
  if (descriptor_ >= 0) close(descriptor_);
}

int FileStream::Refill() {
  start_ += end_;
  next_ = end_ = 0;
  if (descriptor_ < 0) return -1;
  ssize_t count;
  do {
    count = read(descriptor_, buffer_.data(), buffer_.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) ThrowErrno(path_);
  end_ = static_cast<size_t>(count);
  if (count > 0) return static_cast<unsigned char>(buffer_[0]);
  close(descriptor_);
  descriptor_ = -1;
  return -1;
}

FileReplacement::~FileReplacement() {
  for (const Written& file : written_)
    if (!file.temporary.empty()) unlink(file.temporary.c_str());
}

void FileReplacement::Write(const std::string& path, const std::string& content) {
  std::string resolved = ResolveDosPath(path);
  mode_t mode = ReplacementMode(resolved);
  std::string temporary = resolved + ".XXXXXX";
  int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) ThrowErrno(resolved);
  written_.push_back({.name = path, .temporary = temporary, .final = resolved});
  WriteAll(descriptor, content, resolved);
  if (fchmod(descriptor, mode) != 0 || fsync(descriptor) != 0) CloseAndThrow(descriptor, resolved);
  // A file system that writes late (NFS) reports its failure here.
  if (close(descriptor) != 0 && errno != EINTR) ThrowErrno(resolved);
}

// A hard link keeps the old file under its name as well; a file system
// without links has it renamed aside instead.
void FileReplacement::KeepAside(Written& file) {
  if (!Exists(file.final)) return;
  std::string aside = file.temporary + ".old";
  if (link(file.final.c_str(), aside.c_str()) != 0) {
    if (rename(file.final.c_str(), aside.c_str()) != 0) {
      failed_ = file.name;
      ThrowErrno(file.final);
    }
    file.moved = true;
  }
  file.aside = aside;
}

// Best effort: a rename that fails here leaves the old file under its
// second name rather than lose it.
void FileReplacement::PutBack(size_t count) {
  for (size_t i = 0; i < written_.size(); ++i) {
    Written& file = written_[i];
    bool replaced = i < count;
    if (file.aside.empty()) {
      if (replaced) unlink(file.final.c_str());
    } else if (replaced || file.moved) {
      rename(file.aside.c_str(), file.final.c_str());
    } else {
      unlink(file.aside.c_str());
    }
    file.aside.clear();
  }
}

void FileReplacement::PutInPlace() {
  size_t replaced = 0;
  try {
    for (size_t i = 0; i + 1 < written_.size(); ++i) KeepAside(written_[i]);
    for (; replaced < written_.size(); ++replaced) {
      Written& file = written_[replaced];
      if (rename(file.temporary.c_str(), file.final.c_str()) != 0) {
        failed_ = file.name;
        ThrowErrno(file.final);
      }
      file.temporary.clear();
    }
  } catch (const DoorError&) {
    PutBack(replaced);
    throw;
  }
  for (const Written& file : written_)
    if (!file.aside.empty()) unlink(file.aside.c_str());
  written_.clear();
}

void ReplaceFile(const std::string& path, const std::string& content) {
  FileReplacement replacement;
  replacement.Write(path, content);
  replacement.PutInPlace();
}

namespace {

// The file cut back to wholeLength(size), under an open file's lock, so
// that the reading of the file in wholeLength cannot let it go. The lock
// is never waited for (its holder may be stopped): false, cutting nothing,
// while another appender holds it. The length is asked again under the
// lock, and once more right before the cut: an appender that found the
// lock held may have appended meanwhile, and what it wrote stays.
bool CutToWholeLength(int descriptor, const std::string& path,
                      const std::function<size_t(size_t)>& wholeLength) {
  auto size = [&] {
    struct stat info;
    if (fstat(descriptor, &info) != 0) ThrowErrno(path);
    return static_cast<size_t>(info.st_size);
  };
  size_t length = size();
  if (wholeLength(length) >= length) return true;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (fcntl(descriptor, F_OFD_SETLK, &whole) != 0) {
    if (errno == EAGAIN || errno == EACCES) return false;
    ThrowErrno(path);
  }
  for (;;) {
    length = size();
    size_t keep = wholeLength(length);
    if (keep >= length) return true;
    if (size() != length) continue;  // appended to meanwhile
    if (ftruncate(descriptor, static_cast<off_t>(keep)) != 0) ThrowErrno(path);
    return true;
  }
}

}  // namespace

// One write, so that records of two nodes never interleave. A write that
// stops part way (the disk filled) is cut off again where it began: with
// O_APPEND the offset after it is the end of what it wrote.
void AppendToFile(const std::string& path, const std::string& content,
                  const std::function<size_t(size_t)>& wholeLength, Links links) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = OpenRegularFile(resolved, O_WRONLY | O_APPEND | O_CREAT, links);
  std::string written = content;
  if (wholeLength) {
    try {
      if (!CutToWholeLength(descriptor, resolved, wholeLength)) written = "\r\n" + content;
    } catch (...) {
      close(descriptor);
      throw;
    }
  }
  ssize_t count;
  do {
    count = write(descriptor, written.data(), written.size());
  } while (count < 0 && errno == EINTR);
  if (count == static_cast<ssize_t>(written.size())) {
    close(descriptor);
    return;
  }
  int error = count < 0 ? errno : ENOSPC;
  if (count > 0) {
    off_t start = lseek(descriptor, 0, SEEK_CUR) - count;
    [[maybe_unused]] int undone = start >= 0 ? ftruncate(descriptor, start) : 0;
  }
  errno = error;
  CloseAndThrow(descriptor, resolved);
}

std::string ReadFileAt(const std::string& path, size_t offset, size_t length) {
  std::string resolved = ResolveDosPath(path);
  int descriptor = OpenRegularFile(resolved, O_RDONLY);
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
  int descriptor = OpenRegularFile(resolved, O_WRONLY);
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

FileLock::FileLock(const std::string& path, long long byte, Links links)
    : path_(ResolveDosPath(path)), byte_(byte) {
  descriptor_ = OpenRegularFile(path_, O_RDWR | O_CREAT, links);
}

FileLock::FileLock(FileLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      byte_(other.byte_) {}

// Closing the descriptor lets the lock go.
FileLock::~FileLock() {
  if (descriptor_ >= 0) close(descriptor_);
}

bool FileLock::TryLock() {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  if (byte_ != kWholeFile) {
    range.l_start = static_cast<off_t>(byte_);
    range.l_len = 1;
  }
  if (fcntl(descriptor_, F_SETLK, &range) == 0) return true;
  if (errno == EAGAIN || errno == EACCES) return false;
  ThrowErrno(path_);
}

void CheckFileAtPath(const std::string& path, bool forWriting) {
  std::string resolved = ResolveDosPath(path);
  struct stat info;
  if (lstat(resolved.c_str(), &info) != 0) {
    if (errno == ENOENT) return;
    ThrowErrno(resolved);
  }
  if (!S_ISREG(info.st_mode)) ThrowNotRegular(resolved, info.st_mode);
  if (forWriting && faccessat(AT_FDCWD, resolved.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowErrno(resolved);
}

void CheckFolderWritable(const std::string& folder) {
  if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) ThrowErrno(folder);
}

std::string JoinCrLfLines(const std::vector<std::string>& lines) {
  std::string content;
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}
