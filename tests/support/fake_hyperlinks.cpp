/*
 * Hands out links by 1-based position over the document's own address vector, so a deletion shows
 * at once in the count. An item keeps its position, not its link: once link 1 of 3 is deleted, an
 * item made for 2 reads the former third.
 */
#include "tests/support/fake_hyperlinks.h"

#include "automation/word.h"

namespace testsupport {

namespace {

class FakeHyperlink : public automation::WordHyperlink {
 public:
  FakeHyperlink(std::vector<QString>& addresses, int k, RemovalCall call)
      : addresses_(addresses), k_(k), call_(std::move(call)) {}
  QString Address() override { return addresses_.at(size_t(k_ - 1)); }
  void Delete() override {
    // Runs before the erase, so a call told to fail throws with the list unchanged.
    call_(QStringLiteral("DeleteHyperlink:%1").arg(k_));
    addresses_.erase(addresses_.begin() + (k_ - 1));
  }

 private:
  std::vector<QString>& addresses_;
  int k_;
  RemovalCall call_;
};

}  // namespace

int FakeHyperlinks::Count() { return int(addresses_.size()); }

std::shared_ptr<automation::WordHyperlink> FakeHyperlinks::Item(int k) {
  if (k < 1 || k > Count())
    throw automation::WordError(automation::kErrBadArgument,
                                QStringLiteral("The requested member of the collection does not exist."));
  return std::make_shared<FakeHyperlink>(addresses_, k, call_);
}

}  // namespace testsupport
