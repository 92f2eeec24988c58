#include "docengine/stock.h"

#include <QDate>
#include <optional>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "docengine/controls.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"

namespace docengine {

namespace db = platform::db;

namespace {

// Fills a chooser from "SELECT CODICE, TIPO FROM <table> ORDER BY CODICE" of a catalog.
void fillChooser(Chooser& chooser, const QString& catalogFile, const QString& table) {
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  const QString sql =
      QStringLiteral("SELECT CODICE, TIPO FROM ") + table + QStringLiteral(" ORDER BY CODICE");
  if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + catalogFile, sql, cn, rs) ==
      0) {
    for (; !rs->eof(); rs->MoveNext())
      chooser.addItem(rs->field(QStringLiteral("CODICE")).toString().trimmed().rightJustified(2) +
                      QLatin1Char(' ') + rs->field(QStringLiteral("TIPO")).toString().left(12));
  }
  if (rs && rs->isOpen()) rs->Close();
  if (cn && cn->isOpen()) cn->Close();
}

// A commitment date: the delivery date text as a date at midnight, kept as ISO text.
QString commitmentDate(const QString& dateText) {
  const QDate d = documentDate(dateText);
  return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T00:00:00")
                     : QString();
}

}  // namespace

void GestDepp(Chooser& chooser) {
  core::runProcedure(QStringLiteral("Sect. GestDepp()"), [&] {
    fillChooser(chooser, QStringLiteral("ARTICOLI.mdf"), QStringLiteral("tbDepositi"));
  });
}

void GestDeppOnOff(Chooser& depositTool, db::Recordset* header, db::Recordset* rows, bool enabled) {
  core::runProcedure(QStringLiteral("Sect. GestDeppOnOff()"), [&] {
    if (!rows)
      depositTool.setEnabled(true);
    else
      depositTool.setEnabled(enabled && rows->RecordCount() < 1);
    if (!header || header->bof() || header->eof() ||
        header->field(QStringLiteral("DEPOSITO")).isNull()) {
      depositTool.setListIndex(0);
      return;
    }
    const int d = header->field(QStringLiteral("DEPOSITO")).Value().toInt();
    if (d != depositTool.listIndex()) depositTool.setListIndex(d);
  });
}

void GestBollett(Chooser& booksTool, const QString& yy) {
  core::runProcedure(QStringLiteral("Sect. GestBollett()"), [&] {
    // The year goes into the table name only through the name builder's check.
    const QString books = QStringLiteral("tbBol") + movementTable(yy).right(2);
    booksTool.clear();
    fillChooser(booksTool, QStringLiteral("BOLLE.mdf"), books);
    booksTool.setVisible(true);
    if (booksTool.count() > 0) booksTool.setListIndex(0);
  });
}

int BlockDB0(const QString& suffix, qlonglong article, qlonglong parcel, const QString& side,
             qlonglong document, QString& deliveryDate, const db::ConnectionPtr& articoli,
             db::RecordsetPtr& rs, double change) {
  return core::runProcedureBox(
      QStringLiteral("Sect. BlockDB0() (") + QString::number(article) + QLatin1Char(')'), [&] {
        if (deliveryDate.trimmed().isEmpty()) deliveryDate = core::session().DataLogin;
        // The main deposit's reference is an empty text, never NULL: a null text would be
        // written as NULL and never found again; rows written so are found as well.
        const QString deposit = suffix.trimmed().isEmpty() ? QStringLiteral("") : suffix.trimmed();
        QString where = QStringLiteral("COALESCE(RIFMAG, '') = ?");
        QVariantList params{deposit};
        if (parcel > 0) {
          where += QStringLiteral(" AND SQZ = ?");
          params << parcel;
        }
        QString s = side.trimmed();
        int subMode = 0;
        if (s.size() >= 2) {
          subMode = s.mid(1).toInt();
          s = s.left(1);
        }
        if (change != 0) {
          where += QStringLiteral(" AND TIPO = ? AND RIFORD = ?");
          params << s << document;
        }
        if (!rs) rs = db::Recordset::create();
        if (rs->isOpen()) rs->Close();
        rs->Open(QStringLiteral("SELECT * FROM tbSituaz0 WHERE ") + where +
                     QStringLiteral(" ORDER BY ID"),
                 articoli, db::adOpenKeyset, db::adLockOptimistic, params);
        // Every row is written through the recordset, so a row another workstation holds
        // refuses the write; the transaction then takes back what was written before it. A
        // posting that is under way on the connection carries the change in its own
        // transaction, which then ends with the posting.
        std::optional<db::TransactionScope> tx(std::in_place, articoli);
        try {
          if (change == 0) {
            while (!rs->eof()) {
              rs->Delete();
              rs->MoveNext();
            }
          } else if (subMode == 1) {
            const QString date = commitmentDate(deliveryDate);
            for (; !rs->eof(); rs->MoveNext()) {
              rs->field(QStringLiteral("DATA")) = date;
              rs->Update();
            }
          } else if (!rs->eof()) {
            const double q = rs->field(QStringLiteral("QUANTITA")).toDouble();
            const double now = change < 0 ? q - (-change) : q + change;
            if (now == 0) {
              rs->Delete();
            } else {
              rs->field(QStringLiteral("QUANTITA")) = now;
              rs->Update();
            }
          } else if (change > 0) {
            rs->AddNew();
            rs->field(QStringLiteral("RIFMAG")) = deposit;
            rs->field(QStringLiteral("NUMERO")) = article;
            rs->field(QStringLiteral("SQZ")) = parcel;
            rs->field(QStringLiteral("TIPO")) = s;
            rs->field(QStringLiteral("RIFORD")) = document;
            rs->field(QStringLiteral("DATA")) = commitmentDate(deliveryDate);
            rs->field(QStringLiteral("QUANTITA")) = change;
            rs->Update();
          }
          tx->commit();
        } catch (...) {
          // What it began is rolled back; a joined posting is marked so that it rolls back.
          tx.reset();
          if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
          rs->Requery();
          throw;
        }
        return 0;
      });
}

}  // namespace docengine
