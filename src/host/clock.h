// Today's date, the time of day and a running time in milliseconds, injectable so that tests
// can fix them.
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
  // Seconds since local midnight: for the times of the mailing record.
  virtual int SecondsOfDay() = 0;
  // Milliseconds since some fixed moment, never going back: for "this is taking a while".
  virtual int64_t Milliseconds() = 0;
};

class SystemClock : public Clock {
 public:
  Date Today() override;
  int SecondsOfDay() override;
  int64_t Milliseconds() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date Today() override { return date_; }
  void Set(Date date) { date_ = date; }
  int SecondsOfDay() override { return seconds_; }
  void SetSecondsOfDay(int seconds) { seconds_ = seconds; }
  // Time stands still unless a test moves it: by `step` at every reading.
  int64_t Milliseconds() override { return milliseconds_ += step_; }
  void SetStep(int64_t step) { step_ = step; }

 private:
  Date date_;
  int seconds_ = 9 * 3600;  // nine in the morning
  int64_t milliseconds_ = 0;
  int64_t step_ = 0;
};

}  // namespace vx
