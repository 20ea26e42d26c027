// The guessing game: four secret numbers from 1 to 999, three tries of
// four numbers each.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/game_state.h"

// Draws four new numbers and writes them to numbers.dat.
void chooseSecretNumbers();
// Four new numbers into game.secretNumbers, written nowhere.
void drawSecretNumbers();
// game.secretNumbers as the line of numbers.dat.
std::string secretNumbersLine();
// The numbers numbers.dat holds now.
std::array<int16_t, 4> storedSecretNumbers();
// numbers.dat into game.secretNumbers.
void readSecretNumbers();
// Whether numbers.dat still holds the numbers being played: another node's
// win replaces them.
bool secretNumbersCurrent();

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
// How a game's ending reads: won, lost, or won with numbers that another
// node's winner had already taken.
enum class Ending { won, lost, tooLate };
// The ending, drawn over the play screen.
void showEnding(Ending ending);

// A typed guess as a number: the leading number, rounded half to even;
// 0 when the text does not start with one.
int16_t guessFromText(const std::string& text);
