#pragma once
// Helpers for tests that drive a real office through automation/word.h:
// one office shared by a test program, temp folders, and small fixture
// documents written on the spot.

#include "automation/word.h"
#include "tests/support/files.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testing_office {

// The office shared by every test of this program; started on first use,
// started again when a test left it dead, quit when the program ends.
automation::WordApplication& SharedOffice();
// A fresh office the caller owns (for cases that kill or quit it).
std::unique_ptr<automation::WordApplication> NewOffice();

// The shared office seen as a run's own instance: Quit leaves it running for
// the next case.
class BorrowedOffice : public automation::WordApplication {
 public:
  explicit BorrowedOffice(automation::WordApplication& office) : o_(office) {}
  QString Version() override { return o_.Version(); }
  QString Path() override { return o_.Path(); }
  QString StartupPath() override { return o_.StartupPath(); }
  QString Name() override { return o_.Name(); }
  automation::WordOptions& Options() override { return o_.Options(); }
  void SetDisplayAlerts(int v) override { o_.SetDisplayAlerts(v); }
  void SetScreenUpdating(bool v) override { o_.SetScreenUpdating(v); }
  void SetAutomationSecurity(int v) override { o_.SetAutomationSecurity(v); }
  void SetVisible(bool v) override { o_.SetVisible(v); }
  automation::WordDocuments& Documents() override { return o_.Documents(); }
  void Quit() override {}
  bool IsAlive() override { return o_.IsAlive(); }
  void SetWatchdogSeconds(int s) override { o_.SetWatchdogSeconds(s); }

 private:
  automation::WordApplication& o_;
};

// A temp folder removed with the object.
class TempDir {
 public:
  TempDir();
  QString Path() const { return dir_.path(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

 private:
  QTemporaryDir dir_;
};

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Text in an 8-bit or UTF encoding ("GBK", "UTF-8"); lineEnd replaces "\n".
QByteArray Encode(const QString& text, const char* encoding);
void WriteText(const QString& path, const QString& text, const char* encoding = "UTF-8", const char* lineEnd = "\r\n",
               bool bom = false);
// A one-paragraph-per-line RTF (non-ASCII as \u escapes), optionally with a
// small picture (16x16 PNG) in its own paragraph at the end; and a UTF-8 web page.
void WriteRtf(const QString& path, const QString& text, bool withPicture = false);
void WriteHtml(const QString& path, const QString& text);

// Word's save format for an extension (".doc" 0, ".docx" 16, ".rtf" 6,
// ".htm"/".html" 8, ".txt" 2); -1 for others.
int SaveFormatFor(const QString& path);
// Writes a document with the given text in the format its extension names,
// through our office layer (an RTF converted by SaveAs).
void MakeDocument(const QString& path, const QString& text, automation::WordApplication* office = nullptr);
// The text of a document, read through the office (read-only open), paragraphs
// joined by '\n'. Works on .txt too.
QString DocumentText(const QString& path, automation::WordApplication* office = nullptr);

// A file of the shared corpus, by its path under the corpus folder.
QString CorpusFile(const QString& relative);

// soffice.bin processes started by this test program (profile under our
// instances folder and owned by this process).
int OurOfficeCount();
// Instance folders of this process still on disk.
int OurInstanceDirCount();

}  // namespace testing_office
