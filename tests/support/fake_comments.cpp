/*
 * Builds comment objects that report their deletion through a callback and lower a counter shared
 * with the caller, which must outlive them.
 */
#include "tests/support/fake_comments.h"

namespace testsupport {

namespace {

class FakeComment : public automation::WordComment {
 public:
  FakeComment(int& count, int i, RemovalCall call) : count_(count), i_(i), call_(std::move(call)) {}
  void Delete() override {
    // The number is fixed at creation, so deleting the first comment does not renumber the rest.
    // The call comes before the count drops.
    call_(QStringLiteral("DeleteComment:%1").arg(i_));
    --count_;
  }

 private:
  int& count_;
  int i_;
  RemovalCall call_;
};

}  // namespace

std::vector<std::shared_ptr<automation::WordComment>> FakeComments(int& count, RemovalCall call) {
  std::vector<std::shared_ptr<automation::WordComment>> out;
  for (int i = 1; i <= count; ++i) out.push_back(std::make_shared<FakeComment>(count, i, call));
  return out;
}

}  // namespace testsupport
