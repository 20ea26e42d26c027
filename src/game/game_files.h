// The game's files: fixed lower-case names in the current directory, in
// lines of quoted items (text between double quotes, numbers in decimal,
// separated by commas). Failures throw DoorError with the file's location.
#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "host/errors.h"
#include "host/files.h"
#include "host/text.h"

inline const std::string kConfigFile = "ppick.cfg";
inline const std::string kNumbersFile = "numbers.dat";
inline const std::string kPrizeFile = "prize.dat";
inline const std::string kPlayerFile = "player.dat";
inline const std::string kLastWinnerFile = "lastwin.dat";
inline const std::string kWinnerFile = "winner.dat";
inline const std::string kBulletinFile = "pick.ans";
// Locked around a win, so that wins on several nodes come one after another.
inline const std::string kWinLockFile = "ppick.lck";
// One byte locked for each caller who plays, so that a caller plays on one
// node at a time.
inline const std::string kCallerLockFile = "player.lck";

// Location code reported for a failure on one of the game's files.
int GameFileLocation(const std::string& fileName);
// Whether the file is opened through a link: only the configuration is.
Links GameFileLinks(const std::string& fileName);

// Every reason the game folder would fail a call later, each at its
// location: the folder must let this user create and replace files, each
// game file the door writes, and its logs ppick.log and WICKET.ERR, must
// be a regular file this user may write, or absent, and none may be a
// link. It only looks: nothing on disk changes. For the start-up and for
// `ppick --check`.
std::vector<DoorError> GameFolderProblems();

// Runs a file operation; a failure is reported at `location`.
template <typename Operation>
auto AtLocation(int location, Operation operation) {
  try {
    return operation();
  } catch (const DoorError& error) {
    throw DoorError(error.code, location, error.what());
  }
}

bool GameFileExists(const std::string& fileName);
// Written whole: the old file, if any, is replaced in one step.
void ReplaceGameFile(const std::string& fileName, const std::string& content);
// Several files replaced together: all of them are written beside their
// final names first, then put in place in the order given, all or none:
// a failure at any step leaves every one of them as it was.
void ReplaceGameFiles(std::initializer_list<std::pair<std::string, std::string>> files);
// The whole file, or nothing when it is missing.
std::string GameFileContent(const std::string& fileName);
// One record, appended in one write; the file is created when missing.
// What lies past wholeLength(size) of it is cut away first (AppendToFile).
void AppendGameFile(const std::string& fileName, const std::string& content,
                    const std::function<size_t(size_t size)>& wholeLength);
void DeleteGameFile(const std::string& fileName);

// Items of one game file, taken one at a time in file order. The file is
// read as a stream, so a long play log never has to fit in memory.
struct ItemReader {
  FileStream file;
  int location = 0;
  bool lineEnded = false;  // the last item read was followed by a line end
};

// From the start or from byte `from` of the file; error 53 when it is
// missing.
ItemReader OpenItems(const std::string& fileName, size_t from = 0);
// True when nothing but blanks and line ends is left.
bool EndOfItems(ItemReader& reader);
// The next item as text; error 62 past the last item.
std::string ReadItem(ItemReader& reader);

// Longer items are cut when read: a file of garbage cannot fill the memory.
constexpr size_t kLongestItem = 4096;

// The text a text item can hold: WithoutControlCharacters, and a double
// quote, which would end the item, becomes a single quote.
std::string StorableText(const std::string& text);
// The text a text item of `text` gives when read back: StorableText, cut
// at kLongestItem. Compare what is read with this.
std::string ReadBackText(const std::string& text);
std::string TextItem(const std::string& text);
std::string NumberItem(long value);
// The items joined by commas, ended by CR LF.
std::string ItemLine(std::initializer_list<std::string> items);
