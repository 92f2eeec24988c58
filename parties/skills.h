#pragma once
// What the two windows of the people's skills share (frmUSpec: specialisations and studies;
// frmUCon: foreign languages and computer skills): four small code tables of the
// installation's VARIE, each linked to the persons of the staffing area through a link table
// of the company's CONTRATTI (CODICE the person, CODICE1 the code).
//
// Tab "Elenco": the list grid (column 0 "Codice" CODICE, column 1 "Descrizione" the name
// column) and the search box MaskEdBox3, which re-reads the list on every change and starts
// empty whenever it gets the focus. Tab "Scheda": Text1 CODICE, MaskEdBox1 the name column,
// MaskEdBox2 NOTE, the row locked while shown. Toolbar ActiveBarPrc, band "Principale":
// 0 "Nuovo", 1 "Cancella", 2 "Stampa", 3 "Uscita"; tools 0 to 2 are off on the card.
//
// Both windows are opened modally. As pickers their caller hides the card tab: "Nuovo" (the
// selection tool), a double-click and F2 pick the current row by hiding the window; Esc,
// "Uscita" and the close box cancel by unloading it, which restores the design caption (the
// caller's mark).

#include <QString>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "parties/listcard_fwd.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace parties {

// One table of the skills windows.
struct SkillKind {
  QString table;   // "tbSpec"
  QString name;    // its name column
  QString order;   // the list order
  QString link;    // the link table of CONTRATTI
  QString report;  // the list report (file name)
  bool editable = true;
};

class SkillsWindow : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* Dat;       // DatSpec, DatCon
  platform::ui::DataGrid* Grid;         // GridSpec, GridCon
  platform::ui::MaskEdBox* MaskEdBox3;  // search by name
  QLineEdit* Text1;                     // CODICE
  platform::ui::MaskEdBox* MaskEdBox1;  // the name column
  platform::ui::MaskEdBox* MaskEdBox2;  // NOTE
  QLabel* Label1;                       // "Codice"
  QLabel* Label2;                       // "Descrizione"
  QLabel* Label3;                       // "Note"

  QList<platform::db::DataControl*> dataControls() const override { return {Dat}; }
  // -1 while the card's row is locked.
  int lockFlag() const;

  // Closes the window as "Uscita" does (a picker's caller takes nothing).
  void cancel() { Uscita(); }

  // The tools.
  void Nuovo();
  void Cancella();
  void Stampa();

 protected:
  SkillsWindow(QWidget* parent, const QString& name, const QString& caption, const QString& data,
               const QString& grid, const QString& nameColumn);

  // The kind the window's mark names for the list, the lock and the print.
  virtual SkillKind kind() const = 0;
  // The link table of the check of use.
  virtual QString useLink() const = 0;
  // The check of use comes before message 3 (languages and computer skills) or after it.
  virtual bool useCheckFirst() const = 0;
  // The list re-read for the search box's text.
  virtual void search();

  core::ListCard* card() const { return card_; }
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The card's layout, for the fields a window adds.
  QWidget* cardPage() const { return cardPage_; }

 private:
  void toolClick(const QString& tool);
  // The check of use: true when the delete may go on (no person has the code, or message 614
  // answered Yes); false when stopped or the link table could not be read (reported).
  bool useChecked();

  core::ListCard* card_ = nullptr;
  QWidget* cardPage_ = nullptr;
  QString designCaption_;
};

}  // namespace parties
