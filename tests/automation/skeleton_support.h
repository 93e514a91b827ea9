#pragma once
// Shared setup of the skeleton tests: a fake Word installed in Env(), a view
// double, a log file in a temporary folder, and the usual document step.

#include "automation/environment.h"
#include "automation/run.h"
#include "tests/support/fake_word.h"
#include "tests/support/print.h"
#include "tests/support/run_steps.h"
#include "tests/support/view_double.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace skeleton_test {

using namespace automation;

class SkeletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    Env().IsRecordError = true;
    Env().WatchdogSeconds = 120;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
    for (const QString& e : {QStringLiteral("/d/a.doc"), QStringLiteral("/d/b.doc"), QStringLiteral("/d/c.doc")})
      word_.AddDocument(e, QStringLiteral("text of ") + e);
  }
  void TearDown() override {
    installed_.reset();
    Env() = saved_;
  }

  static RunSpec Spec() { return testing_run::ReplaceLikeSpec(); }
  static QStringList Three() {
    return {QStringLiteral("/d/a.doc"), QStringLiteral("/d/b.doc"), QStringLiteral("/d/c.doc")};
  }

  static DocumentStep OpenSaveClose() { return testing_run::OpenSaveCloseStep(); }

  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
  }
  // The fields after the date of one log line.
  static QStringList Fields(const QString& line) { return line.split(u'\t').mid(1); }

  // Puts the fake's creations and quits into the view's record.
  void MarkWordEvents() {
    word_.OnEvent([this](const QString& e) {
      if (e.endsWith(QStringLiteral(":Create")) || e.endsWith(QStringLiteral(":Quit")) ||
          e.endsWith(QStringLiteral("CreateFailed")))
        view_.Mark(e);
    });
  }

  Environment saved_;
  QTemporaryDir dir_;
  testsupport::FakeWord word_;
  std::unique_ptr<testsupport::FakeWord::Installed> installed_;
  testsupport::ViewDouble view_;
};

}  // namespace skeleton_test
