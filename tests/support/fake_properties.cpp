/*
 * Serves built-in properties from the shared map, accepting only names that SummaryPropertyNames
 * lists.
 */
#include "tests/support/fake_properties.h"

#include "automation/word.h"

namespace testsupport {

namespace {

void CheckName(const QString& name) {
  if (!automation::SummaryPropertyNames().contains(name))
    throw automation::WordError(automation::kErrBadArgument, QStringLiteral("Invalid procedure call or argument"));
}

}  // namespace

QString FakeBuiltInProperties::Value(const QString& name) {
  CheckName(name);
  auto it = values_.find(name);
  // A known name with no value reads as an empty string, not an error.
  return it == values_.end() ? QString() : it->second;
}

void FakeBuiltInProperties::SetValue(const QString& name, const QString& text) {
  CheckName(name);
  // Before the store, so a throw here keeps the old value.
  call_(QStringLiteral("SetProperty:%1=%2").arg(name, text));
  values_[name] = text;
}

}  // namespace testsupport
