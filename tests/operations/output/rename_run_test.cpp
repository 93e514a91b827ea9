// The rename run on real files in a temporary folder: what moves, what the
// list shows afterwards, the messages, and that nothing is ever overwritten.
#include "operations/output/rename_run.h"
#include "tests/operations/output/rename_options.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace output {
namespace {

using automation::MsgIcon;
using namespace rename_test;

struct Shown {
  QString text;
  MsgIcon icon;
  bool operator==(const Shown& o) const { return text == o.text && icon == o.icon; }
};

// Stands in for the window during a run. Messages and focus changes are stored in the order they
// arrive, and entries plays the part of the visible list, which a test fills before it starts the
// run. Progress, busy state and button changes are dropped because no test looks at them.
class Recorder : public automation::RunView {
 public:
  void SetProgress(const QString&) override {}
  void SetBusy(bool) override {}
  void SetButtonEnabled(bool) override {}
  void OpenInTextEditor(const QString&) override {}
  automation::MsgResult Message(const QString& text, MsgIcon icon, automation::MsgButtons buttons,
                                automation::MsgResult answer) override {
    // Checked on every message of every test: the run only informs and never offers a choice.
    EXPECT_EQ(buttons, automation::MsgButtons::OK);
    messages.push_back({text, icon});
    // Returns the answer that came with the call, so the run goes on at once without a user.
    return answer;
  }
  void Focus(const QString& name) override {
    // The view gets the control's name, and the loop turns it back into the enum through
    // FieldName. A name that fits none of the four fields is not recorded, so a test that expects
    // one focus change fails on its size check.
    for (RenameField f :
         {RenameField::txtSChar, RenameField::txtRChar, RenameField::TxtInsert, RenameField::txtInsertPos})
      if (FieldName(f) == name) focus.push_back(f);
  }
  void SetEntry(int index, const QString& path) override {
    // The index is a position in the list as it was filled before the run. Entries are replaced in
    // place and never added here.
    entries[size_t(index)] = path;
    ++writes;
  }
  std::vector<Shown> messages;
  std::vector<RenameField> focus;
  QStringList entries;
  int writes = 0;
};

enum class Kind { File, Folder, Symlink, HardLink };
// The defaults let {"a.doc"} stand for a plain file. A link's target is given relative to the test
// folder, not as a full path.
struct Item {
  const char* name;
  Kind kind = Kind::File;
  const char* target = "";  // for links
};

// Each file holds its own first name, so an overwrite shows in the contents.
void Create(const QString& dir, const Item& item) {
  // The folder must end in "/", since the name is simply appended. A failed ASSERT in here leaves
  // only this function, and the calling test goes on with the failure recorded.
  const QString path = dir + QString::fromUtf8(item.name);
  switch (item.kind) {
    case Kind::File: {
      // The file is closed and its contents written out when f goes out of scope at the end of
      // this block, before the run looks at the folder.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
      f.write(item.name);
      break;
    }
    case Kind::Folder:
      ASSERT_TRUE(QDir().mkdir(path));
      break;
    case Kind::Symlink:
      // The target is stored as text and is not looked up, which is how "nowhere" makes a dangling
      // link. encodeName turns the path into the bytes that the system call expects.
      ASSERT_EQ(::symlink(item.target, QFile::encodeName(path).constData()), 0);
      break;
    // Unlike a symbolic link, a hard link needs its target to exist already, so the file must come
    // earlier in the setup list than the link.
    case Kind::HardLink:
      ASSERT_EQ(::link(QFile::encodeName(dir + QString::fromUtf8(item.target)).constData(),
                       QFile::encodeName(path).constData()),
                0);
      break;
  }
}

// name -> contents ("<dir>" for folders, "-> target" for links).
std::map<std::string, std::string> Listing(const QString& dir) {
  // The map sorts by name, so two listings compare equal whatever order the folder returns its
  // entries in.
  std::map<std::string, std::string> out;
  // Hidden is there for names that start with a dot. System is needed because Qt leaves dangling
  // links out of the list without it, and the tests must see that such a link survived.
  for (const QFileInfo& fi :
       QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
    // Links are tested first because isDir follows them: a link to a folder would be listed as
    // "<dir>", and a dangling one would fail to open as a file. Qt gives the target as a full
    // path, so only its last part is kept.
    if (fi.isSymLink()) {
      out[fi.fileName().toStdString()] = "-> " + fi.symLinkTarget().section(QLatin1Char('/'), -1).toStdString();
    } else if (fi.isDir()) {
      out[fi.fileName().toStdString()] = "<dir>";
    } else {
      QFile f(fi.filePath());
      // An EXPECT, because ASSERT can't be used in a function that returns a value.
      EXPECT_TRUE(f.open(QIODevice::ReadOnly));
      out[fi.fileName().toStdString()] = f.readAll().toStdString();
    }
  }
  return out;
}

// The temporary folder has a new name in each run, so the tables write "$" for it. With the folder
// "/tmp/x/", "$a.doc" becomes "/tmp/x/a.doc". Each "$" is replaced, so a test file can't have one
// in its name, and a blank entry stays blank.
QString Expand(const char* s, const QString& dir) { return QString::fromUtf8(s).replace(QStringLiteral("$"), dir); }

const char* const kDone = "处理完成！";
const char* const kExists = "\r\n\r\n同名文件已存在。该文件改名取消！";

struct Expect {
  const char* text;  // "$" is the folder with its trailing "/"
  MsgIcon icon;
};

struct RunCase {
  const char* label;
  std::vector<Item> setup;
  std::vector<const char*> entries;  // "$" is the folder
  RenameOptions options;
  // The key is the name a file has now and the value is its first name. {"b_a.doc", "a_a.doc"}
  // therefore says that a_a.doc was moved, and equal names say that the file stayed.
  std::map<std::string, std::string> after;  // the folder's listing afterwards
  std::vector<const char*> entriesAfter;
  std::vector<Expect> messages;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.label; }

class RenameRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(RenameRunTest, FilesEntriesAndMessages) {
  const RunCase& c = GetParam();
  // The folder and all that is in it are removed when tmp goes out of scope, also after a failed
  // ASSERT, so the rows can't disturb each other.
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString dir = tmp.path() + QLatin1Char('/');
  for (const Item& item : c.setup) Create(dir, item);

  Recorder view;
  for (const char* e : c.entries) view.entries << Expand(e, dir);
  // A copy from before the run, because SetEntry changes view.entries while the run is going
  // through its list.
  const QStringList before = view.entries;
  RunRename(before, c.options, view);

  // The whole folder is compared, not just the files named in the entries. A lost file, a leftover
  // or an overwritten neighbour shows up too.
  EXPECT_EQ(Listing(dir), c.after) << c.label;

  // Converted to std::string only so that gtest can print the differing entries as readable text.
  std::vector<std::string> entriesAfter, entries;
  for (const char* e : c.entriesAfter) entriesAfter.push_back(Expand(e, dir).toStdString());
  for (const QString& e : view.entries) entries.push_back(e.toStdString());
  EXPECT_EQ(entries, entriesAfter) << c.label;

  std::vector<Shown> messages;
  for (const Expect& m : c.messages) messages.push_back({Expand(m.text, dir), m.icon});
  // Must stop the test on a mismatch, because the loop below uses one index for both lists.
  // Comparing by index also fixes the order of the messages.
  ASSERT_EQ(view.messages.size(), messages.size()) << c.label;
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(view.messages[i].text.toStdString(), messages[i].text.toStdString()) << c.label;
    EXPECT_EQ(view.messages[i].icon, messages[i].icon) << c.label;
  }
}

std::string Ex(const char* path) { return std::string(path) + kExists; }
// This string and the two below are named constants because the table stores bare pointers into
// them.
const std::string kExistsA = Ex("$a.doc");
const std::string kExistsUpperA = Ex("$A.doc");
const std::string kMissing = "文件：$gone.doc 改名失败（文件不存在），改名取消！";
using LC = LetterCase;
constexpr MsgIcon kInfo = MsgIcon::Information;
constexpr MsgIcon kExcl = MsgIcon::Exclamation;

// Once the checks pass and the list has entries, the run ends with kDone, even if each entry was
// skipped or refused. A failed check, an empty list and mode None end without it. A change of
// letter case only is skipped in Replace mode but carried out in Case mode, as for Report.doc. An
// entry with "?" is first taken as a real name: a?b.doc moves although a1b.doc would match too.
// Only when no such file exists is it used as a pattern, so 报告?.doc finds 报告x.doc.
INSTANTIATE_TEST_SUITE_P(
    Runs, RenameRunTest,
    ::testing::Values(RunCase{"replace first and all entries in order",
                              {{"a_a.doc"}, {"xa.rtf"}},
                              {"$a_a.doc", "$xa.rtf"},
                              Replace("A", "b"),
                              {{"b_a.doc", "a_a.doc"}, {"xb.rtf", "xa.rtf"}},
                              {"$b_a.doc", "$xb.rtf"},
                              {{kDone, kInfo}}},
                      RunCase{"existing target is refused, the next entry still moves",
                              {{"a.doc"}, {"b.doc"}, {"ca.doc"}},
                              {"$a.doc", "$ca.doc"},
                              Replace("a", "b"),
                              {{"a.doc", "a.doc"}, {"b.doc", "b.doc"}, {"cb.doc", "ca.doc"}},
                              {"$a.doc", "$cb.doc"},
                              {{kExistsA.c_str(), kExcl}, {kDone, kInfo}}},
                      RunCase{"a folder at the target is refused",
                              {{"a.doc"}, {"b.doc", Kind::Folder}},
                              {"$a.doc"},
                              Replace("a", "b"),
                              {{"a.doc", "a.doc"}, {"b.doc", "<dir>"}},
                              {"$a.doc"},
                              {{kExistsA.c_str(), kExcl}, {kDone, kInfo}}},
                      RunCase{"a dangling link at the target is refused",
                              {{"a.doc"}, {"b.doc", Kind::Symlink, "nowhere"}},
                              {"$a.doc"},
                              Replace("a", "b"),
                              {{"a.doc", "a.doc"}, {"b.doc", "-> nowhere"}},
                              {"$a.doc"},
                              {{kExistsA.c_str(), kExcl}, {kDone, kInfo}}},
                      RunCase{"a change of letter case only is skipped silently",
                              {{"abc.doc"}},
                              {"$abc.doc"},
                              Replace("a", "A"),
                              {{"abc.doc", "abc.doc"}},
                              {"$abc.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"case mode: two listed files differing in case, lowered",
                              {{"a.doc"}, {"A.doc"}},
                              {"$a.doc", "$A.doc"},
                              Case(LC::Lower, LC::Lower),
                              {{"a.doc", "a.doc"}, {"A.doc", "A.doc"}},
                              {"$a.doc", "$A.doc"},
                              {{kExistsUpperA.c_str(), kExcl}, {kDone, kInfo}}},
                      RunCase{"case mode: two hard links differing in case stay both",
                              {{"a.doc"}, {"A.doc", Kind::HardLink, "a.doc"}},
                              {"$A.doc"},
                              Case(LC::Lower, LC::Keep),
                              {{"a.doc", "a.doc"}, {"A.doc", "a.doc"}},
                              {"$A.doc"},
                              {{kExistsUpperA.c_str(), kExcl}, {kDone, kInfo}}},
                      RunCase{"case mode: unchanged name does nothing",
                              {{"report.doc"}},
                              {"$report.doc"},
                              Case(LC::Lower, LC::Lower),
                              {{"report.doc", "report.doc"}},
                              {"$report.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"case mode: base upper, extension kept",
                              {{"Report.doc"}},
                              {"$Report.doc"},
                              Case(LC::Upper, LC::Keep),
                              {{"REPORT.doc", "Report.doc"}},
                              {"$REPORT.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"insert before the last 2 with Chinese, blanks and dots",
                              {{"年度 报告.v1.doc"}},
                              {"$年度 报告.v1.doc"},
                              Insert("（终）", "2", true),
                              {{"年度 报告.（终）v1.doc", "年度 报告.v1.doc"}},
                              {"$年度 报告.（终）v1.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"insert beyond the base name skips without a message",
                              {{"abcdef.doc"}},
                              {"$abcdef.doc"},
                              Insert("XY", "7"),
                              {{"abcdef.doc", "abcdef.doc"}},
                              {"$abcdef.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"insert onto an existing name is refused",
                              {{"ab.doc"}, {"Xab.doc"}},
                              {"$ab.doc"},
                              Insert("X", "0"),
                              {{"ab.doc", "ab.doc"}, {"Xab.doc", "Xab.doc"}},
                              {"$ab.doc"},
                              {{"$ab.doc\r\n\r\n同名文件已存在。该文件改名取消！", kExcl}, {kDone, kInfo}}},
                      RunCase{"delete from the start and an unchanged name",
                              {{"abcdef.doc"}, {"xy.doc"}},
                              {"$abcdef.doc", "$xy.doc"},
                              Delete("1", "2"),
                              {{"adef.doc", "abcdef.doc"}, {"x.doc", "xy.doc"}},
                              {"$adef.doc", "$x.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"delete at position 6 changes nothing",
                              {{"abcdef.doc"}},
                              {"$abcdef.doc"},
                              Delete("6", "1", true),
                              {{"abcdef.doc", "abcdef.doc"}},
                              {"$abcdef.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"a real name holding ? is used as it is",
                              {{"a?b.doc"}, {"a1b.doc"}},
                              {"$a?b.doc"},
                              Replace("b", "c"),
                              {{"a?c.doc", "a?b.doc"}, {"a1b.doc", "a1b.doc"}},
                              {"$a?c.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"an entry with ? naming nothing resolves to the first match",
                              {{"报告x.doc"}},
                              {"$报告?.doc"},
                              Replace("报告", "总结"),
                              {{"总结x.doc", "报告x.doc"}},
                              {"$总结x.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"an entry with ? matching nothing stays",
                              {{"zz.doc"}},
                              {"$a?.doc", "$zz.doc"},
                              Replace("z", "y"),
                              {{"yz.doc", "zz.doc"}},
                              {"$a?.doc", "$yz.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"no dot and a blank entry stay, the run goes on",
                              {{"readme"}, {"ra.doc"}},
                              {"$readme", "", "$ra.doc"},
                              Replace("r", "x"),
                              {{"readme", "readme"}, {"xa.doc", "ra.doc"}},
                              {"$readme", "", "$xa.doc"},
                              {{kDone, kInfo}}},
                      RunCase{"a missing source fails that entry with a message",
                              {{"gxx.doc"}},
                              {"$gone.doc", "$gxx.doc"},
                              Replace("g", "h"),
                              {{"hxx.doc", "gxx.doc"}},
                              {"$gone.doc", "$hxx.doc"},
                              {{kMissing.c_str(), kInfo}, {kDone, kInfo}}},
                      RunCase{"empty list", {}, {}, Replace("a", "b"), {}, {}, {{"没有需要改名的文档！", kInfo}}},
                      RunCase{"a failed check renames nothing and ends without completion",
                              {{"a.doc"}},
                              {"$a.doc"},
                              Replace("a", "b/c"),
                              {{"a.doc", "a.doc"}},
                              {"$a.doc"},
                              {{"文件名不能包括以下字符：\r\n\\ / :  * ? \" < > |", kInfo}}},
                      RunCase{"case mode with both boxes kept does nothing at all",
                              {{"a.doc"}},
                              {"$a.doc"},
                              RenameOptions{},
                              {{"a.doc", "a.doc"}},
                              {"$a.doc"},
                              {}}),
    [](const auto& info) {
      std::string s;
      // A "?" or a comma in a label becomes an underscore like a blank does, so labels must differ
      // in more than punctuation.
      for (const char* c = info.param.label; *c; ++c) s += std::isalnum(uchar(*c)) ? *c : '_';
      return s;
    });

TEST(RenameRunFocus, CheckMovesTheFocus) {
  Recorder view;
  // The file need not exist, since the options are checked before any path is touched.
  view.entries << QStringLiteral("/nonexistent/a.doc");
  RunRename(view.entries, Replace("", "b"), view);
  // Guards the index on the next line, and shows that the focus moves once and not again for a
  // later check.
  ASSERT_EQ(view.focus.size(), 1u);
  EXPECT_EQ(view.focus[0], RenameField::txtSChar);
  // Just the notice and no completion message, because the run ended at the check.
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].icon, MsgIcon::Question);
}

// The two length limits count characters of the new path; a name Linux
// refuses (a component over 255 bytes) fails cleanly.
TEST(RenameRunLength, LimitsAndTooLongForLinux) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const QString dir = tmp.path() + QLatin1Char('/');
  // The limits count the whole path, and the length of the temporary folder differs between
  // systems. The base name is therefore sized from it. With a folder of 20 characters, a new
  // length of 247 gives a base of 247 - 20 - 4 - 1 = 222.
  const int d = int(dir.size());
  // The Insert rows of 250 and 254 lie above the Replace limit and still move, which proves that
  // the run picks the limit by mode.
  struct Row {
    const char* label;
    RenameMode mode;
    int newLength;  // of the new path
    bool moved;
  } rows[] = {
      {"replace to 247 moves", RenameMode::Replace, 247, true},
      {"replace to 248 refused", RenameMode::Replace, 248, false},
      {"insert to 250 moves", RenameMode::Insert, 250, true},
      {"insert to 254 moves", RenameMode::Insert, 254, true},
      {"insert to 255 refused", RenameMode::Insert, 255, false},
  };
  int serial = 0;
  for (const Row& r : rows) {
    // Base "<serial letter><x...>a" + ".doc"; each mode adds one character.
    const int baseLength = r.newLength - d - 4 - 1;
    // The base needs a serial letter, at least one x and the final a. In a very long temporary
    // folder this stops the test with a clear label instead of building a wrong name.
    ASSERT_GT(baseLength, 2) << r.label;
    // The five rows share one folder, so the first letter, k to o, keeps their files apart. None
    // of these letters is an "a", so Replace finds its only hit at the end.
    const QString base = QChar(u'k' + serial++) + QString(baseLength - 2, QLatin1Char('x')) + QLatin1Char('a');
    const QString p = dir + base + QStringLiteral(".doc");
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << r.label;
    f.close();
    // Both options make the name longer by exactly one character: "a" becomes "bb", or "Y" is
    // added at the end of the base name.
    RenameOptions o = r.mode == RenameMode::Replace ? Replace("a", "bb") : Insert("Y", "0", true);
    Recorder view;
    view.entries << p;
    RunRename(view.entries, o, view);
    const QString target = r.mode == RenameMode::Replace ? dir + base.chopped(1) + QStringLiteral("bb.doc")
                                                         : dir + base + QStringLiteral("Y.doc");
    // Checks the test's own arithmetic. If the target did not have the intended length, the row
    // would no longer test the edge of the limit.
    ASSERT_EQ(target.size(), r.newLength) << r.label;
    EXPECT_EQ(QFile::exists(target), r.moved) << r.label;
    // Together with the line above, this shows that the file is under exactly one of the two
    // names: a move leaves no copy, and a refusal leaves the source.
    EXPECT_EQ(QFile::exists(p), !r.moved) << r.label;
    EXPECT_EQ(view.entries.at(0).toStdString(), (r.moved ? target : p).toStdString()) << r.label;
    // A refused entry adds its length message before the completion message, so there are two
    // messages instead of one.
    ASSERT_EQ(view.messages.size(), r.moved ? 1u : 2u) << r.label;
    if (!r.moved) {
      EXPECT_EQ(view.messages[0].text.toStdString(), LengthMessage(p).toStdString()) << r.label;
      EXPECT_EQ(view.messages[0].icon, MsgIcon::Information) << r.label;
    }
  }

  // 80 Chinese characters are 240 bytes; 10 more pass the character limit
  // but not the file system's 255 bytes.
  const QString longName = dir + QString(80, QChar(u'文')) + QStringLiteral(".doc");
  // A second, short entry, there to show that the failure of the first does not end the run.
  const QString next = dir + QStringLiteral("n.doc");
  for (const QString& path : {longName, next}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  Recorder view;
  view.entries << longName << next;
  // The long name has 244 bytes with its extension, and ten more characters of three bytes each
  // make 274. That is over what the file system allows, so the error comes from the move itself
  // and not from the length check.
  RunRename(view.entries, Insert("字字字字字字字字字字", "0"), view);
  EXPECT_TRUE(QFile::exists(longName));
  EXPECT_EQ(view.entries.at(0).toStdString(), longName.toStdString());
  EXPECT_EQ(view.entries.at(1).toStdString(), (dir + QStringLiteral("字字字字字字字字字字n.doc")).toStdString());
  ASSERT_EQ(view.messages.size(), 2u);
  // The expected text is built by the same function the run uses, which ties it to this error
  // code. The next line then checks the actual wording, which this comparison alone would not.
  EXPECT_EQ(view.messages[0].text.toStdString(), MoveFailedMessage(longName, ENAMETOOLONG).toStdString());
  EXPECT_TRUE(view.messages[0].text.contains(QStringLiteral("新文件名过长")));
  EXPECT_EQ(view.messages[1].text.toStdString(), std::string(kDone));
}

// Every way of moving refuses an existing target of any kind.
TEST(MoveNoReplaceTest, EveryMethod) {
  // Auto picks a way by itself, so the others are also named one by one. Otherwise a way that Auto
  // does not choose on this system would go untested.
  for (MoveMethod method :
       {MoveMethod::Auto, MoveMethod::RenameNoReplace, MoveMethod::LinkUnlink, MoveMethod::CheckThenRename}) {
    struct Row {
      const char* label;
      Item target;  // "" name: nothing at the target
      MoveOutcome outcome;
    } rows[] = {
        {"free name", {""}, MoveOutcome::Moved},
        {"file", {"t.doc"}, MoveOutcome::Exists},
        {"folder", {"t.doc", Kind::Folder}, MoveOutcome::Exists},
        {"dangling link", {"t.doc", Kind::Symlink, "nowhere"}, MoveOutcome::Exists},
    };
    for (const Row& r : rows) {
      // Each row gets a new folder, because a successful move changes what the next row would
      // start from.
      QTemporaryDir tmp;
      ASSERT_TRUE(tmp.isValid());
      const QString dir = tmp.path() + QLatin1Char('/');
      Create(dir, {"s.doc"});
      // Tests the first character, so the empty name in "free name" leaves the target free.
      if (*r.target.name) Create(dir, r.target);
      // Taken after the target is created, so it holds both source and target. A refused move must
      // leave exactly this, including the target's kind and contents.
      const auto before = Listing(dir);
      const MoveResult m = MoveNoReplace(dir + QStringLiteral("s.doc"), dir + QStringLiteral("t.doc"), method);
      EXPECT_EQ(m.outcome, r.outcome) << int(method) << " " << r.label;
      if (r.outcome == MoveOutcome::Moved) {
        // The contents are still "s.doc", so the file was really moved, and the single element
        // means that nothing is left under the old name.
        const std::map<std::string, std::string> moved{{"t.doc", "s.doc"}};
        EXPECT_EQ(Listing(dir), moved) << int(method) << " " << r.label;
      } else {
        EXPECT_EQ(Listing(dir), before) << int(method) << " " << r.label;
      }
    }
    // Source and target are the same path here. That must be reported as Same and not as Exists,
    // although a file is there, and the file must still exist afterwards.
    QTemporaryDir tmp;
    const QString same = tmp.path() + QStringLiteral("/s.doc");
    Create(tmp.path() + QLatin1Char('/'), {"s.doc"});
    EXPECT_EQ(MoveNoReplace(same, same, method).outcome, MoveOutcome::Same) << int(method);
    EXPECT_TRUE(QFile::exists(same));
  }
}

}  // namespace
}  // namespace output
