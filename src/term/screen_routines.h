// Boxes, line clearing, screen saving and the local-video services.
#pragma once

#include <cstdint>
#include <string>

// DrawBox's arguments by name; what a call leaves out is 0, empty, or no
// shadow: DrawBox({.top = 7, .left = 10, .bottom = 11, .right = 70, .style = 1}).
struct BoxOptions {
  int top = 0;  // the corners: (top, left) and (bottom, right)
  int left = 0;
  int bottom = 0;
  int right = 0;
  int style = 0;    // 1 single, 2 double, 3 double sides, 4 double top and bottom; else blanks
  int frameFg = 0;
  int frameBg = 0;
  int fillFg = 0;   // fill colours both 0: the inside is left as it is
  int fillBg = 0;
  int fillChar = 0;
  int shadow = -1;  // none is drawn; every caller asks for none
  std::string title{};  // centred in the top line when it fits
  int titleFg = 0;
  int titleBg = 0;
};

void DrawBox(const BoxOptions& box);
void ClearToLineEnd(int row, int column, int background);
void ClearSpan(int row, int column, int length, int background);

// 2000 cells of the local screen, row by row, character in the low byte.
void SaveScreen(uint16_t* buffer, int page, int fast);
// Large letters of the 8 x 8 font on the local screen only.
void BigText(const std::string& text, const std::string& fill, int row, int column,
             int attribute);
void LocalBackspace(int& row, int& column);
void MakeAttribute(int foreground, int background, int& attribute);
void SplitAttribute(int& foreground, int& background, int attribute);
