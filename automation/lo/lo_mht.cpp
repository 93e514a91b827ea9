// Single-file web page export: the office writes HTML with its pictures as
// separate files into a private folder, and we pack that as MIME.
#include "automation/lo/lo_document.h"
#include "automation/lo/lo_uno.h"
#include "automation/mht_writer.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <osl/file.hxx>
#include <rtl/ustring.hxx>

#include <QDir>
#include <QTemporaryDir>

namespace automation::lo {

void SaveAsWebArchive(LoDocument& doc, const QString& target) {
  // Owner-only folder under the temp dir, removed with everything in it.
  QTemporaryDir work(QDir::tempPath() + QStringLiteral("/pelmaron-mht-XXXXXX"));
  if (!work.isValid()) throw WordError(kErrSaveFailed, QStringLiteral("No temporary folder for the web page export."));
  const QString html = work.filePath(QStringLiteral("page.htm"));

  Uno([&] {
    css::uno::Reference<css::frame::XStorable> storable(doc.Component(), css::uno::UNO_QUERY);
    if (!storable.is()) throw WordError(kErrSaveFailed, QStringLiteral("The document cannot be exported."));
    ::rtl::OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(ToOU(html), url) != osl::FileBase::E_None)
      throw WordError(kErrSaveFailed, QStringLiteral("The temporary export path is not valid."));
    css::uno::Sequence<css::beans::PropertyValue> args(2);
    args.getArray()[0] = Prop("FilterName", css::uno::Any(::rtl::OUString("HTML (StarWriter)")));
    args.getArray()[1] = Prop("Overwrite", css::uno::Any(true));
    storable->storeToURL(url, args);
  });
  mht::SaveHtmlAsWebArchive(html, target);
}

}  // namespace automation::lo
