/*
 * Turns an HTML file on disk and the neighbouring files it refers to into the bytes of one MIME
 * archive. SaveHtmlAsWebArchive drives the path: FromHtmlFile builds an Archive in memory, Write
 * serializes it, and the result is then saved to the target. FromHtmlFile loads resources while it
 * scans the markup, but only records the replacements and applies them after both scans. The
 * content ids it puts into the HTML are the ones Write later emits as part headers, so the two
 * must stay in step.
 */
#include "automation/mht_writer.h"

#include "automation/word.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <map>

namespace automation::mht {

namespace {

const QByteArray kCrLf = "\r\n";

// Magic texts may hold NUL bytes: take their length from the array.
template <std::size_t N>
bool StartsWith(const QByteArray& data, const char (&magic)[N], qsizetype offset = 0) {
  // N counts the literal's closing NUL, so N - 1 is the length of the magic: "II*\x00" is an array
  // of 5 and compares 4 bytes.
  const QByteArray m(magic, N - 1);
  return data.size() >= offset + m.size() && data.mid(offset, m.size()) == m;
}

// Location names must be plain ASCII in a MIME header.
QString Encode(const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text, "/._-~")); }

// One letter before the colon is enough, so "C:\a.png" counts as having a scheme just as "http:"
// and "cid:" do.
bool HasScheme(const QString& ref) {
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]*:"));
  return scheme.match(ref).hasMatch();
}

}  // namespace

QString ContentTypeFromMagic(const QByteArray& d) {
  if (StartsWith(d, "\x89PNG\r\n\x1a\n")) return QStringLiteral("image/png");
  if (StartsWith(d, "\xff\xd8\xff")) return QStringLiteral("image/jpeg");
  if (StartsWith(d, "GIF87a") || StartsWith(d, "GIF89a")) return QStringLiteral("image/gif");
  if (StartsWith(d, "BM")) return QStringLiteral("image/bmp");
  if (StartsWith(d, "II*\x00") || StartsWith(d, "MM\x00*")) return QStringLiteral("image/tiff");
  // RIFF is a container shared with other formats such as WAV, so the form name at offset 8
  // decides.
  if (StartsWith(d, "RIFF") && StartsWith(d, "WEBP", 8)) return QStringLiteral("image/webp");
  if (StartsWith(d, "\xd7\xcd\xc6\x9a") || StartsWith(d, "\x01\x00\x09\x00") || StartsWith(d, "\x02\x00\x09\x00"))
    return QStringLiteral("image/x-wmf");
  // The leading four bytes are too common to decide alone. The second test needs at least 44 bytes
  // of data, and shorter input falls through.
  if (StartsWith(d, "\x01\x00\x00\x00") && StartsWith(d, " EMF", 40)) return QStringLiteral("image/x-emf");
  // SVG is text without a fixed magic. Leading whitespace is dropped, and after an XML prolog the
  // "<svg" tag must appear within the first 512 bytes.
  const QByteArray head = d.left(512).trimmed().toLower();
  if (head.startsWith("<svg") || (head.startsWith("<?xml") && head.contains("<svg")))
    return QStringLiteral("image/svg+xml");
  return QStringLiteral("application/octet-stream");
}

QString HtmlCharset(const QByteArray& html) {
  static const QRegularExpression re(QStringLiteral("<meta[^>]*charset\\s*=\\s*[\"']?([A-Za-z0-9_:.\\-]+)"),
                                     QRegularExpression::CaseInsensitiveOption);
  // Only the first 4096 bytes are searched. Latin-1 decoding cannot fail, so the name can be read
  // before the real charset is known.
  const auto m = re.match(QString::fromLatin1(html.left(4096)));
  return m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
}

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray b64 = data.toBase64();
  QByteArray out;
  // Room for the text plus CR LF per line: 100 bytes give 136 characters, split 76 + 60, and 136 +
  // 2 + 2 = 140 is exactly the output size. Empty data gives no lines at all.
  out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < b64.size(); i += 76) {
    out += b64.mid(i, 76);
    out += kCrLf;
  }
  return out;
}

QByteArray Write(const Archive& archive, const QString& boundary) {
  // base64 never holds '-' or '_', so this boundary cannot occur in a part.
  const QByteArray b =
      boundary.isEmpty() ? "----=_NextPart_" + QUuid::createUuid().toByteArray(QUuid::Id128) : boundary.toLatin1();
  QByteArray out;
  out += "MIME-Version: 1.0" + kCrLf;
  out += "Content-Type: multipart/related; type=\"text/html\"; boundary=\"" + b + "\"" + kCrLf;
  out += kCrLf;
  out += "This is a multi-part message in MIME format." + kCrLf;

  auto part = [&](const QString& type, const QString& id, const QString& location, const QByteArray& data) {
    // The CR LF before the dashes belongs to the delimiter, not to the preceding part's data.
    out += kCrLf + "--" + b + kCrLf;
    out += "Content-Type: " + type.toLatin1() + kCrLf;
    out += "Content-Transfer-Encoding: base64" + kCrLf;
    if (!id.isEmpty()) out += "Content-ID: <" + id.toLatin1() + ">" + kCrLf;
    out += "Content-Location: " + location.toLatin1() + kCrLf;
    out += kCrLf;
    out += Base64Lines(data);
  };
  // The HTML must go first: without a "start" parameter, multipart/related takes its first part as
  // the root document.
  part(QStringLiteral("text/html; charset=\"%1\"")
           .arg(archive.charset.isEmpty() ? QStringLiteral("utf-8") : archive.charset),
       QString(), archive.htmlLocation, archive.html);
  for (const Resource& r : archive.resources) part(r.contentType, r.contentId, r.location, r.data);
  // The two dashes after the boundary mark the end of the archive.
  out += kCrLf + "--" + b + "--" + kCrLf;
  return out;
}

Archive FromHtmlFile(const QString& htmlPath, const QString& name) {
  QFile file(htmlPath);
  if (!file.open(QIODevice::ReadOnly))
    throw WordError(kErrSaveFailed, QStringLiteral("The web page written by the office cannot be read."));
  const QByteArray html = file.readAll();
  const QDir folder = QFileInfo(htmlPath).absoluteDir();
  // The trailing slash makes the prefix test in resolve exact: with "/t/web/", a file in "/t/web2"
  // does not match.
  const QString folderPath = QDir::cleanPath(folder.absolutePath()) + QLatin1Char('/');

  Archive archive;
  archive.charset = HtmlCharset(html);
  const QString base = Encode(name.isEmpty() ? QStringLiteral("page") : name);
  archive.htmlLocation = QStringLiteral("file:///") + base + QStringLiteral(".htm");

  std::map<QString, QString> urlOf;  // file path -> the URL its references get
  // The URL a reference is rewritten to, or "" when it is not one of ours.
  auto resolve = [&](const QString& ref) -> QString {
    QString r = ref.trimmed();
    if (r.isEmpty() || r.startsWith(QLatin1Char('#')) || r.startsWith(QLatin1Char('/')) || HasScheme(r)) return {};
    // Fragment and query are cut before percent-decoding, so an encoded "%23" in a file name
    // survives as "#".
    r = r.section(QLatin1Char('#'), 0, 0).section(QLatin1Char('?'), 0, 0);
    // Latin-1 round trip gives back the raw bytes; names are UTF-8.
    const QString rel = QString::fromUtf8(QByteArray::fromPercentEncoding(r.toLatin1()));
    const QString path = QDir::cleanPath(folder.absoluteFilePath(rel));
    // cleanPath has already folded any "..", so "../x.png" fails the prefix test here. Directories
    // are refused too.
    if (!path.startsWith(folderPath) || !QFileInfo(path).isFile()) return {};
    // A file referred to repeatedly is loaded once, and its later references reuse the first URL.
    auto it = urlOf.find(path);
    if (it != urlOf.end()) return it->second;
    QFile res(path);
    if (!res.open(QIODevice::ReadOnly)) return {};
    Resource resource;
    resource.data = res.readAll();
    resource.contentType = ContentTypeFromMagic(resource.data);
    // A stylesheet has no magic bytes, so its extension decides, but only when the content matched
    // nothing.
    if (resource.contentType == QLatin1String("application/octet-stream") &&
        path.endsWith(QLatin1String(".css"), Qt::CaseInsensitive))
      resource.contentType = QStringLiteral("text/css");
    resource.location =
        QStringLiteral("file:///") + base + QStringLiteral("_files/") + Encode(path.mid(folderPath.size()));
    // Letters and digits only, so the id needs no escaping inside a URL.
    QString suffix = QFileInfo(path).suffix();
    suffix.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
    // The number is taken before push_back, so the first resource is part1. It alone keeps ids
    // unique, since suffixes repeat.
    resource.contentId = QStringLiteral("part%1.%2@pelmaron")
                             .arg(archive.resources.size() + 1)
                             .arg(suffix.isEmpty() ? QStringLiteral("bin") : suffix);
    archive.resources.push_back(resource);
    const QString url = QStringLiteral("cid:") + resource.contentId;
    urlOf.emplace(path, url);
    return url;
  };

  // Work on Latin-1 text so every byte of any charset survives untouched.
  const QString text = QString::fromLatin1(html);
  static const QRegularExpression attr(
      QStringLiteral("\\b(src|background|href)(\\s*=\\s*)(\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"),
      QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression cssUrl(QStringLiteral("url\\(\\s*([\"']?)([^\"')]+)\\1\\s*\\)"),
                                         QRegularExpression::CaseInsensitiveOption);
  // Offsets refer to the unmodified text, never to the partly rewritten copy.
  struct Edit {
    qsizetype start, length;
    QString text;
  };
  std::vector<Edit> edits;
  for (auto it = attr.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    // Groups 4, 5 and 6 hold the double-quoted, single-quoted and bare value. Only the group that
    // took part is non-null, and replacing just that group leaves the quotes in place.
    int g = !m.captured(4).isNull() ? 4 : !m.captured(5).isNull() ? 5 : 6;
    const QString location = resolve(m.captured(g));
    if (!location.isEmpty()) edits.push_back({m.capturedStart(g), m.capturedLength(g), location});
  }
  for (auto it = cssUrl.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    const QString location = resolve(m.captured(2));
    if (!location.isEmpty()) edits.push_back({m.capturedStart(2), m.capturedLength(2), location});
  }
  // Replacing from the end backwards keeps the remaining offsets valid: an edit at 200 changes the
  // length only after the one at 40.
  std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.start > b.start; });
  QString rewritten = text;
  // Starts past the end so that the first edit, even one reaching the last character, passes the
  // overlap test.
  qsizetype lastStart = rewritten.size() + 1;
  for (const Edit& e : edits) {
    if (e.start + e.length > lastStart) continue;  // overlapping match: keep the first edit
    rewritten.replace(e.start, e.length, e.text);
    lastStart = e.start;
  }
  // The inserted URLs are ASCII, so converting back to Latin-1 loses nothing.
  archive.html = rewritten.toLatin1();
  return archive;
}

void SaveHtmlAsWebArchive(const QString& htmlPath, const QString& target) {
  // Runs before the target is opened, so an unreadable page leaves an existing target untouched.
  // Only the last extension is dropped: "a.b.mht" gives the name "a.b".
  const Archive archive = FromHtmlFile(htmlPath, QFileInfo(target).completeBaseName());
  const QByteArray bytes = Write(archive);
  QSaveFile out(target);
  // The size comparison also catches a short write. Without a successful commit, QSaveFile
  // discards its temporary file when it is destroyed by the throw.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
    throw WordError(kErrSaveFailed,
                    QStringLiteral("The single-file web page cannot be written: %1").arg(out.errorString()));
}

}  // namespace automation::mht
