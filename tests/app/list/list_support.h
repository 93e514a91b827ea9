#pragma once
// Helpers shared by the document-list tests.

#include "app/list/document_list.h"
#include "automation/environment.h"
#include "ui/common_dialog.h"
#include "ui/msgbox.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace listtest {

inline void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// Sets the docx flag for one test and puts the old value back.
class DocxFlag {
 public:
  explicit DocxFlag(bool on) : old_(automation::Env().IsDocxSupported) { automation::Env().IsDocxSupported = on; }
  ~DocxFlag() { automation::Env().IsDocxSupported = old_; }

 private:
  bool old_;
};

// Records message boxes and answers them from a list; restores the failing
// hook of the test main afterwards.
class Boxes {
 public:
  explicit Boxes(std::vector<automation::MsgResult> answers = {}) : answers_(std::move(answers)) {
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      calls.push_back(call);
      if (next_ < answers_.size()) return answers_[next_++];
      return call.defaultButton;
    });
  }
  ~Boxes() {
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
  }
  std::vector<ui::MsgBoxCall> calls;

 private:
  std::vector<automation::MsgResult> answers_;
  size_t next_ = 0;
};

// Answers CommonDialog1 for one test.
class DialogAnswer {
 public:
  explicit DialogAnswer(std::optional<QStringList> answer) {
    ui::CommonDialog::SetHook([this, answer](const ui::CommonDialog::Request& r) {
      requests.push_back(r);
      return answer;
    });
  }
  ~DialogAnswer() { ui::CommonDialog::SetHook({}); }
  std::vector<ui::CommonDialog::Request> requests;
};

inline QStringList Selected(const list::DocumentList& l) {
  QStringList s;
  for (int i = 0; i < l.count(); ++i)
    if (l.item(i)->isSelected()) s << l.item(i)->text();
  return s;
}

inline QString LastCount(const QSignalSpy& spy) { return spy.isEmpty() ? QString() : spy.last().at(0).toString(); }

}  // namespace listtest
