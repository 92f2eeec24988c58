#pragma once
// The user-defined sheet of a record (frmPrdArtXX): the company's own columns of the record
// (PARNM numbers, PARTX texts, PARDT dates, PARBL yes/no flags) laid out at run time from
// the layout rows of a sheet type in tbSettWind (XIMPOSTAZ), each field bound to its column
// of the caller's record through DatXX, so that what is typed is saved with that record.
// Fields stand in up to three columns (SETCOL1..3), one SETROWX below the other from 500
// twips, with their label 225 twips above; a field with ONOFF 0 is always read-only.
//
// Built and shown modally by CP_CP (the article window's band "CP": sheet type 1).
// Toolbar ActiveBar31, band "Principale": "Stampa", "Uscita".

#include <QList>
#include <QString>
#include <array>

#include "articles/subwindows.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;

namespace articles {

class frmPrdArtXX : public ArticleSheet {
  Q_OBJECT

 public:
  explicit frmPrdArtXX(QWidget* parent = nullptr);
  ~frmPrdArtXX() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatXX;
  QWidget* Sheet;  // the fields' area, in twips from its top left corner
  QLabel* Image1;
  // The control arrays; element 0 is the designed one, hidden until used.
  QList<QLabel*> Label_NM, Label_TX, Label_DT;
  QList<platform::ui::MaskEdBox*> Maskk_NM, Maskk_TX, Maskk_DT;
  QList<QCheckBox*> Check_BL;

  // Places one field of kind 1 number, 2 text, 3 date or 4 yes/no from the layout row `row`;
  // `count` is the kind's running count, `tops` the three columns' tops. True when placed.
  bool CP_CP1(int kind, int& count, std::array<double, 3>& tops,
              const platform::db::RecordsetPtr& row, const std::array<double, 3>& columns,
              double step, bool editable);

 private:
  platform::ui::MaskEdBox* newInput(const QString& name);
};

// Builds sheet `type` over `record` with `caption` and shows it modally (message 610 when the
// type has no layout rows). Returns 0 when shown, -1 otherwise.
int CP_CP(int type, const platform::db::RecordsetPtr& record, const QString& caption, bool editable,
          QWidget* parent = nullptr);
// Registers the window "frmPrdArtXX" and the opener "CP_CP" (calling window, caption,
// editable flag) for the article window's sheet type 1.
void registerUserSheet();

}  // namespace articles
