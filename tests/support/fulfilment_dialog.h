#pragma once
// The fulfilment dialog as the document picker meets it: the number and the series of the
// existing target document (MaskEdBox19, MaskEdBox18) and the check box "Ultimo Documento"
// (Check3), which a new number clears.

#include <QCheckBox>
#include <QDialog>
#include <QVBoxLayout>

#include "pickers/frmSeekFF.h"
#include "platform/ui/maskedbox.h"

namespace testsupport {

class FulfilmentTestDialog : public QDialog, public pickers::FulfilmentDialog {
 public:
  FulfilmentTestDialog() {
    setObjectName(QStringLiteral("frmEvas"));
    auto* layout = new QVBoxLayout(this);
    number_ = new platform::ui::MaskEdBox(this, QStringLiteral("MaskEdBox19"));
    series_ = new platform::ui::MaskEdBox(this, QStringLiteral("MaskEdBox18"));
    Check3 = new QCheckBox(QStringLiteral("Ultimo Documento"), this);
    Check3->setObjectName(QStringLiteral("Check3"));
    Check3->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(number_), static_cast<QWidget*>(series_),
                       static_cast<QWidget*>(Check3)})
      layout->addWidget(w);
    connect(number_, &QLineEdit::textChanged, Check3, [this] { Check3->setChecked(false); });
  }
  platform::ui::MaskEdBox* MaskEdBox19() const override { return number_; }
  platform::ui::MaskEdBox* MaskEdBox18() const override { return series_; }
  QCheckBox* Check3;

 private:
  platform::ui::MaskEdBox* number_;
  platform::ui::MaskEdBox* series_;
};

}  // namespace testsupport
