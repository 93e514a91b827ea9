/*
 * Checks the path helpers in two groups: PathText tests work on plain strings, while PathDisk
 * tests build files, links and modes in a temporary folder. Tables of inputs and expected results
 * go through one helper at a time, with the input printed on failure. Literals pass through
 * QString::fromUtf8 so that the Chinese names arrive intact. Raw POSIX calls set and read back the
 * exact mode bits and create links with a chosen target text.
 */
#include "base/paths/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TextCase {
  const char* path;
  const char* expected;
};

// Creates an empty file, or empties an existing one; the QFile destructor closes it. A failed
// ASSERT leaves this helper but not the calling test, which goes on.
void Touch(const QString& path) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The mask drops the file type and keeps the permission and set-id bits: 0100644 becomes 0644. The
// zeroed struct makes the result 0 when stat fails.
mode_t Mode(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
  return st.st_mode & 07777;
}

// The base name runs from the last slash to the last dot, so report.final.doc keeps its inner dot
// and .doc gives an empty name.
TEST(PathText, BaseName) {
  const TextCase cases[] = {
      {"/d/report.final.doc", "report.final"}, {"name.doc", "name"}, {"/d/.doc", ""}, {"/d/a b#%.docx", "a b#%"},
      {"/d/中文 文件.doc", "中文 文件"},       {"/d/-x.doc", "-x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::GetFileBaseName(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

// In /my.dir/readme the dot belongs to the folder, so the name itself has none and the call
// throws. An empty path and one ending in a slash throw as well.
TEST(PathText, BaseNameFailsWithoutDotAfterSeparator) {
  for (const char* path : {"/my.dir/readme", "readme", "", "/d/"})
    EXPECT_THROW(paths::GetFileBaseName(QString::fromUtf8(path)), paths::PathError) << path;
}

// The search for the last dot ignores separators: /my.dir/readme gives .dir/readme. Without a dot
// the whole path comes back, so a result need not start with a dot. Letter case is kept.
TEST(PathText, Extension) {
  const TextCase cases[] = {
      {"/d/a.DOC", ".DOC"},
      {"/d/readme", "/d/readme"},
      {"/my.dir/readme", ".dir/readme"},
      {"a.tar.gz", ".gz"},
      {"", ""},
      {"x.", "."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::GetFileExtension(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

// The name keeps its leading slash and the folder its trailing one, so joining the two results
// doubles the slash: "/d/" and "/a.doc". Without a slash the whole path is the name and the folder
// is empty.
TEST(PathText, NameAndFolder) {
  struct Case {
    const char* path;
    const char* name;
    const char* folder;
  };
  const Case cases[] = {
      {"/d/a.doc", "/a.doc", "/d/"},   {"a.doc", "a.doc", ""},        {"/a.doc", "/a.doc", "/"},
      {"/d/sub/", "/", "/d/sub/"},     {"/d/?.doc", "/?.doc", "/d/"}, {"", "", ""},
      {"/d\\x.doc", "/d\\x.doc", "/"},  // a backslash is an ordinary character here
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths::GetFileName(QString::fromUtf8(c.path)), QString::fromUtf8(c.name)) << c.path;
    EXPECT_EQ(paths::GetFileFolder(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
  }
}

// Letter case does not matter and the last extension decides, so x.doc.bak is unknown. Unknown or
// absent extensions give -1, which callers must tell apart from 0, the value for .doc.
TEST(PathText, SaveFormat) {
  struct Case {
    const char* path;
    int format;
  };
  const Case cases[] = {
      {"x.rtf", 6},   {"x.Doc", 0},    {"x.HTML", 8},  {"x.htm", 8},      {"x.mht", 9},
      {"x.docx", 16}, {"/d/a.TXT", 2}, {"x.docm", -1}, {"x", -1},         {"/a.b/x", -1},
      {"", -1},       {"x.", -1},      {".doc", 0},    {"x.doc.bak", -1}, {"/d/中.DOCX", 16},
  };
  for (const auto& c : cases) EXPECT_EQ(paths::GetSaveFormat(QString::fromUtf8(c.path)), c.format) << c.path;
}

TEST(PathText, BytesToName) {
  QByteArray buffer;
  // Each letter and a zero byte form one UTF-16 unit, low byte first. The double zero ends the
  // name, and the "zz" after it must not show up in the result.
  for (char c : QByteArray("a.doc")) buffer.append(c).append('\0');
  buffer.append('\0').append('\0');
  buffer.append("zz", 2);
  EXPECT_EQ(paths::BytesToName(buffer), QStringLiteral("a.doc"));
  // A unit with one zero byte is no terminator; no NUL unit: the whole buffer.
  QByteArray chinese;
  const QString name = QStringLiteral("文档.doc");
  // The low byte goes first: 文 is U+6587 and is stored as 87 65.
  for (QChar ch : name) chinese.append(char(ch.unicode() & 0xff)).append(char(ch.unicode() >> 8));
  EXPECT_EQ(paths::BytesToName(chinese), name);
  EXPECT_EQ(paths::BytesToName(QByteArray()), QString());
}

// Each test gets its own folder, deleted with the fixture. Root() ends in a slash, so names can be
// appended directly.
class PathDisk : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString Root() const { return tmp.path() + QLatin1Char('/'); }
};

TEST_F(PathDisk, EnsureOutputDir) {
  const QString out = Root() + QStringLiteral("out");
  EXPECT_EQ(paths::EnsureOutputDir(out), out + QLatin1Char('/'));
  EXPECT_TRUE(QFileInfo(out).isDir());
  EXPECT_EQ(paths::EnsureOutputDir(out + QLatin1Char('/')), out + QLatin1Char('/'));  // exists already

  // The parent "a" is missing, so nothing is created, yet the path is returned as usual. The
  // return value is therefore no proof that the folder exists.
  const QString nested = Root() + QStringLiteral("a/b");
  EXPECT_EQ(paths::EnsureOutputDir(nested), nested + QLatin1Char('/'));
  EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("a"))) << "one level only";

  EXPECT_EQ(paths::EnsureOutputDir(QString()), QStringLiteral("/"));

  for (const QString& name : {QStringLiteral("a b#%'\"x"), QStringLiteral("中文目录"), QStringLiteral("-rf")}) {
    EXPECT_EQ(paths::EnsureOutputDir(Root() + name), Root() + name + QLatin1Char('/'));
    EXPECT_TRUE(QFileInfo(Root() + name).isDir()) << name.toStdString();
  }
}

TEST_F(PathDisk, GetRealFileName) {
  for (const char* n : {"b.doc", "a.doc", "B.doc", "[x].doc", "中文.doc", "ab.txt", ".h.doc"})
    Touch(Root() + QString::fromUtf8(n));
  QDir().mkdir(Root() + QStringLiteral("sub"));
  const TextCase cases[] = {
      {"?.doc", "B.doc"},   // byte order: upper case first
      {"*.doc", ".h.doc"},  // a dot file is an ordinary name
      {"a.doc", "a.doc"},
      {"?.txt", ""},
      {"a?.txt", "ab.txt"},
      {"*b.t*", "ab.txt"},
      {"[x].doc", "[x].doc"},  // brackets stand for themselves
      {"x.doc", ""},
      {"??.doc", ".h.doc"},
      {"中?.doc", "中文.doc"},
      {"A.DOC", ""},  // letter case counts on this file system
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::GetRealFileName(Root() + QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
  EXPECT_EQ(paths::GetRealFileName(Root() + QStringLiteral("missing/?.doc")), QString());
}

// A name holding "?" is that file when it exists (a dangling link too),
// otherwise the first file it matches.
TEST_F(PathDisk, ResolveEntry) {
  for (const char* n : {"a1.doc", "a2.doc", "x?y.doc"}) Touch(Root() + QString::fromUtf8(n));
  ASSERT_TRUE(QFile::link(Root() + QStringLiteral("gone"), Root() + QStringLiteral("l?nk.doc")));
  // plain.doc is never created: a name without a question mark comes back unchanged, whether or
  // not it exists.
  const TextCase cases[] = {
      {"a?.doc", "a1.doc"},
      {"x?y.doc", "x?y.doc"},
      {"l?nk.doc", "l?nk.doc"},
      {"plain.doc", "plain.doc"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(paths::ResolveEntry(Root() + QString::fromUtf8(c.path)), Root() + QString::fromUtf8(c.expected))
        << c.path;
  // Without a match the result is empty, not the pattern handed back.
  EXPECT_EQ(paths::ResolveEntry(Root() + QStringLiteral("none?.doc")), QString());
}

// The owner's write bit alone decides: 0244 counts as writable though the owner cannot read it.
// MakeWritable adds 0200, so 0404 becomes 0604, and it also succeeds on a file that is already
// writable.
TEST_F(PathDisk, ReadOnlyAndMakeWritable) {
  struct Case {
    mode_t before;
    bool readOnly;
    mode_t after;
  };
  const Case cases[] = {
      {0444, true, 0644}, {0404, true, 0604},  // nothing but the owner's write bit changes
      {0000, true, 0200}, {0644, false, 0644}, {04755, false, 04755}, {0244, false, 0244},
  };
  const QString file = Root() + QStringLiteral("r o#.doc");
  Touch(file);
  for (const auto& c : cases) {
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.before), 0);
    EXPECT_EQ(paths::IsReadOnly(file), c.readOnly) << std::oct << c.before;
    EXPECT_TRUE(paths::MakeWritable(file));
    EXPECT_EQ(Mode(file), c.after) << std::oct << c.before;
    EXPECT_FALSE(paths::IsReadOnly(file));
  }
  EXPECT_FALSE(paths::MakeWritable(Root() + QStringLiteral("missing.doc")));
  // False here does not mean writable: a missing file is not read-only either.
  EXPECT_FALSE(paths::IsReadOnly(Root() + QStringLiteral("missing.doc")));
}

// Folders do not count as files, and links are followed. The link targets are relative, so they
// resolve from the folder that holds the link.
TEST_F(PathDisk, FileExists) {
  Touch(Root() + QStringLiteral("a.doc"));
  Touch(Root() + QStringLiteral(".hidden.doc"));
  QDir().mkdir(Root() + QStringLiteral("dir.doc"));
  ASSERT_EQ(::symlink("a.doc", QFile::encodeName(Root() + QStringLiteral("link.doc")).constData()), 0);
  ASSERT_EQ(::symlink("none", QFile::encodeName(Root() + QStringLiteral("dangling.doc")).constData()), 0);
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {{"a.doc", true},    {".hidden.doc", true},   {"dir.doc", false},
                        {"link.doc", true}, {"dangling.doc", false}, {"missing.doc", false}};
  for (const auto& c : cases) EXPECT_EQ(paths::FileExists(Root() + QString::fromUtf8(c.name)), c.exists) << c.name;
  EXPECT_FALSE(paths::FileExists(QString()));
}

}  // namespace
