// The letters of item 4 as they will print, before they print: the whole 80 x 66 page of one
// selected employer's letter on the full screen, employer by employer in the print walk's
// order (locked employers skipped, as the walk skips them).
#pragma once

#include "print/letter_merge.h"

namespace vx {

struct Program;

// The ready prompt of item 4: Return prints (true), Esc goes back (false), P shows the
// preview first, from which Return prints and Esc comes back here.
bool ConfirmLettersReady(Program& program, const LetterSettings& letter);

// The preview itself: true when the user asks to print from it (Return), false for Esc.
bool PreviewLetters(Program& program, const LetterSettings& letter);

}  // namespace vx
