// Launch to main window shown (the office probe included) against the bare
// start of a private office: soffice.bin started on a private profile and
// connected over its pipe, nothing else. Rounds alternate between the two.
//
//   bench_startup [rounds]        (default 5; offscreen unless DISPLAY is set)
#include "app/frmMain.h"
#include "automation/environment.h"
#include "automation/lo/lo_document.h"

#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

namespace css = ::com::sun::star;
using automation::lo::ToOU;

const QString kProgram = QStringLiteral("/usr/lib/libreoffice/program");

css::uno::Reference<css::uno::XComponentContext> Local() {
  static css::uno::Reference<css::uno::XComponentContext> ctx = [] {
    const rtl::OUString program = ToOU(QStringLiteral("file://") + kProgram);
    rtl::Bootstrap::set("UNO_TYPES", program + "/types.rdb " + program + "/types/offapi.rdb");
    rtl::Bootstrap::set("UNO_SERVICES", program + "/services.rdb");
    return cppu::defaultBootstrap_InitialComponentContext();
  }();
  return ctx;
}

QString ProfileUrl(const QString& dir) {
  rtl::OUString url;
  osl::FileBase::getFileURLFromSystemPath(ToOU(dir), url);
  return automation::lo::FromOU(url);
}

void CopyTree(const QString& from, const QString& to) {
  QDir().mkpath(to);
  QDir src(from);
  for (const QFileInfo& fi : src.entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden)) {
    if (fi.isDir())
      CopyTree(fi.filePath(), to + "/" + fi.fileName());
    else
      QFile::copy(fi.filePath(), to + "/" + fi.fileName());
  }
}

// One private office: start, connect, optionally stop. Returns ms to connected.
struct BareOffice {
  QProcess proc;
  css::uno::Reference<css::frame::XDesktop2> desktop;

  bool Start(const QString& profileDir, const QString& pipe) {
    proc.setProgram(kProgram + "/soffice.bin");
    proc.setArguments({"--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
                       "-env:UserInstallation=" + ProfileUrl(profileDir),
                       QString("--accept=pipe,name=%1;urp;").arg(pipe)});
    proc.setStandardOutputFile(QProcess::nullDevice());
    proc.setStandardErrorFile(QProcess::nullDevice());
    proc.start();
    return proc.waitForStarted(10000);
  }

  // Retries until the office answers; false when it ended first.
  bool Connect(const QString& pipe) {
    for (int tries = 0; tries < 3000; ++tries) {
      try {
        auto connection = css::connection::Connector::create(Local())->connect(ToOU("pipe,name=" + pipe));
        auto bridge =
            css::bridge::BridgeFactory::create(Local())->createBridge(rtl::OUString(), "urp", connection, nullptr);
        css::uno::Reference<css::uno::XComponentContext> remote(bridge->getInstance("StarOffice.ComponentContext"),
                                                                css::uno::UNO_QUERY_THROW);
        desktop = css::frame::Desktop::create(remote);
        return true;
      } catch (const css::uno::Exception&) {
      }
      proc.waitForFinished(0);
      if (proc.state() == QProcess::NotRunning) return false;
      QThread::msleep(10);
    }
    return false;
  }

  void Stop() {
    try {
      if (desktop.is()) desktop->terminate();
    } catch (const css::uno::Exception&) {
    }
    desktop.clear();
    if (!proc.waitForFinished(5000)) {
      proc.kill();
      proc.waitForFinished(2000);
    }
  }
};

// A profile the office has initialised once (the first start of a new one
// ends with 81 and must be repeated), copied for every bare round so each
// starts on a fresh private profile as the program's instances do.
bool PrepareProfile(const QString& dir) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    BareOffice office;
    const QString pipe = QString("pelbench_prep_%1_%2").arg(QCoreApplication::applicationPid()).arg(attempt);
    if (!office.Start(dir, pipe)) return false;
    if (office.Connect(pipe)) {
      office.Stop();
      return true;
    }
    office.Stop();
  }
  return false;
}

double BareStartMs(const QString& templateDir, const QString& work, int round) {
  const QString profile = work + QString("/bare%1").arg(round);
  CopyTree(templateDir, profile);
  const QString pipe = QString("pelbench_%1_%2").arg(QCoreApplication::applicationPid()).arg(round);
  BareOffice office;
  QElapsedTimer t;
  t.start();
  if (!office.Start(profile, pipe) || !office.Connect(pipe)) {
    office.Stop();
    return -1;
  }
  const double ms = double(t.nsecsElapsed()) / 1e6;
  office.Stop();
  QDir(profile).removeRecursively();
  return ms;
}

double WindowShownMs() {
  QElapsedTimer t;
  t.start();
  app::frmMain window;
  if (!window.StartUp()) return -1;
  window.show();
  while (!window.windowHandle() || !window.windowHandle()->isExposed()) QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const double ms = double(t.nsecsElapsed()) / 1e6;
  return ms;  // the window goes without closing: nothing is saved
}

// Where the window's time goes: the probe's creation, its Version read and
// its Quit, each alone.
struct ProbeParts {
  double createMs = -1, versionMs = -1, quitMs = -1;
};
ProbeParts ProbeBreakdown() {
  ProbeParts p;
  QElapsedTimer t;
  t.start();
  std::unique_ptr<automation::WordApplication> probe;
  try {
    probe = automation::Env().CreateWord();
  } catch (...) {
    return p;
  }
  p.createMs = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  try {
    probe->Version();
  } catch (...) {
  }
  p.versionMs = double(t.nsecsElapsed()) / 1e6;
  t.restart();
  try {
    probe->Quit();
  } catch (...) {
  }
  probe.reset();
  p.quitMs = double(t.nsecsElapsed()) / 1e6;
  return p;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  if (v.empty()) return 0;
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QStandardPaths::setTestModeEnabled(true);  // the user's own settings stay untouched
  QApplication qapp(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pelmaron"));
  const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
  automation::Env().CreateWord = &automation::lo::CreateLibreOfficeApplication;

  QTemporaryDir work;
  const QString templateDir = work.path() + "/template";
  if (!PrepareProfile(templateDir)) {
    std::fprintf(stderr, "the office could not be started\n");
    return 1;
  }
  // One untimed window first: the program's own first start also prepares
  // its profile template.
  WindowShownMs();

  std::vector<double> bare, shown, create, quit;
  for (int r = 0; r < rounds; ++r) {
    bare.push_back(BareStartMs(templateDir, work.path(), r));
    shown.push_back(WindowShownMs());
    const ProbeParts parts = ProbeBreakdown();
    create.push_back(parts.createMs);
    quit.push_back(parts.quitMs);
    std::printf(
        "round %d: bare office %.0f ms, window shown %.0f ms (probe alone: create %.0f, Version %.1f, Quit %.0f ms)\n",
        r + 1, bare.back(), shown.back(), parts.createMs, parts.versionMs, parts.quitMs);
  }
  std::printf("median probe create %.0f ms, probe quit %.0f ms\n", Median(create), Median(quit));
  const double b = Median(bare), s = Median(shown);
  std::printf("median of %d: bare office start %.0f ms, launch to window shown %.0f ms, ratio %.2f (target <= 1.30)\n",
              rounds, b, s, b > 0 ? s / b : 0.0);
  return 0;
}
