// Single-file web page export: the office writes HTML, we pack it as MIME.
#include "automation/lo/lo_document.h"

namespace automation::lo {

void SaveAsWebArchive(LoDocument&, const QString&) {
  throw WordError(kErrSaveFailed, QStringLiteral("Not available yet."));
}

}  // namespace automation::lo
