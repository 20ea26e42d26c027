/*
 * Splits Markdown into its fenced blocks in one pass over the lines, keeping the line before as
 * the possible source of a name; the README calls run the project's file through the same parser.
 */
#include "support/readme_blocks.h"

#include <fstream>
#include <regex>
#include <sstream>

std::vector<ReadmeBlock> MarkdownBlocks(const std::string& markdown) {
  static const std::regex blockName(R"(^\s*<!--\s*block:\s*(\S+)\s*-->\s*$)");
  std::vector<ReadmeBlock> blocks;
  std::istringstream lines(markdown);
  std::string line, previous;
  ReadmeBlock* open = nullptr;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (open) {
      if (line.starts_with("```"))
        open = nullptr;
      else
        open->text += line + "\n";
    } else if (line.starts_with("```")) {
      ReadmeBlock block;
      std::smatch named;
      if (std::regex_match(previous, named, blockName)) block.name = named[1];
      block.info = line.substr(3);
      block.line = number;
      blocks.push_back(block);
      // The pointer into the vector stays valid because nothing is added while a block is open. A
      // fence that is not closed takes the text up to the end.
      open = &blocks.back();
    }
    previous = line;
  }
  return blocks;
}

std::vector<ReadmeBlock> ReadmeBlocks() {
  std::ifstream file(std::string(PPICK_SOURCE_DIR) + "/README.md", std::ios::binary);
  std::stringstream content;
  // A README that cannot be opened leaves this empty, so no blocks come back.
  content << file.rdbuf();
  return MarkdownBlocks(content.str());
}

ReadmeBlock NamedReadmeBlock(const std::string& name) {
  for (const ReadmeBlock& block : ReadmeBlocks())
    if (block.name == name) return block;
  return {};
}
