#pragma once
// Toolbar pictures: the desktop theme's icon when it has one, else the
// bundled picture, else a drawn stand-in, so no button is ever blank.

#include <QIcon>
#include <QString>

namespace app {

// theme: a freedesktop icon name ("" for none); name: the bundled picture
// ":/toolbar/<name>.svg".
QIcon ToolbarIcon(const QString& theme, const QString& name);

}  // namespace app
