#include "game/game_files.h"

#include <filesystem>

#include "door/error_report.h"
#include "door/sysop_log.h"
#include "host/errors.h"
#include "host/text.h"

namespace {

// The sysop's configuration may be a link; the game's data and the door's
// two logs may not. The door writes all of them but the prize, which it
// writes only where there is none.
enum class Use { configuration, read, written };

struct GameFile {
  const std::string& name;
  int location;
  Use use;
};

const GameFile kGameFiles[] = {
    {kConfigFile, 201, Use::configuration}, {kNumbersFile, 202, Use::written},
    {kPrizeFile, 203, Use::read},           {kPlayerFile, 204, Use::written},
    {kLastWinnerFile, 205, Use::written},   {kWinnerFile, 206, Use::written},
    {kBulletinFile, 207, Use::written},     {kWinLockFile, 208, Use::written},
    {kCallerLockFile, 209, Use::written},   {kSysopLogFile, 210, Use::written},
    {kErrorLogFile, 211, Use::written},
};

// Where the game folder itself fails.
constexpr int kGameFolderLocation = 200;

constexpr int kEnd = -1;

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// The character at the reading position; a DOS text file ends at its
// first Ctrl-Z.
int Peek(ItemReader& reader) {
  int c = reader.file.Peek();
  return c == '\x1a' ? kEnd : c;
}

void SkipBlanks(ItemReader& reader) {
  while (IsBlank(Peek(reader))) reader.file.Skip();
}

// Takes a comma or one line end (CR LF, LF or CR) at the reading position.
void ConsumeSeparator(ItemReader& reader) {
  int c = Peek(reader);
  reader.lineEnded = c == '\r' || c == '\n';
  if (c == ',' || c == '\n') {
    reader.file.Skip();
  } else if (c == '\r') {
    reader.file.Skip();
    if (Peek(reader) == '\n') reader.file.Skip();
  }
}

// Takes characters into `item` up to `stop`, a line end or the end.
void TakeUpTo(ItemReader& reader, std::string& item, char stop) {
  for (int c = Peek(reader); c != kEnd && c != stop && !IsLineEnd(c); c = Peek(reader)) {
    if (item.size() < kLongestItem) item += static_cast<char>(c);
    reader.file.Skip();
  }
}

}  // namespace

int GameFileLocation(const std::string& fileName) {
  for (const GameFile& file : kGameFiles)
    if (file.name == fileName) return file.location;
  return 0;
}

Links GameFileLinks(const std::string& fileName) {
  for (const GameFile& file : kGameFiles)
    if (file.name == fileName && file.use == Use::configuration) return Links::follow;
  return Links::refuse;
}

std::vector<DoorError> GameFolderProblems() {
  std::vector<DoorError> problems;
  std::error_code unknown;
  std::string folder = std::filesystem::current_path(unknown).string();
  try {
    CheckFolderWritable(folder.empty() ? "." : folder);
  } catch (const DoorError& error) {
    problems.emplace_back(error.code, kGameFolderLocation,
                          "the game folder " + std::string(error.what()));
  }
  for (const GameFile& file : kGameFiles) {
    if (file.use == Use::configuration) continue;
    try {
      CheckFileAtPath(file.name, file.use == Use::written);
    } catch (const DoorError& error) {
      problems.emplace_back(error.code, file.location, error.what());
    }
  }
  return problems;
}

bool GameFileExists(const std::string& fileName) { return PathExists(fileName); }

void ReplaceGameFile(const std::string& fileName, const std::string& content) {
  ReplaceGameFiles({{fileName, content}});
}

void ReplaceGameFiles(std::initializer_list<std::pair<std::string, std::string>> files) {
  FileReplacement replacement;
  for (const auto& file : files)
    AtLocation(GameFileLocation(file.first), [&] { replacement.Write(file.first, file.second); });
  try {
    replacement.PutInPlace();
  } catch (const DoorError& error) {
    throw DoorError(error.code, GameFileLocation(replacement.FailedFile()), error.what());
  }
}

std::string GameFileContent(const std::string& fileName) {
  if (!GameFileExists(fileName)) return "";
  return AtLocation(GameFileLocation(fileName),
                    [&] { return ReadWholeFile(fileName, GameFileLinks(fileName)); });
}

void AppendGameFile(const std::string& fileName, const std::string& content,
                    const std::function<size_t(size_t)>& wholeLength) {
  AtLocation(GameFileLocation(fileName),
             [&] { AppendToFile(fileName, content, wholeLength, GameFileLinks(fileName)); });
}

void DeleteGameFile(const std::string& fileName) {
  AtLocation(GameFileLocation(fileName), [&] { DeleteFile(fileName); });
}

ItemReader OpenItems(const std::string& fileName, size_t from) {
  int location = GameFileLocation(fileName);
  return AtLocation(location, [&] {
    return ItemReader{FileStream(fileName, from, GameFileLinks(fileName)), location};
  });
}

bool EndOfItems(ItemReader& reader) {
  return AtLocation(reader.location, [&] {
    while (IsBlank(Peek(reader)) || IsLineEnd(Peek(reader))) reader.file.Skip();
    return Peek(reader) == kEnd;
  });
}

std::string ReadItem(ItemReader& reader) {
  if (EndOfItems(reader)) throw DoorError(kInputPastEnd, reader.location, "input past end");
  return AtLocation(reader.location, [&] {
    std::string item;
    if (Peek(reader) == '"') {
      // To the closing quote; a quote left open ends with its line.
      reader.file.Skip();
      TakeUpTo(reader, item, '"');
      if (Peek(reader) == '"') {
        reader.file.Skip();
        SkipBlanks(reader);
      }
    } else {
      TakeUpTo(reader, item, ',');
    }
    ConsumeSeparator(reader);
    return item;
  });
}

std::string StorableText(const std::string& text) {
  std::string storable = WithoutControlCharacters(text);
  for (char& c : storable)
    if (c == '"') c = '\'';
  return storable;
}

std::string ReadBackText(const std::string& text) {
  return StorableText(text).substr(0, kLongestItem);
}

std::string TextItem(const std::string& text) { return "\"" + StorableText(text) + "\""; }

std::string NumberItem(long value) { return std::to_string(value); }

std::string ItemLine(std::initializer_list<std::string> items) {
  std::string line;
  bool first = true;
  for (const std::string& item : items) {
    if (!first) line += ',';
    line += item;
    first = false;
  }
  return line + "\r\n";
}
