#pragma once
// The last sale prices of an article (frmPrdUV, "Ultimi Prezzi di Vendita"): the rows of
// tbUltVend joined with the article in GridUV over DatUV, and under the grid the customer,
// payment, document and operator of the current row (Frame1). The captions of the price
// columns follow the current row's pricing mode.
//
// Prepared and shown by pickers::ElabArtMgUPV (registered as "Centocinqua"): from the article
// window every customer's prices are consulted; from the article selection window the
// customer's, and the choose tool ("Cancella", captioned by the opener) or a double click hides
// the window with its Tag unchanged so that the opener copies the row. "Uscita" and Esc clear
// the Tag and hide it; the close box is refused.
// Toolbar ActiveBarPrc, band "Principale", tools by position: 0 "Cancella", 1 "Scarica",
// 2 "Scarica Corrisp.", 3 "Ins. Nomin.", 4 "Uscita", 5 "Stampa", 6 "Aiuto"; only
// the choose tool and "Uscita" are offered.

#include <QString>

#include "core/windows/designedwindow.h"
#include "pickers/artmgupv.h"
#include "platform/db/fwd.h"

class QLabel;
class QWidget;

namespace articles {

class frmPrdUV : public core::DesignedWindow, public pickers::LastSalesPicker {
  Q_OBJECT

 public:
  explicit frmPrdUV(QWidget* parent = nullptr);
  ~frmPrdUV() override;

  QDialog* window() override { return this; }
  platform::ui::DataGrid* GridUV() override { return GridUV_; }
  platform::ui::MaskEdBox* MaskEdBox52() override { return MaskEdBox52_; }
  platform::ui::MaskEdBox* MaskEdBox53() override { return MaskEdBox53_; }
  platform::ui::MaskEdBox* MaskEdBox1() override { return MaskEdBox1_; }
  platform::ui::MaskEdBox* MaskEdBox2() override { return MaskEdBox2_; }
  platform::db::DataControl* DatUV() override { return DatUV_; }
  platform::db::DataControl* DatCF() override { return DatCF_; }
  platform::db::DataControl* DatPagam() override { return DatPagam_; }
  platform::ui::ToolBands* ActiveBarPrc() override { return ActiveBarPrc_; }

  // The details frame.
  QWidget* Frame1;
  QLabel* Label1;  // customer name
  QLabel* Label2;  // customer address
  QLabel* Label3;  // contact and telephone
  QLabel* Label4;  // document and operator
  QLabel* Label6;  // payment type
  QLabel* Image1;

  // The details of the current row and the price columns of its mode.
  void VisDati();
  // The choose tool: hides the window with its Tag unchanged.
  void choose();
  // "Uscita" and Esc: the Tag cleared, the window hidden.
  void leave();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void unload() override;

 private:
  void toolClick(const QString& name);

  platform::ui::ToolBands* ActiveBarPrc_;
  platform::ui::DataGrid* GridUV_;
  platform::ui::MaskEdBox* MaskEdBox52_;
  platform::ui::MaskEdBox* MaskEdBox53_;
  platform::ui::MaskEdBox* MaskEdBox1_;
  platform::ui::MaskEdBox* MaskEdBox2_;
  platform::db::DataControl* DatUV_;
  platform::db::DataControl* DatCF_;
  platform::db::DataControl* DatPagam_;
};

// Registers the window "frmPrdUV" and the opener "ElabArtMgUPV" (mode 98 from the article
// window or 99 from the article selection window, the calling window, the caller's price
// mode, the selection window's lock flag; the mode and the flag are given back).
void registerLastSalesWindow();

}  // namespace articles
