#pragma once
// The calling windows and tables of the accounting, bank and commercial-conditions dialogs'
// tests: an installation on either backend with VAT rates, payment terms, Intra causals,
// accounting causals, the company's bank accounts, agents and last sale prices; an order host
// (tests/support/dialog_host.h) on a document of the kind a type code names, and the
// counterparty window itself on a customer or supplier record, both the drivers' callers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/session/session.h"
#include "docdialogs/caller.h"
#include "parties/frmClienti.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/controls.h"
#include "tests/support/dialog_host.h"
#include "tests/support/doc_fixture.h"

namespace podialogs {

using testsupport::insertRow;

// Runs `open` (a driver call) and gives `act` the dialog of type T once its modal show runs;
// false when none showed. The drivers let pending events run before they show the dialog, so
// the dialog is looked for on every pass of the event loop until it shows. A dialog still
// open after `act` is left with "Uscita" (or closed).
template <class T>
bool whenShown(const std::function<void()>& open, const std::function<void(T&)>& act) {
  bool shown = false;
  QTimer poll;
  poll.setInterval(0);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    poll.stop();
    shown = true;
    act(*d);
    if (!d->isVisible()) return;
    // A window without a cancel of its own is closed.
    if constexpr (requires { d->cancel(); })
      d->cancel();
    else
      d->close();
  });
  poll.start();
  open();
  poll.stop();
  return shown;
}

// A customer (50) or supplier (51) window as the dialogs see it: the program's own
// counterparty window on one record in its DatCF (DatMov here), with a recalculation box and
// a count of the recalculations asked for (which the dialogs must leave alone) and payment
// terms a test may give it (which the dialogs must not touch).
class CounterpartyHost : public parties::frmClienti {
 public:
  CounterpartyHost(const QString& connectionString, const QString& table, qlonglong code) {
    setKind(*parties::counterpartyKind(table == QLatin1String("tbClienti") ? 'C' : 'F'));
    platform::ui::SetTag(this, QLatin1String(kind().tag));
    Check2 = new QCheckBox(this);
    Check2->setObjectName(QStringLiteral("Check2"));
    DatMov = DatCF;
    DatCF->setConnectionString(connectionString);
    DatCF->setRecordSource(QStringLiteral("SELECT * FROM ") + table +
                           QStringLiteral(" WHERE CODICE = ") + QString::number(code));
    DatCF->Refresh();
  }
  platform::db::Recordset& record() const { return *DatMov->recordset(); }

  platform::db::RecordsetPtr paymentTerms() override { return terms; }
  void setRecalculate() override { ++recalculations; }
  void checkRecalcTool() override { ++recalculations; }

  platform::db::DataControl* DatMov = nullptr;
  QCheckBox* Check2 = nullptr;
  platform::db::RecordsetPtr terms;  // stays empty: the dialogs must not touch it
  int recalculations = 0;
};

// The document kind whose tables a type code's host uses (job orders: the quotes' tables,
// which hold every header column the dialogs show).
inline int documentKind(int type) { return type == 3000 ? 5 : type; }

class PoDialogTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    core::Session& s = core::session();
    namespace schema = platform::db::schema;
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    for (const char* t : {"tbAlqIva", "tbPagam"}) schema::ensureTable(*varie, t);
    insertRow(*varie, "tbAlqIva",
              {{"CODICE_IVA", 22}, {"TIPO", "Iva 22%"}, {"PERC_IVA", 22}, {"PERC_IND", 0}});
    insertRow(*varie, "tbAlqIva",
              {{"CODICE_IVA", 10}, {"TIPO", "Iva 10%"}, {"PERC_IVA", 10}, {"PERC_IND", 40}});
    // Terms: one instalment without charges, three instalments charged per instalment.
    insertRow(*varie, "tbPagam",
              {{"CODICE_PAG", 1}, {"TIPO", "Bonifico"}, {"NUMERO_RATE", 1}, {"SPESE", 0}});
    insertRow(*varie, "tbPagam",
              {{"CODICE_PAG", 3}, {"TIPO", "Ri.Ba. 30-60-90"}, {"NUMERO_RATE", 3}, {"SPESE", 2}});
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    schema::ensureTable(*anni, "tbItCausali");
    insertRow(*anni, "tbItCausali", {{"CODICE", 1}, {"XXX", "Acquisto"}});
    contab = inst->open(s.PathDitta + "CONTAB.mdf");
    schema::ensureTable(*contab, "tbCaus");
    insertRow(*contab, "tbCaus", {{"NUMERO", 4}, {"CAUSALE", "Fattura di vendita"}});
    impostaz = inst->open(s.PathDitta + "XIMPOSTAZ.mdf");
    schema::ensureTable(*impostaz, "tbBanche");
    insertRow(*impostaz, "tbBanche", {{"RIFBANCA", "02"}, {"NOMINATIVO", "Banca del Porto"}});
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
    for (const char* t : {"tbAgenti", "tbClienti", "tbFornitori"}) schema::ensureTable(*clienti, t);
    insertRow(*clienti, "tbAgenti", {{"CODICE_AG", 7}, {"NOMINATIVO", "Rossi Agenzia"}});
    articoli = inst->open(s.PathDitta + "ARTICOLI.mdf");
    schema::ensureTable(*articoli, "tbUltVend");
  }

  // A document host of `type` whose header has `values` and `rows` rows of VAT code 22.
  testsupport::DialogHost& documentHost(int type, const QVariantMap& values, int rows = 0,
                                        const QString& tag = QString()) {
    doc = std::make_unique<testsupport::DocumentFixture>(*inst, documentKind(type));
    docNumber = doc->addHeader(values);
    for (int i = 0; i < rows; ++i)
      doc->addRow(docNumber, {{"CODICE", QStringLiteral("ART%1").arg(i)},
                              {"CODICE_IVA", 22},
                              {"ALIQCOD", 22},
                              {"PERC_IND", 0}});
    host = std::make_unique<testsupport::DialogHost>(*doc, docNumber, QStringLiteral("Sei"), tag);
    host->openPaymentTerms(varie->ConnectionString());
    return *host;
  }

  // A customer (50) or supplier (51) record with `values` and its host.
  CounterpartyHost& counterpartyHost(int type, QVariantMap values) {
    const QString table = type == 50 ? QStringLiteral("tbClienti") : QStringLiteral("tbFornitori");
    values.insert(QStringLiteral("CODICE"), 101);
    insertRow(*clienti, table, values);
    party = std::make_unique<CounterpartyHost>(clienti->ConnectionString(), table, 101);
    return *party;
  }

  // The rows of the document as stored.
  QVariant stored(const QString& sql, const QVariantList& params = {}) {
    return testsupport::scalar(*doc->cn, sql, params);
  }

  void TearDown() override {
    host.reset();
    party.reset();
    doc.reset();
    for (auto* cn : {&varie, &anni, &contab, &impostaz, &clienti, &articoli}) cn->reset();
    DocumentTest::TearDown();
  }

  platform::db::ConnectionPtr varie, anni, contab, impostaz, clienti, articoli;
  std::unique_ptr<testsupport::DocumentFixture> doc;
  std::unique_ptr<testsupport::DialogHost> host;
  std::unique_ptr<CounterpartyHost> party;
  qlonglong docNumber = 0;
};

}  // namespace podialogs
