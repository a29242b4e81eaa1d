#include "support/screen_text.h"

namespace vx::test {

bool AttrRun(const Screen& screen, int col, int row, int length, uint8_t attr) {
  for (int c = col; c < col + length; ++c)
    if (screen.At(c, row).attr != attr) return false;
  return true;
}

int FindOnRow(const Screen& screen, int row, const std::string& text) {
  const size_t at = screen.RowText(row).find(text);
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

}  // namespace vx::test
