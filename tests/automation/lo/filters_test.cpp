// Filter choice without an office: what reaches the office, and with which
// filter, is decided from the name and the first bytes.
#include "automation/lo/lo_filters.h"
#include "automation/lo/lo_process.h"
#include "tests/support/office_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace automation::lo;
using testing_office::TempDir;
using testing_office::WriteBytes;

namespace {

// The length is given because the data contains zero bytes: without it QByteArray would stop at
// the first one and keep 8 of the 12 bytes. The same holds for kZip, which would shrink from 8 to
// 5.
const QByteArray kOle("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12);
const QByteArray kZip("PK\x03\x04\x14\0\0\0", 8);

// No file is created for these rows; the choice gets the name and the leading bytes directly.
struct LoadCase {
  const char* name;
  QByteArray bytes;
  const char* filter;  // "" = refused
};

}  // namespace

// For .doc and .docx the content decides between the filters, and unknown content is refused. The
// .htm and .txt rows are accepted by name, even with arbitrary or empty content, while .odt and a
// name without an extension are refused although their bytes are a known container.
TEST(LoadFilter, ChosenFromNameAndContent) {
  const LoadCase cases[] = {
      {"a.doc", kOle, "MS Word 97"},
      {"a.DOC", kOle, "MS Word 97"},
      {"a.docx", kZip, "MS Word 2007 XML"},
      {"a.docx", kOle, "MS Word 2007 XML"},  // encrypted OOXML is an OLE container
      {"a.doc", kZip, "MS Word 2007 XML"},   // a .docx renamed .doc
      {"a.doc", "{\\rtf1\\ansi hello}", "Rich Text Format"},
      {"a.docx", "\xEF\xBB\xBF  {\\rtf1 x}", "Rich Text Format"},
      {"a.rtf", "{\\rtf1\\ansi hello}", "Rich Text Format"},
      {"a.doc", "<html><body>x</body></html>", "HTML (StarWriter)"},
      {"a.htm", "anything at all", "HTML (StarWriter)"},
      {"a.HTML", "<p>x</p>", "HTML (StarWriter)"},
      {"a.txt", "plain", "Text (encoded)"},
      {"a.txt", "", "Text (encoded)"},
      // Garbage never reaches the office (it would load as plain text).
      {"a.docx", "\x13\x99random bytes\xff\x00", ""},
      {"a.doc", "just some text", ""},
      {"a.rtf", "not rtf", ""},
      {"a.doc", "", ""},
      {"a.docx", "", ""},
      {"a.odt", kZip, ""},
      {"noext", kOle, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A refusal is an empty filter name, not an exception.
    const FilterChoice f = ChooseLoadFilter(QString::fromUtf8(c.name), c.bytes);
    EXPECT_EQ(f.filterName, QString::fromUtf8(c.filter)) << c.bytes.left(20).toHex().constData();
  }
}

// The options string holds the charset, the line end, two empty fields and whether there is a BOM.
// Text without any line end gets CRLF, and a lone \xE9, which is not valid UTF-8, leads to GBK.
TEST(LoadFilter, TextKeepsEncodingLineEndAndBom) {
  const QByteArray gbk("\xC4\xE3\xBA\xC3\r\n\xCA\xC0\xBD\xE7\r\n");  // 你好 世界 in GBK
  struct Case {
    const char* what;
    // The UTF-16 rows give their length because of the zero bytes. In the last one \x0D\x4E is a
    // single character, so line ends must be looked for in two-byte units: a search by bytes would
    // find a CR that is not there.
    QByteArray bytes;
    const char* options;
  } cases[] = {
      {"gbk crlf", gbk, "GBK,CRLF,,,false"},
      {"utf8 lf", QByteArray("\xE4\xBD\xA0\xE5\xA5\xBD\nx\n"), "UTF8,LF,,,false"},
      {"utf8 bom crlf", QByteArray("\xEF\xBB\xBF\xE4\xBD\xA0\r\n"), "UTF8,CRLF,,,true"},
      {"cr only", QByteArray("\xE4\xBD\xA0\rb"), "UTF8,CR,,,false"},
      {"no line end", QByteArray("\xE4\xBD\xA0"), "UTF8,CRLF,,,false"},
      {"latin1 byte", QByteArray("caf\xE9\n"), "GBK,LF,,,false"},
      {"utf16le bom crlf", QByteArray("\xFF\xFE\x60\x4F\r\0\n\0", 8), "UNICODE,CRLF,,,true"},
      {"utf16le bom lf", QByteArray("\xFF\xFEx\0\n\0", 6), "UNICODE,LF,,,true"},
      {"utf16le, CR byte inside a character", QByteArray("\xFF\xFE\x0D\x4E\n\0", 6), "UNICODE,LF,,,true"},
  };
  // The test runs in a UTF-8 locale (C.UTF-8): ASCII-only text takes the
  // locale's charset, invalid UTF-8 the Chinese code page.
  ASSERT_EQ(LocaleTextCharset(), QStringLiteral("UTF8"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FilterChoice f = ChooseLoadFilter(QStringLiteral("x.txt"), c.bytes);
    EXPECT_EQ(f.filterName, QStringLiteral("Text (encoded)"));
    EXPECT_EQ(f.filterOptions, QString::fromLatin1(c.options));
  }
  EXPECT_EQ(ChooseLoadFilter(QStringLiteral("x.txt"), "ascii only\n").filterOptions, QStringLiteral("UTF8,LF,,,false"));
}

TEST(SaveFormat, WordNumbersMapToFilters) {
  struct Case {
    int format;
    const char* filter;
  } cases[] = {{0, "MS Word 97"},
               {16, "MS Word 2007 XML"},
               {6, "Rich Text Format"},
               {8, "HTML (StarWriter)"},
               {2, "Text (encoded)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    auto f = FilterForSaveFormat(c.format);
    // Stops the test before the optional is dereferenced below, which would be undefined if it
    // were empty.
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->filterName, QString::fromLatin1(c.filter));
  }
  // Text saved by number has no source file to copy settings from, so it gets CRLF and no BOM. The
  // charset expected here relies on the UTF-8 locale.
  EXPECT_EQ(FilterForSaveFormat(2)->filterOptions, QStringLiteral("UTF8,CRLF,,,false"));
  // Mostly direct neighbours of supported numbers, so a range check in place of exact values would
  // fail here.
  for (int unknown : {-1, 1, 3, 7, 9, 12, 17, 100}) EXPECT_FALSE(FilterForSaveFormat(unknown).has_value()) << unknown;
}

TEST(LockFiles, OnlyOursAreRecognised) {
  TempDir tmp;
  const QString doc = tmp.File("报告 #1.docx");
  // The lock file lies in the document's folder, and the blank and # in the name go into it
  // unescaped.
  EXPECT_EQ(LockFileFor(doc), tmp.File(".~lock.报告 #1.docx#"));
  // Ownership is decided by the whole profile address at the end of the lock line. The row ending
  // in i1-0-y differs by one letter and must count as foreign, so comparing only the common folder
  // is not enough.
  const QString ours = QStringLiteral("file:///tmp/pelmaron-office-0/i1-0-x/profile");
  struct Case {
    const char* what;
    QByteArray content;
    bool ours;
  } cases[] = {
      {"ours", ",root,host,26.12.2026 03:00,file:///tmp/pelmaron-office-0/i1-0-x/profile;", true},
      {"ours, escaped comma in the name",
       "Doe\\, John,root,host,26.12.2026 03:00,file:///tmp/pelmaron-office-0/i1-0-x/profile;", true},
      {"another profile of ours", ",root,host,26.12.2026 03:00,file:///tmp/pelmaron-office-0/i1-0-y/profile;", false},
      {"the user's office", ",root,host,26.12.2026 03:00,file:///root/.config/libreoffice/4;", false},
      {"empty", "", false},
      {"garbage", "\x01\x02", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for each row, since the removal below deletes the file whenever it is ours.
    WriteBytes(LockFileFor(doc), c.content);
    // Must come before the removal, while the file still exists.
    EXPECT_EQ(LockFileIsOurs(LockFileFor(doc), ours), c.ours);
    RemoveOurLockFiles({LockFileFor(doc)}, ours);
    // Foreign, empty and unreadable lock files must survive the removal, as deleting one could
    // take away the lock of another running office.
    EXPECT_EQ(QFile::exists(LockFileFor(doc)), !c.ours);
  }
}
