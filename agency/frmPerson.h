#pragma once
// The resources window "frmPerson" (caption "Risorse"): the register of the agency's
// candidates and workers, one row each in tbAgPers of the company's CONTRATTI. At most one is
// open, under the FormAperti key "Cinquemil"; its opener GestPers builds the list's statement
// from the grid and opens it on DatMov.
//
// Five search boxes narrow the list as the user types (code, surname, name, registration
// number, company), the toolbar's combo sorts it; "Crea" and "Apre ..." show the resource card
// frmPerson1 modally over the same data control, "Duplica" copies the current resource
// without its child rows, "Cancella" deletes it with its child rows and attachments.

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

namespace platform::ui {
class Tool;
}

namespace agency {

class frmPerson1;

class frmPerson : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmPerson(QWidget* parent = nullptr);
  ~frmPerson() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatMov;
  platform::ui::DataGrid* GridMov;
  platform::ui::MaskEdBox* MaskEdBox1;  // CODICE
  platform::ui::MaskEdBox* MaskEdBox2;  // COGNOME
  platform::ui::MaskEdBox* MaskEdBox4;  // NOME
  platform::ui::MaskEdBox* MaskEdBox5;  // MATRICOLA
  platform::ui::MaskEdBox* MaskEdBox3;  // AZIENDA

  QList<platform::db::DataControl*> dataControls() const override { return {DatMov}; }

  platform::ui::Tool* tool(const QString& name) const;

  // The typed search of a box on its column.
  void ElabRic(platform::ui::MaskEdBox* box, const QString& column);
  // The sort order of the combo's entry.
  void ActiveBar21_ComboSelChange();
  // Shows the card on a new resource (mode 1) or on the current one (mode 0).
  void ApriScheda(int mode);
  void Duplica();
  void Cancella();

  // The lock flag of the window's data control: -1 while a card session holds its row.
  int LockRec = 0;

 protected:
  void unload() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ActiveBar21_ToolClick(const QString& tool);
  bool hasRow() const;
  qlonglong currentNumber() const;
  // Prepares the card's texts and captions before it is shown.
  void prepareCard(frmPerson1* card);

  QString commandText_;
  QVariant bookmark_;
  platform::db::ConnectionPtr cn_;
};

// The list's sort order of the sort combo's entry `entry` (0 number, 1 name, 2 registration
// number, 3 and 4 the risk start and end dates, which also need `condition`: the date given).
void resourceOrder(int entry, QString& condition, QString& order);

// Registers the window's factory "frmPerson" and the opener "GestPers".
void registerResourcesWindow();

// The opener of the main toolbar's "Risorse": 0 when the window was shown, -1 when not.
int GestPers();

}  // namespace agency
