#pragma once
// The personal print layouts of the print-options dialog: the layouts of tbStamp (XIMPOSTAZ
// of the company) that fit the calling window's kind of document are offered in the combo
// tool "Stampa Pers."; choosing one switches the dialog's fields to what the layout asks for
// and keeps its row in DatSttp and its parameter rows in DatSttpp, which the caller hands
// with the dialog to the print engine's layout runner. Item 0 ("<" + message 1071 + ">")
// means no layout and gives every option back.
//
//   int sw = 0, mod = 5, page = 0;
//   pickers::ElabStmpPrs(dialog, sw, mod, page);

#include <QString>

namespace pickers {

class frmSqlXX;

// Lists the fitting layouts; the combo tool is shown only when there are some.
void ElabStmpPrs(frmSqlXX& dialog, int& TIPOSW, int& TIPOMOD, int& SCHEDA);
// The combo tool's choice (ActiveBar21_ComboSelChange).
void StampaPersChosen(frmSqlXX& dialog);

}  // namespace pickers
