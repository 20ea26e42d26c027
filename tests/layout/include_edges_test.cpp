// The folder edges the includes of src/ make are exactly those LAYERS.md
// lists: a new edge fails naming its includes, a listed edge no include
// makes any more fails too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/e2e_support.h"
#include "support/temp_directory.h"

namespace {

namespace fs = std::filesystem;

using Edge = std::pair<std::string, std::string>;  // from folder, to folder

std::string Shown(const Edge& edge) { return edge.first + " → " + edge.second; }

// The "- `A` → `B`: why" lines of a layer list.
std::set<Edge> ListedEdges(const std::string& markdown) {
  static const std::regex kEdgeLine(R"(^- `([^`]+)` → `([^`]+)`: \S.*$)");
  std::set<Edge> edges;
  std::istringstream lines(markdown);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::smatch match;
    if (std::regex_match(line, match, kEdgeLine)) edges.emplace(match[1], match[2]);
  }
  return edges;
}

// Each edge between two folders of the source tree `root`, with every
// include that makes it ("path: line"). A file's folder is the first part
// of its path under `root` (main.cpp, right in it, is its own); an
// include's is the first part of the included path.
std::map<Edge, std::vector<std::string>> IncludedEdges(const fs::path& root) {
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"/]+)/[^"]*")");
  std::map<Edge, std::vector<std::string>> edges;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    fs::path relative = fs::relative(entry.path(), root);
    std::string from = relative.begin()->string();
    std::istringstream lines(FileContent(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      std::smatch match;
      if (!std::regex_search(line, match, kInclude) || match[1] == from) continue;
      edges[{from, match[1]}].push_back(relative.string() + ": " + match[0].str());
    }
  }
  return edges;
}

const fs::path kTree = PPICK_SOURCE_DIR;

TEST(IncludeEdgesTest, EveryIncludeBetweenFoldersMakesAListedEdge) {
  std::set<Edge> listed = ListedEdges(FileContent(kTree / "LAYERS.md"));
  ASSERT_FALSE(listed.empty()) << "LAYERS.md lists no edge";
  for (const auto& [edge, includes] : IncludedEdges(kTree / "src")) {
    if (listed.count(edge) != 0) continue;
    for (const std::string& include : includes)
      ADD_FAILURE() << "src/" << include << " makes the edge " << Shown(edge)
                    << ", which LAYERS.md does not list";
  }
}

TEST(IncludeEdgesTest, EveryListedEdgeIsStillMade) {
  std::map<Edge, std::vector<std::string>> included = IncludedEdges(kTree / "src");
  for (const Edge& edge : ListedEdges(FileContent(kTree / "LAYERS.md")))
    EXPECT_EQ(included.count(edge), 1u)
        << "LAYERS.md lists " << Shown(edge) << ", which no include of src/ makes any more";
}

// A folder reached again from itself on listed edges, as the path that
// closes the loop ("a → b → a"); empty when the edges only run down.
std::string Loop(const std::set<Edge>& edges) {
  std::map<std::string, std::vector<std::string>> below;
  for (const auto& [from, to] : edges) below[from].push_back(to);
  std::map<std::string, int> state;  // 1 on the path being walked, 2 done
  std::vector<std::string> path;
  std::string loop;
  std::function<void(const std::string&)> walk = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const std::string& next : below[folder]) {
      if (!loop.empty()) break;
      if (state[next] == 1) {
        for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
          loop += *at + " → ";
        loop += next;
      } else if (state[next] == 0) {
        walk(next);
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [from, to] : edges)
    if (loop.empty() && state[from] == 0) walk(from);
  return loop;
}

TEST(IncludeEdgesTest, NoListedEdgeRunsBackUp) {
  EXPECT_EQ(Loop(ListedEdges(FileContent(kTree / "LAYERS.md"))), "");
  EXPECT_EQ(Loop({{"a", "b"}, {"b", "c"}, {"a", "c"}}), "");
  EXPECT_EQ(Loop({{"a", "b"}, {"b", "c"}, {"c", "b"}}), "b → c → b");
}

// The derivation on a small tree: folder includes, a file right in the
// tree, system and own-folder includes that make no edge.
TEST(IncludeEdgesTest, EdgesComeFromTheFirstPartOfEachPath) {
  fs::path root = NewTempDirectory("ppick-layers");
  fs::create_directories(root / "low" / "deeper");
  fs::create_directories(root / "high");
  std::ofstream(root / "main.cpp") << "#include <vector>\n#include \"high/top.h\"\n";
  std::ofstream(root / "high" / "top.h") << "#pragma once\n#include \"high/other.h\"\n";
  std::ofstream(root / "high" / "top.cpp") << "  #  include \"low/deeper/x.h\" // why\n";
  std::ofstream(root / "low" / "deeper" / "x.h") << "#include \"high/top.h\"\n";
  std::ofstream(root / "low" / "notes.txt") << "#include \"main/x.h\"\n";

  std::map<Edge, std::vector<std::string>> edges = IncludedEdges(root);
  fs::remove_all(root);
  std::map<Edge, std::vector<std::string>> expected = {
      {{"main.cpp", "high"}, {"main.cpp: #include \"high/top.h\""}},
      {{"high", "low"}, {"high/top.cpp:   #  include \"low/deeper/x.h\""}},
      {{"low", "high"}, {"low/deeper/x.h: #include \"high/top.h\""}},
  };
  EXPECT_EQ(edges, expected);
  EXPECT_EQ(ListedEdges("- `high` → `low`: why\r\n- `low` → `high`:\n* `a` → `b`: no\n"),
            (std::set<Edge>{{"high", "low"}}));
}

}  // namespace
