#pragma once
// Document.BuiltInDocumentProperties of the fake document: FakeDocData::builtIn.

#include "automation/word_properties.h"

#include <QString>

#include <functional>
#include <map>

namespace testsupport {

class FakeBuiltInProperties : public automation::WordBuiltInProperties {
 public:
  // call records "SetProperty:<name>=<text>" on the document.
  FakeBuiltInProperties(std::map<QString, QString>& values, std::function<void(const QString&)> call)
      : values_(values), call_(std::move(call)) {}
  QString Value(const QString& name) override;
  void SetValue(const QString& name, const QString& text) override;

 private:
  std::map<QString, QString>& values_;
  std::function<void(const QString&)> call_;
};

}  // namespace testsupport
