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

TEST(CharacterSetLineTest, Cp437GoesOutAsItIs) {
  Stack stack(false);
  ASSERT_TRUE(stack.line->Write(kFrame.data(), kFrame.size()));
  EXPECT_EQ(stack.inner->writes, std::vector<std::string>{kFrame});
}

TEST(CharacterSetLineTest, Utf8GoesOutAsOneWriteOfTheUnicodeForms) {
  Stack stack(true);
  ASSERT_TRUE(stack.line->Write(kFrame.data(), kFrame.size()));
  ASSERT_TRUE(stack.line->Write("plain\x1b[0m", 9));
  EXPECT_EQ(stack.inner->writes,
            (std::vector<std::string>{
                "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97 \xe2\x96\x88\xe2\x96\x92 A", "plain\x1b[0m"}));
}

// Typed UTF-8 comes in as CP437 in both modes; in CP437 mode what is no
// complete UTF-8 character stays the CP437 bytes it is, and a character's
// start waits only for a rest that is already there.
TEST(CharacterSetLineTest, TypedUtf8ComesInAsCp437) {
  using Reads = std::vector<std::string>;
  struct Case {
    const char* what;
    std::deque<std::string> chunks;
    Reads utf8, cp437;
  } cases[] = {
      {"letters", {"Caf\xc3\xa9 \xc3\x9c"}, {"Caf\x82 \x9a"}, {"Caf\x82 \x9a"}},
      {"a character cut between reads", {"x\xe2\x96", "\x88y"}, {"x", "\xdby"}, {"x", "\xdby"}},
      {"a cut at the very start", {"\xe2", "\x96\x88"}, {"\xdb"}, {"\xdb"}},
      {"characters the PC lacks, then more", {"\xe2\x82\xac", "\xf0\x9f\x98\x80z"}, {"z"},
       {"\xe2\x82\xac", "\xf0\x9f\x98\x80z"}},
      {"a symbol of the PC's control codes", {"\xe2\x98\xba!"}, {"!"}, {"\xe2\x98\xba!"}},
      {"broken UTF-8", {"\xa9" "a\xc3" "b\r"}, {"ab\r"}, {"\xa9" "a\xc3" "b\r"}},
      {"a lone high byte", {"Caf\x82"}, {"Caf"}, {"Caf\x82"}},
      {"a character's start with nothing after it", {"Caf\xc3"}, {"Caf"}, {"Caf", "\xc3"}},
      {"a lone start byte (CP437 sharp s)", {"\xe1"}, {}, {"\xe1"}},
  };
  for (const Case& c : cases) {
    for (bool utf8 : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (utf8 ? ", UTF-8" : ", CP437"));
      Stack stack(utf8);
      stack.inner->chunks = c.chunks;
      Reads reads;
      for (std::string read; !(read = stack.Read()).empty();) reads.push_back(read);
      EXPECT_EQ(reads, utf8 ? c.utf8 : c.cp437);
    }
  }
}

// The port reads again at once while CP437 mode holds a character's start.
TEST(CharacterSetLineTest, AHeldStartIsInputHeldInCp437Mode) {
  for (bool utf8 : {true, false}) {
    SCOPED_TRACE(utf8 ? "UTF-8" : "CP437");
    Stack stack(utf8);
    stack.inner->chunks = {"Caf\xc3"};
    EXPECT_EQ(stack.Read(), "Caf");
    EXPECT_EQ(stack.line->InputHeld(), !utf8);
  }
}

}  // namespace
