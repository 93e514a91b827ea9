#pragma once
// Document.BuiltInDocumentProperties by Word's English names, for the
// summary properties: "Title", "Subject", "Author", "Category", "Keywords",
// "Comments", "Manager", "Company", "Hyperlink base". Any other name fails
// with kErrBadArgument.

#include <QString>
#include <QStringList>

namespace automation {

// The nine names, in the order of the summary page.
inline const QStringList& SummaryPropertyNames() {
  static const QStringList names = {QStringLiteral("Title"),    QStringLiteral("Subject"),  QStringLiteral("Author"),
                                    QStringLiteral("Category"), QStringLiteral("Keywords"), QStringLiteral("Comments"),
                                    QStringLiteral("Manager"),  QStringLiteral("Company"),  QStringLiteral("Hyperlink base")};
  return names;
}

class WordBuiltInProperties {
 public:
  virtual ~WordBuiltInProperties() = default;
  virtual QString Value(const QString& name) = 0;
  virtual void SetValue(const QString& name, const QString& text) = 0;
};

}  // namespace automation
