// DOS file names on a case-sensitive file system, and the file operations
// the door needs. Failures throw DoorError with the error numbering and a
// reason in what().
//
// Reads take regular files only and never wait in the open: a FIFO, a
// device or a folder under a file's name counts as a missing file (53).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The largest text file read whole (drop files, configuration, screens).
constexpr size_t kLargestTextFile = 1 << 20;

// Backslashes become slashes; a path that does not exist as written is
// looked up without regard to case, component by component. Returns the
// path found, or the converted path when nothing matches.
std::string ResolveDosPath(const std::string& dosName);

bool PathExists(const std::string& path);       // after ResolveDosPath
bool FileReadable(const std::string& path);     // a regular file that opens for reading

// A file as it is now: which file it is and when it last changed. Two
// differ when the file was replaced, rewritten or touched between them.
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0, inode = 0;
  int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};
FileIdentity IdentityOf(const std::string& path);  // after ResolveDosPath

// The whole file, at most kLargestTextFile bytes; a larger one is refused
// as missing (53).
std::string ReadWholeFile(const std::string& path);

// Text lines: CR LF, LF or CR end a line; a last line without an end and a
// closing Ctrl-Z are accepted. At most `maxLines` (0: all).
std::vector<std::string> SplitTextLines(const std::string& content, size_t maxLines = 0);
std::vector<std::string> ReadTextLines(const std::string& path, size_t maxLines = 0);

// A file read from the front in pieces, for files of any length.
class FileStream {
 public:
  explicit FileStream(const std::string& path);
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&&) = delete;
  ~FileStream();

  // The next byte (0-255) without taking it; -1 at the end of the file.
  int Peek() { return next_ < end_ ? static_cast<unsigned char>(buffer_[next_]) : Refill(); }
  void Skip() { ++next_; }  // after a Peek that gave a byte

 private:
  int Refill();

  int descriptor_ = -1;
  std::string path_;
  std::vector<char> buffer_;
  size_t next_ = 0, end_ = 0;
};

// Files replaced in one step: each is written to a temporary file beside
// its final name, and only PutInPlace renames them over the old ones, in
// the order written. Until then every old file stays as it was; temporary
// files not put in place are removed. The old files' modes are kept.
class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  void Write(const std::string& path, const std::string& content);
  void PutInPlace();

 private:
  // Temporary name, final name.
  std::vector<std::pair<std::string, std::string>> written_;
};

// Replaces one file whole: a crash or a full disk never leaves half a file.
void ReplaceFile(const std::string& path, const std::string& content);
// Appends as one write on a file opened for appending (created if missing);
// a write that fails part way is undone, so the file keeps its old length.
void AppendToFile(const std::string& path, const std::string& content);
// Up to `length` bytes from `offset`; fewer, or none, at the end of the file.
std::string ReadFileAt(const std::string& path, size_t offset, size_t length);
// Writes `bytes` at `offset` of an existing file, in place, never truncating.
void WriteFileAt(const std::string& path, size_t offset, const std::string& bytes);
// Deletes the file; a missing file is no error.
void DeleteFile(const std::string& path);

// An exclusive lock on `path` (created when missing, never removed), held
// while the object lives; waits while another process holds it. An fcntl
// lock, so it also holds between machines sharing a folder over NFS, and
// it goes when its process does.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  int descriptor_ = -1;
};

// Lines joined with CR LF after each.
std::string JoinCrLfLines(const std::vector<std::string>& lines);
