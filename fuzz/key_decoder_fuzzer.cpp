// What a sysop's terminal sends, fed to the key decoder in pieces with
// time passing between them, and the keys taken after each piece. Each
// piece is a byte giving its length (low four bits) and the milliseconds
// before it (high four bits, times ten), then its bytes.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "screen/key_decoder.h"

namespace {

void TakeKeys(KeyDecoder& decoder, long long now) {
  std::string key;
  while (decoder.Next(key, now))
    Require(key.size() == 1 || (key.size() == 2 && key[0] == '\0'),
            "a key is a character or NUL and a scan code");
  // The input wait sleeps this long; 0 with no key to take would spin.
  Require(decoder.PartialTimeout(now) != 0, "no key is ready once all are taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  KeyDecoder decoder;
  long long now = 1000;
  while (!input.empty()) {
    uint8_t header = static_cast<uint8_t>(input[0]);
    input.remove_prefix(1);
    std::string_view piece = input.substr(0, header & 0x0f);
    input.remove_prefix(piece.size());
    now += (header >> 4) * 10;
    decoder.Feed(piece, now);
    TakeKeys(decoder, now);
  }
  now += KeyDecoder::kPartialKeyMilliseconds;
  TakeKeys(decoder, now);
  Require(decoder.PartialTimeout(now) == -1, "every partial key is complete once its time is up");
  return 0;
}
