#pragma once
// The counterparty picker's tests: customers, suppliers (carriers and withholding suppliers
// among them) and agents in the company's CLIENTI catalog, the currencies of VARIE, the
// session's list settings back at their defaults, and the picker played through SeekCF.

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

#include "core/session/session.h"
#include "docengine/neighbours.h"
#include "pickers/frmSeekCF.h"
#include "pickers/neighbours.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "tests/support/core_fixture.h"

namespace seekcftest {

class SeekCFFixture : public coretest::CoreDbTest {
 protected:
  void SetUp() override {
    CoreDbTest::SetUp();
    docengine::registerNeighbourTables();
    pickers::registerNeighbourTables();
    core::Session& s = core::session();
    s.QryIntegrCF.clear();
    s.FastExe = false;
    s.QrySelCF = false;
    s.RicTab = false;
    clienti = inst->open(clientiPath());
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    addParties();
    platform::ui::Dialogs::clearShown();
  }
  void TearDown() override {
    clienti.reset();
    varie.reset();
    CoreDbTest::TearDown();
  }

  // Customers 1, 2, 3, 12 (2 abroad; 2 and 3 with RICARSCON; 3 blocked; 1 with another site),
  // suppliers 1 to 4 (carriers 1 and 3, 1 abroad; 4 subject to withholding tax), agents 11
  // and 12.
  void addParties() {
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, "
        "CODICEPLUS, ESTERO, RICARSCON, SOSP_CF, PART_IVA, COD_FISC, NOMINATIVO1, INDIRIZZO1, "
        "CAP1, LOCALITA1, PROVINCIA1) VALUES "
        "(1, 'ROSSI SPA', 'VIA ROMA 1', '20100', 'MILANO', 'MI', 'R-1', 0, 0, 0, '01111111111', "
        "'', 'ROSSI DEPOSITO', 'VIA PO 9', '10100', 'TORINO', 'TO'), "
        "(2, 'BIANCHI SRL', 'RUE 2', '75000', 'PARIGI', 'EE', 'B-2', 1, 1, 0, 'FR222', '', NULL, "
        "NULL, NULL, NULL, NULL), "
        "(3, 'VERDI', 'VIA MARE 3', '16100', 'GENOVA', 'GE', 'V-3', 0, 1, 1, '03333333333', "
        "'VRDXXX', NULL, NULL, NULL, NULL, NULL), "
        "(12, 'D''ANGELO', 'VIA LAGO 12', '22100', 'COMO', 'CO', 'D-12', 0, 0, 0, '', "
        "'DNGXXX', NULL, NULL, NULL, NULL, NULL)");
    clienti->Execute(
        "INSERT INTO tbFornitori (CODICE, NOMINATIVO, LOCALITA, ESTERO, VETTORE, RITENUTA) "
        "VALUES (1, 'ROSSETTI TRASPORTI', 'NIZZA', 1, 1, 0), (2, 'ROSSI FORNITURE', 'PAVIA', 0, "
        "0, 0), (3, 'ROSA VETTORI', 'LODI', 0, 1, 0), (4, 'RITENUTE STUDIO', 'BERGAMO', 0, 0, 1)");
    clienti->Execute(
        "INSERT INTO tbAgenti (CODICE_AG, NOMINATIVO, LOCALITA) VALUES (11, 'AGENTE UNO', "
        "'MILANO'), (12, 'AGENTE DUE', 'ROMA')");
  }

  // The values of `column` in the list, in its order (the list is left on its first row).
  static QStringList listed(pickers::frmSeekCF& p, const QString& column) {
    QStringList out;
    platform::db::RecordsetPtr rs = p.DatSeekCF->recordset();
    if (!rs || !rs->isOpen()) return out;
    if (rs->RecordCount() == 0) return out;
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field(column).Value().toString();
    rs->MoveFirst();
    return out;
  }

  // Runs `act` on the picker once its modal show has started. The launcher lets pending
  // events run before the show, so the check comes back until the picker is there.
  static void whenPickerShown(std::function<void(pickers::frmSeekCF&)> act, int passes = 200) {
    QTimer::singleShot(0, [act, passes] {
      auto* w = qobject_cast<pickers::frmSeekCF*>(QApplication::activeModalWidget());
      if (!w) {
        if (passes > 0)
          whenPickerShown(act, passes - 1);
        else
          ADD_FAILURE() << "no picker shown";
        return;
      }
      act(*w);
      QPointer<pickers::frmSeekCF> still(w);
      QTimer::singleShot(0, [still] {
        if (still && still->isVisible()) {
          ADD_FAILURE() << "the picker stayed open";
          still->cancel();
        }
      });
    });
  }

  // Runs SeekCF with `act` on the picker once it is shown.
  static void seek(const QString& kind, const QString& code,
                   std::function<void(pickers::frmSeekCF&)> act) {
    whenPickerShown(std::move(act));
    pickers::SeekCF(kind, code);
  }

  platform::db::Connection::Ptr clienti;
  platform::db::Connection::Ptr varie;
};

}  // namespace seekcftest
