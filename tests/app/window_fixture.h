#pragma once
// A main window loaded through the probe double, with settings, program
// folder, links and message boxes under the test's control.

#include "app/frmMain.h"
#include "app/startup.h"
#include "automation/environment.h"
#include "base/settings/settings.h"
#include "probe_double.h"
#include "ui/desktop.h"
#include "ui/modal.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace apptest {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    settings::ClearAllForTests();
    app::SetProgramFolderForTests(folder_.path());
    automation::Environment& env = automation::Env();
    saved_ = env;
    env.IsWPS = false;
    env.IsDocxSupported = false;
    env.WordVersion.clear();
    env.IsRecordError = true;
    env.LogFile.clear();
    env.CreateWord = ProbeFactory(script_);
    ui::SetOpenUrlHook([this](const QUrl& url) {
      urls_.push_back(url);
      return true;
    });
    ui::SetMsgBoxHook([this](const ui::MsgBoxCall& call) {
      boxes_.push_back(call);
      return call.defaultButton;
    });
  }

  void TearDown() override {
    window_.reset();
    ui::SetModalHook(nullptr);
    ui::SetOpenUrlHook(nullptr);
    ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
      ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
      return call.defaultButton;
    });
    automation::Env() = saved_;
    app::SetProgramFolderForTests(QString());
    settings::ClearAllForTests();
  }

  // Loads and shows the window; fails the test when the probe is refused.
  app::frmMain& Load() { return Load(nullptr); }
  // With another page table (nullptr: the program's own).
  app::frmMain& Load(std::vector<ui::PageRow>* table) {
    window_ = table ? std::make_unique<app::frmMain>(std::move(*table)) : std::make_unique<app::frmMain>();
    EXPECT_TRUE(window_->StartUp());
    window_->show();
    QCoreApplication::processEvents();
    return *window_;
  }

  QString Folder() const { return folder_.path(); }

  QTemporaryDir folder_;
  ProbeScript script_;
  std::unique_ptr<app::frmMain> window_;
  std::vector<QUrl> urls_;
  std::vector<ui::MsgBoxCall> boxes_;
  automation::Environment saved_;
};

}  // namespace apptest
