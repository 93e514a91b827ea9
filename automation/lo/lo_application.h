#pragma once
// "Word.Application" over a private LibreOffice process.

#include "automation/lo/lo_document.h"
#include "automation/lo/lo_process.h"

#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/frame/XDesktop2.hpp>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace automation::lo {

namespace detail {

// What an application and its documents share: outlives the application
// object, so a document kept past Quit fails cleanly instead of crashing.
class OfficeState {
 public:
  std::atomic<bool> dead{false};             // process ended or bridge disposed
  std::atomic<bool> quit{false};             // Quit was called
  std::atomic<bool> timedOut{false};         // the watchdog ended it
  std::atomic<bool> timeoutReported{false};  // the blocked call said so; later ones say "gone"
  std::atomic<int> watchdogSeconds{0};
  std::atomic<int> timeoutUsed{0};
  std::atomic<pid_t> pid{0};
  QString profileUrl;
  LoApplication* app = nullptr;  // null once the application is gone

  // Throws kErrOfficeGone (or kErrTimeout) when the office cannot be used.
  void Require() const;
  // Marks this office as the one the next call goes to.
  void MakeCurrent(const std::shared_ptr<OfficeState>& self);
  // A file we opened for writing: its lock file is removed when the office
  // dies before it could.
  void NoteLockFile(const QString& lockFile);
  QStringList LockFiles();

 private:
  std::mutex m_;
  QStringList lockFiles_;
};

}  // namespace detail

class LoOptions : public WordOptions {
 public:
  // require throws when the office can no longer be used.
  explicit LoOptions(std::function<void()> require) : require_(std::move(require)) {}
  void Set(WordOption option, bool value) override {
    require_();
    values_[option] = value;
  }
  bool Get(WordOption option) override {
    require_();
    auto it = values_.find(option);
    return it == values_.end() ? true : it->second;
  }

 private:
  std::function<void()> require_;
  std::map<WordOption, bool> values_;
};

class LoApplication;

class LoDocuments : public WordDocuments {
 public:
  explicit LoDocuments(LoApplication& app) : app_(app) {}
  std::shared_ptr<WordDocument> Open(const OpenArgs& args) override;
  std::shared_ptr<WordDocument> Add() override;

 private:
  LoApplication& app_;
};

class LoApplication : public WordApplication {
 public:
  LoApplication();  // starts the office; throws WordError(kErrCannotCreate)
  ~LoApplication() override;

  // Like Word's, every member fails once the instance has quit or its
  // process has died (Quit itself and IsAlive excepted: they clean up).
  QString Version() override {
    RequireLive();
    return QStringLiteral("12.0");
  }
  QString Path() override {
    RequireLive();
    return programDir_;
  }
  QString StartupPath() override {
    RequireLive();
    return dir_ ? dir_->ProfileDir() : QString();
  }
  WordOptions& Options() override {
    RequireLive();
    return options_;
  }
  void SetDisplayAlerts(int value) override {
    RequireLive();
    displayAlerts_ = value;
  }
  void SetScreenUpdating(bool value) override {
    RequireLive();
    screenUpdating_ = value;
  }
  void SetAutomationSecurity(int value) override {
    RequireLive();
    automationSecurity_ = value;
  }
  void SetVisible(bool value) override {
    RequireLive();
    visible_ = value;
  }
  WordDocuments& Documents() override { return documents_; }
  void Quit() override;
  bool IsAlive() override;
  void SetWatchdogSeconds(int seconds) override;
  QString Name() override {
    RequireLive();
    return QStringLiteral("LibreOffice");
  }

  int DisplayAlerts() const { return displayAlerts_; }
  bool ScreenUpdating() const { return screenUpdating_; }
  int AutomationSecurity() const { return automationSecurity_; }
  bool Visible() const { return visible_; }
  pid_t OfficePid() const { return process_.Pid(); }
  // How long the office took from start to answering, and whether a
  // prepared profile was used (for the start-up benchmark).
  double StartSeconds() const { return startSeconds_; }
  bool UsedTemplate() const { return usedTemplate_; }

  // For LoDocuments / LoDocument.
  const std::shared_ptr<detail::OfficeState>& State() const { return state_; }
  css::uno::Reference<css::frame::XComponentLoader> Loader();
  css::uno::Reference<css::uno::XComponentContext> Context() const { return context_; }
  // The office died: make sure it is gone and clean up after it.
  void NoteDeath();
  InstanceDir* Instance() { return dir_.get(); }
  // Throws kErrOfficeGone once quit or dead.
  void RequireLive();

 private:
  void Start();
  void Connect(int timeoutMs);
  void Shutdown(bool orderly);

  QString programDir_;
  std::unique_ptr<InstanceDir> dir_;
  OfficeProcess process_;
  std::shared_ptr<detail::OfficeState> state_;
  css::uno::Reference<css::uno::XComponentContext> context_;
  css::uno::Reference<css::frame::XDesktop2> desktop_;
  css::uno::Reference<css::lang::XComponent> bridge_;
  css::uno::Reference<css::lang::XEventListener> bridgeListener_;
  LoOptions options_{[this] { RequireLive(); }};
  LoDocuments documents_{*this};
  int displayAlerts_ = -1;
  bool screenUpdating_ = true;
  int automationSecurity_ = 1;
  bool visible_ = false;
  bool ended_ = false;
  bool deathHandled_ = false;
  double startSeconds_ = 0;
  bool usedTemplate_ = false;
};

}  // namespace automation::lo
