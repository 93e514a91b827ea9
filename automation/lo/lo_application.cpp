#include "automation/lo/lo_application.h"

#include "automation/lo/lo_factory.h"
#include "automation/lo/lo_filters.h"
#include "automation/lo/lo_interaction.h"
#include "automation/lo/lo_passwords.h"
#include "automation/lo/lo_uno.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/bridge/BridgeFactory.hpp>
#include <com/sun/star/bridge/XBridge.hpp>
#include <com/sun/star/connection/Connector.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/XEventListener.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/bootstrap.hxx>
#include <rtl/ref.hxx>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <thread>

namespace automation::lo {

using namespace css;
using ::rtl::OUString;

namespace {

// ---- the watchdog: one thread for the process. Each thread that drives an
// office (the window's, or a pool's worker) has its own slot: the office it
// called last, how deep its calls are nested and when the outermost began.
class Watchdog {
 public:
  // Never destroyed: an office may still be ended from an exit handler.
  static Watchdog& Get() {
    static Watchdog* w = new Watchdog;
    return *w;
  }
  bool Enter() {
    std::lock_guard<std::mutex> l(m_);
    if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
    Slot& s = slots_[std::this_thread::get_id()];
    if (s.depth++ == 0) {
      s.start = std::chrono::steady_clock::now();
      return true;
    }
    return false;
  }
  void Leave() {
    std::lock_guard<std::mutex> l(m_);
    auto it = slots_.find(std::this_thread::get_id());
    if (it == slots_.end()) return;
    if (it->second.depth > 0) --it->second.depth;
    if (it->second.depth == 0 && it->second.current.expired()) slots_.erase(it);
  }
  void SetCurrent(const std::shared_ptr<detail::OfficeState>& s) {
    std::lock_guard<std::mutex> l(m_);
    slots_[std::this_thread::get_id()].current = s;
  }
  std::shared_ptr<detail::OfficeState> Current() {
    std::lock_guard<std::mutex> l(m_);
    auto it = slots_.find(std::this_thread::get_id());
    return it == slots_.end() ? nullptr : it->second.current.lock();
  }

 private:
  struct Slot {
    int depth = 0;
    std::chrono::steady_clock::time_point start;
    std::weak_ptr<detail::OfficeState> current;
  };

  void Loop() {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      cv_.wait_for(l, std::chrono::milliseconds(100));
      const auto now = std::chrono::steady_clock::now();
      for (auto& [id, slot] : slots_) {
        if (slot.depth == 0) continue;
        auto s = slot.current.lock();
        if (!s) continue;
        const int limit = s->watchdogSeconds.load();
        if (limit <= 0 || s->timedOut || s->dead) continue;
        if (now - slot.start > std::chrono::seconds(limit)) {
          s->timeoutUsed = limit;
          s->timedOut = true;
          KillGroup(s->pid.load());
        }
      }
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::thread thread_;
  std::map<std::thread::id, Slot> slots_;
};

class BridgeListener : public ::cppu::WeakImplHelper1<lang::XEventListener> {
 public:
  explicit BridgeListener(std::weak_ptr<detail::OfficeState> s) : state_(std::move(s)) {}
  void SAL_CALL disposing(const lang::EventObject&) override {
    if (auto s = state_.lock()) s->dead = true;
  }

 private:
  std::weak_ptr<detail::OfficeState> state_;
};

// The local side of the bridge: our linked URE only, never a profile.
uno::Reference<uno::XComponentContext> LocalContext() {
  static std::mutex m;
  static auto* ctxHolder = new uno::Reference<uno::XComponentContext>;  // kept past exit
  auto& ctx = *ctxHolder;
  std::lock_guard<std::mutex> l(m);
  if (!ctx.is()) {
    const OUString program = OUString::fromUtf8("file:///usr/lib/libreoffice/program");
    rtl::Bootstrap::set(OUString::createFromAscii("UNO_TYPES"),
                        program + "/types.rdb " + program + "/types/offapi.rdb");
    rtl::Bootstrap::set(OUString::createFromAscii("UNO_SERVICES"), program + "/services.rdb");
    ctx = cppu::defaultBootstrap_InitialComponentContext();
  }
  return ctx;
}

// An encrypted .docx is an OLE container holding an "EncryptionInfo" stream.
bool LooksEncryptedOoxml(const QByteArray& bytes) {
  static const QByteArray name = [] {
    QByteArray n;
    for (char c : QByteArray("EncryptionInfo")) {
      n += c;
      n += '\0';
    }
    return n;
  }();
  return SniffContent(bytes) == Sniffed::Ole && bytes.contains(name);
}

}  // namespace

// ---- detail -----------------------------------------------------------------

namespace detail {

void OfficeState::Require() const {
  if (quit) throw WordError(kErrOfficeGone, QStringLiteral("The office has been closed."));
  if (timedOut)
    throw WordError(
        kErrOfficeGone,
        QStringLiteral("The office was stopped after a document took longer than %1 seconds.").arg(timeoutUsed.load()));
  if (dead) throw WordError(kErrOfficeGone, QStringLiteral("The office process stopped responding."));
}

void OfficeState::MakeCurrent(const std::shared_ptr<OfficeState>& self) { Watchdog::Get().SetCurrent(self); }

void OfficeState::NoteLockFile(const QString& lockFile) {
  std::lock_guard<std::mutex> l(m_);
  if (!lockFiles_.contains(lockFile)) lockFiles_ << lockFile;
}

QStringList OfficeState::LockFiles() {
  std::lock_guard<std::mutex> l(m_);
  return lockFiles_;
}

CallScope::CallScope() : outermost_(Watchdog::Get().Enter()) {}

CallScope::~CallScope() { Watchdog::Get().Leave(); }

void CallScope::Fail(UnoFailure kind, const ::rtl::OUString& message) {
  auto s = Watchdog::Get().Current();
  auto gone = [&] { return s->timedOut || s->dead || !ProcessRunning(s->pid); };
  const QString text = FromOU(message);
  const bool bridgeTrouble = kind == UnoFailure::Disposed ||
                             text.contains(QLatin1String("bridge"), Qt::CaseInsensitive) ||
                             text.contains(QLatin1String("URP"));
  if (s && bridgeTrouble) {
    // A disposed bridge and a dying process show up a moment apart; a
    // disposed object of a living office is only that object.
    for (int i = 0; i < 10 && !gone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (s && gone()) {
    if (s->app) s->app->NoteDeath();
    if (s->timedOut && !s->timeoutReported.exchange(true))
      throw WordError(kErrTimeout, QStringLiteral("The document took longer than %1 seconds; the office was stopped.")
                                       .arg(s->timeoutUsed.load()));
    if (!s->timedOut) s->dead = true;
    s->Require();
  }
  if (kind == UnoFailure::Disposed)
    throw WordError(kErrGeneric, QStringLiteral("The document or object is no longer available."));
  if (kind == UnoFailure::Runtime)
    throw WordError(kErrGeneric,
                    message.isEmpty() ? QStringLiteral("The office reported an internal error.") : FromOU(message));
  throw WordError(kErrGeneric, message.isEmpty() ? QStringLiteral("The office refused the request.") : FromOU(message));
}

}  // namespace detail

// ---- application ------------------------------------------------------------

LoApplication::LoApplication() : programDir_(OfficeProgramDir()), state_(std::make_shared<detail::OfficeState>()) {
  state_->app = this;
  // A write to the pipe of a dead office must fail, not end our program.
  static const bool sigpipeIgnored = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
  }();
  (void)sigpipeIgnored;
  SweepStaleInstances();
  try {
    Start();
  } catch (...) {
    ended_ = true;
    state_->dead = true;
    process_.Kill();
    if (dir_) dir_->Remove();
    throw;
  }
}

LoApplication::~LoApplication() {
  Shutdown(true);
  state_->app = nullptr;
}

void LoApplication::Start() {
  QElapsedTimer timer;
  timer.start();
  if (!QFileInfo(programDir_).isDir())
    throw WordError(kErrCannotCreate, QStringLiteral("The office folder %1 does not exist.").arg(programDir_));
  dir_ = std::make_unique<InstanceDir>();
  state_->profileUrl = dir_->ProfileUrl();
  usedTemplate_ = CopyProfileTemplate(dir_->ProfileDir());
  ApplyProfileSettings(dir_->ProfileDir());
  try {
    process_.Start(programDir_, dir_->ProfileUrl(), dir_->PipeName());
    state_->pid = process_.Pid();
    dir_->RecordOfficePid(process_.Pid());
    Connect(30000);
  } catch (const WordError&) {
    if (!usedTemplate_) throw;
    // A damaged template must not stop every later start: drop it and
    // start once more on a new profile.
    process_.Kill();
    QDir(ProfileTemplateDir()).removeRecursively();
    QDir(dir_->ProfileDir()).removeRecursively();
    QDir().mkpath(dir_->ProfileDir());
    usedTemplate_ = false;
    ApplyProfileSettings(dir_->ProfileDir());
    process_.Start(programDir_, dir_->ProfileUrl(), dir_->PipeName());
    state_->pid = process_.Pid();
    dir_->RecordOfficePid(process_.Pid());
    Connect(30000);
  }
  startSeconds_ = timer.elapsed() / 1000.0;
}

void LoApplication::Connect(int timeoutMs) {
  QElapsedTimer timer;
  timer.start();
  bool restarted = false;
  const auto local = LocalContext();
  if (!local.is()) throw WordError(kErrCannotCreate, QStringLiteral("The office runtime could not be initialised."));
  const OUString pipe = "pipe,name=" + ToOU(dir_->PipeName());
  while (true) {
    try {
      auto connection = connection::Connector::create(local)->connect(pipe);
      auto bridge = bridge::BridgeFactory::create(local)->createBridge(OUString(), "urp", connection, nullptr);
      uno::Reference<uno::XComponentContext> remote(bridge->getInstance("StarOffice.ComponentContext"),
                                                    uno::UNO_QUERY_THROW);
      desktop_ = frame::Desktop::create(remote);
      context_ = remote;
      bridge_.set(bridge, uno::UNO_QUERY);
      bridgeListener_ = new BridgeListener(state_);
      if (bridge_.is()) bridge_->addEventListener(bridgeListener_);
      return;
    } catch (const connection::NoConnectException&) {
    } catch (const uno::Exception&) {
    }
    if (!process_.Running()) {
      // A new profile makes the first start end with 81; the profile is
      // prepared by then, so keep it as the template for later instances.
      if (process_.ExitCode() == 81 && !restarted) {
        restarted = true;
        ApplyProfileSettings(dir_->ProfileDir());
        if (!usedTemplate_) StoreProfileTemplate(dir_->ProfileDir());
        process_.Start(programDir_, dir_->ProfileUrl(), dir_->PipeName());
        state_->pid = process_.Pid();
        dir_->RecordOfficePid(process_.Pid());
        continue;
      }
      throw WordError(kErrCannotCreate,
                      QStringLiteral("The office ended while starting (exit code %1).").arg(process_.ExitCode()));
    }
    if (timer.elapsed() > timeoutMs)
      throw WordError(kErrCannotCreate,
                      QStringLiteral("The office did not answer within %1 seconds.").arg(timeoutMs / 1000));
    QThread::msleep(5);  // a failed attempt costs next to nothing; start-up is what is waited for
  }
}

uno::Reference<frame::XComponentLoader> LoApplication::Loader() {
  if (state_->dead || state_->timedOut) NoteDeath();
  state_->Require();
  state_->MakeCurrent(state_);
  return uno::Reference<frame::XComponentLoader>(desktop_, uno::UNO_QUERY_THROW);
}

bool LoApplication::IsAlive() {
  if (ended_) return false;
  if (state_->dead || state_->timedOut || !process_.Running() || !ProcessRunning(process_.Pid())) {
    if (!state_->timedOut) state_->dead = true;
    NoteDeath();
    return false;
  }
  return true;
}

void LoApplication::RequireLive() {
  IsAlive();  // notices a process that died unseen
  state_->Require();
}

void LoApplication::SetWatchdogSeconds(int seconds) { state_->watchdogSeconds = seconds < 0 ? 0 : seconds; }

void LoApplication::NoteDeath() {
  if (deathHandled_) return;
  deathHandled_ = true;
  process_.Kill();
  if (dir_) {
    QStringList locks = state_->LockFiles();
    for (const QString& l : dir_->LockFiles())
      if (!locks.contains(l)) locks << l;
    RemoveOurLockFiles(locks, state_->profileUrl);
  }
}

void LoApplication::Quit() { Shutdown(true); }

void LoApplication::Shutdown(bool orderly) {
  if (ended_) return;
  ended_ = true;
  if (orderly && !state_->dead && !state_->timedOut && process_.Running()) {
    // terminate() can block behind a stuck document: bound it.
    const int saved = state_->watchdogSeconds;
    state_->watchdogSeconds = 10;
    bool terminated = false;
    try {
      terminated = Uno([&] {
        state_->MakeCurrent(state_);
        return static_cast<bool>(desktop_->terminate());
      });
    } catch (...) {
      terminated = true;  // the bridge went down with the process
    }
    state_->watchdogSeconds = saved;
    // A document that vetoes the end would keep it running: no waiting then.
    if (!terminated || !process_.WaitForFinished(5000)) process_.Kill();
  }
  state_->quit = true;
  process_.Kill();  // also any child left in its group
  if (bridge_.is()) {
    try {
      bridge_->removeEventListener(bridgeListener_);
      bridge_->dispose();
    } catch (...) {
    }
  }
  desktop_.clear();
  context_.clear();
  bridge_.clear();
  bridgeListener_.clear();
  deathHandled_ = false;  // the documents' lock files once more, now that all is closed
  NoteDeath();
  if (dir_) dir_->Remove();
}

// ---- documents --------------------------------------------------------------

std::shared_ptr<WordDocument> LoDocuments::Open(const OpenArgs& args) {
  app_.State()->Require();
  if (args.fileName.trimmed().isEmpty()) throw WordError(kErrFileNotFound, QStringLiteral("No file name was given."));
  const QFileInfo fi(args.fileName);
  const QString path = fi.absoluteFilePath();
  if (!fi.exists()) throw WordError(kErrFileNotFound, QStringLiteral("The file %1 was not found.").arg(path));
  if (fi.isDir()) throw WordError(kErrFileNotFound, QStringLiteral("%1 is a folder, not a document.").arg(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw WordError(kErrCannotOpen, QStringLiteral("The file %1 cannot be read.").arg(path));
  const bool isText = fi.suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
  const QByteArray bytes = isText ? file.readAll() : file.read(64 * 1024);
  QByteArray tail;
  if (SniffContent(bytes) == Sniffed::Zip) {
    const qint64 want = qMin<qint64>(file.size(), 1024 * 1024);
    if (file.seek(file.size() - want)) tail = file.read(want);
  }
  file.close();

  FilterChoice filter = ChooseLoadFilter(path, bytes);
  if (!filter.refused() && SniffContent(bytes) == Sniffed::Zip && !ZipHasWordPart(tail)) filter = FilterChoice{};
  if (filter.refused()) {
    if (LooksEncryptedOoxml(bytes))
      throw WordError(kErrPasswordRequired, QStringLiteral("The document %1 is protected by a password.").arg(path));
    throw WordError(kErrCannotOpen,
                    QStringLiteral("The file %1 is damaged or is not a document that can be opened.").arg(path));
  }

  OUString url;
  if (osl::FileBase::getFileURLFromSystemPath(ToOU(path), url) != osl::FileBase::E_None)
    throw WordError(kErrFileNotFound, QStringLiteral("The path %1 is not valid.").arg(path));

  const QString lockFile = LockFileFor(path);
  // Held by another office: open it read-only, as Word does with alerts off.
  const bool inUse = !args.readOnly && QFile::exists(lockFile) && !LockFileIsOurs(lockFile, app_.State()->profileUrl);
  // The password the operations pass is never handed on: a protected
  // document must fail, not open with a password that happens to fit.
  rtl::Reference<RefusingInteractionHandler> handler(new RefusingInteractionHandler);
  std::vector<beans::PropertyValue> props = {
      Prop("Hidden", Bool(true)),
      Prop("MacroExecutionMode", uno::Any(document::MacroExecMode::NEVER_EXECUTE)),
      Prop("UpdateDocMode", uno::Any(document::UpdateDocMode::NO_UPDATE)),
      Prop("ReadOnly", Bool(args.readOnly || inUse)),
      Prop("FilterName", uno::Any(ToOU(filter.filterName))),
      Prop("InteractionHandler", uno::Any(uno::Reference<task::XInteractionHandler>(handler.get()))),
  };
  if (!filter.filterOptions.isEmpty()) props.push_back(Prop("FilterOptions", uno::Any(ToOU(filter.filterOptions))));
  // A real open password (passwords in place) is handed on; the dummy the
  // other operations pass, and an empty one, are not.
  const bool realPassword = args.passwordDocument && !args.passwordDocument->isEmpty() && !args.passwordIsDummy;
  // Only a file that is encrypted gets it: the office would otherwise
  // encrypt a file that had no password with it on the next save.
  const bool encrypted = LooksEncryptedOoxml(bytes) || (SniffContent(bytes) == Sniffed::Ole && WordBinaryEncrypted(path));
  const bool handOn = realPassword && encrypted;
  if (handOn) props.push_back(Prop("Password", uno::Any(ToOU(*args.passwordDocument))));
  if (!args.readOnly && !inUse) {
    if (app_.Instance()) app_.Instance()->RecordLockFile(lockFile);
    app_.State()->NoteLockFile(lockFile);
  }

  auto load = [&](const QString& filterName) -> uno::Reference<lang::XComponent> {
    props[4] = Prop("FilterName", uno::Any(ToOU(filterName)));
    uno::Reference<lang::XComponent> c;
    try {
      c = Uno([&] {
        return app_.Loader()->loadComponentFromURL(url, "_blank", 0,
                                                   uno::Sequence<beans::PropertyValue>(props.data(), props.size()));
      });
    } catch (const WordError& e) {
      if (e.Number() == kErrOfficeGone || e.Number() == kErrTimeout) throw;
    }
    if (c.is() && !uno::Reference<text::XTextDocument>(c, uno::UNO_QUERY).is()) {
      try {
        Uno([&] { c->dispose(); });
      } catch (...) {
      }
      c.clear();
    }
    return c;
  };
  QString saveFilter = filter.filterName;
  bool usedPassword = handOn;
  uno::Reference<lang::XComponent> component = load(filter.filterName);
  // Word also opens the binary formats before 97; the office reads them
  // with filters of their own but writes only 97, which keeps the .doc a .doc.
  if (!component.is() && !handler->PasswordRequested() && filter.filterName == QLatin1String("MS Word 97")) {
    for (const char* older : {"MS Word 95", "MS WinWord 6.0"}) {
      component = load(QString::fromLatin1(older));
      if (component.is() || handler->PasswordRequested()) break;
    }
  }
  if (!component.is() && realPassword && !handOn && handler->PasswordRequested()) {
    // Encrypted in a way the byte test does not know.
    props.push_back(Prop("Password", uno::Any(ToOU(*args.passwordDocument))));
    component = load(filter.filterName);
    usedPassword = component.is();
  }
  if (!component.is() && handOn && !handler->PasswordRequested()) {
    // A wrong password fails without a question; asked without one, a
    // protected document says so.
    props.pop_back();
    component = load(filter.filterName);
    usedPassword = false;  // not protected after all: Word opens it too
  }
  if (!component.is()) {
    if (handler->PasswordRequested() || LooksEncryptedOoxml(bytes))
      throw WordError(kErrPasswordRequired, QStringLiteral("The document %1 is protected by a password.").arg(path));
    throw WordError(kErrCannotOpen,
                    QStringLiteral("The file %1 is damaged or is not a document that can be opened.").arg(path));
  }
  auto doc = std::make_shared<LoDocument>(&app_, component, path, saveFilter, filter.filterOptions, args.readOnly);
  if (inUse) doc->MarkInUse();
  if (usedPassword) doc->KeepOpenPassword(*args.passwordDocument);
  if (args.writePasswordDocument) doc->CheckWritePassword(*args.writePasswordDocument);
  return doc;
}

std::shared_ptr<WordDocument> LoDocuments::Add() {
  app_.State()->Require();
  rtl::Reference<RefusingInteractionHandler> handler(new RefusingInteractionHandler);
  const beans::PropertyValue values[] = {
      Prop("Hidden", Bool(true)),
      Prop("InteractionHandler", uno::Any(uno::Reference<task::XInteractionHandler>(handler.get())))};
  const uno::Sequence<beans::PropertyValue> props(values, 2);
  auto component =
      Uno([&] { return app_.Loader()->loadComponentFromURL("private:factory/swriter", "_blank", 0, props); });
  if (!component.is()) throw WordError(kErrGeneric, QStringLiteral("The office could not create a new document."));
  return std::make_shared<LoDocument>(&app_, component, QString(), QStringLiteral("MS Word 97"), QString(), false);
}

std::unique_ptr<WordApplication> CreateLibreOfficeApplication() { return std::make_unique<LoApplication>(); }

}  // namespace automation::lo
