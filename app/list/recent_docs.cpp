/*
 * Reads the whole XBEL file into memory, checks it, then streams it through a reader and a writer
 * into a temporary file that takes its place on commit. Adding and clearing share that one pass:
 * adding matches the encoded URLs of its paths against the bookmarks already there, clearing
 * passes no paths and drops bookmarks on the way. Both entry points check existing content first,
 * since the pass itself does not look at the root's name. A failure before the commit leaves the
 * old file in place.
 */
#include "app/list/recent_docs.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace list {
namespace {

// These strings both declare the prefixes on a new root and qualify the elements below it. They
// must match exactly, or the writer makes up a prefix of its own.
const QString kBookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString kMimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

QString Now() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs); }

QString Href(const QString& path) {
  return QString::fromLatin1(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded());
}

void WriteBookmark(QXmlStreamWriter& w, const QString& href, const QString& path, const QString& now) {
  static const QMimeDatabase mimes;
  w.writeStartElement(QStringLiteral("bookmark"));
  w.writeAttribute(QStringLiteral("href"), href);
  w.writeAttribute(QStringLiteral("added"), now);
  w.writeAttribute(QStringLiteral("modified"), now);
  w.writeAttribute(QStringLiteral("visited"), now);
  w.writeStartElement(QStringLiteral("info"));
  w.writeStartElement(QStringLiteral("metadata"));
  w.writeAttribute(QStringLiteral("owner"), QStringLiteral("http://freedesktop.org"));
  // An empty element takes attributes until the next element is written, so the type below lands
  // on mime-type.
  w.writeEmptyElement(kMimeNs, QStringLiteral("mime-type"));
  w.writeAttribute(QStringLiteral("type"), mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension).name());
  w.writeStartElement(kBookmarkNs, QStringLiteral("applications"));
  w.writeEmptyElement(kBookmarkNs, QStringLiteral("application"));
  w.writeAttribute(QStringLiteral("name"), QStringLiteral("Pelmaron"));
  w.writeAttribute(QStringLiteral("exec"), QStringLiteral("'pelmaron %u'"));
  w.writeAttribute(QStringLiteral("modified"), now);
  w.writeAttribute(QStringLiteral("count"), QStringLiteral("1"));
  w.writeEndElement();  // applications
  w.writeEndElement();  // metadata
  w.writeEndElement();  // info
  w.writeEndElement();  // bookmark
}

// Reads on after the root was accepted, because an error can still come in the last bytes.
bool Parses(const QByteArray& data) {
  QXmlStreamReader r(data);
  bool root = false;
  while (!r.atEnd()) {
    r.readNext();
    if (r.isStartElement() && !root) {
      if (r.name() != QLatin1String("xbel")) return false;
      root = true;
    }
  }
  return !r.hasError() && root;
}

// Copies the existing document token by token. Bookmarks are dropped when
// clearing; a bookmark for a path being added gets new times; the new
// bookmarks go in before the root closes.
bool Rewrite(const QByteArray& old, const QStringList& add, bool clear) {
  const QString now = Now();
  QHash<QString, QString> pending;  // href -> path, in the order of first appearance
  QStringList order;
  for (const QString& p : add) {
    const QString href = Href(p);
    if (!pending.contains(href)) {
      pending.insert(href, p);
      order << href;
    }
  }

  QSaveFile out(RecentDocsFile());
  // The temporary file is created in the target's folder, so the folder must exist before open.
  QDir().mkpath(QFileInfo(out.fileName()).path());
  if (!out.open(QIODevice::WriteOnly)) return false;
  QXmlStreamWriter w(&out);
  w.setAutoFormatting(true);

  // Follows order, as the hash has none, and skips the hrefs that were already updated in place.
  auto writeNew = [&] {
    for (const QString& href : order)
      if (pending.contains(href)) WriteBookmark(w, href, pending.value(href), now);
  };

  if (old.isEmpty()) {
    w.writeStartDocument();
    w.writeNamespace(kBookmarkNs, QStringLiteral("bookmark"));
    w.writeNamespace(kMimeNs, QStringLiteral("mime"));
    w.writeStartElement(QStringLiteral("xbel"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    writeNew();
    w.writeEndElement();
    w.writeEndDocument();
    return out.commit();
  }

  QXmlStreamReader r(old);
  int depth = 0;
  int skipDepth = -1;  // inside a dropped bookmark
  while (!r.atEnd()) {
    r.readNext();
    if (r.hasError()) return false;  // out is discarded: the old file stays
    if (r.isStartElement()) {
      ++depth;
      if (skipDepth >= 0) continue;
      if (depth == 2 && r.name() == QLatin1String("bookmark")) {
        if (clear) {
          skipDepth = depth;
          continue;
        }
        const QString href = r.attributes().value(QLatin1String("href")).toString();
        if (pending.contains(href)) {
          // Taken off the list here, so that writeNew does not add the path a second time.
          pending.remove(href);
          // The start tag is built by hand to replace its two times; the other attributes are
          // kept, and the children and the end tag are copied by later turns of the loop.
          w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
          for (const QXmlStreamAttribute& a : r.attributes()) {
            if (a.namespaceUri().isEmpty() &&
                (a.name() == QLatin1String("modified") || a.name() == QLatin1String("visited")))
              continue;
            w.writeAttribute(a);
          }
          w.writeAttribute(QStringLiteral("modified"), now);
          w.writeAttribute(QStringLiteral("visited"), now);
          continue;
        }
      }
      w.writeCurrentToken(r);
    } else if (r.isEndElement()) {
      // d is the level of the element being closed. With a bookmark dropped at 2, a child's end
      // tag at 3 is skipped, and the bookmark's own at 2 is skipped as well and ends the dropping.
      const int d = depth--;
      if (skipDepth >= 0) {
        if (d == skipDepth) skipDepth = -1;
        continue;
      }
      if (d == 1) writeNew();  // closing the root
      w.writeCurrentToken(r);
    } else if (skipDepth < 0 && !r.isStartDocument() && !r.isEndDocument()) {
      if (r.isWhitespace()) continue;  // auto-formatting lays it out again
      w.writeCurrentToken(r);
    } else if (r.isStartDocument()) {
      w.writeStartDocument();
    } else if (r.isEndDocument()) {
      w.writeEndDocument();
    }
  }
  if (r.hasError()) return false;
  return out.commit();
}

}  // namespace

QString RecentDocsFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/recently-used.xbel");
}

bool AddRecentDocs(const QStringList& paths) {
  if (paths.isEmpty()) return false;
  QByteArray old;
  QFile in(RecentDocsFile());
  if (in.exists()) {
    if (!in.open(QIODevice::ReadOnly)) return false;
    old = in.readAll();
    in.close();
    // Blank content counts as no file and gets a fresh root; other content must parse or it is
    // left alone.
    if (!old.trimmed().isEmpty() && !Parses(old)) return false;
    if (old.trimmed().isEmpty()) old.clear();
  }
  return Rewrite(old, paths, false);
}

bool ClearRecentDocs() {
  QFile in(RecentDocsFile());
  if (!in.exists() || !in.open(QIODevice::ReadOnly)) return false;
  const QByteArray old = in.readAll();
  in.close();
  if (old.trimmed().isEmpty() || !Parses(old)) return false;
  return Rewrite(old, {}, true);
}

}  // namespace list
