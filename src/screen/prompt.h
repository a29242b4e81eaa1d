// The one-field prompt: a prompt text (possibly empty) at a screen position, directly
// followed by one field with a picture. Return accepts, Esc leaves; the cursor starts
// behind the value so that typing adds to it, unless the value is only offered (PreFilled).
#pragma once

#include <string>
#include <string_view>

#include "screen/colours.h"
#include "screen/console.h"

namespace vx {

struct PromptResult {
  bool accepted = false;  // Return
  KeyCode exitKey = 0;    // Return or Esc
  std::string value;      // the field's text, trailing blanks removed
};

// How the value a prompt opens with meets the first key.
enum class PreFilled {
  Kept,     // typing adds to it
  Offered,  // shown marked, as the last answer given: the first typed character (or Backspace
            // or Del) takes it away; Right or End keeps it, Left or Home too, moving in it
};

// `picture` shorter than `width` is continued with its last character ("X" when empty).
// With `visible` less than `width`, the field shows that many columns and scrolls sideways
// to keep the cursor in view.
PromptResult RunPrompt(Console& console, int col, int row, std::string_view prompt, std::string picture, int width,
                       std::string_view initial, const EntryColours& colours, int visible = 0,
                       PreFilled preFilled = PreFilled::Kept);

}  // namespace vx
