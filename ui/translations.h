#pragma once
// Qt's own texts (the standard buttons "是(&Y)", "取消", the file dialogs) in
// the user's language; the program's own texts are Chinese in any case.

#include <QLocale>

namespace ui {

// Installs Qt's translations for locale, replacing those installed by an
// earlier call; false when Qt has none for it (Qt's English then shows).
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace ui
