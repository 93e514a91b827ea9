/*
 * Runs a LibreOffice process on a private profile and clears away what it leaves on disk.
 * InstanceDir makes the folder and the pipe name, the profile can be copied from a cached template
 * and adjusted by ApplyProfileSettings, and OfficeProcess starts soffice.bin on a profile URL and
 * pipe. The owner and locks files in each folder are the record shared between processes:
 * SweepStaleInstances reads them to find folders whose owner died, kill the office left behind and
 * delete its lock files and sockets. Stop an office before its InstanceDir goes, since that class
 * ends no process.
 */
#include "automation/lo/lo_process.h"

#include "automation/word.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <atomic>

#include <langinfo.h>
#include <locale.h>

#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

namespace automation::lo {

namespace {

QString OwnerFile(const QString& dir) { return dir + QStringLiteral("/owner"); }
QString LocksFile(const QString& dir) { return dir + QStringLiteral("/locks"); }

// Stops at the first failure and leaves what was copied so far, so callers remove the target
// themselves. QFile::copy does not overwrite, so a file already present in the target fails the
// copy too.
bool CopyTree(const QString& from, const QString& to) {
  QDir src(from);
  if (!src.exists() || !QDir().mkpath(to)) return false;
  const auto entries = src.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
  for (const QFileInfo& e : entries) {
    const QString target = to + QLatin1Char('/') + e.fileName();
    if (e.isDir() && !e.isSymLink()) {
      if (!CopyTree(e.filePath(), target)) return false;
    } else if (!QFile::copy(e.filePath(), target)) {
      return false;
    }
  }
  return true;
}

pid_t ReadPid(const QString& file, int line) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> lines = f.readAll().split('\n');
  return line < lines.size() ? static_cast<pid_t>(lines[line].trimmed().toLong()) : 0;
}

}  // namespace

QString OfficeProgramDir() {
  const QString env = qEnvironmentVariable("PELMARON_OFFICE_DIR");
  return env.isEmpty() ? QStringLiteral("/usr/lib/libreoffice/program") : QDir::cleanPath(env);
}

bool ProcessRunning(pid_t pid) {
  if (pid <= 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray s = stat.readAll();
  // The process name stands in parentheses and may itself contain ')', so the last one counts. In
  // "4242 (soffice.bin) S 1" the state is two characters after it. A zombie (Z) counts as ended,
  // though kill(pid, 0) would still succeed for it.
  const qsizetype close = s.lastIndexOf(')');
  if (close < 0 || close + 2 >= s.size()) return false;
  const char state = s[close + 2];
  return state != 'Z' && state != 'X';
}

void KillGroup(pid_t pgid) {
  // A negative pid addresses the whole group; 0 would mean the caller's own group, hence the test.
  if (pgid > 0) ::kill(-pgid, SIGKILL);
}

QString InstancesRoot() { return QDir::tempPath() + QStringLiteral("/pelmaron-office-%1").arg(::getuid()); }

InstanceDir::InstanceDir() {
  // The counter keeps apart folders made by one process within the same millisecond, the time
  // those of processes that got the same pid. With pid 4242 the first name starts with "i4242-0-".
  // SweepStaleInstances parses the pid back out, so the two must change together.
  static std::atomic<int> counter{0};
  const QString root = InstancesRoot();
  QDir().mkpath(root);
  ::chmod(QFile::encodeName(root).constData(), 0700);
  const QString name = QStringLiteral("i%1-%2-%3")
                           .arg(::getpid())
                           .arg(counter++)
                           .arg(QString::number(QDateTime::currentMSecsSinceEpoch(), 36));
  path_ = root + QLatin1Char('/') + name;
  pipe_ = QStringLiteral("pelmaron_%1_%2").arg(::getuid()).arg(name);
  if (!QDir().mkpath(ProfileDir()))
    throw WordError(kErrCannotCreate, QStringLiteral("Cannot create the office profile folder %1.").arg(path_));
  QFile owner(OwnerFile(path_));
  if (owner.open(QIODevice::WriteOnly)) owner.write(QByteArray::number(::getpid()) + '\n');
}

InstanceDir::~InstanceDir() { Remove(); }

QString InstanceDir::ProfileUrl() const { return QUrl::fromLocalFile(ProfileDir()).toString(QUrl::FullyEncoded); }

void InstanceDir::RecordOfficePid(pid_t pid) {
  QFile owner(OwnerFile(path_));
  if (owner.open(QIODevice::WriteOnly))
    owner.write(QByteArray::number(::getpid()) + '\n' + QByteArray::number(pid) + '\n');
}

void InstanceDir::RecordLockFile(const QString& lockFile) {
  if (recorded_.contains(lockFile)) return;
  QFile f(LocksFile(path_));
  if (f.open(QIODevice::Append) && f.write(lockFile.toUtf8() + '\n') > 0) recorded_.insert(lockFile);
}

QStringList InstanceDir::LockFiles() const {
  QFile f(LocksFile(path_));
  QStringList out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.isEmpty()) out << QString::fromUtf8(l);
  return out;
}

// Where the office's --accept pipe lives (osl: OSL_PIPE_<uid>_<name> in /tmp);
// it stays behind when the office is killed.
QString PipeSocketPath(const QString& pipeName) {
  const char* dir = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
  return QStringLiteral("%1/OSL_PIPE_%2_%3").arg(QLatin1String(dir)).arg(::getuid()).arg(pipeName);
}

// The office's single-instance pipe: named after the MD5 of the profile URL
// in UTF-16, each byte in hex without padding.
QString IpcPipeName(const QString& profileUrl) {
  // The bytes are hashed in host order without a terminator. A byte 0x0a becomes "a" and 0x1f
  // becomes "1f", so the name has no fixed length.
  const QByteArray utf16(reinterpret_cast<const char*>(profileUrl.utf16()), profileUrl.size() * 2);
  QString hex;
  for (unsigned char b : QCryptographicHash::hash(utf16, QCryptographicHash::Md5)) hex += QString::number(b, 16);
  return QStringLiteral("SingleOfficeIPC_") + hex;
}

void InstanceDir::Remove() {
  // The office should have ended by now, or it may write into the folder while it is being
  // deleted. A second call finds nothing left to delete.
  if (!path_.isEmpty() && QFileInfo::exists(path_)) QDir(path_).removeRecursively();
  if (!pipe_.isEmpty()) QFile::remove(PipeSocketPath(pipe_));
  if (!path_.isEmpty()) QFile::remove(PipeSocketPath(IpcPipeName(ProfileUrl())));
}

// Returns the number of folders handled. Order matters within each one: the office is killed
// before its files go, and the locks file is read before the folder that holds it is deleted.
int SweepStaleInstances() {
  int removed = 0;
  QDir root(InstancesRoot());
  const auto dirs = root.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QFileInfo& d : dirs) {
    pid_t owner = ReadPid(OwnerFile(d.filePath()), 0);
    // A folder whose owner file is not written yet is being made: its name
    // ("i<pid>-...") says by whom.
    if (owner == 0) owner = static_cast<pid_t>(d.fileName().mid(1).section(QLatin1Char('-'), 0, 0).toLong());
    if (owner == ::getpid() || (owner > 0 && ::kill(owner, 0) == 0)) continue;
    const QString profile = d.filePath() + QStringLiteral("/profile");
    const pid_t office = ReadPid(OwnerFile(d.filePath()), 1);
    // The pid may have passed to an unrelated process since. Start puts the profile URL on the
    // command line, and for a plain path that URL contains the path unchanged.
    if (office > 0 && ProcessRunning(office)) {
      // Only when it really is the office of that folder.
      QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(office));
      if (cmd.open(QIODevice::ReadOnly) && cmd.readAll().contains(QFile::encodeName(profile))) KillGroup(office);
    }
    QFile locks(LocksFile(d.filePath()));
    QStringList lockFiles;
    if (locks.open(QIODevice::ReadOnly))
      for (const QByteArray& l : locks.readAll().split('\n'))
        if (!l.isEmpty()) lockFiles << QString::fromUtf8(l);
    RemoveOurLockFiles(lockFiles, QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded));
    QDir(d.filePath()).removeRecursively();
    QFile::remove(PipeSocketPath(QStringLiteral("pelmaron_%1_%2").arg(::getuid()).arg(d.fileName())));
    QFile::remove(PipeSocketPath(IpcPipeName(QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded))));
    ++removed;
  }
  // Pipes of killed offices whose folder is gone already.
  const QString pipePrefix = QStringLiteral("OSL_PIPE_%1_pelmaron_%1_i").arg(::getuid());
  const QFileInfo anyPipe(PipeSocketPath(QStringLiteral("x")));
  for (const QFileInfo& f :
       QDir(anyPipe.absolutePath()).entryInfoList({pipePrefix + QLatin1Char('*')}, QDir::System | QDir::Files)) {
    // The prefix ends in "i", so for a name ending in "_i4242-0-abc" the rest begins with the pid
    // 4242. Further down, size() - 1 keeps that "i" and gives the folder name "i4242-0-abc".
    const pid_t owner =
        static_cast<pid_t>(f.fileName().mid(pipePrefix.size()).section(QLatin1Char('-'), 0, 0).toLong());
    if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0) continue;
    if (!QFileInfo::exists(InstancesRoot() + QLatin1Char('/') + f.fileName().mid(pipePrefix.size() - 1)))
      QFile::remove(f.filePath());
  }
  return removed;
}

QString LockFileFor(const QString& documentPath) {
  const QFileInfo fi(documentPath);
  return fi.absolutePath() + QStringLiteral("/.~lock.") + fi.fileName() + QLatin1Char('#');
}

bool LockFileIsOurs(const QString& lockFile, const QString& profileUrl) {
  QFile f(lockFile);
  if (!f.open(QIODevice::ReadOnly)) return false;
  // user,system user,host,date,profile URL; with ',' ';' '\' escaped by '\'.
  const QString content = QString::fromUtf8(f.read(64 * 1024));
  QStringList fields(1);
  for (qsizetype i = 0; i < content.size(); ++i) {
    const QChar c = content[i];
    if (c == QLatin1Char('\\') && i + 1 < content.size()) {
      fields.last() += content[++i];
    } else if (c == QLatin1Char(',')) {
      fields << QString();
    } else if (c == QLatin1Char(';')) {
      break;
    } else {
      fields.last() += c;
    }
  }
  if (fields.size() < 5) return false;
  const QString url = fields[4].trimmed();
  return !url.isEmpty() && (url == profileUrl || QUrl(url) == QUrl(profileUrl));
}

void RemoveOurLockFiles(const QStringList& lockFiles, const QString& profileUrl) {
  // Checked at deletion, because another office may have locked the same document since the path
  // was recorded.
  for (const QString& l : lockFiles)
    if (LockFileIsOurs(l, profileUrl)) QFile::remove(l);
}

QString ProfileTemplateDir() {
  // Keyed by the office, so another version never inherits a stale profile.
  const QString dir = OfficeProgramDir();
  QFile version(dir + QStringLiteral("/versionrc"));
  QByteArray key = QFile::encodeName(dir);
  if (version.open(QIODevice::ReadOnly)) key += version.readAll();
  const QString hash = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(12));
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
         QStringLiteral("/Pelmaron/office-profile-") + hash;
}

bool CopyProfileTemplate(const QString& profileDir) {
  const QString tpl = ProfileTemplateDir();
  // After false, profileDir holds no partial copy: without a template it is not touched, and after
  // a failed copy it is emptied and made again.
  if (!QFileInfo::exists(tpl + QStringLiteral("/user"))) return false;
  if (CopyTree(tpl, profileDir)) return true;
  QDir(profileDir).removeRecursively();
  QDir().mkpath(profileDir);
  return false;
}

void StoreProfileTemplate(const QString& preparedProfileDir) {
  const QString tpl = ProfileTemplateDir();
  if (QFileInfo::exists(tpl)) return;
  // Copy beside it, then rename: a half-copied template is never used.
  const QString tmp = tpl + QStringLiteral(".tmp-%1").arg(::getpid());
  QDir(tmp).removeRecursively();
  // The pid in tmp separates processes that store at the same time. If another one finished first,
  // the rename fails and this copy is dropped.
  if (CopyTree(preparedProfileDir, tmp) && QDir().rename(tmp, tpl)) return;
  QDir(tmp).removeRecursively();
}

namespace {

// What an office does for a person at a desk and a hidden batch office only
// pays for: checking spelling and grammar as you type and collecting words
// for completion (idle work after every load), autosave and recovery data,
// the recent-documents list with its thumbnails, the Java runtime.
struct ProfileItem {
  const char* path;
  const char* prop;
  const char* value;
};
constexpr ProfileItem kProfileItems[] = {
    {"/org.openoffice.Office.Linguistic/SpellChecking", "IsSpellAuto", "false"},
    {"/org.openoffice.Office.Linguistic/GrammarChecking", "IsAutoCheck", "false"},
    {"/org.openoffice.Office.Writer/AutoFunction/Completion", "Enable", "false"},
    {"/org.openoffice.Office.Writer/AutoFunction/Completion", "CollectWords", "false"},
    {"/org.openoffice.Office.Recovery/AutoSave", "Enabled", "false"},
    {"/org.openoffice.Office.Recovery/RecoveryInfo", "Enabled", "false"},
    {"/org.openoffice.Office.Java/VirtualMachine", "Enable", "false"},
    {"/org.openoffice.Office.Common/History", "PickListSize", "0"},
    {"/org.openoffice.Office.Common/History", "RecentDocsThumbnail", "false"},
    {"/org.openoffice.Office.Common/Misc", "FirstRun", "false"},
    {"/org.openoffice.Setup/Office", "ooSetupInstCompleted", "true"},
};

}  // namespace

void ApplyProfileSettings(const QString& profileDir) {
  const QString file = profileDir + QStringLiteral("/user/registrymodifications.xcu");
  QByteArray xml;
  {
    QFile f(file);
    if (f.open(QIODevice::ReadOnly)) xml = f.readAll();
  }
  const QByteArray end("</oor:items>");
  // A missing file, or one without the closing tag, is replaced by an empty list, so whatever else
  // such a file held is lost.
  if (!xml.contains(end)) {
    xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n" +
        end + '\n';
  }
  // Written as the office writes them, so a profile it saved again still
  // matches and gains no second copy.
  QByteArray missing;
  for (const ProfileItem& item : kProfileItems) {
    const QByteArray line = QByteArray("<item oor:path=\"") + item.path + "\"><prop oor:name=\"" + item.prop +
                            "\" oor:op=\"fuse\"><value>" + item.value + "</value></prop></item>\n";
    if (!xml.contains(line)) missing += line;
  }
  if (missing.isEmpty()) return;
  xml.insert(xml.lastIndexOf(end), missing);
  QDir().mkpath(profileDir + QStringLiteral("/user"));
  QFile f(file);
  if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(xml);
}

bool IsUtf8Locale(const QByteArray& name) {
  const locale_t loc = ::newlocale(LC_CTYPE_MASK, name.constData(), locale_t(nullptr));
  if (!loc) return false;  // not installed: the office would fall back to C
  const QByteArray codeset = QByteArray(::nl_langinfo_l(CODESET, loc)).toUpper();
  ::freelocale(loc);
  return codeset == "UTF-8" || codeset == "UTF8";
}

// Gives the office a UTF-8 character type while language, number and date formats stay as the user
// set them. An environment that is UTF-8 already is returned unchanged.
QProcessEnvironment OfficeEnvironment(const QProcessEnvironment& system) {
  QProcessEnvironment env = system;
  // glibc's order; an empty variable counts as unset.
  QString ctype = env.value(QStringLiteral("LC_ALL"));
  if (ctype.isEmpty()) ctype = env.value(QStringLiteral("LC_CTYPE"));
  if (ctype.isEmpty()) ctype = env.value(QStringLiteral("LANG"));
  if (ctype.isEmpty()) ctype = QStringLiteral("C");
  if (IsUtf8Locale(ctype.toUtf8())) return env;

  const QString all = env.value(QStringLiteral("LC_ALL"));
  if (!all.isEmpty()) {
    // LC_ALL would override the character type: spread it over the other
    // categories instead.
    env.remove(QStringLiteral("LC_ALL"));
    for (const char* category : {"LC_COLLATE", "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_PAPER",
                                 "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"})
      env.insert(QLatin1String(category), all);
  }
  // For de_DE.ISO-8859-1@euro the modifier is "@euro" and the base "de_DE", so de_DE.UTF-8@euro is
  // tried. If that is not installed, or the base is C or POSIX, C.UTF-8 stays.
  QString utf8 = QStringLiteral("C.UTF-8");
  const QString modifier = ctype.contains(QLatin1Char('@')) ? ctype.mid(ctype.indexOf(QLatin1Char('@'))) : QString();
  const QString base = ctype.section(QLatin1Char('@'), 0, 0).section(QLatin1Char('.'), 0, 0);
  if (!base.isEmpty() && base != QLatin1String("C") && base != QLatin1String("POSIX")) {
    const QString same = base + QStringLiteral(".UTF-8") + modifier;
    if (IsUtf8Locale(same.toUtf8())) utf8 = same;
  }
  env.insert(QStringLiteral("LC_CTYPE"), utf8);
  return env;
}

OfficeProcess::OfficeProcess() = default;

OfficeProcess::~OfficeProcess() { Kill(); }

void OfficeProcess::Start(const QString& programDir, const QString& profileUrl, const QString& pipeName) {
  const QString bin = programDir + QStringLiteral("/soffice.bin");
  const QFileInfo fi(bin);
  if (!fi.exists() || !fi.isExecutable())
    throw WordError(kErrCannotCreate, QStringLiteral("The office program %1 was not found.").arg(bin));
  proc_ = std::make_unique<QProcess>();
  proc_->setProgram(bin);
  proc_->setArguments({QStringLiteral("--headless"), QStringLiteral("--invisible"), QStringLiteral("--norestore"),
                       QStringLiteral("--nologo"), QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"),
                       QStringLiteral("-env:UserInstallation=") + profileUrl,
                       QStringLiteral("--accept=pipe,name=%1;urp;").arg(pipeName)});
  proc_->setProcessEnvironment(OfficeEnvironment(QProcessEnvironment::systemEnvironment()));
  proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  proc_->setStandardOutputFile(QProcess::nullDevice());
  proc_->setStandardInputFile(QProcess::nullDevice());
  // Own group, so children die with it; and it dies with us.
  proc_->setChildProcessModifier([] {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  });
  proc_->start();
  // Waits up to ten seconds for the process to exist, not for the office to accept connections on
  // the pipe. On failure proc_ is emptied, so Running gives false and Kill does nothing.
  if (!proc_->waitForStarted(10000)) {
    const QString why = proc_->errorString();
    proc_.reset();
    throw WordError(kErrCannotCreate, QStringLiteral("The office program could not be started: %1").arg(why));
  }
  // The child leads its own group, so this pid is also the group id that KillGroup needs.
  pid_ = static_cast<pid_t>(proc_->processId());
}

bool OfficeProcess::Running() {
  if (!proc_) return false;
  proc_->waitForFinished(0);  // collects a pending exit
  return proc_->state() != QProcess::NotRunning && ProcessRunning(pid_);
}

bool OfficeProcess::WaitForFinished(int msecs) {
  if (!proc_ || proc_->state() == QProcess::NotRunning) return true;
  // QProcess also returns false for a process that has already ended, so the state decides.
  return proc_->waitForFinished(msecs) || proc_->state() == QProcess::NotRunning;
}

int OfficeProcess::ExitCode() const {
  // Gives -1 for no process and for death by a signal. The code means something only once the
  // process has ended, so wait first.
  if (!proc_ || proc_->exitStatus() != QProcess::NormalExit) return -1;
  return proc_->exitCode();
}

void OfficeProcess::Kill() {
  if (!proc_) return;
  // Sent even when the office itself has exited, so that children left in its group end too. The
  // wait of up to five seconds then collects the exit, or the office would stay a zombie.
  KillGroup(pid_);
  if (proc_->state() != QProcess::NotRunning) proc_->waitForFinished(5000);
}

}  // namespace automation::lo
