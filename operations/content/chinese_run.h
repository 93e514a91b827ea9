#pragma once
// Simplified/traditional Chinese conversion of the main text of every listed
// document, saved in place in its own format.

#include "automation/run.h"

#include <QString>
#include <QStringList>

namespace content {

// What the page's controls say when the button is pressed.
struct ChineseOptions {
  bool toTraditional = true;  // OptGB2Big5 (else OptBig2GB)
  bool commonTerms = true;    // ChkWord
  bool readOnlySkip = false;  // OptScTcSkip (else OptScTcReadWrite)
};

inline const QString& ChineseActionName() {
  static const QString name = QStringLiteral("批量中文繁简转换操作");
  return name;
}

// "中文简->繁转换完成！" or "中文繁->简转换完成！", by the direction at the start.
QString ChineseCompletionText(const ChineseOptions& options);

automation::RunSpec ChineseRunSpec(const ChineseOptions& options);

// The work on one entry, each statement through the context's trap.
void ChineseDocumentStep(const ChineseOptions& options, automation::RunContext& ctx);

// The whole handler after the page has read its controls.
automation::RunResult RunChinese(const ChineseOptions& options, const QStringList& entries, automation::RunView& view);

}  // namespace content
