#pragma once
// Document.Comments of the fake document: FakeDocData::comments comments.

#include "automation/word_comments.h"
#include "tests/support/fake_removal_call.h"

#include <memory>
#include <vector>

namespace testsupport {

// Comments 1..count; a deleted one leaves the count.
std::vector<std::shared_ptr<automation::WordComment>> FakeComments(int& count, RemovalCall call);

}  // namespace testsupport
