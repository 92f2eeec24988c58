#pragma once
// What the general code-table window derives from its Tag: the table, the key of the card's
// lock, the column the order tools sort on and that a new row's placeholder goes into, and
// the list report; and the work of the delivery-note books, whose year tables come and go
// with their row, and the in-use checks of the Intrastat codes.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace parties {

// The placeholder a new row gets in its order column.
enum class NewValue { Placeholder, Placeholder4, Zeros };

struct CodeTableKind {
  QString table;  // empty for a Tag no table answers
  QString key;    // the card's lock
  QString order;  // the order tools' column
  QString newField;
  NewValue value = NewValue::Placeholder;
  QString report;  // list report file (without ".rpt"); empty: none
};

// The kind a Tag names: some Tags by their leading text ("Gruppi Merceologici", "Modi
// Trasporto", "Bollettari ..."), the others exactly.
CodeTableKind codeTableKind(const QString& tag);
// The value of a new row's column: AutoCda, its first 4 characters, or "00000000".
QString newRowValue(const CodeTableKind& kind);

// The code of the next delivery-note book of the working year: one above the largest
// numeric code of tbBol + AnnoSuff (BOLLE), "1" for none.
QString nextBookCode(const platform::db::RecordsetPtr& books);
// Mode other than 0: creates the year tables of the book in BOLLE (its delivery notes, their
// rows and their attachments); mode 0 drops them. 0, or -1 after the failure was shown.
int ElabBollet(int mode, const QString& book);

// The column of tbItCausali (ANNI) that holds a code of the Tag's Intrastat table; empty for
// other Tags.
QString intrastatCausalColumn(const QString& tag);
// An Intrastat causal uses the code in that column.
bool usedByIntrastatCausal(const QString& column, const QVariant& code);
// An Intrastat record of the working year (tbIntra + AnnoSuff, CONTABPN) uses the
// nomenclature code; false when the records could not be read (the failure was shown).
bool usedByIntrastatRecord(const QString& code, bool& used);

}  // namespace parties
