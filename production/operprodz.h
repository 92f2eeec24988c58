#pragma once
// The production-operator picker: the company's operators (tbOperat of ARTICOLI) in the
// code-table picker (Tag "Operatori (Produzione)", caption message 1138, columns "Cod.",
// "Nominativo", "Reparto", "Qualifica"; the unit cost read, not shown), the chosen one handed
// to the calling window as its mode asks:
//   1  a line "code<Tab>name" added to the caller's operator list; while the caller takes the
//      cost (its Option2 selected) the cost is first set into it and its totals recomputed,
//      and "<Tab>cost" ends the line;
//   2  CODICE_OPER of the current row of `rows` set to the operator's code and saved; a
//      cancelled pick sets it to 0 (the row's operator removed);
//   3  (any other mode) code and name into the caller's two fields.
// Modes 1 and 3 change nothing when the pick is cancelled.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace production {

// What a caller of modes 1 and 3 offers the picker.
class OperatorTarget {
 public:
  virtual ~OperatorTarget() = default;
  // Mode 1: a line of the operator list FGridFA.
  virtual void addOperatorLine(const QString& line) = 0;
  // Mode 1: true while the caller's Option2 is selected.
  virtual bool takesUnitCost() const = 0;
  // Mode 1: the cost into MaskEdBox4, then the caller's CalcTot.
  virtual void setUnitCost(const QVariant& cost) = 0;
  virtual void CalcTot() = 0;
  // Mode 3: the code into Text1, the name into MaskEdBox88.
  virtual void setOperator(const QString& code, const QString& name) = 0;
};

// Errors: the common error box with "Sect. OperProduz()".
void OperProduz(int mode, OperatorTarget* caller, const platform::db::RecordsetPtr& rows);

}  // namespace production
