/*
 * Gives one object per numbered list, each tied by reference to the shared count, which must
 * outlive them.
 */
#include "tests/support/fake_lists.h"

namespace testsupport {

namespace {

class FakeList : public automation::WordList {
 public:
  FakeList(int& count, int i, RemovalCall call) : count_(count), i_(i), call_(std::move(call)) {}
  void ConvertNumbersToText() override {
    // Reports first: if this throws, the count stays as it was.
    call_(QStringLiteral("ConvertNumbersToText:%1").arg(i_));
    --count_;
  }

 private:
  int& count_;
  int i_;
  RemovalCall call_;
};

}  // namespace

std::vector<std::shared_ptr<automation::WordList>> FakeLists(int& count, RemovalCall call) {
  std::vector<std::shared_ptr<automation::WordList>> out;
  // Numbers are fixed here: converting list 1 of 3 leaves a count of 2, and the others are still 2
  // and 3.
  for (int i = 1; i <= count; ++i) out.push_back(std::make_shared<FakeList>(count, i, call));
  return out;
}

}  // namespace testsupport
