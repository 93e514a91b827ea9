/*
 * Shows a tick box and a text box for each summary property and keeps both between sessions.
 * Start-up steps load the texts and then the ticks from the settings; shutdown steps write them
 * back, with the ticks packed into one number by PropertyMask. In between, ChkProperty_Click keeps
 * the button's state in line with the ticks, and CmdSetAbstract_Click hands Options and the host's
 * entries to RunProperties. One index k ties together the row, the two controls, the settings key
 * and the mask bit of a property.
 */
#include "operations/content/properties_page.h"

#include "base/settings/settings.h"
#include "ui/page_host.h"
#include "ui/twips.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

namespace content {

namespace {

struct Row {
  const char* caption;
  int boxLeft, boxTop, boxWidth, boxHeight;
  int textLeft, textTop;
};

// Row k captions property k, so reordering the rows would put captions beside the wrong values and
// saved settings.
const Row kRows[kPropertyCount] = {
    {"标题：", 180, 300, 915, 255, 1020, 300},          {"主题：", 180, 840, 915, 255, 1020, 780},
    {"作者：", 180, 1320, 915, 255, 1020, 1260},        {"类别：", 6420, 840, 915, 255, 7380, 780},
    {"关键字：", 6420, 1320, 1095, 255, 7380, 1260},    {"备注：", 6420, 1800, 915, 255, 7380, 1740},
    {"经理/主管：", 180, 1680, 915, 435, 1020, 1740},   {"单位：", 180, 2280, 915, 255, 1020, 2220},
    {"超链接基础：", 6420, 2220, 915, 435, 7380, 2220},
};

// The settings key, txtProperty3 for k = 3. The control's object name has an underscore,
// txtProperty_3, and is not the key.
QString TextKey(int k) { return QStringLiteral("txtProperty%1").arg(k); }
const QString kMaskKey = QStringLiteral("Abstract");

class Page : public ui::WidgetPage<PropertiesPage> {
 public:
  std::vector<ui::PageStep> StartUpSteps() override {
    return {
        // Step 17, after the header page's boxes: the texts, in this order.
        ui::PageStep{17, 1,
                     [this](automation::ErrorTrap& trap) {
                       // A Try for each text, so one that fails to load does not hold back the
                       // rest.
                       for (int k : {0, 1, 2, 5, 3, 4, 6, 7, 8})
                         trap.Try([&] {
                           widget_->txtProperty[k]->setText(settings::GetSetting(settings::kParam, TextKey(k)));
                         });
                     }},
        // Step 18: the ticks from the mask; 0 (or no number) leaves all clear.
        ui::PageStep{18, 0,
                     [this](automation::ErrorTrap& trap) {
                       trap.Try([&] {
                         const std::optional<int> mask =
                             settings::ToInteger(settings::GetSetting(settings::kParam, kMaskKey, QStringLiteral("0")));
                         const int m = mask.value_or(0);
                         if (m != 0) {
                           // A saved 5 is binary 101, so boxes 0 and 2 are ticked.
                           const auto ticked = TickedFromMask(m);
                           for (int k = 0; k < kPropertyCount; ++k) widget_->ChkProperty[k]->setChecked(ticked[k]);
                         }
                         // setChecked does not emit clicked, so the handler is called by hand.
                         // With a mask of 0 this call is what disables the button.
                         widget_->ChkProperty_Click();
                       });
                     }},
    };
  }
  std::vector<ui::PageStep> ShutdownSteps() override {
    // Shared by both steps, which run after this function has returned. Step 1 fills it and step 2
    // saves it; in the other order 0 would be saved.
    auto mask = std::make_shared<int>(0);
    return {
        ui::PageStep{1, 0,
                     [this, mask](automation::ErrorTrap&) {
                       std::array<bool, kPropertyCount> ticked{};
                       for (int k = 0; k < kPropertyCount; ++k) {
                         ticked[k] = widget_->ChkProperty[k]->checkState() == Qt::Checked;
                         // Texts are saved for unticked boxes too, so they are back at the next
                         // start.
                         settings::SaveSetting(settings::kParam, TextKey(k), widget_->txtProperty[k]->text());
                       }
                       *mask = PropertyMask(ticked);
                     }},
        ui::PageStep{2, 0,
                     [mask](automation::ErrorTrap&) {
                       settings::SaveSetting(settings::kParam, kMaskKey, QString::number(*mask));
                     }},
    };
  }
};

}  // namespace

PropertiesPage::PropertiesPage(ui::PageHost& host, QWidget* parent) : QWidget(parent), host_(host) {
  setObjectName(QStringLiteral("PropertiesPage"));
  // Takes the parent's size at construction; a later resize of the parent is not followed here.
  if (parent) resize(parent->size());
  for (int k = 0; k < kPropertyCount; ++k) {
    const Row& r = kRows[k];
    auto* box = new QCheckBox(QString::fromUtf8(r.caption), this);
    box->setObjectName(QStringLiteral("ChkProperty_%1").arg(k));
    box->setGeometry(ui::RectTw(r.boxLeft, r.boxTop, r.boxWidth, r.boxHeight));
    auto* text = new QLineEdit(this);
    text->setObjectName(QStringLiteral("txtProperty_%1").arg(k));
    text->setGeometry(ui::RectTw(r.textLeft, r.textTop, 5115, 375));
    text->setMaxLength(std::numeric_limits<int>::max());  // no limit of its own
    ChkProperty[k] = box;
    txtProperty[k] = text;
    connect(box, &QCheckBox::clicked, this, &PropertiesPage::ChkProperty_Click);
  }
  // A new button is enabled although no box is ticked yet; start-up step 18 brings its state in
  // line.
  CmdSetAbstract = new QPushButton(QStringLiteral("设置"), this);
  CmdSetAbstract->setObjectName(QStringLiteral("CmdSetAbstract"));
  CmdSetAbstract->setGeometry(ui::RectTw(9060, 240, 1455, 375));
  connect(CmdSetAbstract, &QPushButton::clicked, this, &PropertiesPage::CmdSetAbstract_Click);
}

void PropertiesPage::ChkProperty_Click() {
  bool any = false;
  for (QCheckBox* box : ChkProperty) any = any || box->isChecked();
  CmdSetAbstract->setEnabled(any);
}

PropertiesOptions PropertiesPage::Options() const {
  PropertiesOptions o;
  for (int k = 0; k < kPropertyCount; ++k) {
    // Texts are copied whether ticked or not; the run looks at ticked to decide which ones to
    // write.
    o.ticked[k] = ChkProperty[k]->isChecked();
    o.texts[k] = txtProperty[k]->text();
  }
  return o;
}

void PropertiesPage::CmdSetAbstract_Click() {
  ui::WindowRunView view(host_, CmdSetAbstract);
  RunProperties(Options(), host_.Entries(), view);
}

std::unique_ptr<ui::OperationPage> MakePropertiesPage() { return std::make_unique<Page>(); }

}  // namespace content
