#pragma once
// The staged-documents window "Import/Export Documenti (DB)": the documents of a layout's kind
// (receiving notes or order confirmations) that a staging reload put into the installation's
// staging tables for the current company, before they are loaded against the supplier orders.
// The tree lists the staged headers, the grid the rows of the chosen one with the layout's
// body fields and their check flags. The user reloads the file, checks the rows against the
// orders, switches documents and rows off or on, deletes documents and prints the referenced
// order. The document import/export window opens it modally on its current layout.
//
// A staged document or row is waiting, loaded or switched off (exchange/stagedload.h): a
// loaded one is shown as such and cannot be switched on again, so it is never loaded twice.

#include <QHash>
#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace platform::ui {
class Tool;
}

namespace exchange {

class frmIEDoc;

class frmIEDocDB : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmIEDocDB(QWidget* parent = nullptr);
  ~frmIEDocDB() override;

  QTreeWidget* TreeView1 = nullptr;
  platform::ui::DataGrid* GridMovv = nullptr;
  platform::db::DataControl* DatMov = nullptr;
  platform::db::DataControl* DatMovv = nullptr;
  platform::ui::ToolBands* ActiveBarPrc = nullptr;

  // The tool of a number (0 Load, 1 Uscita, 2 Stampa, 3 OnOff, 4 Cancella, 5 Verifica).
  platform::ui::Tool* toolNumber(int id) const;

  // Opens the staged headers of the caller's layout kind for the current company.
  void open(frmIEDoc* caller);
  void Resetta00();
  void Resetta();
  // Reloads the kind's staged documents of the company from the layout's file; -1 asks nothing.
  void LoadRecord(int force);
  void Veriff();
  void OnOffDocIE();
  void CancDocIE();
  void StampDocIE();
  void TreeView1_NodeClick(QTreeWidgetItem* node);
  // The "Evs" cell button of the current row, and the click on the header of that column.
  void switchRow();
  void GridMovv_HeadClick(int column);

  // Closes the window as Esc does.
  void cancel() { hide(); }

  // The staged header's key of the chosen node (0 for the root or none).
  qlonglong chosenDocument() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void activate() override;
  void unload() override;

 private:
  void build();
  void toolClick(const QString& tool);
  QString nodeText(platform::db::Recordset& header) const;
  void showRows(qlonglong document);
  void sayMessage(int message);
  bool hasHeader(qlonglong document);
  // The staged header's state as stored now (loaded when it is gone).
  int stagedState(qlonglong document);

  frmIEDoc* caller_ = nullptr;
  platform::db::ConnectionPtr cn_;
  QString tipotabella_;
  int kind_ = -1;
  QStringList fields_;              // the grid's data fields, in column order
  QHash<QString, QString> staged_;  // the staged rows' columns, quoted as spelled
};

// Registers the window "frmIEDocDB" (opened only by the document layouts' window).
void registerStagedDocumentsWindow();

}  // namespace exchange
