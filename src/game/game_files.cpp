#include "game/game_files.h"

#include "host/errors.h"
#include "host/text.h"

namespace {

struct GameFile {
  const std::string& name;
  int location;
};

const GameFile kGameFiles[] = {
    {kConfigFile, 201},     {kNumbersFile, 202}, {kPrizeFile, 203},    {kPlayerFile, 204},
    {kLastWinnerFile, 205}, {kWinnerFile, 206},  {kBulletinFile, 207}, {kWinLockFile, 208},
    {kCallerLockFile, 209},
};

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
  return AtLocation(GameFileLocation(fileName), [&] { return ReadWholeFile(fileName); });
}

void AppendGameFile(const std::string& fileName, const std::string& content,
                    const std::function<size_t(size_t)>& wholeLength) {
  AtLocation(GameFileLocation(fileName), [&] { AppendToFile(fileName, content, wholeLength); });
}

void DeleteGameFile(const std::string& fileName) {
  AtLocation(GameFileLocation(fileName), [&] { DeleteFile(fileName); });
}

ItemReader OpenItems(const std::string& fileName, size_t from) {
  int location = GameFileLocation(fileName);
  return AtLocation(location, [&] { return ItemReader{FileStream(fileName, from), location}; });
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
