#include "print/print_help.h"

namespace vx {

const HelpPage& PrintingHelp() {
  static const HelpPage page{"Keys of printing",
                             {"A job goes to the first ready printer port (VOCATIX_LPT1 to 3).",
                              "Without settings LPT1 makes PDF files in the folder PRINTOUT."},
                             {
                                 {"Return", "Begin printing; resume a suspended job"},
                                 {"Esc", "Back to the main menu; while printing, suspend"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

const HelpPage& LabelsHelp() {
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
                                 {"P", "At the ready prompt: preview the letters"},
                                 {"Esc", "Back; in the preview back to the prompt"},
                                 {"F1 Ctrl-G", "This help"},
                             }};
  return page;
}

}  // namespace vx
