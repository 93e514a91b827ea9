#pragma once
// Product settings: where the online help lives and whom users write to.
// Replace the placeholders when the product gets its own site.

#include <QString>

namespace app {

inline QString HelpHost() { return QStringLiteral("www.example.com"); }
inline QString HelpPath() { return QStringLiteral("/soft/Pelmaron_Help.asp"); }
inline QString SupportMail() { return QStringLiteral("support@example.com"); }
inline QString ProgramTitle() { return QStringLiteral("Pelmaron 7.83"); }
inline QString NoticeLine() { return QStringLiteral("© Pelmaron 开发组 保留所有权利"); }

}  // namespace app
