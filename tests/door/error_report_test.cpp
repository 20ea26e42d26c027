/*
 * Drives the error report that ends the program and looks at each place it leaves a trace: the
 * local screen, WICKET.ERR and the sysop's notices. Since a report does not return, it runs inside
 * RunUntilEnd, which hands back the exit code. The files and the screen are read afterwards, and a
 * second report in the same test adds to the first one's log.
 */
#include <filesystem>

#include "door/error_report.h"
#include "dropfile/door_context.h"
#include "support/door_test.h"

namespace {

class ErrorReportTest : public DoorTest {};

TEST_F(ErrorReportTest, BannerTextAndLogLine) {
  host.clock.Set(1996, 6, 15, 16, 45, 10);
  door.screenDisplay = 0;  // the report shows whatever the local display toggle says
  EXPECT_EQ(RunUntilEnd([] { ReportError(30, 53); }), 1);

  EXPECT_EQ(ReadFile("WICKET.ERR"), "Wicket: ERROR #  53  in Line 30  ON 06-15-1996 AT 16:45:11\r\n");
  EXPECT_EQ(ScreenRow(20).substr(19, 31), "File not found  Aborting.......");
  EXPECT_EQ(ScreenAttribute(20, 20), 0x8C);  // blinking light red
  // "File not found" takes columns 20 to 33, so column 35 is the second blank behind it: the
  // colour has changed before "Aborting" starts at column 36.
  EXPECT_EQ(ScreenAttribute(20, 35), 0x0F);
  EXPECT_EQ(ScreenAttribute(8, 20) & 0xF0, 0xC0);  // banner cells blink on red
  EXPECT_NE(ScreenRow(8).substr(19, 48).find('#'), std::string::npos);
  EXPECT_EQ(host.screen.BellCount(), 1);
  EXPECT_EQ(host.line->sent, "");
  EXPECT_GE(host.clock.Elapsed(), 1900);
}

// The reason goes under the banner and, with the error, on the sysop's
// log; the WICKET.ERR line stays as it was.
TEST_F(ErrorReportTest, TheReasonReachesTheScreenAndTheSysopsLog) {
  host.clock.Set(1996, 6, 15, 16, 45, 10);
  EXPECT_EQ(RunUntilEnd([] { ReportError(0, 68, "DOOR_COM1=fd:9: descriptor 9 is not open"); }), 1);
  EXPECT_EQ(ReadFile("WICKET.ERR"),
            "Wicket: ERROR #  68  in Line 0  ON 06-15-1996 AT 16:45:11\r\n");
  std::string centred = "DOOR_COM1=fd:9: descriptor 9 is not open";
  // The reason is 40 characters long, so (80 - 40) / 2 leaves 20 blanks on either side.
  EXPECT_EQ(ScreenRow(22), std::string(20, ' ') + centred + std::string(20, ' '));
  EXPECT_EQ(ScreenAttribute(22, 21), 0x07);
  EXPECT_EQ(host.notices, std::vector<std::string>{
                              "Device unavailable (ERROR # 68 in Line 0): " + centred});
  EXPECT_EQ(host.line->sent, "");
}

TEST_F(ErrorReportTest, ALongReasonRunsOnAndControlCharactersAreBlanked) {
  // ESC and BEL would act on a terminal, so each becomes one blank and the length stays 110: row
  // 22 takes 80 characters, row 23 the other 30.
  std::string path = "/bbs/" + std::string(90, 'x') + "\x1b]0;t\x07/DOOR.SYS";
  RunUntilEnd([&] { ReportError(30, 53, path); });
  std::string shown = "/bbs/" + std::string(90, 'x') + " ]0;t /DOOR.SYS";
  EXPECT_EQ(ScreenRow(22), shown.substr(0, 80));
  EXPECT_EQ(ScreenRow(23).substr(0, shown.size() - 80), shown.substr(80));
  ASSERT_EQ(host.notices.size(), 1u);
  EXPECT_EQ(host.notices[0], "File not found (ERROR # 53 in Line 30): " + shown);
}

TEST_F(ErrorReportTest, TextsByCode) {
  struct Case {
    int code;
    const char* text;
  } cases[] = {{2, "Syntax Error"},     {5, "Illegal Function Call"}, {53, "File not found"},
               {61, "Disk Full"},       {62, "Input Past End"},       {68, "Device unavailable"},
               {75, "Path/File access error"}, {76, "Path not found"}, {71, "Undefined error"},
               {0, "Undefined error"},  {-3, "Undefined error"}};
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

TEST_F(ErrorReportTest, ReportsAppendOldestFirst) {
  RunUntilEnd([] { ReportError(0, 71); });
  RunUntilEnd([] { ReportError(-2, 62); });
  std::string log = ReadFile("WICKET.ERR");
  EXPECT_EQ(log.substr(0, 36), "Wicket: ERROR #  71  in Line 0  ON 1");
  size_t second = log.find("\r\n") + 2;
  EXPECT_EQ(log.substr(second, 35), "Wicket: ERROR #  62  in Line-2  ON ");
  EXPECT_EQ(log.find("\r\n", second) + 2, log.size());
}

TEST_F(ErrorReportTest, UnwritableLogStillEndsTheProgramAndTheSysopIsToldSo) {
  // A directory of that name makes opening the log fail.
  std::filesystem::create_directory("WICKET.ERR");
  EXPECT_EQ(RunUntilEnd([] { ReportError(0, 57); }), 1);
  EXPECT_EQ(ScreenRow(20).substr(19, 16), "Device I/O Error");
  ASSERT_EQ(host.notices.size(), 1u);
  // Searching back from position 0 can match at the start alone; the text behind the file name is
  // left open.
  EXPECT_EQ(host.notices[0].rfind("Device I/O Error (ERROR # 57 in Line 0); not logged: WICKET.ERR",
                                  0),
            0u)
      << host.notices[0];
}

}  // namespace
