#pragma once
// The launchers of the article selection window (pickers/selectionwindow.h).
//
// SeekA opens a new window for the lines of a calling document (caller codes 5, 6, 7, 4000
// the orders and quotations window, 3000 and 3001 the job-order window, 3004 the secondary
// job-order window, 602 the activity reports) or for the article field of a search dialog
// (55, 606): every data control of the window opened (all but the list and the alternative
// codes with LIMIT 0), the window adjusted to the caller, shown modally and discarded. The
// window writes the confirmed articles into the caller itself. Of the caller it reads, by
// member name, DatMov (DEPOSITO, RICARSCON, CODICE_CF, ULTVEND, DATA, DATACONS, TIPO_CAUS,
// CLFR_CAUS, INSVALART), DatMovv and GridMovv, and for 3004 the property "RicarScon".
//
// SeekAA opens it as a plain article picker and copies the chosen article into the caller:
// 57 and 58 (job-order search dialog), 601 (contract row), 8000 (article label list).
//
// ApriSeekA prepares a window its caller created: a browse list of articles (modes -1, -2,
// -3) or a hidden instance with the stock controls open (modes 0 and 2).

#include <QString>
#include <QVariantList>

#include "platform/db/fwd.h"

class QWidget;

namespace pickers {

class SelectionWindow;

// Declares the tables the launchers open that the window fills per article (group
// discounts tbListGrp, article codes tbCodici).
void registerSelectionTables();

// A condition of SeekA's list or of its alternative codes: SQL text whose values are "?"
// placeholders, and the values in order.
struct SeekACondition {
  QString text;
  QVariantList values;
  bool isEmpty() const { return text.isEmpty(); }
};

// What a caller passes for a typed cell of its rows grid: `column` "CODICE", "DESCRIZION" or
// "CODICE1" gives the list condition (the column begins with the typed text); "CODALT" gives
// the alternative-code condition (the customer's alternative code equal to the typed text in
// upper case). Another column throws std::invalid_argument. An empty typed text gives an
// empty condition.
SeekACondition seekACondition(const QString& column, const QString& typed, qlonglong customer);

// The step text SeekA reached (shown by its error box after a failure).
QString seekAStep();

// `code` decides what is prepared, `pickerCode` goes into the window's vrf (the callers pass
// the same value). Returns when the window is gone.
void SeekA(QWidget* caller, const QString& code, const QString& pickerCode,
           const SeekACondition& listCondition = {}, const SeekACondition& altCondition = {});

// `deposit` "1" or empty is the main deposit, otherwise the suffix of tbArt; `condition` a
// fixed condition without WHERE ("DIST = 1") or empty.
void SeekAA(QWidget* caller, const QString& code, const QString& deposit,
            const QString& condition = QString());

// `statement` (in/out): empty, a complete SELECT, or in the browse modes extra columns
// beginning with a comma. Returns 0 when the window is ready, -1 after the failure was
// reported. The caller shows or uses the window and discards it.
int ApriSeekA(SelectionWindow& picker, const QString& suffix, QString& statement, int mode,
              const platform::db::RecordsetPtr& rs = nullptr);
int ApriSeekA(SelectionWindow& picker, const QString& suffix, const QString& statement, int mode,
              const platform::db::RecordsetPtr& rs = nullptr);

}  // namespace pickers
