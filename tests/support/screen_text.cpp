#include "support/screen_text.h"

namespace vx::test {

std::string Dump(const Screen& screen) {
  std::string out;
  for (int row = 1; row <= kRows; ++row) {
    for (int col = 1; col <= kColumns; ++col) {
      const uint8_t ch = screen.At(col, row).ch;
      out.push_back(ch >= 32 && ch < 127 ? static_cast<char>(ch) : '#');
    }
    out.push_back('\n');
  }
  return out;
}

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
