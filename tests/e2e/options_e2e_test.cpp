// The options of the built program: they answer on their own streams and
// leave the folder they run in as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/tmux_session.h"
#include "support/temp_directory.h"

namespace {

TEST(OptionsTest, AnswerWithoutTouchingAnyFile) {
  struct Case {
    const char* option;
    const char* output;  // what standard output starts with; "": nothing at all
    const char* error;   // standard error
    int exitCode;
  } cases[] = {
      {"--help", "Usage: ppick CONFIG [/FD]\n       ppick LOCAL\n", "", 0},
      {"-h", "Usage: ppick CONFIG [/FD]\n", "", 0},
      {"'-?'", "Usage: ppick CONFIG [/FD]\n", "", 0},
      {"--version", "Prize Picker v3.1\n", "", 0},
      {"--frobnicate", "",
       "ppick: unknown option --frobnicate (ppick --help shows the usage)\n", 2},
  };
  std::string folder = NewTempDirectory("ppick-options");
  for (const Case& c : cases) {
    std::string run = "cd '" + folder + "' && '" PPICK_BINARY "' " + c.option;
    std::string output = CommandOutput({"sh", "-c", run + " 2>/dev/null"});
    EXPECT_EQ(*c.output ? output.substr(0, std::string(c.output).size()) : output, c.output)
        << c.option;
    EXPECT_EQ(CommandOutput({"sh", "-c", run + " 2>&1 >/dev/null"}), c.error) << c.option;
    EXPECT_EQ(CommandOutput({"sh", "-c", run + " >/dev/null 2>&1; echo $?"}),
              std::to_string(c.exitCode) + "\n")
        << c.option;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "no WICKET.ERR, nothing else";
  std::filesystem::remove_all(folder);
}

}  // namespace
