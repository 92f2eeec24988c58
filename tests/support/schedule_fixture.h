#pragma once
// Payment terms, counterparties, instalments and open items for the payment-schedule and
// open-item tests: a fresh installation with the terms of VARIE, the counterparties of
// CLIENTI and the instalment and open-item tables of ANNI, rows written and read as texts.

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/session/session.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

// A disconnected row with these columns (text), being added, with these values.
inline platform::db::Recordset::Ptr disconnectedRow(const QStringList& fields,
                                                    const QVariantMap& values = {}) {
  auto rs = platform::db::Recordset::create();
  for (const QString& f : fields) rs->appendField(f);
  rs->Open();
  rs->AddNew();
  for (auto it = values.begin(); it != values.end(); ++it) rs->field(it.key()) = it.value();
  return rs;
}

class ScheduleTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    if (IsSkipped()) return;
    core::Session& s = core::session();
    s.NumDec = 2;
    s.FmtData6 = "ddmmyy";
    s.AutoFatt = false;
    s.AutoFattCod = 0;
    s.NoScPgCl = false;
    s.NoScPgFr = false;
    s.DataLogin = "150325";
    s.AnnoSuff = "25";
    varie = inst->open(s.PathAltro + "VARIE.mdf");
    anni = inst->open(s.PathDitta + "ANNI.mdf");
    clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
    for (const char* t : {"tbPagam"}) platform::db::schema::ensureTable(*varie, t);
    for (const char* t : {"tbSosp", "tbSospA", "tbPartite"})
      platform::db::schema::ensureTable(*anni, t);
    for (const char* t : {"tbClienti", "tbFornitori"})
      platform::db::schema::ensureTable(*clienti, t);
  }
  void TearDown() override {
    varie.reset();
    anni.reset();
    clienti.reset();
    DocumentTest::TearDown();
  }

  static void insert(platform::db::Connection& cn, const QString& table,
                     const QVariantMap& values) {
    insertRow(cn, table, values);
  }
  // Terms with these values over the defaults of one instalment at the end of the month.
  void addTerms(int code, const QVariantMap& values) {
    QVariantMap v{{"CODICE_PAG", code}, {"TIPO", QString("TERMS " + QString::number(code))},
                  {"NUMERO_RATE", 1},   {"INIZIO_SCAD", 2},
                  {"INTERVALLO", 2},    {"TP", 3}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    insert(*varie, "tbPagam", v);
  }
  void addParty(const QString& table, int code, const QVariantMap& values) {
    QVariantMap v{{"CODICE", code}, {"NOMINATIVO", QString("PARTY " + QString::number(code))}};
    for (auto it = values.begin(); it != values.end(); ++it) v.insert(it.key(), it.value());
    insert(*clienti, table, v);
  }
  // The rows of a table as "column/column/..." texts in key order (or `order`); numbers as shortest
  // text.
  QStringList rowsOf(platform::db::Connection& cn, const QString& table, const QStringList& cols,
                     const QString& where = "1 = 1", const QString& order = "SQZ") {
    QSqlQuery q = cn.exec("SELECT " + cols.join(", ") + " FROM " + table + " WHERE " + where +
                          " ORDER BY " + order);
    QStringList out;
    while (q.next()) {
      QStringList parts;
      for (int i = 0; i < cols.size(); ++i) {
        const QVariant v = q.value(i);
        bool isNum = false;
        const double d = v.toDouble(&isNum);
        parts << (isNum && v.typeId() != QMetaType::QString ? QString::number(d) : v.toString());
      }
      out << parts.join('/');
    }
    return out;
  }

  platform::db::Connection::Ptr varie, anni, clienti;
};

}  // namespace testsupport
