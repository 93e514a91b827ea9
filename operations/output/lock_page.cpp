/*
 * Builds the two password pages for one operation key and shows one of them by Word version, the
 * other staying built but hidden from ShownFrame(). On the in-place page the two check boxes drive
 * the start button, and a click hands RunLockInPlace() a callback that reads the controls afresh
 * through Options(). That run processes window events while it works, so RunGuard filters input
 * for its whole length and running_ turns away a second start. SetUpPasswordBox() is shared with
 * the protected-copy page, so both pages mask and accept text alike.
 */
#include "operations/output/lock_page.h"

#include "automation/environment.h"
#include "base/settings/settings.h"
#include "operations/output/lockcopy_page.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <limits>
#include <vector>

namespace output {

namespace {

// While the in-place run lets window events through, only the page's boxes
// and read-only options take input: no second run, no other operation, no
// menu. A close of the window is held back and done after the run, so the
// page is not destroyed under its own loop. Other windows (the run's message
// boxes) are not touched.
class RunGuard final : public QObject {
 public:
  // Installed on the application object, the filter sees each event before its receiver does,
  // including events for child widgets made later.
  RunGuard(QWidget* window, std::vector<QPointer<QWidget>> live) : window_(window), live_(std::move(live)) {
    qApp->installEventFilter(this);
  }
  // The held close is queued, not called directly: it is delivered by a later pass of the event
  // loop, after CmdLockDoc2_Click() has left its block and cleared running_. If the window is gone
  // by then, window_ is null and nothing is posted.
  ~RunGuard() override {
    qApp->removeEventFilter(this);
    if (closeAsked_ && window_) QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
  }

  // Returning true swallows the event, false lets it travel on. Types not listed, such as paint
  // and timer events, pass, so the window keeps drawing during the run.
  bool eventFilter(QObject* target, QEvent* event) override {
    switch (event->type()) {
      case QEvent::Close:
        if (target == window_) {
          closeAsked_ = true;
          // The event must be ignored as well as swallowed, since QWidget::close() takes an
          // accepted event as leave to close.
          event->ignore();
          return true;
        }
        return false;
      case QEvent::Shortcut:
        // Menu and toolbar actions are not widgets.
        if (!target->isWidgetType()) return true;
        return Blocked(static_cast<QWidget*>(target));
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
      case QEvent::TouchBegin:
        // The type test comes first because the cast is valid for widgets only. Input addressed to
        // a plain QWindow passes here and is tested when Qt forwards it to the widget.
        return target->isWidgetType() && Blocked(static_cast<QWidget*>(target));
      default:
        return false;
    }
  }

 private:
  // A widget is blocked when it sits in the guarded window and is neither a live widget nor inside
  // one. Frame5_ in the list therefore admits its two radio buttons, while a message box has
  // another window() and is let through.
  bool Blocked(QWidget* w) const {
    if (!window_ || w->window() != window_) return false;
    for (const QPointer<QWidget>& live : live_)
      if (live && (live == w || live->isAncestorOf(w))) return false;
    return true;
  }

  // QPointer turns null when its widget is destroyed, so a widget deleted during the run is
  // skipped, not dereferenced.
  QPointer<QWidget> window_;
  std::vector<QPointer<QWidget>> live_;
  bool closeAsked_ = false;
};

// Takes left and top in twips; the size comes from the text and font, so no width has to be given.
QLabel* AutoSizeLabel(const QString& text, QWidget* parent, int left, int top) {
  auto* label = new QLabel(text, parent);
  label->move(ui::Px(left), ui::Px(top));
  label->adjustSize();
  return label;
}

// The pages belong to their frames as Qt children; the pointers here only refer to them. Build()
// has to run before the start-up steps, which dereference both.
class LockEntry final : public ui::OperationPage {
 public:
  void Build(ui::PageHost& host, const std::vector<QGroupBox*>& frames) override {
    copy_ = new LockCopyPage(host, frames.at(0));
    inPlace_ = new LockInPlacePage(host, frames.at(1));
  }
  // The index matches the order in Build(): 0 is the protected-copy frame, 1 the in-place frame.
  int ShownFrame() const override { return UsesProtectedCopyPage(automation::Env().WordVersion) ? 0 : 1; }
  std::vector<ui::PageStep> StartUpSteps() override {
    // The start buttons take the size of the other operations' buttons.
    return {{20, 0,
             [this](automation::ErrorTrap& trap) {
               trap.Try([&] {
                 const QSize size = ui::OperationButtonSize();
                 QPushButton* b = copy_->CmdLockDoc();
                 b->resize(ui::Px(size.width()), b->height());
                 b->resize(b->width(), ui::Px(size.height()));
               });
             }},
            {20, 1, [this](automation::ErrorTrap& trap) {
               // Copies the size the step above gave CmdLockDoc, so it must run after that one for
               // both start buttons to match.
               trap.Try([&] {
                 QPushButton* b = inPlace_->CmdLockDoc2();
                 b->resize(copy_->CmdLockDoc()->width(), b->height());
                 b->resize(b->width(), copy_->CmdLockDoc()->height());
               });
             }}};
  }

 private:
  LockCopyPage* copy_ = nullptr;
  LockInPlacePage* inPlace_ = nullptr;
};

}  // namespace

// Text that is no number gives an empty n and so false. "9.4" rounds to 9 and gives true; "9.5"
// rounds to the even 10 and gives false.
bool UsesProtectedCopyPage(const QString& wordVersion) {
  const auto n = settings::ToNumber(wordVersion);
  return n && settings::RoundHalfEven(*n) < 10;
}

void SetUpPasswordBox(QLineEdit* box) {
  // The echo mode goes first because setEchoMode() itself changes the input method attribute and
  // hints; set later, it would undo part of the lines below.
  box->setEchoMode(QLineEdit::Password);
  box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
  box->setAttribute(Qt::WA_InputMethodEnabled, false);
  box->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
  box->setMaxLength(std::numeric_limits<int>::max());
}

// Members are initialised in the order the header declares them, so Frame5_ has to stay declared
// before the label and radio buttons that take it as parent.
LockInPlacePage::LockInPlacePage(ui::PageHost& host, QWidget* parent)
    : QWidget(parent),
      host_(host),
      Label27_(AutoSizeLabel(QStringLiteral("文档原打开密码："), this, 240, 420)),
      txtOldPassword_(new QLineEdit(this)),
      Label28_(new QLabel(QStringLiteral("文档原修改密码："), this)),
      txtOldWritePassword_(new QLineEdit(this)),
      ChkPassword_(new QCheckBox(QStringLiteral("设置打开口令"), this)),
      txtPass21_(new QLineEdit(this)),
      ChkWritePassword_(new QCheckBox(QStringLiteral("设置修改口令"), this)),
      txtPass22_(new QLineEdit(this)),
      Frame5_(new QFrame(this)),
      Label21_(AutoSizeLabel(QStringLiteral("对只读文档："), Frame5_, 360, 240)),
      OptCLockSkip_(new QRadioButton(QStringLiteral("跳过"), Frame5_)),
      OptCLockWrite_(new QRadioButton(QStringLiteral("改为可写处理"), Frame5_)),
      CmdLockDoc2_(new QPushButton(QStringLiteral("设置(&L)"), this)) {
  Label27_->setObjectName(QStringLiteral("Label27"));
  txtOldPassword_->setObjectName(QStringLiteral("txtOldPassword"));
  Label28_->setObjectName(QStringLiteral("Label28"));
  txtOldWritePassword_->setObjectName(QStringLiteral("txtOldWritePassword"));
  ChkPassword_->setObjectName(QStringLiteral("ChkPassword"));
  txtPass21_->setObjectName(QStringLiteral("txtPass21"));
  ChkWritePassword_->setObjectName(QStringLiteral("ChkWritePassword"));
  txtPass22_->setObjectName(QStringLiteral("txtPass22"));
  Frame5_->setObjectName(QStringLiteral("Frame5"));
  Label21_->setObjectName(QStringLiteral("Label21"));
  OptCLockSkip_->setObjectName(QStringLiteral("OptCLockSkip"));
  OptCLockWrite_->setObjectName(QStringLiteral("OptCLockWrite"));
  CmdLockDoc2_->setObjectName(QStringLiteral("CmdLockDoc2"));

  txtOldPassword_->setGeometry(ui::RectTw(1680, 360, 2175, 330));
  Label28_->setGeometry(ui::RectTw(4200, 420, 1575, 255));
  txtOldWritePassword_->setGeometry(ui::RectTw(5640, 360, 2175, 330));
  ChkPassword_->setGeometry(ui::RectTw(240, 1080, 1455, 255));
  txtPass21_->setGeometry(ui::RectTw(1800, 1080, 2175, 330));
  ChkWritePassword_->setGeometry(ui::RectTw(240, 1680, 1455, 255));
  txtPass22_->setGeometry(ui::RectTw(1800, 1680, 2175, 330));
  Frame5_->setGeometry(ui::RectTw(4320, 960, 3735, 495));
  Frame5_->setFrameShape(QFrame::NoFrame);
  OptCLockSkip_->setGeometry(ui::RectTw(1440, 240, 735, 255));
  OptCLockWrite_->setGeometry(ui::RectTw(2160, 240, 1575, 255));
  CmdLockDoc2_->setGeometry(ui::RectTw(8400, 240, 795, 375));

  for (QLineEdit* box : {txtOldPassword_, txtOldWritePassword_, txtPass21_, txtPass22_}) SetUpPasswordBox(box);
  // Radio buttons with the same parent exclude each other, so this also leaves OptCLockSkip_ off.
  OptCLockWrite_->setChecked(true);
  // Both check boxes start unchecked, so there is nothing to set yet; ChkPassword_Click() enables
  // the button later.
  CmdLockDoc2_->setEnabled(false);

  connect(ChkPassword_, &QCheckBox::toggled, this, &LockInPlacePage::ChkPassword_Click);
  connect(ChkWritePassword_, &QCheckBox::toggled, this, &LockInPlacePage::ChkPassword_Click);
  connect(CmdLockDoc2_, &QPushButton::clicked, this, &LockInPlacePage::CmdLockDoc2_Click);
}

// Returns a copy, so a caller that wants later edits has to call again. The texts are passed on
// untrimmed, as blanks can be part of a password.
LockInPlaceOptions LockInPlacePage::Options() const {
  LockInPlaceOptions o;
  o.oldPassword = txtOldPassword_->text();
  o.oldWritePassword = txtOldWritePassword_->text();
  o.setPassword = ChkPassword_->isChecked();
  o.newPassword = txtPass21_->text();
  o.setWritePassword = ChkWritePassword_->isChecked();
  o.newWritePassword = txtPass22_->text();
  o.readOnlySkip = OptCLockSkip_->isChecked();
  return o;
}

// Recomputes from both boxes whichever was toggled: clearing one keeps the button enabled while
// the other is still checked.
void LockInPlacePage::ChkPassword_Click() {
  CmdLockDoc2_->setEnabled(ChkPassword_->isChecked() || ChkWritePassword_->isChecked());
}

void LockInPlacePage::CmdLockDoc2_Click() {
  if (running_) return;
  running_ = true;
  {
    // The check boxes and the start button are absent from this list, so clicks on them are
    // dropped. Declared before view, the guard is destroyed after it and still filters while view
    // is torn down.
    RunGuard guard(window(), {txtOldPassword_, txtOldWritePassword_, txtPass21_, txtPass22_, Frame5_});
    ui::WindowRunView view(host_, CmdLockDoc2_);
    // Passing a function and not one Options() value is what lets an edit made during the run
    // reach later documents.
    RunLockInPlace([this] { return Options(); }, host_.Entries(), view,
                   [this](bool enabled) {
                     ChkPassword_->setEnabled(enabled);
                     ChkWritePassword_->setEnabled(enabled);
                   });
  }
  // Cleared only after the block, when guard and view are both gone.
  running_ = false;
}

std::unique_ptr<ui::OperationPage> MakeLockPage() { return std::make_unique<LockEntry>(); }

}  // namespace output
