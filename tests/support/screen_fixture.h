// A fresh headless console and screen for each test, and ways to read it back.
#pragma once
#include "platform/console/headless.h"
#include "platform/console/screen_cells.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace TestSupport {

// The characters of screen row (1-based), columns first..last.
std::string RowText(int row, int first = 1, int last = 80);
const Console::Cell& CellAt(int column, int row);
// True when every cell of the rectangle shows fore on back.
bool AllColoured(int x1, int y1, int x2, int y2, int fore, int back);
// True when every cell of the rectangle is a blank.
bool AllBlank(int x1, int y1, int x2, int y2);

// Types the next scripted answer, or ESC when none is left.
void PushNextAnswer(std::deque<char>& answers);

class ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

} // namespace TestSupport
