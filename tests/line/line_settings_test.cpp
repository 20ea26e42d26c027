// What the line's settings say, read without opening anything, and the
// reasons for settings that cannot work.
#include "line_test_support.h"

namespace {

struct Environment {
  const char* doorCom;  // DOOR_COM2
  const char* telnet;   // DOOR_TELNET
  const char* charset;  // DOOR_CHARSET
};

struct Settings {
  Environment environment;
  DroppedLine dropped;
  LineSource source;
  TelnetUse telnet;
  CallerCharacterSet characterSet;
  std::string described;  // DescribeLineSettings
};

const std::string kAutomatic =
    "; telnet on a TCP socket only (DOOR_TELNET is not set); character set asked of the "
    "caller's terminal (DOOR_CHARSET is not set or auto)";

TEST(LineSettingsTest, ReadOnceFromTheEnvironmentAndTheDropFile) {
  const Settings cases[] = {
      {{nullptr, nullptr, nullptr}, {}, LineSource::kUnstated, TelnetUse::kAutomatic,
       CallerCharacterSet::kAutomatic,
       "COM2 is no line (DOOR_COM2 is not set)" + kAutomatic},
      {{"fd:9", nullptr, nullptr}, {}, LineSource::kDoorCom, TelnetUse::kAutomatic,
       CallerCharacterSet::kAutomatic, "COM2 is DOOR_COM2=fd:9" + kAutomatic},
      {{nullptr, nullptr, "auto"}, {"DOOR32.SYS", 5}, LineSource::kDropFile,
       TelnetUse::kAutomatic, CallerCharacterSet::kAutomatic,
       "COM2 is fd:5 (from DOOR32.SYS; DOOR_COM2 is not set)" + kAutomatic},
      {{"stdio", "off", "cp437"}, {"DOOR32.SYS", 5}, LineSource::kDoorCom, TelnetUse::kOff,
       CallerCharacterSet::kCp437,
       "COM2 is DOOR_COM2=stdio; telnet off (DOOR_TELNET=off); character set CP437 "
       "(DOOR_CHARSET=cp437)"},
      {{"tcp:[::1]:23", "on", "utf8"}, {"DOOR32.SYS", -1}, LineSource::kDoorCom, TelnetUse::kOn,
       CallerCharacterSet::kUtf8,
       "COM2 is DOOR_COM2=tcp:[::1]:23; telnet on (DOOR_TELNET=on); character set UTF-8 "
       "(DOOR_CHARSET=utf8)"},
  };
  for (const Settings& c : cases) {
    SCOPED_TRACE(c.described);
    ScopedLineSetting doorCom(2, c.environment.doorCom);
    ScopedEnvironment telnet("DOOR_TELNET", c.environment.telnet);
    ScopedEnvironment charset("DOOR_CHARSET", c.environment.charset);
    LineSettings line;
    std::string why;
    ASSERT_TRUE(ReadLineSettings(2, c.dropped, line, why)) << why;
    EXPECT_EQ(line.port, 2);
    EXPECT_EQ(line.source, c.source);
    EXPECT_EQ(line.doorCom, c.environment.doorCom ? c.environment.doorCom : "");
    EXPECT_EQ(line.telnet, c.telnet);
    EXPECT_EQ(line.characterSet, c.characterSet);
    EXPECT_EQ(DescribeLineSettings(line, ""), c.described);
  }
}

// Whatever the line: a value that means nothing is never taken for another.
TEST(LineSettingsTest, AValueThatMeansNothingIsRefusedWithTheReason) {
  const struct {
    int port;
    Environment environment;
    std::string reason;
  } cases[] = {
      {0, {"stdio", nullptr, nullptr}, "there is no COM port 0: the door's are COM1 to COM15"},
      {16, {"stdio", nullptr, nullptr}, "there is no COM port 16: the door's are COM1 to COM15"},
      {1, {"stdio", "yes", nullptr}, "DOOR_TELNET=yes: use on or off"},
      {1, {"fd:3", "", nullptr}, "DOOR_TELNET=: use on or off"},
      {1, {nullptr, "ON", nullptr}, "DOOR_TELNET=ON: use on or off"},
      {1, {"tcp:127.0.0.1:1", nullptr, "UTF-8"}, "DOOR_CHARSET=UTF-8: use cp437, utf8 or auto"},
      {1, {"stdio", nullptr, ""}, "DOOR_CHARSET=: use cp437, utf8 or auto"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ScopedLineSetting doorCom(c.port, c.environment.doorCom);
    ScopedEnvironment telnet("DOOR_TELNET", c.environment.telnet);
    ScopedEnvironment charset("DOOR_CHARSET", c.environment.charset);
    LineSettings line;
    std::string why;
    EXPECT_FALSE(ReadLineSettings(c.port, {}, line, why));
    EXPECT_EQ(why, c.reason);
  }
}

// A setting of no line's shape is refused as the settings are read, by the
// line kind's own parsing, with the reason the opening would give: so
// ppick --check and the call say the same. The rest are refused when the
// line is opened.
TEST(LineSettingsTest, BadLinesAreRefusedWithTheReason) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const struct {
    std::string setting;
    bool shape;  // refused as the settings are read
    std::string reason;
  } cases[] = {
      {"", true, "not a line"},
      {"COM1", true, "not a line"},
      {"STDIO", true, "not a line"},
      {"dev/ttyS0", true, "not a line"},
      {"stdio:x", true, "nothing may follow stdio"},
      {"stdiox", true, "nothing may follow stdio"},
      {"fd:", true, "not a descriptor number"},
      {"fd:x", true, "not a descriptor number"},
      {"fd:abc", true, "'abc' is not a descriptor number"},
      {"fd:-1", true, "not a descriptor number"},
      {"fd:3x", true, "not a descriptor number"},
      {"fd:99999999999", true, "not a descriptor number"},
      {"fd:987654", false, "descriptor 987654 is not open"},
      {"fd:" + std::to_string(pipeEnds[0]), false, "not open for reading and writing"},
      {"tcp:", true, "expected tcp:HOST:PORT"},
      {"tcp:localhost", true, "expected tcp:HOST:PORT"},
      {"tcp:nohost", true, "expected tcp:HOST:PORT"},
      {"tcp::23", true, "no host"},
      {"tcp:localhost:", true, "not a port number"},
      {"tcp:localhost:0", true, "not a port number"},
      {"tcp:localhost:65536", true, "not a port number"},
      {"tcp:localhost:telnet", true, "not a port number"},
      {"tcp:bbs.example:2323", true, "'bbs.example' is not an IP address or localhost"},
      {"/no/such/device", false, "No such file"},
      {"/dev/null", false, "not a terminal device"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.setting);
    ScopedLineSetting setting(2, test.setting);
    std::string why;
    LineSettings read;
    EXPECT_EQ(ReadLineSettings(2, {}, read, why), !test.shape) << why;
    if (test.shape) {
      EXPECT_FALSE(LineSettingFits(test.setting, why));
    }
    EXPECT_EQ(OpenAsSet(2, why), nullptr);
    EXPECT_EQ(why.rfind("DOOR_COM2=" + test.setting + ": ", 0), 0u) << why;
    EXPECT_NE(why.find(test.reason), std::string::npos) << why;
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

// Nothing is opened for a line that nothing names, not even the port's
// serial device.
TEST(LineSettingsTest, ALineNothingNamesIsNeverGuessed) {
  ScopedLineSetting unset(4, nullptr);
  std::string why;
  EXPECT_EQ(OpenAsSet(4, why), nullptr);
  EXPECT_EQ(why,
            "nothing names the line of COM4: set DOOR_COM4 to the caller's line, stdio, fd:N, "
            "tcp:HOST:PORT or a device (DOOR_COM4=/dev/ttyS3 for a serial port)");
  EXPECT_EQ(OpenAsSet(4, why, {"DOOR32.SYS", -1}), nullptr);
  EXPECT_EQ(why.rfind("DOOR32.SYS hands over no socket and DOOR_COM4 is not set: ", 0), 0u)
      << why;
}

}  // namespace
