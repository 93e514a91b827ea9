// Every test program runs with a QApplication on the offscreen platform and
// never blocks on a dialog: an unanswered message box fails the test.
#include "app/ui/msgbox.h"

#include <QApplication>
#include <QStandardPaths>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);  // settings and data under a test folder
  QApplication app(argc, argv);
  ui::SetMsgBoxHook([](const ui::MsgBoxCall& call) {
    ADD_FAILURE() << "unexpected message box: " << call.text.toStdString();
    return call.defaultButton;
  });
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
