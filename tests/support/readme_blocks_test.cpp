/*
 * Parses one small text with two blocks and checks how name, info, text and line number come out.
 */
#include "support/readme_blocks.h"

#include <gtest/gtest.h>

namespace {

TEST(MarkdownBlocksTest, NamesComeFromTheCommentJustBeforeTheFence) {
  std::vector<ReadmeBlock> blocks = MarkdownBlocks(
      "Text\n<!-- block: first -->\n```sh\necho one\necho two\n```\n\n"
      "<!-- block: far -->\n\n```\nnot named: a blank line between\n```\r\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].name, "first");
  EXPECT_EQ(blocks[0].info, "sh");
  EXPECT_EQ(blocks[0].text, "echo one\necho two\n");
  // Counted from 1: the text, the comment, then the fence.
  EXPECT_EQ(blocks[0].line, 3);
  EXPECT_EQ(blocks[1].name, "");
  EXPECT_EQ(blocks[1].text, "not named: a blank line between\n");
}

}  // namespace
