#pragma once
// The envelope "Busta" of a recipient that is not in the master data: the user types the
// address (MaskEdBox1 the attention line, MaskEdBox2 the name, MaskEdBox3 to MaskEdBox7 the
// address, postcode, town, province and nation) and the salutation (Text2), and "Stampa"
// prints it on the envelope module as an envelope of a customer or supplier would be
// (print::StampBusta mode 2, with the calling window's data control DatCF and salutation list
// Combo5, found by the registry key in Text1). The window stays open, emptied, for the next
// envelope. It is registered as "Duecento" while it is open, which is how the envelope printer
// reads its boxes (print::EnvelopeForm).

#include <QString>

#include "core/windows/designedwindow.h"
#include "print/envelopeform.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace parties {

class frmBusta : public core::DesignedWindow, public print::EnvelopeForm {
  Q_OBJECT

 public:
  explicit frmBusta(QWidget* parent = nullptr);
  ~frmBusta() override;

  platform::ui::ToolBands* ActiveBar21;
  QList<platform::ui::MaskEdBox*> MaskEdBox;  // MaskEdBox1 .. MaskEdBox7
  QLineEdit* Text1;                           // the calling window's registry key
  QLineEdit* Text2;                           // the salutation
  QLabel* Label2;
  QPushButton* Command3;

  // print::EnvelopeForm
  QString envelopeBox(int number) const override;
  QString envelopeSalutation() const override;

  // The tool "Stampa".
  void Stampa();
  // A cancel: the window unloads.
  void cancel();

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
};

// The salutation list's item "* ANAGRAFICA INESISTENTE *" of the customers ("Cinquanta") or
// suppliers window ("Cinquantuno"): the window with the envelope tool's tooltip as caption,
// registered as "Duecento", shown modally and unloaded.
void ApriBusta(frmBusta& window, const QString& caption, const QString& callerKey);

}  // namespace parties
