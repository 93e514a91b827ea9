/*
 * Keeps at most one Qt translator installed, owned by a static pointer because QCoreApplication
 * does not take ownership.
 */
#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace ui {

bool InstallQtTranslations(const QLocale& locale) {
  static std::unique_ptr<QTranslator> installed;
  // The old translator goes before the new one is loaded, so a failed load leaves none installed.
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

}  // namespace ui
