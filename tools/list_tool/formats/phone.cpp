#include "list_tool/formats/phone.h"

namespace vx::list_tool {
namespace {

constexpr std::string_view kPicture = "999-999-9999";

// The form keeps what was typed in its picture: digits or blanks in the 9s, the dashes fixed,
// trailing blanks dropped. Without its first dash a value is only digits, taken as written.
bool FitsPicture(std::string_view text) {
  if (text.size() <= kPicture.find('-') || text.size() > kPicture.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (kPicture[i] == '-' ? c != '-' : !(c == ' ' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> PhoneAsEntered(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return std::string();
  text = text.substr(0, last + 1);
  if (FitsPicture(text)) return std::string(text);
  text = text.substr(text.find_first_not_of(' '));
  std::string digits;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      digits.push_back(c);
    else if (c == '+' && i == 0)
      continue;  // only as the country code's sign
    else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')')
      return std::nullopt;
  }
  // The country code of North America, written or not.
  if (digits.size() == 11 && digits[0] == '1')
    digits.erase(0, 1);
  else if (text[0] == '+')
    return std::nullopt;
  if (digits.size() != 10) return std::nullopt;
  return digits.substr(0, 3) + "-" + digits.substr(3, 3) + "-" + digits.substr(6);
}

bool IsNumberAbroad(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos || text[first] != '+') return false;
  size_t digits = 0;
  for (const char c : text.substr(first + 1)) {
    if (c >= '0' && c <= '9') {
      if (digits++ == 0 && (c == '1' || c == '0')) return false;  // +1 is North America's; no code starts 0
    } else if (c != ' ' && c != '-' && c != '.' && c != '(' && c != ')') {
      return false;
    }
  }
  return digits >= 7 && digits <= 15;
}

}  // namespace vx::list_tool
