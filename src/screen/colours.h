// Colour slots of the toolkit's widgets. The defaults are the toolkit's own; the program
// loads its colour or monochrome scheme over them at start-up.
#pragma once

#include <cstdint>

namespace vx {

struct MenuColours {
  uint8_t frame = 0x07;
  uint8_t header = 0x70;
  uint8_t items = 0x07;
  uint8_t highlight = 0x70;
  uint8_t selectionChar = 0x0F;
  uint8_t helpLine = 0x07;
  uint8_t disabled = 0x07;
  uint8_t shadow = 0x07;
};

// Pick lists and the directory pick list.
struct PickColours {
  uint8_t window = 0x07;  // window and items
  uint8_t frame = 0x07;
  uint8_t header = 0x70;
  uint8_t highlight = 0x70;
  uint8_t alternate = 0x07;
  uint8_t alternateHighlight = 0x70;
};

// Data-entry forms.
struct EntryColours {
  uint8_t prompt = 0x07;
  uint8_t field = 0x07;
  uint8_t editing = 0x70;
};

}  // namespace vx
