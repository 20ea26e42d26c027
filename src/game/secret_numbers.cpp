// Drawing, storing and reading the four secret numbers.
#include <algorithm>
#include <cmath>
#include <random>

#include "dropfile/number_reading.h"
#include "game/game_files.h"
#include "game/guessing.h"
#include "machine/host.h"

void drawSecretNumbers() {
  ClockReading now = CurrentHost().Time().Now();
  double secondsOfDay =
      now.hour * 3600 + now.minute * 60 + now.second + now.millisecond / 1000.0;
  // The time of day alone would let a caller who knows when the numbers
  // were drawn work them out; the system's entropy is mixed in.
  std::random_device entropy;
  std::seed_seq seed{static_cast<unsigned>(secondsOfDay * 1000), entropy(), entropy()};
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int16_t& number : game.secretNumbers)
    number = static_cast<int16_t>(std::min(999.0, std::floor(unit(generator) * 999) + 1));
}

std::string secretNumbersLine() {
  const auto& numbers = game.secretNumbers;
  return ItemLine({NumberItem(numbers[0]), NumberItem(numbers[1]), NumberItem(numbers[2]),
                   NumberItem(numbers[3])});
}

void chooseSecretNumbers() {
  drawSecretNumbers();
  ReplaceGameFile(kNumbersFile, secretNumbersLine());
}

std::array<int16_t, 4> storedSecretNumbers() {
  std::array<int16_t, 4> numbers{};
  ItemReader reader = OpenItems(kNumbersFile);
  for (int16_t& number : numbers) number = ReadInt16(ReadItem(reader));
  return numbers;
}

void readSecretNumbers() { game.secretNumbers = storedSecretNumbers(); }

bool secretNumbersCurrent() { return storedSecretNumbers() == game.secretNumbers; }
