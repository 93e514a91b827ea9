/*
 * Shares the caller's address vector by reference and copies the call hook into each item; the
 * vector must outlive the collection and the items it hands out.
 */
#pragma once
// Document.Hyperlinks of the fake document: FakeDocData::hyperlinks.

#include "automation/word_hyperlinks.h"
#include "tests/support/fake_removal_call.h"

#include <vector>

namespace testsupport {

class FakeHyperlinks : public automation::WordHyperlinks {
 public:
  FakeHyperlinks(std::vector<QString>& addresses, RemovalCall call) : addresses_(addresses), call_(std::move(call)) {}
  int Count() override;
  std::shared_ptr<automation::WordHyperlink> Item(int k) override;

 private:
  std::vector<QString>& addresses_;
  RemovalCall call_;
};

}  // namespace testsupport
