// The production steps of a conversion line, after its target row: in modes 105 and 106 the
// cost row and the work rows of the confirmed production sheet that fits the ordered
// quantity. The production of a received article (supplier-order receipts) and the
// components that replace an article with a bill of materials are the bill-of-materials
// steps (docengine/production.*), called from the line loop beside this one.

#include <vector>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/conversion_run.h"
#include "docengine/prices.h"
#include "platform/ui/dialogs.h"

namespace docengine::conversion {

namespace {

bool sheetMode(int mode) { return mode == 105 || mode == 106; }

struct Sheet {
  qlonglong key = 0;
  double batch = 0;
  double cost = 0;  // the cost parts per unit, together
};

// The sheet for an ordered quantity: the last one whose batch does not exceed it, walking
// them by batch; when the first batch exceeds it already, or none does, the last sheet.
const Sheet& fittingSheet(const std::vector<Sheet>& sheets, double ordered) {
  for (std::size_t i = 0; i < sheets.size(); ++i)
    if (sheets[i].batch > ordered) return i > 0 ? sheets[i - 1] : sheets.back();
  return sheets.back();
}

}  // namespace

void Run::openProductionSheets() {
  if (!sheetMode(mode)) return;
  db::ConnectionPtr probe;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("PRODUZ.mdf"),
                      QStringLiteral("SELECT NUMERO_DOC FROM tbSdPrd WHERE 1 = 0"), probe,
                      none) != 0)
    throw RunStopped{};
  sheetCatalog = probe->DefaultDatabase();
  none->Close();
}

void Run::productionSheets() {
  if (!sheetMode(mode) || !ln.rowWritten) return;
  const core::Session& s = core::session();
  db::Recordset& row = *srcRows;
  if (number(row, QStringLiteral("NUMERO")) == 0) return;
  const qlonglong articleNumber =
      ln.hasArticle ? ln.article : value(row, QStringLiteral("NUMERO")).toLongLong();
  const QVariant customer = value(*srcHead, QStringLiteral("CODICE_CF"));
  std::vector<Sheet> sheets;
  {
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT NUMERO_DOC, LOTTO, COSTOMAT, COSTOVER, COSTO1, COSTO2 FROM ") +
                 qualified(sheetCatalog, QStringLiteral("tbSdPrd")) +
                 " WHERE NUMERO = ? AND CODICE_CF = ? AND CONFIRM = 1 ORDER BY LOTTO, NUMERO_DOC",
             cn, db::adOpenStatic, db::adLockReadOnly,
             {articleNumber, customer.isNull() ? QVariant(0) : customer});
    for (; !rs->eof(); rs->MoveNext())
      sheets.push_back(
          Sheet{value(*rs, QStringLiteral("NUMERO_DOC")).toLongLong(),
                number(*rs, QStringLiteral("LOTTO")),
                number(*rs, QStringLiteral("COSTOMAT")) + number(*rs, QStringLiteral("COSTOVER")) +
                    number(*rs, QStringLiteral("COSTO1")) + number(*rs, QStringLiteral("COSTO2"))});
    rs->Close();
  }
  if (sheets.empty()) {
    // Yes goes on without sheet rows; No ends the run and keeps nothing of it.
    const int answer = platform::ui::Dialogs::msgBox(
        core::DizionMsg(1542) + ": " + text(row, QStringLiteral("CODICE")).trimmed() + "!\r\n[" +
            core::DizionMsg(1009) + ": " + customer.toString() + "]\r\n\r\n" + core::DizionMsg(126),
        platform::ui::vbYesNo + platform::ui::vbQuestion, QStringLiteral("Zumel"));
    if (answer != platform::ui::vbYes) throw RunStopped{};
    return;
  }
  const Sheet& sheet = fittingSheet(sheets, number(row, QStringLiteral("QUANTITA2")));

  // The article row names its sheet and itself; the sheet's rows refer to both.
  db::Recordset& t = *tgtRows;
  lockCurrent(tgtRows, QStringLiteral("SQZ"));
  const QString ownSqz = QString::number(value(t, QStringLiteral("SQZ")).toLongLong());
  put(t, QStringLiteral("RIFSP"), sheet.key);
  put(t, QStringLiteral("RIFSQZ"), ownSqz);
  t.Update();
  const QVariant reference = value(t, QStringLiteral("RIFOCF"));
  const QString code = text(row, QStringLiteral("CODICE")).toUpper();
  const QVariant delivery = value(*Myrd1, QStringLiteral("DATA"));
  const auto sheetRow = [&](const QString& kind, const QString& description, const QString& unit,
                            double quantity, double unitCost) {
    t.AddNew();
    t.field("NUMERO_DOC") = tgtDoc;
    put(t, QStringLiteral("TIPO"), kind);
    t.field("CODICE") = code;
    t.field("DESCRIZION") = description;
    t.field("UNITA_MIS1") = unit;
    put(t, QStringLiteral("UNITA_MIS2"), 1);
    t.field("QUANTITA") = quantity;
    put(t, QStringLiteral("QUANTITA1"), quantity);
    put(t, QStringLiteral("QUANTITA2"), quantity);
    t.field("NUMERO") = 0;
    t.field("VALUTA") = 1;
    put(t, QStringLiteral("SCON_RICAR"), 0);
    t.field("PREZZ_ACQU") = unitCost;
    put(t, QStringLiteral("PREZZ_SCONT"), unitCost);
    const double amount = unitCost * quantity;
    t.field("PREZZ_VEND") = amount;
    t.field("CODICE_IVA") = ln.vatRate;
    t.field("ALIQCOD") = ln.vatCode;
    put(t, QStringLiteral("PREZZ_IVATO"), CalcTotIvato(0, amount, ln.vatRate, s.NumDecD));
    put(t, QStringLiteral("PREZZ_ORIG"), unitCost);
    t.field("CODICE_CF") = 0;
    put(t, QStringLiteral("DATACONS"), delivery);
    put(t, QStringLiteral("RIFSP"), sheet.key);
    put(t, QStringLiteral("RIFSQZ"), ownSqz);
    put(t, QStringLiteral("RIFOCF"), reference);
  };
  // The cost row: one batch at the sheet's cost per unit.
  sheetRow(QStringLiteral("V"),
           QString(core::DizionMsg(1538) + QLatin1Char('/') + core::DizionMsg(1380)).left(50),
           ln.unit, sheet.batch, sheet.cost);
  t.Update();
  // The work rows: each work centre's quantity per unit of the batch, for the whole batch.
  auto work = db::Recordset::create();
  work->Open(QStringLiteral("SELECT CODICE_CC, NUMLAV_CC, DESCRIZ_CC, UNITA_MIS1, QUANT_CC, "
                            "COSTUNIT_CC, FI FROM ") +
                 qualified(sheetCatalog, QStringLiteral("tbSdPrdd")) +
                 " WHERE NUMERO_DOC = ? AND COALESCE(ESCL, 0) = 0 ORDER BY SQZ",
             cn, db::adOpenStatic, db::adLockReadOnly, {sheet.key});
  for (; !work->eof(); work->MoveNext()) {
    sheetRow(QStringLiteral("L"), text(*work, QStringLiteral("DESCRIZ_CC")),
             text(*work, QStringLiteral("UNITA_MIS1")),
             sheet.batch * number(*work, QStringLiteral("QUANT_CC")),
             number(*work, QStringLiteral("COSTUNIT_CC")));
    put(t, QStringLiteral("CODCENTRO"), value(*work, QStringLiteral("CODICE_CC")));
    put(t, QStringLiteral("NUMLAV"), value(*work, QStringLiteral("NUMLAV_CC")));
    put(t, QStringLiteral("QTAARTLAV"), sheet.batch);
    put(t, QStringLiteral("FI"), value(*work, QStringLiteral("FI")));
    put(t, QStringLiteral("STATO"), 0);
    t.Update();
  }
  work->Close();
  t.MoveLast();
}

}  // namespace docengine::conversion
