// Bytes as a caller's TCP session gives them, through telnet and the
// caller's character set, read by the door as the serial port hands them
// out. The first byte chooses CP437 or UTF-8 (its low bit) and, with the
// second, the sizes of the pieces the line gives at a time.
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "line/line_stack.h"
#include "line/telnet.h"
#include "screen/cp437.h"
#include "term/serial_port.h"

namespace {

constexpr uint8_t kIac = TelnetProtocol::kIac;

// The caller's bytes in pieces of varying size; what the door writes is kept.
class PiecewiseLine : public CallerLine {
 public:
  PiecewiseLine(std::string incoming, unsigned seed, std::string& written)
      : incoming_(std::move(incoming)), seed_(seed), written_(written) {}

  size_t Read(unsigned char* buffer, size_t size) override {
    seed_ = seed_ * 1103515245 + 12345;
    size_t piece = 1 + (seed_ >> 16) % 300;
    size_t count = std::min({size, piece, incoming_.size() - next_});
    incoming_.copy(reinterpret_cast<char*>(buffer), count, next_);
    next_ += count;
    return count;
  }
  bool Write(const char* data, size_t size) override {
    written_.append(data, size);
    return true;
  }
  bool CarrierPresent() override { return true; }
  int WaitDescriptor() const override { return -1; }
  bool Drained() const { return next_ == incoming_.size(); }

 private:
  std::string incoming_;
  size_t next_ = 0;
  unsigned seed_;
  std::string& written_;
};

// The fake host with the caller on a telnet session.
class TelnetHost : public FakeHost {
 public:
  std::unique_ptr<CharacterSetLine> OpenLine(const LineSettings& settings,
                                             std::string&) override {
    auto line = std::make_unique<PiecewiseLine>(incoming, seed, written);
    raw = line.get();
    return StackLayers({std::move(line), true, true}, settings);
  }
  std::string incoming;
  unsigned seed = 0;
  std::string written;
  PiecewiseLine* raw = nullptr;
};

bool IsSubsequence(const std::string& part, const std::string& whole) {
  size_t at = 0;
  for (char c : whole)
    if (at < part.size() && part[at] == c) ++at;
  return at == part.size();
}

std::string Ascii(const std::string& bytes) {
  std::string ascii;
  std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(ascii),
               [](char c) { return static_cast<uint8_t>(c) < 0x80; });
  return ascii;
}

// Without IAC, telnet takes out only the NUL or LF after a CR.
std::string DataWithoutCommands(const std::string& bytes) {
  std::string data;
  bool afterCr = false;
  for (char c : bytes) {
    bool belongsToCr = afterCr && (c == '\0' || c == '\n');
    afterCr = !belongsToCr && c == '\r';
    if (!belongsToCr) data += c;
  }
  return data;
}

// What CP437 mode reads of `data`, however it is cut: each complete UTF-8
// character the PC has (from 128 up) as its code, every other byte as it
// is.
std::string AsReadInCp437(const std::string& data) {
  std::string read;
  for (size_t at = 0; at < data.size();) {
    Utf8AsCp437 character = static_cast<uint8_t>(data[at]) < 0x80
                                ? Utf8AsCp437{1, -1}
                                : ReadUtf8AsCp437(std::string_view(data).substr(at));
    if (character.length > 0 && character.code >= 0) {
      read += static_cast<char>(character.code);
      at += character.length;
    } else {
      read += data[at++];
    }
  }
  return read;
}

// The serial port skips NULs.
std::string WithoutNuls(std::string bytes) {
  std::erase(bytes, '\0');
  return bytes;
}

// What the door sent is option commands only (its offers, then its
// answers), and it speaks of each side of an option at most twice: once
// to agree or refuse, once to turn it off.
void RequireAnswersOnce(const std::string& written) {
  Require(written.size() % 3 == 0, "the door sends whole option commands");
  std::map<std::pair<bool, uint8_t>, int> spoken;
  for (size_t at = 0; at < written.size(); at += 3) {
    uint8_t verb = written[at + 1], option = written[at + 2];
    Require(static_cast<uint8_t>(written[at]) == kIac && verb >= TelnetProtocol::kWill,
            "the door sends option commands");
    bool aboutUs = verb == TelnetProtocol::kWill || verb == TelnetProtocol::kWont;
    Require(++spoken[{aboutUs, option}] <= 2, "each option is answered once");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  bool utf8 = data[0] & 1;
  TelnetHost host;
  FuzzRun run(host);
  host.seed = data[0] << 8 | data[1];
  host.incoming.assign(reinterpret_cast<const char*>(data) + 2, size - 2);

  int status = 0;
  SerialPort::Open({.port = 1}, status, 0, 0, 0, 3, 0);
  SerialPort::UseUtf8(utf8);
  std::string read;
  // As the door does: when nothing is there, it waits before it reads again.
  for (size_t pass = 0; !host.raw->Drained() || SerialPort::CharAvailable(); ++pass) {
    Require(pass <= 2 * host.incoming.size() + 2, "reading makes progress");
    if (int c = SerialPort::ReadChar())
      read += static_cast<char>(c);
    else
      SerialPort::WaitForInput(0);
  }

  const std::string& sent = host.incoming;
  auto iacs = [](const std::string& bytes) { return std::count(bytes.begin(), bytes.end(), '\xff'); };
  Require(read.find('\0') == std::string::npos, "the door reads no NUL");
  Require(IsSubsequence(Ascii(read), Ascii(sent)), "the door reads ASCII only as it was sent");
  if (!utf8) {
    // or as the non-breaking space, C2 A0 in UTF-8
    auto c2s = std::count(sent.begin(), sent.end(), '\xc2');
    Require(iacs(read) * 2 <= iacs(sent) + 2 * c2s, "a 255 reaches the door only as IAC IAC");
  }
  if (iacs(sent) == 0) {
    std::string data = DataWithoutCommands(sent);
    if (utf8)
      Require(Ascii(read) == Ascii(WithoutNuls(data)), "typed ASCII reaches the door whole");
    else
      Require(read == WithoutNuls(AsReadInCp437(data)),
              "data without commands reaches the door whole");
  }
  RequireAnswersOnce(host.written);
  return 0;
}
