/*
 * Gives plain ASCII forms of Unicode characters through one ICU transliterator shared by all
 * calls. TransliteratedForm builds it lazily under a mutex and keeps it for the life of the
 * process, and LatinPlainForm limits its use to Latin-script characters.
 */
#include "host/transliteration.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <memory>
#include <mutex>

namespace vx {

std::optional<std::string> TransliteratedForm(char32_t ch) {
  static std::mutex guard;  // a transliterator is not to be used by two threads at once
  static std::unique_ptr<icu::Transliterator> transliterator;
  // made is set before creation is tried, so a failed creation is never retried: every later call
  // returns nothing at once.
  static bool made = false;
  const std::lock_guard<std::mutex> lock(guard);
  if (!made) {
    made = true;
    UErrorCode status = U_ZERO_ERROR;
    transliterator.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) transliterator.reset();
  }
  if (!transliterator) return std::nullopt;
  icu::UnicodeString text(static_cast<UChar32>(ch));
  transliterator->transliterate(text);
  std::string form;
  text.toUTF8String(form);
  if (form.empty()) return std::nullopt;
  for (char c : form)
    if (c < 32 || c > 126) return std::nullopt;  // left as it was, or not plain
  return form;
}

std::optional<std::string> LatinPlainForm(char32_t ch) {
  UErrorCode status = U_ZERO_ERROR;
  // An error from the script lookup also gives nothing.
  if (uscript_getScript(static_cast<UChar32>(ch), &status) != USCRIPT_LATIN || U_FAILURE(status)) return std::nullopt;
  return TransliteratedForm(ch);
}

}  // namespace vx
