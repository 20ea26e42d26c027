// Turns what a terminal sends for its keys into the keys of a PC keyboard:
// a character, or "\0" followed by the scan code. Sequences come from a
// table; a sequence that has only begun waits for its rest, and when
// nothing more comes within kPartialKeyMilliseconds it counts as the keys
// it begins with (a lone ESC is the Escape key).
#pragma once

#include <string>
#include <string_view>

class KeyDecoder {
 public:
  static constexpr int kPartialKeyMilliseconds = 50;

  // Bytes read from the terminal at `now` (milliseconds, any origin).
  void Feed(std::string_view bytes, long long now);
  // The next complete key; false when none is complete at `now`.
  bool Next(std::string& key, long long now);
  // Milliseconds from `now` until a partial sequence counts as complete:
  // 0 when a key is ready, -1 when nothing is waiting.
  int PartialTimeout(long long now) const;
  void Clear() { pending_.clear(); }

 private:
  enum class Match { kYes, kNo, kPartial };
  struct Decoded {
    Match match = Match::kNo;
    std::string key;  // empty: the bytes mean nothing here and are dropped
    size_t length = 0;
  };
  static Decoded Decode(std::string_view bytes, bool expired);
  static Decoded DecodeEscape(std::string_view bytes, bool expired);
  static Decoded DecodeUtf8(std::string_view bytes, bool expired);

  std::string pending_;
  long long lastFeed_ = 0;
};
