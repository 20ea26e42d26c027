#include "screen/key_decoder.h"

#include <algorithm>
#include <cctype>

#include "screen/cp437.h"
#include "screen/pc_constants.h"

namespace {

struct Sequence {
  std::string_view bytes;
  uint8_t scanCode;
};

// xterm and its kin (normal and application cursor keys), tmux and screen,
// the Linux console, rxvt and VT220.
constexpr Sequence kSequences[] = {
    {"\x1b[A", kUp},      {"\x1b[B", kDown},      {"\x1b[C", kRight},    {"\x1b[D", kLeft},
    {"\x1bOA", kUp},      {"\x1bOB", kDown},      {"\x1bOC", kRight},    {"\x1bOD", kLeft},
    {"\x1b[H", kHome},    {"\x1bOH", kHome},      {"\x1b[1~", kHome},    {"\x1b[7~", kHome},
    {"\x1b[F", kEnd},     {"\x1bOF", kEnd},       {"\x1b[4~", kEnd},     {"\x1b[8~", kEnd},
    {"\x1b[2~", kInsert}, {"\x1b[3~", kDelete},   {"\x1b[5~", kPageUp},  {"\x1b[6~", kPageDown},
    {"\x1bOP", kF1},      {"\x1bOQ", kF2},        {"\x1bOR", kF3},       {"\x1bOS", kF4},
    {"\x1b[11~", kF1},    {"\x1b[12~", kF2},      {"\x1b[13~", kF3},     {"\x1b[14~", kF4},
    {"\x1b[[A", kF1},     {"\x1b[[B", kF2},       {"\x1b[[C", kF3},      {"\x1b[[D", kF4},
    {"\x1b[[E", kF5},     {"\x1b[15~", kF5},      {"\x1b[17~", kF6},     {"\x1b[18~", kF7},
    {"\x1b[19~", kF8},    {"\x1b[20~", kF9},      {"\x1b[21~", kF10},
};

bool Final(char c) { return c >= 0x40 && c <= 0x7e; }
bool ParameterOrIntermediate(char c) { return c >= 0x20 && c <= 0x3f; }
}  // namespace

void KeyDecoder::Feed(std::string_view bytes, long long now) {
  if (bytes.empty()) return;
  pending_ += bytes;
  lastFeed_ = now;
}

bool KeyDecoder::Next(std::string& key, long long now) {
  bool expired = now - lastFeed_ >= kPartialKeyMilliseconds;
  while (!pending_.empty()) {
    Decoded decoded = Decode(pending_, expired);
    if (decoded.match == Match::kPartial) return false;
    pending_.erase(0, decoded.length);
    if (!decoded.key.empty()) {
      key = decoded.key;
      return true;
    }
  }
  return false;
}

int KeyDecoder::PartialTimeout(long long now) const {
  if (pending_.empty()) return -1;
  if (Decode(pending_, false).match != Match::kPartial) return 0;  // a key is ready now
  return static_cast<int>(std::max(0LL, lastFeed_ + kPartialKeyMilliseconds - now));
}

KeyDecoder::Decoded KeyDecoder::Decode(std::string_view bytes, bool expired) {
  unsigned char first = bytes[0];
  if (first == kEscape) return DecodeEscape(bytes, expired);
  if (first >= 0x80) return DecodeUtf8(bytes, expired);
  if (first == kRubout || first == kBackspace) return {Match::kYes, "\b", 1};
  if (first == '\n') return {Match::kYes, "\r", 1};
  return {Match::kYes, std::string(1, static_cast<char>(first)), 1};
}

KeyDecoder::Decoded KeyDecoder::DecodeEscape(std::string_view bytes, bool expired) {
  bool partial = false;
  for (const Sequence& sequence : kSequences) {
    if (bytes.starts_with(sequence.bytes))
      return {Match::kYes, ExtendedKey(sequence.scanCode), sequence.bytes.size()};
    if (sequence.bytes.starts_with(bytes)) partial = true;
  }
  if (partial && !expired) return {Match::kPartial, "", 0};
  if (bytes.size() >= 2 && (bytes[1] == '[' || bytes[1] == 'O')) {
    // A sequence not in the table (modified keys, mouse reports): dropped
    // whole once its final byte is in.
    for (size_t i = 2; i < bytes.size(); ++i) {
      if (Final(bytes[i])) return {Match::kYes, "", i + 1};
      if (!ParameterOrIntermediate(bytes[i])) break;
      if (i + 1 == bytes.size() && !expired) return {Match::kPartial, "", 0};
    }
  }
  if (bytes.size() >= 2 && std::isalpha(static_cast<unsigned char>(bytes[1]))) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(bytes[1])));
    return {Match::kYes, ExtendedKey(AltLetter(letter)), 2};
  }
  return {Match::kYes, CharacterKey(kEscape), 1};
}

// A UTF-8 character becomes its CP437 code; one the PC does not have, and
// broken UTF-8, are dropped.
KeyDecoder::Decoded KeyDecoder::DecodeUtf8(std::string_view bytes, bool expired) {
  Utf8AsCp437 character = ReadUtf8AsCp437(bytes);
  if (character.length == 0)
    return expired ? Decoded{Match::kYes, "", bytes.size()} : Decoded{Match::kPartial, "", 0};
  if (character.code < 0) return {Match::kYes, "", character.length};
  return {Match::kYes, std::string(1, static_cast<char>(character.code)), character.length};
}
