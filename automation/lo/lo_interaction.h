#pragma once
// An interaction handler that never waits for a user: it refuses every
// request and remembers what was asked, so a failed load can tell "needs a
// password" from "damaged".

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <cppuhelper/implbase1.hxx>

#include <atomic>

namespace automation::lo {

class RefusingInteractionHandler : public ::cppu::WeakImplHelper1<css::task::XInteractionHandler> {
 public:
  void SAL_CALL handle(const css::uno::Reference<css::task::XInteractionRequest>& request) override;

  bool PasswordRequested() const { return password_; }
  bool OtherRequested() const { return other_; }

 private:
  std::atomic<bool> password_{false};
  std::atomic<bool> other_{false};
};

}  // namespace automation::lo
