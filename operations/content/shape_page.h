#pragma once
// The pictures-and-tables page, placed in Frame1(13) of the main window.

#include "operations/content/shape_run.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class PageHost;
}

namespace content {

class ShapePage : public QWidget {
  Q_OBJECT

 public:
  ShapePage(ui::PageHost& host, QWidget* parent = nullptr);

  // The controls as they stand, for the run.
  ShapeOptions Options() const;
  // Start-up: the colour list shows its first item.
  void SelectFirstColor();

  std::array<QCheckBox*, 7> ChkPicture{};  // ChkPicture(0..6)
  QComboBox* CmbPictureFormat;
  QLineEdit* txtPictureBrightness;
  QLabel* Label34;
  QLineEdit* txtPictureContrast;
  QLabel* Label35;
  QComboBox* CmbPictureBorders;
  QComboBox* CmbAlign;
  QLineEdit* txtPicWidth;
  QLabel* Label38;
  QComboBox* CmbAlignTable;
  QPushButton* CmdBatchShape;

 public slots:
  void ChkPicture_Click(int index);
  void CmdBatchShape_Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ui::PageHost& host_;
};

}  // namespace content
