/*
 * Keeps the options of a letters run in the settings file under "letters." keys and reads them
 * back. KeepLetterOptions turns the settings into strings with OptionsOf, compares them with what
 * ReadSettings returns, and writes through UpdateSettings only when something differs.
 * RecallLetterOptions parses each key with Number and changes the letter only when every value is
 * in range and the salutation text agrees with its kind.
 */
#include "print/last_letter_options.h"

#include <cstdlib>
#include <optional>

#include "ui/program.h"
#include "ui/settings_file.h"

namespace vx {
namespace {

constexpr size_t kLongestSalutation = 30;  // the customized salutation's field

// Accepts only one or two decimal digits within [low, high]. For "top", "7" gives 7, while "",
// "-1", "123" and "25" give nullopt. The digit check before atoi keeps signs, spaces and overflow
// out.
std::optional<int> Number(const Settings& settings, const char* key, int low, int high) {
  const auto found = settings.find(std::string("letters.") + key);
  if (found == settings.end() || found->second.empty() || found->second.size() > 2 ||
      found->second.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int value = std::atoi(found->second.c_str());
  if (value < low || value > high) return std::nullopt;
  return value;
}

Settings OptionsOf(const LetterSettings& letter) {
  return {{"letters.top", std::to_string(letter.topMargin)},
          {"letters.left", std::to_string(letter.leftMargin)},
          {"letters.salutation", std::to_string(static_cast<int>(letter.salutation))},
          {"letters.customized", Cp437AsSetting(letter.customized)},
          {"letters.form", std::to_string(static_cast<int>(letter.form))}};
}

}  // namespace

std::string KeepLetterOptions(Program& program, const LetterSettings& letter) {
  // Written only when they change (a run with the defaults and nothing kept changes nothing):
  // the file is synced, which a run of letters should not pay for every time.
  const Settings options = OptionsOf(letter);
  const Settings settings = ReadSettings(program.dos);
  // kept turns true if any one key is already in the file; same stays true only if every key is
  // present with an equal value.
  bool same = true, kept = false;
  for (const auto& [key, value] : options) {
    const auto found = settings.find(key);
    kept = kept || found != settings.end();
    same = same && found != settings.end() && found->second == value;
  }
  // On a first run with the defaults (top 5, left 5, Automatic, Continuous, no text), nothing is
  // kept and the options equal OptionsOf(LetterSettings{}), so "" is returned and nothing is
  // written.
  if (same || (!kept && options == OptionsOf(LetterSettings{}))) return "";
  return UpdateSettings(program.dos, options);
}

bool RecallLetterOptions(Program& program, LetterSettings& letter) {
  const Settings settings = ReadSettings(program.dos);
  const auto top = Number(settings, "top", 1, 20), left = Number(settings, "left", 1, 9),
             salutation = Number(settings, "salutation", 1, 3), form = Number(settings, "form", 1, 2);
  const auto text = settings.find("letters.customized");
  const std::string customized = text == settings.end() ? "" : SettingAsCp437(text->second);
  // A missing salutation maps to Automatic here, but the check below still returns false for it.
  const auto kind = salutation ? static_cast<SalutationType>(*salutation) : SalutationType::Automatic;
  // A customized salutation has its text, of the field's length; the others none.
  const bool textFits = kind == SalutationType::Customized
                            ? !customized.empty() && customized.size() <= kLongestSalutation
                            : customized.empty();
  // All or nothing: `letter` is untouched unless every option parsed and the text fits its kind.
  if (!top || !left || !salutation || !form || !textFits) return false;
  letter.topMargin = *top;
  letter.leftMargin = *left;
  letter.salutation = kind;
  letter.customized = customized;
  letter.form = static_cast<FormType>(*form);
  return true;
}

}  // namespace vx
