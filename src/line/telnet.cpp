#include "line/telnet.h"

#include <cstring>

namespace {

constexpr uint8_t kCr = '\r', kLf = '\n', kNul = 0;

// What the door itself does when asked: echo, no go-ahead, binary.
bool DoorAgreesToDo(uint8_t option) {
  return option == TelnetProtocol::kEcho || option == TelnetProtocol::kSuppressGoAhead ||
         option == TelnetProtocol::kBinary;
}

// What it lets the peer do: no go-ahead, binary; never its own echo.
bool DoorLetsPeerDo(uint8_t option) {
  return option == TelnetProtocol::kSuppressGoAhead || option == TelnetProtocol::kBinary;
}

}  // namespace

const TelnetProtocol::Step TelnetProtocol::kSteps[] = {
    &TelnetProtocol::Data,           &TelnetProtocol::CarriageReturn,
    &TelnetProtocol::Command,        &TelnetProtocol::Option,
    &TelnetProtocol::Subnegotiation, &TelnetProtocol::SubnegotiationCommand,
};

std::string TelnetProtocol::Start() {
  ours_[kEcho] = ours_[kSuppressGoAhead] = theirs_[kSuppressGoAhead] = Side::kAsked;
  const char offers[] = {static_cast<char>(kIac), static_cast<char>(kWill), kEcho,
                         static_cast<char>(kIac), static_cast<char>(kWill), kSuppressGoAhead,
                         static_cast<char>(kIac), static_cast<char>(kDo),   kSuppressGoAhead};
  return std::string(offers, sizeof offers);
}

size_t TelnetProtocol::Receive(unsigned char* bytes, size_t count, std::string& replies) {
  out_ = bytes;
  outCount_ = 0;
  replies_ = &replies;
  for (size_t i = 0; i < count; ++i) (this->*kSteps[static_cast<int>(state_)])(bytes[i]);
  return outCount_;
}

std::string TelnetProtocol::Escape(const char* data, size_t size) {
  std::string escaped;
  escaped.reserve(size + 16);
  for (const char* end = data + size; data < end;) {
    const char* iac = static_cast<const char*>(std::memchr(data, kIac, end - data));
    const char* upTo = iac ? iac + 1 : end;
    escaped.append(data, upTo);
    if (iac) escaped += static_cast<char>(kIac);
    data = upTo;
  }
  return escaped;
}

void TelnetProtocol::Data(uint8_t byte) {
  if (byte == kIac) {
    state_ = State::kCommand;
    return;
  }
  out_[outCount_++] = byte;
  if (byte == kCr) state_ = State::kCarriageReturn;
}

// CR NUL and CR LF are both one ENTER.
void TelnetProtocol::CarriageReturn(uint8_t byte) {
  state_ = State::kData;
  if (byte != kNul && byte != kLf) Data(byte);
}

void TelnetProtocol::Command(uint8_t byte) {
  state_ = State::kData;
  if (byte == kIac) {
    out_[outCount_++] = kIac;
  } else if (byte >= kWill) {
    verb_ = byte;
    state_ = State::kOption;
  } else if (byte == kSb) {
    state_ = State::kSubnegotiation;
  }
  // Every other command (NOP, GA, AYT, BRK, IP, ...) means nothing here.
}

void TelnetProtocol::Option(uint8_t byte) {
  state_ = State::kData;
  Request(verb_, byte);
}

void TelnetProtocol::Subnegotiation(uint8_t byte) {
  if (byte == kIac) state_ = State::kSubnegotiationCommand;
}

// IAC SE ends it, IAC IAC is a 255 inside it; any other command ends a
// subnegotiation that lacked its SE and counts as itself.
void TelnetProtocol::SubnegotiationCommand(uint8_t byte) {
  if (byte == kIac) {
    state_ = State::kSubnegotiation;
  } else if (byte == kSe) {
    state_ = State::kData;
  } else {
    Command(byte);
  }
}

void TelnetProtocol::Request(uint8_t verb, uint8_t option) {
  bool aboutUs = verb == kDo || verb == kDont;
  Side& side = aboutUs ? ours_[option] : theirs_[option];
  uint8_t yes = aboutUs ? kWill : kDo;
  uint8_t no = aboutUs ? kWont : kDont;
  if (verb == kDo || verb == kWill) {
    if (side == Side::kAsked) {
      side = Side::kOn;  // the answer to the door's offer
    } else if (side == Side::kOff) {
      bool agreed = aboutUs ? DoorAgreesToDo(option) : DoorLetsPeerDo(option);
      side = agreed ? Side::kOn : Side::kSettled;
      Reply(agreed ? yes : no, option);
    }
  } else {
    if (side == Side::kOn) Reply(no, option);
    if (side != Side::kOff) side = Side::kSettled;
  }
}

void TelnetProtocol::Reply(uint8_t verb, uint8_t option) {
  *replies_ += static_cast<char>(kIac);
  *replies_ += static_cast<char>(verb);
  *replies_ += static_cast<char>(option);
}
