/*
 * Maps the locale's character set to a converter name and encodes text with it.
 */
#include "base/text/codepage.h"

#include <QStringEncoder>

#include <langinfo.h>

namespace text {

QByteArray SystemCodePage() {
  // Upper case and hyphens let one spelling match below: "utf8" becomes "UTF8", then "UTF-8".
  QByteArray cs = QByteArray(::nl_langinfo(CODESET)).toUpper().replace('_', '-');
  if (cs == "UTF8") return "UTF-8";
  // GB2312 and EUC-CN are subsets of GBK.
  if (cs == "CP936" || cs == "GB2312" || cs == "EUC-CN") return "GBK";
  if (cs.isEmpty() || cs == "ANSI-X3.4-1968" || cs == "ASCII" || cs == "US-ASCII") return "GBK";
  return cs;
}

QByteArray ToSystemCodePage(const QString& text) {
  const QByteArray name = SystemCodePage();
  QStringEncoder encode(name.constData());
  // Without a converter for that name, the text is written as UTF-8.
  if (!encode.isValid()) return text.toUtf8();
  return encode(text);
}

}  // namespace text
