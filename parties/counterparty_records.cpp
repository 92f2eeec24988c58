// Creation, copy into the other table and deletion of the counterparty window's records
// (the print menu is in counterparty_prints.cpp).
#include <QSqlQuery>
#include <QWidget>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/listcard.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "office/docfiles.h"
#include "parties/counterparties.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

namespace parties {

namespace {

namespace db = platform::db;
namespace ui = platform::ui;

// The list's recordset when a record of it is current (the data control's Tag 0 says none).
db::RecordsetPtr currentList(db::DataControl* list) {
  const db::RecordsetPtr rs = list ? list->recordset() : nullptr;
  if (!rs || !rs->isOpen() || rs->RecordCount() == 0 || rs->bof() || rs->eof()) return nullptr;
  if (list->Tag().trimmed() == QLatin1String("0")) return nullptr;
  return rs;
}

// A connection of the list's workstation to the list's catalog, for a write of its own.
db::ConnectionPtr ownConnection(const db::RecordsetPtr& list) {
  auto cn = db::Connection::create();
  cn->Open(list->ActiveConnection()->ConnectionString());
  return cn;
}

QString letterOf(const CounterpartyKind& kind) { return QString(QLatin1Char(kind.tableLetter())); }

// One usage check before a deletion: a table of a catalog of the company whose rows name the
// counterparty in CODICE_CF.
struct UsageCheck {
  const char* catalog;
  QString table;
  const char* extra;
};

QList<UsageCheck> usageChecks(const CounterpartyKind& kind) {
  const QString yy = core::session().AnnoSuff;
  if (kind.customers())
    return {{"FATTURE", docengine::docTable(10, yy), ""},
            {"FATTURE", docengine::docTable(16, yy), ""},
            {"BOLLE", docengine::deliveryNoteTable(QString(), yy), " AND CLFR_CAUS = 'C'"},
            {"FATTURE", docengine::docTable(14, yy), ""},
            {"ARTICOLI", QStringLiteral("tbCodAlt"), ""},
            {"FATTURE", docengine::docTable(13, yy), ""}};
  return {{"FATTURE", docengine::docTable(11, yy), ""},
          {"ARTICOLI", QStringLiteral("tbArtForn"), ""},
          {"BOLLE", docengine::receivingNoteTable(yy), " AND CLFR_CAUS = 'F'"}};
}

// Runs the usage checks in their order: true when the counterparty may go; false after message
// 47 (a check found a row) or after the database layer reported a catalog it could not open.
bool unused(const CounterpartyKind& kind, const QVariant& code) {
  ui::Hourglass wait;
  for (const UsageCheck& c : usageChecks(kind)) {
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(
            nullptr, nullptr,
            core::session().PathDitta + QLatin1String(c.catalog) + QStringLiteral(".mdf"),
            QString(), cn, none) != 0)
      return false;
    QSqlQuery q = cn->exec(QStringLiteral("SELECT NUMERO FROM ") + c.table +
                               QStringLiteral(" WHERE CODICE_CF = ?") + QLatin1String(c.extra) +
                               QStringLiteral(" LIMIT 1"),
                           {code});
    const bool used = q.next();
    q.finish();
    cn->Close();
    if (used) {
      ui::restorePointer();
      core::ListCard::showMessage(47);
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<qint64> addNewCounterparty(const CounterpartyKind& kind, db::DataControl* list) {
  return core::runProcedure(
      QStringLiteral("Sect. NuovaAnag()"),
      [&]() -> std::optional<qint64> {
        const db::RecordsetPtr rs = list ? list->recordset() : nullptr;
        if (!rs || !rs->isOpen()) return std::nullopt;
        QString key = QStringLiteral("CODICE"), extra, date;
        int packages = 0;
        const qlonglong expected = docengine::RifRec00(
            rs->ActiveConnection(), QLatin1String(kind.table), key, extra, packages, date, 0, 0);
        if (expected <= 0) return std::nullopt;
        if (core::AggRecAdo(2, rs, QStringLiteral("NOMINATIVO"),
                            QVariant(core::session().AutoCda + QString::number(expected))) != 0)
          return std::nullopt;
        // The code the database gave the row comes back with the insert.
        const QVariant code = rs->field("CODICE").Value();
        if (code.isNull()) return std::nullopt;
        return code.toLongLong();
      },
      std::optional<qint64>());
}

void writeNewCounterpartyDefaults(const CounterpartyKind& kind, const db::RecordsetPtr& card) {
  core::runProcedure(QStringLiteral("Sect. NuovaAnag()"), [&] {
    if (!card || !card->isOpen() || card->bof() || card->eof()) return;
    const core::Session& s = core::session();
    auto set = [&](const char* column, const QVariant& value) {
      card->field(QLatin1String(column)).setValue(value);
    };
    set("NUOVO", 1);
    if (kind.customers()) {
      set("PREZZ_LIST", 1);
      if (s.PrdFsc) set("RICARSCON", 1);
    }
    for (const char* bank : {"VAR2", "VAR22", "VAR3"}) set(bank, QString());
    set("ALIQCOD", s.IvaCod);
    set("ALIQIVA", s.AliqIva);
    set("PERC_IVA", double(s.PercIva));
    set("PERC_IND", double(s.PercInd));
    set("LINGUART", core::DizionMsg(1071));
    set("VALUTA", s.ValutaPrdf);
    set("NAZIONE", s.Nazione);
    set("ISO", s.IsoPaese);
    if (s.IsoPaese != QLatin1String("IT")) set("CEE", 0);
    if (kind.carriers()) set("VETTORE", 1);
    for (const char* option : {"GESTPART", "STMPALLEG", "IMPDATIAC"}) set(option, 1);
  });
}

bool TrasfAnag(const CounterpartyKind& kind, db::DataControl* list) {
  const db::RecordsetPtr rs = currentList(list);
  if (!rs) {
    core::ListCard::showMessage(5);
    return false;
  }
  const int question = kind.customers() ? 163 : 162;
  if (!core::ListCard::askMessage(question)) return false;
  const QString source = QLatin1String(kind.table);
  const QString target =
      kind.customers() ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
  bool copied = false;
  core::runProcedure(QStringLiteral("Sect. TrasfAnag()"), [&] {
    const QVariant code = rs->field("CODICE").Value();
    const QString name = rs->field("NOMINATIVO").toString().trimmed();
    const db::ConnectionPtr cn = ownConnection(rs);
    {
      QSqlQuery q = cn->exec(
          QStringLiteral("SELECT CODICE FROM ") + target + QStringLiteral(" WHERE NOMINATIVO = ?"),
          {name});
      const bool present = q.next();
      q.finish();
      if (present) {
        core::ListCard::showMessage(159);
        return;
      }
    }
    // The new row is written whole or not at all: its name, the columns both tables have,
    // and the resets.
    db::TransactionScope tx(cn);
    auto from = db::Recordset::create();
    from->Open(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" WHERE CODICE = ?"), cn,
               db::adOpenKeyset, db::adLockReadOnly, {code});
    if (from->RecordCount() == 0) {
      core::ListCard::showMessage(5);
      return;
    }
    auto to = db::Recordset::create();
    to->Open(QStringLiteral("SELECT * FROM ") + target + QStringLiteral(" LIMIT 0"), cn,
             db::adOpenKeyset, db::adLockOptimistic);
    int lockFlag = 0;
    if (core::BlockDBAdo(2, to, QString(), lockFlag) != 0) return;
    to->field("NOMINATIVO").setValue(from->field("NOMINATIVO").Value());
    if (target == QLatin1String("tbClienti")) {
      to->field("PREZZ_LIST").setValue(1);
      if (core::session().PrdFsc) to->field("RICARSCON").setValue(1);
    }
    to->Update();
    // The source's columns that the target lacks are left out (CopiaRecord skips them).
    if (core::CopiaRecord(3, to, from, QStringLiteral("CODICE"), 0) != 0) return;
    // The payment share is emptied: a blank text, or 0 where the column holds a number.
    db::Field share = to->field("PCPART");
    share.setValue(share.Type() == db::FieldType::Text ? QVariant(QString()) : QVariant(0));
    for (const char* reset : {"CODICE_CAUS", "RITENUTA", "PREFATTURA", "CODCAUSRIT"})
      to->field(QLatin1String(reset)).setValue(0);
    to->Update();
    tx.commit();
    copied = true;
  });
  if (copied) core::ListCard::showMessage(43);
  return copied;
}

bool CancAnag(const CounterpartyKind& kind, db::DataControl* list) {
  const db::RecordsetPtr rs = currentList(list);
  if (!rs) {
    core::ListCard::showMessage(5);
    return false;
  }
  const core::Session& s = core::session();
  const QVariant code = rs->field("CODICE").Value();
  const QString name = rs->field("NOMINATIVO").toString();
  if (!s.UtService &&
      !core::runProcedure(
          QStringLiteral("Sect. CancAnag()"), [&] { return unused(kind, code); }, false))
    return false;
  if (ui::Dialogs::msgBox(core::DizionMsg(3) + core::kCrLf + core::kCrLf + QStringLiteral("[") +
                              name.trimmed() + QStringLiteral("]"),
                          ui::vbYesNo + ui::vbQuestion, QStringLiteral("Zumel")) != ui::vbYes)
    return false;
  const QString table = QLatin1String(kind.table);
  const QString letter = letterOf(kind);
  bool locked = false, deleted = false;
  // The window's list grid stays disabled, marked "X", while the deletion runs.
  auto* window = qobject_cast<QWidget*>(list->parent());
  QWidget* grid = window ? window->findChild<QWidget*>(QStringLiteral("GridCF")) : nullptr;
  if (grid) {
    grid->setEnabled(false);
    ui::SetTag(grid, QStringLiteral("X"));
  }
  core::runProcedure(QStringLiteral("Sect. CancAnag()"), [&] {
    ui::Hourglass wait;
    const db::ConnectionPtr cn = ownConnection(rs);
    // The last sale prices live in the company's ARTICOLI, attached before the transaction.
    QString articoli = QStringLiteral("ARTICOLI");
    if (kind.customers()) {
      core::ElabNomeDB(articoli, s.PathDitta);
      cn->ensureAttached(articoli);
    }
    // The counterparty and everything that hangs on it go together: a row another workstation
    // holds stops the deletion before anything is deleted, and the attachment files go only
    // once the rows are gone for good.
    db::TransactionScope tx(cn);
    if (core::lockKeysForTransaction(cn, table, {code}) != 0) return;
    locked = true;
    auto remove = [&](const QString& from, const QString& key) {
      const QString where = key + QStringLiteral(" = ?");
      core::writeLockedRows(cn, from, where, {code}, [&] {
        cn->Execute(QStringLiteral("DELETE FROM ") + from + QStringLiteral(" WHERE ") + where,
                    {code});
      });
    };
    bool lastPrices = false;
    if (kind.customers()) {
      QSqlQuery q =
          cn->exec(QStringLiteral("SELECT ULTVEND FROM tbClienti WHERE CODICE = ?"), {code});
      lastPrices = q.next() && q.value(0).toInt() != 0;
      q.finish();
    }
    remove(QStringLiteral("tbSedi") + letter, QStringLiteral("CODICE"));
    remove(QStringLiteral("tbEmail") + letter, QStringLiteral("CODICE"));
    if (office::DocCmdCancC(QString::number(kind.code), s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                            QStringLiteral("tbDocc"), letter, code.toLongLong(), QString()) != 0)
      return;
    if (lastPrices)
      remove(tx.table(articoli, QStringLiteral("tbUltVend")), QStringLiteral("CODICE_CF"));
    remove(table, QStringLiteral("CODICE"));
    tx.commit();
    deleted = true;
  });
  if (grid) grid->setEnabled(true);
  if (locked)
    core::runProcedure(QStringLiteral("Sect. CancAnag()"), [&] {
      rs->Requery();
      if (rs->RecordCount() == 0) return;
      if (deleted) {
        if (!s.FastExe) rs->MoveLast();
      } else {
        rs->MoveFirst();
        rs->Find(QStringLiteral("CODICE = ") + QString::number(code.toLongLong()));
        if (rs->eof()) rs->MoveFirst();
      }
    });
  if (grid) ui::SetTag(grid, QString());
  return deleted;
}

}  // namespace parties
