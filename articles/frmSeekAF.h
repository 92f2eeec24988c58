#pragma once
// The supplier prices of one article (frmSeekAF, "Elenco Fornitori"): tab 0 lists the rows of
// tbArtForn of the article, tab 1 shows the current row under its record lock with the four
// price levels (a list price less three chained discounts, from a minimum quantity on levels
// 2 to 4), the validity and availability dates, the supplier's offer reference and the
// delivery condition.
//
// Article mode (caller code "1", the article window): the rows are edited, and confirming a
// row makes its supplier the article's current one: the mark "x" moves to that row and its
// conditions go into the article window's record. Line mode (any other code): the rows are
// read, a price level is chosen in the combo tool.
//
// Opened by pickers::SeekAF, which prepares it; registered as "Duecentoqua" while open.
// Toolbar ActiveBar21, band "Principale", tools by position: 0 "Fornitori", 1 "Cancella",
// 2 "Listino Acquisto" (combo), 3 "Allegati", 4 "Note", 5 "Conferma Listino", 6 "Uscita".

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <array>

#include "core/windows/designedwindow.h"
#include "pickers/seekrecord.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace core {
class ListCard;
}
namespace platform::ui {
class SSTab;
}

namespace articles {

class frmSeekAF : public core::DesignedWindow, public pickers::SupplierPricesPicker {
  Q_OBJECT

 public:
  explicit frmSeekAF(QWidget* parent = nullptr);
  ~frmSeekAF() override;

  QDialog* window() override { return this; }
  QLabel* vrf() override { return vrf_; }
  QLabel* vrf1() override { return vrf1_; }
  void SiNoMod(bool editable) override;
  platform::db::DataControl* DatSeekAF() override { return DatSeekAF_; }
  platform::db::DataControl* DatCF() override { return DatCF_; }
  QList<platform::ui::MaskEdBox*> priceFields() override;
  platform::ui::MaskEdBox* MaskEdBox7() override { return MaskEdBox7_; }
  platform::ui::DataGrid* GridSeekAF() override { return GridSeekAF_; }
  platform::ui::ToolBands* ActiveBar21() override { return ActiveBar21_; }

  QLabel* vrf8;
  platform::ui::SSTab* SSTab1;
  // The unbound end of validity, the availability check, the notes, the list's caption and
  // the last purchase price shown for the last item of the price-level combo.
  platform::ui::MaskEdBox* MaskEdBoxDataF;
  QCheckBox* Check1;
  QLineEdit* Text1;
  QLabel* LabelList;
  QLabel* LabelLast;

  // The detail field bound to `column` (nullptr when the detail has none).
  platform::ui::MaskEdBox* field(const QString& column) const;
  // The columns of price level 1 to 4: minimum quantity (none on level 1), list price,
  // three discounts, net price.
  static QString quantityColumn(int level);
  static QString listColumn(int level);
  static QString discountColumn(int level, int which);
  static QString netColumn(int level);

  // Line mode: the confirm tool's caption is not the article window's one.
  bool lineMode() const;
  // The net price of `level` from its list price and discounts, into the row.
  void Ricalcola(int level);
  // The confirm tool, the list's double click and the confirmation of a first new row.
  void Conferma(bool doubleClick);
  // Line mode: the chosen supplier row and price level into the caller (the selection
  // window's line, or the current row of the calling document); hides the window.
  void ApplicaListino();
  void newSupplier();
  void deleteRow();

 protected:
  void unload() override;
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildDetail(QWidget* page);
  void connectFields();
  void toolClick(const QString& tool);
  void comboChanged();
  void filterLeft();
  void listMoved();
  void pickCounterparty(int column);
  void dataFLeft();
  void showValues();
  bool priceEdited(platform::ui::MaskEdBox* box, int level);
  bool quantityInOrder(int level);
  platform::db::RecordsetPtr list() const;
  bool onRow() const;

  QLabel* vrf_;
  QLabel* vrf1_;
  platform::db::DataControl* DatSeekAF_;
  platform::db::DataControl* DatCF_;
  platform::ui::MaskEdBox* MaskEdBox7_;
  platform::ui::DataGrid* GridSeekAF_;
  platform::ui::ToolBands* ActiveBar21_;
  core::ListCard* card_ = nullptr;
  QMap<QString, platform::ui::MaskEdBox*> fields_;
  QList<platform::ui::MaskEdBox*> fixedText_;
  bool marked_ = false;
  // Set by SiNoMod(false): the rows are read, the card without a lock, nothing confirmed.
  bool readOnly_ = false;
  int comboIndex_ = 0;
  QString filterShown_;
};

// Registers the window's factory "frmSeekAF".
void registerSupplierPricesWindow();

}  // namespace articles
