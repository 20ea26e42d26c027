#include "line/line_charset.h"

#include <algorithm>
#include <cstring>

#include "screen/cp437.h"

// Characters are decoded in place: CP437 never takes more bytes than the
// UTF-8 it came from. Reads on while what came gave nothing (characters the
// PC lacks), so that 0 still means that nothing is waiting. In CP437 mode a
// character's start whose rest is not there when the line is next read is
// what it is: CP437 bytes, never held back for the caller's next key.
size_t CharacterSetLine::Read(unsigned char* buffer, size_t size) {
  for (;;) {
    size_t kept = partial_.size();
    if (size <= kept) return 0;
    size_t count = line_->Read(buffer + kept, size - kept);
    if (count == 0 && (utf8_ || kept == 0)) return 0;
    std::memcpy(buffer, partial_.data(), kept);
    partial_.clear();
    if (count == 0) return kept;
    size_t length = Decode(buffer, kept + count);
    if (length > 0) return length;
  }
}

// A complete UTF-8 character becomes its CP437 code. A byte that starts
// none stays what it is in CP437 mode, and goes in UTF-8 mode, as does a
// character the PC lacks.
size_t CharacterSetLine::Decode(unsigned char* buffer, size_t end) {
  size_t length = 0;
  for (size_t at = 0; at < end;) {
    if (buffer[at] < 0x80) {
      buffer[length++] = buffer[at++];
      continue;
    }
    Utf8AsCp437 character = ReadUtf8AsCp437({reinterpret_cast<const char*>(buffer) + at, end - at});
    if (character.length == 0) {
      partial_.assign(reinterpret_cast<const char*>(buffer) + at, end - at);
      break;
    }
    if (character.code >= 0) {
      buffer[length++] = static_cast<unsigned char>(character.code);
      at += character.length;
    } else if (utf8_) {
      at += character.length;
    } else {
      buffer[length++] = buffer[at++];
    }
  }
  return length;
}

bool CharacterSetLine::Write(const char* data, size_t size) {
  if (!utf8_) return line_->Write(data, size);
  const char* end = data + size;
  const char* high =
      std::find_if(data, end, [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (high == end) return line_->Write(data, size);
  std::string converted(data, high);
  converted.reserve(size + 2 * static_cast<size_t>(end - high));
  for (const char* c = high; c < end; ++c) {
    auto code = static_cast<uint8_t>(*c);
    if (code < 0x80) converted += *c;
    else AppendCp437AsUtf8(converted, code);
  }
  return line_->Write(converted.data(), converted.size());
}
