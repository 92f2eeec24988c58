/*
 * Builds a small hardware trading company in a temporary installation and reads it back, giving
 * conversion tests known documents and stock. The constructor writes causals, deposits,
 * counterparties, articles, stock totals and parcels, then documents, and ties the orders to the
 * parcels by commitments. That order matters: a commitment needs both the key of its parcel, kept
 * by name in parcels_, and the number of its document. Quantities are written by hand at each
 * level, so totals, parcels, commitments and order rows agree only because their figures do.
 * Afterwards a test can add empty delivery notes, open a document's header or rows for editing,
 * and compare snapshots of the tables before and after a conversion.
 */
#include "tests/support/conversion_fixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include "core/data/schema.h"
#include "core/session/session.h"
#include "docengine/documents.h"
#include "docengine/schema.h"
#include "platform/db/ops.h"
#include "platform/db/schema.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

namespace {

namespace db = platform::db;

// An article row of a document: quantity to process and original quantity equal to the open
// one, the row amount and net price from the unit price, VAT 22%.
QVariantMap articleLine(int article, const QString& code, const QString& description,
                        double quantity, double price, double cost, const QString& deliveryDate) {
  // With all three quantities equal, nothing of the row has been processed yet. PREZZ_SCONT is the
  // unit price and PREZZ_VEND the row amount: 30 screws at 0.25 give 7.50. The cost goes into both
  // purchase price columns, and no discount is applied.
  return {{"NUMERO", article},
          {"CODICE", code},
          {"DESCRIZION", description},
          {"UNITA_MIS1", "PZ"},
          {"QUANTITA", quantity},
          {"QUANTITA1", quantity},
          {"QUANTITA2", quantity},
          {"PREZZ_ACQU", cost},
          {"PREZZ_ORIG", cost},
          {"PREZZ_SCONT", price},
          {"PREZZ_VEND", price * quantity},
          {"VALUTA", 1},
          {"CODICE_IVA", 22},
          {"ALIQCOD", 22},
          {"DATACONS", deliveryDate}};
}

// A descriptive row among the articles: article number 0 and quantity 0 mark it as moving no
// stock. It sets no code or price, but keeps the VAT codes of the other rows.
QVariantMap textLine(const QString& text) {
  return {
      {"NUMERO", 0}, {"DESCRIZION", text}, {"QUANTITA", 0}, {"CODICE_IVA", 22}, {"ALIQCOD", 22}};
}

// A document header of the company's usual terms: VAT 22%, euro, payment 1, price list of
// the customers' side.
QVariantMap documentHead(const QString& number, int counterparty, const QString& name,
                         const QVariant& deposito, int causal, const QString& description,
                         const QString& type, const QString& side) {
  // Dates are day, month and year in two digits each, so 100325 is 10 March 2025, five days before
  // the session's log-in date. An invalid `deposito` leaves the column null, which here goes with
  // the tables without a suffix. The payment is 1 whoever the counterparty is.
  return {{"NUMERO", number},
          {"NUMEROBIS", ""},
          {"DATA", "100325"},
          {"DATACONS", "200325"},
          {"CODICE_CF", counterparty},
          {"NOMIN_CF", name},
          {"DEPOSITO", deposito},
          {"CODICE_CAUS", causal},
          {"DESC_CAUS", description},
          {"TIPO_CAUS", type},
          {"CLFR_CAUS", side},
          {"PREZZ_LIST", "1"},
          {"RICARSCON", 0},
          {"ALIQCOD", 22},
          {"PERC_IVA", 22},
          {"PERC_IND", 0},
          {"ALIQIVA", "Iva 22%"},
          {"VALUTA", "Euro"},
          {"CAMBIO", 1},
          {"NUMDEC", 2},
          {"CODICE_PAG", 1}};
}

// The tables a conversion may write, per catalog, with the column that orders their rows.
struct WrittenTable {
  // Picks the connection in snapshot(): ARTICOLI and MOVIMENT have their own, and any other name
  // is read from BOLLE. A table of a further catalog needs a new branch there.
  const char* catalog;
  const char* table;
  // Without a fixed order the database may return the same rows differently each time, and two
  // equal states would compare as different.
  const char* key;
};
// A change in a table that is not listed here goes unnoticed by a snapshot comparison. tbMov25 and
// tbMovv25 stand in two catalogs, which is why the snapshot's keys carry the catalog's name too.
const WrittenTable kWrittenTables[] = {
    {"ARTICOLI", "tbArticoli", "NUMERO"},  {"ARTICOLI", "tbArt", "NUMERO"},
    {"ARTICOLI", "tbArt2", "NUMERO"},      {"ARTICOLI", "tbSituaz", "SQZ"},
    {"ARTICOLI", "tbSituaz2", "SQZ"},      {"ARTICOLI", "tbSituaz0", "ID"},
    {"ARTICOLI", "tbUltVend", "SQZ"},      {"ARTICOLI", "tbDist", "SQZ"},
    {"MOVIMENT", "tbMovOC", "NUMERO_DOC"}, {"MOVIMENT", "tbMovvOC", "SQZ"},
    {"MOVIMENT", "tbMovOF", "NUMERO_DOC"}, {"MOVIMENT", "tbMovvOF", "SQZ"},
    {"MOVIMENT", "tbMovPR", "NUMERO_DOC"}, {"MOVIMENT", "tbMovvPR", "SQZ"},
    {"MOVIMENT", "tbMov25", "NUMERO_DOC"}, {"MOVIMENT", "tbMovv25", "SQZ"},
    {"MOVIMENT", "tbTraccOrdOF", "SQZ1"},  {"BOLLE", "tbMov25", "NUMERO_DOC"},
    {"BOLLE", "tbMovv25", "SQZ"}};

}  // namespace

// Schemas are registered before the tables are ensured by name, and the session gets its year and
// date before any document is written. The connections opened here are members, shared by the
// methods below.
ConversionCompany::ConversionCompany(TempInstallation& inst) {
  core::registerSchema();
  docengine::registerSchema();
  core::Session& s = core::session();
  s.DataLogin = QStringLiteral("150325");
  s.AnnoSuff = QStringLiteral("25");
  articoli = inst.open(s.PathDitta + "ARTICOLI.mdf");
  moviment = inst.open(s.PathDitta + "MOVIMENT.mdf");
  bolle = inst.open(s.PathDitta + "BOLLE.mdf");
  clienti = inst.open(s.PathDitta + "CLIENTI.mdf");
  varie = inst.open(s.PathAltro + "VARIE.mdf");
  // The suffix 2 tables hold the second deposit's stock and are filled below. The year tables of
  // MOVIMENT stay empty here, but snapshot() selects from them, so they have to exist.
  for (const char* t : {"tbArt2", "tbSituaz2"}) db::schema::ensureTable(*articoli, t);
  for (const char* t : {"tbMov25", "tbMovv25"}) db::schema::ensureTable(*moviment, t);
  docengine::ensureDeliveryNoteTables(*bolle, QString(), QStringLiteral("25"));

  // Warehouse causals: the loads and unloads of the conversions that the documents below go
  // through, and the two of a production run.
  struct Causal {
    int code;
    const char* description;
    // C is a load, S an unload, and X an order or commitment that moves no goods yet.
    const char* type;
    // C for customers, F for suppliers, empty for production, which has no counterparty.
    const char* side;
  };
  // The customer orders below use causal 10, the supplier order 9, and newDeliveryNote 5. Their
  // headers repeat the description, type and side as literals, so a change here must be made there
  // too. The quote carries causal 0, which has no row.
  for (const Causal& c :
       {Causal{3, "Carico da fornitore", "C", "F"}, Causal{5, "Scarico per vendita", "S", "C"},
        Causal{9, "Ordine a fornitore", "X", "F"}, Causal{10, "Impegno cliente", "X", "C"},
        Causal{11, "Scarico per produzione", "S", ""}, Causal{12, "Carico da produzione", "C", ""},
        Causal{25, "Scarico da documento", "S", "C"}})
    insertRow(*varie, "tbCausaliMg",
              {{"CODICE_CAUS", c.code},
               {"DESC_CAUS", c.description},
               {"TIPOLOGIA", c.type},
               {"CLIENT_FORN", c.side},
               {"CNT", 0},
               {"INVENTARIO", 0}});

  insertRow(*articoli, "tbDepositi", {{"CODICE", 1}, {"TIPO", "Sede"}});
  insertRow(*articoli, "tbDepositi", {{"CODICE", 2}, {"TIPO", "Magazzino esterno"}});
  for (const auto& [code, name] : {std::pair{kCustomer, "Rossi Impianti S.r.l."},
                                   std::pair{kCustomer2, "Bianchi Costruzioni S.p.A."}})
    insertRow(*clienti, "tbClienti",
              {{"CODICE", code},
               {"NOMINATIVO", name},
               {"CODICE_PAG", 1},
               {"ALIQCOD", 22},
               {"PERC_IVA", 22},
               {"VALUTA", "Euro"},
               {"PREZZ_LIST", "1"}});
  // Suppliers pay by terms 2, while the supplier order's header has documentHead's 1: the order
  // and its counterparty can be told apart by it. They get no price list.
  for (const auto& [code, name] : {std::pair{kSupplier, "Ferramenta Nord S.p.A."},
                                   std::pair{kSupplier2, "Viterie Riunite S.r.l."}})
    insertRow(*clienti, "tbFornitori",
              {{"CODICE", code},
               {"NOMINATIVO", name},
               {"CODICE_PAG", 2},
               {"ALIQCOD", 22},
               {"PERC_IVA", 22},
               {"VALUTA", "Euro"}});

  struct Article {
    int number;
    const char* code;
    const char* description;
    double cost;
    // Written both as the first sale price and as the list price.
    double price;
    // The article's own supplier; single parcels may come from another one, as A2 and A3 do.
    int supplier;
  };
  // The documents depart from these prices on purpose of the row, not of the article: screws list
  // at 0.25, but sell at 0.30 in the main order and 0.24 in the quote. The gasket has no parcel
  // and no totals, so it is an article without stock.
  for (const Article& a : {Article{kScrew, "VITE8", "VITE TE M8X20 ZINCATA", 0.10, 0.25, kSupplier},
                           Article{kNut, "DADO8", "DADO ESAGONALE M8", 2.50, 4.00, kSupplier},
                           Article{kPipe, "TUBO20", "TUBO ACCIAIO 20 MM", 3.00, 5.00, kSupplier},
                           Article{kGasket, "GUARN", "GUARNIZIONE 20 MM", 0.80, 1.50, kSupplier2}})
    insertRow(*articoli, "tbArticoli",
              {{"NUMERO", a.number},
               {"CODICE", a.code},
               {"DESCRIZION", a.description},
               {"UNITA_MIS1", "PZ"},
               {"VALUTA", 1},
               {"PREZZ_ACQU", a.cost},
               {"PREZZ_VEN1", a.price},
               {"PREZZ_LIST", a.price},
               {"CODICE_CF", a.supplier},
               {"PERC_IVA", 22},
               {"CODICE_IVA", 22},
               {"PERC_IV1", 22},
               {"CODICE_IV1", 22},
               {"DIST", "0"}});
  // The articles were numbered by hand: a conversion's new article gets the next number
  // (SQLite counts from the highest number written; the server's sequence names are lower
  // case).
  if (articoli->backend() == platform::db::Backend::PostgreSQL)
    platform::db::ops::reseed(*articoli, "tbarticoli", "numero", kGasket);

  // Stock totals per deposit: the sums of the parcels below.
  struct Totals {
    const char* table;
    int article;
    double onHand, ordered, committed;
  };
  // Screws in deposit 2 are A1 plus A2: 100 + 50 = 150 on hand, 30 committed. Nuts there are B1
  // alone, 20 and 5. Without a suffix, screws are A3 (40 and 10) and pipes C1 (10 on hand, 25
  // ordered, 4 committed). A changed parcel needs its total changed with it.
  for (const Totals& t : {Totals{"tbArt2", kScrew, 150, 0, 30}, Totals{"tbArt2", kNut, 20, 0, 5},
                          Totals{"tbArt", kScrew, 40, 0, 10}, Totals{"tbArt", kPipe, 10, 25, 4}})
    insertRow(*articoli, t.table,
              {{"NUMERO", t.article},
               {"QUANTITA", t.onHand},
               {"ORDINATO", t.ordered},
               {"IMPEGNATO", t.committed},
               {"DATA_ULTCR", "010325"}});

  const auto stockParcel = [](int article, int supplier, double cost, double onHand, double ordered,
                              double committed) -> QVariantMap {
    // The variant columns are empty strings, not null; a snapshot shows the two differently.
    return {{"NUMERO", article},   {"CODICE_CF", supplier},
            {"PREZZ_ACQU", cost},  {"VALUTA", 1},
            {"UNITA_MIS1", "PZ"},  {"QUANTITA", onHand},
            {"ORDINATO", ordered}, {"IMPEGNATO", committed},
            {"DATA", "010325"},    {"VAR", ""},
            {"VAR1", ""}};
  };
  // The two screw parcels of deposit 2 differ in supplier and cost, so a test can see which one
  // was drawn on. The labels A1, A2 and so on exist only in parcels_, not in the database.
  addParcel("2", "A1", stockParcel(kScrew, kSupplier, 0.10, 100, 0, 30));
  addParcel("2", "A2", stockParcel(kScrew, kSupplier2, 0.12, 50, 0, 0));
  addParcel("2", "B1", stockParcel(kNut, kSupplier, 2.50, 20, 0, 5));
  addParcel("", "A3", stockParcel(kScrew, kSupplier2, 0.11, 40, 0, 10));
  addParcel("", "C1", stockParcel(kPipe, kSupplier, 3.00, 10, 25, 4));

  // Customer orders: their commitments stand on the parcels they will be served from.
  roadOrder =
      addDocument(moviment, customerOrders(), customerOrderRows(),
                  documentHead("12", kCustomer, "Rossi Impianti S.r.l.", kDeposit2, 10,
                               "Impegno cliente", "X", "C"),
                  {articleLine(kScrew, "VITE8", "VITE TE M8X20 ZINCATA", 30, 0.25, 0.10, "200325"),
                   articleLine(kNut, "DADO8", "DADO ESAGONALE M8", 5, 4.00, 2.50, "200325"),
                   textLine("Consegna al cantiere di via Roma")});
  // addDocument leaves stock alone, so each article row of an order needs its commitment here. The
  // 30 screws appear four times: in the order row, in this commitment, in A1's committed quantity
  // and in the deposit's total.
  addCommitment("2", kScrew, "A1", "C", roadOrder, 30);
  addCommitment("2", kNut, "B1", "C", roadOrder, 5);
  mainOrder = addDocument(
      moviment, customerOrders(), customerOrderRows(),
      documentHead("13", kCustomer2, "Bianchi Costruzioni S.p.A.", QVariant(), 10,
                   "Impegno cliente", "X", "C"),
      {articleLine(kPipe, "TUBO20", "TUBO ACCIAIO 20 MM", 4, 5.00, 3.00, "200325"),
       articleLine(kScrew, "VITE8", "VITE TE M8X20 ZINCATA", 10, 0.30, 0.11, "200325")});
  // Parcel C1 carries commitments of both sides: 4 pipes promised to the customer here, and 25
  // expected from the supplier below. Their TIPO, C or F, keeps them apart.
  addCommitment("", kPipe, "C1", "C", mainOrder, 4);
  addCommitment("", kScrew, "A3", "C", mainOrder, 10);

  // The supplier order: what it orders stands on the parcel it will be received into.
  QVariantMap supplierHead = documentHead("7", kSupplier, "Ferramenta Nord S.p.A.", QVariant(), 9,
                                          "Ordine a fornitore", "X", "F");
  supplierHead["PREZZ_LIST"] = QVariant();  // the suppliers' side of the price lists
  supplierOrder =
      addDocument(moviment, supplierOrders(), supplierOrderRows(), supplierHead,
                  {articleLine(kPipe, "TUBO20", "TUBO ACCIAIO 20 MM", 25, 3.00, 3.00, "250325")});
  addCommitment("", kPipe, "C1", "F", supplierOrder, 25);

  // A quote moves no stock.
  quote = addDocument(
      moviment, quotes(), quoteRows(),
      documentHead("3", kCustomer, "Rossi Impianti S.r.l.", QVariant(), 0, "Preventivo", "P", "P"),
      {articleLine(kScrew, "VITE8", "VITE TE M8X20 ZINCATA", 50, 0.24, 0.10, "310325"),
       articleLine(kGasket, "GUARN", "GUARNIZIONE 20 MM", 8, 1.50, 0.80, "310325"),
       textLine("Validita' dell'offerta: 30 giorni")});
}

// The new key is read back as the highest SQZ, which holds as long as keys grow and nothing else
// inserts into the table in between. Reusing a name makes it point to the newer parcel.
qlonglong ConversionCompany::addParcel(const QString& suffix, const QString& name,
                                       const QVariantMap& values) {
  const QString table = docengine::parcelTable(suffix);
  insertRow(*articoli, table, values);
  const qlonglong key =
      scalar(*articoli, QStringLiteral("SELECT MAX(SQZ) FROM ") + table).toLongLong();
  parcels_[name] = key;
  return key;
}

// The parcel must have been added before: an unknown name throws at parcels_.at. RIFMAG is stored
// beside SQZ because each suffix has its own parcel table, so a key alone does not say which table
// it belongs to. The date follows the delivery date of the order rows: 25 March for side F, 20
// March otherwise.
void ConversionCompany::addCommitment(const QString& suffix, int article, const QString& parcel,
                                      const char* side, qlonglong doc, double quantity) {
  insertRow(*articoli, docengine::commitmentTable(),
            {{"RIFMAG", suffix},
             {"NUMERO", article},
             {"SQZ", parcels_.at(parcel)},
             {"TIPO", QString::fromLatin1(side)},
             {"RIFORD", doc},
             {"DATA", qstrcmp(side, "F") == 0 ? "2025-03-25T00:00:00" : "2025-03-20T00:00:00"},
             {"QUANTITA", quantity}});
}

// Returns NUMERO_DOC, the internal key that links header and rows, not the visible NUMERO: the
// road order is number 12 whatever its key. An empty `lines` writes a header alone.
qlonglong ConversionCompany::addDocument(const db::Connection::Ptr& cn, const QString& table,
                                         const QString& rowTable, const QVariantMap& head,
                                         const QList<QVariantMap>& lines) {
  auto rs = db::Recordset::create();
  // The condition matches nothing: the recordset serves only to add the header, without loading
  // existing documents.
  rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"), cn,
           db::adOpenKeyset, db::adLockOptimistic);
  rs->AddNew();
  for (auto it = head.begin(); it != head.end(); ++it) rs->field(it.key()) = it.value();
  rs->Update();
  // Read after Update, once the inserted row has its key; the rows below cannot be written without
  // it.
  const qlonglong doc = rs->field(QStringLiteral("NUMERO_DOC")).toLongLong();
  // Each line is a copy, so adding the document's key leaves the caller's list unchanged.
  for (QVariantMap line : lines) {
    line[QStringLiteral("NUMERO_DOC")] = doc;
    insertRow(*cn, rowTable, line);
  }
  return doc;
}

// Numbers the note one above the highest so far: 1 in an empty table, 5 after a note 4. It has no
// rows and commits no stock.
qlonglong ConversionCompany::newDeliveryNote(int customer, const QVariant& deposito) {
  const qlonglong last =
      scalar(*bolle, QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) FROM ") + deliveryNotes())
          .toLongLong();
  const QString name =
      scalar(*clienti, QStringLiteral("SELECT NOMINATIVO FROM tbClienti WHERE CODICE = ?"),
             {customer})
          .toString();
  QVariantMap head =
      documentHead(QString::number(last + 1), customer, name, deposito, 5,
                   QStringLiteral("Scarico per vendita"), QStringLiteral("S"), QStringLiteral("C"));
  // Replaces the text number from documentHead with a numeric one.
  head[QStringLiteral("NUMERO")] = last + 1;
  head[QStringLiteral("DATA")] = QStringLiteral("150325");
  head[QStringLiteral("DATACONS")] = QStringLiteral("150325");
  return addDocument(bolle, deliveryNotes(), deliveryNoteRows(), head, {});
}

// The table's name alone chooses the catalog: the delivery notes' table is read from BOLLE, any
// other from MOVIMENT. The recordset is opened for optimistic updates, so a test can change the
// header through it; an unknown document gives an empty one.
db::Recordset::Ptr ConversionCompany::header(const QString& table, qlonglong doc) const {
  const db::Connection::Ptr cn = table == deliveryNotes() ? bolle : moviment;
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE NUMERO_DOC = ?"), cn,
           db::adOpenKeyset, db::adLockOptimistic, {doc});
  return rs;
}

// Chooses the catalog as header() does, but by the name of the rows' table: passing a header table
// here would look in MOVIMENT. SQZ order keeps the rows as they were inserted.
db::Recordset::Ptr ConversionCompany::rows(const QString& rowTable, qlonglong doc) const {
  const db::Connection::Ptr cn = rowTable == deliveryNoteRows() ? bolle : moviment;
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM ") + rowTable +
               QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
           cn, db::adOpenKeyset, db::adLockOptimistic, {doc});
  return rs;
}

std::map<QString, QStringList> ConversionCompany::snapshot() const {
  std::map<QString, QStringList> out;
  for (const WrittenTable& t : kWrittenTables) {
    const QString catalog = QLatin1String(t.catalog);
    const db::Connection::Ptr cn = catalog == QLatin1String("ARTICOLI")   ? articoli
                                   : catalog == QLatin1String("MOVIMENT") ? moviment
                                                                          : bolle;
    QSqlQuery q = cn->exec(QStringLiteral("SELECT * FROM ") + QLatin1String(t.table) +
                           QStringLiteral(" ORDER BY ") + QLatin1String(t.key));
    // Creates the entry even when the table is empty, so an empty table compares as an empty list,
    // not as a missing key.
    QStringList& rows = out[catalog + QLatin1Char('.') + QLatin1String(t.table)];
    while (q.next()) {
      QStringList cells;
      // Column names are put in upper case because PostgreSQL reports them in lower case, so both
      // backends give the same text. A cell reads like QUANTITA=150, and a null like
      // DEPOSITO=<null>, distinct from an empty string.
      const QSqlRecord r = q.record();
      for (int i = 0; i < r.count(); ++i)
        cells << r.fieldName(i).toUpper() + QLatin1Char('=') +
                     (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
      rows << cells.join(QLatin1Char('|'));
    }
  }
  return out;
}

}  // namespace testsupport
