// One try: four numbers asked and answered in turn.
#include "game/guessing.h"

#include "door/input.h"
#include "door/input_state.h"
#include "dropfile/number_reading.h"
#include "screen/pc_constants.h"
#include "term/display.h"
#include "term/screen_routines.h"

namespace {

int rowOf(int k) { return 4 + k; }

// Four one-character prints, 39 times, each over the last one.
void spin(int row) {
  static const char* const kFrames[] = {"\\", "|", "/", "-"};
  for (int turn = 0; turn < 39; ++turn)
    for (const char* frame : kFrames)
      DisplayText(std::string(frame), {.foreground = kWhite, .row = row, .column = kAnswerColumn,
                                       .newLine = 1});
}

// The colour of the answer a guess gets against its secret number.
int answerColour(int16_t guess, int16_t secret) {
  if (guess == secret) return kLightRed;
  return guess < secret ? kLightMagenta : kYellow;
}

}  // namespace

int16_t guessFromText(const std::string& text) { return ReadInt16(text); }

bool playTry() {
  game.correctCount = 0;
  for (int k = 1; k <= 4; ++k) {
    askGuess(k);
    answerGuess(k);
  }
  return game.correctCount == 4;
}

void askGuess(int k) {
  for (;;) {
    GetInput({.maxLength = 3, .echoFg = kWhite, .returnWhenFull = 1, .row = rowOf(k),
              .column = kGuessColumn, .echo = 1});
    int16_t guess = guessFromText(input.lastInput);
    if (guess != 0) {
      game.guesses[k - 1] = guess;
      return;
    }
    ClearSpan(rowOf(k), kGuessColumn, 3, kBlack);
  }
}

void answerGuess(int k) {
  int16_t guess = game.guesses[k - 1];
  int16_t secret = game.secretNumbers[k - 1];
  spin(rowOf(k));
  const char* answer = "YOU GOT IT!!!";
  if (secret < guess) answer = "LOWER";
  else if (guess < secret) answer = "HIGHER";
  else ++game.correctCount;
  DisplayText(std::string(answer), {.foreground = answerColour(guess, secret), .row = rowOf(k),
                                    .column = kAnswerColumn, .newLine = 1});
}

void showTryHistory(int row) {
  for (int k = 1; k <= 4; ++k) {
    int16_t guess = game.guesses[k - 1];
    int colour = answerColour(guess, game.secretNumbers[k - 1]);
    DisplayText(std::to_string(guess),
                {.foreground = colour, .row = row, .column = 41 + 6 * k, .newLine = 1});
  }
}
