// DOS file names on a case-sensitive file system, and the file operations
// the door needs. Failures throw DoorError with the error numbering.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Backslashes become slashes; a path that does not exist as written is
// looked up without regard to case, component by component. Returns the
// path found, or the converted path when nothing matches.
std::string ResolveDosPath(const std::string& dosName);

bool PathExists(const std::string& path);       // after ResolveDosPath
bool FileReadable(const std::string& path);     // a regular file that opens for reading

// The whole file; throws 53 (or the errno's number) when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Text lines: CR LF, LF or CR end a line; a last line without an end and a
// closing Ctrl-Z are accepted. At most `maxLines` (0: all).
std::vector<std::string> SplitTextLines(const std::string& content, size_t maxLines = 0);
std::vector<std::string> ReadTextLines(const std::string& path, size_t maxLines = 0);

// Replaces the file whole: a temporary file beside it renamed over it,
// keeping the old file's mode. A crash never leaves half a file.
void ReplaceFile(const std::string& path, const std::string& content);
// Appends as one write on a file opened for appending (created if missing).
void AppendToFile(const std::string& path, const std::string& content);
// Up to `length` bytes from `offset`; fewer, or none, at the end of the file.
std::string ReadFileAt(const std::string& path, size_t offset, size_t length);
// Writes `bytes` at `offset` of an existing file, in place, never truncating.
void WriteFileAt(const std::string& path, size_t offset, const std::string& bytes);
// Deletes the file; a missing file is no error.
void DeleteFile(const std::string& path);

// Lines joined with CR LF after each.
std::string JoinCrLfLines(const std::vector<std::string>& lines);
