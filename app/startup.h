#pragma once
// The pieces of start-up that need no window: the Word probe's flags, the
// log settings and the program's files.

#include "automation/word.h"

#include <QString>

namespace app {

// A server naming itself LibreOffice is not WPS. Any other: "KingSoft" in
// the start-up path or "Kingsoft" in the program path, any letter case; only
// the first occurrence counts and it must not begin at the very first character.
bool IsKingsoftServer(const QString& serverName, const QString& startupPath, const QString& path);
// The version text rounded to a whole number (a half to the even one) is 12
// or more; a text that is no number gives false.
bool VersionSupportsDocx(const QString& version);
// The compatibility pack of old Word versions; there is none on this platform.
bool HasCompatPack();

// The executable's folder (overridable for tests).
QString ProgramFolder();
void SetProgramFolderForTests(const QString& folder);  // empty: the real one
QString HelpFile();                                    // ProgramFolder() + "/Pelmaron.chm"

struct LogSettings {
  bool isRecordError = false;
  QString logFile;
};
// isRecordError and LogFile from section Option with their defaults; a stored
// path that is blank or names nothing on disk gives the default.
LogSettings LoadLogSettings(const QString& programFolder);

// The flags the probe reads from a created instance; a member that cannot be
// read leaves the flag it feeds false (and the version empty).
struct ProbeFlags {
  bool isWps = false;
  bool isDocxSupported = false;
  QString version;
};
ProbeFlags ReadProbeFlags(automation::WordApplication& probe);

// The two lines shown when "Word.Application" cannot be created.
QString NoWordMessage();

}  // namespace app
