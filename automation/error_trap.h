#pragma once
// "A failing statement is skipped and its error kept until the entry ends."
// Run each statement through Try(); the first error of the entry is kept (it
// names the cause, not a later consequence) until Clear().

#include "automation/word.h"

#include <QString>

#include <exception>
#include <utility>

namespace automation {

class ErrorTrap {
 public:
  // Runs f; an exception of any kind is recorded and swallowed.
  // Returns true when f completed.
  template <class F>
  bool Try(F&& f) noexcept {
    try {
      std::forward<F>(f)();
      return true;
    } catch (const WordError& e) {
      Record(e.Number(), e.Description());
    } catch (const std::exception& e) {
      Record(kErrGeneric, QString::fromLocal8Bit(e.what()));
    } catch (...) {
      Record(kErrGeneric, QStringLiteral("Unknown failure."));
    }
    return false;
  }

  // Like Try, for a statement that yields a value; fallback on failure.
  template <class F, class T>
  auto Value(F&& f, T fallback) noexcept -> T {
    T out = std::move(fallback);
    Try([&] { out = std::forward<F>(f)(); });
    return out;
  }

  void Record(long number, const QString& description) {
    if (number_ != 0) return;  // keep the first error
    number_ = number == 0 ? kErrGeneric : number;
    description_ = description;
  }

  long Number() const { return number_; }
  const QString& Description() const { return description_; }
  bool HasError() const { return number_ != 0; }
  void Clear() {
    number_ = 0;
    description_.clear();
  }

 private:
  long number_ = 0;
  QString description_;
};

}  // namespace automation
