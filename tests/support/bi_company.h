#pragma once
// A company for the BI analyses, written into a test installation's catalogs: customers with
// rich-text notes, articles with categories, bills and variants, sales and accompanying
// invoices over two years, customer orders with open and fulfilled rows, job orders with rows,
// production sheets,
// price lists with open and closed rows, suppliers and alternative codes, and the accounting
// of the bank register: accounts, causes, bank balances and a year's journal.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "core/session/session.h"
#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "tests/support/backend.h"

namespace testsupport {

class BiCompany {
 public:
  explicit BiCompany(const TempInstallation& inst) : inst_(inst) {}

  platform::db::Connection::Ptr open(const char* catalog) const {
    const QString name = QLatin1String(catalog);
    const QString folder =
        name == QLatin1String("VARIE") ? core::session().PathAltro : core::session().PathDitta;
    return inst_.open(folder + name + QStringLiteral(".mdf"));
  }
  platform::db::Connection::Ptr table(const char* catalog, const QString& name) const {
    auto cn = open(catalog);
    platform::db::schema::ensureTable(*cn, name);
    return cn;
  }

  // Categories 1 "UTENSILI" (with subcategories 2 "LAME" and 3 "PUNTE") and 4 "RICAMBI";
  // materials 1 "ACCIAIO".
  void categories() const {
    auto varie = open("VARIE");
    varie->Execute(QStringLiteral("DELETE FROM tbSettori"));
    const QList<std::tuple<int, QString, QString>> rows = {
        {1, "UTENSILI", ""}, {2, "LAME", "1"}, {3, "PUNTE", "1"}, {4, "RICAMBI", ""}};
    for (const auto& [code, name, sub] : rows)
      varie->Execute(
          QStringLiteral("INSERT INTO tbSettori (CODICE, XXX, SOTTOCATEGORIA) VALUES (?, ?, ?)"),
          {code, name, sub});
    varie->Execute(QStringLiteral("DELETE FROM tbMateriali"));
    varie->Execute(QStringLiteral("INSERT INTO tbMateriali (CODICE, XXX) VALUES (1, 'ACCIAIO')"));
  }

  // Articles: 1 "A1" (categories 1/2/3, a bill with costs 10 and 5, DIST 1), 2 "A2" (4, no
  // subcategory, DIST 0), 3 "A3" (1/2, no bill).
  void articles() const {
    auto art = open("ARTICOLI");
    art->Execute(QStringLiteral("DELETE FROM tbArticoli"));
    art->Execute(QStringLiteral("DELETE FROM tbDist"));
    const QList<QVariantList> rows = {
        {1, "A1", "LAMA 100", "PZ", 1, 2, 3, "1", 100.0, 50.0},
        {2, "A2", "RICAMBIO", "NR", 4, QVariant(), QVariant(), "0", 0.0, 0.0},
        {3, "A3", "PUNTA 8", "PZ", 1, 2, QVariant(), "0", 8.0, 80.0}};
    for (const QVariantList& r : rows)
      art->Execute(QStringLiteral("INSERT INTO tbArticoli (NUMERO, CODICE, DESCRIZION, UNITA_MIS1, "
                                  "CODICE_CAT, CODICE_CATT1, CODICE_CATT2, DIST, LARGHEZZA, "
                                  "ALTEZZA, CODICE_MAT, CODICE1, QTAPL) VALUES (?, ?, ?, ?, ?, ?, "
                                  "?, ?, ?, ?, 1, 'X-' || ?, 10)"),
                   r + QVariantList{r.value(1)});
    art->Execute(
        QStringLiteral("INSERT INTO tbDist (NUMERO, CODICE, COST_MAT, COST_LAV, "
                       "PREZZ_VEN1) VALUES (1, 'A1', 10, 5, 30)"));
  }

  // Customers 1 "ROSSI SRL", 2 "BIANCHI SPA" and 3 "VERDI SNC" (suspended), with notes.
  void customers(const QStringList& notes = {}) const {
    auto cli = open("CLIENTI");
    cli->Execute(QStringLiteral("DELETE FROM tbClienti"));
    const QStringList names{"ROSSI SRL", "BIANCHI SPA", "VERDI SNC"};
    for (int i = 0; i < names.size(); ++i)
      cli->Execute(QStringLiteral("INSERT INTO tbClienti (CODICE, NOMINATIVO, LOCALITA, NAZIONE, "
                                  "TIPANA, ZONA, CODICEPLUS, SOSP_CF, NOTE_VARIE) VALUES (?, ?, "
                                  "'ROMA', 'IT', 'C', 'NORD', ?, ?, ?)"),
                   {i + 1, names.at(i), QString(QStringLiteral("P") + QString::number(i + 1)),
                    i == 2 ? 1 : 0, notes.value(i)});
  }

  // `count` invoices of a kind and year ("FV", "23"), one article row each (A1, A2, A3 in turn,
  // price 10 + i), the customers 1 and 2 in turn, dated the day `i` of the month `month(i)` as
  // "ddmmyyyy" (month first for US installations).
  void invoices(
      const QString& kind, const QString& yy, int count,
      const std::function<int(int)>& month = [](int) { return 3; }) const {
    auto fat = table("FATTURE", QStringLiteral("tbMov") + kind + yy);
    platform::db::schema::ensureTable(*fat, QStringLiteral("tbMovv") + kind + yy);
    const bool us = core::session().IsoPaese == QLatin1String("US");
    for (int i = 1; i <= count; ++i) {
      const QString day = QStringLiteral("%1").arg(1 + (i - 1) % 28, 2, 10, QChar(u'0'));
      const QString mm = QStringLiteral("%1").arg(month(i), 2, 10, QChar(u'0'));
      const QString date = (us ? mm + day : day + mm) + QStringLiteral("20") + yy;
      const qlonglong doc = inserted(
          *fat,
          QStringLiteral("INSERT INTO tbMov") + kind + yy +
              QStringLiteral(" (NUMERO, DATA, CODICE_CF, NOMIN_CF, CODICE_AG, CODICE_AG1, "
                             "ZONA, NAZIONE) VALUES (?, ?, ?, ?, 7, 8, 'X', 'Y') RETURNING "
                             "NUMERO_DOC"),
          {i, date, 1 + (i - 1) % 2, QString::fromLatin1(i % 2 ? "ROSSI SRL" : "BIANCHI SPA")});
      fat->Execute(QStringLiteral("INSERT INTO tbMovv") + kind + yy +
                       QStringLiteral(" (NUMERO_DOC, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                                      "PREZZ_VEND, PREZZ_SCONT, DIST) VALUES (?, ?, 'RIGA', 'PZ', "
                                      "2, ?, ?, '9')"),
                   {doc, QString(QStringLiteral("A") + QString::number(1 + (i - 1) % 3)), 10.0 + i,
                    9.0 + i});
    }
  }

  // Customer orders: 1 (31/12/2024, not fulfilled) with an open row A1, a fulfilled row A2 and
  // a text row; 2 (01/02/2025, RUNDOC 1) with an open row A3; 3 without total, with an open
  // row. Returns the key of order 1. Production sheets: A1 for customer 1 of lot 11, A3 of
  // lot 5.
  qlonglong orders() const {
    auto mov = table("MOVIMENT", QStringLiteral("tbMovOC"));
    platform::db::schema::ensureTable(*mov, QStringLiteral("tbMovvOC"));
    mov->Execute(QStringLiteral("DELETE FROM tbMovOC"));
    mov->Execute(QStringLiteral("DELETE FROM tbMovvOC"));
    const QList<QVariantList> heads = {{"1", "31122024", "31012025", 0, 100.0},
                                       {"2", "01022025", "28022025", 1, 50.0},
                                       {"3", "05022025", "28022025", 0, 0.0}};
    QList<qlonglong> keys;
    for (const QVariantList& h : heads)
      keys << inserted(*mov,
                       QStringLiteral("INSERT INTO tbMovOC (NUMERO, DATA, DATACONS, RUNDOC, "
                                      "TOTXXX, CODICE_CF, NOMIN_CF) VALUES (?, ?, ?, ?, ?, 1, "
                                      "'ROSSI SRL') RETURNING NUMERO_DOC"),
                       h);
    const QList<QVariantList> rows = {{keys[0], 1, "A1", 0, "20012025"},
                                      {keys[0], 2, "A2", 1, "20012025"},
                                      {keys[0], 0, "", 0, ""},
                                      {keys[1], 3, "A3", 0, "20022025"},
                                      {keys[2], 1, "A1", 0, "20022025"}};
    for (const QVariantList& r : rows)
      mov->Execute(QStringLiteral("INSERT INTO tbMovvOC (NUMERO_DOC, NUMERO, CODICE, RUN, "
                                  "DATACONS, DESCRIZION, QUANTITA, QUANTITA1, QUANTITA2, "
                                  "PREZZ_SCONT, PREZZ_VEND, ESCL) VALUES (?, ?, ?, ?, ?, 'RIGA', "
                                  "3, 1, 4, 9.5, 10, 0)"),
                   r);
    auto prod = table("PRODUZ", QStringLiteral("tbSdPrd"));
    prod->Execute(QStringLiteral("DELETE FROM tbSdPrd"));
    prod->Execute(
        QStringLiteral("INSERT INTO tbSdPrd (NUMERO, CODICE, DESCRIZION, CODICE_CF, "
                       "LOTTO, AX, BX, CX, CODICE_MAT, PESO, TOTCONC, TOTCONC1) VALUES "
                       "(1, 'A1', 'LAMA 100', 1, 11, 100, 50, 2, 1, 0.4, 120, 0)"));
    prod->Execute(
        QStringLiteral("INSERT INTO tbSdPrd (NUMERO, CODICE, DESCRIZION, CODICE_CF, "
                       "LOTTO, TOTCONC, TOTCONC1) VALUES (3, 'A3', 'PUNTA 8', 1, 5, 0, "
                       "0)"));
    return keys[0];
  }

  // Job orders of 2024 (1: customer 1, rows A1 state 1, A3 state 2 and a work row) and of 2025
  // (1: a row A2 delivered on 10/02/2025), the 2024 one tied to customer order `order`.
  void jobOrders(qlonglong order) const {
    auto com = table("COMMESSE", QStringLiteral("tbCom24"));
    for (const char* t : {"tbComm24", "tbCom25", "tbComm25"})
      platform::db::schema::ensureTable(*com, QLatin1String(t));
    for (const char* yy : {"24", "25"}) {
      const QString y = QLatin1String(yy);
      com->Execute(
          QStringLiteral("INSERT INTO tbCom") + y +
              QStringLiteral(" (NUMERO_DOC, NUMEROBIS, DATA, DATAINIZLAV, RUNDOC, "
                             "CODICE_CF, NOMIN_CF, DESCRIZIONE, RIFORD) VALUES (1, '', "
                             "?, ?, 0, 1, 'ROSSI SRL', 'COMMESSA', ?)"),
          {QString(QStringLiteral("100120") + y), QString(QStringLiteral("150120") + y), order});
    }
    const QList<QVariantList> rows = {{"24", "A", "A1", 1, "01022024"},
                                      {"24", "A", "A3", 2, "15022024"},
                                      {"24", "L", "", 0, "15022024"},
                                      {"25", "A", "A2", 0, "10022025"}};
    for (const QVariantList& r : rows)
      com->Execute(QStringLiteral("INSERT INTO tbComm") + r.at(0).toString() +
                       QStringLiteral(" (NUMERO_DOC, TIPO, CODICE, STATO, DATACONS, DESCRIZION, "
                                      "QUANTITA2) VALUES (1, ?, ?, ?, ?, 'RIGA', 5)"),
                   r.mid(1));
  }

  // Price rows of customer 1 (NOMINATIVO "ROSSI SRL"): `rows` of {article number, code,
  // DATA1, DATA2 (null for an open row), LISTINO, QUANTITA, SIMUL}.
  void priceRows(const QList<QVariantList>& rows) const {
    auto art = open("ARTICOLI");
    art->Execute(QStringLiteral("DELETE FROM tbListP"));
    for (const QVariantList& r : rows)
      art->Execute(
          QStringLiteral("INSERT INTO tbListP (NUMERO, CODICE, CODICE_CF, NOMINATIVO, "
                         "DATA1, DATA2, LISTINO, QUANTITA, SIMUL, SCONTO) VALUES (?, ?, 1, "
                         "'ROSSI SRL', ?, ?, ?, ?, ?, 0)"),
          r);
  }

  // The bank register: bank accounts {description, account, bank number} of the chart of
  // accounts (and the cash account), causes 1 on the first account and 2 on the second, bank
  // rows with balances {bank number, SALDO2, SALDO12}, and `journal` registrations of 2024 on
  // the accounts in turn (debit and credit alternately, amount 10 + i) and one on the cash.
  void bankRegister(const QList<QVariantList>& accounts, const QList<QVariantList>& balances,
                    int journal) const {
    auto contab = open("CONTAB");
    contab->Execute(QStringLiteral("DELETE FROM tbPConti"));
    contab->Execute(QStringLiteral("DELETE FROM tbCaus"));
    contab->Execute(QStringLiteral("DELETE FROM tbCauss"));
    for (const QVariantList& a : accounts)
      contab->Execute(
          QStringLiteral("INSERT INTO tbPConti (DESCR1, CODCONTO, RIFBANCA) VALUES (?, ?, ?)"), a);
    contab->Execute(QStringLiteral(
        "INSERT INTO tbPConti (DESCR1, CODCONTO, RIFBANCA) VALUES ('CASSA', 'C99', 0)"));
    contab->Execute(
        QStringLiteral("INSERT INTO tbCaus (NUMERO, CAUSALE, NOTE) VALUES (1, "
                       "'VERSAMENTO', 'IN BANCA'), (2, 'BONIFICO', 'A FORNITORE')"));
    if (!accounts.isEmpty())
      contab->Execute(QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO) VALUES (1, ?)"),
                      {accounts.at(0).at(1)});
    if (accounts.size() > 1)
      contab->Execute(QStringLiteral("INSERT INTO tbCauss (NUMERO, CODCONTO) VALUES (2, ?)"),
                      {accounts.at(1).at(1)});
    auto banks = open("XIMPOSTAZ");
    banks->Execute(QStringLiteral("DELETE FROM tbBanche"));
    for (const QVariantList& b : balances)
      banks->Execute(
          QStringLiteral("INSERT INTO tbBanche (RIFBANCA, SALDO2, SALDO12) VALUES (?, ?, ?)"), b);
    auto pn = table("CONTABPN", QStringLiteral("tbPNota24"));
    platform::db::schema::ensureTable(*pn, QStringLiteral("tbPNotaa24"));
    pn->Execute(QStringLiteral("DELETE FROM tbPNota24"));
    pn->Execute(QStringLiteral("DELETE FROM tbPNotaa24"));
    for (int i = 0; i <= journal; ++i) {
      const bool cash = i == journal;
      const qlonglong reg =
          inserted(*pn,
                   QStringLiteral("INSERT INTO tbPNota24 (DATAREG, NOTE, CAUSALE) VALUES (?, ?, "
                                  "'VERSAMENTO') RETURNING NUMREG"),
                   {QString(QStringLiteral("%1").arg(1 + i % 28, 2, 10, QChar(u'0')) +
                            QStringLiteral("0224")),
                    QString(QStringLiteral("REG ") + QString::number(i))});
      const QString descr = cash || accounts.isEmpty()
                                ? QStringLiteral("CASSA")
                                : accounts.at(i % accounts.size()).at(0).toString();
      pn->Execute(QStringLiteral("INSERT INTO tbPNotaa24 (NUMREG, DESCR1, DAREAVERE, IMPORTO, "
                                 "IMPORTO1) VALUES (?, ?, ?, ?, ?)"),
                  {reg, descr, QString::fromLatin1(i % 2 ? "A" : "D"), 10.0 + i, 10.0 + i});
    }
  }

  // The key an INSERT ... RETURNING gives back.
  static qlonglong inserted(platform::db::Connection& cn, const QString& sql,
                            const QVariantList& params) {
    QSqlQuery q = cn.exec(sql, params);
    return q.next() ? q.value(0).toLongLong() : 0;
  }

 private:
  const TempInstallation& inst_;
};

}  // namespace testsupport
