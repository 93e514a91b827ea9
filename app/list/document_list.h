#pragma once
// List1: the document list, one full path per entry, in the order added
// unless moved. Adding through the dialog or a folder scan refuses a path
// already listed (exact, case-sensitive); dropping adds without that test.

#include "app/list/folder_scan.h"

#include <QListWidget>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

namespace list {

class DocumentList : public QListWidget {
  Q_OBJECT

 public:
  explicit DocumentList(QWidget* parent = nullptr);

  bool ListHasItem(const QString& String1) const;
  QStringList Entries() const;
  void SetEntry(int index, const QString& text);

  // The part of AddFolderDocument after the dialog: folder text as typed
  // ("" adds nothing), subfolders, the four type ticks.
  void AddFolderFiles(const QString& folder, bool subfolders, const TypeFlags& types);

  // The popup menu and its items.
  QMenu* mnuLstPop;
  QAction* mnuAddDoc2;
  QAction* mnuAddFolder2;
  QAction* mnuRemoveDoc2;
  QAction* mnuRemoveAll2;
  QAction* mnuSep2;
  QAction* mnuMoveUp;
  QAction* mnuMoveDown;

 public slots:
  void AddDocument();
  void AddFolderDocument();
  void RemoveDocument();
  void RemoveAllDocument();
  void RemoveBlankItems();
  void ArrangeItem(int Param);
  void AddToRecentDocs();
  void mnuClsRecent_Click();
  void RefreshInformation();

 signals:
  void countTextChanged(const QString& text);  // status-bar panel 2
  void hoverCleared();                         // status-bar panel 1 := ""

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void List1_Click();
  void List1_MouseDown(const QPoint& globalPos);
  void List1_OLEDragDrop(const QMimeData* data);
  // Dropped paths are taken by their extension only.
  static bool DropAccepts(const QString& path, bool docx);
};

}  // namespace list
