#pragma once
// A stand-in of the envelope window: the boxes MaskEdBox1 to MaskEdBox7 and Text2 that the
// envelope printer reads, registered in FormAperti as "Duecento" while it lives.

#include <QDialog>
#include <QLineEdit>
#include <QList>

#include "core/windows/formaperti.h"
#include "print/envelopeform.h"

namespace testsupport {

class EnvelopeWindow : public QDialog, public print::EnvelopeForm {
 public:
  EnvelopeWindow() {
    setObjectName(QStringLiteral("frmBusta"));
    for (int i = 1; i <= 7; ++i) {
      auto* box = new QLineEdit(this);
      box->setObjectName(QStringLiteral("MaskEdBox") + QString::number(i));
      boxes << box;
    }
    Text2 = new QLineEdit(QStringLiteral("Spett.le"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    core::formAperti().Add(this, QStringLiteral("Duecento"));
  }
  ~EnvelopeWindow() override { core::formAperti().discard(QStringLiteral("Duecento"), this); }

  QString envelopeBox(int number) const override {
    return number >= 1 && number <= boxes.size() ? boxes[number - 1]->text() : QString();
  }
  QString envelopeSalutation() const override { return Text2->text(); }

  QList<QLineEdit*> boxes;  // MaskEdBox1 .. MaskEdBox7
  QLineEdit* Text2 = nullptr;
};

}  // namespace testsupport
