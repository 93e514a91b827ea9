// The header-and-footer run over the Word double: its checks, the document
// step around the content, the kinds it visits and how it writes them.
#include "operations/headers/headers_run.h"

#include "automation/environment.h"
#include "tests/support/fake_word.h"
#include "tests/support/print.h"
#include "tests/support/view_double.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using automation::Env;
using automation::MsgIcon;
using automation::WordOption;
using headers::HeaderFooterOptions;
using testsupport::FakeDocData;
using testsupport::FakeWord;
using testsupport::ViewDouble;

// A page stand-in whose dialogs answer from a script and that records
// when the other operations are held off.
class ScriptedSource : public headers::HeaderFooterSource {
 public:
  // Read returns a copy of these, so a change made by a picker or by a test's callback reaches the
  // run with its next Read and not before.
  HeaderFooterOptions options;
  QString headerPick, footerPick;  // what the dialogs return ("" = Cancel)
  // Calls in the order they came in, as "pick:header", "pick:footer", "others:0" or "others:1".
  // Read leaves no entry, so a pick made before anything else is entry 0.
  QStringList record;
  // Called before the options are copied, so what it changes is already part of the same Read. An
  // empty function is passed over.
  std::function<void()> onRead;

  HeaderFooterOptions Read() override {
    if (onRead) onRead();
    return options;
  }
  // The pickers return nothing, so the run learns the outcome by looking at the options again. An
  // empty pick overwrites the path too, which leaves it as missing as before, just as after a
  // cancelled dialog.
  void PickHeaderFile() override {
    record << QStringLiteral("pick:header");
    options.header.path = headerPick;
  }
  void PickFooterFile() override {
    record << QStringLiteral("pick:footer");
    options.footer.path = footerPick;
  }
  void OthersEnabled(bool enabled) override { record << QStringLiteral("others:%1").arg(enabled ? 1 : 0); }
};

// Both sides are given as text and the remaining fields keep their defaults. An empty string does
// not switch a side off; tests that want one side alone also put the other's set to 0.
HeaderFooterOptions Text(const QString& header, const QString& footer) {
  HeaderFooterOptions o;
  o.header.text = header;
  o.footer.text = footer;
  return o;
}

// Env() is shared by the whole process, so the fixture saves it, points it at the Word double and
// a log in a temporary directory, and puts it back afterwards. Each test gets a new double, log
// and view.
class HeaderRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = Env();
    Env().IsWPS = false;
    // Failures must reach the log file, because LogLines is how the tests see that an entry or a
    // part of it went wrong.
    Env().IsRecordError = true;
    Env().LogFile = dir_.filePath("Pelmaron.log");
    installed_ = word_.Install();
    // Messages without a scripted answer get Cancel, so the offer of the log at the end of a
    // failed run goes no further.
    view_.defaultAnswer = automation::MsgResult::Cancel;
  }
  // The double is taken out first and the environment restored last, so the saved values win over
  // whatever the removal leaves behind.
  void TearDown() override {
    installed_.reset();
    Env() = saved_;
  }
  // A log that was never created gives an empty list, so "nothing logged" and "no file" look the
  // same to a test. Entries end in CR LF; skipping empty parts keeps the last line end from
  // counting as an entry.
  QStringList LogLines() const {
    QFile f(Env().LogFile);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  const FakeDocData& Saved(const QString& path) { return word_.Document(path); }

  automation::Environment saved_;
  QTemporaryDir dir_;
  FakeWord word_;
  // Declared after word_ and so destroyed before it: the installation never outlives the double it
  // refers to, even if TearDown does not run.
  std::unique_ptr<FakeWord::Installed> installed_;
  ViewDouble view_;
};

TEST_F(HeaderRunTest, SpecIsTheOperationsOwn) {
  ScriptedSource source;
  const automation::RunSpec spec = headers::HeaderFooterRunSpec(source);
  EXPECT_EQ(spec.actionName, QStringLiteral("批量文档页眉页脚设置操作"));
  EXPECT_EQ(spec.completionText, QStringLiteral("页眉页脚设置完成！"));
  const automation::OptionSet order = {WordOption::CheckGrammarAsYouType, WordOption::CheckGrammarWithSpelling,
                                       WordOption::SaveNormalPrompt, WordOption::SuggestSpellingCorrections,
                                       WordOption::CheckSpellingAsYouType};
  EXPECT_EQ(spec.options, order);
  using automation::EndStep;
  // Word quits before the completion message appears, and the button comes back between that
  // message and the offer of the log.
  const automation::EndSteps ends = {EndStep::Quit,       EndStep::ClearProgress, EndStep::RestorePointer,
                                     EndStep::Completion, EndStep::EnableButton,  EndStep::LogOffer};
  EXPECT_EQ(spec.endSteps, ends);
  EXPECT_EQ(spec.busyOrder, automation::RunSpec::BusyOrder::PointerButtonWord);
  // The events run between documents are what lets the user change the controls in the middle of a
  // run; OthersHeldOffWhileEventsRunAndControlsReadAnew shows the effect.
  EXPECT_TRUE(spec.processEventsPerEntry);
  // The counterpart in a real run is WpsModeStartsAnInstancePerDocumentAndQuitsNone, where no
  // instance is told to quit.
  EXPECT_FALSE(spec.quitInWpsMode);
}

// Picture option without a path: the notice, then that side's dialog; a
// cancelled dialog ends the handler before anything starts.
TEST_F(HeaderRunTest, MissingPictureAsksThenCancelEndsSilently) {
  // The first two rows cancel the dialog, once for each side. The third picks a file, so the
  // notice still comes first but the run then goes through to its completion message.
  struct Case {
    bool header;
    QString pick;
    QString message;
    bool runs;
  } cases[] = {
      {true, QString(), QStringLiteral("请选择页眉图像文件！"), false},
      {false, QString(), QStringLiteral("请选择页脚图像文件！"), false},
      {true, QStringLiteral("/p/logo.bmp"), QStringLiteral("请选择页眉图像文件！"), true},
  };
  for (const Case& c : cases) {
    ViewDouble view;
    ScriptedSource source;
    word_.AddDocument(QStringLiteral("/d/a.docx"));
    // A reference into the source, not a copy: the two settings below have to be visible to the
    // run when it calls Read.
    auto& side = c.header ? source.options.header : source.options.footer;
    side.textOption = false;
    side.pictureOption = true;
    (c.header ? source.headerPick : source.footerPick) = c.pick;
    // The double belongs to the fixture and counts instances over all rows, so a cancelled row is
    // judged against the count at its own start.
    const int before = word_.InstancesCreated();
    const auto result = headers::RunHeaderFooter(source, {QStringLiteral("/d/a.docx")}, view);
    EXPECT_EQ(result.ran, c.runs);
    ASSERT_GE(view.Messages().size(), 1u);
    EXPECT_EQ(view.Messages()[0].text, c.message);
    EXPECT_EQ(view.Messages()[0].icon, MsgIcon::Information);
    // value(0) gives an empty string when nothing was recorded, so a dialog that was not shown
    // fails the comparison instead of reading past the end.
    EXPECT_EQ(source.record.value(0), c.header ? QStringLiteral("pick:header") : QStringLiteral("pick:footer"));
    if (!c.runs) {
      EXPECT_EQ(view.Messages().size(), 1u);  // no further message
      // No busy state and no button change means that the handler returned before the run touched
      // the window at all.
      EXPECT_TRUE(view.BusyStates().empty());
      EXPECT_TRUE(view.ButtonStates().empty());
      EXPECT_EQ(word_.InstancesCreated(), before);
    } else {
      EXPECT_EQ(view.MessageTexts().back(), QStringLiteral("页眉页脚设置完成！"));
    }
  }
}

// The same missing path as in the test above, but with the header's set at 0. The path is then not
// looked at: no dialog opens and the run starts. The filter leaves the "others" entries out of the
// check.
TEST_F(HeaderRunTest, UnsetSideWithPictureOptionIsNoCheck) {
  ScriptedSource source;
  source.options.header.set = 0;
  source.options.header.textOption = false;
  source.options.header.pictureOption = true;
  word_.AddDocument(QStringLiteral("/d/a.docx"));
  EXPECT_TRUE(headers::RunHeaderFooter(source, {QStringLiteral("/d/a.docx")}, view_).ran);
  EXPECT_TRUE(source.record.filter(QStringLiteral("pick")).isEmpty());
}

// Kinds are visited primary, even, first page, headers before footers, and
// only those the document's page setup has.
TEST_F(HeaderRunTest, VisitsKindsInOrderByThePageSetup) {
  // In the names, S is followed by the section and H or F by the kind: 1 is the primary one, 2 the
  // first page, 3 the even pages. Visiting primary, even, first page therefore reads H1, H3, H2 in
  // the last row, not 1, 2, 3.
  struct Case {
    bool first, even;
    QStringList written;
  } cases[] = {
      {false, false, {"S1.H1", "S1.F1"}},
      {true, false, {"S1.H1", "S1.H2", "S1.F1", "S1.F2"}},
      {false, true, {"S1.H1", "S1.H3", "S1.F1", "S1.F3"}},
      {true, true, {"S1.H1", "S1.H3", "S1.H2", "S1.F1", "S1.F3", "S1.F2"}},
  };
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/d/kinds.docx");
    FakeDocData d;
    d.hf.list.resize(1);
    d.hf.list[0].differentFirst = c.first;
    d.hf.list[0].oddEven = c.even;
    // The path is registered afresh for each row, so the calls read back below belong to this
    // row's run.
    word_.AddDocument(path, d);
    headers::RunHeaderFooter(Text(QStringLiteral("H"), QStringLiteral("F")), {path}, view_);
    QStringList written;
    // A write is recorded as "S1.H1:SetText:" and more; the part before the first colon names the
    // kind. Other calls, such as alignment, are left out so that the order of writes stands alone.
    for (const QString& call : Saved(path).hf.calls)
      if (call.contains(QLatin1String(":SetText:"))) written << call.section(QLatin1Char(':'), 0, 0);
    EXPECT_EQ(written, c.written) << c.first << c.even;
  }
}

// The replace rule: a filled kind is kept only with the box unticked; a
// one-character header is filled, a shape makes it filled.
TEST_F(HeaderRunTest, ReplaceRuleJudgesEachKindByItsOwnContent) {
  // For replace, 0 is unticked, 1 ticked and 2 grayed. The last row shows that a grayed box
  // replaces as a ticked one does. The third row has no text but one shape, and that alone is
  // enough to keep the header.
  struct Case {
    int replace;
    QString existing;
    int shapes;
    bool written;
  } cases[] = {
      {0, QString(), 0, true},
      {0, QStringLiteral("A"), 0, false},
      {0, QString(), 1, false},
      {1, QStringLiteral("old text"), 2, true},
      {2, QStringLiteral("old"), 0, true},
  };
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/d/rule.docx");
    FakeDocData d;
    d.hf.list.resize(1);
    d.hf.list[0].headers[0].text = c.existing;
    d.hf.list[0].headers[0].shapes = c.shapes;
    word_.AddDocument(path, d);
    HeaderFooterOptions o = Text(QStringLiteral("new"), QString());
    // The footer is switched off, so the header's own content is the one thing that decides the
    // outcome.
    o.footer.set = 0;
    o.header.replace = c.replace;
    headers::RunHeaderFooter(o, {path}, view_);
    const auto& kind = Saved(path).hf.list[0].headers[0];
    // None of the existing texts is "new", so finding that text proves a write. In the third row a
    // kept header is still empty, which the check below confirms.
    EXPECT_EQ(kind.text == QStringLiteral("new"), c.written) << c.replace << c.existing.toStdString() << c.shapes;
    if (!c.written) {
      EXPECT_EQ(kind.text, c.existing);
    }
  }
}

// Headers and the first-page footer are right-aligned; the other footers
// keep their alignment.
TEST_F(HeaderRunTest, AlignedAndPlainForms) {
  const QString path = QStringLiteral("/d/forms.docx");
  FakeDocData d;
  d.hf.list.resize(1);
  d.hf.list[0].differentFirst = true;
  d.hf.list[0].oddEven = true;
  // The footers start at 1, a value the aligned form does not use. A footer still at 1 was left
  // alone, and one at 2 was aligned by the run.
  for (auto& k : d.hf.list[0].footers) k.alignment = 1;
  word_.AddDocument(path, d);
  headers::RunHeaderFooter(Text(QStringLiteral("H"), QStringLiteral("F")), {path}, view_);
  const auto& s = Saved(path).hf.list[0];
  // Index 0 is the primary kind, 1 the first page and 2 the even pages, one less than the number
  // in the recorded names. All three headers end at 2, while among the footers index 1 alone does.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(s.headers[k].alignment, 2) << k;
  EXPECT_EQ(s.footers[0].alignment, 1);
  EXPECT_EQ(s.footers[2].alignment, 1);
  EXPECT_EQ(s.footers[1].alignment, 2);  // first page: aligned form
  EXPECT_EQ(s.footers[0].text, QStringLiteral("F"));
}

TEST_F(HeaderRunTest, PictureAndDocumentContent) {
  const QString path = QStringLiteral("/d/content.docx");
  FakeDocData d;
  d.hf.list.resize(1);
  d.hf.list[0].headers[0].text = QStringLiteral("old");
  d.hf.list[0].footers[0].text = QStringLiteral("old");
  // Inserting this file fails in the double, which stands for a picture Word cannot read.
  d.hf.badFiles.insert(QStringLiteral("/p/broken.jpg"));
  word_.AddDocument(path, d);
  // The extension decides how the file goes in: .doc and .docx are inserted as documents, with
  // ".DOCX" showing that case does not matter, and .bmp as a picture.
  struct Case {
    QString file;
    QString content;  // of the header after the run
    bool logged;
  } cases[] = {
      {QStringLiteral("/p/logo.bmp"), QStringLiteral("picture:/p/logo.bmp"), false},
      {QStringLiteral("/p/body.DOCX"), QStringLiteral("file:/p/body.DOCX"), false},
      {QStringLiteral("/p/body.doc"), QStringLiteral("file:/p/body.doc"), false},
      {QStringLiteral("/p/broken.jpg"), QString(), true},
  };
  for (const Case& c : cases) {
    // Without this the log would pile up over the rows, and the count of lines below could not be
    // tied to one file.
    QFile::remove(Env().LogFile);
    // Back to "old" in both places, so the broken picture meets untouched content and not what an
    // earlier row wrote.
    word_.AddDocument(path, d);
    HeaderFooterOptions o = Text(QString(), QStringLiteral("footer"));
    o.header.textOption = false;
    o.header.pictureOption = true;
    o.header.path = c.file;
    headers::RunHeaderFooter(o, {path}, view_);
    const auto& s = Saved(path).hf.list[0];
    EXPECT_EQ(s.headers[0].content, c.content) << c.file.toStdString();
    if (c.logged) {
      EXPECT_EQ(s.headers[0].text, QStringLiteral("old"));  // the kind stays as it was
    }
    EXPECT_EQ(s.footers[0].text, QStringLiteral("footer"));  // the rest is still written
    EXPECT_EQ(LogLines().size(), c.logged ? 1 : 0);
    // A header that could not be filled does not stop the save: the document keeps its footer and
    // is written in every row.
    EXPECT_TRUE(word_.Saved().contains(path));
  }
}

TEST_F(HeaderRunTest, NumbersAloneVisitNoKind) {
  // Position 1 puts the numbers in the footer and 0 in the header. A call ends in the alignment
  // and the first-page flag, so position 0, alignment 1, first 1 becomes "S1.H1:PageNumbers:1:1".
  // The flag is 1 for a ticked box and 0 for values 0 and 2.
  struct Case {
    int position, alignment, first;
    QString call;
  } cases[] = {
      {1, 2, 0, "S1.F1:PageNumbers:2:0"},
      {0, 1, 1, "S1.H1:PageNumbers:1:1"},
      {1, 4, 2, "S1.F1:PageNumbers:4:0"},  // a grayed first-page box is no tick
  };
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/d/numbers.docx");
    word_.AddDocument(path, FakeDocData{});
    HeaderFooterOptions o;
    o.header.set = 0;
    o.footer.set = 0;
    o.pageNumber = 1;
    o.position = c.position;
    o.alignment = c.alignment;
    o.firstPageNumber = c.first;
    headers::RunHeaderFooter(o, {path}, view_);
    // The whole list is compared, so a text or alignment call on any header or footer would fail
    // the test, not just a wrong number.
    EXPECT_EQ(Saved(path).hf.calls, QStringList{c.call});
  }
  // chkPageNumber grayed: the run starts, but adds no numbers.
  word_.AddDocument(QStringLiteral("/d/gray.docx"), FakeDocData{});
  HeaderFooterOptions o;
  o.header.set = 0;
  o.footer.set = 0;
  o.pageNumber = 2;
  EXPECT_TRUE(headers::RunHeaderFooter(o, {QStringLiteral("/d/gray.docx")}, view_).ran);
  EXPECT_TRUE(Saved(QStringLiteral("/d/gray.docx")).hf.calls.isEmpty());
  // The document is opened and saved although nothing was put into it.
  EXPECT_TRUE(word_.Saved().contains(QStringLiteral("/d/gray.docx")));
}

TEST_F(HeaderRunTest, DocumentStepOpensSavesAndClosesInOrder) {
  // SaveAs with format 0 needs both a .doc name, in any case, and the newer version: row one has
  // both. The same extension under 11.0 and an .rtf under 12.0 fall back to a plain Save.
  struct Case {
    QString entry;
    QString version;
    QString save;
  } cases[] = {
      {QStringLiteral("/d/a.DOC"), QStringLiteral("12.0"), QStringLiteral("SaveAs:/d/a.DOC:0")},
      {QStringLiteral("/d/b.doc"), QStringLiteral("11.0"), QStringLiteral("Save:/d/b.doc")},
      {QStringLiteral("/d/c.docx"), QStringLiteral("14.0"), QStringLiteral("Save:/d/c.docx")},
      {QStringLiteral("/d/d.rtf"), QStringLiteral("12.0"), QStringLiteral("Save:/d/d.rtf")},
  };
  for (const Case& c : cases) {
    // A double of its own for each row, installed over the fixture's, so that instance 0 is this
    // run's and its call list starts empty.
    FakeWord word;
    auto installed = word.Install();
    word.SetVersion(c.version);
    FakeDocData d;
    // Starting in another view makes the switch to view 3 show up in the calls.
    d.hf.viewType = automation::wdNormalView;
    word.AddDocument(c.entry, d);
    headers::RunHeaderFooter(Text(QStringLiteral("H"), QString()), {c.entry}, view_);
    // The filter keeps the order of the calls and drops the rest. Saves are not among those kept;
    // they are looked at separately because they differ from row to row.
    const QStringList calls =
        word.Instances().at(0).calls.filter(QRegularExpression(QStringLiteral("^(Open:|View=|Close:|Quit)")));
    EXPECT_EQ(calls, (QStringList{QStringLiteral("Open:") + c.entry, QStringLiteral("View=3"),
                                  QStringLiteral("Close:") + c.entry, QStringLiteral("Quit")}))
        << c.entry.toStdString();
    // The first save is what is compared. With no save at all value(0) is empty and the row fails.
    const QStringList saves = word.Instances().at(0).calls.filter(QRegularExpression(QStringLiteral("^Save(As)?:")));
    EXPECT_EQ(saves.value(0), c.save);
    // A null and an empty QString compare equal, so either passes here as "no password given".
    EXPECT_EQ(word.Instances().at(0).opens.at(0).passwordDocument, QString());
    EXPECT_EQ(word.Document(c.entry).password, QString());
  }
}

// One entry cannot be opened and one is an empty string. Both count as failed and get a log line
// each, and the good document after them is still written.
TEST_F(HeaderRunTest, BrokenAndMissingEntriesAreLoggedAndTheRunGoesOn) {
  word_.AddDocument(QStringLiteral("/d/good.docx"));
  word_.FailOpen(QStringLiteral("/d/bad.docx"), automation::kErrCannotOpen, QStringLiteral("damaged"));
  const auto result =
      headers::RunHeaderFooter(Text(QStringLiteral("H"), QStringLiteral("F")),
                               {QStringLiteral("/d/bad.docx"), QString(), QStringLiteral("/d/good.docx")}, view_);
  EXPECT_EQ(result.failedEntries, 2);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 2);
  // A log line holds the operation, the entry between two fixed words, and the error text,
  // separated by tabs.
  EXPECT_TRUE(lines[0].contains(QStringLiteral("批量文档页眉页脚设置操作\t处理/d/bad.docx处错：\tdamaged")));
  // A document may be recorded as saved more than once in a run; which documents were saved is the
  // point here, not how often.
  QStringList saved = word_.Saved();
  saved.removeDuplicates();
  EXPECT_EQ(saved, QStringList{QStringLiteral("/d/good.docx")});
  EXPECT_EQ(view_.MessageTexts().value(0), QStringLiteral("页眉页脚设置完成！"));
  EXPECT_EQ(view_.MessageTexts().size(), 2);  // then the log offer
}

// Two documents give two instances and no Quit, while in Word mode the single instance of
// DocumentStepOpensSavesAndClosesInOrder ends with one.
TEST_F(HeaderRunTest, WpsModeStartsAnInstancePerDocumentAndQuitsNone) {
  Env().IsWPS = true;
  word_.AddDocument(QStringLiteral("/d/a.docx"));
  word_.AddDocument(QStringLiteral("/d/b.docx"));
  headers::RunHeaderFooter(Text(QStringLiteral("H"), QString()),
                           {QStringLiteral("/d/a.docx"), QStringLiteral("/d/b.docx")}, view_);
  EXPECT_EQ(word_.InstancesCreated(), 2);
  EXPECT_EQ(word_.TotalQuits(), 0);
  QStringList saved = word_.Saved();
  saved.removeDuplicates();
  EXPECT_EQ(saved.size(), 2);
}

// Entries that show "?" name the first matching file unless a file has that
// very name; read-only files are made writable first, and a file that
// stays read-only is logged but still opened.
TEST_F(HeaderRunTest, QuestionMarkAndReadOnlyEntries) {
  // Wildcards and permissions need real files, so this test leaves the invented "/d/" paths and
  // works in the temporary directory.
  word_.SetDiskBacked(true);
  const QString real = dir_.filePath(QStringLiteral("报告.docx"));
  const QString literal = dir_.filePath(QStringLiteral("x?y.docx"));
  const QString readOnly = dir_.filePath(QStringLiteral("ro.docx"));
  for (const QString& p : {real, literal, readOnly}) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("body");
  }
  // Set after the content has been written, since the file could not be opened for writing
  // afterwards.
  QFile::setPermissions(readOnly, QFile::ReadOwner);
  // The first entry has "?" where the file's name has its second character, so it must lead to
  // that file. The second is itself the name of a file and is taken as it stands.
  const QStringList entries = {dir_.filePath(QStringLiteral("报?.docx")), literal, readOnly};
  const auto result = headers::RunHeaderFooter(Text(QStringLiteral("H"), QString()), entries, view_);
  EXPECT_EQ(result.failedEntries, 0) << LogLines().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(word_.Saved().contains(real));
  EXPECT_TRUE(word_.Saved().contains(literal));
  EXPECT_TRUE(word_.Saved().contains(readOnly));
  // The run leaves the file writable; it does not put the read-only state back.
  EXPECT_TRUE(QFileInfo(readOnly).permissions() & QFile::WriteOwner);
  // The log names the entry as listed.
  const QString unresolved = dir_.filePath(QStringLiteral("nothing?.docx"));
  // No file matches, so the entry fails. It is the first failure in this log, which is why one
  // line is expected, and the line shows the pattern with its "?".
  headers::RunHeaderFooter(Text(QStringLiteral("H"), QString()), {unresolved}, view_);
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].contains(QStringLiteral("处理") + unresolved + QStringLiteral("处错：")));
}

// While pending events run between documents, the other operations are
// held off and the controls are read anew for the next document.
TEST_F(HeaderRunTest, OthersHeldOffWhileEventsRunAndControlsReadAnew) {
  word_.AddDocument(QStringLiteral("/d/a.docx"));
  word_.AddDocument(QStringLiteral("/d/b.docx"));
  ScriptedSource source;
  source.options = Text(QStringLiteral("first"), QString());
  QStringList atEvents;
  // The last entry at the time events run tells whether the others are off at that moment. Before
  // anything is recorded the index is -1, for which value gives an empty string.
  view_.onProcessEvents = [&] {
    atEvents << source.record.value(source.record.size() - 1);
    source.options.header.text = QStringLiteral("second");  // the user types meanwhile
  };
  headers::RunHeaderFooter(source, {QStringLiteral("/d/a.docx"), QStringLiteral("/d/b.docx")}, view_);
  // Events ran twice, once for each document, and both times the latest word to the other
  // operations was "off". The last entry of all turns them on again.
  EXPECT_EQ(atEvents, (QStringList{QStringLiteral("others:0"), QStringLiteral("others:0")}));
  EXPECT_EQ(source.record.last(), QStringLiteral("others:1"));
  // The first document was filled before the text changed. The second has the new text, so the
  // options were read again and not kept from the start.
  EXPECT_EQ(word_.Document(QStringLiteral("/d/a.docx")).hf.list[0].headers[0].text, QStringLiteral("first"));
  EXPECT_EQ(word_.Document(QStringLiteral("/d/b.docx")).hf.list[0].headers[0].text, QStringLiteral("second"));
  // The button is off from the busy state until the end steps.
  const QStringList trace = view_.Trace();
  EXPECT_LT(trace.indexOf(QStringLiteral("busy:1")), trace.indexOf(QStringLiteral("button:0")));
  EXPECT_LT(trace.lastIndexOf(QStringLiteral("events")), trace.indexOf(QStringLiteral("button:1")));
}

}  // namespace

namespace {

// Several sections: every section's kinds, headers of all sections before
// any footer; a kind is visited when any section has it, and passed over
// where the section does not; no alignment is set.
TEST_F(HeaderRunTest, SeveralSectionsVisitEverySectionHeadersFirst) {
  const QString path = QStringLiteral("/d/sections.docx");
  FakeDocData d;
  // The count and the list are set separately and have to agree, or the sections would not have
  // headers and footers of their own.
  d.sections = 3;
  d.hf.list.resize(3);
  d.hf.list[1].differentFirst = true;
  d.hf.list[2].oddEven = true;
  d.hf.list[0].headers[0].text = QStringLiteral("kept");
  word_.AddDocument(path, d);
  HeaderFooterOptions o = Text(QStringLiteral("H"), QStringLiteral("F"));
  o.header.replace = 0;
  headers::RunHeaderFooter(o, {path}, view_);
  QStringList written;
  for (const QString& call : Saved(path).hf.calls)
    if (call.contains(QLatin1String(":SetText:"))) written << call.section(QLatin1Char(':'), 0, 0);
  // Section 1's header is filled and its replace box unticked, so the list starts at S2.H1.
  // Section 2 adds its first-page kind and section 3 its even kind. The footers then start over at
  // section 1, where nothing is in the way.
  EXPECT_EQ(written, (QStringList{"S2.H1", "S2.H2", "S3.H1", "S3.H3", "S1.F1", "S2.F1", "S2.F2", "S3.F1", "S3.F3"}));
  EXPECT_TRUE(Saved(path).hf.calls.filter(QStringLiteral(":Align")).isEmpty());
  EXPECT_EQ(Saved(path).hf.list[0].headers[0].text, QStringLiteral("kept"));
  // A kind that a section does not have is no error, and neither is a header kept by the replace
  // rule.
  EXPECT_TRUE(LogLines().isEmpty());
}

TEST_F(HeaderRunTest, SeveralSectionsPassOverAFailingSectionAndLogOnce) {
  const QString path = QStringLiteral("/d/failing.docx");
  FakeDocData d;
  d.sections = 3;
  // The name stops at the H, so it covers the headers of section 2 and leaves its footers out.
  d.hf.failing.insert(QStringLiteral("S2.H"));
  d.hf.badFiles.insert(QStringLiteral("/p/broken.jpg"));
  word_.AddDocument(path, d);
  HeaderFooterOptions o = Text(QStringLiteral("H"), QString());
  o.footer.textOption = false;
  o.footer.pictureOption = true;
  o.footer.path = QStringLiteral("/p/broken.jpg");
  headers::RunHeaderFooter(o, {path}, view_);
  const auto& s = Saved(path).hf.list;
  EXPECT_EQ(s[0].headers[0].text, QStringLiteral("H"));
  EXPECT_EQ(s[1].headers[0].text, QString());
  EXPECT_EQ(s[2].headers[0].text, QStringLiteral("H"));
  for (const auto& section : s) EXPECT_EQ(section.footers[0].content, QString());  // every footer as it was
  // One line for the document, although the picture cannot be inserted in any of the three footers
  // and section 2's header fails as well.
  EXPECT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(word_.Saved().contains(path));
}

TEST_F(HeaderRunTest, SeveralSectionsNumberEverySection) {
  // Each entry reads side, alignment and first-page flag. With the box unticked the first section
  // alone gets 0, so its opening page stays without a number, and later sections get 1 because
  // their first pages lie inside the document.
  struct Case {
    int first;
    QStringList numbers;  // per section
  } cases[] = {
      {0, {"F:1:0", "F:1:1", "F:1:1"}},
      {1, {"F:1:1", "F:1:1", "F:1:1"}},
  };
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/d/numbered.docx");
    FakeDocData d;
    d.sections = 3;
    word_.AddDocument(path, d);
    HeaderFooterOptions o;
    o.header.set = 0;
    o.footer.set = 0;
    o.pageNumber = 1;
    o.alignment = 1;
    o.firstPageNumber = c.first;
    headers::RunHeaderFooter(o, {path}, view_);
    QStringList numbers;
    // The sections' lists are joined into one, so a section numbered twice or not at all changes
    // the length and fails the comparison.
    for (const auto& section : Saved(path).hf.list) numbers << section.numbers;
    EXPECT_EQ(numbers, c.numbers);
  }
}

}  // namespace
