#pragma once
// The label work list window: the modal list in which the user prepares the rows that the
// label run prints when "Stampa Elenco" is ticked, either the counterparties of tbEtElenco
// (Tag "Clienti" or "Fornitori") or the articles and document rows of tbEtElencoA (Tag
// "Anagrafiche"). The label window sets the Tag, the caption and the text tools, opens the
// list (openList) and shows it modally; "OK", F2 and Esc hide the window with its Tag kept,
// closing it unloads it and empties the Tag, so that the label window knows which way it
// was left.
//
// The window shows and changes only the rows of this workstation and user (POSTAZIONE, see
// print/labeltables.h): another workstation's list stays as it is whatever is done here.
//
// "Carica Articoli" reads the rows of a document chosen by catalog, rows table ("InsTab")
// and number ("InsDoc"): the catalog is one of the company's document catalogs, the table
// one of the document rows tables that the label layouts may name and that the catalog has,
// and the number is bound, so no typed text reaches a statement.

#include <QDialog>
#include <QString>
#include <memory>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QListWidget;

namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace pickers {
class frmSeekCF;
}

namespace print {

class EtichElencoA : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit EtichElencoA(QWidget* parent = nullptr);
  ~EtichElencoA() override;

  platform::ui::DataGrid* GridElenco;
  platform::db::DataControl* DatElenco;
  // Band "Principale": "Carica", "Elimina", "Azzera Tutto", "OK", "Carica Articoli", the text
  // tool "InsDoc", "Spazio", "Setta Q.tà" and the text tool "InsTab" (tools 0 to 8).
  platform::ui::ToolBands* ActiveBar21;

  QString tag() const;
  void setTag(const QString& tag);
  // True for the articles and document rows (Tag "Anagrafiche").
  bool articles() const;
  // The list table of the Tag: tbEtElencoA or tbEtElenco.
  QString listTable() const;
  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolAt(int number) const;

  // Opens DatElenco on this workstation's rows of the Tag's list in XIMPOSTAZ; 0, or -1
  // after the failure was reported.
  int openList();
  platform::db::RecordsetPtr list() const;

  void Carica_Click();
  void Elimina_Click();
  void AzzeraTutto_Click();
  void Spazio_Click();
  void CaricaArticoli_Click();
  void SettaQta_Click();
  // "OK", F2 and Esc.
  void OK_Click();
  // Closes the window without "OK".
  void cancel() { close(); }
  // A click on a grid column: the fourth one switches RUN (ALTRASEDE) of the current row.
  void GridElenco_Click(int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void reject() override;
  void unload() override;

 private:
  void requery();
  void moveLastWhenRows();
  platform::db::ConnectionPtr cn_;
};

// The choice of the document catalog of "Carica Articoli": the company's MOVIMENT, COMMESSE,
// BOLLE and FATTURE in a list; OK gives the chosen name, a cancel nothing.
class EtichCatalogDialog : public QDialog {
  Q_OBJECT
 public:
  explicit EtichCatalogDialog(QWidget* parent = nullptr);
  QListWidget* List1;
  // The chosen catalog ("MOVIMENT" ...), empty when cancelled.
  QString chosen() const;
  // Chooses `catalog` and confirms (what a double-click on the entry does).
  void choose(const QString& catalog);
  void cancel();
};

// The error event of a label window's data control: "[Error] n - text" in a plain box,
// error 383 ignored.
void labelDataErrors(QObject* owner, platform::db::DataControl* control);

// The counterparty picker of the label windows: frmSeekCF on the minimal list of the
// customers (or suppliers) in name order, captioned with message 939 (940), its vrf "0" and
// vrf1 the kind letter; null when the list could not be opened (the failure was reported).
std::unique_ptr<pickers::frmSeekCF> labelCounterpartyPicker(bool suppliers);

// Registers the window "EtichElencoA".
void registerLabelListWindow();

}  // namespace print
