/*
 * Holds one open office document and stores, renames and closes it. Nearly every call first goes
 * through Component(), which throws if the document is closed or its office is gone and otherwise
 * makes that office the current one. Saving runs from Save or SaveAs to StoreTo, or to
 * WriteWebArchive for web archives; both write a temporary file and rename it over the target. The
 * path, filter and read-only fields change only after a write has succeeded, so a failed SaveAs
 * leaves the document tied to its old file. Close ends it all: it may save first, then drops the
 * component for good.
 */
#include "automation/lo/lo_document.h"

#include "automation/lo/lo_application.h"
#include "automation/lo/lo_filters.h"
#include "automation/lo/lo_uno.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <osl/file.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <sys/stat.h>

#include <cstdio>
#include <vector>

namespace automation::lo {

using namespace css;
using ::rtl::OUString;

namespace {

// Tests the owner's write bit, not what this process may do: mode 0644 gives true, 0444 false,
// even for root. Saving needs this test because renaming over a file asks only for write
// permission on the folder, so a read-only file would otherwise be replaced. A failing stat counts
// as writable.
bool OwnerMayWrite(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return true;  // does not exist yet
  return (st.st_mode & S_IWUSR) != 0;
}

// Stands in filterName_ in place of a filter name. Save and the one-argument SaveAs compare
// against it to choose WriteWebArchive over StoreTo.
const QString kWebArchive = QStringLiteral("web archive");

}  // namespace

// Takes a share of the application's state, so the flags read later stay valid after the
// application object is gone. Without an application state_ is null: Component() then skips its
// office checks, and Context() throws.
LoDocument::LoDocument(LoApplication* app, uno::Reference<lang::XComponent> component, QString path, QString filterName,
                       QString filterOptions, bool readOnly)
    : app_(app),
      component_(std::move(component)),
      path_(std::move(path)),
      filterName_(std::move(filterName)),
      filterOptions_(std::move(filterOptions)),
      readOnly_(readOnly),
      state_(app ? app->State() : nullptr) {}

// Closes without saving, so unsaved changes are dropped. An exception leaving a destructor would
// end the program, hence the catch-all.
LoDocument::~LoDocument() {
  try {
    Close(false);
  } catch (...) {
  }
}

// The gate for work on the document; several methods call it only for its throw. Close sets
// closed_ and empties component_, so either one means the document is finished.
uno::Reference<lang::XComponent> LoDocument::Component() const {
  if (closed_ || !component_.is()) throw WordError(kErrGeneric, QStringLiteral("The document is no longer open."));
  if (state_) {
    // The clean-up after a dead or timed-out office has to come before Require(), which throws in
    // that case.
    if ((state_->dead || state_->timedOut) && state_->app) state_->app->NoteDeath();
    state_->Require();
    state_->MakeCurrent(state_);
  }
  return component_;
}

// The context belongs to the application object, so a live state is not enough: state_->app must
// still be set too. closed_ is not looked at here.
uno::Reference<uno::XComponentContext> LoDocument::Context() const {
  if (!state_ || !state_->app) throw WordError(kErrOfficeGone, QStringLiteral("The office has been closed."));
  state_->Require();
  state_->MakeCurrent(state_);
  return state_->app->Context();
}

// Answers from the stored path without asking the office, so it still works after the office has
// died. The path is empty for a new document that was never saved.
QString LoDocument::FullName() {
  if (closed_) throw WordError(kErrGeneric, QStringLiteral("The document is no longer open."));
  return path_;
}

// Nothing is written here; the password takes effect at the next StoreTo. An empty one is kept as
// set but empty and raises clearPassword_, and StoreTo then adds neither Password nor
// EncryptionData of its own.
void LoDocument::SetPassword(const QString& password) {
  Component();
  password_ = password;
  clearPassword_ = password.isEmpty();
}

// In doubt the answer is true. After a failed save, with objectsHandedOut_ set or without a path,
// the office is not asked at all, and a component that cannot report changes counts as changed.
bool LoDocument::NeedsSave() {
  if (saveFailed_ || objectsHandedOut_ || path_.isEmpty()) return true;
  try {
    return Uno([&] {
      uno::Reference<util::XModifiable> m(Component(), uno::UNO_QUERY);
      return !m.is() || m->isModified();
    });
  } catch (const WordError&) {
    return true;  // let the save itself report what is wrong
  }
}

void LoDocument::Save() {
  // Set before the first check so that every throw below leaves it set; NeedsSave then keeps
  // answering true until a Save gets through.
  saveFailed_ = true;
  Component();
  if (path_.isEmpty())
    throw WordError(kErrSaveFailed, QStringLiteral("The new document has not been saved under a name yet."));
  if (inUse_)
    throw WordError(kErrSaveFailed,
                    QStringLiteral("The document %1 is in use by another program and cannot be saved.").arg(path_));
  if (readOnly_)
    throw WordError(kErrSaveFailed,
                    QStringLiteral("The document %1 was opened read-only and cannot be saved.").arg(path_));
  if (writeProtected_)
    throw WordError(kErrSaveFailed, QStringLiteral("The document %1 has a modify password that was not given "
                                                   "correctly; it can only be read.")
                                        .arg(path_));
  if (!OwnerMayWrite(path_)) throw WordError(kErrSaveFailed, QStringLiteral("The file %1 is read-only.").arg(path_));
  if (filterName_ == kWebArchive) {
    WriteWebArchive(path_);
    saveFailed_ = false;
    return;
  }
  StoreTo(path_, filterName_, filterOptions_);
  saveFailed_ = false;
  // storeToURL writes a copy and leaves the document marked as modified, so the mark is cleared by
  // hand. The file is already in place by now, so an error here does not fail the save.
  try {
    Uno([&] {
      uno::Reference<util::XModifiable> m(Component(), uno::UNO_QUERY);
      if (m.is()) m->setModified(false);
    });
  } catch (const WordError&) {
  }
}

void LoDocument::SaveAs(const QString& fileName, int fileFormat) {
  Component();
  if (fileName.trimmed().isEmpty()) throw WordError(kErrBadArgument, QStringLiteral("No file name was given."));
  // A relative name is resolved against the current directory now, so a later change of directory
  // does not move the document's path.
  const QString target = QFileInfo(fileName).absoluteFilePath();
  if (fileFormat == wdFormatWebArchive) {
    if (!OwnerMayWrite(target))
      throw WordError(kErrSaveFailed, QStringLiteral("The file %1 is read-only.").arg(target));
    WriteWebArchive(target);
    path_ = target;
    filterName_ = kWebArchive;
    filterOptions_.clear();
    readOnly_ = false;
    inUse_ = false;
    return;
  }
  const auto filter = FilterForSaveFormat(fileFormat);
  if (!filter) throw WordError(kErrBadArgument, QStringLiteral("The file format %1 is not known.").arg(fileFormat));
  if (!OwnerMayWrite(target)) throw WordError(kErrSaveFailed, QStringLiteral("The file %1 is read-only.").arg(target));
  StoreTo(target, filter->filterName, filter->filterOptions);
  // As in Word: the document now is that file, in that format.
  path_ = target;
  filterName_ = filter->filterName;
  filterOptions_ = filter->filterOptions;
  // These flags describe the file the document came from. Left set, they would make the next Save
  // refuse the new file.
  readOnly_ = false;
  inUse_ = false;
  writeProtected_ = false;
}

// Keeps the current format, whatever extension the new name has. A document without a path has no
// format to keep and is refused.
void LoDocument::SaveAs(const QString& fileName) {
  Component();
  if (fileName.trimmed().isEmpty()) throw WordError(kErrBadArgument, QStringLiteral("No file name was given."));
  if (path_.isEmpty())
    throw WordError(kErrSaveFailed, QStringLiteral("The new document has no format of its own yet."));
  const QString target = QFileInfo(fileName).absoluteFilePath();
  if (!OwnerMayWrite(target)) throw WordError(kErrSaveFailed, QStringLiteral("The file %1 is read-only.").arg(target));
  if (filterName_ == kWebArchive)
    WriteWebArchive(target);
  else
    StoreTo(target, filterName_, filterOptions_);
  path_ = target;
  readOnly_ = false;
  inUse_ = false;
  writeProtected_ = false;
}

void LoDocument::StoreTo(const QString& requested, const QString& filterName, const QString& filterOptions) {
  QString target = requested;
  const QFileInfo ti(requested);
  if (ti.isSymLink()) target = ti.symLinkTarget();  // write through the link, keep it
  const QFileInfo fi(target);
  const QString folder = fi.absolutePath();
  if (!QFileInfo(folder).isDir())
    throw WordError(kErrSaveFailed, QStringLiteral("The folder %1 does not exist.").arg(folder));
  if (fi.isDir()) throw WordError(kErrSaveFailed, QStringLiteral("%1 is a folder.").arg(target));
  if (!OwnerMayWrite(folder))
    throw WordError(kErrSaveFailed, QStringLiteral("The folder %1 is read-only.").arg(folder));

  if (password_ && !password_->isEmpty() && filterName != QLatin1String("MS Word 97") &&
      filterName != QLatin1String("MS Word 2007 XML")) {
    // Writing it without the password would report success for a copy
    // that is not protected.
    throw WordError(kErrSaveFailed, QStringLiteral("This file type cannot carry an open password: %1.").arg(target));
  }
  // Fetched before anything is created on disk, so a throw from it leaves nothing to clean up.
  const std::vector<beans::PropertyValue> passwordArgs = PasswordStoreArgs(filterName);
  // Written under a hidden name beside the target and renamed over it: the
  // target is either the old file or the whole new one, never a half-written
  // one. A web page goes into a hidden folder under its own name instead, so
  // that its pictures get names that fit it.
  const QString hidden =
      folder + QStringLiteral("/.~pelmaron-") + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
  const bool staged = filterName == QLatin1String("HTML (StarWriter)");
  if (staged && !QDir().mkdir(hidden))
    throw WordError(kErrSaveFailed, QStringLiteral("The document could not be saved as %1.").arg(target));
  // With the digits 1a2b3c4d, a.html becomes a.html inside the hidden folder ending in -1a2b3c4d,
  // while a.doc becomes one hidden file ending in -1a2b3c4d-a.doc. Both lie on the target's file
  // system, which rename needs.
  const QString tmp = staged ? hidden + QLatin1Char('/') + fi.fileName() : hidden + QLatin1Char('-') + fi.fileName();
  bool renamed = false;
  // Runs on every way out, throws included. The hidden folder always goes, as its files have been
  // moved out by then on success; a single file is removed only if it was not renamed.
  const auto removeTemporary = qScopeGuard([&] {
    if (staged)
      QDir(hidden).removeRecursively();
    else if (!renamed)
      QFile::remove(tmp);
  });
  OUString url;
  if (osl::FileBase::getFileURLFromSystemPath(ToOU(tmp), url) != osl::FileBase::E_None)
    throw WordError(kErrSaveFailed, QStringLiteral("The path %1 is not valid.").arg(target));

  std::vector<beans::PropertyValue> props = {Prop("FilterName", uno::Any(ToOU(filterName))),
                                             Prop("Overwrite", Bool(true))};
  if (!filterOptions.isEmpty()) props.push_back(Prop("FilterOptions", uno::Any(ToOU(filterOptions))));
  props.insert(props.end(), passwordArgs.begin(), passwordArgs.end());
  // The check above let only the two Word filters through with a password. The older format takes
  // it as a plain argument, so the else branch is the XML one, which wants it wrapped in
  // EncryptionData.
  if (password_ && !password_->isEmpty()) {
    if (filterName == QLatin1String("MS Word 97")) {
      props.push_back(Prop("Password", uno::Any(ToOU(*password_))));
    } else {
      const beans::NamedValue values[] = {beans::NamedValue("OOXPassword", uno::Any(ToOU(*password_))),
                                          beans::NamedValue("CryptoType", uno::Any(OUString("Standard")))};
      uno::Sequence<beans::NamedValue> enc(values, 2);
      props.push_back(Prop("EncryptionData", uno::Any(enc)));
    }
  }
  // A store the office refuses now and then (a transient I/O error of its
  // own) is tried once more before the document counts as failed.
  for (int attempt = 1;; ++attempt) {
    try {
      Uno([&] { Storable()->storeToURL(url, uno::Sequence<beans::PropertyValue>(props.data(), props.size())); });
    } catch (const WordError& e) {
      // A dead or timed-out office cannot answer a second try, and the caller needs to see that
      // error rather than a plain save failure.
      if (e.Number() == kErrOfficeGone || e.Number() == kErrTimeout) throw;
      if (attempt < 2) {
        QFile::remove(tmp);
        QThread::msleep(100);
        continue;
      }
      qWarning("store of %s failed: %s", qPrintable(target), qPrintable(e.Description()));
      throw WordError(kErrSaveFailed, QStringLiteral("The document could not be saved as %1.").arg(target));
    }
    // A store that returns without an error but leaves no file counts as a failed attempt too.
    // Either kind of failure gets one retry after 100 ms, so there are at most two attempts.
    if (QFileInfo::exists(tmp)) break;
    if (attempt >= 2)
      throw WordError(kErrSaveFailed, QStringLiteral("The document could not be saved as %1.").arg(target));
    QThread::msleep(100);
  }
  // Side files first (the pictures of a web page), the document last.
  if (staged) {
    for (const QString& side : QDir(hidden).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
      if (side == fi.fileName()) continue;
      std::rename(QFile::encodeName(hidden + QLatin1Char('/') + side).constData(),
                  QFile::encodeName(folder + QLatin1Char('/') + side).constData());
    }
  }
  // The renamed file would otherwise bring its own permissions. An existing target passes on its
  // mode bits, so 0640 stays 0640; a new target keeps what the temporary file was created with.
  struct stat st {};
  if (::stat(QFile::encodeName(target).constData(), &st) == 0)
    ::chmod(QFile::encodeName(tmp).constData(), st.st_mode & 07777);
  if (std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0)
    throw WordError(kErrSaveFailed, QStringLiteral("The document could not be saved as %1.").arg(target));
  renamed = true;
}

uno::Reference<frame::XStorable> LoDocument::Storable() {
  // Called even when storable_ is already cached, since the document may have been closed or the
  // office may have died since the last use.
  const auto component = Component();
  if (!storable_.is()) storable_.set(component, uno::UNO_QUERY_THROW);
  return storable_;
}

void LoDocument::WriteWebArchive(const QString& target) {
  const QFileInfo fi(target);
  if (!QFileInfo(fi.absolutePath()).isDir())
    throw WordError(kErrSaveFailed, QStringLiteral("The folder %1 does not exist.").arg(fi.absolutePath()));
  if (!OwnerMayWrite(fi.absolutePath()))
    throw WordError(kErrSaveFailed, QStringLiteral("The folder %1 is read-only.").arg(fi.absolutePath()));
  const QString tmp = fi.absolutePath() + QStringLiteral("/.~pelmaron-") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces).left(8) + QStringLiteral(".mht");
  // Any kind of exception removes the partial file and travels on unchanged; the old target has
  // not been touched at this point.
  try {
    SaveAsWebArchive(*this, tmp);
  } catch (...) {
    QFile::remove(tmp);
    throw;
  }
  struct stat st {};
  if (::stat(QFile::encodeName(target).constData(), &st) == 0)
    ::chmod(QFile::encodeName(tmp).constData(), st.st_mode & 07777);
  if (!QFileInfo::exists(tmp) ||
      std::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(target).constData()) != 0) {
    QFile::remove(tmp);
    throw WordError(kErrSaveFailed, QStringLiteral("The document could not be saved as %1.").arg(target));
  }
}

// A second call does nothing. Saving comes first because it needs component_, and its error is
// held back until the document is closed: Close(true) on a new document without a path closes it
// and then throws kErrSaveFailed.
void LoDocument::Close(bool saveChanges) {
  if (closed_) return;
  std::optional<WordError> saveError;
  if (saveChanges && NeedsSave()) {
    try {
      Save();
    } catch (const WordError& e) {
      saveError = e;
    }
  }
  closed_ = true;
  auto component = std::move(component_);
  component_.clear();
  storable_.clear();
  // With the office dead, quit or timed out no call is made to it; the reference is simply
  // dropped.
  const bool usable = state_ && !state_->dead && !state_->quit && !state_->timedOut;
  if (usable && component.is()) {
    try {
      Uno([&] {
        // Called directly, because Component() would throw now that closed_ is set.
        state_->MakeCurrent(state_);
        uno::Reference<util::XCloseable> closeable(component, uno::UNO_QUERY);
        // Passing true hands ownership to whoever vetoes the close, and that party must then close
        // the document itself. A component that cannot be closed this way is disposed of instead.
        if (closeable.is())
          closeable->close(true);
        else
          component->dispose();
      });
    } catch (const WordError&) {
    }
  }
  if (saveError) throw *saveError;
}

}  // namespace automation::lo
