#pragma once
// The quantity price lists and quantity codes of an article (frmPrdArtL, "Listini
// Q.tà/Categ. + Codici Alternativi Q.tà"). The ten quantity levels of the sale lists are
// columns of the article's own row (level 1 CODICE_CAT from any quantity, levels 2 to 10
// QTALIST2..10 with CODICE_CAT2..10), shown five at a time on two pages of the scroll bar
// VScroll1; DatArticol is the article window's recordset, so they are saved with the article.
// The quantity codes (tbCodici: NUMERO, CODICE upper case of at most 20 characters, QUANTITA
// 1 when left at 0) are listed in GridCodQta over DatCodQta and written at once; Insert on
// the grid adds one.
//
// Opened modally by the opener "ApriListiniQta" (the article window's band "Listini Q.tà"),
// registered as "Duecento" while open. Toolbar ActiveBar21, band "Principale": "Elimina
// Codice", "Stampa", "Uscita". Read-only, only the page scroll bar, the grid's record caption
// and the labels stay usable.

#include <QString>
#include <array>

#include "articles/subwindows.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QScrollBar;

namespace docdialogs {
class DBList;
}

namespace articles {

class frmPrdArt;

class frmPrdArtL : public ArticleSheet {
  Q_OBJECT

 public:
  explicit frmPrdArtL(QWidget* parent = nullptr);
  ~frmPrdArtL() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatCodQta;
  platform::db::DataControl* DatCateg;
  platform::ui::DataGrid* GridCodQta;
  QScrollBar* VScroll1;
  QLabel* Label3;
  QLabel* Image1;
  QCheckBox* Check1;  // hidden: set while the category picker runs
  // The five level rows: the category combos Combo1..Combo5 and the quantity fields
  // MaskEdBox1..MaskEdBox5 (MaskEdBox1 only on the second page).
  std::array<docdialogs::DBList*, 5> Combo{};
  std::array<platform::ui::MaskEdBox*, 5> MaskEdBox{};

  // Binds the five rows to levels 1-5 (offset 0) or 6-10 (offset 5).
  void ElabVScroll1(int offset);
  void VScroll1_Change();
  // The tool "Elimina Codice": the current quantity code deleted after message 3.
  void EliminaCodice();
  // A new quantity code of the article, added at once and made current.
  void NuovoCodice();
  void setEditable(bool editable);
  bool editable() const { return editable_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void unload() override;

 private:
  void afterCodeUpdate(int column);
  bool editable_ = true;
};

// Opens the window modally over the article window's record and quantity codes.
int ApriListiniQta(frmPrdArt* article, bool editable);
// Registers the window "frmPrdArtL" and the opener "ApriListiniQta" (article window,
// editable flag).
void registerQuantityListsWindow();

}  // namespace articles
