// Whole door runs for callers on terminals of each character set: what an
// ANSI-BBS terminal gets stays byte for byte what it always got, and a
// UTF-8 terminal gets the same with every byte from 128 up converted.
#include <gtest/gtest.h>

#include "game/game_run_test.h"
#include "screen/cp437.h"
#include "support/scoped_environment.h"

namespace {

class CallerCharsetRunTest : public GameRunTest {
 protected:
  // Everything the caller got from a run that shows every screen with
  // CP437 art (the opening, the explanation, the play screen), and the
  // sysop's screen at its end.
  struct Seen {
    std::string sent;
    std::vector<std::string> rows;
  };
  Seen PlayToTheMenuAndQuit(TerminalCharset charset = TerminalCharset::kCp437) {
    InstallGame();
    host.clock.Set(2026, 12, 23, 10, 0, 0);
    host.line->terminal = TerminalEmulator(TerminalRules::kAnsiSys, 24, 80, charset);
    Types({"\r", "g", "t", "100100100100", "\r", "q"});
    EXPECT_EQ(Run(), 0);
    Seen seen{host.line->sent, {}};
    for (int row = 1; row <= 25; ++row) seen.rows.push_back(ScreenRow(row));
    return seen;
  }
};

// The probe right after the ANSI test, and its erasure.
const std::string kProbe = "\x1b[1;1H\xc3\xa9\x1b[6n\x1b[1;1H  \x1b[1;1H";

std::string WithoutProbe(std::string sent) {
  size_t at = sent.find(kProbe);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) sent.erase(at, kProbe.size());
  return sent;
}

std::string AsUtf8(const std::string& cp437) {
  std::string text;
  for (char c : cp437) {
    if (static_cast<unsigned char>(c) < 0x80) text += c;
    else AppendCp437AsUtf8(text, static_cast<uint8_t>(c));
  }
  return text;
}

TEST_F(CallerCharsetRunTest, EachTerminalGetsTheSameRunInItsCharacterSet) {
  Seen forced;
  {
    ScopedEnvironment cp437("DOOR_CHARSET", "cp437");
    forced = PlayToTheMenuAndQuit();
  }
  ASSERT_NE(forced.sent.find("\xc9\xcd\xcd"), std::string::npos);  // the opening screen's frame

  Seen singleByte = PlayToTheMenuAndQuit();
  EXPECT_EQ(WithoutProbe(singleByte.sent), forced.sent);
  EXPECT_EQ(singleByte.rows, forced.rows);

  Seen utf8 = PlayToTheMenuAndQuit(TerminalCharset::kUtf8);
  EXPECT_EQ(WithoutProbe(utf8.sent), AsUtf8(forced.sent));
  EXPECT_EQ(utf8.rows, forced.rows);  // the sysop's screen stays CP437

  // So the UTF-8 terminal shows what the CP437 one shows, by either rules.
  for (TerminalRules rules : kBothRules) {
    SCOPED_TRACE(RulesName(rules));
    TerminalEmulator cp437(rules), unicode(rules, 24, 80, TerminalCharset::kUtf8);
    cp437.Feed(forced.sent);
    unicode.Feed(utf8.sent);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(unicode.Row(row), cp437.Row(row)) << row;
  }
}

}  // namespace
