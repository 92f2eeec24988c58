#pragma once
// The accounting sheet of an article (frmPrdArtC, "Scheda Contabile"): status, inventory and
// no-fulfilment flags, level, sales and purchase VAT codes with their rates, offset accounts,
// analytic account, Intrastat nomenclature, currency name, till department and the CONAI
// packaging data (subject flag, material, packaging type of that material).
//
// DatArticol is the article window's own recordset: the sheet writes into the article record
// that the article window saves. A chosen VAT code marks the caption with " +++", so that the
// article window recomputes its price totals when the sheet closes. Opened read-only every
// control but the toolbar is disabled and the sheet writes nothing.
//
// Opened modally by the opener "ApriSchedaContab" (the article window's band "S.C.").
// Toolbar ActiveBar31, band "Principale": "Stampa", "Uscita".

#include <QString>

#include "articles/subwindows.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace docdialogs {
class DBList;
}

namespace articles {

class frmPrdArt;

class frmPrdArtC : public ArticleSheet {
  Q_OBJECT

 public:
  explicit frmPrdArtC(QWidget* parent = nullptr);
  ~frmPrdArtC() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatAlq;
  platform::db::DataControl* DatM;
  platform::db::DataControl* DatTI;
  QLineEdit* Text1;                       // NUMERO
  QComboBox* Combo2;                      // STATO
  platform::ui::MaskEdBox* MaskEdBox1;    // LIVELLO
  QCheckBox* Check2;                      // INVENTARIO
  QCheckBox* Check3;                      // NOFATT
  docdialogs::DBList* DBCombo3;           // CODICE_IV1
  docdialogs::DBList* DBCombo4;           // CODICE_IVA
  platform::ui::MaskEdBox* MaskEdBox16;   // PCPARTA
  platform::ui::MaskEdBox* MaskEdBox17;   // PCPARTV
  platform::ui::MaskEdBox* MaskEdBox115;  // ANALIT
  platform::ui::MaskEdBox* MaskEdBox114;  // NOMENCL
  QLineEdit* Text9;                       // VALUTA_TIP
  QLineEdit* Text3;                       // CODICE_REP
  QCheckBox* Check1;                      // SOGGCONAI
  docdialogs::DBList* DBCombo1;           // CODMATCONAI
  docdialogs::DBList* DBCombo2;           // CODTIPCONAI
  QLabel* Label1;
  QLabel* Label8;
  QLabel* Image1;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command12;

  // The chosen VAT row into the article: suffix "1" the sales code, "A" the purchase code.
  void ElabDBComboIva(const QString& suffix);
  // A CONAI material chosen: the packaging type cleared and its list narrowed to the material.
  void DBCombo1_Click();
  // Without the editable flag every control but the toolbar is disabled.
  void setEditable(bool editable);
  bool editable() const { return editable_; }

 protected:
  void activate() override;

 private:
  void narrowTypes(const QVariant& material);
  void connectFields();

  bool editable_ = true;
};

// Opens the sheet modally over the article window's record; on closing, the price totals
// follow a chosen VAT code and an article subject to CONAI without weight unit gets "KG.".
// Returns 0, or -1 when its reference data could not be opened.
int ApriSchedaContab(frmPrdArt* article, bool editable);
// Registers the window "frmPrdArtC" and the opener "ApriSchedaContab" (article window,
// editable flag).
void registerAccountingSheet();

}  // namespace articles
