// Envelopes as PDF pages of the envelope's own size, landscape: the return address at the top
// left, the employer's address block right of the centre, as a person would write them.
#pragma once

#include <string>
#include <vector>

namespace vx {

struct EnvelopeSize {
  const char* name;      // as the user picks it: "#10 (4 1/8 x 9 1/2 in)"
  const char* media;     // the print queue's media name: "Env10"
  double width, height;  // points, landscape (width the longer side)
};

// #10, DL, C5, C6, Monarch.
const std::vector<EnvelopeSize>& EnvelopeSizes();
// #10 on Letter hosts, DL on A4 hosts (and any other paper).
const EnvelopeSize& DefaultEnvelope(const std::string& paperName);

struct EnvelopeText {
  std::vector<std::string> returnAddress;  // CP437 lines
  std::vector<std::string> address;
};

// One page an envelope; "" when the PDF was written, else why not.
std::string RenderEnvelopes(const std::vector<EnvelopeText>& envelopes, const EnvelopeSize& size,
                            const std::string& path);

}  // namespace vx
