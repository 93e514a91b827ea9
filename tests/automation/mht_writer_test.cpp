// The single-file web page writer: MIME structure, encodings, and that every
// picture the HTML refers to travels as a part at the location it names.
#include "automation/mht_writer.h"
#include "automation/word.h"
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace automation::mht {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Packs small pages from a temporary folder and reads the result back with a MIME parser written
// here, so the writer is judged by the format and not by its own code. Content types, base64 lines
// and charset detection are first tested alone. The folder tests then match the cid: references in
// the HTML with the ids of the parts in both directions, and check that saving replaces a file
// whole or leaves everything as it was. The picture helpers return a signature with filler behind
// it, enough for detection by first bytes but no real image.
QByteArray Png() { return QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR-png-body", 25); }
// The length is given because the signature holds a zero byte, where a QByteArray made from a
// plain C string would end: 4 + 2 + 14 = 20 bytes. The GIF below has no zero and needs no length.
QByteArray Jpeg() { return QByteArray("\xff\xd8\xff\xe0\0\x10JFIF-jpeg-body", 20); }
QByteArray Gif() { return QByteArray("GIF89a-gif-body"); }

struct ParsedPart {
  std::map<QByteArray, QByteArray> headers;  // lower-case names
  QByteArray body;                           // decoded
};
struct Parsed {
  std::map<QByteArray, QByteArray> headers;
  std::vector<ParsedPart> parts;
  // Set only when the closing boundary was read, so a cut-off archive and one without a boundary
  // both leave it false.
  bool closed = false;
};

// Reads headers from line i up to the blank line and leaves i on the first line of the body, or
// past the end if no blank line comes; callers therefore test i against the size before each
// access. Names are lowered because MIME ignores their case. A repeated name keeps its last value.
// Folded lines are not joined, so a value has to stand whole on one line.
std::map<QByteArray, QByteArray> ParseHeaders(const QList<QByteArray>& lines, qsizetype& i) {
  std::map<QByteArray, QByteArray> h;
  for (; i < lines.size() && !lines[i].isEmpty(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) h[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
  }
  ++i;  // the blank line
  return h;
}

// A deliberately strict reader: CR LF everywhere, base64 lines of at most 76.
Parsed Parse(const QByteArray& mime) {
  Parsed p;
  // Every CR LF also counts as one line feed, so the two numbers differ exactly when a line feed
  // stands without its CR.
  EXPECT_EQ(mime.count('\n'), mime.count("\r\n")) << "bare LF in archive";
  QList<QByteArray> lines = mime.split('\n');
  for (auto& l : lines)
    if (l.endsWith('\r')) l.chop(1);
  qsizetype i = 0;
  p.headers = ParseHeaders(lines, i);
  const QRegularExpression bre(QStringLiteral("boundary=\"([^\"]+)\""));
  // A missing content type reads as empty through operator[], finds no match, and ends in a result
  // without parts that is not closed.
  const auto m = bre.match(QString::fromLatin1(p.headers[QByteArray("content-type")]));
  if (!m.hasMatch()) return p;
  // MIME puts two hyphens before the declared boundary on each separator line: the value ab stands
  // in the body as --ab, and at the end as --ab--.
  const QByteArray boundary = "--" + m.captured(1).toLatin1();
  while (i < lines.size() && lines[i] != boundary) ++i;
  while (i < lines.size() && lines[i] == boundary) {
    ++i;
    ParsedPart part;
    part.headers = ParseHeaders(lines, i);
    QByteArray b64;
    // The prefix test stops at a separator and at the closing boundary alike. It cannot stop too
    // early, since the base64 alphabet has no hyphen. Blank lines before a separator add nothing
    // to the data.
    for (; i < lines.size() && !lines[i].startsWith(boundary); ++i) {
      EXPECT_LE(lines[i].size(), 76);
      b64 += lines[i];
    }
    part.body = QByteArray::fromBase64(b64);
    p.parts.push_back(part);
    // After a plain separator i already stands on it, and the outer loop goes on with the next
    // part.
    if (i < lines.size() && lines[i] == boundary + "--") {
      p.closed = true;
      break;
    }
  }
  return p;
}

TEST(MhtMagic, ContentTypeByFirstBytes) {
  // Lengths are given where the bytes hold zeros. The EMF case has its mark at offset 40, after 4
  // + 36 bytes; the same 40 bytes without the mark have to come out as unknown, so the first four
  // alone must not decide. Empty input is unknown too, not an error.
  struct Case {
    QByteArray head;
    const char* type;
  } cases[] = {
      {Png(), "image/png"},
      {Jpeg(), "image/jpeg"},
      {QByteArray("GIF87a...."), "image/gif"},
      {Gif(), "image/gif"},
      {QByteArray("BM\x36\0\0\0", 6), "image/bmp"},
      {QByteArray("II*\0\x08\0\0\0", 8), "image/tiff"},
      {QByteArray("MM\0*\0\0\0\x08", 8), "image/tiff"},
      {QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16), "image/webp"},
      {QByteArray("\xd7\xcd\xc6\x9a\0\0", 6), "image/x-wmf"},
      {QByteArray("\x01\0\0\0", 4) + QByteArray(36, 'x') + QByteArray(" EMF\0\0\x01\0", 8), "image/x-emf"},
      {QByteArray("<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), "image/svg+xml"},
      {QByteArray("\x01\0\0\0", 4) + QByteArray(36, 'x'), "application/octet-stream"},
      {QByteArray("plain words"), "application/octet-stream"},
      {QByteArray(), "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentTypeFromMagic(c.head), QString::fromLatin1(c.type)) << c.type;
}

TEST(MhtBase64, WrappedAt76WithCrLfAndLossless) {
  // The sizes sit around the line limit: 57 bytes encode to exactly 76 characters, 58 to 80 and so
  // to a second line, and 114 to two full lines. Zero bytes give no line at all.
  for (int size : {0, 1, 56, 57, 58, 114, 1000}) {
    QByteArray data;
    for (int k = 0; k < size; ++k) data += char(k * 37 + 11);
    const QByteArray out = Base64Lines(data);
    QByteArray joined;
    for (QByteArray line : out.split('\n')) {
      // The piece behind the last line feed is empty, as is the whole output for size 0.
      if (line.isEmpty()) continue;
      ASSERT_TRUE(line.endsWith('\r')) << size;
      line.chop(1);
      EXPECT_LE(line.size(), 76) << size;
      joined += line;
    }
    EXPECT_EQ(QByteArray::fromBase64(joined), data) << size;
    // Rounds up to whole lines: 76 characters give 151 / 76 = 1, and 80 give 155 / 76 = 2.
    // Together with the checks above, this means that the last line ends in CR LF too and that no
    // blank lines are added.
    EXPECT_EQ(out.count("\r\n"), (data.toBase64().size() + 75) / 76) << size;
  }
}

TEST(MhtCharset, FromMetaOrUtf8) {
  // The names are found in either case and with either kind of quote, and come back in lower case:
  // GBK gives gbk. A page that names none counts as utf-8.
  struct Case {
    const char* html;
    const char* charset;
  } cases[] = {
      {"<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>", "utf-8"},
      {"<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=GBK\">", "gbk"},
      {"<meta charset='windows-1252'>", "windows-1252"},
      {"<html><body>no meta</body></html>", "utf-8"},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlCharset(c.html), QString::fromLatin1(c.charset)) << c.html;
}

class MhtFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp_.isValid());
    root_ = tmp_.path();
    ASSERT_TRUE(QDir(root_).mkpath(QStringLiteral("page/sub")));
    page_ = root_ + QStringLiteral("/page");
    WriteBytes(page_ + QStringLiteral("/a.png"), Png());
    WriteBytes(page_ + QStringLiteral("/b c.jpg"), Jpeg());
    WriteBytes(page_ + QStringLiteral("/图片.gif"), Gif());
    // The two extra bytes tell this picture from a.png, so a part carrying the wrong one of the
    // two is noticed.
    WriteBytes(page_ + QStringLiteral("/sub/bg.png"), Png() + "bg");
    WriteBytes(page_ + QStringLiteral("/style.css"), "p { color: red }");
    // This file exists, so when it is not packed the reason is its place outside the page folder
    // and not a failed read.
    WriteBytes(root_ + QStringLiteral("/outside.png"), Png());
  }
  QTemporaryDir tmp_;
  QString root_, page_;
};

TEST_F(MhtFolder, EveryReferencedPictureIsAPartUnderTheIdTheHtmlNames) {
  // The references differ in every way the writer has to cope with: double, single and no quotes,
  // an upper-case attribute, percent-encoded names, a url() in a style block and a table
  // background. Two pictures are named twice but may travel only once. The escaped bytes in the
  // paragraph are 转换 in UTF-8.
  const QByteArray html =
      "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>"
      "<link rel=\"stylesheet\" href=\"style.css\"/>"
      "<style>body { background: url('sub/bg.png') }</style></head>"
      "<body><p>\xe8\xbd\xac\xe6\x8d\xa2</p>"
      "<img src=\"a.png\"/><img SRC='a.png'/><img src=b%20c.jpg>"
      "<img src=\"%E5%9B%BE%E7%89%87.gif\"/>"
      "<a href=\"#top\">top</a><a href=\"http://example.com/x.png\">web</a>"
      "<img src=\"../outside.png\"/><img src=\"gone.png\"/>"
      "<table background=\"sub/bg.png\"><tr><td/></tr></table></body></html>";
  WriteBytes(page_ + QStringLiteral("/page.htm"), html);

  const Archive archive = FromHtmlFile(page_ + QStringLiteral("/page.htm"), QStringLiteral("报告 1"));
  const Parsed parsed = Parse(Write(archive, QStringLiteral("----=_Test_Boundary")));

  EXPECT_EQ(parsed.headers.at("mime-version"), "1.0");
  EXPECT_TRUE(parsed.headers.at("content-type").startsWith("multipart/related;"));
  ASSERT_TRUE(parsed.closed) << "closing boundary missing";
  ASSERT_EQ(parsed.parts.size(), 6u);  // the HTML, a.png, b c.jpg, 图片.gif, sub/bg.png, style.css

  const ParsedPart& htmlPart = parsed.parts[0];
  EXPECT_EQ(htmlPart.headers.at("content-type"), "text/html; charset=\"utf-8\"");
  EXPECT_EQ(htmlPart.headers.at("content-transfer-encoding"), "base64");
  const QString text = QString::fromUtf8(htmlPart.body);
  EXPECT_TRUE(text.contains(QStringLiteral("<p>转换</p>")));

  std::map<QString, const ParsedPart*> byId;
  std::set<QString> locations;
  // Starts at 1 because part 0 is the HTML itself, which no reference names.
  for (std::size_t k = 1; k < parsed.parts.size(); ++k) {
    const ParsedPart& p = parsed.parts[k];
    EXPECT_EQ(p.headers.at("content-transfer-encoding"), "base64");
    const QString loc = QString::fromLatin1(p.headers.at("content-location"));
    EXPECT_TRUE(loc.startsWith(QStringLiteral("file:///"))) << loc.toStdString();
    EXPECT_TRUE(locations.insert(loc).second) << "two parts at " << loc.toStdString();
    // at() would throw on a missing header; an empty id fails the next check with a message
    // instead.
    const QByteArray id = p.headers.count("content-id") ? p.headers.at("content-id") : QByteArray();
    ASSERT_TRUE(id.startsWith('<') && id.endsWith('>')) << id.constData();
    // The header writes the id in angle brackets and the reference does not: <x> belongs to cid:x.
    EXPECT_TRUE(byId.emplace(QString::fromLatin1(id.mid(1, id.size() - 2)), &p).second) << id.constData();
  }
  // Every cid: reference of the HTML is a part, and every part is referenced.
  std::set<QString> referenced;
  // Attributes fill the first group and url() the second, so one of the two is always empty in a
  // match.
  const QRegularExpression ref(QStringLiteral("(?:src|href|background)=[\"']?cid:([^\"'\\s>]+)|url\\('?cid:([^')]+)"),
                               QRegularExpression::CaseInsensitiveOption);
  for (auto it = ref.globalMatch(text); it.hasNext();) {
    const auto m = it.next();
    referenced.insert(m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
  }
  for (const QString& r : referenced) EXPECT_TRUE(byId.count(r)) << "no part for cid:" << r.toStdString();
  // Each reference has a part, so equal sizes mean that no part is left unreferenced.
  EXPECT_EQ(referenced.size(), byId.size());
  EXPECT_EQ(text.count(QStringLiteral("cid:")), 7);  // a.png twice, b c.jpg, 图片.gif, bg.png twice, style.css

  // Finds a part by the end of its location, in percent-encoded form: b c.jpg is looked up as
  // /b%20c.jpg. The slash in front keeps a.png from matching a longer name such as extra.png.
  auto partFor = [&](const QString& name) -> const ParsedPart* {
    for (const auto& [id, p] : byId)
      if (QString::fromLatin1(p->headers.at("content-location"))
              .endsWith(QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name, "/._-~"))))
        return p;
    return nullptr;
  };
  struct Expect {
    QString name;
    QByteArray data;
    const char* type;
  } expects[] = {
      {QStringLiteral("a.png"), Png(), "image/png"},
      {QStringLiteral("b c.jpg"), Jpeg(), "image/jpeg"},
      {QStringLiteral("图片.gif"), Gif(), "image/gif"},
      {QStringLiteral("sub/bg.png"), Png() + "bg", "image/png"},
  };
  for (const auto& e : expects) {
    const ParsedPart* p = partFor(e.name);
    ASSERT_NE(p, nullptr) << e.name.toStdString();
    EXPECT_EQ(p->body, e.data) << e.name.toStdString();
    EXPECT_EQ(p->headers.at("content-type"), QByteArray(e.type)) << e.name.toStdString();
  }
  // Links that are not our files stay as they were; nothing outside the folder is packed.
  EXPECT_TRUE(text.contains(QStringLiteral("href=\"#top\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("href=\"http://example.com/x.png\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("src=\"../outside.png\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("src=\"gone.png\"")));
  EXPECT_FALSE(text.contains(QStringLiteral("src=\"a.png\"")));
  // The local path may stand in the part headers but not in the text of the page.
  EXPECT_FALSE(text.contains(QStringLiteral("file:///")));
}

TEST_F(MhtFolder, StylesheetTravelsAsCss) {
  WriteBytes(page_ + QStringLiteral("/page.htm"), "<link rel=\"stylesheet\" href=\"style.css\"/><img src=\"a.png\">");
  const Archive archive = FromHtmlFile(page_ + QStringLiteral("/page.htm"), QStringLiteral("x"));
  ASSERT_EQ(archive.resources.size(), 2u);
  // CSS text has no magic bytes, so its type cannot come from the content as it does for pictures.
  // The indexes also fix that resources follow the order in which the page names them.
  EXPECT_EQ(archive.resources[0].contentType, QStringLiteral("text/css"));
  EXPECT_EQ(archive.resources[1].contentType, QStringLiteral("image/png"));
}

TEST_F(MhtFolder, SaveReplacesTargetWholeAndFailsWithoutLeavingFiles) {
  const QString htm = page_ + QStringLiteral("/page.htm");
  WriteBytes(htm, "<html><body><img src=\"a.png\"></body></html>");
  QTemporaryDir outDir;
  const QString target = outDir.path() + QStringLiteral("/out.mht");
  WriteBytes(target, QByteArray(100000, 'z'));  // longer than the archive: no tail may survive
  SaveHtmlAsWebArchive(htm, target);
  const QByteArray written = ReadBytes(target);
  EXPECT_TRUE(written.startsWith("MIME-Version: 1.0\r\n"));
  EXPECT_FALSE(written.contains("zzzz"));
  EXPECT_EQ(Parse(written).parts.size(), 2u);

  struct Case {
    const char* what;
    QString target;
  } cases[] = {
      {"target is a folder", outDir.path() + QStringLiteral("/folder.mht")},
      {"folder missing", outDir.path() + QStringLiteral("/missing/x.mht")},
  };
  ASSERT_TRUE(QDir(outDir.path()).mkdir(QStringLiteral("folder.mht")));
  // Gives the folder something to lose, so that a save which cleared it away would be noticed.
  WriteBytes(outDir.path() + QStringLiteral("/folder.mht/keep.txt"), "keep");
  for (const auto& c : cases) {
    // Hidden entries are listed too, so a temporary file left under a dotted name shows up.
    const QStringList before = QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_THROW(SaveHtmlAsWebArchive(htm, c.target), WordError) << c.what;
    EXPECT_EQ(QDir(outDir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before) << c.what;
  }
  EXPECT_EQ(ReadBytes(outDir.path() + QStringLiteral("/folder.mht/keep.txt")), "keep");
  EXPECT_THROW(SaveHtmlAsWebArchive(page_ + QStringLiteral("/none.htm"), target), WordError);
  EXPECT_EQ(ReadBytes(target), written);  // a failed pack leaves the earlier file alone
}

}  // namespace
}  // namespace automation::mht
