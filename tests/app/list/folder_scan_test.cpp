/*
 * Runs the folder scan behind DocumentList::AddFolderFiles on real files, links and an unreadable
 * folder included, and checks which paths arrive and in what order. TypeRow() gives a file name
 * its row of the type list, and TypeFlags says which rows are ticked. The fixture makes the files
 * in a temporary folder and strips that root again, so expected names read as relative paths. The
 * closing test compares a scan of the shared corpus with its manifest and is skipped when the
 * manifest cannot be opened.
 */
#include "list_support.h"

#include "app/list/folder_scan.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

using listtest::DocxFlag;
using listtest::LastCount;
using listtest::Touch;

list::TypeFlags Only(int row) {
  list::TypeFlags f{};
  f[size_t(row)] = true;
  return f;
}
const list::TypeFlags kAll{true, true, true, true};

class FolderScan : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString Root() const { return tmp.path() + QLatin1Char('/'); }
  void Make(std::initializer_list<const char*> names) {
    for (const char* n : names) Touch(Root() + QString::fromUtf8(n));
  }
  // Entries must start with Root(): the prefix is cut off by length, not compared.
  QStringList Names(const QStringList& entries) const {
    QStringList out;
    for (const QString& e : entries) out << e.mid(Root().size());
    return out;
  }
};

// -1 means the name is not taken. The "~$" prefix rules out .doc and .docx names only, and only at
// the start: "~$a.txt" is still row 3 and "x~$a.doc" row 0. The ending is compared without regard
// to case and needs its dot, so "doc" fails where ".doc" passes.
TEST(TypeRows, ByNameEnding) {
  struct Case {
    const char* name;
    int row;
  };
  const Case cases[] = {
      {"a.doc", 0},    {"b.DOCX", 0},    {"~$a.doc", -1},    {"~$a.docx", -1}, {"x~$a.doc", 0},   {"~$a.txt", 3},
      {"page.htm", 1}, {"page.HTML", 1}, {"page.shtml", -1}, {"c.rtf", 2},     {"c.Rtf", 2},      {"t.TXT", 3},
      {"a.docm", -1},  {"doc", -1},      {".doc", 0},        {"中文.doc", 0},  {"a.doc.bak", -1}, {"", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(list::TypeRow(QString::fromUtf8(c.name)), c.row) << c.name;
}

TEST_F(FolderScan, TypeTicksAndLockFiles) {
  Make({"a.doc", "b.DOCX", "~$a.doc", "c.rtf", "page.htm", "page.HTML", "page.shtml", "t.txt", "~$t.txt"});
  struct Case {
    list::TypeFlags flags;
    QStringList added;
  };
  const Case cases[] = {
      {Only(0), {"a.doc", "b.DOCX"}}, {Only(1), {"page.HTML", "page.htm"}},
      {Only(2), {"c.rtf"}},           {Only(3), {"t.txt", "~$t.txt"}},
      {list::TypeFlags{}, {}},
  };
  for (bool docx : {false, true}) {
    // The flag changes nothing here: .docx files come in with row 0 whether it is set or not.
    DocxFlag flag(docx);
    for (const auto& c : cases) {
      list::DocumentList l;
      l.AddFolderFiles(tmp.path(), false, c.flags);
      EXPECT_EQ(Names(l.Entries()), c.added);
    }
  }
}

TEST_F(FolderScan, FolderTextGetsOneSeparator) {
  Make({"a.doc"});
  for (const QString& typed : {tmp.path(), Root()}) {
    list::DocumentList l;
    QSignalSpy count(&l, &list::DocumentList::countTextChanged);
    l.AddFolderFiles(typed, false, Only(0));
    EXPECT_EQ(l.Entries(), QStringList{Root() + QStringLiteral("a.doc")});
    EXPECT_EQ(LastCount(count), QStringLiteral("1个文件"));
  }
}

// Names are taken literally: "[x].doc" is no wildcard, "-rf.doc" no option, and a leading dot
// hides nothing. Order is by character code, so "-" (0x2D) comes before "." (0x2E).
TEST_F(FolderScan, HiddenFilesAndOddNames) {
  Make({".h.doc", "a b#%'\".doc", "中文 文档.docx", "-rf.doc", "[x].doc"});
  for (bool sub : {false, true}) {
    list::DocumentList l;
    l.AddFolderFiles(tmp.path(), sub, Only(0));
    EXPECT_EQ(Names(l.Entries()), (QStringList{"-rf.doc", ".h.doc", "[x].doc", "a b#%'\".doc", "中文 文档.docx"}))
        << "subfolders " << sub;
  }
}

// A folder's own files come first in name order, then each subfolder with its whole tree before
// the next one: a, a/b, a/b2, a.doc, c. The folder named a.doc is entered like the others but not
// listed itself.
TEST_F(FolderScan, SubfoldersAfterOwnFilesDepthFirst) {
  Make({"t/x.doc", "t/a/y.doc", "t/a/b/z.doc", "t/a/b2/w.doc", "t/c/v.doc", "t/m.doc", "t/a.doc/inner.doc"});
  list::DocumentList l;
  l.AddFolderFiles(Root() + QStringLiteral("t"), true, Only(0));
  EXPECT_EQ(Names(l.Entries()), (QStringList{"t/m.doc", "t/x.doc", "t/a/y.doc", "t/a/b/z.doc", "t/a/b2/w.doc",
                                             "t/a.doc/inner.doc", "t/c/v.doc"}));
  // Without subfolders a folder is never an entry, even when named like a document.
  list::DocumentList flat;
  flat.AddFolderFiles(Root() + QStringLiteral("t"), false, Only(0));
  EXPECT_EQ(Names(flat.Entries()), (QStringList{"t/m.doc", "t/x.doc"}));
}

TEST_F(FolderScan, DuplicatesRefusedEntriesKept) {
  Make({"a.doc", "b.doc"});
  list::DocumentList l;
  l.addItem(Root() + QStringLiteral("b.doc"));
  l.addItem(QStringLiteral("   "));
  // Differs from a.doc only in case, so it does not keep the scan from adding a.doc.
  l.addItem(Root() + QStringLiteral("A.DOC"));
  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  l.AddFolderFiles(tmp.path(), true, Only(0));
  // The blank entry goes, the listed path is not added again.
  EXPECT_EQ(Names(l.Entries()), (QStringList{"b.doc", "A.DOC", "a.doc"}));
  l.AddFolderFiles(tmp.path(), false, Only(0));
  EXPECT_EQ(l.count(), 3);
  EXPECT_EQ(LastCount(count), QStringLiteral("3个文件"));
}

TEST_F(FolderScan, LinkLoopEndsAndLinkedFilesCount) {
  Make({"t/a.doc", "t/sub/b.doc", "outside/o.doc"});
  const QByteArray t = QFile::encodeName(Root() + QStringLiteral("t"));
  // symlink() takes the target first, then the link. This one leads back to t, which the scan has
  // already visited, so it is not entered again.
  ASSERT_EQ(::symlink(t.constData(), (t + "/sub/loop").constData()), 0);  // back to the top
  ASSERT_EQ(::symlink((t + "/sub").constData(), (t + "/again").constData()), 0);
  // A relative target counts from the folder that holds the link, so this reaches the outside
  // folder beside t. Its file is listed under the link's path, t/out/o.doc.
  ASSERT_EQ(::symlink("../outside", (t + "/out").constData()), 0);
  ASSERT_EQ(::symlink("a.doc", (t + "/link.doc").constData()), 0);
  // Ends in .doc, but the target does not exist, so it is not listed.
  ASSERT_EQ(::symlink("nothing", (t + "/dangling.doc").constData()), 0);
  list::DocumentList l;
  l.AddFolderFiles(Root() + QStringLiteral("t"), true, Only(0));
  // "again" comes first in name order and reaches sub; sub itself is then known.
  EXPECT_EQ(Names(l.Entries()), (QStringList{"t/a.doc", "t/link.doc", "t/again/b.doc", "t/out/o.doc"}));
}

TEST_F(FolderScan, UnreadableFolderIsPassedOver) {
  Make({"t/a.doc", "t/locked/secret.doc", "t/z/after.doc"});
  const QByteArray locked = QFile::encodeName(Root() + QStringLiteral("t/locked"));
  ASSERT_EQ(::chmod(locked.constData(), 0), 0);
  // root reads any folder: act as an ordinary user for the scan.
  const bool root = ::geteuid() == 0;
  if (root) {
    // QTemporaryDir makes its folder for the owner only; without this the scan would already fail
    // at the top and not at locked.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 0755), 0);
    ASSERT_EQ(::seteuid(65534), 0);
  }
  list::DocumentList l;
  l.AddFolderFiles(Root() + QStringLiteral("t"), true, Only(0));
  list::DocumentList missing;
  QSignalSpy count(&missing, &list::DocumentList::countTextChanged);
  missing.AddFolderFiles(Root() + QStringLiteral("nowhere"), true, Only(0));
  // Root comes back before the rights of locked are restored and before the checks. Keep checks
  // that can end the test early out of the stretch above: the rest of the run would go on without
  // root.
  if (root) {
    ASSERT_EQ(::seteuid(0), 0);
  }
  ::chmod(locked.constData(), 0755);
  EXPECT_EQ(Names(l.Entries()), (QStringList{"t/a.doc", "t/z/after.doc"}));
  EXPECT_EQ(missing.count(), 0);
  // A missing folder still announces a count, unlike an empty folder text, which sends none.
  EXPECT_EQ(LastCount(count), QStringLiteral("0个文件"));
}

TEST_F(FolderScan, EmptyFolderTextAddsNothing) {
  list::DocumentList l;
  QSignalSpy count(&l, &list::DocumentList::countTextChanged);
  l.AddFolderFiles(QString(), true, kAll);
  EXPECT_EQ(l.count(), 0);
  EXPECT_TRUE(count.isEmpty());
}

}  // namespace

namespace {

// The shared corpus: every document the manifest lists is found once, folder
// by folder in name order.
TEST(FolderScanCorpus, FindsEveryListedDocument) {
  const QString corpus = QStringLiteral(PELMARON_CORPUS_DIR);
  QFile manifest(corpus + QStringLiteral("/MANIFEST.tsv"));
  if (!manifest.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no corpus";
  QStringList expected;
  manifest.readLine();  // header
  while (!manifest.atEnd()) {
    const QString file = QString::fromUtf8(manifest.readLine()).section(QLatin1Char('\t'), 0, 0).trimmed();
    // Names that TypeRow() refuses are left out, since the scan does not take them either.
    if (!file.isEmpty() && list::TypeRow(QFileInfo(file).fileName()) >= 0) expected << file;
  }
  ASSERT_FALSE(expected.isEmpty());
  list::DocumentList l;
  l.AddFolderFiles(corpus, true, list::TypeFlags{true, true, true, true});
  QStringList found;
  for (const QString& e : l.Entries()) found << e.mid(corpus.size() + 1);
  // Both are sorted to compare contents only; a file found twice would still fail, as the lists
  // would differ. The order is checked below.
  QStringList sortedFound = found, sortedExpected = expected;
  sortedFound.sort();
  sortedExpected.sort();
  EXPECT_EQ(sortedFound, sortedExpected);
  QStringList folders;
  for (const QString& f : found) {
    const QString folder = f.section(QLatin1Char('/'), 0, -2);
    // A folder is noted when it differs from the previous file's folder, so one that was left and
    // entered again appears twice, as in t, t/a, t, and no longer matches its sorted copy.
    if (folders.isEmpty() || folders.last() != folder) folders << folder;
  }
  QStringList sortedFolders = folders;
  sortedFolders.sort();
  EXPECT_EQ(folders, sortedFolders) << "each folder once, in name order";
}

}  // namespace
