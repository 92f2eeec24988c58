#pragma once
// The stock-lot situation of one article in one deposit (frmSeekSt, "Situazione Carico"): the
// lots of tbSituaz<d> in GridSeekST, and in a detail pane the dated commitments and orders
// of the current lot (tbSituaz0, GridDC) and the production commitments of the article
// (tbImpProd, GridImpP).
//
// Modes, by the window's Tag:
//   "Situazione Carico"            the lots maintained by hand, from the article window; when
//                                  something changed (caption ending in "+") the article's
//                                  totals in tbArt<d> are recomputed from the lots at the close;
//   "*" + article number           the lots of the current row of an order or quote, read-only;
//   "Ordinato a Fornitori"         the lots still on order from suppliers, read-only;
//   "Situazione Carico (Articolo)" the lot choice of the article selection window, which
//                                  prepares and shows the window itself; Conferma, F2 and a
//                                  double click choose the current lot (ElabCarScar).
//
// Always modal, registered in FormAperti as "Duecento" while open (the supplier picker writes
// the chosen supplier into the current lot through it). Toolbars ActiveBar21 (band
// "Principale": "Load", "Modifica", "Download", "Dettaglio Riga", "Stampa", "Conferma",
// "Uscita") and ActiveBar22 above the production grid ("Load", "Modify", "Download", "Stampa").

#include <QString>
#include <QVariant>
#include <QVariantList>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLabel;
class QLineEdit;

namespace platform::ui {
class Tool;
}

namespace articles {

class frmSeekSt : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmSeekSt(QWidget* parent = nullptr);
  ~frmSeekSt() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::ui::ToolBands* ActiveBar22;
  platform::db::DataControl* DatSituaz;
  platform::db::DataControl* DatDC;
  platform::db::DataControl* DatImpP;
  platform::db::DataControl* DatArt;
  platform::db::DataControl* DatF;
  platform::ui::DataGrid* GridSeekST;
  platform::ui::DataGrid* GridDC;
  platform::ui::DataGrid* GridImpP;
  QLabel* LabelST;                      // the lot grid's caption: the current lot's supplier
  QLineEdit* vrf;                       // the deposit suffix; in the lot choice "0" or "101"
  platform::ui::MaskEdBox* MaskEdBox1;  // search by first variant
  platform::ui::MaskEdBox* MaskEdBox2;  // search by second variant
  // The lot choice's deposit suffix (its vrf holds "0" or "101"), set by its opener.
  QString depositSuffix;

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* tool22(const QString& name) const;

  // The lots shown: the deposit's lot table, the article and the mode's conditions (bound
  // values), in date order. Opens DatSituaz on `cn`.
  void openLots(const platform::db::ConnectionPtr& cn, const QString& suffix, qlonglong article,
                const QString& condition, const QVariantList& values);
  // The article of the window: the number after "*" of the Tag, else DatArt's NUMERO.
  qlonglong articleNumber() const;
  bool detailOpen() const;

  // Adds a row, or opens the current row for editing, in the grid named.
  void ElabLoad(platform::ui::DataGrid* grid);
  void ElabModify(platform::ui::DataGrid* grid);
  // Deletes the current row of the grid named, a lot with its dated commitments.
  void Download(platform::ui::DataGrid* grid);
  // The lot-choice mode: the current lot into the article selection window ("Cento").
  void ElabCarScar();
  // The article's totals in tbArt<d> from the lots.
  void Ricalc();
  // The detail pane opened or closed by "Dettaglio Riga".
  void DettaglioRiga();
  // The lots again ordered by supplier, variants and newest date.
  void reorderBySupplier();

  enum LotColumn {
    kNumero = 0,
    kSupplier = 1,
    kValuta = 3,
    kVar = 4,
    kVar1 = 5,
    kQuantita = 7,
    kImpegnato = 9,
    kData = 10
  };

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void buildGrids();
  void prepareGrid(platform::ui::DataGrid* grid, platform::db::DataControl* control);
  void toolClick(const QString& name);
  void tool22Click(const QString& name);
  void moveComplete();
  void loadDetail();
  void applyUsDates(platform::ui::DataGrid* grid, std::initializer_list<int> columns);
  void beforeColUpdate(platform::ui::DataGrid* grid, int column, const QVariant& value,
                       bool& cancel);
  void afterColUpdate(platform::ui::DataGrid* grid, int column);
  void buttonClick(int column);
  void saveEdits();
  void markChanged();
  void print(bool secondBar);
  bool lotChoice() const;
  // The deposit suffix of the lots shown.
  QString vrfSuffix() const;

  QString lotTable_;
  QString lotCondition_;
  QVariantList lotValues_;
  int lockFlag_ = 0;
  bool detailOpened_ = false;  // the detail lists were opened once
  bool activated_ = false;
};

// Opens the stock lots of `article` in the deposit of `suffix` in mode `mode` ("" situation
// from the article window, "5" "6" "7" "4000" "4001" the row of an order or quote, "100" on
// order from suppliers); `source` is the caller's current record (the article, or the
// document row whose CODICE_CF filters modes "6" and "7"). Returns when the window closed.
void SeekSt(const QString& mode, const QString& suffix, qlonglong article,
            const platform::db::RecordsetPtr& source, QWidget* parent = nullptr);

// Registers the window "frmSeekSt" and its opener "SeekSt" (mode, suffix, article number,
// source recordset).
void registerStockLotsWindow();

}  // namespace articles
