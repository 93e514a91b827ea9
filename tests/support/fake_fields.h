#pragma once
// Document.Fields of the fake document: FakeDocData::fields fields.

#include "automation/word_fields.h"
#include "tests/support/fake_removal_call.h"

#include <memory>
#include <vector>

namespace testsupport {

// Fields 1..count; an unlinked one leaves the count.
std::vector<std::shared_ptr<automation::WordField>> FakeFields(int& count, RemovalCall call);

}  // namespace testsupport
