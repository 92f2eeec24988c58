#pragma once
// The telephone book "Rubrica Telefonica": names with two telephone numbers, two fax numbers
// and a note (tbRubr of the company's XIMPOSTAZ), listed by initial letter and edited in the
// list grid itself; there is no card. Registered in FormAperti as "Quaranta", the caller code
// through which the counterparty picker writes a taken name into DatRubr.
//
// Command1 to Command26 list the letters "A" to "Z" (CNT0); the button of the letter shown
// is disabled. The first edit of a name in the grid asks message 3, once per opening.
// Toolbar ActiveBarPrc, band "Principale", tools by number: 0 "Crea Nominativo",
// 1 "Cancella", 2 "Elenca Alfa", 3 "Recupera", 4 "Recupera Tutti", 5 "Telefono", 6 "Stampa",
// 7 "Uscita".

#include <QList>
#include <QString>

#include "core/windows/designedwindow.h"

class QLabel;
class QPushButton;

namespace parties {

class frmVRubr : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmVRubr(QWidget* parent = nullptr);
  ~frmVRubr() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::db::DataControl* DatRubr;
  platform::ui::DataGrid* GridRubr;
  platform::ui::MaskEdBox* MaskEdBox12;  // search by name
  QLabel* Image1;                        // its Tag "x": editing names was confirmed
  QList<QPushButton*> Command;           // Command1 "A" .. Command26 "Z"

  // The letter whose rows the list shows.
  QString currentLetter() const { return letter_; }

  // Lists the rows of a letter (a letter button).
  void selectLetter(int index);
  // The tools.
  void CreaNominativo();
  void Cancella();
  void ElencaAlfa();
  void Recupera();
  // The import of every customer's and supplier's names and numbers.
  void ImportaRubr();
  // Dials the current row's first number through the modem dialler.
  void Telefono();
  void Stampa();

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void toolClick(const QString& tool);
  void listLetter(const QString& letter);
  bool hasRow() const;
  // Asks message 3 before the first name edit of this opening; false: the edit is cancelled.
  bool nameEditAllowed();
  // A column's new value cut to the width the book keeps.
  void cutValue(int column);
  // One name of a source row into the book: found by its trimmed name or added, then given
  // its numbers; false when the book could not be written.
  bool importName(const QString& name, const QVariant& phone, const QVariant& phone2,
                  const QVariant& fax, const QVariant& fax2);

  QString letter_ = QStringLiteral("A");
  friend class BookGrid;
};

void registerPhoneBookWindow();

}  // namespace parties
