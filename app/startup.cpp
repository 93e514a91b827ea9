/*
 * Gathers what start-up must know before a window exists. The probe's name, folders and version
 * pass through an error trap and are then judged by IsKingsoftServer and VersionSupportsDocx. File
 * locations start from ProgramFolder, which looks at the test override first.
 */
#include "app/startup.h"

#include "automation/error_trap.h"
#include "base/settings/settings.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace app {
namespace {
QString& FolderOverride() {
  static QString folder;
  return folder;
}
// InStr(1, text, word, vbTextCompare) > 1: the first hit only, 1-based.
bool FoundAfterFirst(const QString& text, const QString& word) {
  // Index 0 is refused as well as -1: "KingSoft/Office" gives false, "C:/KingSoft" gives true. A
  // first hit at 0 is not followed by a search for a second one.
  return text.indexOf(word, 0, Qt::CaseInsensitive) >= 1;
}
}  // namespace

bool IsKingsoftServer(const QString& serverName, const QString& startupPath, const QString& path) {
  // LibreOffice is never WPS, whatever folders its program and profile are in.
  if (serverName.startsWith(QLatin1String("LibreOffice"))) return false;
  return FoundAfterFirst(startupPath, QStringLiteral("KingSoft")) || FoundAfterFirst(path, QStringLiteral("Kingsoft"));
}

bool VersionSupportsDocx(const QString& version) {
  // "11.5" rounds to 12 and passes, "11.4" rounds to 11 and fails.
  const auto n = settings::ToNumber(version);
  return n && settings::RoundHalfEven(*n) >= 12;
}

bool HasCompatPack() { return false; }

QString ProgramFolder() {
  if (!FolderOverride().isEmpty()) return FolderOverride();
  return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTests(const QString& folder) { FolderOverride() = folder; }

QString HelpFile() { return ProgramFolder() + QStringLiteral("/Pelmaron.chm"); }

LogSettings LoadLogSettings(const QString& programFolder) {
  LogSettings out;
  // A stored text that is no Boolean leaves the flag as it was: false.
  out.isRecordError =
      settings::ToBoolean(settings::Read(settings::kOption, QStringLiteral("isRecordError"))).value_or(false);
  const QString fallback = settings::DefaultLogFile(programFolder);
  const QString stored = settings::GetSetting(settings::kOption, QStringLiteral("LogFile"), fallback);
  // Only the stored path is tested for existence; the default is returned even when no such file
  // exists yet.
  if (stored.trimmed().isEmpty() || !QFileInfo::exists(stored))
    out.logFile = fallback;
  else
    out.logFile = stored;
  return out;
}

ProbeFlags ReadProbeFlags(automation::WordApplication& probe) {
  ProbeFlags f;
  automation::ErrorTrap trap;
  QString name;
  trap.Try([&] { name = probe.Name(); });
  // Each read has its own Try, so one failure does not stop the next. If the name could not be
  // read it is empty here, and the folders alone decide.
  trap.Try([&] { f.isWps = IsKingsoftServer(name, probe.StartupPath(), probe.Path()); });
  trap.Try([&] { f.version = probe.Version(); });
  f.isDocxSupported = VersionSupportsDocx(f.version);
  return f;
}

QString NoWordMessage() {
  return QStringLiteral(
      "本软件只能在安装了Microsoft Word（2000及以上版本）的系统中使用。\n"
      "系统检测未发现安装了上述版本的Microsoft Word软件！");
}

}  // namespace app
