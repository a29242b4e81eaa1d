// Today's date, injectable so that tests can fix it.
#pragma once

namespace vx {

struct Date {
  int year = 1992, month = 1, day = 1;
  bool operator==(const Date&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date Today() = 0;
};

class SystemClock : public Clock {
 public:
  Date Today() override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(Date date) : date_(date) {}
  Date Today() override { return date_; }
  void Set(Date date) { date_ = date; }

 private:
  Date date_;
};

}  // namespace vx
