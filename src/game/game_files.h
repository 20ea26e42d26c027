// The game's files: fixed lower-case names in the current directory, in
// lines of quoted items (text between double quotes, numbers in decimal,
// separated by commas). Failures throw DoorError with the file's location.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

inline const std::string kConfigFile = "ppick.cfg";
inline const std::string kNumbersFile = "numbers.dat";
inline const std::string kPrizeFile = "prize.dat";
inline const std::string kPlayerFile = "player.dat";
inline const std::string kLastWinnerFile = "lastwin.dat";
inline const std::string kWinnerFile = "winner.dat";
inline const std::string kBulletinFile = "pick.ans";

// Location code reported for a failure on one of the game's files.
int GameFileLocation(const std::string& fileName);

bool GameFileExists(const std::string& fileName);
// Written whole: the old file, if any, is replaced in one step.
void ReplaceGameFile(const std::string& fileName, const std::string& content);
// One record, appended in one write; the file is created when missing.
void AppendGameFile(const std::string& fileName, const std::string& content);
void DeleteGameFile(const std::string& fileName);

// Items of one game file, taken one at a time in file order.
struct ItemReader {
  std::string content;
  size_t position = 0;
  int location = 0;
};

// Error 53 when the file is missing.
ItemReader OpenItems(const std::string& fileName);
// True when nothing but blanks and line ends is left.
bool EndOfItems(ItemReader& reader);
// The next item as text; error 62 past the last item.
std::string ReadItem(ItemReader& reader);

// The text a text item can hold: WithoutControlCharacters, and a double
// quote, which would end the item, becomes a single quote.
std::string StorableText(const std::string& text);
std::string TextItem(const std::string& text);
std::string NumberItem(long value);
// The items joined by commas, ended by CR LF.
std::string ItemLine(std::initializer_list<std::string> items);
