#include "dropfile/number_reading.h"

#include <cmath>
#include <limits>

double ReadNumber(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) {
    negative = text[at] == '-';
    ++at;
  }
  double value = 0;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9')
    value = value * 10 + (text[at++] - '0');
  if (at < text.size() && text[at] == '.') {
    ++at;
    double scale = 0.1;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
      value += (text[at++] - '0') * scale;
      scale /= 10;
    }
  }
  return negative ? -value : value;
}

namespace {

template <typename Integer>
Integer RoundInto(double value) {
  double rounded = std::nearbyint(value);  // the default rounding mode: halves to even
  if (rounded >= static_cast<double>(std::numeric_limits<Integer>::max()))
    return std::numeric_limits<Integer>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<Integer>::min()))
    return std::numeric_limits<Integer>::min();
  return static_cast<Integer>(rounded);
}

}  // namespace

int16_t ReadInt16(std::string_view text) { return RoundInto<int16_t>(ReadNumber(text)); }

int32_t ReadInt32(std::string_view text) { return RoundInto<int32_t>(ReadNumber(text)); }

int16_t LogonMinuteFrom(std::string_view logonTime) {
  std::string_view hours = logonTime.substr(0, 2);
  std::string_view minutes = logonTime.size() >= 2 ? logonTime.substr(logonTime.size() - 2)
                                                   : logonTime;
  return static_cast<int16_t>(ReadInt16(hours) * 60 + ReadInt16(minutes));
}
