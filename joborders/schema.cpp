#include "joborders/schema.h"

#include <stdexcept>

#include "core/data/yeartables.h"
#include "docengine/schema.h"
#include "docengine/schemacolumns.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"

namespace joborders {

namespace {

using namespace docengine::columns;

bool twoDigits(const QString& s) {
  return s.size() == 2 && s.at(0).isDigit() && s.at(1).isDigit() && s.at(0).unicode() < 128 &&
         s.at(1).unicode() < 128;
}
const SuffixRule kYear = [](const QString& s) { return twoDigits(s); };

QString checkedYear(const QString& yy) {
  if (!twoDigits(yy))
    throw std::invalid_argument(QString("not a two-digit year: " + yy).toStdString());
  return yy;
}

}  // namespace

QString yearTable(const QString& base, const QString& yy) {
  return platform::db::sql::tableName(base, checkedYear(yy));
}

QString TBCom(int kind, const QString& yy) {
  return yearTable(kind == kJobQuotes ? QStringLiteral("tbPrv") : QStringLiteral("tbCom"), yy);
}

QString TBComm(int kind, const QString& yy) {
  return yearTable(kind == kJobQuotes ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm"), yy);
}

QString TBDocc(int kind, const QString& yy) {
  return (kind == kJobQuotes ? QStringLiteral("P") : QStringLiteral("C")) + checkedYear(yy);
}

void registerSchema() {
  const QString c = QStringLiteral("COMMESSE");
  QList<TableDef> t;
  // The instalments of a job order: the document kind that collects it, its number and
  // series, date, payment kind, due date, check mark, amounts and currency, advance,
  // allowance and balance, notes, and the terms, exchange rate and bank the schedule came from.
  t << table(
      c, "tbComSosp{suffix}",
      {bigint("NUMERO_DOC"),  identity("SQZ"),       text("CNT", 1),        integer("NUMERO"),
       text("NUMEROBIS", 10), dateText("DATA"),      text("TIPO", 30),      text("DATA_SCAD", 8),
       text("CONTROLLO", 1),  number("TOTXXX"),      integer("NUMRATA"),    text("VALUTA", 30),
       number("TOTVALUTA"),   number("ACCONTO"),     number("ABBUONO"),     number("TOTSALDO"),
       text("NOTE", 80),      integer("CODICE_PAG"), number("CAMBIO", "1"), integer("BANCAINC"),
       integer("TP")},
      {"SQZ"}, {Index{QString(), {"NUMERO_DOC"}, false}}, kYear);
  // The various costs of a job order: description, unit, quantity, unit and total amount.
  t << table(c, "tbCostiVari{suffix}",
             {bigint("NUMERO_DOC"), identity("SQZ"), text("DESCRIZION", 50), text("UNITA_MIS1", 4),
              number("QUANTITA"), number("PREZZ_ACQU"), number("PREZZ_VEND")},
             {"SQZ"}, {Index{QString(), {"NUMERO_DOC"}, false}}, kYear);
  // The parts of job-order rows: the job order (RIFCOM), its row (RIFSQZ) and the year of the
  // job order (its last two digits count); of every year in one table.
  t << table(c, "tbComXXParti",
             {identity("SQZ"), bigint("RIFCOM"), bigint("RIFSQZ"), text("ANNO", 4), text("CODICE"),
              text("DESCRIZION"), number("QUANTITA")},
             {"SQZ"}, {Index{"ixComXXPartiJob", {"RIFCOM"}, false}});
  // The coded items of job orders with their technical data, the captions of those data, and
  // the serial-number register.
  QList<Column> items{identity("SQZ"), text("CODDES", 15), text("DESCRIZIONE", 50)};
  numbered(items, "CAMPO", 1, 10, [](const QString& n) { return text(n, 15); });
  items << memo("NOTE");
  t << table(c, "tbVarie", items, {"SQZ"}, {Index{"ixVarieCoddes", {"CODDES"}, false}});
  t << table(c, "tbVarieCnf",
             {identity("SQZ"), text("DATITECNICI"), text("STRINGA1"), text("STRINGA2")}, {"SQZ"});
  t << table(c, "tbMatricole",
             {identity("CODICE"), text("MATRICOLA", 20), text("MANUALE", 20), text("SCHEMA1", 30),
              text("SCHEMA2", 30), text("XXX", 30)},
             {"CODICE"});
  // The special lists (heads, by job-order type) and their items, matched to a job order by
  // its coded item; the selection of one job order taken from them.
  t << table(c, "tbList", {identity("NUMERO_DOC"), text("TITOLO"), integer("CODICE_TC")},
             {"NUMERO_DOC"});
  t << table(c, "tbListt",
             {bigint("NUMERO_DOC"), identity("SQZ"), text("CODDES", 15), text("CODICE"),
              text("DESCRIZION"), number("PCPART"), number("PREZZ_ACQU"), number("PREZZ_VEND")},
             {"SQZ"}, {Index{"ixListtList", {"NUMERO_DOC"}, false}});
  t << table(c, "tbMovv",
             {bigint("NUMERO_DOC"), identity("SQZ"), text("CODICE"), text("CODICE1"),
              text("DESCRIZION"), text("UNITA_MIS1"), number("UNITA_MIS2"), number("QUANTITA"),
              number("PREZZ_ACQU"), number("PREZZ_VEND"), number("CODICE_IVA"), integer("ALIQCOD"),
              number("PERC_IND"), number("PCPART"), text("NOMENCL")},
             {"SQZ"});
  // The technical folders of the job orders: files read and CNC files.
  t << table(c, "tbConfTech", {identity("SQZ"), text("PATHREAD", 255), text("PATHCNC", 255)},
             {"SQZ"});
  // The pro-forma invoices a job order is fulfilled into, of every year and company of the
  // installation, in the documents' shape.
  t << table(QStringLiteral("DOCTRANSF"), "tbMov", docengine::headerColumns(), {"NUMERO_DOC"},
             {Index{QString(), {"NUMERO", "NUMEROBIS"}, false}});
  t << table(QStringLiteral("DOCTRANSF"), "tbMovv", docengine::rowColumns(), {"SQZ"},
             {Index{QString(), {"NUMERO_DOC", "SQZ"}, false}});
  platform::db::schema::declare(t);
  core::registerYearFamilies(
      {{c, QStringLiteral("tbComSosp{suffix}")}, {c, QStringLiteral("tbCostiVari{suffix}")}});
}

}  // namespace joborders
