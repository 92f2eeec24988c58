#pragma once
// Named lookups into recordsets. SeekXXXRs opens the code-table picker (frmSeekXXX) on a
// lookup of its own catalogue and writes the chosen row into a recordset that the caller
// passes, as a rule the open recordset behind one of its data controls: into the current row
// as a pending edit that the caller's data control saves, or into a new row that the
// launcher adds (through BlockDBAdo) once the pick is confirmed and its checks passed. The
// variants, the CONAI exemptions and the e-mail descriptions are saved at once and the
// target moves to its last row.
//
//   pickers::SeekXXXRs("Nazioni", customers, customers->DatCF->recordset());
//   pickers::SeekXXXRs("Nomenclature", rowDialog, DatMovv->recordset(),
//                      pickers::SeekCondition::beginsWith("CODICE", MaskEdBox114->Text()));
//   pickers::SeekXXXRs("Centri Lavoro (Produzione)", progress, DatMovv->recordset(),
//                      pickers::SeekCondition::centrePlace(2));
//
// Some lookups hand the pick to the picker instead (a caller code other than "00": "Agenti",
// "Nazioni - Ricerca", "Agenti Area", the contract categories of searches and mandates): the
// picker writes into the window that the code names and the launcher writes nothing.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

class QWidget;

namespace pickers {

// The extra condition of a lookup, put behind " WHERE " by the lookups whose list takes one.
// It is built from a column name and the caller's value (the text typed so far, a code),
// which goes into the statement only through the quoting helper, or is one of the designed
// fixed conditions; a caller never pastes its own text. A column that is not a plain name
// is refused (std::invalid_argument).
class SeekCondition {
 public:
  SeekCondition() = default;  // no condition
  // column LIKE 'prefix%': the rows whose column begins with the text.
  static SeekCondition beginsWith(const QString& column, const QString& prefix);
  // column = value (a number stays a number, a text is one literal).
  static SeekCondition equals(const QString& column, const QVariant& value);
  // The ticket categories without, and with, a subcategory.
  static SeekCondition withoutSubcategory();
  static SeekCondition withSubcategory();
  // The contracts of a customer still in force (STATO0 = 0).
  static SeekCondition openContractsOf(qlonglong customer);
  // Not a condition: the place (1 to 4) of the work centre that "Centri Lavoro (Produzione)"
  // writes into CODCENTROC1 to CODCENTROC4 (its list takes none). Another place is refused.
  static SeekCondition centrePlace(int n);

  const QString& text() const { return text_; }
  bool isEmpty() const { return text_.isEmpty(); }
  int place() const { return place_; }

 private:
  explicit SeekCondition(const QString& text) : text_(text) {}
  QString text_;
  int place_ = 0;
};

// Runs the lookup `name` for `caller` (reached by its Tag and its members' names; may be
// null for "Aliquote Iva") into `target`. Returns once the picker is discarded; errors are
// reported with the common error box.
void SeekXXXRs(const QString& name, QWidget* caller, const platform::db::RecordsetPtr& target,
               const SeekCondition& extra = SeekCondition());

// What the launcher decides from a lookup name alone (for the tables' tests): the picker's
// caption message (0 when the caption is a text), the designed data-file name, the list's
// statement for an extra condition, the new-row write, the caller code, and whether the
// target row is saved after the write.
struct SeekRsPlan {
  int caption = 0;
  QString captionText;
  QString database;
  QString sql;
  bool newRow = false;
  QString callerCode;
  bool saves = false;
};
SeekRsPlan seekRsPlan(const QString& name, const SeekCondition& extra = SeekCondition());

}  // namespace pickers
