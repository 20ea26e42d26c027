// The guessing game: four secret numbers from 1 to 999, three tries of
// four numbers each.
#pragma once

#include <cstdint>
#include <string>

#include "game/game_state.h"

// Draws four new numbers and writes them to numbers.dat.
void chooseSecretNumbers();
// numbers.dat into game.secretNumbers.
void readSecretNumbers();

// The play screen and up to three tries.
GameResult playGame();
// One try of four numbers; true when all four were right.
bool playTry();
// Number k (1-4) of the try at its row; never 0.
void askGuess(int k);
// The spinner and the answer for number k.
void answerGuess(int k);
// The numbers of a failed try on a history row, in their answers' colours.
void showTryHistory(int row);
// The winner's or the loser's ending, drawn over the play screen.
void showEnding(bool won);

// A typed guess as a number: the leading number, rounded half to even;
// 0 when the text does not start with one.
int16_t guessFromText(const std::string& text);
