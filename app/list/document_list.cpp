/*
 * Keeps the documents as plain list rows whose text is the path, with no second model beside them.
 * Paths come in from the file dialog, a folder scan or a drop, are filtered on the way, and are
 * appended in one addItems call per batch. The routines that add or remove rows for the user
 * finish with RefreshInformation, which emits the new count; RemoveBlankItems and SetEntry leave
 * that to their caller. Menu actions, the Delete key and drag events all lead to these same
 * routines.
 */
#include "app/list/document_list.h"

#include "app/list/frmFolder.h"
#include "app/list/recent_docs.h"
#include "automation/environment.h"
#include "ui/common_dialog.h"
#include "ui/msgbox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSet>
#include <QUrl>

namespace list {
namespace {

using automation::MsgButtons;
using automation::MsgIcon;
using automation::MsgResult;

// Labels and patterns alternate, separated by "|", and a pattern may hold several masks joined by
// ";". A label without its pattern would shift every pair after it.
const char* const kFilterDocx =
    "Word文档(*.doc;*.docx)|*.doc;*.docx|RTF文件(*.RTF)|*.RTF|网页文件(*.htm;*.html)|*.html;*.htm|"
    "文本文件(*.txt)|*.txt|*.txt;*.doc;*.html;*.htm|*.txt;*.doc;*.html;*.htm;*.docx|*.wps|*.wps";
const char* const kFilterDoc =
    "Word文档(*.doc)|*.doc|RTF文件(*.rtf)|*.rtf|网页文件(*.htm;*.html)|*.html;*.htm|文本文件(*.txt)|*.txt|"
    "*.txt;*.doc;*.html;*.htm|*.txt;*.doc;*.html;*.htm";

// Override cursors form a stack, so each set needs one restore. Tying the pair to a scope keeps
// them balanced on early returns and exceptions too.
struct BusyCursor {
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

DocumentList::DocumentList(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("List1"));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSortingEnabled(false);
  setUniformItemSizes(true);  // keeps layout linear for long lists
  // Without tracking, move events arrive only while a button is held, and hoverCleared would not
  // fire on plain hovering.
  setMouseTracking(true);
  setAcceptDrops(true);
  setDragDropMode(QAbstractItemView::DropOnly);

  mnuLstPop = new QMenu(QStringLiteral("mnuPopup"), this);
  mnuLstPop->setObjectName(QStringLiteral("mnuLstPop"));
  auto add = [this](const char* name, const QString& caption) {
    QAction* a = mnuLstPop->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
  };
  mnuAddDoc2 = add("mnuAddDoc2", QStringLiteral("添加文档"));
  mnuAddFolder2 = add("mnuAddFolder2", QStringLiteral("添加目录下所有文档"));
  mnuRemoveDoc2 = add("mnuRemoveDoc2", QStringLiteral("移除文档"));
  mnuRemoveAll2 = add("mnuRemoveAll2", QStringLiteral("移除全部文档"));
  mnuSep2 = mnuLstPop->addSeparator();
  mnuSep2->setObjectName(QStringLiteral("mnuSep2"));
  mnuMoveUp = add("mnuMoveUp", QStringLiteral("上移"));
  mnuMoveDown = add("mnuMoveDown", QStringLiteral("下移"));
  connect(mnuAddDoc2, &QAction::triggered, this, &DocumentList::AddDocument);
  connect(mnuAddFolder2, &QAction::triggered, this, &DocumentList::AddFolderDocument);
  connect(mnuRemoveDoc2, &QAction::triggered, this, &DocumentList::RemoveDocument);
  connect(mnuRemoveAll2, &QAction::triggered, this, &DocumentList::RemoveAllDocument);
  // The argument is the direction ArrangeItem expects: 1 moves up, 2 moves down.
  connect(mnuMoveUp, &QAction::triggered, this, [this] { ArrangeItem(1); });
  connect(mnuMoveDown, &QAction::triggered, this, [this] { ArrangeItem(2); });

  connect(this, &QListWidget::clicked, this, [this] { List1_Click(); });
}

// Scans row by row, so a call costs time in proportion to the list. The bulk adders build a hash
// set for that reason.
bool DocumentList::ListHasItem(const QString& String1) const {
  const int n = count();
  for (int i = 0; i < n; ++i)
    if (item(i)->text() == String1) return true;
  return false;
}

QStringList DocumentList::Entries() const {
  QStringList result;
  const int n = count();
  result.reserve(n);
  for (int i = 0; i < n; ++i) result << item(i)->text();
  return result;
}

// item() gives null for an index out of range, so such a call changes nothing. The new text is not
// compared with the other rows.
void DocumentList::SetEntry(int index, const QString& text) {
  if (QListWidgetItem* it = item(index)) it->setText(text);
}

void DocumentList::RefreshInformation() { emit countTextChanged(QString::number(count()) + QStringLiteral("个文件")); }

void DocumentList::AddDocument() {
  ui::CommonDialog& cd = ui::CommonDialog1();
  cd.DialogTitle = QStringLiteral("新增");
  cd.MaxFileSize = 32767;
  cd.FileName = QString();
  cd.Flags = 0x281200;
  cd.Filter = QString::fromUtf8(automation::Env().IsDocxSupported ? kFilterDocx : kFilterDoc);
  // This result is tested before the names are read; the whole selection is then refused and the
  // list stays unchanged.
  if (cd.ShowOpen(window()) == ui::CommonDialog::cdlBufferTooSmall) {
    ui::MsgBox(window(), QStringLiteral("文件太多，超过系统缓存能力，请分批次添加！"), MsgIcon::Exclamation);
    return;
  }
  const QStringList chosen = cd.FileNames();
  if (chosen.isEmpty()) return;  // cancelled: the count stays as it was
  const QStringList current = Entries();
  QSet<QString> listed(current.begin(), current.end());
  QStringList fresh;
  for (const QString& path : chosen) {
    if (listed.contains(path)) continue;
    // Recording each accepted path also drops repeats within one selection: with b listed,
    // choosing a, b, a adds a single a.
    listed.insert(path);
    fresh << path;
  }
  addItems(fresh);
  RefreshInformation();
}

void DocumentList::AddFolderDocument() {
  QString folder;
  bool subfolders = false;
  TypeFlags types{};
  {
    // The block copies the widget values out before the form is destroyed. A cancelled form has an
    // empty folder box, which AddFolderFiles takes as nothing to do, so no result code is needed.
    frmFolder form(window());
    form.ShowModal();
    folder = form.txtFolder->text();
    subfolders = form.ChkSubdir->checkState() != Qt::Unchecked;
    // The row number is used directly as the index into TypeFlags, so the order of rows in
    // LstFileType must match the numbers TypeRow returns.
    for (int i = 0; i < 4; ++i) types[size_t(i)] = form.LstFileType->item(i)->checkState() == Qt::Checked;
  }  // unloaded here: the next use starts afresh
  AddFolderFiles(folder, subfolders, types);
}

void DocumentList::AddFolderFiles(const QString& typed, bool subfolders, const TypeFlags& types) {
  if (typed.isEmpty()) return;
  BusyCursor busy;
  QString folder = typed;
  // ListFolder joins folder and name without adding a separator: "/a/docs" must become "/a/docs/"
  // or a match would read "/a/docsx.txt".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');

  // One hash of the entries instead of a list scan per path: a tree of many
  // thousand files would otherwise cost quadratic time.
  const QStringList current = Entries();
  QSet<QString> listed(current.begin(), current.end());
  QStringList batch;
  QElapsedTimer sinceRepaint;
  sinceRepaint.start();
  // Clearing the batch after adding it matters because flush runs repeatedly during a scan;
  // otherwise earlier paths would be added again.
  auto flush = [&] {
    if (batch.isEmpty()) return;
    addItems(batch);
    batch.clear();
  };
  ListFolder(folder, types, subfolders, [&](const QString& path) {
    if (!listed.contains(path)) {
      listed.insert(path);
      batch << path;
    }
    // Show progress now and then; repainting takes no user input.
    if (subfolders && sinceRepaint.elapsed() >= 100) {
      // Pending paths go in first, so that the scroll and the repaint show them. The scan runs on
      // this thread, and a queued update would wait until it ends.
      flush();
      scrollToBottom();
      viewport()->repaint();
      sinceRepaint.restart();
    }
  });
  flush();
  // Runs before the count is announced, since it may delete rows. It covers the whole list, so
  // blank rows that were there before the scan go as well.
  RemoveBlankItems();
  RefreshInformation();
}

void DocumentList::RemoveDocument() {
  // Going backwards keeps the indexes still to be visited valid after a removal. takeItem hands
  // ownership to the caller, hence the delete.
  for (int i = count() - 1; i >= 0; --i)
    if (item(i)->isSelected()) delete takeItem(i);
  RefreshInformation();
}

void DocumentList::RemoveAllDocument() {
  clear();
  RefreshInformation();
}

void DocumentList::RemoveBlankItems() {
  // A list with a single row is left alone, even when that row is blank.
  if (count() < 2) return;
  for (int i = count() - 1; i >= 0; --i)
    if (item(i)->text().trimmed().isEmpty()) delete takeItem(i);
}

// Moves each selected row one place by swapping texts with its unselected neighbour, and carries
// the selection along. The scan runs from the end the rows move towards, so a block stays together
// and no row moves twice: in A B C D with C and D selected, moving up gives A C B D, then A C D B.
// A selected block already at the edge has no unselected neighbour there and stays put.
void DocumentList::ArrangeItem(int Param) {
  const int n = count();
  auto exchange = [this](int moving, int other) {
    const QString text = item(moving)->text();
    const QString otherText = item(other)->text();
    item(other)->setText(text);
    item(other)->setSelected(true);
    item(moving)->setText(otherText);
    item(moving)->setSelected(false);
  };
  if (Param == 1) {
    for (int i = 1; i <= n - 1; ++i)
      if (item(i)->isSelected() && !item(i - 1)->isSelected()) exchange(i, i - 1);
  } else if (Param == 2) {
    for (int i = n - 2; i >= 0; --i)
      if (item(i)->isSelected() && !item(i + 1)->isSelected()) exchange(i, i + 1);
  }
}

void DocumentList::AddToRecentDocs() {
  if (count() == 0) {
    ui::MsgBox(window(), QStringLiteral("没有需要导入“开始”菜单“文档”项中的文档！"), MsgIcon::Information);
    return;
  }
  if (ui::MsgBox(window(), QStringLiteral("确定要将文档批量导入“开始”菜单“文档”项中吗？"), MsgIcon::Question,
                 MsgButtons::YesNo) != MsgResult::Yes)
    return;
  QStringList paths;
  // Blank rows are left out, and if nothing else remains AddRecentDocs is not called.
  for (const QString& e : Entries())
    if (!e.trimmed().isEmpty()) paths << e;
  if (!paths.isEmpty()) AddRecentDocs(paths);  // the desktop's answer is not examined
  ui::MsgBox(window(), QStringLiteral("导入完成！"), MsgIcon::Information);
}

void DocumentList::mnuClsRecent_Click() {
  if (ui::MsgBox(window(), QStringLiteral("确定要将“开始”菜单“文档”文件夹清空吗？"), MsgIcon::Question,
                 MsgButtons::YesNo) != MsgResult::Yes)
    return;
  ClearRecentDocs();
  ui::MsgBox(window(), QStringLiteral("“开始”菜单“文档”文件夹清空！"), MsgIcon::Information);
}

void DocumentList::List1_Click() {
  // There is no current item in an empty list; the old tooltip then stays.
  if (QListWidgetItem* it = currentItem()) setToolTip(it->text());
}

void DocumentList::List1_MouseDown(const QPoint& globalPos) {
  const bool anySelected = !selectedItems().isEmpty();
  // The states are worked out at each opening, so selection changes need no handler of their own.
  // Removing everything depends on the row count, not on a selection.
  mnuRemoveDoc2->setEnabled(anySelected);
  mnuMoveUp->setEnabled(anySelected);
  mnuRemoveAll2->setEnabled(count() > 0);
  mnuMoveDown->setEnabled(anySelected);
  mnuLstPop->popup(globalPos);
}

void DocumentList::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The right click leaves the selection alone.
    List1_MouseDown(event->globalPosition().toPoint());
    event->accept();
    return;
  }
  QListWidget::mousePressEvent(event);
}

void DocumentList::mouseMoveEvent(QMouseEvent* event) {
  emit hoverCleared();
  QListWidget::mouseMoveEvent(event);
}

void DocumentList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Delete) {
    RemoveDocument();
    event->accept();
    return;
  }
  QListWidget::keyPressEvent(event);
}

// Upper-casing makes the test ignore case. Five-character extensions need their own test: for
// "a.docx" the last four characters are "DOCX" without the dot, so only last5 can match, and only
// when docx is true.
bool DocumentList::DropAccepts(const QString& path, bool docx) {
  const QString upper = path.toUpper();
  const QString last4 = upper.right(4);
  if (last4 == QLatin1String(".DOC") || last4 == QLatin1String(".HTM") || last4 == QLatin1String(".TXT") ||
      last4 == QLatin1String(".RTF"))
    return true;
  const QString last5 = upper.right(5);
  return last5 == QLatin1String(".HTML") || (docx && last5 == QLatin1String(".DOCX"));
}

void DocumentList::List1_OLEDragDrop(const QMimeData* data) {
  if (!data || !data->hasUrls()) return;
  const bool docx = automation::Env().IsDocxSupported;
  QStringList accepted;
  for (const QUrl& url : data->urls()) {
    // toLocalFile yields an empty string for a URL that is not a local file, so these are skipped
    // first.
    if (!url.isLocalFile()) continue;
    const QString path = url.toLocalFile();
    if (DropAccepts(path, docx)) accepted << path;
  }
  addItems(accepted);
  RefreshInformation();
}

// Qt sends move and drop events only after the enter event was accepted. Extensions are not looked
// at until the drop.
void DocumentList::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

// Overridden as well because the base view judges a drag by its model's own formats and would
// refuse plain URLs.
void DocumentList::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
    return;
  }
  event->ignore();
}

void DocumentList::dropEvent(QDropEvent* event) {
  if (!event->mimeData()->hasUrls()) {
    event->ignore();
    return;
  }
  // The base handler is bypassed: it would offer the data to the list model instead of reading the
  // URLs.
  List1_OLEDragDrop(event->mimeData());
  event->acceptProposedAction();
}

}  // namespace list
