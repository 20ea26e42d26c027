// The caller's character set on the line. The door speaks CP437; for a
// caller whose terminal takes UTF-8, every byte from 128 up goes out as
// its UTF-8 form, and UTF-8 typed there comes in as its CP437 code.
#pragma once

#include <memory>
#include <string>

#include "line/caller_line.h"

enum class CallerCharacterSet { kCp437, kUtf8, kAutomatic };

// DOOR_CHARSET: "cp437", "utf8" or "auto", automatic when unset. False,
// with the reason in `why`, for any other value.
bool CallerCharacterSetting(CallerCharacterSet& set, std::string& why);

class CharacterSetLine : public LayeredLine {
 public:
  explicit CharacterSetLine(std::unique_ptr<CallerLine> line) : LayeredLine(std::move(line)) {}

  // CP437 (the bytes as they are) until set otherwise.
  void UseUtf8(bool on) { utf8_ = on; }

  size_t Read(unsigned char* buffer, size_t size) override;
  bool Write(const char* data, size_t size) override;

 private:
  bool utf8_ = false;
  std::string partial_;  // the start of a character whose rest has not come
};
