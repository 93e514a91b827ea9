/*
 * Runs a throwaway cupsd for tests and reads back what was printed. The constructor builds a
 * server tree in a temp folder, starts the daemon, points CUPS_SERVER at its socket and adds the
 * queue; each step needs the one before. Printed jobs then pass through the shell backend into the
 * out folder, which Jobs, WaitForJobs and ClearJobs work on directly, without asking the server.
 * Failures are kept in error_, which decides Ok().
 */
#include "tests/support/cups_fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// True only if every byte was written.
bool Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}
// A file that cannot be opened reads as empty, just like an empty one.
QByteArray Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the job through a .part name, then its description, so a test that
// sees job<id>.pdf sees all of it.
const char kBackend[] = R"(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct pelfile "Unknown" "Pelmaron test queue"'; exit 0; fi
umask 022
out="${DEVICE_URI#*:}"
id="$1"
if [ -n "$6" ]; then cat "$6" > "$out/job$id.part" || exit 1; else cat > "$out/job$id.part" || exit 1; fi
printf 'title=%s\ncopies=%s\noptions=%s\n' "$3" "$4" "$5" > "$out/job$id.txt" || exit 1
mv "$out/job$id.part" "$out/job$id.pdf"
)";

QString ServerBin() {
  QProcess config;
  config.start(QStringLiteral("cups-config"), {QStringLiteral("--serverbin")});
  // If cups-config is absent or fails, waiting or the exit code says so and the usual folder is
  // used.
  if (config.waitForFinished(5000) && config.exitCode() == 0) {
    const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
    if (QFileInfo(dir).isDir()) return dir;
  }
  return QStringLiteral("/usr/lib/cups");
}

}  // namespace

// Every early return leaves error_ set. The destructor still runs afterwards, so the old
// CUPS_SERVER is saved before anything can fail.
PrivateCups::PrivateCups() {
  // qgetenv gives an empty value both for an unset and for an empty variable; this flag tells them
  // apart when restoring.
  hadServer_ = qEnvironmentVariableIsSet("CUPS_SERVER");
  savedServer_ = qgetenv("CUPS_SERVER");
  // With a path list given, only that folder is searched, not PATH.
  const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
  if (cupsd.isEmpty()) {
    error_ = QStringLiteral("cupsd is not installed (scripts/setup.sh installs cups-daemon)");
    return;
  }
  if (!dir_.isValid()) {
    error_ = QStringLiteral("no temp folder");
    return;
  }
  root_ = dir_.path();
  // Filters and the backend run as another user: they must reach the folder
  // and write into the output folder.
  ::chmod(QFile::encodeName(root_).constData(), 0755);
  for (const char* sub : {"serverbin/backend", "out", "cache", "state", "spool", "tmp", "log"})
    QDir().mkpath(root_ + QLatin1Char('/') + QLatin1String(sub));
  ::chmod(QFile::encodeName(root_ + QStringLiteral("/out")).constData(), 01777);
  // The system's helper folders are linked in, but backend is a real folder of our own, so the
  // server finds no backend except the one written below.
  const QString bin = ServerBin();
  for (const char* sub : {"daemon", "filter", "notifier", "cgi-bin", "driver", "monitor"}) {
    const QString from = bin + QLatin1Char('/') + QLatin1String(sub);
    if (QFileInfo(from).isDir()) QFile::link(from, root_ + QStringLiteral("/serverbin/") + QLatin1String(sub));
  }
  const QString backend = root_ + QStringLiteral("/serverbin/backend/pelfile");
  // cupsd executes this file, hence the mode. Being executable for everyone also makes CUPS run it
  // as its unprivileged user and not as root, which is why the out folder is open to all.
  Write(backend, QByteArray(kBackend));
  ::chmod(QFile::encodeName(backend).constData(), 0755);

  // The socket is the only address listened on. With no authentication and all operations allowed,
  // lpadmin works without a password.
  const QString conf = QStringLiteral(
                           "Listen %1/cups.sock\nBrowsing No\nWebInterface No\nDefaultAuthType None\nLogLevel warn\n"
                           "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                           "<Policy default>\n  <Limit All>\n    Order deny,allow\n    Allow all\n  </Limit>\n"
                           "</Policy>\n")
                           .arg(root_);
  const QString files = QStringLiteral(
                            "ServerRoot %1\nServerBin %1/serverbin\nCacheDir %1/cache\nStateDir %1/state\n"
                            "RequestRoot %1/spool\nTempDir %1/tmp\nAccessLog %1/log/access_log\n"
                            "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\nFileDevice No\n")
                            .arg(root_);
  Write(root_ + QStringLiteral("/cupsd.conf"), conf.toUtf8());
  Write(root_ + QStringLiteral("/cups-files.conf"), files.toUtf8());

  // The -f option keeps cupsd in the foreground, so pid_ is the daemon itself and not a parent
  // that forks and exits. The destructor depends on that.
  if (!QProcess::startDetached(cupsd,
                               {QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/cupsd.conf"),
                                QStringLiteral("-s"), root_ + QStringLiteral("/cups-files.conf")},
                               root_, &pid_)) {
    error_ = QStringLiteral("cupsd did not start");
    return;
  }
  // Must come before the lpadmin calls: they inherit this environment, and without it they would
  // change the machine's own print server.
  qputenv("CUPS_SERVER", Socket().toLocal8Bit());
  QElapsedTimer t;
  t.start();
  while (!QFileInfo::exists(Socket()) && t.elapsed() < 10000) QThread::msleep(20);
  if (!QFileInfo::exists(Socket())) {
    error_ = QStringLiteral("cupsd did not open its socket: ") +
             QString::fromLocal8Bit(Read(root_ + QStringLiteral("/log/error_log")));
    return;
  }
  // The socket exists a moment before the scheduler answers on it.
  bool added = false;
  // Pauses add up to at most 2.5 seconds (50 times 50 ms), plus the time lpadmin takes. Run clears
  // error_ on success, so earlier failed attempts leave no trace.
  for (int attempt = 0; attempt < 50 && !added; ++attempt) {
    // The place of -E matters: after -p it enables the queue and lets it accept jobs, while before
    // it lpadmin would take it as a request for encryption.
    added =
        Run(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), QueueName(), QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("pelfile:") + root_ + QStringLiteral("/out"), QStringLiteral("-m"), QStringLiteral("raw")});
    if (!added) QThread::msleep(50);
  }
  if (!added || !Run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), QueueName()})) {
    if (error_.isEmpty()) error_ = QStringLiteral("lpadmin could not add the queue");
  }
}

// The server gets 2 seconds (100 times 20 ms) to end on SIGTERM before it is killed. Signal 0
// sends nothing and only tests whether the process exists. All this happens before dir_ is
// destroyed, so the folder is removed after the daemon has stopped using it.
PrivateCups::~PrivateCups() {
  if (pid_ > 0) {
    ::kill(pid_t(pid_), SIGTERM);
    for (int i = 0; i < 100 && ::kill(pid_t(pid_), 0) == 0; ++i) QThread::msleep(20);
    if (::kill(pid_t(pid_), 0) == 0) ::kill(pid_t(pid_), SIGKILL);
  }
  if (hadServer_)
    qputenv("CUPS_SERVER", savedServer_);
  else
    qunsetenv("CUPS_SERVER");
}

QString PrivateCups::Socket() const { return root_ + QStringLiteral("/cups.sock"); }

// Sets error_ on failure and clears it on success, so Ok() reflects the latest command. A program
// that is not found gives an empty path, fails to start and ends up in the same error branch.
bool PrivateCups::Run(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProgram(QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}));
  p.setArguments(args);
  p.start();
  if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    error_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAllStandardError());
    return false;
  }
  error_.clear();
  return true;
}

bool PrivateCups::SetAccepting(bool accepting) {
  return Run(accepting ? QStringLiteral("cupsaccept") : QStringLiteral("cupsreject"), {QueueName()});
}

// Works from file names, and the description is already complete when a .pdf appears. If it cannot
// be read, title, copies and options keep their defaults.
std::vector<PrintedJob> PrivateCups::Jobs() const {
  std::vector<PrintedJob> jobs;
  const QDir out(root_ + QStringLiteral("/out"));
  static const QRegularExpression name(QStringLiteral("^job(\\d+)\\.pdf$"));
  for (const QString& file : out.entryList({QStringLiteral("job*.pdf")}, QDir::Files)) {
    const auto m = name.match(file);
    if (!m.hasMatch()) continue;
    PrintedJob job;
    job.id = m.captured(1).toInt();
    job.pdf = out.filePath(file);
    const QString info = QString::fromUtf8(Read(out.filePath(QStringLiteral("job%1.txt").arg(job.id))));
    for (const QString& line : info.split(QLatin1Char('\n'))) {
      // The offsets 6, 7 and 8 are the lengths of the prefixes "title=", "copies=" and "options=".
      if (line.startsWith(QLatin1String("title="))) job.title = line.mid(6);
      if (line.startsWith(QLatin1String("copies="))) job.copies = line.mid(7).toInt();
      if (line.startsWith(QLatin1String("options="))) job.options = line.mid(8);
    }
    jobs.push_back(job);
  }
  // Sorted by number, because by name job10.pdf would come before job2.pdf.
  std::sort(jobs.begin(), jobs.end(), [](const PrintedJob& a, const PrintedJob& b) { return a.id < b.id; });
  return jobs;
}

// Looks at least once, even with a timeout of 0. The result may hold fewer than n jobs after a
// timeout, or more than n, so callers must check its size.
std::vector<PrintedJob> PrivateCups::WaitForJobs(int n, int timeoutMs) const {
  QElapsedTimer t;
  t.start();
  std::vector<PrintedJob> jobs = Jobs();
  while (int(jobs.size()) < n && t.elapsed() < timeoutMs) {
    QThread::msleep(50);
    jobs = Jobs();
  }
  return jobs;
}

void PrivateCups::ClearJobs() {
  QDir out(root_ + QStringLiteral("/out"));
  // Takes the descriptions and any .part files as well. The sticky bit on the folder still lets
  // its owner delete files written by the backend's user.
  for (const QString& file : out.entryList(QDir::Files)) out.remove(file);
}

}  // namespace testsupport
