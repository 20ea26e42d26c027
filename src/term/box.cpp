// DrawBox: a frame with an optional title and fill, on both screens.
#include <algorithm>

#include "machine/host.h"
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
  DisplayText(text, {.foreground = foreground, .background = background, .row = row,
                     .column = column});
}

}  // namespace

void DrawBox(const BoxOptions& box) {
  const BoxStyle& lines = box.style >= 1 && box.style <= 4 ? kStyles[box.style - 1] : kBlankStyle;
  const int width = box.right - box.left - 1;
  const bool hasTitle = !box.title.empty() && static_cast<int>(box.title.size()) <= width - 4;

  if (hasTitle) {
    const std::string framed = " " + box.title + " ";
    const int rest = width - static_cast<int>(framed.size());
    const int leftRun = rest / 2 - 1;
    const int rightRun = leftRun + rest % 2;
    Piece(Cell(lines.topLeft) + Run(lines.horizontal, leftRun) + Cell(lines.titleLeft),
          box.frameFg, box.frameBg, box.top, box.left);
    Piece(framed, box.titleFg, box.titleBg, 0, 0);
    Piece(Cell(lines.titleRight) + Run(lines.horizontal, rightRun) + Cell(lines.topRight),
          box.frameFg, box.frameBg, 0, 0);
  } else {
    Piece(Cell(lines.topLeft) + Run(lines.horizontal, width) + Cell(lines.topRight), box.frameFg,
          box.frameBg, box.top, box.left);
  }

  // A fill of character 0 is blanks: ANSI.SYS showed a NUL as a blank cell
  // in its colour, where terminals of VT100 rules print nothing at all.
  const bool filled = box.fillFg != 0 || box.fillBg != 0;
  const auto fill = static_cast<unsigned char>(box.fillChar == 0 ? ' ' : box.fillChar);
  for (int row = box.top + 1; row < box.bottom; ++row) {
    Piece(Cell(lines.vertical), box.frameFg, box.frameBg, row, box.left);
    if (filled) Piece(Run(fill, width), box.fillFg, box.fillBg, 0, 0);
    Piece(Cell(lines.vertical), box.frameFg, box.frameBg, row, box.right);
  }
  Piece(Cell(lines.bottomLeft) + Run(lines.horizontal, width) + Cell(lines.bottomRight),
        box.frameFg, box.frameBg, box.bottom, box.left);

  if (filled) {
    int attribute = 0;
    MakeAttribute(box.fillFg, box.fillBg, attribute);
    CurrentHost().screen.SetAttribute(static_cast<uint8_t>(attribute));
  }
}
