// DOS file names on a case-sensitive file system, and the file operations
// the door needs. Failures throw DoorError with the error numbering and a
// reason in what().
//
// Reads take regular files only and never wait in the open: a FIFO, a
// device or a folder under a file's name counts as a missing file (53).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Whether the last part of a path may be a symbolic link: the BBS's files
// may be, the game's own data files may not, so that a link cannot lead
// their reads and writes out of the game folder. A link refused counts as
// a file that is not a regular one.
enum class Links { follow, refuse };

// The largest text file read whole (drop files, configuration, screens).
constexpr size_t kLargestTextFile = 1 << 20;

// Backslashes become slashes; a path that does not exist as written is
// looked up without regard to case, component by component. Returns the
// path found, or the converted path when nothing matches.
std::string ResolveDosPath(const std::string& dosName);

bool PathExists(const std::string& path);       // after ResolveDosPath
bool FileReadable(const std::string& path);     // a regular file that opens for reading

// The whole file, at most kLargestTextFile bytes; a larger one is refused
// as missing (53).
std::string ReadWholeFile(const std::string& path, Links links = Links::follow);

// Text lines: CR LF, LF or CR end a line; a last line without an end and a
// closing Ctrl-Z are accepted. At most `maxLines` (0: all).
std::vector<std::string> SplitTextLines(const std::string& content, size_t maxLines = 0);
std::vector<std::string> ReadTextLines(const std::string& path, size_t maxLines = 0);

// What tells one state of a file from another: a file replaced, changed
// or removed since has another version.
struct FileVersion {
  unsigned long long device = 0, inode = 0;
  long long size = -1, modifiedSeconds = 0, modifiedNanoseconds = 0;  // size -1: no file
  bool operator==(const FileVersion&) const = default;
  bool Exists() const { return size >= 0; }
};
// The version of the file at `path` (after ResolveDosPath) now, of the
// link itself unless links are followed; the default one when there is none.
FileVersion VersionOf(const std::string& path, Links links = Links::refuse);

// A file read from the front, or from byte `from` on, in pieces, for files
// of any length.
class FileStream {
 public:
  explicit FileStream(const std::string& path, size_t from = 0, Links links = Links::follow);
  FileStream(FileStream&& other) noexcept;
  FileStream& operator=(FileStream&&) = delete;
  ~FileStream();

  // The next byte (0-255) without taking it; -1 at the end of the file.
  int Peek() { return next_ < end_ ? static_cast<unsigned char>(buffer_[next_]) : Refill(); }
  void Skip() { ++next_; }  // after a Peek that gave a byte
  // The offset in the file of the byte Peek gives next.
  size_t Position() const { return start_ + next_; }
  // The version that was opened, whatever came under its name since.
  const FileVersion& Version() const { return version_; }

 private:
  int Refill();

  int descriptor_ = -1;
  std::string path_;
  FileVersion version_;
  std::vector<char> buffer_;
  size_t start_ = 0;  // the file's offset of buffer_[0]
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
  // All new or all old: each old file but the last is first linked aside,
  // so that its name is never missing, then the new ones go in; a rename
  // that fails puts back the old ones already replaced.
  void PutInPlace();
  // The file, named as written, whose putting in place failed.
  const std::string& FailedFile() const { return failed_; }

 private:
  struct Written {
    std::string name;       // as given to Write
    std::string temporary;  // the new content, until put in place
    std::string final;
    std::string aside{};    // the old file's second name; empty when none
    bool moved = false;     // the old file was renamed aside, not linked
  };
  void KeepAside(Written& file);
  // Undoes the first `count` renames of PutInPlace, and sets every other
  // old file back under its name.
  void PutBack(size_t count);

  std::vector<Written> written_;
  std::string failed_;
};

// Replaces one file whole: a crash or a full disk never leaves half a file.
void ReplaceFile(const std::string& path, const std::string& content);
// Appends as one write on a file opened for appending (created if missing);
// a write that fails part way is undone, so the file keeps its old length.
// With `wholeLength`, what lies past wholeLength(size) of the file (a record
// cut off as it was written) is cut away first, under a lock that keeps two
// appenders from cutting at once. The lock is never waited for: while
// another appender holds it, nothing is cut and the content goes after a
// CR LF, on a line of its own.
void AppendToFile(const std::string& path, const std::string& content,
                  const std::function<size_t(size_t size)>& wholeLength = {},
                  Links links = Links::follow);
// Up to `length` bytes from `offset`; fewer, or none, at the end of the file.
std::string ReadFileAt(const std::string& path, size_t offset, size_t length);
// Writes `bytes` at `offset` of an existing file, in place, never truncating.
void WriteFileAt(const std::string& path, size_t offset, const std::string& bytes);
// Deletes the file; a missing file is no error.
void DeleteFile(const std::string& path);

// An exclusive lock on `path` (created when missing, never removed), or on
// one byte of it, taken by TryLock and held while the object lives. It
// never waits: whoever wants to wait chooses how. An fcntl lock, so it
// also holds between machines sharing a folder over NFS, and it goes when
// its process does; the process must open the file no other way
// meanwhile, as closing any descriptor of it lets the lock go.
class FileLock {
 public:
  static constexpr long long kWholeFile = -1;

  explicit FileLock(const std::string& path, long long byte = kWholeFile,
                    Links links = Links::follow);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&&) = delete;
  ~FileLock();

  // Takes the lock unless another process holds it; false then.
  bool TryLock();

 private:
  int descriptor_ = -1;
  std::string path_;
  long long byte_ = kWholeFile;
};

// Looks, changing nothing: whether `path` is a regular file, not a link,
// and, `forWriting`, one this user may write. Absent is fine. Throws the
// reason otherwise, as the opening would.
void CheckFileAtPath(const std::string& path, bool forWriting);
// Looks, changing nothing: whether this user may create and replace files
// in `folder`; throws the reason otherwise.
void CheckFolderWritable(const std::string& folder);

// Lines joined with CR LF after each.
std::string JoinCrLfLines(const std::vector<std::string>& lines);
