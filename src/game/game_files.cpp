#include "game/game_files.h"

#include "dropfile/text_drop_file.h"
#include "host/errors.h"
#include "host/files.h"

namespace {

struct GameFile {
  const std::string& name;
  int location;
};

const GameFile kGameFiles[] = {
    {kConfigFile, 201},    {kNumbersFile, 202}, {kPrizeFile, 203},   {kPlayerFile, 204},
    {kLastWinnerFile, 205}, {kWinnerFile, 206},  {kBulletinFile, 207},
};

// Runs a file operation; a failure is reported at the file's location.
template <typename Operation>
auto AtLocation(const std::string& fileName, Operation operation) {
  try {
    return operation();
  } catch (const DoorError& error) {
    throw DoorError(error.code, GameFileLocation(fileName), error.what());
  }
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

void SkipBlanks(ItemReader& reader) {
  while (reader.position < reader.content.size() && IsBlank(reader.content[reader.position]))
    ++reader.position;
}

// Takes a comma or one line end (CR LF, LF or CR) at the reading position.
void ConsumeSeparator(ItemReader& reader) {
  const std::string& text = reader.content;
  size_t& at = reader.position;
  if (at >= text.size()) return;
  if (text[at] == ',') {
    ++at;
  } else if (text[at] == '\r') {
    ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  } else if (text[at] == '\n') {
    ++at;
  }
}

std::string ReadGameFile(const std::string& fileName) {
  return AtLocation(fileName, [&] { return ReadWholeFile(fileName); });
}

}  // namespace

int GameFileLocation(const std::string& fileName) {
  for (const GameFile& file : kGameFiles)
    if (file.name == fileName) return file.location;
  return 0;
}

bool GameFileExists(const std::string& fileName) { return PathExists(fileName); }

void ReplaceGameFile(const std::string& fileName, const std::string& content) {
  AtLocation(fileName, [&] { ReplaceFile(fileName, content); });
}

void AppendGameFile(const std::string& fileName, const std::string& content) {
  AtLocation(fileName, [&] { AppendToFile(fileName, content); });
}

void DeleteGameFile(const std::string& fileName) {
  AtLocation(fileName, [&] { DeleteFile(fileName); });
}

ItemReader OpenItems(const std::string& fileName) {
  ItemReader reader;
  reader.content = ReadGameFile(fileName);
  reader.location = GameFileLocation(fileName);
  // A DOS text file ends at its first Ctrl-Z.
  size_t endMark = reader.content.find('\x1a');
  if (endMark != std::string::npos) reader.content.resize(endMark);
  return reader;
}

bool EndOfItems(ItemReader& reader) {
  const std::string& text = reader.content;
  while (reader.position < text.size() &&
         (IsBlank(text[reader.position]) || IsLineEnd(text[reader.position])))
    ++reader.position;
  return reader.position >= text.size();
}

std::string ReadItem(ItemReader& reader) {
  if (EndOfItems(reader)) throw DoorError(kInputPastEnd, reader.location, "input past end");
  const std::string& text = reader.content;
  size_t start = reader.position;
  std::string item;
  if (text[start] == '"') {
    // To the closing quote; a quote left open ends with its line.
    size_t end = text.find_first_of("\"\r\n", start + 1);
    if (end == std::string::npos) end = text.size();
    item = text.substr(start + 1, end - start - 1);
    reader.position = end;
    if (end < text.size() && text[end] == '"') {
      ++reader.position;
      SkipBlanks(reader);
    }
  } else {
    size_t end = text.find_first_of(",\r\n", start);
    if (end == std::string::npos) end = text.size();
    item = text.substr(start, end - start);
    reader.position = end;
  }
  ConsumeSeparator(reader);
  return item;
}

std::string StorableText(const std::string& text) {
  std::string storable = WithoutControlCharacters(text);
  for (char& c : storable)
    if (c == '"') c = '\'';
  return storable;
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
