#pragma once
// Our private office process: its own profile folder and pipe, its own
// process group, killed with us. No UNO types here.

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

#include <sys/types.h>

class QProcess;
class QProcessEnvironment;

namespace automation::lo {

// The office program folder: PELMARON_OFFICE_DIR or Debian's.
QString OfficeProgramDir();

// True while pid exists and is not a zombie (readable from any thread).
bool ProcessRunning(pid_t pid);
// SIGKILL to the process group led by pgid (any thread; async-signal-safe).
void KillGroup(pid_t pgid);

// The folder of one instance: profile, pipe name, owner record. Removed in
// the destructor; leftovers of a crashed or killed program are removed by
// SweepStaleInstances.
class InstanceDir {
 public:
  InstanceDir();  // creates it; throws WordError(kErrCannotCreate)
  ~InstanceDir();
  InstanceDir(const InstanceDir&) = delete;
  InstanceDir& operator=(const InstanceDir&) = delete;

  const QString& Path() const { return path_; }
  QString ProfileDir() const { return path_ + QStringLiteral("/profile"); }
  QString ProfileUrl() const;  // the -env:UserInstallation value
  const QString& PipeName() const { return pipe_; }
  void RecordOfficePid(pid_t pid);
  // Remembered so that a later sweep can remove the lock files of a
  // killed run too.
  void RecordLockFile(const QString& lockFile);
  QStringList LockFiles() const;
  void Remove();

 private:
  QString path_;
  QString pipe_;
  QSet<QString> recorded_;  // what the locks file holds, without reading it per document
};

// The socket file of a pipe of the office (ours, or its single-instance one).
QString PipeSocketPath(const QString& pipeName);
QString IpcPipeName(const QString& profileUrl);

// Where instance folders live (under the temp folder, one per user).
QString InstancesRoot();
// Removes instance folders whose owner process is gone: ends their office
// if it still runs, removes the document lock files they created, then the
// folder. Returns how many were removed.
int SweepStaleInstances();

// A lock file ".~lock.NAME#" that our profile (profileUrl) wrote.
bool LockFileIsOurs(const QString& lockFile, const QString& profileUrl);
QString LockFileFor(const QString& documentPath);
// Removes those of lockFiles that profileUrl wrote; never another's.
void RemoveOurLockFiles(const QStringList& lockFiles, const QString& profileUrl);

// A prepared profile (past the first-start restart) in the user's cache
// folder, copied into each new instance.
QString ProfileTemplateDir();
bool CopyProfileTemplate(const QString& profileDir);  // false: no template
void StoreProfileTemplate(const QString& preparedProfileDir);
// Puts the settings a batch office runs with into the profile's
// registrymodifications.xcu (adding only the ones not there yet); before
// the first start of a new profile too.
void ApplyProfileSettings(const QString& profileDir);

// The environment the office starts with. It turns file URLs into paths
// with its own locale's character type, while our file names are always
// UTF-8: a character type that is not UTF-8 becomes a UTF-8 one (same
// language where installed, else C.UTF-8); the other categories keep what
// the user chose.
QProcessEnvironment OfficeEnvironment(const QProcessEnvironment& env);
bool IsUtf8Locale(const QByteArray& name);

class OfficeProcess {
 public:
  OfficeProcess();
  ~OfficeProcess();  // kills the group when still running
  OfficeProcess(const OfficeProcess&) = delete;
  OfficeProcess& operator=(const OfficeProcess&) = delete;

  // Starts soffice.bin; throws WordError(kErrCannotCreate) when it cannot.
  void Start(const QString& programDir, const QString& profileUrl, const QString& pipeName);
  pid_t Pid() const { return pid_; }
  bool Running();                   // owner thread only
  bool WaitForFinished(int msecs);  // owner thread only
  int ExitCode() const;
  void Kill();  // whole group, then reaps

 private:
  std::unique_ptr<QProcess> proc_;
  pid_t pid_ = 0;
};

}  // namespace automation::lo
