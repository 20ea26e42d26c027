// Accented letters a UTF-8 caller types while the line is in CP437 mode
// (a host converts the door's CP437 output for the caller, but not the
// caller's input): each reaches the door as its one CP437 character, and a
// lone high byte from a CP437 terminal stays the character it is.
#include "door/remote_caller.h"
#include "door/sysop_chat.h"

namespace {

class CallerAccentsTest : public RemoteCallerTest {
 protected:
  // Opens a chat, lets the caller type `typed` in it, and gives the chat
  // screen's first row to `check` before the chat ends.
  void InChat(const std::string& typed, const std::function<void(const std::string&)>& check) {
    host.SysopPresses(ExtendedKey(kF10));
    host.CallerTypes(typed);
    host.Then([&, check] {
      check(ScreenRow(3));
      host.console.keys.push_back(CharacterKey(kEscape));
      host.CallerTypes("\r");  // the chat's closing prompt
      host.CallerTypes("x\r");
    });
    EXPECT_EQ(ReadLine(), "x");
  }
};

TEST_F(CallerAccentsTest, Utf8LettersReachTheChatAsTheirCp437Characters) {
  const struct {
    const char* what;
    std::string typed;
    std::string shown;
  } cases[] = {
      {"Cafe typed as UTF-8", "Caf\xc3\xa9\r", "Caf\x82 "},
      {"a CP437 terminal's lone e acute", "Caf\x82\r", "Caf\x82 "},
      {"one Backspace takes the whole letter", "Caf\xc3\xa9\x08" "e!\r", "Cafe! "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ForgetSent();
    InChat(c.typed,
           [&](const std::string& row) { EXPECT_EQ(row.substr(0, c.shown.size()), c.shown); });
    // The caller's echo is the CP437 letter too, which the host converts.
    EXPECT_NE(SentToCaller().find('\x82'), std::string::npos);
    EXPECT_EQ(SentToCaller().find('\xc3'), std::string::npos);
  }
}

// A letter cut by the end of the port's receive buffer is read whole.
TEST_F(CallerAccentsTest, ALetterAcrossTheReceiveBufferIsOneCharacter) {
  host.line->incoming = std::string(255, 'x') + "\xc3\xa9!";
  std::string read;
  while (SerialPort::CharAvailable()) read += static_cast<char>(SerialPort::ReadChar());
  EXPECT_EQ(read, std::string(255, 'x') + "\x82!");
}

}  // namespace
