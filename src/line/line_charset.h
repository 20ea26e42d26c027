// The caller's character set on the line. The door speaks CP437; for a
// caller whose terminal takes UTF-8, every byte from 128 up goes out as
// its UTF-8 form, and UTF-8 typed there comes in as its CP437 code.
#pragma once

#include <memory>
#include <string>

#include "line/caller_line.h"
#include "line/line_settings.h"

class CharacterSetLine : public LayeredLine {
 public:
  // As `set` says; an automatic one is CP437 until UseUtf8.
  CharacterSetLine(std::unique_ptr<CallerLine> line, CallerCharacterSet set)
      : LayeredLine(std::move(line)),
        automatic_(set == CallerCharacterSet::kAutomatic),
        utf8_(set == CallerCharacterSet::kUtf8) {}

  // True when the setting leaves the character set to terminal detection.
  bool Automatic() const { return automatic_; }
  void UseUtf8(bool on) { utf8_ = on; }

  size_t Read(unsigned char* buffer, size_t size) override;
  bool Write(const char* data, size_t size) override;

 private:
  bool automatic_;
  bool utf8_;
  std::string partial_;  // the start of a character whose rest has not come
};
