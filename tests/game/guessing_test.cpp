#include <gtest/gtest.h>

#include "game/game_files.h"
#include "game/guessing.h"
#include "game/game_screen_test.h"

TEST(GuessConversion, TakesTheLeadingNumberRoundedHalfToEven) {
  struct Case {
    const char* typed;
    int16_t guess;
  } cases[] = {
      {"0", 0},   {"", 0},     {"abc", 0},  {"5.5", 6}, {"4.5", 4}, {"-5", -5},
      {"999", 999}, {"12a", 12}, {" 7", 7},  {".4", 0},  {"+3", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(guessFromText(c.typed), c.guess) << c.typed;
}

using AnswerTest = GameScreenTest;

TEST_F(AnswerTest, SpinsThenAnswersAtTheNumbersRow) {
  struct Case {
    int16_t secret, guess;
    const char* answer;
    uint8_t attribute;
    int right;
  } cases[] = {
      {1, -5, "HIGHER", 0x0D, 0},
      {1, 2, "LOWER", 0x0E, 0},
      {500, 499, "HIGHER", 0x0D, 0},
      {1, 1, "YOU GOT IT!!!", 0x0C, 1},
      {999, 999, "YOU GOT IT!!!", 0x0C, 1},
  };
  int k = 0;
  for (const Case& c : cases) {
    k = k % 4 + 1;
    int row = 4 + k;
    host.line->sent.clear();
    game.correctCount = 2;
    game.secretNumbers[k - 1] = c.secret;
    game.guesses[k - 1] = c.guess;
    answerGuess(k);
    SerialPort::SendHeld();
    std::string answer = c.answer;
    EXPECT_EQ(ScreenText(row, 55, 13), answer + std::string(13 - answer.size(), ' '))
        << c.secret << " " << c.guess;
    EXPECT_EQ(ScreenAttribute(row, 55), c.attribute);
    EXPECT_EQ(game.correctCount, 2 + c.right);

    const std::string& sent = host.line->sent;
    EXPECT_EQ(CountOf(sent, "\x1b[" + std::to_string(row) + ";55f"), 157);
    for (const char* frame : {"\\", "|", "/", "-"})
      EXPECT_EQ(CountOf(sent, std::string("\x1b[1;37;40m") + frame + "\x1b[0m"), 39) << frame;
    EXPECT_LT(sent.rfind("\x1b[1;37;40m-"), sent.find(c.answer));
  }
}

TEST_F(AnswerTest, HistoryRowShowsEachNumberInItsAnswersColour) {
  game.secretNumbers = {1, 400, 7, 999};
  game.guesses = {-5, 500, 7, 998};
  showTryHistory(12);
  EXPECT_EQ(ScreenText(12, 47, 2), "-5");
  EXPECT_EQ(ScreenText(12, 53, 3), "500");
  EXPECT_EQ(ScreenText(12, 59, 1), "7");
  EXPECT_EQ(ScreenText(12, 65, 3), "998");
  EXPECT_EQ(ScreenAttribute(12, 47), 0x0D);  // below: magenta
  EXPECT_EQ(ScreenAttribute(12, 53), 0x0E);  // above: yellow
  EXPECT_EQ(ScreenAttribute(12, 59), 0x0C);  // right: light red
  EXPECT_EQ(ScreenAttribute(12, 65), 0x0D);
}

using SecretNumbersTest = DoorTest;

TEST_F(SecretNumbersTest, DrawsFourNumbersIntoOneLineThatCannotBeWorkedOutFromTheTime) {
  WriteFile(kNumbersFile, "1,2,3,4\r\n");
  std::vector<std::string> draws;
  for (int draw = 0; draw < 2; ++draw) {
    host.clock.Set(2026, 12, 23, 10, 0, 0);  // the same moment twice
    chooseSecretNumbers();
    std::string line = ReadFile(kNumbersFile);
    draws.push_back(line);
    ItemReader reader = OpenItems(kNumbersFile);
    for (int k = 0; k < 4; ++k) {
      int number = std::stoi(ReadItem(reader));
      EXPECT_GE(number, 1) << line;
      EXPECT_LE(number, 999) << line;
      EXPECT_EQ(number, game.secretNumbers[k]);
    }
    EXPECT_TRUE(EndOfItems(reader));
    EXPECT_EQ(CountOf(line, "\r\n"), 1);
  }
  EXPECT_NE(draws[0], draws[1]);
}
