// The printer set-up, opened with S from every ready prompt: where printouts go (PDF files in a
// folder, a PDF for each letter, a print queue of the print server, a file) and the paper of
// PDF pages, for this run and, through vocatix.ini, the next. And the ready prompt's rows that
// name it: where the printout will go (row 1) and the key (row 10).
#pragma once

#include <string>

#include "screen/console.h"

namespace vx {

struct Program;
class PrinterPort;

// The set-up screen, over the job window; Esc goes back to the prompt.
void SetUpPrinter(Program& program);

// The ready prompt's free rows: where a printout goes when it is a file or a print queue (the
// first port that has a printer), and the set-up's key.
void ShowPrinterRows(Program& program);

enum class ReadyKey { Print, Back, SetUp, Preview };
// The ready prompt's keys: Return and Esc as every prompt reads them, a byte at a time (an
// extended key's scan code too); S, and P when `preview`, only as keys of their own (never
// the scan codes of Del and Down).
ReadyKey ReadReadyKey(Console& console, bool preview);

// Where `port` prints to, as the set-up names it ("PDF files in the folder PRINTOUT").
std::string DestinationText(const PrinterPort* port);

}  // namespace vx
