// The caller's character set on the line: CP437 through as it is, or
// UTF-8 on the wire both ways.
#include "line/line_charset.h"

#include <gtest/gtest.h>

#include <deque>

#include "line_test_support.h"

namespace {

// A line in memory: each Read hands over one of the chunks the caller sent.
class ChunkLine : public CallerLine {
 public:
  std::deque<std::string> chunks;
  std::vector<std::string> writes;

  size_t Read(unsigned char* buffer, size_t size) override {
    if (chunks.empty()) return 0;
    std::string chunk = chunks.front();
    chunks.pop_front();
    EXPECT_LE(chunk.size(), size);
    chunk.copy(reinterpret_cast<char*>(buffer), chunk.size());
    return chunk.size();
  }
  bool Write(const char* data, size_t size) override {
    writes.emplace_back(data, size);
    return true;
  }
  bool CarrierPresent() override { return true; }
  int WaitDescriptor() const override { return -1; }
};

struct Stack {
  explicit Stack(bool utf8) {
    auto chunkLine = std::make_unique<ChunkLine>();
    inner = chunkLine.get();
    line = std::make_unique<CharacterSetLine>(
        std::move(chunkLine), utf8 ? CallerCharacterSet::kUtf8 : CallerCharacterSet::kCp437);
  }
  std::string Read() {
    unsigned char buffer[256];
    size_t count = line->Read(buffer, sizeof buffer);
    return std::string(reinterpret_cast<char*>(buffer), count);
  }
  ChunkLine* inner;
  std::unique_ptr<CharacterSetLine> line;
};

const std::string kFrame = "\xc9\xcd\xbb \xdb\xb1 A";  // corner, bar, corner, blocks

TEST(CharacterSetLineTest, Cp437PassesBothWaysAsItIs) {
  Stack stack(false);
  ASSERT_TRUE(stack.line->Write(kFrame.data(), kFrame.size()));
  EXPECT_EQ(stack.inner->writes, std::vector<std::string>{kFrame});
  stack.inner->chunks = {"\xc3\xa9\x82"};
  EXPECT_EQ(stack.Read(), "\xc3\xa9\x82");
}

TEST(CharacterSetLineTest, Utf8GoesOutAsOneWriteOfTheUnicodeForms) {
  Stack stack(true);
  ASSERT_TRUE(stack.line->Write(kFrame.data(), kFrame.size()));
  ASSERT_TRUE(stack.line->Write("plain\x1b[0m", 9));
  EXPECT_EQ(stack.inner->writes,
            (std::vector<std::string>{
                "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x96\x88\xe2\x96\x92 A", "plain\x1b[0m"}));
}

TEST(CharacterSetLineTest, Utf8ComesInAsCp437) {
  struct Case {
    const char* what;
    std::deque<std::string> chunks;
    std::vector<std::string> reads;
  } cases[] = {
      {"letters", {"caf\xc3\xa9 \xc3\x9c"}, {"caf\x82 \x9a"}},
      {"a character cut between reads", {"x\xe2\x96", "\x88y"}, {"x", "\xdby"}},
      {"a cut at the very start", {"\xe2", "\x96\x88"}, {"\xdb"}},
      {"characters the PC lacks, then more", {"\xe2\x82\xac", "\xf0\x9f\x98\x80z"}, {"z"}},
      {"broken UTF-8 drops only itself", {"\xa9" "a\xc3" "b\r"}, {"ab\r"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Stack stack(true);
    stack.inner->chunks = c.chunks;
    std::vector<std::string> reads;
    for (std::string read; !(read = stack.Read()).empty();) reads.push_back(read);
    EXPECT_EQ(reads, c.reads);
  }
}

}  // namespace
