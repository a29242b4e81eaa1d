// Main-menu item 5: return-address labels, employers' address labels, both interleaved, or
// pin-feed envelopes, with the user's return address kept in jobaddr.dat and alignment
// samples before the real run. Labels are 6 lines, envelopes 42; no form feed anywhere.
#pragma once

#include <array>
#include <string>

namespace vx {

struct Program;
struct EmployerRecord;
class PrinterChannel;

enum class LabelOption { ReturnLabels = 1, AddressLabels = 2, Combined = 3, Envelopes = 4 };

using ReturnAddress = std::array<std::string, 5>;

void PrintLabelsAndEnvelopes(Program& program);

// The printed forms, each line ending in CR LF.
std::string ReturnLabel(const ReturnAddress& address);
std::string AddressLabel(const EmployerRecord& employer);
std::string Envelope(const ReturnAddress& address, const EmployerRecord& employer);

// jobaddr.dat: five lines of at most 31 characters; a missing file is five empty lines.
ReturnAddress ReadReturnAddress(Program& program);

}  // namespace vx
