// DrawBox: a frame with an optional title and fill, on both screens.
#include <algorithm>

#include "host/host.h"
#include "term/display.h"
#include "term/screen_routines.h"

namespace {

struct BoxStyle {
  unsigned char topLeft, topRight, bottomLeft, bottomRight, vertical, horizontal,
      titleLeft, titleRight;
};

constexpr BoxStyle kStyles[] = {
    {218, 191, 192, 217, 179, 196, 180, 195},  // single
    {201, 187, 200, 188, 186, 205, 181, 198},  // double
    {214, 183, 211, 189, 186, 196, 180, 195},  // double sides
    {213, 184, 212, 190, 179, 205, 181, 198},  // double top and bottom
};
constexpr BoxStyle kBlankStyle = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

std::string Run(unsigned char c, int count) {
  return std::string(static_cast<size_t>(std::max(0, count)), static_cast<char>(c));
}

std::string Cell(unsigned char c) { return std::string(1, static_cast<char>(c)); }

void Piece(std::string text, int foreground, int background, int row, int column) {
  DisplayText(text, foreground, background, 0, 0, row, column, 0, 0, 0, 0);
}

}  // namespace

void DrawBox(int top, int left, int bottom, int right, int style, int frameFg, int frameBg,
             int fillFg, int fillBg, int fillChar, int shadow, const std::string& title,
             int titleFg, int titleBg) {
  (void)shadow;  // every caller asks for none
  const BoxStyle& box = style >= 1 && style <= 4 ? kStyles[style - 1] : kBlankStyle;
  const int width = right - left - 1;
  const bool hasTitle = !title.empty() && static_cast<int>(title.size()) <= width - 4;

  if (hasTitle) {
    const std::string framed = " " + title + " ";
    const int rest = width - static_cast<int>(framed.size());
    const int leftRun = rest / 2 - 1;
    const int rightRun = leftRun + rest % 2;
    Piece(Cell(box.topLeft) + Run(box.horizontal, leftRun) + Cell(box.titleLeft), frameFg,
          frameBg, top, left);
    Piece(framed, titleFg, titleBg, 0, 0);
    Piece(Cell(box.titleRight) + Run(box.horizontal, rightRun) + Cell(box.topRight), frameFg,
          frameBg, 0, 0);
  } else {
    Piece(Cell(box.topLeft) + Run(box.horizontal, width) + Cell(box.topRight), frameFg,
          frameBg, top, left);
  }

  const bool filled = fillFg != 0 || fillBg != 0;
  for (int row = top + 1; row < bottom; ++row) {
    Piece(Cell(box.vertical), frameFg, frameBg, row, left);
    if (filled) Piece(Run(static_cast<unsigned char>(fillChar), width), fillFg, fillBg, 0, 0);
    Piece(Cell(box.vertical), frameFg, frameBg, row, right);
  }
  Piece(Cell(box.bottomLeft) + Run(box.horizontal, width) + Cell(box.bottomRight), frameFg,
        frameBg, bottom, left);

  if (filled) {
    int attribute = 0;
    MakeAttribute(fillFg, fillBg, attribute);
    CurrentHost().screen.SetAttribute(static_cast<uint8_t>(attribute));
  }
}
