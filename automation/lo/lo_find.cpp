// Find and replace over Writer: main text only, literal find text, optional
// width folding; text boxes and groups; hyperlink addresses.
#include "automation/lo/lo_document.h"

namespace automation::lo {

int LoDocument::ReplaceAllInMainText(const FindReplace&) {
  throw WordError(kErrGeneric, QStringLiteral("Not available yet."));
}
std::vector<std::shared_ptr<WordShape>> LoDocument::Shapes() {
  throw WordError(kErrGeneric, QStringLiteral("Not available yet."));
}
int LoDocument::HyperlinksCount() { throw WordError(kErrGeneric, QStringLiteral("Not available yet.")); }
QString LoDocument::HyperlinkAddress(int) { throw WordError(kErrGeneric, QStringLiteral("Not available yet.")); }
void LoDocument::SetHyperlinkAddress(int, const QString&) {
  throw WordError(kErrGeneric, QStringLiteral("Not available yet."));
}

}  // namespace automation::lo
