// Telling the user that an employer list could not be opened, counted, changed or closed:
// what failed, the engine's error number and its meaning, and what to do about it (the
// repair command only where the list's files may disagree with each other).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vx {

class Screen;
struct Program;

struct ListFailure {
  ListFailure(std::string headline_, uint16_t error_, bool notAList_ = false, std::string block_ = "",
              uint16_t cause_ = 0)
      : headline(std::move(headline_)), error(error_), notAList(notAList_), block(std::move(block_)), cause(cause_) {}

  std::string headline;  // "The Additional Address List could not be opened."
  uint16_t error = 0;
  bool notAList = false;    // the files hold something other than a list of employers
  std::string block;        // jobfile1 or jobfile2
  uint16_t cause = 0;       // why a journaled change was undone, when it was
  std::string refusedFile;  // for kDosError: the file the host refused, and its reason
  std::string refusedReason;
};

class Engine;
// The failure with the file and reason behind a kDosError of the engine's last create or open.
ListFailure WithRefusal(ListFailure failure, const Engine& engine);

// Into the window on the screen, cleared first.
void WriteListFailure(Screen& screen, const ListFailure& failure);
// In a message window of its own; waits for Return or Esc.
void ReportListFailure(Program& program, const ListFailure& failure);

// The block name of the list the criteria chose.
std::string ChosenListBlock(const Program& program);

}  // namespace vx
