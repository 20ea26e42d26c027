#include "support/caller_view.h"

#include "screen/pc_constants.h"
#include "support/screen_difference.h"

namespace {

bool LookTheSame(const ScreenCell& local, const TerminalEmulator::Cell& caller) {
  if (local.character == 0) return true;
  if (local.character != caller.character) return false;
  if (local.character == ' ') return (local.attribute & kBackgroundBits) == (caller.attribute & kBackgroundBits);
  return local.attribute == caller.attribute;
}

}  // namespace

std::string CallerScreenDifference(const ScreenModel& local, const std::string& sent,
                                   TerminalRules rules) {
  std::string difference = ScreenDifference(local, TerminalEmulator::Rendered(rules, sent),
                                            kLastTextRow, {"sysop", "caller"}, LookTheSame);
  return difference.empty() ? "" : std::string(RulesName(rules)) + ": " + difference;
}
