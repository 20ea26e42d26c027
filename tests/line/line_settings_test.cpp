// What DOOR_COM<n> may say, and the reasons for settings that cannot work.
#include "line_test_support.h"

namespace {

TEST(LineSettingTest, UnsetPortIsTheMatchingSerialDevice) {
  ScopedLineSetting unset(3, nullptr);
  EXPECT_EQ(CallerLineSetting(3), "/dev/ttyS2");
  ScopedLineSetting set(3, "fd:5");
  EXPECT_EQ(CallerLineSetting(3), "fd:5");
}

TEST(LineSettingTest, BadSettingsAreRefusedWithTheReason) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  const struct {
    std::string setting;
    std::string reason;
  } cases[] = {
      {"", "not a line"},
      {"COM1", "not a line"},
      {"STDIO", "not a line"},
      {"dev/ttyS0", "not a line"},
      {"stdio:x", "nothing may follow stdio"},
      {"fd:", "not a descriptor number"},
      {"fd:x", "not a descriptor number"},
      {"fd:-1", "not a descriptor number"},
      {"fd:3x", "not a descriptor number"},
      {"fd:99999999999", "not a descriptor number"},
      {"fd:987654", "descriptor 987654 is not open"},
      {"fd:" + std::to_string(pipeEnds[0]), "not open for reading and writing"},
      {"tcp:", "expected tcp:HOST:PORT"},
      {"tcp:localhost", "expected tcp:HOST:PORT"},
      {"tcp::23", "no host"},
      {"tcp:localhost:", "not a port number"},
      {"tcp:localhost:0", "not a port number"},
      {"tcp:localhost:65536", "not a port number"},
      {"tcp:localhost:telnet", "not a port number"},
      {"tcp:bbs.example:2323", "'bbs.example' is not an IP address or localhost"},
      {"/no/such/device", "No such file"},
      {"/dev/null", "not a terminal device"},
  };
  for (const auto& test : cases) {
    ScopedLineSetting setting(2, test.setting);
    std::string why;
    EXPECT_EQ(OpenCallerLine(2, why), nullptr) << test.setting;
    EXPECT_EQ(why.rfind("DOOR_COM2=" + test.setting + ": ", 0), 0u) << why;
    EXPECT_NE(why.find(test.reason), std::string::npos) << test.setting << " gave: " << why;
  }
  close(pipeEnds[0]);
  close(pipeEnds[1]);
}

TEST(LineSettingTest, ReasonForTheDefaultDeviceSaysTheSettingIsMissing) {
  ScopedLineSetting unset(99, nullptr);
  std::string why;
  EXPECT_EQ(OpenCallerLine(99, why), nullptr);
  EXPECT_EQ(why.rfind("/dev/ttyS98 (the default; DOOR_COM99 is not set): ", 0), 0u) << why;
}

TEST(LineSettingTest, PortZeroIsNoLine) {
  std::string why;
  EXPECT_EQ(OpenCallerLine(0, why), nullptr);
  EXPECT_NE(why.find("no COM port 0"), std::string::npos) << why;
}

}  // namespace
