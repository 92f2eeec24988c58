#pragma once
// The resource search "frmPersSql" (caption "Condizioni di ricerca"), opened by the resources
// window's "Ricerca": conditions on the resource's row, its specialisations, studies,
// languages, computer skills and work experience, its nation, town and provinces. Confirmed
// (F2, "Conferma") it is hidden with its Tag kept, and the window lists the resources that
// meet every condition, in the order of its sort choice; Esc or "Uscita" unloads it.
//
// The choices of the code-table pickers are kept as lists of codes (several of one kind mean
// any of them) and their names shown joined by " + "; the town as its name; the provinces'
// condition is the one the province lookup writes into its box, which the user cannot edit.
// Every value reaches the statement through the quoting helper (the statement is the list's
// own, re-read and printed later).

#include <QList>
#include <QString>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace platform::ui {
class MaskEdBox;
}

namespace agency {

class frmPersSql : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmPersSql(QWidget* parent = nullptr);

  platform::ui::ToolBands* ActiveBarPrc;
  QLineEdit* Text1;   // specialisations chosen
  QLineEdit* Text2;   // studies
  QLineEdit* Text3;   // languages
  QLineEdit* Text4;   // computer skills
  QLineEdit* Text5;   // work experience, typed
  QLineEdit* Text6;   // nation
  QLineEdit* Text7;   // town
  QLineEdit* Text8;   // provinces chosen
  QLineEdit* Text13;  // the provinces' condition
  QPushButton* Command3;
  QPushButton* Command4;
  QPushButton* Command5;
  QPushButton* Command6;
  QPushButton* Command7;
  QPushButton* Command8;
  QPushButton* Command9;
  platform::ui::MaskEdBox* MaskEdBox1;   // MATRICOLA
  platform::ui::MaskEdBox* MaskEdBox9;   // CODAZIENDA
  platform::ui::MaskEdBox* MaskEdBox2;   // age from
  platform::ui::MaskEdBox* MaskEdBox3;   // age to
  platform::ui::MaskEdBox* MaskEdBox4;   // km
  platform::ui::MaskEdBox* MaskEdBox20;  // permit expiry
  platform::ui::MaskEdBox* MaskEdBox5;   // risk start from
  platform::ui::MaskEdBox* MaskEdBox6;   // risk start to
  platform::ui::MaskEdBox* MaskEdBox7;   // risk end from
  platform::ui::MaskEdBox* MaskEdBox8;   // risk end to
  QComboBox* Combo1;                     // SESSO
  QComboBox* Combo2;                     // STATOCIVILE
  QComboBox* Combo3;                     // MEZZITRASP
  QComboBox* Combo4;                     // PATENTE
  QComboBox* Combo5;                     // residence or domicile
  QRadioButton* Option1;                 // busy
  QRadioButton* Option2;                 // free
  QList<QCheckBox*> availability;        // Check21 TP ... Check16 TU
  QList<QCheckBox*> various;             // Check22 CATEGPROT ... Check14 ALTRO
  QLabel* Image1;

  // The codes chosen per kind: specialisations, studies, languages, computer skills.
  QList<qlonglong> codes[4];

  // Confirms as F2 does: message 223 for an inverted date range (the dialog stays), else the
  // dialog is hidden.
  void Conferma();
  void cancel() { Uscita(); }
  // The conditions, joined by " AND " in their order; empty when none.
  QString conditions() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void pickCodes(int kind);
  void pickTown();
  void checkAges();
};

// The search of the resources window `list` (a frmPerson): the dialog, then the list read
// again with its conditions and the window's sort order.
void searchResources(QWidget* list);

void registerSearchDialog();

}  // namespace agency
