#pragma once
// The program-wide hourglass, set and restored at most once each, and
// restored when its owner goes away mid-run.

namespace ui {

class BusyPointer {
 public:
  BusyPointer() = default;
  ~BusyPointer();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

  void Set(bool busy);
  bool IsSet() const { return busy_; }

 private:
  bool busy_ = false;
};

}  // namespace ui
