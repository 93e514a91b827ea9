#pragma once
// How the fakes of the removal sub-objects report a call to their document:
// it is recorded ("DeleteHyperlink:2"), and throws when the document was
// told to fail that call.

#include <QString>

#include <functional>

namespace testsupport {

using RemovalCall = std::function<void(const QString& call)>;

}  // namespace testsupport
