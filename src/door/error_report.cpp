#include "door/error_report.h"

#include <map>

#include "door/door_state.h"
#include "door/local_screen.h"
#include "door/sysop_log.h"
#include "host/clock.h"
#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"
#include "machine/host.h"
#include "term/dos_services.h"
#include "term/output_state.h"
#include "term/screen_routines.h"

std::string ErrorText(int code) {
  static const std::map<int, std::string> texts = {
      {2, "Syntax Error"},           {5, "Illegal Function Call"},
      {6, "Overflow"},               {7, "Out of Memory"},
      {9, "Subscript out of range"}, {10, "Duplicate Definition"},
      {11, "Division by Zero"},      {13, "Type Mismatch"},
      {14, "Out of String Space"},   {24, "Device Timeout"},
      {52, "Bad File Number"},       {53, "File not found"},
      {54, "Bad File Mode"},         {55, "File already OPEN"},
      {57, "Device I/O Error"},      {58, "File Already Exists"},
      {61, "Disk Full"},             {62, "Input Past End"},
      {63, "Bad record number"},     {64, "Bad file name"},
      {68, "Device unavailable"},    {70, "Permission denied"},
      {75, "Path/File access error"}, {76, "Path not found"},
  };
  auto found = texts.find(code);
  return found == texts.end() ? "Undefined error" : found->second;
}

std::string ReportedText(int location, int code, const std::string& reason) {
  return ErrorText(code) + " (ERROR # " + std::to_string(code) + " in Line " +
         std::to_string(location) + ")" + (reason.empty() ? "" : ": " + reason);
}

std::string ReportedText(const DoorError& error) {
  return ReportedText(error.location, error.code, error.what());
}

void ShowErrorBanner() {
  ClearLocalScreen();
  PrintLocal("\a");
  int attribute = 0;
  MakeAttribute(kBlinking + kWhite, kRed, attribute);
  BigText("ERROR!", "#", 8, 20, attribute);
}

void ShowReason(const std::string& reason) {
  constexpr size_t kWidth = kScreenColumns;
  std::string shown = WithoutControlCharacters(reason);
  if (shown.size() <= kWidth) {
    WriteLocalAt(22, static_cast<int>((kWidth - shown.size()) / 2 + 1), shown,
                 kLightGreyOnBlack);
  } else {
    WriteLocalAt(22, 1, shown.substr(0, kWidth), kLightGreyOnBlack);
    WriteLocalAt(kLastTextRow, 1, shown.substr(kWidth), kLightGreyOnBlack);
  }
}

void ReportError(int location, int code, const std::string& reason) {
  doorCore.endReason = "an error: " + ErrorText(code);
  ShowErrorBanner();
  int column = WriteLocalAt(20, 20, ErrorText(code), kBlinkingLightRed);
  WriteLocalAt(20, column, "  Aborting.......", kWhiteOnBlack);
  ShowReason(reason);
  CurrentHost().screen.SetCursor(21, 1);
  Pause(2);

  ClockReading now = CurrentHost().Time().Now();
  std::string line = "Wicket: ERROR # " + PrintedNumber(code) + " in Line" +
                     PrintedNumber(location) + " ON " + ClockDateText(now) + " AT " +
                     ClockTimeText(now) + CRLF;
  std::string told = ReportedText(location, code, reason);
  try {
    AppendToFile(kErrorLogFile, line, {}, Links::refuse);
  } catch (const DoorError& error) {
    // The program ends all the same; the banner and the log have told the sysop.
    std::string why = error.what();
    told += "; not logged: " + (why.empty() ? ErrorText(error.code) : why);
  }
  TellSysopHowItEnds(told, "an error: ");
  throw ProgramEnd{1};
}

void ReportError(const DoorError& error) { ReportError(error.location, error.code, error.what()); }
