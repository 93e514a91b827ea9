// The run skeleton over the fake Word and the view double.
#include "tests/automation/skeleton_support.h"

#include <stdexcept>

namespace skeleton_test {
namespace {

using Skeleton = SkeletonTest;
// The full text of the log offer, line break included. The tests compare it as a whole with the
// boxes the view recorded, so changing a single character of the text means changing it here too.
const QString kOffer = QStringLiteral("日志文件记录了处理过程中发生的异常，\r\n是否查看日志文件？");

// The view of the case being run, for hooks that cannot capture it.
testsupport::ViewDouble*& Current() {
  // A function-local static gives hooks and tests the same pointer. It is null outside the runs
  // that set it, so a hook must test it before use. The tests that set it point it at a local view
  // and reset it before that view is destroyed.
  static testsupport::ViewDouble* view = nullptr;
  return view;
}

// --- instances per mode ---------------------------------------------------

struct ModeCase {
  // Becomes the suffix of the test name through the generator at the end of the suite, so it must
  // be unique and made of characters googletest accepts in a name, without blanks.
  const char* name;
  bool wps;
  bool quitInWps;
  bool oneInstance;
  std::vector<int> quitsPerInstance;  // one element per instance created
};

// Fixture and parameter source in one. googletest builds a new object for each case, so the
// instances counted in one mode do not leak into the next.
class Modes : public SkeletonTest, public ::testing::WithParamInterface<ModeCase> {};

// Runs the same three documents in each mode and compares every created instance with the expected
// quit count, the options and the settings. The number of instances is itself part of the
// expectation, given by the length of quitsPerInstance.
TEST_P(Modes, InstancesOptionsAndQuits) {
  const ModeCase c = GetParam();
  Env().IsWPS = c.wps;
  RunSpec spec = Spec();
  spec.quitInWpsMode = c.quitInWps;
  spec.oneInstanceInWpsMode = c.oneInstance;

  const RunResult r = RunOperation(spec, Three(), view_, OpenSaveClose());
  EXPECT_TRUE(r.ran);
  EXPECT_FALSE(r.loggedFailure);

  const auto& inst = word_.Instances();
  // An assertion rather than an expectation, because the loop below indexes quitsPerInstance by
  // the instance number and must not run with differing sizes.
  ASSERT_EQ(inst.size(), c.quitsPerInstance.size());
  for (size_t i = 0; i < inst.size(); ++i) {
    EXPECT_EQ(inst[i].quits, c.quitsPerInstance[i]) << "instance " << i + 1;
    // Release is checked apart from quitting: in the Wps case the expected quits are 0, 0 and 1,
    // yet all three instances must be released.
    EXPECT_TRUE(inst[i].released) << "instance " << i + 1;
    // Guards the indexing of optionsSet in the inner loop, and also shows that no option was set
    // twice or left out.
    ASSERT_EQ(inst[i].optionsSet.size(), spec.options.size());
    for (size_t k = 0; k < spec.options.size(); ++k) {
      EXPECT_EQ(inst[i].optionsSet[k].first, spec.options[k]);
      // Each option listed in the spec is expected to be switched off, in the order of the list.
      EXPECT_FALSE(inst[i].optionsSet[k].second);
    }
    // The options object is fetched once for each option set, so the count grows with the list and
    // starts again for each instance.
    EXPECT_EQ(inst[i].optionsFetches, int(spec.options.size()));
    EXPECT_EQ(inst[i].displayAlerts, 0);
    EXPECT_EQ(inst[i].screenUpdating, false);
    EXPECT_EQ(inst[i].automationSecurity, 3);
    EXPECT_EQ(inst[i].watchdogSeconds, 120);
    // An empty value means the run did not touch visibility at all, which is different from
    // setting it to false.
    EXPECT_FALSE(inst[i].visible.has_value());
  }
  // Each document opened once, by the instance of its mode.
  if (inst.size() == 3) {
    // With an instance per document, instance i must have opened entry i and nothing else.
    for (size_t i = 0; i < 3; ++i) {
      ASSERT_EQ(inst[i].opens.size(), 1u);
      EXPECT_EQ(inst[i].opens[0].fileName, Three()[int(i)]);
    }
  } else {
    // The cases expect either one or three instances, so exactly one exists here and it must have
    // opened the whole list.
    EXPECT_EQ(inst[0].opens.size(), 3u);
  }
  // Holds in every mode: the documents are saved once each and in list order, however many
  // instances shared the work.
  EXPECT_EQ(word_.Saved(), Three());
}

// The cases separate the three flags. quitInWps matters only when wps is set, as the last case
// shows: it is false there and the one instance still quits. In WPS mode the flag moves the quits
// from {0, 0, 1} to {0, 0, 0}, and oneInstance brings the count back to a single instance with one
// quit.
INSTANTIATE_TEST_SUITE_P(Cases, Modes,
                         ::testing::Values(ModeCase{"Ordinary", false, true, false, {1}},
                                           ModeCase{"Wps", true, true, false, {0, 0, 1}},
                                           ModeCase{"WpsHeaderFooterNoQuit", true, false, false, {0, 0, 0}},
                                           ModeCase{"WpsOneInstance", true, true, true, {1}},
                                           ModeCase{"OrdinaryIgnoresTheWpsQuitFlag", false, false, false, {1}}),
                         [](const auto& info) { return std::string(info.param.name); });

// In WPS mode an instance belongs to an entry, so each start must come after the progress text of
// its own entry. Instance 1 follows text 1 and instance 3 follows text 3.
TEST_F(Skeleton, WpsModeStartsNoInstanceBeforeTheLoop) {
  Env().IsWPS = true;
  MarkWordEvents();
  RunOperation(Spec(), Three(), view_, OpenSaveClose());
  const QStringList t = view_.Trace();
  EXPECT_LT(t.indexOf(QStringLiteral("progress:处理第1个文档：/d/a.doc")), t.indexOf(QStringLiteral("mark:1:Create")));
  EXPECT_LT(t.indexOf(QStringLiteral("progress:处理第3个文档：/d/c.doc")), t.indexOf(QStringLiteral("mark:3:Create")));
}

// --- the common shape -----------------------------------------------------

TEST_F(Skeleton, ProgressBusyButtonCompletionInTheirOrder) {
  // Must come before the run. It puts the creation and quit of Word into the same trace as the
  // view's calls, which makes their relative order comparable.
  MarkWordEvents();
  RunOperation(Spec(), Three(), view_, OpenSaveClose());
  // The completion box appears with the pointer and the status bar already restored but the button
  // still disabled. An empty progress text is the clearing of the status bar, and the quit comes
  // last so that it does not delay the user.
  const QStringList expected = {"button:0",
                                "mark:1:Create",
                                "busy:1",
                                "progress:处理第1个文档：/d/a.doc",
                                "progress:处理第2个文档：/d/b.doc",
                                "progress:处理第3个文档：/d/c.doc",
                                "busy:0",
                                "progress:",
                                "message:字符替换完成！",
                                "button:1",
                                "mark:1:Quit"};
  EXPECT_EQ(view_.Trace(), expected);
  ASSERT_EQ(view_.Messages().size(), 1u);
  EXPECT_EQ(view_.Messages()[0].icon, MsgIcon::Information);
  EXPECT_EQ(view_.Messages()[0].buttons, MsgButtons::OK);
  EXPECT_TRUE(LogLines().isEmpty());
  EXPECT_FALSE(QFile::exists(Env().LogFile)) << "the log is touched only for failed entries";
}

TEST_F(Skeleton, EmptyListShowsItsTextAndChangesNothing) {
  RunSpec spec = Spec();
  spec.emptyListText = QStringLiteral("没有需要转换类型的文档！");
  bool checked = false;
  // Would let the run go on if it were called, since the assignment yields true. The flag
  // therefore shows that an empty list ends the run before the checks.
  spec.checks = [&](RunView&) { return checked = true; };
  int steps = 0;
  const RunResult r = RunOperation(spec, {}, view_, [&](RunContext&) { ++steps; });
  EXPECT_FALSE(r.ran);
  EXPECT_FALSE(checked);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(word_.CreationAttempts(), 0);
  // This is the complete list of view calls, so a size of one also rules out any change to the
  // button, the pointer or the status bar.
  ASSERT_EQ(view_.calls.size(), 1u);
  EXPECT_EQ(view_.calls[0].text, spec.emptyListText);
  EXPECT_EQ(view_.calls[0].icon, MsgIcon::Information);
  EXPECT_EQ(view_.calls[0].buttons, MsgButtons::OK);
}

TEST_F(Skeleton, AFailedCheckEndsBeforeAnythingChanges) {
  RunSpec spec = Spec();
  // A check shows its own message and returns false. The run adds no box of its own, which is why
  // the trace below holds just this one text.
  spec.checks = [](RunView& v) {
    v.Message(QStringLiteral("请输入要替换的字符！"), MsgIcon::Information);
    return false;
  };
  const RunResult r = RunOperation(spec, Three(), view_, OpenSaveClose());
  EXPECT_FALSE(r.ran);
  EXPECT_EQ(view_.Trace(), QStringList{"message:请输入要替换的字符！"});
  EXPECT_EQ(word_.CreationAttempts(), 0);

  // A check that throws is a failed check, not an escaped exception.
  view_.Clear();
  // The return type has to be written out: a body that only throws would deduce void, which does
  // not fit a function returning bool.
  spec.checks = [](RunView&) -> bool { throw std::runtime_error("bad"); };
  EXPECT_FALSE(RunOperation(spec, Three(), view_, OpenSaveClose()).ran);
  EXPECT_EQ(word_.CreationAttempts(), 0);
}

// --- failure capture and the log offer ------------------------------------

TEST_F(Skeleton, TheSecondEntryFailsOneLineThenCompletionThenOffer) {
  const QString bad = QStringLiteral(" /d/坏 文件.doc ");  // logged as listed, blanks and all
  word_.FailOpen(bad, kErrCannotOpen, QStringLiteral("The document could not be opened."));
  // The answers are used in the order the boxes appear, so the completion box takes the first and
  // the log offer the second.
  view_.Answer(MsgResult::OK);      // completion
  view_.Answer(MsgResult::Cancel);  // log offer
  const QStringList entries = {"/d/a.doc", bad, "/d/c.doc"};

  const RunResult r = RunOperation(Spec(), entries, view_, OpenSaveClose());
  EXPECT_TRUE(r.loggedFailure);
  EXPECT_EQ(r.failedEntries, 1);
  EXPECT_EQ(view_.Progress(),
            (QStringList{"处理第1个文档：/d/a.doc", "处理第2个文档：" + bad, "处理第3个文档：/d/c.doc", ""}));
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  // The whole field list is compared: the operation, the entry between its two fixed words, and
  // the description of the error.
  EXPECT_EQ(Fields(lines[0]),
            (QStringList{"批量内容替换操作", "处理" + bad + "处错：", "The document could not be opened."}));
  EXPECT_EQ(view_.MessageTexts(), (QStringList{"字符替换完成！", kOffer}));
  const testsupport::ViewCall offer = view_.Messages()[1];
  EXPECT_EQ(offer.icon, MsgIcon::Question);
  EXPECT_EQ(offer.buttons, MsgButtons::OKCancel);
  EXPECT_TRUE(view_.EditorOpens().isEmpty()) << "Cancel does nothing";
  // A failed entry is passed over, not a reason to stop: the third document is still processed.
  EXPECT_EQ(word_.Saved(), (QStringList{"/d/a.doc", "/d/c.doc"}));
}

TEST_F(Skeleton, OkInTheOfferOpensTheLogInTheEditor) {
  // The blank and the non-ASCII letters in the name must reach the editor call unchanged.
  Env().LogFile = dir_.filePath("日志 file.log");
  word_.FailOpen("/d/b.doc", kErrPasswordRequired, QStringLiteral("password"));
  // Answers both boxes with OK. The completion box ignores the choice, while in the offer it leads
  // to the editor.
  view_.defaultAnswer = MsgResult::OK;
  RunOperation(Spec(), Three(), view_, OpenSaveClose());
  EXPECT_EQ(view_.EditorOpens(), QStringList{Env().LogFile});
  // Opening the log is the last thing the view sees, after the button has been enabled again.
  EXPECT_EQ(view_.Trace().last(), "editor:" + Env().LogFile);
}

TEST_F(Skeleton, LoggingOffWritesNothingAndOffersNothing) {
  Env().IsRecordError = false;
  word_.FailOpen("/d/b.doc", kErrCannotOpen, QStringLiteral("x"));
  const RunResult r = RunOperation(Spec(), Three(), view_, OpenSaveClose());
  EXPECT_FALSE(r.loggedFailure);
  // The count of failed entries does not depend on logging. Only loggedFailure, and with it the
  // offer, follows the switch.
  EXPECT_EQ(r.failedEntries, 1);
  EXPECT_FALSE(QFile::exists(Env().LogFile));
  EXPECT_EQ(view_.MessageTexts(), QStringList{"字符替换完成！"});
}

TEST_F(Skeleton, TwoFailuresAreAppendedAfterWhatTheLogHolds) {
  {
    // The inner block closes the file, and so flushes it, before the run appends to it.
    QFile f(Env().LogFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("from an earlier run\r\n");
  }
  word_.FailOpen("/d/a.doc", kErrCannotOpen, QStringLiteral("first"));
  // A failure while saving is logged in the same way as one while opening. One old line and two
  // new ones make the three expected below.
  word_.FailSave("/d/c.doc", kErrSaveFailed, QStringLiteral("third"));
  view_.defaultAnswer = MsgResult::Cancel;
  RunOperation(Spec(), Three(), view_, OpenSaveClose());
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], "from an earlier run");
  // value() gives an empty string when a field is absent, so a short line fails the comparison
  // instead of indexing past the end.
  EXPECT_EQ(Fields(lines[1]).value(1), "处理/d/a.doc处错：");
  EXPECT_EQ(Fields(lines[1]).value(2), "first");
  EXPECT_EQ(Fields(lines[2]).value(1), "处理/d/c.doc处错：");
  EXPECT_EQ(Fields(lines[2]).value(2), "third");
}

TEST_F(Skeleton, TheLineNamesTheFirstErrorOfTheEntryNotALaterConsequence) {
  word_.FailOpen("/d/b.doc", kErrPasswordRequired, QStringLiteral("The password is incorrect."));
  // A step that goes on after a failed open, as Word code does.
  DocumentStep step = [](RunContext& ctx) {
    // Declared inside the step, so it starts out null for every entry and stays null when the open
    // fails.
    std::shared_ptr<WordDocument> doc;
    // Each action has its own Try, so a failure in one does not skip the next. For /d/b.doc this
    // raises three errors: the failed open, then error 91 from the save and again from the close.
    // Only the password text may reach the log.
    ctx.Trap().Try([&] { doc = ctx.Word()->Documents().Open(OpenArgs{ctx.Entry(), std::nullopt, false, std::nullopt, false}); });
    ctx.Trap().Try([&] {
      if (!doc) throw WordError(91, QStringLiteral("Object variable not set"));
      doc->Save();
    });
    ctx.Trap().Try([&] {
      if (!doc) throw WordError(91, QStringLiteral("Object variable not set"));
      doc->Close();
    });
  };
  view_.defaultAnswer = MsgResult::Cancel;
  RunOperation(Spec(), Three(), view_, step);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(Fields(lines[0]).value(2), "The password is incorrect.");
}

TEST_F(Skeleton, TheErrorStateIsClearedBetweenEntries) {
  word_.FailOpen("/d/a.doc", kErrCannotOpen, QStringLiteral("only a"));
  std::vector<bool> errorAtStart;
  DocumentStep step = [&](RunContext& ctx) {
    // Read before the step does anything. Entry 1 fails, so a true in second place would mean that
    // its error had been carried over and blamed on entry 2.
    errorAtStart.push_back(ctx.Trap().HasError());
    OpenSaveClose()(ctx);
  };
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Spec(), Three(), view_, step);
  EXPECT_EQ(errorAtStart, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(r.failedEntries, 1);
  EXPECT_EQ(LogLines().size(), 1);
}

TEST_F(Skeleton, ASkippedEntryLogsNothing) {
  // A step that returns early (a read-only file to be skipped) failed nothing.
  DocumentStep step = [](RunContext& ctx) {
    // Index() counts from zero while the progress text counts from one: index 1 is the second
    // entry, /d/b.doc.
    if (ctx.Index() == 1) return;
    OpenSaveClose()(ctx);
  };
  const RunResult r = RunOperation(Spec(), Three(), view_, step);
  EXPECT_FALSE(r.loggedFailure);
  EXPECT_EQ(word_.Saved(), (QStringList{"/d/a.doc", "/d/c.doc"}));
}

TEST_F(Skeleton, NoExceptionEscapesFromTheStep) {
  struct Case {
    std::function<void()> thrower;
    QString description;
  };
  // One case for each kind of throw: the Word error, a standard exception, and a value that is no
  // exception at all. The last carries no text, so a fixed description stands in for it.
  const std::vector<Case> cases = {
      {[] { throw WordError(5, QStringLiteral("bad argument")); }, "bad argument"},
      {[] { throw std::runtime_error("runtime failure"); }, "runtime failure"},
      {[] { throw 42; }, "Unknown failure."},
  };
  for (const Case& c : cases) {
    // Removed in every pass, because the log is appended to and each pass expects exactly one
    // line.
    QFile::remove(Env().LogFile);
    view_.Clear();
    view_.defaultAnswer = MsgResult::Cancel;
    const RunResult r = RunOperation(Spec(), {"/d/a.doc"}, view_, [&](RunContext&) { c.thrower(); });
    EXPECT_TRUE(r.loggedFailure);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(Fields(lines[0]).value(2), c.description);
    // The button and the pointer must be restored even though the step threw.
    EXPECT_EQ(view_.ButtonStates(), (std::vector<bool>{false, true}));
    EXPECT_EQ(view_.BusyStates(), (std::vector<bool>{true, false}));
  }
}

TEST_F(Skeleton, AnUnwritableLogStillOffersTheLog) {
  // The folders do not exist and opening a file does not create them, so writing the line fails.
  Env().LogFile = dir_.filePath("missing/folder/Pelmaron.log");
  word_.FailOpen("/d/b.doc", kErrCannotOpen, QStringLiteral("x"));
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Spec(), Three(), view_, OpenSaveClose());
  // Stays true although no line could be written: the flag follows the failure of the entry, not
  // the success of the write.
  EXPECT_TRUE(r.loggedFailure);
  EXPECT_EQ(view_.MessageTexts().value(1), kOffer);
}

// --- departures as parameters ---------------------------------------------

TEST_F(Skeleton, OwnProgressTextAndBlankEntries) {
  struct Case {
    const char* name;
    bool blankSkips;
    bool ownText;
    QStringList progress;
    int steps;
  };
  const QStringList entries = {"/d/a.doc", "   ", "/d/c.doc"};
  // A skipped blank entry gets neither a step nor a progress text, but it keeps its number. In the
  // conversion case the third entry is still shown as number 3, after number 1, with two steps in
  // all.
  const std::vector<Case> cases = {
      {"skeleton", false, false, {"处理第1个文档：/d/a.doc", "处理第2个文档：   ", "处理第3个文档：/d/c.doc", ""}, 3},
      {"conversion", true, true, {"转换第1个：/d/a.doc", "转换第3个：/d/c.doc", ""}, 2},
  };
  for (const Case& c : cases) {
    view_.Clear();
    RunSpec spec = Spec();
    spec.blankEntrySkipsStep = c.blankSkips;
    if (c.ownText)
      spec.progressText = [](int n, const QString& e) { return "转换第" + QString::number(n) + "个：" + e; };
    int steps = 0;
    RunOperation(spec, entries, view_, [&](RunContext&) { ++steps; });
    EXPECT_EQ(view_.Progress(), c.progress) << c.name;
    EXPECT_EQ(steps, c.steps) << c.name;
  }
}

// The view's trace of a run over one document on a Word of its own (the
// fixture's is left as it is), with the Word events ending in markSuffix.
QStringList TraceOfOwnRun(const RunSpec& spec, const QString& markSuffix) {
  testsupport::FakeWord word;
  // Kept in a named variable so that what Install returns lives until the function ends, past the
  // run.
  auto installed = word.Install();
  word.AddDocument("/d/a.doc");
  testsupport::ViewDouble view;
  // The filter lets a caller see only the event it is about. With ":Create" the later quit does
  // not appear in the trace.
  word.OnEvent([&](const QString& e) {
    if (e.endsWith(markSuffix)) view.Mark(e);
  });
  RunOperation(spec, {"/d/a.doc"}, view, testing_run::OpenSaveCloseStep());
  return view.Trace();
}

TEST_F(Skeleton, BusyOrders) {
  using O = RunSpec::BusyOrder;
  struct Case {
    O order;
    QStringList head;
  };
  // The three starting actions in the four supported orders. Each name lists them in the order
  // expected at the head of the trace.
  const std::vector<Case> cases = {
      {O::ButtonWordPointer, {"button:0", "mark:1:Create", "busy:1"}},
      {O::ButtonPointerWord, {"button:0", "busy:1", "mark:1:Create"}},
      {O::PointerButtonWord, {"busy:1", "button:0", "mark:1:Create"}},
      {O::WordPointerButton, {"mark:1:Create", "busy:1", "button:0"}},
  };
  for (const Case& c : cases) {
    RunSpec spec = Spec();
    spec.busyOrder = c.order;
    EXPECT_EQ(TraceOfOwnRun(spec, ":Create").mid(0, 3), c.head) << int(c.order);
  }
}

TEST_F(Skeleton, EndStepOrders) {
  struct Case {
    const char* name;
    EndSteps steps;
    QStringList tail;
  };
  // Six end steps leave five trace entries, because the single document succeeds and the log offer
  // then shows nothing.
  const std::vector<Case> cases = {
      {"find and replace", DefaultEndSteps(), {"busy:0", "progress:", "message:done", "button:1", "mark:1:Quit"}},
      {"conversion",
       {EndStep::ClearProgress, EndStep::RestorePointer, EndStep::Completion, EndStep::Quit, EndStep::EnableButton,
        EndStep::LogOffer},
       {"progress:", "busy:0", "message:done", "mark:1:Quit", "button:1"}},
      {"summary properties",
       {EndStep::RestorePointer, EndStep::ClearProgress, EndStep::Quit, EndStep::Completion, EndStep::EnableButton,
        EndStep::LogOffer},
       {"busy:0", "progress:", "mark:1:Quit", "message:done", "button:1"}},
  };
  for (const Case& c : cases) {
    RunSpec spec = Spec();
    spec.completionText = "done";
    spec.endSteps = c.steps;
    const QStringList t = TraceOfOwnRun(spec, ":Quit");
    // Cuts the last five entries, which leaves out the start and the progress text of the
    // document.
    EXPECT_EQ(t.mid(t.size() - 5), c.tail) << c.name;
  }
}

TEST_F(Skeleton, QuitFirstWithTheHookAfterTheQuit) {
  struct Case {
    const char* name;
    bool quitFirst;
    bool quitAtEnd;
    QStringList tail;
  };
  // The hook belongs to the place of the Quit step, not to the quit itself. It moves with the step
  // from the front to the end of the list, and it still runs at that place when quitAtEnd is false
  // and no quit is recorded.
  const std::vector<Case> cases = {
      {"statistics", true, true, {"mark:1:Quit", "mark:after quit", "busy:0", "progress:", "message:done", "button:1"}},
      {"hook without quitFirst",
       false,
       true,
       {"busy:0", "progress:", "message:done", "button:1", "mark:1:Quit", "mark:after quit"}},
      {"hook runs when nothing is quit",
       true,
       false,
       {"mark:after quit", "busy:0", "progress:", "message:done", "button:1"}},
  };
  for (const Case& c : cases) {
    RunSpec spec = Spec();
    spec.completionText = "done";
    if (c.quitFirst)
      spec.endSteps = {EndStep::Quit, EndStep::RestorePointer, EndStep::ClearProgress, EndStep::Completion,
                       EndStep::EnableButton};
    spec.quitAtEnd = c.quitAtEnd;
    spec.afterQuit = [](RunContext& ctx) {
      // Reaches the view through Current() because the view of this pass is declared only after
      // the hook.
      if (auto* v = Current()) v->Mark("after quit");
      ctx.Word()->Version();  // no instance any more: trapped, the end steps go on
    };
    testsupport::FakeWord word;
    auto installed = word.Install();
    word.AddDocument("/d/a.doc");
    testsupport::ViewDouble view;
    Current() = &view;
    word.OnEvent([&](const QString& e) {
      if (e.endsWith(":Quit")) view.Mark(e);
    });
    RunOperation(spec, {"/d/a.doc"}, view, OpenSaveClose());
    // Reset before the view goes out of scope at the end of the pass, so that the pointer does not
    // dangle.
    Current() = nullptr;
    const QStringList t = view.Trace();
    // Keeps the start position passed to mid() below from becoming negative.
    ASSERT_GE(t.size(), c.tail.size()) << c.name;
    EXPECT_EQ(t.mid(t.size() - c.tail.size()), c.tail) << c.name;
    // The hook fails on the missing instance, and the button must come back all the same.
    EXPECT_EQ(view.ButtonStates(), (std::vector<bool>{false, true})) << c.name;
  }
}

TEST_F(Skeleton, TrapCoveringTheStartRunsEveryStepAgainstTheStandIn) {
  word_.FailCreation(kErrCannotCreate, QStringLiteral("The office could not be started."));
  view_.defaultAnswer = MsgResult::Cancel;
  RunSpec spec = Spec();
  // Makes the failed start count as an error within the trap, so the steps run for each entry.
  // Without it the same failure gives zero steps, as AFailedStartLogsEveryEntryAndEndsInOrder
  // expects.
  spec.trapCoversStart = true;
  int steps = 0;
  QStringList errors;
  const RunResult r = RunOperation(spec, Three(), view_, [&](RunContext& ctx) {
    ++steps;
    // Word() still returns an object here. Using it raises the error of the failed start, so every
    // entry reports the original cause.
    ctx.Trap().Try([&] { ctx.Word()->Documents(); });
    errors << ctx.Trap().Description();
    // A later Try runs although the trap already holds an error, hence one "after" box per entry.
    ctx.Trap().Try([&] { ctx.View().Message(QStringLiteral("after"), MsgIcon::None); });
  });
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(errors, (QStringList(3, QStringLiteral("The office could not be started."))));
  EXPECT_EQ(word_.CreationAttempts(), 1) << "still one start, not one per entry";
  EXPECT_EQ(r.failedEntries, 3);
  EXPECT_EQ(LogLines().size(), 3);
  EXPECT_EQ(view_.MessageTexts(), (QStringList{"after", "after", "after", "字符替换完成！", kOffer}));
  EXPECT_EQ(view_.BusyStates(), (std::vector<bool>{true, false}));
}

TEST_F(Skeleton, SwitchesOfTheCommonShape) {
  // Set once for all the passes below. Each run thus has one failed entry, which gives the log and
  // the offer something to react to.
  word_.FailOpen("/d/b.doc", kErrCannotOpen, QStringLiteral("x"));
  struct Case {
    const char* name;
    std::function<void(RunSpec&)> set;
    std::function<void(const testsupport::ViewDouble&, const RunResult&, const QStringList& log)> check;
  };
  const std::vector<Case> cases = {
      {"no hourglass", [](RunSpec& s) { s.busyPointer = false; },
       [](const auto& v, const auto&, const auto&) { EXPECT_TRUE(v.BusyStates().empty()); }},
      {"no failure capture", [](RunSpec& s) { s.failureCapture = false; },
       [](const auto& v, const auto& r, const auto& log) {
         EXPECT_FALSE(r.loggedFailure);
         // Switching the capture off silences the log and the offer, but the failed entry is still
         // counted.
         EXPECT_EQ(r.failedEntries, 1);
         EXPECT_TRUE(log.isEmpty());
         EXPECT_FALSE(v.MessageTexts().contains(kOffer));
       }},
      {"events per entry", [](RunSpec& s) { s.processEventsPerEntry = true; },
       [](const auto& v, const auto&, const auto&) {
         const QStringList t = v.Trace();
         EXPECT_EQ(v.ProcessEventsCount(), 3);
         EXPECT_EQ(t.indexOf("events"), t.indexOf("progress:处理第1个文档：/d/a.doc") + 1);
         // Searches from the third progress text onwards, since the trace holds one "events" entry
         // per document and a plain search would find the first.
         EXPECT_EQ(t.indexOf("events", t.indexOf("progress:处理第3个文档：/d/c.doc")),
                   t.indexOf("progress:处理第3个文档：/d/c.doc") + 1);
       }},
      {"no events by default", [](RunSpec&) {},
       [](const auto& v, const auto&, const auto&) { EXPECT_EQ(v.ProcessEventsCount(), 0); }},
      {"no status bar", [](RunSpec& s) { s.showProgress = false; },
       [](const auto& v, const auto&, const auto&) { EXPECT_TRUE(v.Progress().isEmpty()); }},
      {"no completion box", [](RunSpec& s) { s.completionText.clear(); },
       [](const auto& v, const auto&, const auto&) { EXPECT_EQ(v.MessageTexts(), QStringList{kOffer}); }},
      {"other controls",
       [](RunSpec& s) {
         // Called with false directly after the button is disabled and with true directly after it
         // is enabled, so the other controls follow the button both ways.
         s.otherControlsEnabled = [](bool e) {
           if (auto* v = Current()) v->Mark(e ? "others:1" : "others:0");
         };
       },
       [](const auto& v, const auto&, const auto&) {
         const QStringList t = v.Trace();
         EXPECT_EQ(t.indexOf("mark:others:0"), t.indexOf("button:0") + 1);
         EXPECT_EQ(t.indexOf("mark:others:1"), t.indexOf("button:1") + 1);
       }},
  };
  for (const Case& c : cases) {
    // All passes share the log file, so a line left by the previous pass would be counted in this
    // one.
    QFile::remove(Env().LogFile);
    testsupport::ViewDouble view;
    view.defaultAnswer = MsgResult::Cancel;
    Current() = &view;
    RunSpec spec = Spec();
    c.set(spec);
    const RunResult r = RunOperation(spec, Three(), view, OpenSaveClose());
    SCOPED_TRACE(c.name);
    c.check(view, r, LogLines());
    Current() = nullptr;
  }
}

TEST_F(Skeleton, HooksBeforeTheLoopAndBeforeTheEndSteps) {
  MarkWordEvents();
  RunSpec spec = Spec();
  spec.beforeLoop = [&](RunContext& ctx) {
    view_.Mark("before loop");
    ctx.Trap().Record(5, QStringLiteral("folder could not be made"));  // not the first entry's failure
  };
  // The number is 1 while the office is alive, so the expected mark also shows that the hook can
  // still use Word.
  spec.beforeEndSteps = [&](RunContext& ctx) { view_.Mark("before end " + QString::number(ctx.Word()->IsAlive())); };
  const RunResult r = RunOperation(spec, Three(), view_, OpenSaveClose());
  EXPECT_FALSE(r.loggedFailure);
  const QStringList t = view_.Trace();
  EXPECT_LT(t.indexOf("mark:1:Create"), t.indexOf("mark:before loop"));
  EXPECT_LT(t.indexOf("mark:before loop"), t.indexOf("progress:处理第1个文档：/d/a.doc"));
  // The pointer is restored by the first of the default end steps, so the hook must stand directly
  // before it.
  EXPECT_EQ(t.indexOf("mark:before end 1"), t.indexOf("busy:0") - 1);
}

// --- reliability ------------------------------------------------------------

TEST_F(Skeleton, AnOfficeThatDiesMidRunIsReplacedForTheNextEntries) {
  word_.CrashOnOpen("/d/b.doc");
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Spec(), Three(), view_, OpenSaveClose());
  EXPECT_EQ(r.failedEntries, 1);
  ASSERT_EQ(word_.InstancesCreated(), 2);
  EXPECT_EQ(word_.Instances()[0].quits, 0) << "a dead office is released, not quit";
  EXPECT_EQ(word_.Instances()[1].quits, 1);
  // The new instance opened only /d/c.doc. The entry that brought the office down is logged as
  // failed and not tried again.
  EXPECT_EQ(word_.Instances()[1].opens.size(), 1u);
  EXPECT_EQ(word_.Instances()[1].optionsSet.size(), Spec().options.size()) << "the new one is configured too";
  EXPECT_EQ(word_.Saved(), (QStringList{"/d/a.doc", "/d/c.doc"}));
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(Fields(lines[0]).value(1), "处理/d/b.doc处错：");
}

TEST_F(Skeleton, AnOfficeKilledBetweenEntriesIsReplaced) {
  // The watchdog (or a user) ends the office while entry 2's text shows.
  view_.onProgress = [&](const QString& text) {
    // Instances are numbered from one here, as in the trace marks, while Instances() is indexed
    // from zero.
    if (text.startsWith("处理第2个")) word_.Kill(1);
  };
  const RunResult r = RunOperation(Spec(), Three(), view_, OpenSaveClose());
  EXPECT_EQ(r.failedEntries, 0);
  ASSERT_EQ(word_.InstancesCreated(), 2);
  // The replacement opens entries 2 and 3. The loss happened before entry 2 was opened, so it
  // costs no entry.
  EXPECT_EQ(word_.Instances()[1].opens.size(), 2u);
  EXPECT_EQ(word_.Saved(), Three());
}

TEST_F(Skeleton, AFailedStartLogsEveryEntryAndEndsInOrder) {
  word_.FailCreation(kErrCannotCreate, QStringLiteral("The office could not be started."));
  int steps = 0;
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Spec(), Three(), view_, [&](RunContext&) { ++steps; });
  // Without trapCoversStart no step runs after a failed start, yet every entry is counted and
  // logged with the start's error.
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(word_.CreationAttempts(), 1) << "a start that failed is not retried per entry";
  EXPECT_EQ(r.failedEntries, 3);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Fields(lines[i]).value(1), "处理" + Three()[i] + "处错：");
    EXPECT_EQ(Fields(lines[i]).value(2), "The office could not be started.");
  }
  EXPECT_EQ(view_.MessageTexts(), (QStringList{"字符替换完成！", kOffer}));
  EXPECT_EQ(view_.ButtonStates(), (std::vector<bool>{false, true}));
  EXPECT_EQ(view_.BusyStates(), (std::vector<bool>{true, false}));
}

TEST_F(Skeleton, WpsStartFailureKeepsThePreviousInstance) {
  Env().IsWPS = true;
  // With these arguments only the second start fails. Three entries then give two instances, and
  // Instances()[1] is the one started for entry 3.
  word_.FailCreation(kErrCannotCreate, QStringLiteral("no second"), 2, 1);
  view_.defaultAnswer = MsgResult::Cancel;
  const RunResult r = RunOperation(Spec(), Three(), view_, OpenSaveClose());
  ASSERT_EQ(word_.InstancesCreated(), 2);
  // Entry 2 went on with instance 1 and is logged with the start's error.
  EXPECT_EQ(word_.Instances()[0].opens.size(), 2u);
  EXPECT_EQ(word_.Instances()[1].opens.size(), 1u);
  EXPECT_EQ(word_.Instances()[1].quits, 1);
  EXPECT_EQ(word_.Instances()[0].quits, 0);
  // Entry 2 was opened in instance 1 and still counts as failed, because the error of the start
  // belongs to it.
  EXPECT_EQ(r.failedEntries, 1);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(Fields(lines[0]).value(1), "处理/d/b.doc处错：");
  EXPECT_EQ(Fields(lines[0]).value(2), "no second");
}

TEST_F(Skeleton, WpsFirstStartFailureGivesTheStepAStandInThatFails) {
  Env().IsWPS = true;
  // Only the first start fails. In WPS mode each entry makes its own attempt, so entries 2 and 3
  // get an instance and are saved.
  word_.FailCreation(kErrCannotCreate, QStringLiteral("no office"), 1, 1);
  view_.defaultAnswer = MsgResult::Cancel;
  bool gotWord = false;
  DocumentStep step = [&](RunContext& ctx) {
    OpenSaveClose()(ctx);
    gotWord = gotWord || ctx.Word() != nullptr;
  };
  const RunResult r = RunOperation(Spec(), Three(), view_, step);
  EXPECT_TRUE(gotWord);
  EXPECT_EQ(r.failedEntries, 1);
  const QStringList lines = LogLines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(Fields(lines[0]).value(2), "no office");
  EXPECT_EQ(word_.Saved(), (QStringList{"/d/b.doc", "/d/c.doc"}));
}

TEST_F(Skeleton, TheDocumentOfAFailedOpenIsNeverThePreviousOne) {
  // Entry 2 fails to open; a step holding its document per entry cannot
  // save entry 1's document again under entry 2.
  word_.FailOpen("/d/b.doc", kErrCannotOpen, QStringLiteral("x"));
  view_.defaultAnswer = MsgResult::Cancel;
  RunOperation(Spec(), Three(), view_, OpenSaveClose());
  EXPECT_EQ(word_.Saved(), (QStringList{"/d/a.doc", "/d/c.doc"}));
  // Two saves for three entries: a document left over from entry 1 would have raised the count to
  // three.
  EXPECT_EQ(word_.Instances()[0].saves, 2);
}

}  // namespace
}  // namespace skeleton_test
