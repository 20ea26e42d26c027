// The little telnet a door needs on a caller's raw TCP session: the door
// echoes and suppresses go-ahead, agrees to binary, refuses every other
// option and answers each request once, so that no two sides ever loop.
// Bytes in, the caller's data and the replies out; nothing else is done.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class TelnetProtocol {
 public:
  static constexpr uint8_t kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251,
                           kSb = 250, kSe = 240;
  static constexpr uint8_t kBinary = 0, kEcho = 1, kSuppressGoAhead = 3;

  // The offers that open the session: WILL ECHO, WILL SGA, DO SGA.
  std::string Start();
  // Takes `count` received bytes and leaves the caller's data at the start
  // of `bytes`; returns its length. Commands are taken out, a command cut
  // at the end is finished by the next call. Answers owed to the peer are
  // appended to `replies`.
  size_t Receive(unsigned char* bytes, size_t count, std::string& replies);
  // `data` as it must go out: every 255 doubled.
  static std::string Escape(const char* data, size_t size);

 private:
  enum class State {
    kData,            // the caller's bytes
    kCarriageReturn,  // after CR: a NUL or LF that follows belongs to it
    kCommand,         // after IAC
    kOption,          // after IAC WILL, WONT, DO or DONT: the option byte
    kSubnegotiation,  // inside IAC SB ... IAC SE, skipped
    kSubnegotiationCommand,  // IAC inside a subnegotiation
  };
  // One side of an option: what the door does (asked by DO and DONT) or
  // what the peer does (asked by WILL and WONT).
  enum class Side : uint8_t {
    kOff,      // never spoken of
    kAsked,    // the door asked, the answer is awaited
    kOn,
    kSettled,  // refused or turned off: further requests are not answered
  };
  // Steps from each state, in the order of State; each takes one byte.
  using Step = void (TelnetProtocol::*)(uint8_t byte);
  static const Step kSteps[];

  void Data(uint8_t byte);
  void CarriageReturn(uint8_t byte);
  void Command(uint8_t byte);
  void Option(uint8_t byte);
  void Subnegotiation(uint8_t byte);
  void SubnegotiationCommand(uint8_t byte);
  // A request for `option` from the peer: `verb` is WILL, WONT, DO or DONT.
  void Request(uint8_t verb, uint8_t option);
  void Reply(uint8_t verb, uint8_t option);

  State state_ = State::kData;
  uint8_t verb_ = 0;  // of the option command being read
  Side ours_[256] = {};
  Side theirs_[256] = {};
  // Where Receive puts data and replies during one call.
  unsigned char* out_ = nullptr;
  size_t outCount_ = 0;
  std::string* replies_ = nullptr;
};
