#pragma once
// The small launchers of the code-table picker (frmSeekXXX): each fills the picker for one
// kind of pick (an article by code, a chart-of-accounts row, an analytic account, a
// currency, a cost centre, an analytic causal, the category or the VAT code of a document
// row), shows it with the hiding code "00" and writes the chosen row into the calling window
// itself. Two more wrap the named lookups into recordsets ("Banche", "Aliquote Iva"), and
// DescrPConti reads an account's description without any window.
//
//   QString selection = "9";
//   pickers::SeekPConti(rowDialog->MaskEdBox43, selection);
//   pickers::ElabCampoDoc(3, rowDialog, "CODICE_CAT");
//
// Every launcher reports run-time errors with the common error box and always discards its
// picker.

#include <QString>
#include <QVariant>

#include "pickers/seekxxxrs.h"
#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace pickers {

// An article: each target given receives, in order, NUMERO, CODICE, DESCRIZION and (as
// its Tag) CODICE; a target passed as null is skipped.
void SeekArtCod(QWidget* number = nullptr, QWidget* code = nullptr, QWidget* description = nullptr,
                QWidget* tagTarget = nullptr);

// An account of the chart into `target` (a text or masked box, or a grid). `selection` picks
// the mode ("*" the whole chart, "**" the accounts beginning with 9, a digit the code must
// begin with, empty: what the target holds) and, for "*", receives the chosen account's
// description. `orderColumn` empty orders by CODCONTO.
void SeekPConti(QWidget* target, QString& selection, const QString& orderColumn = QString());

// An account of the analytic chart: mode 3 into ANALIT of the header's current row, mode 4
// into the current row of `rows` (saved before and after).
void SeekXPConti(int mode, const SeekCondition& extra, platform::db::DataControl* header,
                 platform::db::DataControl* rows, QWidget* caller);

// A currency into the caller's DatMov or DatPN row, by the caller's document code.
void SeekValuta(QWidget* caller, const QString& documentCode);

// A cost centre into CODCENTROC of the current row of `rows` (mode 3; message 229 when
// there are no rows).
void SeekCdC(int mode, platform::db::DataControl* rows, QWidget* caller);

// An analytic causal into the caller's Text2 (mode 1) or Text1 and MaskEdBox1.
void SeekXCaus(int mode, QWidget* caller);

// A field of a document row: modes 1 and 11 toggle the boolean column of DatMovv / DatMov;
// mode 2 picks the VAT code of the DatMovv row, with its rate, and recomputes the row's
// VAT-inclusive total from its total (`column` is the price option: "*" the total in column 14
// and the VAT-inclusive one in 16, "**" no price, else 12 and 14); modes 3 to 6 pick a
// category into the column of DatMovv, DatListP, DatArticol or DatMov.
void ElabCampoDoc(int mode, QWidget* caller, const QString& column);

// The company bank account of the header (none for the due-date search).
void SeekBancaInc(QWidget* caller, platform::db::DataControl* header);
// The VAT code of the recordset's current row.
void SeekAlqIva(const platform::db::RecordsetPtr& rs);

// The description of the account `code` read through `rs` on its own connection; empty for
// a blank code or an account that does not exist.
QString DescrPConti(const QVariant& code, const platform::db::RecordsetPtr& rs);

}  // namespace pickers
