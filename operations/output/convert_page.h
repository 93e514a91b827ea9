#pragma once
// The conversion page (inside Frame1(2)): output types, output folder with
// its browse button, and the start button.

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ui {
class PageHost;
}

namespace output {

class ConvertPage : public QWidget {
  Q_OBJECT

 public:
  ConvertPage(ui::PageHost& host, QWidget* parent = nullptr);

  // Start-up fills List2: five types, and .docx while it is supported.
  void FillOutputTypes(bool docx);

  QLabel* Label2() const { return Label2_; }
  QListWidget* List2() const { return List2_; }
  QLabel* Label3() const { return Label3_; }
  QLineEdit* txtOut() const { return txtOut_; }
  QPushButton* Command2() const { return Command2_; }
  QPushButton* BtnConvert() const { return BtnConvert_; }

 public slots:
  void BtnConvert_Click();
  void Command2_Click();

 private:
  ui::PageHost& host_;
  QLabel* Label2_;
  QListWidget* List2_;
  QLabel* Label3_;
  QLineEdit* txtOut_;
  QPushButton* Command2_;
  QPushButton* BtnConvert_;
};

}  // namespace output
