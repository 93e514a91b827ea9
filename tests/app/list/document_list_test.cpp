/*
 * Drives the document list widget through the add dialog, dropped files, the popup menu, keys and
 * mouse, and by direct calls. The entries are the widget's own item texts and the selection lives
 * on those items, so Fill() can set up a state without the routines under test. A QSignalSpy on
 * countTextChanged shows which routines announce a new count and which leave that to their caller.
 * DocxFlag, Boxes and DialogAnswer supply the docx setting, record message boxes and answer the
 * file dialog.
 */
#include "list_support.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QUrl>

namespace {

using automation::MsgIcon;
using automation::MsgResult;
using listtest::Boxes;
using listtest::DialogAnswer;
using listtest::DocxFlag;
using listtest::LastCount;
using listtest::Selected;

QStringList Split(const char* s) { return QString::fromUtf8(s).split(QLatin1Char(','), Qt::KeepEmptyParts); }

// Uses the plain widget calls, so no count is announced and a spy set up earlier stays empty.
// Entries are selected by text, which means that equal texts are selected together. Old entries go
// first, so a test can call it repeatedly.
void Fill(list::DocumentList& l, const QStringList& entries, const QStringList& selected = {}) {
  l.clear();
  l.addItems(entries);
  for (int i = 0; i < l.count(); ++i) l.item(i)->setSelected(selected.contains(l.item(i)->text()));
}

TEST(DocumentList, ContractNames) {
  list::DocumentList l;
  EXPECT_EQ(l.objectName(), QStringLiteral("List1"));
  EXPECT_EQ(l.selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(l.mnuLstPop->objectName(), QStringLiteral("mnuLstPop"));
  const QStringList names = {"mnuAddDoc2", "mnuAddFolder2", "mnuRemoveDoc2", "mnuRemoveAll2",
                             "mnuSep2",    "mnuMoveUp",     "mnuMoveDown"};
  const QStringList captions = {"添加文档", "添加目录下所有文档", "移除文档", "移除全部文档", "", "上移", "下移"};
  const auto actions = l.mnuLstPop->actions();
  ASSERT_EQ(actions.size(), names.size());
  for (int i = 0; i < names.size(); ++i) {
    EXPECT_EQ(actions[i]->objectName(), names[i]);
    EXPECT_EQ(actions[i]->text(), captions[i]);
  }
  EXPECT_TRUE(actions[4]->isSeparator());
}

// Matching is on the full text: a change of case, a trailing blank or a missing extension makes it
// a different entry.
TEST(DocumentList, ListHasItemIsExactAndCaseSensitive) {
  list::DocumentList l;
  EXPECT_FALSE(l.ListHasItem(QStringLiteral("/d/a.doc")));
  Fill(l, Split("/d/a.doc,/d/中 #%.doc"));
  EXPECT_TRUE(l.ListHasItem(QStringLiteral("/d/a.doc")));
  EXPECT_TRUE(l.ListHasItem(QStringLiteral("/d/中 #%.doc")));
  EXPECT_FALSE(l.ListHasItem(QStringLiteral("/d/A.DOC")));
  EXPECT_FALSE(l.ListHasItem(QStringLiteral("/d/a.doc ")));
  EXPECT_FALSE(l.ListHasItem(QStringLiteral("/d/a")));
}

TEST(DocumentList, AddDocumentRefusesListedPathsOnly) {
  DocxFlag docx(true);
  list::DocumentList l;
  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  const QStringList three = {"/d/c.doc", "/d/a b.doc", "/d/中文.docx"};
  {
    DialogAnswer answer(three);
    l.AddDocument();
    ASSERT_EQ(answer.requests.size(), 1u);
    const auto& r = answer.requests[0];
    EXPECT_EQ(r.title, QStringLiteral("新增"));
    EXPECT_EQ(r.flags, 0x281200);
    EXPECT_FALSE(r.save);
    EXPECT_EQ(r.nameFilters.first(), QStringLiteral("Word文档(*.doc;*.docx) (*.doc *.docx)"));
    EXPECT_EQ(r.nameFilters.last(), QStringLiteral("*.wps (*.wps)"));
  }
  EXPECT_EQ(l.Entries(), three) << "dialog order kept";
  EXPECT_EQ(LastCount(count), QStringLiteral("3个文件"));
  {
    DialogAnswer again(three);
    l.AddDocument();
  }
  EXPECT_EQ(l.count(), 3);
  EXPECT_EQ(LastCount(count), QStringLiteral("3个文件"));
  {
    // Only the case differs from /d/c.doc, and that is enough for a new entry: 3 becomes 4.
    DialogAnswer otherCase(QStringList{"/d/C.DOC"});
    l.AddDocument();
  }
  EXPECT_EQ(l.Entries().last(), QStringLiteral("/d/C.DOC"));
  EXPECT_EQ(LastCount(count), QStringLiteral("4个文件"));
}

TEST(DocumentList, AddDocumentCancelChangesNothing) {
  DocxFlag docx(false);
  list::DocumentList l;
  Fill(l, Split("/d/a.doc"));
  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  DialogAnswer cancel(std::nullopt);
  l.AddDocument();
  EXPECT_EQ(l.count(), 1);
  EXPECT_TRUE(count.isEmpty());
  ASSERT_EQ(cancel.requests.size(), 1u);
  EXPECT_EQ(cancel.requests[0].nameFilters.size(), 5);  // no docx, no wps without docx support
  EXPECT_EQ(cancel.requests[0].nameFilters.first(), QStringLiteral("Word文档(*.doc) (*.doc)"));
}

TEST(DocumentList, AddDocumentBufferLimit) {
  // folder NUL names NUL... NUL NUL must fit 32767 units.
  const QString folder = QStringLiteral("/d");
  // Names of 99 characters (100 units with their NUL), then one name that
  // takes up the rest; 4 units go to "/d", its NUL and the closing NUL.
  auto names = [&](int totalUnits) {
    QStringList paths;
    // Gives a name of exactly length characters: a five-digit number, x as filler, then .doc. For
    // 99 that is 5 + 90 + 4. The number keeps the names distinct, so the duplicate test does not
    // drop one and upset the count.
    const auto name = [](int i, int length) {
      return QString::number(i).rightJustified(5, QLatin1Char('0')).leftJustified(length - 4, QLatin1Char('x')) +
             QStringLiteral(".doc");
    };
    int rest = totalUnits - 4, i = 0;
    // Looping only from 110 up leaves at least 10 units for the last name: five digits, .doc and a
    // NUL. For 32767 units, rest starts at 32763, 327 full names bring it to 63, and the last name
    // gets 62 characters.
    for (; rest >= 100 + 10; rest -= 100) paths << folder + QLatin1Char('/') + name(i++, 99);
    paths << folder + QLatin1Char('/') + name(i, rest - 1);
    return paths;
  };
  struct Case {
    int units;
    bool refused;
  };
  for (const Case c : {Case{32767, false}, Case{32768, true}, Case{40000, true}}) {
    const QStringList paths = names(c.units);
    // Confirms the helper's sum first, so a failure below points at the list's limit and not at
    // the test's own paths.
    ASSERT_EQ(ui::CommonDialog::NameTextLength(paths, true), c.units);
    list::DocumentList l;
    Boxes boxes;
    DialogAnswer answer(paths);
    l.AddDocument();
    if (c.refused) {
      ASSERT_EQ(boxes.calls.size(), 1u);
      EXPECT_EQ(boxes.calls[0].text, QStringLiteral("文件太多，超过系统缓存能力，请分批次添加！"));
      EXPECT_EQ(boxes.calls[0].icon, MsgIcon::Exclamation);
      // A refused choice adds nothing, not even the part that would have fitted.
      EXPECT_EQ(l.count(), 0);
    } else {
      EXPECT_TRUE(boxes.calls.empty());
      EXPECT_EQ(l.count(), paths.size());
    }
  }
}

// 1 moves the selected entries up by one and 2 moves them down; 0 and 3 change nothing. A selected
// run already at the edge stays, and others move towards it: with "A,b,C" going up, A is held and
// C passes b, giving "A,C,b". Capital letters mark the selected entries.
TEST(DocumentList, ArrangeMovesBlocksAndKeepsSelection) {
  struct Case {
    const char* entries;
    const char* selected;
    int param;
    const char* after;
    const char* selectedAfter;
  };
  const Case cases[] = {
      {"a,B,C,d", "B,C", 1, "B,C,a,d", "B,C"},
      {"B,C,a,d", "B,C", 1, "B,C,a,d", "B,C"},  // the run touches the top
      {"A,b,C", "A,C", 1, "A,C,b", "A,C"},
      {"A,B,C", "A,B,C", 1, "A,B,C", "A,B,C"},
      {"A,B,C", "A,B,C", 2, "A,B,C", "A,B,C"},
      {"a,B,C,d", "B,C", 2, "a,d,B,C", "B,C"},
      {"a,B,c,D", "B,D", 2, "a,c,B,D", "B,D"},  // joins the run at the bottom
      {"a,B,c,D,e", "B,D", 1, "B,a,D,c,e", "B,D"},
      {"a,B", "B", 3, "a,B", "B"},
      {"a,B", "B", 0, "a,B", "B"},
      {"", "", 1, "", ""},
  };
  for (const auto& c : cases) {
    list::DocumentList l;
    QSignalSpy count(&l, &list::DocumentList::countTextChanged);
    // Unlike Split(), this drops empty parts, so the "" case really starts from an empty list and
    // not from one empty entry.
    const QStringList entries = QString::fromUtf8(c.entries).split(',', Qt::SkipEmptyParts);
    Fill(l, entries, QString::fromUtf8(c.selected).split(',', Qt::SkipEmptyParts));
    l.ArrangeItem(c.param);
    EXPECT_EQ(l.Entries(), QString::fromUtf8(c.after).split(',', Qt::SkipEmptyParts)) << c.entries << " " << c.param;
    EXPECT_EQ(Selected(l), QString::fromUtf8(c.selectedAfter).split(',', Qt::SkipEmptyParts)) << c.entries;
    EXPECT_TRUE(count.isEmpty());
  }
}

// Texts made of blanks or tabs go, and kept ones are not trimmed, so " a " survives as it is. A
// single entry is left alone even if blank, but the size that matters is the one at the start: {"
// ", ""} ends up empty, not with one blank left.
TEST(DocumentList, RemoveBlankItems) {
  struct Case {
    QStringList before;
    QStringList after;
  };
  const Case cases[] = {
      {{"a", "  ", "", "b"}, {"a", "b"}},
      {{"  "}, {"  "}},  // a single entry stays
      {{""}, {""}},
      {{" ", ""}, {}},
      {{"a", " a ", "\t"}, {"a", " a "}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    list::DocumentList l;
    QSignalSpy count(&l, &list::DocumentList::countTextChanged);
    Fill(l, c.before);
    l.RemoveBlankItems();
    EXPECT_EQ(l.Entries(), c.after) << c.before.join('|').toStdString();
    EXPECT_TRUE(count.isEmpty()) << "the caller refreshes";
  }
}

TEST(DocumentList, RemoveAndRemoveAll) {
  list::DocumentList l;
  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  Fill(l, Split("a,b,c,d"));
  l.RemoveDocument();
  EXPECT_EQ(l.count(), 4);
  // Nothing was selected, so nothing went, yet the count is announced all the same.
  EXPECT_EQ(LastCount(count), QStringLiteral("4个文件"));
  Fill(l, Split("a,b,c,d"), Split("a,c,d"));
  l.RemoveDocument();
  EXPECT_EQ(l.Entries(), Split("b"));
  EXPECT_EQ(LastCount(count), QStringLiteral("1个文件"));
  l.RemoveAllDocument();
  EXPECT_EQ(l.count(), 0);
  EXPECT_EQ(LastCount(count), QStringLiteral("0个文件"));
  l.RemoveAllDocument();
  EXPECT_EQ(LastCount(count), QStringLiteral("0个文件"));
}

TEST(DocumentList, EntriesAndSetEntry) {
  list::DocumentList l;
  Fill(l, Split("a,b"));
  l.SetEntry(1, QStringLiteral("/d/新.doc"));
  // Indexes start at 0; one beyond the end is ignored and adds no entry.
  l.SetEntry(5, QStringLiteral("ignored"));
  EXPECT_EQ(l.Entries(), (QStringList{"a", "/d/新.doc"}));
}

// sendEvent() handles both events before it returns, so data may live on the caller's stack and be
// dropped again. The events go to the viewport, where an item view receives its mouse and drag
// input.
void Drop(list::DocumentList& l, QMimeData* data) {
  // The shell's drag enters the view before it drops.
  QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(l.viewport(), &enter);
  QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(l.viewport(), &drop);
}

TEST(DocumentList, DropTakesByExtensionWithoutDuplicateTest) {
  struct Case {
    bool docx;
    QStringList added;
  };
  // The last extension decides, whatever its case: "x.DOC" is taken, "x.doc.bak" and the bare name
  // "doc" are not. "w.docx" depends on the flag.
  const QStringList dropped = {"/d/x.DOC", "/d/y.html", "/d/z.pdf", "/d/w.docx",   "/d/a b#%中.Htm",
                               "/d/t.txt", "/d/r.RTF",  "/d/doc",   "/d/x.doc.bak"};
  const Case cases[] = {
      {false, {"/d/x.DOC", "/d/y.html", "/d/a b#%中.Htm", "/d/t.txt", "/d/r.RTF"}},
      {true, {"/d/x.DOC", "/d/y.html", "/d/w.docx", "/d/a b#%中.Htm", "/d/t.txt", "/d/r.RTF"}},
  };
  for (const auto& c : cases) {
    DocxFlag docx(c.docx);
    list::DocumentList l;
    QSignalSpy count(&l, &list::DocumentList::countTextChanged);
    QList<QUrl> urls;
    for (const QString& p : dropped) urls << QUrl::fromLocalFile(p);
    // Ends in .doc but is not a local file, so neither case expects it.
    urls << QUrl(QStringLiteral("https://example.com/remote.doc"));
    QMimeData data;
    data.setUrls(urls);
    Drop(l, &data);
    EXPECT_EQ(l.Entries(), c.added);
    EXPECT_EQ(LastCount(count), QString::number(c.added.size()) + QStringLiteral("个文件"));
    Drop(l, &data);  // dropped again: listed twice
    EXPECT_EQ(l.count(), 2 * c.added.size());
  }
}

// A path given as plain text is not a dropped file: nothing is added and no count is sent.
TEST(DocumentList, DropWithoutFilesDoesNothing) {
  list::DocumentList l;
  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  QMimeData text;
  text.setText(QStringLiteral("/d/a.doc"));
  Drop(l, &text);
  EXPECT_EQ(l.count(), 0);
  EXPECT_TRUE(count.isEmpty());
}

TEST(DocumentList, RightClickEnablesPopupWithoutTouchingSelection) {
  struct Case {
    QStringList entries;
    QStringList selected;
    bool selectionItems;
    bool removeAll;
  };
  const Case cases[] = {
      {{}, {}, false, false},
      {{"a", "b"}, {}, false, true},
      {{"a", "b"}, {"b"}, true, true},
  };
  for (const auto& c : cases) {
    list::DocumentList l;
    l.resize(300, 200);
    l.show();
    Fill(l, c.entries, c.selected);
    // The click lands on the first entry, which is not selected in these cases, so a list that
    // selected on right click would report "a" and fail the selection check below. An empty list
    // is clicked at a fixed point.
    const QPoint at = l.count() ? l.visualItemRect(l.item(0)).center() : QPoint(10, 10);
    QTest::mouseClick(l.viewport(), Qt::RightButton, Qt::NoModifier, at);
    EXPECT_EQ(l.mnuRemoveDoc2->isEnabled(), c.selectionItems);
    EXPECT_EQ(l.mnuMoveUp->isEnabled(), c.selectionItems);
    EXPECT_EQ(l.mnuMoveDown->isEnabled(), c.selectionItems);
    EXPECT_EQ(l.mnuRemoveAll2->isEnabled(), c.removeAll);
    EXPECT_TRUE(l.mnuAddDoc2->isEnabled());
    EXPECT_TRUE(l.mnuAddFolder2->isEnabled());
    EXPECT_EQ(Selected(l), c.selected);
    // Still open after the click has returned, so the menu is shown without waiting for a choice.
    // It is hidden next so that it does not stay up into the following case.
    EXPECT_TRUE(l.mnuLstPop->isVisible());
    l.mnuLstPop->hide();
  }
}

TEST(DocumentList, PopupItemsRunTheirRoutines) {
  list::DocumentList l;
  Fill(l, Split("a,B,c"), Split("B"));
  // The steps build on each other: the selection moves with B, so the later items act on B without
  // selecting it again.
  l.mnuMoveUp->trigger();
  EXPECT_EQ(l.Entries(), Split("B,a,c"));
  l.mnuMoveDown->trigger();
  EXPECT_EQ(l.Entries(), Split("a,B,c"));
  l.mnuRemoveDoc2->trigger();
  EXPECT_EQ(l.Entries(), Split("a,c"));
  l.mnuRemoveAll2->trigger();
  EXPECT_EQ(l.count(), 0);
}

TEST(DocumentList, DeleteKeyClickTooltipAndHover) {
  list::DocumentList l;
  l.resize(300, 200);
  l.show();
  Fill(l, Split("/d/first.doc,/d/second.doc,/d/third.doc"));
  QTest::mouseClick(l.viewport(), Qt::LeftButton, Qt::NoModifier, l.visualItemRect(l.item(1)).center());
  EXPECT_EQ(l.toolTip(), QStringLiteral("/d/second.doc"));
  EXPECT_EQ(Selected(l), Split("/d/second.doc"));

  QSignalSpy hover(&l, &list::DocumentList::hoverCleared);
  QTest::mouseMove(l.viewport(), QPoint(20, 40));
  // No button is held, so this is hovering and not dragging, and sendEvent() delivers it before
  // the spy is read.
  QMouseEvent move(QEvent::MouseMove, QPointF(25, 45), l.viewport()->mapToGlobal(QPointF(25, 45)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(l.viewport(), &move);
  EXPECT_FALSE(hover.isEmpty());

  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  // Removes the entry selected by the click above; holding Shift does not stop the key.
  QTest::keyClick(&l, Qt::Key_Delete, Qt::ShiftModifier);
  EXPECT_EQ(l.Entries(), Split("/d/first.doc,/d/third.doc"));
  EXPECT_EQ(LastCount(count), QStringLiteral("2个文件"));
}

}  // namespace
