/*
 * Treats the caller's string as pages divided by form feeds and edits it in place. Calls pass
 * through Enter before touching the text, so a failed check changes nothing, and a page number out
 * of range is logged before it is turned down.
 */
#include "tests/support/fake_pages.h"

#include "automation/word.h"

#include <QStringList>

namespace testsupport {

namespace {

class FakePages final : public automation::WordPages {
 public:
  FakePages(QString* text, std::function<void(const QString&)> log, std::function<void()> check)
      : text_(text), log_(std::move(log)), check_(std::move(check)) {}

  int Count() override {
    Enter(QStringLiteral("Pages.Count"));
    // Two breaks make three pages; an empty text is still one page.
    return int(text_->count(u'\f')) + 1;
  }

  bool Delete(int page) override {
    Enter(QStringLiteral("Pages.Delete:%1").arg(page));
    QStringList pages = text_->split(u'\f');
    if (page < 1 || page > pages.size()) return false;
    if (page < pages.size()) {
      pages.removeAt(page - 1);  // its text and the break after it
    } else {
      // In "a\f" page 2 is empty: there is nothing to take, so the answer is false and the break
      // waits for RemoveTrailingBreak.
      if (pages.last().isEmpty()) return false;
      pages.last().clear();
    }
    *text_ = pages.join(u'\f');
    return true;
  }

  bool RemoveTrailingBreak() override {
    Enter(QStringLiteral("Pages.RemoveTrailingBreak"));
    if (!text_->endsWith(u'\f')) return false;
    text_->chop(1);
    return true;
  }

 private:
  void Enter(const QString& call) {
    // Check first, so a call that throws here leaves no log entry.
    if (check_) check_();
    if (log_) log_(call);
  }
  QString* text_;
  std::function<void(const QString&)> log_;
  std::function<void()> check_;
};

}  // namespace

std::shared_ptr<automation::WordPages> MakeFakePages(QString* text, std::function<void(const QString&)> log,
                                                     std::function<void()> check) {
  return std::make_shared<FakePages>(text, std::move(log), std::move(check));
}

}  // namespace testsupport
