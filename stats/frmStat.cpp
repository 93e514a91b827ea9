/*
 * Shows the statistics dialog, runs the count and saves the resulting report. The constructor
 * creates the controls, connects them, lays them out and then lets StartUp pick the default
 * button. CmdStat_Click clears the old report and passes the dialog itself to RunStatistics as its
 * StatView, so the run writes text and switches buttons through the overrides here. The report
 * exists twice, as report_ with CR LF line ends and as the text in the box; ClearReport and Append
 * change both together, and saving reads report_.
 */
#include "stats/frmStat.h"

#include "base/text/codepage.h"
#include "ui/common_dialog.h"
#include "ui/msgbox.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QStringConverter>
#include <QTextCursor>
#include <QTextDocumentFragment>

namespace stats {

namespace {

// Height in twips of the strip with the check boxes and buttons; at 15 twips to the pixel it is 73
// pixels. LayoutControls uses it both to dock the strip and to shorten the report box.
constexpr int kBottomHeightTw = 1095;

// VB's Trim: blanks only, not line ends.
bool IsBlank(const QString& s) {
  // An empty string counts as blank, while a lone CR LF does not.
  for (QChar c : s)
    if (c != QLatin1Char(' ')) return false;
  return true;
}

}  // namespace

ReportBox::ReportBox(QWidget* parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // setReadOnly sets interaction flags of its own, so these must come after it to keep selection
  // by keyboard as well as by mouse.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QMimeData* ReportBox::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  // toPlainText gives bare LF line ends, which are widened to CR LF so that a copied passage
  // matches the saved report.
  QString text = textCursor().selection().toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  data->setText(text);
  return data;
}

frmStat::frmStat(ui::PageHost& host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      host_(host) {
  setObjectName(QStringLiteral("frmStat"));
  setModal(true);
  // The program's icon lives in the application's resources.
  const QString icon = QStringLiteral(":/icons/pelmaron.svg");
  if (QFile::exists(icon)) setWindowIcon(QIcon(icon));
  resize(ui::Px(8910), ui::Px(5925));

  txtReport = new ReportBox(this);
  txtReport->setObjectName(QStringLiteral("txtReport"));

  PicBottom = new QWidget(this);
  PicBottom->setObjectName(QStringLiteral("PicBottom"));

  struct Box {
    int left, width;
  };
  // Left edge and width of each box in twips, in statistic index order, the order StatCaption uses
  // too. The first box ends at 120 + 795 = 915, short of the second at 1080.
  const Box boxes[kStatCount] = {{120, 795}, {1080, 795}, {2160, 795}, {3240, 1155}, {4440, 1155}, {5760, 1395}};
  for (int i = 0; i < kStatCount; ++i) {
    auto* c = new QCheckBox(StatCaption(i), PicBottom);
    c->setObjectName(QStringLiteral("ChkData%1").arg(i));
    c->setGeometry(ui::RectTw(boxes[i].left, 120, boxes[i].width, 255));
    // Only the first statistic starts checked. This happens before the toggled signals are
    // connected, because ChkData_Click uses CmdStat and ChkSum, which do not exist yet.
    c->setChecked(i == 0);
    ChkData[i] = c;
  }
  ChkSum = new QCheckBox(QStringLiteral("合计"), PicBottom);
  ChkSum->setObjectName(QStringLiteral("ChkSum"));
  ChkSum->setGeometry(ui::RectTw(7605, 120, 675, 255));

  auto button = [&](const char* name, const QString& caption, int left) {
    auto* b = new QPushButton(caption, PicBottom);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(ui::RectTw(left, 600, 1395, 315));
    b->setAutoDefault(false);  // the default button stays the one StartUp chose
    return b;
  };
  CmdStat = button("CmdStat", QStringLiteral("统计"), 1560);
  CmdSaveReport = button("CmdSaveReport", QStringLiteral("保存"), 4380);
  CmdExit = button("CmdExit", QStringLiteral("退出"), 6900);

  // Tab order by tab index: txtReport 1, ChkData(0) 2, the buttons 3-5,
  // ChkSum 6, ChkData(1..5) 7-11.
  QWidget* order[] = {txtReport,  ChkData[0], CmdStat,    CmdSaveReport, CmdExit,   ChkSum,
                      ChkData[1], ChkData[2], ChkData[3], ChkData[4],    ChkData[5]};
  // setTabOrder links two widgets at a time, so the chain is built from neighbouring pairs, front
  // to back.
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  for (int i = 0; i < kStatCount; ++i) connect(ChkData[i], &QCheckBox::toggled, this, [this, i] { ChkData_Click(i); });
  connect(CmdStat, &QPushButton::clicked, this, &frmStat::CmdStat_Click);
  connect(CmdSaveReport, &QPushButton::clicked, this, &frmStat::CmdSaveReport_Click);
  connect(CmdExit, &QPushButton::clicked, this, &frmStat::CmdExit_Click);

  // The resize above came while the window was hidden, and Qt holds back that resize event until
  // the window is shown. The first layout is therefore done by hand, once the controls exist.
  LayoutControls();
  StartUp();
}

frmStat::~frmStat() = default;

void frmStat::StartUp() {
  setWindowTitle(QStringLiteral("统计信息"));
  if (host_.Entries().isEmpty()) {
    // The message belongs to the parent window because this dialog is not on screen yet. The
    // dialog still opens afterwards, with the exit button as default.
    ui::MsgBox(parentWidget(), EmptyListText(), ui::MsgIcon::Information);
    CmdExit->setDefault(true);
  } else {
    CmdStat->setDefault(true);
  }
}

void frmStat::LayoutControls() {
  // PicBottom is docked: full width along the bottom edge.
  const int bottomPx = ui::Px(kBottomHeightTw);
  PicBottom->setGeometry(0, height() - bottomPx, width(), bottomPx);

  const int innerW = ui::Twips(width());
  const int innerH = ui::Twips(height());
  QRect r = txtReport->geometry();
  r.moveTopLeft(QPoint(ui::Px(5), ui::Px(50)));
  // A negative size is refused; that dimension keeps its last value.
  const int w = innerW - 10;
  if (w >= 0) r.setWidth(ui::Px(w));
  // Room is left for the strip and the top margin: at the opening height of 5925 twips, 5925 -
  // 1095 - 50 = 4780, apart from pixel rounding.
  const int h = innerH - kBottomHeightTw - 50;
  if (h >= 0) r.setHeight(ui::Px(h));
  txtReport->setGeometry(r);
}

void frmStat::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  LayoutControls();
}

void frmStat::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centring happens on the first show only, so a later show does not undo a move by the user.
  if (!centred_) {
    centred_ = true;
    if (QWidget* owner = parentWidget()) {
      QRect frame = frameGeometry();
      frame.moveCenter(owner->window()->frameGeometry().center());
      move(frame.topLeft());
    }
  }
}

void frmStat::keyPressEvent(QKeyEvent* event) {
  // No button answers Escape here; the window closes only by 退出 or the close box.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// The index is ignored: the state of the start button depends on all the boxes together, so they
// are scanned again on each click.
void frmStat::ChkData_Click(int) {
  CmdStat->setEnabled(false);
  for (QCheckBox* c : ChkData) {
    if (c->isChecked()) {
      CmdStat->setEnabled(true);
      break;
    }
  }
  // With no statistic chosen there is nothing to total, so the total box is cleared as well.
  if (!CmdStat->isEnabled()) ChkSum->setChecked(false);
}

void frmStat::CmdExit_Click() { close(); }

StatOptions frmStat::Options() const {
  StatOptions o;
  for (int i = 0; i < kStatCount; ++i) o.data[i] = ChkData[i]->isChecked();
  o.sum = ChkSum->isChecked();
  return o;
}

void frmStat::ClearReport() {
  report_.clear();
  txtReport->clear();
}

void frmStat::CmdStat_Click() {
  ClearReport();
  // Options() takes a snapshot of the boxes, and the temporary lives until RunStatistics returns.
  // Clicks on the boxes during the run do not change what is counted.
  RunStatistics(Options(), host_.Entries(), *this);
}

void frmStat::Append(const QString& piece) {
  report_ += piece;
  // A cursor separate from the box's own puts the text at the end whatever the user has selected,
  // and it can edit although the box is read-only.
  QTextCursor cursor(txtReport->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(piece);  // CR LF becomes one line break in the box
}

// The text is drawn on the viewport, so that is the widget to repaint. repaint() draws at once and
// does not wait for the event loop.
void frmStat::Repaint() { txtReport->viewport()->repaint(); }

void frmStat::SetBusy(bool busy) { busy_.Set(busy); }

void frmStat::SetButtonEnabled(bool enabled) { CmdStat->setEnabled(enabled); }
void frmStat::SetSaveEnabled(bool enabled) { CmdSaveReport->setEnabled(enabled); }
void frmStat::SetExitEnabled(bool enabled) { CmdExit->setEnabled(enabled); }

automation::MsgResult frmStat::Message(const QString& text, automation::MsgIcon icon, automation::MsgButtons buttons,
                                       automation::MsgResult defaultButton) {
  return ui::MsgBox(this, text, icon, buttons, defaultButton);
}

void frmStat::CmdSaveReport_Click() {
  if (IsBlank(report_)) return;
  ui::CommonDialog& dlg = ui::CommonDialog1();
  dlg.DialogTitle = QStringLiteral("保存统计报告");
  // Emptied before the dialog opens, so that an empty name afterwards means no file was chosen.
  dlg.FileName = QString();
  dlg.Filter = QStringLiteral("文件文件(*.txt)|*.txt|所有文件(*.*)|*.*");
  dlg.ShowSave(this);
  const QString path = dlg.FileName;
  if (path.isEmpty()) return;

  // The extra line end separates this report from the next one appended to the same file; a report
  // that ends with the totals line has none of its own.
  const QByteArray bytes = text::ToSystemCodePage(report_ + QStringLiteral("\r\n"));
  QFile file(path);
  bool ok = file.open(QIODevice::WriteOnly | QIODevice::Append);
  if (ok) ok = file.write(bytes) == bytes.size();
  if (file.isOpen()) {
    // A write may only have reached the buffer, so a full disk can show up first at the flush.
    // flush() stands before ok so that it runs even after a short write.
    ok = file.flush() && ok;
    file.close();
  }
  if (!ok) {
    ui::MsgBox(this, QStringLiteral("统计报告无法写入文件：\r\n") + path, ui::MsgIcon::Exclamation);
    return;
  }
  ui::MsgBox(this, QStringLiteral("统计报告保存完毕！"), ui::MsgIcon::Information);
}

}  // namespace stats
