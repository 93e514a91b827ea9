/*
 * Reads and writes the caller's margins, page size and orientation under the shared lock. A setter
 * takes the lock, runs the check, records the call and only then validates, so a refused value
 * still appears in the record while the data keeps its old one. The data must outlive the object,
 * which holds a bare pointer to it.
 */
#include "tests/support/fake_pagesetup.h"

#include "automation/word.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace testsupport {

namespace {

class FakePageSetup final : public automation::WordPageSetup {
 public:
  FakePageSetup(FakePageSetupData* d, FakeLock lock, std::function<void()> check,
                std::function<void(const QString&)> log)
      : d_(d), lock_(std::move(lock)), check_(std::move(check)), log_(std::move(log)) {}

  float TopMargin() override { return Read(d_->top); }
  float BottomMargin() override { return Read(d_->bottom); }
  float LeftMargin() override { return Read(d_->left); }
  float RightMargin() override { return Read(d_->right); }
  void SetTopMargin(float p) override { SetMargin("TopMargin", d_->top, p); }
  void SetBottomMargin(float p) override { SetMargin("BottomMargin", d_->bottom, p); }
  void SetLeftMargin(float p) override { SetMargin("LeftMargin", d_->left, p); }
  void SetRightMargin(float p) override { SetMargin("RightMargin", d_->right, p); }
  float PageWidth() override { return Read(d_->width); }
  float PageHeight() override { return Read(d_->height); }
  int Orientation() override {
    auto guard = lock_();
    check_();
    return d_->orientation;
  }
  void SetOrientation(int orientation) override {
    auto guard = lock_();
    check_();
    Record(QStringLiteral("Orientation=%1").arg(orientation));
    if (orientation != automation::wdOrientPortrait && orientation != automation::wdOrientLandscape)
      throw automation::WordError(automation::kErrBadArgument, QStringLiteral("The orientation is not valid."));
    // Without this return, setting landscape twice would swap the sides back to portrait.
    if (orientation == d_->orientation) return;
    d_->orientation = orientation;
    // Turning the page trades its sides: 595.3 x 841.9 becomes 841.9 x 595.3. The margins stay as
    // they are.
    std::swap(d_->width, d_->height);
  }

 private:
  // Takes a reference so that the number is read under the lock; by value it would be copied
  // before the guard exists.
  float Read(const float& v) {
    auto guard = lock_();
    check_();
    return v;
  }
  void SetMargin(const char* name, float& field, float points) {
    auto guard = lock_();
    check_();
    // Two decimals in the record only: 56.693 is noted as 56.69 but stored unrounded.
    Record(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(double(points), 0, 'f', 2));
    // NaN compares false with 0, so it needs the finite test; 0 itself is allowed.
    if (!std::isfinite(points) || points < 0)
      throw automation::WordError(automation::kErrBadArgument, QStringLiteral("The margin is not valid."));
    field = points;
  }
  void Record(const QString& call) {
    d_->sets << call;
    if (log_) log_(QStringLiteral("PageSetup.") + call);
  }

  FakePageSetupData* d_;
  FakeLock lock_;
  std::function<void()> check_;
  std::function<void(const QString&)> log_;
};

}  // namespace

std::shared_ptr<automation::WordPageSetup> MakeFakePageSetup(FakePageSetupData* data, FakeLock lock,
                                                             std::function<void()> check,
                                                             std::function<void(const QString&)> log) {
  return std::make_shared<FakePageSetup>(data, std::move(lock), std::move(check), std::move(log));
}

}  // namespace testsupport
