// What the commands say when a list does not open or an engine step fails.
#pragma once

#include <cstdint>
#include <string>

#include "employer/employer_list.h"

namespace vx::list_tool {

// "error 10075: the disk is full", with the cause of an undone change when there is one.
std::string ErrorMessage(uint16_t error, uint16_t cause = 0);
// The same, naming the file and the host's error when the host refused or failed a flush.
std::string ErrorMessage(const Engine& engine, uint16_t error, uint16_t cause = 0);
// Why a list did not open, and what to do about it.
// With the engine that tried, a file the host refused is named.
std::string OpenFailure(Dos& dos, const std::string& block, const ListResult& opened, const Engine* engine = nullptr);

}  // namespace vx::list_tool
