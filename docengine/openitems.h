#pragma once
// Open items and instalments kept in step (CalcPartScad), the credit exposure of a customer
// or supplier (CalcTotFido) and the stoplight of a document window (Semaforo_Mngmt).

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

class QWidget;

namespace docengine {

// The payment dialog of a document header as CalcPartScad sees it: the header record of its
// data control DatMov and its check box Check2.
class InstalmentDialog {
 public:
  virtual ~InstalmentDialog() = default;
  virtual platform::db::Recordset& headerRecord() = 0;  // DatMov's current record
  virtual void setCheck2(int value) = 0;
};

// After the user changed an instalment or an open item: mode 1 (an instalment changed, its
// open item follows), 2 (an open item changed, its instalment follows), 3 and 4 (the open
// item or the instalment itself takes the dialog's header instalment SCADTOTn/SCADDATn; the
// mode comes back reduced by 2). `table` is where the counterpart is looked up (tbPartite,
// tbSosp or tbSospA; any other name is refused); side 0 customer, 1 supplier. The company
// amount is the currency amount times CAMBIO on both sides. Modes 1 and 2 also write the
// invoice header's instalment column.
void CalcPartScad(int& mode, InstalmentDialog& dialog, const QString& table, int side,
                  platform::db::Recordset& source);

// The credit exposure of a counterparty: mode 1 customer, 2 supplier (negative: without the
// instalments; it comes back as its absolute value). The partial sums of unbilled delivery
// notes, open orders and open stock movements are added to the three amounts. Returns the
// instalments plus the three amounts (the instalments alone when a catalog cannot be opened).
double CalcTotFido(int& mode, qlonglong code, double& deliveryNotes, double& orders,
                   double& movements);

// Sets the stoplight of a document window from the earliest open row due on or before the
// working date plus LivSemaforo days: green (none), yellow (message 1599) or red (before the
// working date, message 1600). `code` chooses the rows ("600" contracts, "2003" launch rows,
// "402" article, any other: document rows); `rows` supplies the connection. Returns true when
// the stoplight was set, false when LivSemaforo is 0 or after a reported error.
bool Semaforo_Mngmt(const QString& code, QWidget* picture, const QString& table,
                    const QVariant& key, platform::db::Recordset& rows);

}  // namespace docengine
