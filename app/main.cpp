/*
 * Creates the Qt application and its translations, then installs the LibreOffice factory before
 * RunPelmaron takes over, whose result becomes the exit code.
 */
#include "app/frmMain.h"
#include "automation/environment.h"
#include "automation/lo/lo_document.h"
#include "ui/translations.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pelmaron"));
  ui::InstallQtTranslations();
  automation::Env().CreateWord = &automation::lo::CreateLibreOfficeApplication;
  return app::RunPelmaron();
}
