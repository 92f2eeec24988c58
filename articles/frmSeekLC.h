#pragma once
// The customer price lists (frmSeekLC, "Listini Personalizzati Cliente"): the rows of tbListP
// in a grid of 18 columns, edited in place. Each row is a customer's (or a goods group's)
// price or mark-up for an article with three discounts, up to three multiplying factors, a
// minimum quantity, a category, two variants, a validity period and a simulation flag.
//
// Single-article mode (0, from the article card): the rows of one article, editable only
// with the card's editable flag. All-articles mode (1): every article's rows, searched by
// customer name and article code, with the import of a text file (Esegg) on the tool
// "Clienti" and the creation of missing articles on the tool "Gruppi".
//
// Opened modally by VisListiniCli, registered as "Duecento" while open. The customer picker
// (SeekCF "C" 211) adds its rows into DatListP from the article of DatArt.
// Toolbar ActiveBar21, band "Principale", tools by number: 0 "Clienti", 3 "Gruppi",
// 1 "Elimina Listino", 6 "All", 4 "Stampa", 2 "Uscita".

#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

namespace platform::ui {
class Tool;
}

namespace articles {

class frmSeekLC : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmSeekLC(QWidget* parent = nullptr);
  ~frmSeekLC() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatListP;
  platform::db::DataControl* DatArt;
  platform::ui::DataGrid* GridListP;
  platform::ui::MaskEdBox* MaskEdBox1;  // customer name
  platform::ui::MaskEdBox* MaskEdBox2;  // article code (all-articles mode)

  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;
  // All-articles mode: the article code column is shown.
  bool allArticles() const;

  // What VisListiniCli prepares before the list opens, and after.
  void prepare(int mode, const platform::db::RecordsetPtr& article);
  void opened(int mode, bool editable);

  // The column layout of the current row by its RICARSCON.
  void VisDati();
  // The search of the two fields.
  void ElabMask12();
  // Deletes the current row, or with "All" every listed row with an end of validity.
  void CancListini();
  // The import of the customer price lists from the text file of layout "D".
  void Esegg();

  // The grid's column numbers.
  enum Column {
    kCode = 0,
    kDate1 = 3,
    kDate2 = 4,
    kPrice = 5,
    kDiscount = 6,
    kDiscount2 = 7,
    kDiscount3 = 8,
    kFactor1 = 9,
    kFactor3 = 11,
    kQuantity = 12,
    kCategory = 13,
    kVariant1 = 14,
    kVariant2 = 15,
    kSimulation = 17
  };

 protected:
  void unload() override;
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildGrid();
  void connectSearches();
  void firstActivation();
  void toolClick(const QString& name);
  void buttonClick(int column);
  void beforeColUpdate(int column, const QVariant& value, bool& cancel);
  void afterColUpdate(int column);
  bool onRow() const;
  bool editPending() const;
  void printList();
  platform::db::RecordsetPtr list() const;

  bool activated_ = false;
};

// Opens the customer price lists in `w` (mode 0 one article, 1 every article) on the article
// of `article` (mode 0), editable (mode 0) with `editable`; shows it modally and unloads it.
// 0, or -1 after the error was reported.
int VisListiniCli(int mode, frmSeekLC* w, const platform::db::RecordsetPtr& article, bool editable);

// Registers the window's factory "frmSeekLC".
void registerCustomerPricesWindow();

}  // namespace articles
