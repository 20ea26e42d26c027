// The fenced code blocks of README.md, so that tests run the commands and
// check the outputs a sysop copies from it. A block is named by an HTML
// comment on the line just before its fence:
//
//   <!-- block: local-install -->
//   ```sh
//   ...
//   ```
#pragma once

#include <string>
#include <vector>

struct ReadmeBlock {
  std::string name;  // from the comment before the fence; empty when unnamed
  std::string info;  // what follows the opening fence ("sh", "", ...)
  std::string text;  // the lines between the fences, each ended by LF
  int line = 0;      // line of the opening fence, from 1
};

// Every block of `markdown`, in order.
std::vector<ReadmeBlock> MarkdownBlocks(const std::string& markdown);
// Every block of the project's README.md.
std::vector<ReadmeBlock> ReadmeBlocks();
// The README's block called `name`; its text is empty when there is none.
ReadmeBlock NamedReadmeBlock(const std::string& name);
