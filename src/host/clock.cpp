/*
 * Reads the host's clock: the local date and time of day from std::time through localtime_r, and a
 * steady-clock count of milliseconds that never goes back.
 */
#include "host/clock.h"

#include <chrono>
#include <ctime>

namespace vx {

Date SystemClock::Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int SystemClock::SecondsOfDay() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  // For example, 14:30:05 gives 52205.
  return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

int64_t SystemClock::Milliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace vx
