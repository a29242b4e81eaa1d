/*
 * Builds each help page of the printing screens once, as a function-local static, and returns a
 * reference to it. Callers can keep that reference for the rest of the run. Each page is a title,
 * a few lines of explanation and a list of pairs, each pairing key names with what those keys do.
 */
#include "print/print_help.h"

namespace vx {

const HelpPage& PrintingHelp() {
  // The static is built on the first call only, and C++ makes that first construction thread-safe.
  // It then lasts until the program exits, so the returned reference never dangles.
  static const HelpPage page{"Keys of printing",
                             {"A job goes to the first ready printer port (VOCATIX_LPT1 to 3).",
                              "Without settings LPT1 makes PDF files in the folder PRINTOUT."},
                             {
                                 {"Return", "Begin printing; resume a suspended job"},
                                 {"S", "Choose the printer and the paper"},
                                 {"Esc", "Back to the main menu; while printing, suspend"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

const HelpPage& PrinterSetupHelp() {
  // The keys listed here must match what the set-up's loop reads: D, P, Esc, and Up, Down and
  // Return in its pick lists. A key changed there has to be changed in this list too.
  static const HelpPage page{"Keys of the printer set-up",
                             {"Where printouts go: PDF files in a folder, a PDF for each letter,",
                              "a print queue of this computer, or a file; and the paper of PDF",
                              "pages. Kept for the next start unless VOCATIX_LPT1 or PAPERSIZE say."},
                             {
                                 {"D", "Choose where printouts go"},
                                 {"P", "Choose the paper"},
                                 {"Up Down", "Move in a list of choices"},
                                 {"Return", "Take the choice; take the folder or file typed"},
                                 {"Esc", "Back to the ready prompt"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

const HelpPage& LabelsHelp() {
  // "1-4" stands for the four kinds of printout named in the explanation: return-address labels,
  // employers' labels, both together, and envelopes.
  static const HelpPage page{"Keys of labels and envelopes",
                             {"Return-address labels, employers' address labels, both together,",
                              "or envelopes, for the employers a search selects. On a page printer",
                              "labels go on a label sheet, envelopes on envelope-sized pages."},
                             {
                                 {"Up Down", "Move the highlight"},
                                 {"1-4", "Choose that kind of printout"},
                                 {"Return", "Choose; next line of the return address"},
                                 {"F10 F12", "Done with the return address"},
                                 {"Esc", "Back to the main menu"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

const HelpPage& LettersHelp() {
  // Each key line names the stage it acts in: the preview, the options or the ready prompt. That
  // is why the same key can appear with different meanings, as Esc does here. The P and S lines
  // match ReadReadyKey with `preview` set.
  static const HelpPage page{"Keys of letters",
                             {"Picks a letter (*.LET) and sets the salutation, margins, date and",
                              "paper; then prints it to each employer selected. The preview shows",
                              "each letter's page exactly as it prints."},
                             {
                                 {"Up Down", "Move in the list of letters and the options"},
                                 {"Return", "Pick the letter; open a choice; print"},
                                 {"F10 F12", "Done with the options"},
                                 {"Home End", "In the preview: top and end of the page"},
                                 {"PgDn PgUp", "In the preview: the next, previous employer"},
                                 {"F5", "In the options: those of the last letters run"},
                                 {"P", "At the ready prompt: preview the letters"},
                                 {"S", "At the ready prompt: choose the printer and paper"},
                                 {"Esc", "Back; in the preview back to the prompt"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

}  // namespace vx
