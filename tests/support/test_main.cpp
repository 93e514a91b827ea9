// Every test program runs with a QApplication on the offscreen platform and
// never blocks on a dialog: an unanswered message box fails the test.
#include "automation/environment.h"
#include "ui/msgbox.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);  // settings and data under a test folder
  QApplication app(argc, argv);
  // Test programs run side by side: each keeps its settings file to itself.
  const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  QDir().mkpath(config);
  QTemporaryDir settingsDir(config + QStringLiteral("/settings-XXXXXX"));
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
  ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
    ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
    return call.defaultButton;
  });
  // One office per run unless a test asks for a pool: the calls and their
  // order are then exactly those of one office.
  automation::Env().Offices = 1;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
