// Boxes, line clearing, screen saving and the local-video services.
#pragma once

#include <cstdint>
#include <string>

void DrawBox(int top, int left, int bottom, int right, int style, int frameFg, int frameBg,
             int fillFg, int fillBg, int fillChar, int shadow, const std::string& title,
             int titleFg, int titleBg);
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
