// CODE-MAP.md names what it says it names: every routine a header of the
// system's own folders (game, door, term, dropfile) declares, and every
// source file of src/; and no file it names is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "e2e/e2e_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kTree = PPICK_SOURCE_DIR;

// The routines a header declares at file or namespace scope: a line that
// starts in the first column with a declaration and names a function.
std::set<std::string> DeclaredRoutines(const std::string& header) {
  static const std::regex kDeclaration(
      R"(^(?:(?:inline|constexpr|static|\[\[noreturn\]\]|\[\[nodiscard\]\])\s+)*)"
      R"((?:const\s+)?[A-Za-z_][\w:<>,*&\s]*?[\s*&>]([A-Za-z_]\w*)\s*\()");
  static const std::regex kNotADeclaration(
      R"(^(?:#|//|struct|class|enum|using|typedef|namespace|template|extern|return|\}|\s))");
  std::set<std::string> names;
  std::istringstream lines(header);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, kNotADeclaration)) continue;
    if (std::regex_search(line, match, kDeclaration)) names.insert(match[1]);
  }
  return names;
}

// What the map puts in backticks, cut at "::" and "(" so that
// `SerialPort::Open` and `PutText(...)` name Open and PutText.
std::set<std::string> NamedInBackticks(const std::string& markdown) {
  static const std::regex kQuoted("`([^`\n]+)`");
  std::set<std::string> named;
  for (std::sregex_iterator it(markdown.begin(), markdown.end(), kQuoted), end; it != end; ++it) {
    std::string text = (*it)[1];
    named.insert(text);
    if (size_t colons = text.rfind("::"); colons != std::string::npos) text = text.substr(colons + 2);
    if (size_t paren = text.find('('); paren != std::string::npos) text = text.substr(0, paren);
    named.insert(text);
  }
  return named;
}

const char* const kOwnFolders[] = {"game", "door", "term", "dropfile"};

TEST(CodeMapTest, NamesEveryRoutineOfTheSystemsOwnHeaders) {
  std::set<std::string> named = NamedInBackticks(FileContent(kTree / "CODE-MAP.md"));
  for (const char* folder : kOwnFolders)
    for (const fs::directory_entry& entry : fs::directory_iterator(kTree / "src" / folder)) {
      if (entry.path().extension() != ".h") continue;
      for (const std::string& routine : DeclaredRoutines(FileContent(entry.path())))
        EXPECT_EQ(named.count(routine), 1u)
            << "CODE-MAP.md does not name " << routine << " of src/" << folder << "/"
            << entry.path().filename().string();
    }
}

// A file is named by its name alone in its folder's table, or with its
// folder ("line/telnet.cpp") anywhere (a path from the tree's top, such as
// a test's, names a file there); a header is named with the source of
// the same name, whose routines it declares.
TEST(CodeMapTest, NamesEverySourceFileAndNoneThatIsGone) {
  std::string map = FileContent(kTree / "CODE-MAP.md");
  std::set<std::string> named = NamedInBackticks(map);
  std::set<std::string> present;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kTree / "src")) {
    std::string extension = entry.path().extension().string();
    if (extension != ".cpp" && extension != ".h") continue;
    std::string relative = fs::relative(entry.path(), kTree / "src").string();
    std::string name = entry.path().filename().string();
    present.insert(relative);
    present.insert(name);
    std::string source = entry.path().stem().string() + ".cpp";
    bool sourceNamed = extension == ".h" && fs::exists(entry.path().parent_path() / source) &&
                       (named.count(source) || named.count(fs::path(relative).parent_path() / source));
    EXPECT_TRUE(named.count(relative) || named.count(name) || sourceNamed)
        << "CODE-MAP.md does not name src/" << relative;
  }
  static const std::regex kFileName(R"(^[\w/]+\.(?:cpp|h)$)");
  for (const std::string& text : named) {
    if (!std::regex_match(text, kFileName) || fs::exists(kTree / text)) continue;
    EXPECT_EQ(present.count(text), 1u) << "CODE-MAP.md names " << text << ", which src/ has not";
  }
}

TEST(CodeMapTest, DeclarationsAreFoundAsTheyAreWritten) {
  EXPECT_EQ(DeclaredRoutines("// A comment (with parentheses).\n"
                             "#include \"x.h\"\n"
                             "void ShowFile(std::string& fileName, int pauseAtEnd, int mode);\n"
                             "inline void ShowFile(std::string&& fileName, int pauseAtEnd) {\n"
                             "  ShowFile(fileName, pauseAtEnd, 0);\n"
                             "}\n"
                             "[[noreturn]] void ExitDoor(const std::string& farewell);\n"
                             "std::vector<std::string> ReadTextLines(const std::string& path,\n"
                             "                                       size_t maxLines = 0);\n"
                             "const std::string& OpeningScreenNames();\n"
                             "constexpr int32_t ExtendedKeyCode(uint8_t scanCode) { return 1; }\n"
                             "struct Options {\n"
                             "  int Width() const;\n"
                             "};\n"
                             "extern DoorContext door;\n"),
            (std::set<std::string>{"ShowFile", "ExitDoor", "ReadTextLines", "OpeningScreenNames",
                                   "ExtendedKeyCode"}));
  EXPECT_EQ(NamedInBackticks("`SerialPort::Open`, `PutText(record, 1)` and `door_sys.cpp`"),
            (std::set<std::string>{"SerialPort::Open", "Open", "PutText(record, 1)", "PutText",
                                   "door_sys.cpp"}));
}

}  // namespace
