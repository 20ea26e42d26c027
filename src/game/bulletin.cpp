// pick.ans, the winner bulletin, in the BBS's @-colour codes.
#include <array>
#include <string>
#include <vector>

#include "dropfile/door_context.h"
#include "game/game_files.h"
#include "game/game_state.h"
#include "game/win.h"
#include "host/files.h"
#include "host/text.h"

namespace {

const std::string kCredit = "a daily door game for your BBS";

std::string blanks(size_t count) { return std::string(count, ' '); }

// Blanks up to `column`, then the text (columns from 1).
std::string fromColumn(size_t column, const std::string& text) {
  return blanks(column - 1) + text;
}

// The text with blanks after it up to `width` characters.
std::string padTo(const std::string& text, size_t width) {
  return text.size() < width ? text + blanks(width - text.size()) : text;
}

// The 18 lines of the bulletin, without their line ends.
std::vector<std::string> bulletinLines(const std::string& winnerName,
                                       const std::array<std::string, 3>& prizeLines) {
  return {
      "@0C@",
      padTo(fromColumn(6, "Prize Picker  v3.1"), 48) + kCredit,
      blanks(75),
      "@0D@",
      "     Congratulations to our latest winner: @0F@" + winnerName,
      blanks(66),
      "@0D@",
      fromColumn(33, "They Won:"),
      blanks(66),
      "@0F@",
      fromColumn(15, prizeLines[0]),
      "@0F@",
      fromColumn(15, prizeLines[1]),
      "@0F@",
      fromColumn(15, prizeLines[2]),
      blanks(67),
      "@0C@",
      fromColumn(19, "Take YOUR chance at Prize Picker Today!"),
  };
}

}  // namespace

// Every caller of the BBS is shown the bulletin: the winner's name goes in
// as the BBS gave it, but without control characters.
std::string bulletinText() {
  std::string winnerName = WithoutControlCharacters(door.userName);
  return JoinCrLfLines(bulletinLines(winnerName, game.prizeLines));
}
