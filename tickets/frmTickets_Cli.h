#pragma once
// The new-customer dialog "frmTickets_Cli" (caption "Crea Nominativo ..."): the requester's
// name, contact, e-mail, telephone and mobile typed straight into the ticket card's ticket,
// and "Conferma" (CreaNominativo) making a customer of them in tbClienti (CLIENTI), to which
// the ticket then points. Each confirmation makes a new customer; the e-mail stays on the
// ticket only.

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLineEdit;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class ToolBands;
}

namespace tickets {

class frmTickets_Ana;

class frmTickets_Cli : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmTickets_Cli(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBar31 = nullptr;
  platform::db::DataControl* DatMov = nullptr;  // the card's ticket
  QLineEdit* Text1 = nullptr;                   // NOMIN_CF
  QLineEdit* Text2 = nullptr;                   // PERS_RIF
  QLineEdit* Text3 = nullptr;                   // EMAIL
  QLineEdit* Text4 = nullptr;                   // TELEFONO
  QLineEdit* Text5 = nullptr;                   // CELL

  // "Conferma": the customer made from the boxes.
  void CreaNominativo();
  // Leaves the dialog (Esc, "Uscita").
  void cancel();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Shows the dialog modally over the card's ticket (the card's new-customer button).
void ApriTicketsCli(frmTickets_Ana* card, const QString& caption);

}  // namespace tickets
