#pragma once
// The fake document's selection: a character offset into its plain text,
// whose lines are its paragraphs ('\n'); a page break is '\f' before the
// content inserted after it.

#include "automation/word_selection.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

namespace testsupport {

class FakeSelection : public automation::WordSelection {
 public:
  // text: the document's main text; readFile gives a file's text or throws
  // WordError; log records a call ("HomeKey:6", "InsertFile:<path>"...);
  // enter holds the double's lock for the whole call and throws when the
  // document is no longer usable.
  using Lock = std::unique_lock<std::recursive_mutex>;
  FakeSelection(QString* text, std::function<QString(const QString&)> readFile,
                std::function<void(const QString&)> log, std::function<Lock()> enter);

  void HomeKey(int unit) override;
  void EndKey(int unit) override;
  void MoveDown(int unit, int count) override;
  void MoveUp(int unit, int count) override;
  void InsertBreak(int type) override;
  void InsertFile(const QString& fileName) override;

  qsizetype Position() const { return pos_; }

 private:
  QString* text_;
  std::function<QString(const QString&)> readFile_;
  std::function<void(const QString&)> log_;
  std::function<Lock()> enter_;
  qsizetype pos_ = 0;
  bool pendingBreak_ = false;
};

}  // namespace testsupport
