#pragma once
// The drawing sheet of an article (frmProdArtDis, "Scheda Disegno"): drawing code with its
// special and variant parts, revision, nature of goods, two sub-categories (the rows of
// tbSettori that have a sub-category), two raw-material codes and the spare-part flag.
// DatArticol is the article window's recordset, which the article window saves. The
// company's captions DrawingCodes (its last character "2": no variant part) and CodMatPri
// replace the design's labels. Read-only every control but the toolbar is disabled.
//
// Opened modally by the opener "ApriProdArtDis" (the article window's band "Scheda Disegno").
// Toolbar ActiveBar31, band "Principale": "Stampa", "Uscita".

#include "articles/subwindows.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;

namespace docdialogs {
class DBList;
}

namespace articles {

class frmPrdArt;

class frmProdArtDis : public ArticleSheet {
  Q_OBJECT

 public:
  explicit frmProdArtDis(QWidget* parent = nullptr);
  ~frmProdArtDis() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatCateg;
  platform::ui::MaskEdBox* MaskEdBox36;  // CODDS
  platform::ui::MaskEdBox* MaskEdBox1;   // CODDSSP
  platform::ui::MaskEdBox* MaskEdBox2;   // CODDSVR
  docdialogs::DBList* DBCombo5;          // CODICE_CATT1
  docdialogs::DBList* DBCombo55;         // CODICE_CATT2
  QCheckBox* Check2;                     // CODSPARE
  QLabel* Label1;                        // drawing-code caption
  QLabel* Label2;                        // raw-material caption

  void setEditable(bool editable);
  bool editable() const { return editable_; }
  // A double-click on a sub-category that shows one: cleared to 0 after message 180.
  void clearSubcategory(docdialogs::DBList* list, const QString& column);

 protected:
  void activate() override;

 private:
  bool editable_ = true;
};

// Registers the window "frmProdArtDis" and the opener "ApriProdArtDis" (article window,
// editable flag).
void registerDrawingSheet();

}  // namespace articles
