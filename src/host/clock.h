// Today's date and a running time in milliseconds, injectable so that tests can fix both.
#pragma once

#include <cstdint>

namespace vx {

struct Date {
  int year = 1992, month = 1, day = 1;
  bool operator==(const Date&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
  // Milliseconds since some fixed moment, never going back: for "this is taking a while".
  virtual int64_t Milliseconds() = 0;
};

class SystemClock : public Clock {
 public:
  Date Today() override;
  int64_t Milliseconds() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date Today() override { return date_; }
  void Set(Date date) { date_ = date; }
  // Time stands still unless a test moves it: by `step` at every reading.
  int64_t Milliseconds() override { return milliseconds_ += step_; }
  void SetStep(int64_t step) { step_ = step; }

 private:
  Date date_;
  int64_t milliseconds_ = 0;
  int64_t step_ = 0;
};

}  // namespace vx
