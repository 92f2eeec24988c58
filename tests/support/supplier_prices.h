#pragma once
// The pipe (TUBO20) of the conversion company as its supplier prices see it: the price rows of
// suppliers 200 ("ALFA") and 201 ("BETA"), the pipe bought from 200 and committed by one order,
// and the user's play on the supplier prices shown in line mode.
//
//   testsupport::pipeSuppliers(*c->articoli);
//   testsupport::pipeAsBought(*c, c->mainOrder);
//   testsupport::whenSupplierPricesShown("BETA", 1, shown);  // then the opener runs

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <map>

#include "articles/frmSeekAF.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

// The texts the supplier prices and their confirmation show (DocumentTest::openDictionary,
// with the last purchase price's item {176, 0, "Ultimo Prezzo"} of the price-level combo).
inline std::map<int, QString> supplierPriceMessages() {
  return {{257, "Nessuna partita del fornitore"},
          {259, "Scegliere un livello di prezzo!"},
          {260, "Nessun fornitore scelto!"},
          {261, "Ultimo prezzo non applicabile"},
          {262, "Stesso fornitore: spostare comunque?"},
          {940, "Fornitori"},
          {1114, "Listino"}};
}

// ALFA: 3.50 less 10% (3.15), from 10 pieces 3.40 for 3.00 net, a third break from 50 without
// prices. BETA: 4.00 less 25% (3.00), from 10 pieces 3.80 less 20% (3.04).
inline void pipeSuppliers(platform::db::Connection& articoli) {
  insertRow(articoli, "tbArtForn",
            {{"NUMERO", ConversionCompany::kPipe},
             {"CODICE_CF", ConversionCompany::kSupplier},
             {"NOMINATIVO", "ALFA"},
             {"CODICE_CFC", 0},
             {"PREZZ_LIST", 3.5},
             {"SCONTO", 10},
             {"PREZZ_ACQU", 3.15},
             {"ACQ2B", 10},
             {"PREZZ_LIS2", 3.4},
             {"PREZZ_ACQ2", 3.0},
             {"ACQ3B", 50}});
  insertRow(articoli, "tbArtForn",
            {{"NUMERO", ConversionCompany::kPipe},
             {"CODICE_CF", ConversionCompany::kSupplier2},
             {"NOMINATIVO", "BETA"},
             {"CODICE_CFC", 0},
             {"PREZZ_LIST", 4},
             {"SCONTO", 25},
             {"SCONTO200", 0},
             {"SCONTO204", 0},
             {"PREZZ_ACQU", 3.0},
             {"ACQ2B", 10},
             {"PREZZ_LIS2", 3.8},
             {"SCONTO2", 20},
             {"PREZZ_ACQ2", 3.04}});
}

// The pipe's row of customer order `doc`: 4 pieces bought from supplier 200 at 3.00 and
// committed on its parcel (the only one of the pipe), sold at 5.00 with a mark-up of 20; the
// order priced by mark-up.
inline void pipeAsBought(ConversionCompany& c, qlonglong doc) {
  c.articoli->Execute("DELETE FROM tbSituaz WHERE NUMERO = 3");
  c.articoli->Execute("DELETE FROM tbSituaz0 WHERE NUMERO = 3");
  insertRow(*c.articoli, "tbSituaz",
            {{"NUMERO", 3},
             {"CODICE_CF", 200},
             {"PREZZ_ACQU", 3.0},
             {"VALUTA", 1},
             {"UNITA_MIS1", "PZ"},
             {"QUANTITA", 10},
             {"ORDINATO", 0},
             {"IMPEGNATO", 4},
             {"DATA", "010325"},
             {"VAR", ""},
             {"VAR1", ""}});
  insertRow(*c.articoli, "tbSituaz0",
            {{"RIFMAG", ""},
             {"NUMERO", 3},
             {"SQZ", scalar(*c.articoli, "SELECT MAX(SQZ) FROM tbSituaz")},
             {"TIPO", "C"},
             {"RIFORD", doc},
             {"DATA", "2025-03-20T00:00:00"},
             {"QUANTITA", 4}});
  c.moviment->Execute(
      "UPDATE tbMovvOC SET CODICE_CF = 200, SCON_RICAR = 20, SCONTO1 = NULL, SCONTO2 = NULL, "
      "PREZZ_ACQU = 3, PREZZ_SCONT = 5, PREZZ_VEND = 20, PREZZ_IVATO = NULL, PREZZ_ORIG = 3 "
      "WHERE NUMERO_DOC = ? AND NUMERO = 3",
      {doc});
  c.moviment->Execute("UPDATE tbMovOC SET RICARSCON = 0 WHERE NUMERO_DOC = ?", {doc});
}

// Once the supplier prices are shown: the row of `supplier` (its NOMINATIVO), the price-level
// combo's item `item` (0 to 3 the levels, 4 the last purchase price), confirmed; `shown` tells
// that the window came.
inline void whenSupplierPricesShown(const QString& supplier, int item, bool& shown) {
  QTimer::singleShot(0, [supplier, item, &shown] {
    auto* f = qobject_cast<articles::frmSeekAF*>(QApplication::activeModalWidget());
    if (!f) {
      ADD_FAILURE() << "no supplier prices shown";
      return;
    }
    shown = true;
    platform::db::Recordset& r = *f->DatSeekAF()->recordset();
    for (r.MoveFirst(); !r.eof(); r.MoveNext())
      if (r.field("NOMINATIVO").Value().toString().trimmed() == supplier) break;
    auto* levels = f->findChild<QComboBox*>();
    levels->setCurrentIndex(item);
    Q_EMIT levels->activated(item);
    f->Conferma(false);
    EXPECT_TRUE(f->isHidden());
    if (f->isVisible()) f->hide();
  });
}

}  // namespace testsupport
