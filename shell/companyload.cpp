/*
 * Copies rows of the working company's Access catalogs into the shared session, where the rest of
 * the program reads them as globals. loadWorkingCompany drives a full load: company start-up
 * values, configuration flags, the caller's callback, then the working year. loadWorkingYear can
 * also run alone when just the year changes. Both find their catalogs through PathDitta and
 * DataLogin, so these must be set before the call. Failures come back as -1 and values already
 * stored are not rolled back.
 */
#include "shell/companyload.h"

#include "core/data/dbopen.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/values/datefield.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// The company's start-up values from its rows. A row that is there but lacks a value, or a
// company without the row, gets what a fresh start has: nothing of the previous company stays.
int loadCompanyStartValues() {
  core::Session& s = session();
  // A default-constructed Session supplies the defaults, so the resets below follow its own
  // initial values.
  const core::Session fresh;
  int result = 0;
  {
    db::Connection::Ptr cn;
    const db::Recordset::Ptr conf = openStatement(s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                                                  QStringLiteral("SELECT * FROM tbConf"), cn);
    if (conf) {
      // The reset waits for a successful open, so a failed one leaves the old values and gives -1.
      // It must come before takeContrattiStartValues, which keeps ReteTemp when the column is
      // null.
      s.ReteTemp = fresh.ReteTemp;
      s.NomeTab = fresh.NomeTab;
      if (!conf->eof()) takeContrattiStartValues(conf);
      conf->Close();
    } else {
      result = -1;
    }
  }
  {
    db::Connection::Ptr cn;
    const db::Recordset::Ptr conf1 =
        openStatement(s.PathDitta + QStringLiteral("ANNI.mdf"),
                      QStringLiteral("SELECT DIMCOD, DIMDES, QRYINTEGRCF FROM tbConf1"), cn);
    if (conf1) {
      s.DimCod = fresh.DimCod;
      s.DimDes = fresh.DimDes;
      s.QryIntegrCF = fresh.QryIntegrCF;
      // With a row, all three values are overwritten; the reset above matters when the table is
      // empty.
      if (!conf1->eof()) takeAnniStartValues(conf1);
      conf1->Close();
    } else {
      result = -1;
    }
  }
  return result;
}

}  // namespace

// The connection goes back through cn. Callers declare cn before the recordset, so the recordset
// is destroyed first.
db::Recordset::Ptr openStatement(const QString& path, const QString& sql, db::Connection::Ptr& cn) {
  db::Recordset::Ptr rs;
  if (core::ApriDBAdo(nullptr, nullptr, path, sql, cn, rs) != 0) return nullptr;
  return rs;
}

QString trimmedText(const db::Recordset::Ptr& rs, const QString& column) {
  const QVariant v = rs->field(column).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

void takeContrattiStartValues(const db::Recordset::Ptr& conf) {
  core::Session& s = session();
  const QVariant rete = conf->field(QStringLiteral("RETETEMP")).Value();
  if (!rete.isNull()) s.ReteTemp = rete.toInt();
  // Columns count from 1 and the array from 0: NOMETAB1 fills NomeTab[0], NOMETAB15 fills
  // NomeTab[14].
  for (int i = 0; i < 15; ++i)
    s.NomeTab[size_t(i)] = trimmedText(conf, QStringLiteral("NOMETAB%1").arg(i + 1));
}

void takeAnniStartValues(const db::Recordset::Ptr& conf1) {
  core::Session& s = session();
  // A null column converts to 0 here, so no separate null test is needed.
  s.DimCod = conf1->field(QStringLiteral("DIMCOD")).Value().toInt();
  s.DimDes = conf1->field(QStringLiteral("DIMDES")).Value().toInt();
  s.QryIntegrCF = trimmedText(conf1, QStringLiteral("QRYINTEGRCF"));
}

int loadWorkingCompany(core::MainWindowView* main, QString& step, int& cnOpen,
                       db::Connection::Ptr& cn, db::Recordset::Ptr& rs, db::Recordset::Ptr& rs2,
                       const std::function<bool()>& afterFlags) {
  int result = loadCompanyStartValues();
  if (core::RicavaVariabXX(1, main, step, cnOpen, cn, rs, rs2) != 0) result = -1;
  // Runs even when an earlier part failed; an empty function is skipped.
  if (afterFlags && !afterFlags()) return -1;
  step = QStringLiteral("Configuration completed ...");
  // IvaCod and PathDitta are read from the session in there, so they must be final by now.
  if (loadWorkingYear() != 0) result = -1;
  return result;
}

int loadWorkingYear() {
  core::Session& s = session();
  // For "150324" the digits at offset 4 are "24", which FullYear turns into 2024.
  const int year = core::FullYear(s.DataLogin.trimmed().mid(4, 2).toInt());
  {
    db::Connection::Ptr cn;
    const db::Recordset::Ptr rs =
        openStatement(s.PathDitta + QStringLiteral("ANNI.mdf"),
                      QStringLiteral("SELECT VALUTACOD, VALUTAPRDF FROM tbAnni WHERE ANNO = ") +
                          db::sql::number(qlonglong(year)),
                      cn);
    if (!rs) return -1;
    // Defaults go in once the query has opened, then the row overrides what it has. Without a row
    // the message appears and loading continues with code 6.
    s.ValutaCod = 6;
    s.NumDec = 2;
    s.ValutaPrdf = QStringLiteral("EURO");
    if (rs->eof()) {
      ui::Dialogs::msgBox(core::DizionMsg(135), ui::vbInformation);
    } else {
      const QVariant code = rs->field(QStringLiteral("VALUTACOD")).Value();
      if (!code.isNull()) s.ValutaCod = int(code.toDouble());
      const QVariant name = rs->field(QStringLiteral("VALUTAPRDF")).Value();
      if (!name.isNull()) s.ValutaPrdf = name.toString();
    }
    rs->Close();
  }
  const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
  // A code of 0 or less skips the lookup and NumDec stays 2.
  if (s.ValutaCod > 0) {
    db::Connection::Ptr cn;
    const db::Recordset::Ptr dec =
        openStatement(varie,
                      QStringLiteral("SELECT DECIMALI FROM tbValute WHERE CODICE = ") +
                          db::sql::number(qlonglong(s.ValutaCod)),
                      cn);
    if (!dec) return -1;
    if (!dec->eof() && !dec->field(QStringLiteral("DECIMALI")).Value().isNull())
      s.NumDec = dec->field(QStringLiteral("DECIMALI")).Value().toInt();
    dec->Close();
  }
  db::Connection::Ptr cn;
  const db::Recordset::Ptr vat = openStatement(
      varie,
      QStringLiteral("SELECT TIPO, PERC_IVA, PERC_IND FROM tbAlqIva WHERE CODICE_IVA = ") +
          db::sql::number(qlonglong(s.IvaCod)),
      cn);
  if (!vat) return -1;
  // A default VAT code without its rate gives no rate, never the previous company's.
  const core::Session fresh;
  s.AliqIva = fresh.AliqIva;
  s.PercIva = fresh.PercIva;
  s.PercInd = fresh.PercInd;
  if (!vat->eof()) {
    // Cut or padded to exactly 30 characters: a one-letter TIPO is followed by 29 spaces.
    s.AliqIva = vat->field(QStringLiteral("TIPO")).Value().toString().left(30).leftJustified(30);
    s.PercIva = vat->field(QStringLiteral("PERC_IVA")).Value().toFloat();
    s.PercInd = vat->field(QStringLiteral("PERC_IND")).Value().toFloat();
  }
  vat->Close();
  return 0;
}

void openFiscalWarehouse() {
  core::Session& s = session();
  // Dropped before the flag is tested, so the previous company's connection never stays in the
  // session.
  s.CnFiscMg.reset();
  if (!s.FiscMg) return;
  db::Recordset::Ptr none;
  db::Connection::Ptr fisc;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("MOVIMENT.mdf"), QString(),
                      fisc, none) == 0)
    s.CnFiscMg = fisc;
  else
    s.FiscMg = false;
}

}  // namespace shell
