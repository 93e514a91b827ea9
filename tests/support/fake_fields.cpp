/*
 * Builds field objects that report being unlinked through a callback and lower a counter they hold
 * by reference, so the counter must outlive them.
 */
#include "tests/support/fake_fields.h"

namespace testsupport {

namespace {

class FakeField : public automation::WordField {
 public:
  FakeField(int& count, int i, RemovalCall call) : count_(count), i_(i), call_(std::move(call)) {}
  void Unlink() override {
    // Reports the number given at creation: after field 1 is unlinked, field 2 still reports as
    // Unlink:2, though the count is lower.
    call_(QStringLiteral("Unlink:%1").arg(i_));
    --count_;
  }

 private:
  int& count_;
  int i_;
  RemovalCall call_;
};

}  // namespace

std::vector<std::shared_ptr<automation::WordField>> FakeFields(int& count, RemovalCall call) {
  std::vector<std::shared_ptr<automation::WordField>> out;
  for (int i = 1; i <= count; ++i) out.push_back(std::make_shared<FakeField>(count, i, call));
  return out;
}

}  // namespace testsupport
