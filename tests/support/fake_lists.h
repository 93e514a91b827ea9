#pragma once
// Document.Lists of the fake document: FakeDocData::lists numbered lists.

#include "automation/word_lists.h"
#include "tests/support/fake_removal_call.h"

#include <memory>
#include <vector>

namespace testsupport {

// Lists 1..count; a converted one leaves the count.
std::vector<std::shared_ptr<automation::WordList>> FakeLists(int& count, RemovalCall call);

}  // namespace testsupport
