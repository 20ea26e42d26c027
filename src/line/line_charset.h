// The caller's character set on the line. The door speaks CP437; for a
// caller whose terminal takes UTF-8, every byte from 128 up goes out as
// its UTF-8 form. What the caller types comes in as CP437 either way: a
// complete UTF-8 character the PC has as its CP437 code (a host that
// converts the door's output for a UTF-8 caller passes the caller's UTF-8
// through; a CP437 terminal hardly ever sends a pair that is valid UTF-8),
// and in CP437 mode every other byte as it is.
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
  // A character's start held in CP437 mode is read at once, as itself
  // when its rest has not come.
  bool InputHeld() const override {
    return (!utf8_ && !partial_.empty()) || line_->InputHeld();
  }

 private:
  // Decodes the `end` bytes at `buffer` in place; keeps a character cut
  // at the end in partial_. Returns the length decoded.
  size_t Decode(unsigned char* buffer, size_t end);

  bool automatic_;
  bool utf8_;
  std::string partial_;  // the start of a character whose rest has not come
};
