// The telnet state machine: pushed bytes in, the caller's data and the
// door's replies out.
#include "line/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char IAC = '\xff', DONT = '\xfe', DO = '\xfd', WONT = '\xfc', WILL = '\xfb', SB = '\xfa',
               SE = '\xf0';
constexpr char ECHO = 1, SGA = 3, BINARY = 0, TTYPE = 24, NAWS = 31;

std::string Cmd(char verb, char option) { return {IAC, verb, option}; }

struct Received {
  std::string data, replies;
};

// What `bytes` give, pushed in pieces of `piece` bytes (0: all at once).
Received Push(TelnetProtocol& telnet, const std::string& bytes, size_t piece = 0) {
  Received got;
  if (piece == 0) piece = bytes.size();
  for (size_t at = 0; at < bytes.size(); at += piece) {
    std::string part = bytes.substr(at, piece);
    size_t count = telnet.Receive(reinterpret_cast<unsigned char*>(part.data()), part.size(),
                                  got.replies);
    got.data += part.substr(0, count);
  }
  return got;
}

Received AfterStart(const std::string& bytes, size_t piece = 0) {
  TelnetProtocol telnet;
  telnet.Start();
  return Push(telnet, bytes, piece);
}

TEST(Telnet, StartOffersEchoAndGoAheadSuppression) {
  TelnetProtocol telnet;
  EXPECT_EQ(telnet.Start(), Cmd(WILL, ECHO) + Cmd(WILL, SGA) + Cmd(DO, SGA));
}

struct Case {
  const char* what;
  std::string in, data, replies;
};

const std::vector<Case> kCases = {
    {"plain data", "abc 123", "abc 123", ""},
    {"IAC IAC is a data byte", std::string("a") + IAC + IAC + "b", "a\xff" "b", ""},
    {"two-byte commands are dropped",
     std::string{'x', IAC, '\xf1', IAC, '\xf9', IAC, '\xf6', IAC, '\xf2', IAC, '\xf3', IAC,
                 '\xf4', IAC, '\xf5', IAC, '\xf7', IAC, '\xf8', IAC, SE, 'y'},
     "xy", ""},
    {"a window-size report is skipped whole",
     std::string("a") + IAC + SB + NAWS + '\0' + IAC + IAC + '\0' + '\x18' + IAC + SE + "b", "ab",
     ""},
    {"a subnegotiation without SE ends at the next command",
     std::string("a") + IAC + SB + TTYPE + "xterm" + Cmd(WILL, NAWS) + "b", "ab",
     Cmd(DONT, NAWS)},
    {"CR NUL and CR LF are one ENTER", std::string("1\r\0" "2\r\n3\r4\r\r\0", 12),
     "1\r2\r3\r4\r\r", ""},
    {"answers to the door's offers are not answered",
     Cmd(DO, ECHO) + Cmd(DO, SGA) + Cmd(WILL, SGA), "", ""},
    {"binary is agreed both ways", Cmd(DO, BINARY) + Cmd(WILL, BINARY),
     "", Cmd(WILL, BINARY) + Cmd(DO, BINARY)},
    {"other options are refused once", Cmd(DO, TTYPE) + Cmd(WILL, NAWS) + Cmd(DO, TTYPE) +
     Cmd(WILL, NAWS), "", Cmd(WONT, TTYPE) + Cmd(DONT, NAWS)},
    {"the caller's own echo is refused", Cmd(WILL, ECHO), "", Cmd(DONT, ECHO)},
    {"a refused offer is not offered again", Cmd(DONT, ECHO) + Cmd(DO, ECHO), "", ""},
    {"turning off what is on is acknowledged once",
     Cmd(DO, ECHO) + Cmd(DONT, ECHO) + Cmd(DO, ECHO) + Cmd(DONT, ECHO) + Cmd(WILL, SGA) +
         Cmd(WONT, SGA),
     "", Cmd(WONT, ECHO) + Cmd(DONT, SGA)},
    {"refusing what was never on needs no answer", Cmd(DONT, TTYPE) + Cmd(WONT, NAWS), "", ""},
};

TEST(Telnet, EveryCommandKindWholeAndSplitAcrossReads) {
  for (const Case& c : kCases) {
    for (size_t piece : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
      Received got = AfterStart(c.in, piece);
      EXPECT_EQ(got.data, c.data);
      EXPECT_EQ(got.replies, c.replies);
    }
  }
}

TEST(Telnet, DataIsLeftInPlaceAtTheStart) {
  TelnetProtocol telnet;
  std::string bytes = Cmd(DO, ECHO) + "hi" + IAC + IAC + "!";
  std::string replies;
  size_t count = telnet.Receive(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(),
                                replies);
  EXPECT_EQ(bytes.substr(0, count), "hi\xff!");
}

TEST(Telnet, EveryByte255GoesOutDoubled) {
  std::string art = "\xdb\xff\xff" "a\xff";
  EXPECT_EQ(TelnetProtocol::Escape(art.data(), art.size()), "\xdb\xff\xff\xff\xff" "a\xff\xff");
  EXPECT_EQ(TelnetProtocol::Escape("plain", 5), "plain");
}

// A peer that agrees to everything, and insists on what is refused: every
// WILL gets DO, every DO gets WILL, and WONT and DONT get asked again.
std::string EagerPeerAnswers(const std::string& commands) {
  std::string answers;
  for (size_t at = 0; at + 3 <= commands.size(); at += 3) {
    char verb = commands[at + 1], option = commands[at + 2];
    char answer = verb == WILL || verb == WONT ? DO : WILL;
    answers += Cmd(answer, option);
  }
  return answers;
}

TEST(Telnet, AnEagerPeerGetsOneAnswerForEachRequest) {
  TelnetProtocol telnet;
  std::string fromDoor = telnet.Start();
  // The peer also asks for things of its own.
  std::string fromPeer = Cmd(DO, TTYPE) + Cmd(WILL, NAWS) + Cmd(WILL, ECHO);
  std::vector<std::string> doorSaid;
  for (int round = 0; round < 10 && !(fromDoor.empty() && fromPeer.empty()); ++round) {
    fromPeer += EagerPeerAnswers(fromDoor);
    Received got = Push(telnet, fromPeer);
    EXPECT_EQ(got.data, "");
    fromDoor = got.replies;
    fromPeer.clear();
    doorSaid.push_back(fromDoor);
  }
  ASSERT_EQ(doorSaid.size(), 2u) << "the exchange did not end";
  EXPECT_EQ(doorSaid[0], Cmd(WONT, TTYPE) + Cmd(DONT, NAWS) + Cmd(DONT, ECHO));
  EXPECT_EQ(doorSaid[1], "");  // the peer's insisting is not answered
}

}  // namespace
