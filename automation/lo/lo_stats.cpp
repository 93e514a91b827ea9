// Statistics over Writer: built-in counts after repagination and the text the
// statistics window counts in.
#include "automation/lo/lo_document.h"

namespace automation::lo {

void LoDocument::Repaginate() { throw WordError(kErrGeneric, QStringLiteral("Not available yet.")); }
QVariant LoDocument::BuiltInDocumentProperty(int) {
  throw WordError(kErrGeneric, QStringLiteral("Not available yet."));
}
QString LoDocument::ContentText() { throw WordError(kErrGeneric, QStringLiteral("Not available yet.")); }
int LoDocument::TablesCount() { throw WordError(kErrGeneric, QStringLiteral("Not available yet.")); }
std::vector<QString> LoDocument::TableCellTexts(int) {
  throw WordError(kErrGeneric, QStringLiteral("Not available yet."));
}
int LoDocument::SectionsCount() { throw WordError(kErrGeneric, QStringLiteral("Not available yet.")); }
QString LoDocument::FirstSectionHeaderText(int) {
  throw WordError(kErrGeneric, QStringLiteral("Not available yet."));
}

}  // namespace automation::lo
