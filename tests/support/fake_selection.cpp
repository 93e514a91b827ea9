/*
 * Moves an insertion point through a plain string and puts file texts in at it. The calls hold the
 * lock from enter for their whole run and log before they act. A page break is only remembered
 * until the next InsertFile, which writes it in front of that file's text.
 */
#include "tests/support/fake_selection.h"

#include "automation/word.h"

namespace testsupport {

namespace {

qsizetype LineStart(const QString& t, qsizetype pos) {
  // At 0 the search must be skipped: a start of -1 would make lastIndexOf begin at the end of the
  // text.
  const qsizetype nl = pos > 0 ? t.lastIndexOf(u'\n', pos - 1) : -1;
  return nl + 1;
}
qsizetype LineEnd(const QString& t, qsizetype pos) {
  const qsizetype nl = t.indexOf(u'\n', pos);
  return nl < 0 ? t.size() : nl;
}

}  // namespace

FakeSelection::FakeSelection(QString* text, std::function<QString(const QString&)> readFile,
                             std::function<void(const QString&)> log, std::function<Lock()> enter)
    : text_(text), readFile_(std::move(readFile)), log_(std::move(log)), enter_(std::move(enter)) {}

void FakeSelection::HomeKey(int unit) {
  const Lock lock = enter_();
  log_(QStringLiteral("HomeKey:%1").arg(unit));
  pos_ = unit == automation::wdStory ? 0 : LineStart(*text_, pos_);
}

void FakeSelection::EndKey(int unit) {
  const Lock lock = enter_();
  log_(QStringLiteral("EndKey:%1").arg(unit));
  pos_ = unit == automation::wdStory ? text_->size() : LineEnd(*text_, pos_);
}

void FakeSelection::MoveDown(int unit, int count) {
  const Lock lock = enter_();
  log_(QStringLiteral("MoveDown:%1:%2").arg(unit).arg(count));
  for (int i = 0; i < count; ++i) {
    const qsizetype end = LineEnd(*text_, pos_);
    if (end >= text_->size()) break;  // stays on the last line
    // Lands at the start of the next line; the column is not kept.
    pos_ = end + 1;
  }
}

void FakeSelection::MoveUp(int unit, int count) {
  const Lock lock = enter_();
  log_(QStringLiteral("MoveUp:%1:%2").arg(unit).arg(count));
  for (int i = 0; i < count; ++i) {
    const qsizetype start = LineStart(*text_, pos_);
    // On the first line the point stays where it is, which need not be offset 0.
    if (start == 0) break;
    pos_ = LineStart(*text_, start - 1);
  }
}

void FakeSelection::InsertBreak(int type) {
  const Lock lock = enter_();
  log_(QStringLiteral("InsertBreak:%1").arg(type));
  pendingBreak_ = true;
}

void FakeSelection::InsertFile(const QString& fileName) {
  const Lock lock = enter_();
  log_(QStringLiteral("InsertFile:") + fileName);
  QString content = readFile_(fileName);  // throws: nothing changes
  if (pendingBreak_) content.prepend(u'\f');
  pendingBreak_ = false;
  // Paragraphs stay whole: the line at the point is split there.
  if (pos_ > LineStart(*text_, pos_)) content.prepend(u'\n');
  const bool splitAfter = pos_ < LineEnd(*text_, pos_);
  if (splitAfter) content.append(u'\n');
  text_->insert(pos_, content);
  // With the point between "ab" and "cd", inserting X after a break gives "ab\n\fX\ncd"; leaving
  // out the added newline puts the point right after X.
  pos_ += content.size() - (splitAfter ? 1 : 0);
}

}  // namespace testsupport
