/*
 * Exercises adding to, clearing and re-reading the recent-documents bookmark file, first through
 * the list functions and then through the commands of the document list. Every test works on the
 * one path that RecentDocsFile returns, so the fixture deletes that file before and after each
 * test. A test seeds the file with raw bytes or lets AddRecentDocs create it, then parses it with
 * ReadBookmarks or compares bytes with Read. The command tests also install a Boxes hook, which
 * feeds the answers and records each message box.
 */
#include "list_support.h"

#include "app/list/recent_docs.h"

#include <QUrl>
#include <QXmlStreamReader>

namespace {

using automation::MsgIcon;
using automation::MsgResult;
using listtest::Boxes;

// One bookmark element as read back. mime and apps stay empty when the element has no such
// children, as with a self-closed bookmark.
struct Bookmark {
  QString href;
  QString mime;
  QStringList apps;
  QString modified;
};

// Reads the bookmarks back; fails the test when the file is not well formed.
std::vector<Bookmark> ReadBookmarks() {
  // A file that cannot be opened gives an empty list, the same as a file without bookmarks; tests
  // that must tell the two apart look at Read or QFile::exists.
  QFile f(list::RecentDocsFile());
  std::vector<Bookmark> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  QXmlStreamReader r(&f);
  while (!r.atEnd()) {
    r.readNext();
    if (!r.isStartElement()) continue;
    // name() drops the prefix, so the namespace check is what limits this branch to plain xbel
    // bookmarks. The other two branches match under any prefix.
    if (r.name() == QLatin1String("bookmark") && r.namespaceUri().isEmpty()) {
      out.push_back({r.attributes().value("href").toString(), {}, {}, r.attributes().value("modified").toString()});
    } else if (r.name() == QLatin1String("mime-type") && !out.empty()) {
      // Children follow their parent's start tag in the stream, so they belong to the bookmark
      // pushed last; one that comes before the first bookmark is ignored.
      out.back().mime = r.attributes().value("type").toString();
    } else if (r.name() == QLatin1String("application") && !out.empty()) {
      out.back().apps << r.attributes().value("name").toString();
    }
  }
  // atEnd() also turns true on a parse error, so the loop ends for a malformed file as well and
  // only this check tells the difference.
  EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
  return out;
}

class RecentDocs : public ::testing::Test {
 protected:
  void SetUp() override {
    QFile::remove(list::RecentDocsFile());
    // Opening a QFile for writing creates the file but not its folders, so Write needs the folder
    // to be there.
    QDir().mkpath(QFileInfo(list::RecentDocsFile()).path());
  }
  void TearDown() override { QFile::remove(list::RecentDocsFile()); }
  // A failed ASSERT returns from this helper only; the calling test records the failure but runs
  // on.
  static void Write(const QByteArray& bytes) {
    QFile f(list::RecentDocsFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  static QByteArray Read() {
    QFile f(list::RecentDocsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

// The fourth path repeats the first, so four paths give three bookmarks, in the order in which
// they first appear: marks[2] is the .txt file.
TEST_F(RecentDocs, AddWritesFileUrlsMimeAndApplication) {
  const QStringList paths = {"/d/a b#%.doc", "/d/中文.docx", "/d/-x.txt", "/d/a b#%.doc"};
  ASSERT_TRUE(list::AddRecentDocs(paths));
  const auto marks = ReadBookmarks();
  ASSERT_EQ(marks.size(), 3u) << "one bookmark per path";
  // Space, # and % become %20, %23 and %25. Left bare, # would start a URL fragment and % an
  // escape.
  EXPECT_EQ(marks[0].href, QStringLiteral("file:///d/a%20b%23%25.doc"));
  // Compared after decoding, so the check does not depend on whether the non-ASCII name is stored
  // escaped.
  EXPECT_EQ(QUrl(marks[1].href).toLocalFile(), QStringLiteral("/d/中文.docx"));
  EXPECT_EQ(marks[0].mime, QStringLiteral("application/msword"));
  EXPECT_EQ(marks[2].mime, QStringLiteral("text/plain"));
  for (const auto& m : marks) EXPECT_EQ(m.apps, QStringList{"Pelmaron"});
}

// Seeds one bookmark of another application and one for a path that is then added again. Both keep
// their places and the new path goes to the end, so three bookmarks remain rather than four.
TEST_F(RecentDocs, AddKeepsOtherBookmarksAndRefreshesKnownOnes) {
  Write(R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///other/x.png" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="image/png"/>
      <bookmark:applications><bookmark:application name="eog" exec="'eog %u'" modified="2020-01-01T00:00:00Z" count="1"/></bookmark:applications>
    </metadata></info>
  </bookmark>
  <bookmark href="file:///d/a.doc" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z"/>
</xbel>
)");
  ASSERT_TRUE(list::AddRecentDocs({"/d/a.doc", "/d/b.rtf"}));
  const auto marks = ReadBookmarks();
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_EQ(marks[0].href, QStringLiteral("file:///other/x.png"));
  EXPECT_EQ(marks[0].apps, QStringList{"eog"});
  EXPECT_EQ(marks[0].modified, QStringLiteral("2020-01-01T00:00:00Z"));
  EXPECT_EQ(marks[1].href, QStringLiteral("file:///d/a.doc"));
  // Only a difference from the seeded stamp is checked, as no fixed value is expected here.
  EXPECT_NE(marks[1].modified, QStringLiteral("2020-01-01T00:00:00Z"));
  EXPECT_EQ(marks[2].href, QStringLiteral("file:///d/b.rtf"));
}

// Clearing keeps the xbel root, so the next add finds a file it can extend. With no file, clearing
// returns false and does not create one.
TEST_F(RecentDocs, ClearRemovesBookmarksOnly) {
  ASSERT_TRUE(list::AddRecentDocs({"/d/a.doc", "/d/b.doc"}));
  ASSERT_TRUE(list::ClearRecentDocs());
  EXPECT_TRUE(ReadBookmarks().empty());
  EXPECT_TRUE(Read().contains("<xbel")) << Read().toStdString();
  ASSERT_TRUE(list::AddRecentDocs({"/d/c.doc"}));
  EXPECT_EQ(ReadBookmarks().size(), 1u);
  QFile::remove(list::RecentDocsFile());
  EXPECT_FALSE(list::ClearRecentDocs()) << "nothing to clear";
  EXPECT_FALSE(QFile::exists(list::RecentDocsFile()));
}

// The inputs are a document cut off inside a bookmark, plain non-XML bytes, and well-formed XML
// with the wrong root. The last shows that parsing without an error is not enough: the root must
// fit too, or both functions return false and write nothing.
TEST_F(RecentDocs, UnparsableFileIsLeftIntact) {
  const QByteArray broken[] = {
      QByteArray("<?xml version=\"1.0\"?>\n<xbel version=\"1.0\"><bookmark href=\"file:///a\">"),
      QByteArray("not xml at all \x01\x02"),
      QByteArray("<?xml version=\"1.0\"?><other/>"),
  };
  for (const QByteArray& bytes : broken) {
    Write(bytes);
    EXPECT_FALSE(list::AddRecentDocs({"/d/a.doc"}));
    EXPECT_EQ(Read(), bytes);
    EXPECT_FALSE(list::ClearRecentDocs());
    EXPECT_EQ(Read(), bytes);
  }
}

// The "nothing to import" box depends on the number of rows, not on usable names. Two blank rows
// therefore still get the question and the closing message but yield no bookmark, while three rows
// with one blank yield two.
TEST_F(RecentDocs, ListCommandsAskAndReport) {
  struct Case {
    QStringList entries;
    std::vector<MsgResult> answers;
    QStringList texts;
    size_t bookmarks;
  };
  const QString none = QStringLiteral("没有需要导入“开始”菜单“文档”项中的文档！");
  const QString ask = QStringLiteral("确定要将文档批量导入“开始”菜单“文档”项中吗？");
  const QString done = QStringLiteral("导入完成！");
  const Case cases[] = {
      {{}, {}, {none}, 0},
      {{"/d/a.doc", " ", "/d/b.doc"}, {MsgResult::No}, {ask}, 0},
      {{"/d/a.doc", " ", "/d/b.doc"}, {MsgResult::Yes}, {ask, done}, 2},
      {{" ", ""}, {MsgResult::Yes}, {ask, done}, 0},
  };
  for (const auto& c : cases) {
    // Bookmarks left by the previous case would be added to this one's count.
    QFile::remove(list::RecentDocsFile());
    list::DocumentList l;
    l.addItems(c.entries);
    // The hook holds a pointer to this object, so it has to live across the command. The closing
    // message has no listed answer and gets its default button.
    Boxes boxes(c.answers);
    l.AddToRecentDocs();
    QStringList texts;
    for (const auto& call : boxes.calls) texts << call.text;
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(ReadBookmarks().size(), c.bookmarks);
    if (!boxes.calls.empty() && boxes.calls[0].text == ask) {
      EXPECT_EQ(boxes.calls[0].icon, MsgIcon::Question);
      EXPECT_EQ(boxes.calls[0].buttons, automation::MsgButtons::YesNo);
    }
  }
}

// Runs the command twice on one bookmark: No shows a single box and keeps it, Yes shows a second
// box and removes it.
TEST_F(RecentDocs, ClearCommand) {
  ASSERT_TRUE(list::AddRecentDocs({"/d/a.doc"}));
  list::DocumentList l;
  {
    // The block ends this recorder before the next one starts, since its destructor replaces
    // whatever hook is installed at that time.
    Boxes no({MsgResult::No});
    l.mnuClsRecent_Click();
    ASSERT_EQ(no.calls.size(), 1u);
    EXPECT_EQ(no.calls[0].text, QStringLiteral("确定要将“开始”菜单“文档”文件夹清空吗？"));
  }
  EXPECT_EQ(ReadBookmarks().size(), 1u);
  {
    Boxes yes({MsgResult::Yes});
    l.mnuClsRecent_Click();
    ASSERT_EQ(yes.calls.size(), 2u);
    EXPECT_EQ(yes.calls[1].text, QStringLiteral("“开始”菜单“文档”文件夹清空！"));
    EXPECT_EQ(yes.calls[1].icon, MsgIcon::Information);
  }
  EXPECT_TRUE(ReadBookmarks().empty());
}

}  // namespace
