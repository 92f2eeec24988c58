#pragma once
// The properties, packages and units of an article (frmPrdArtVR, "Proprietà, Package,
// U.M."): the purchase, sales and supplier-order units with the multiplying factor (never 0),
// the loading and unloading packages, the minimum invoicing, weights, dimensions, material,
// appearance, treatments (captioned by the company's own texts when set), location,
// warranty, the bill-of-materials and assembly flags, and the article's descriptions in the
// foreign languages of tbLingArt (a language's row is created with "*****" the first time it
// is chosen, and written as soon as its text is left).
//
// DatArticol is the article window's recordset: the columns are saved with the article.
// Opened read-only, every control is disabled ("Assieme" included) and nothing is written:
// the factor of a bill-of-materials article is shown as 0 without being stored.
//
// Opened modally by the opener "ApriPrdArtVR" (the article window's band "Other").
// Toolbar ActiveBarPrc, band "Principale": "Stampa", "Uscita".

#include <QString>

#include "articles/subwindows.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace docdialogs {
class DBList;
}

namespace articles {

class frmPrdArt;

class frmPrdArtVR : public ArticleSheet {
  Q_OBJECT

 public:
  explicit frmPrdArtVR(QWidget* parent = nullptr);
  ~frmPrdArtVR() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatMat;
  platform::db::DataControl* DatAspM;
  platform::ui::MaskEdBox* MaskEdBox46;  // UNITA_MIS1
  platform::ui::MaskEdBox* MaskEdBox63;  // FATTMOLTP
  platform::ui::MaskEdBox* MaskEdBox62;  // UNITA_MIS2
  platform::ui::MaskEdBox* MaskEdBox4;   // UNITA_MIS0
  QComboBox* Combo1;                     // TIPOPACKC
  QComboBox* Combo2;                     // TIPOPACKS
  QComboBox* Combo3;                     // UNITA_MISP
  QComboBox* Combo6;                     // language of MaskEdBox38
  platform::ui::MaskEdBox* MaskEdBox38;  // DESCRIZION or the language's description
  QLineEdit* Text1;                      // TRATT_SUP
  QLineEdit* Text2;                      // TRATT_TER
  QLineEdit* Text12;                     // GARANZIA
  QCheckBox* Check1;                     // ESCLCALCPES
  QCheckBox* Check2;                     // ASSIEME
  QCheckBox* Check4;                     // DIST
  docdialogs::DBList* DBCombo2;          // CODICE_MER
  docdialogs::DBList* DBCombo3;          // CODICE_MAT
  QLabel* Label5;
  QLabel* Label6;
  QLabel* Label12;

  // The number boxes left with VerifCampoNum (previous value 0).
  QList<platform::ui::MaskEdBox*> numberBoxes() const { return numbers_; }

  // Mode 1 shows the chosen language's description (its row created with "*****" when
  // missing), mode 2 writes the edited text into it.
  void ElabDescrLing(int mode);
  // The guard of the bill-of-materials and assembly flags: a flag being cleared of an article
  // that heads a bill is refused (message 184) and ticked again.
  void Elab_Check42(QCheckBox* box, const QString& column);
  // Leaving the factor: message 155 and 1 for a 0.
  void MaskEdBox63_LostFocus();
  void Combo6_Click();
  void setEditable(bool editable);
  bool editable() const { return editable_; }

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QString languageCode() const;
  bool editable_ = true;
  QList<platform::ui::MaskEdBox*> numbers_;
};

int ApriPrdArtVR(frmPrdArt* article, bool editable);
// Registers the window "frmPrdArtVR" and the opener "ApriPrdArtVR" (article window, editable
// flag).
void registerPropertiesWindow();

}  // namespace articles
