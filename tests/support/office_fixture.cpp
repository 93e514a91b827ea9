/*
 * Writes small fixture documents and reads documents back through a real office. Plain text, RTF
 * and HTML go straight to disk as bytes; MakeDocument gets its other formats by having the office
 * open a temporary RTF and save it under the target's format number. DocumentText goes the
 * opposite way, through a temporary text file. Both use the office passed in or, when that is
 * null, a lazily started one kept in a function-local static and quit by exit handlers.
 */
#include "tests/support/office_fixture.h"

#include "automation/lo/lo_factory.h"
#include "automation/lo/lo_process.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringConverter>

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace testing_office {

namespace {

std::unique_ptr<automation::WordApplication>& Shared() {
  static std::unique_ptr<automation::WordApplication> office;
  return office;
}

// Registered twice, so it may run twice: the first run empties the slot and the second returns at
// once. Exceptions stop here because one escaping an exit handler would terminate the program.
void QuitShared() {
  auto& office = Shared();
  if (!office) return;
  try {
    office->Quit();
  } catch (...) {
  }
  office.reset();
}

}  // namespace

automation::WordApplication& SharedOffice() {
  // Creating the slot before std::atexit is called matters: exit work runs in reverse order, so
  // QuitShared still finds the pointer alive.
  auto& office = Shared();
  // Dropping a dead office destroys the object, so a reference kept from an earlier call must not
  // be used after this one.
  if (office && !office->IsAlive()) office.reset();
  if (!office) {
    static const bool registered = [] {
      qAddPostRoutine(QuitShared);  // while the application object still exists
      std::atexit(QuitShared);
      return true;
    }();
    (void)registered;
    office = automation::lo::CreateLibreOfficeApplication();
  }
  return *office;
}

std::unique_ptr<automation::WordApplication> NewOffice() { return automation::lo::CreateLibreOfficeApplication(); }

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/pelmaron-test-XXXXXX")) {}

QByteArray Encode(const QString& text, const char* encoding) {
  QStringEncoder enc(encoding);
  if (!enc.isValid()) {
    ADD_FAILURE() << "no encoder for " << encoding;
    return text.toUtf8();
  }
  return enc.encode(text);
}

void WriteText(const QString& path, const QString& text, const char* encoding, const char* lineEnd, bool bom) {
  QString t = text;
  // Runs before encoding, so the line ends are encoded too. The text should hold bare "\n": with
  // the default lineEnd, "\r\n" in the input would come out as "\r\r\n".
  t.replace(QLatin1Char('\n'), QString::fromLatin1(lineEnd));
  QByteArray bytes = Encode(t, encoding);
  if (bom) bytes.prepend("\xEF\xBB\xBF");
  WriteBytes(path, bytes);
}

void WriteRtf(const QString& path, const QString& text, bool withPicture) {
  QByteArray body;
  // split keeps empty parts, so blank lines become empty paragraphs and empty text still gives one
  // paragraph.
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    for (QChar c : line) {
      const ushort u = c.unicode();
      // These three characters are RTF syntax and must be escaped to appear as text.
      if (u == '\\' || u == '{' || u == '}') {
        body += '\\';
        body += char(u);
      } else if (u < 0x80) {
        body += char(u);
      } else {
        body += "\\u" + QByteArray::number(static_cast<short>(u)) + "?";
      }
    }
    body += "\\par\n";
  }
  if (withPicture) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The goal size is in twips: 16 pixels at 96 dpi are 16 * 15 = 240, or 12 points.
    body += "{\\pict\\pngblip\\picw16\\pich16\\picwgoal240\\pichgoal240\n" + png.toHex() + "}\\par\n";
  }
  WriteBytes(path, "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}\n\\f0\\fs24 " + body + "}\n");
}

void WriteHtml(const QString& path, const QString& text) {
  QString body;
  for (const QString& line : text.split(QLatin1Char('\n')))
    body += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>\n");
  WriteBytes(path,
             (QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n") +
              body + QStringLiteral("</body></html>\n"))
                 .toUtf8());
}

int SaveFormatFor(const QString& path) {
  const QString ext = QFileInfo(path).suffix().toLower();
  if (ext == QLatin1String("doc")) return 0;
  if (ext == QLatin1String("docx")) return 16;
  if (ext == QLatin1String("rtf")) return 6;
  if (ext == QLatin1String("htm") || ext == QLatin1String("html")) return 8;
  if (ext == QLatin1String("txt")) return 2;
  return -1;
}

void MakeDocument(const QString& path, const QString& text, automation::WordApplication* office) {
  const QString ext = QFileInfo(path).suffix().toLower();
  // RTF needs no conversion, so this path never starts an office.
  if (ext == QLatin1String("rtf")) return WriteRtf(path, text);
  const int format = SaveFormatFor(path);
  if (format < 0) {
    ADD_FAILURE() << "no format for " << path.toStdString();
    return;
  }
  // Declared before the document is opened, so the folder is removed only after the document has
  // been closed.
  TempDir tmp;
  const QString rtf = tmp.File(QStringLiteral("source.rtf"));
  WriteRtf(rtf, text);
  auto& word = office ? *office : SharedOffice();
  automation::OpenArgs args;
  args.fileName = rtf;
  args.readOnly = true;
  auto doc = word.Documents().Open(args);
  doc->SaveAs(path, format);
  doc->Close(false);
}

QString DocumentText(const QString& path, automation::WordApplication* office) {
  TempDir tmp;
  const QString txt = tmp.File(QStringLiteral("text.txt"));
  auto& word = office ? *office : SharedOffice();
  automation::OpenArgs args;
  args.fileName = path;
  args.readOnly = true;
  auto doc = word.Documents().Open(args);
  doc->SaveAs(txt, 2);
  doc->Close(false);
  QStringDecoder dec(QStringDecoder::System);
  QString text = dec.decode(ReadBytes(txt));
  // A byte order mark left in place would count as the first character and spoil comparisons with
  // the expected text.
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  // After this, all trailing newlines are cut, so empty paragraphs at the end of a document are
  // not reported: "a\r\n\r\n" comes back as "a".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

// The macro must expand to a string literal, since it is joined with "/" at compile time.
QString CorpusFile(const QString& relative) { return QStringLiteral(PELMARON_CORPUS_DIR "/") + relative; }

int OurOfficeCount() {
  // The closing "-" keeps process ids apart: "/i12-" does not match a profile folder starting with
  // "/i123-".
  const QByteArray mine =
      QFile::encodeName(automation::lo::InstancesRoot()) + "/i" + QByteArray::number(::getpid()) + "-";
  int n = 0;
  for (const QFileInfo& p : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool ok = false;
    const pid_t pid = p.fileName().toInt(&ok);
    // Entries of /proc that are not process ids fail the number conversion and are skipped.
    if (!ok || !automation::lo::ProcessRunning(pid)) continue;
    QFile cmd(p.filePath() + QStringLiteral("/cmdline"));
    // A process can end between the listing and this open; it is then simply not counted.
    if (!cmd.open(QIODevice::ReadOnly)) continue;
    const QByteArray c = cmd.readAll();
    if (c.contains("soffice.bin") && c.contains(mine)) ++n;
  }
  return n;
}

int OurInstanceDirCount() {
  const QString prefix = QStringLiteral("i%1-").arg(::getpid());
  int n = 0;
  for (const QString& d : QDir(automation::lo::InstancesRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
    if (d.startsWith(prefix)) ++n;
  return n;
}

}  // namespace testing_office
