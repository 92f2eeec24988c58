/*
 * Reads the values that a document prints beside its header columns, and prints the variables,
 * blocks and text blocks that use them. loadDocumentValues decides by the document's letter which
 * look-ups to run and fills DocumentContent::values; the handlers then find their value by the
 * caption in the field row's STRINGA1. Look-ups go through LookupConnections, which keeps one
 * connection per catalog. The values have to be loaded before the field walk; the company row
 * alone may also be read during it, when a heading block asks for it. The cv helpers give these
 * steps one common reading of nulls, flags and texts.
 */
#include <QDate>
#include <exception>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/values/format.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "print/doccontent.h"
#include "print/layout.h"
#include "print/stampcalc.h"
#include "print/textlayout.h"

namespace print {

namespace db = platform::db;

// ---- Values of rows ----------------------------------------------------------------------

namespace cv {

// The other readers here build on this one and add their own treatment of null. Code that must
// tell null from empty or zero has to call this one directly.
QVariant at(const db::RecordsetPtr& rs, const QString& column) {
  return rs->fields()[column].Value();
}
QString text(const db::RecordsetPtr& rs, const QString& column) {
  const QVariant v = at(rs, column);
  return v.isNull() ? QString() : v.toString();
}
QString trimmed(const db::RecordsetPtr& rs, const QString& column) {
  return text(rs, column).trimmed();
}
double number(const db::RecordsetPtr& rs, const QString& column) {
  const QVariant v = at(rs, column);
  return v.isNull() ? 0.0 : v.toDouble();
}
bool flag(const db::RecordsetPtr& rs, const QString& column) {
  const QVariant v = at(rs, column);
  if (v.isNull()) return false;
  // A flag may be stored as text or as a number. As text, \"True\" in any case or a non-zero
  // number counts as set, so \" true \" and \"-1\" are true while \"0\", an empty text and other
  // words are false.
  if (v.typeId() == QMetaType::QString) {
    const QString t = v.toString().trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t.toDouble() != 0;
  }
  return v.toDouble() != 0;
}
QString fieldText(const db::RecordsetPtr& fields, const char* column) {
  return text(fields, QString::fromLatin1(column));
}
// A null column gives 0, because a null QVariant converts to 0.
int fieldInt(const db::RecordsetPtr& fields, const char* column) {
  return at(fields, QString::fromLatin1(column)).toInt();
}
bool letterIn(const QString& letter, std::initializer_list<const char*> letters) {
  for (const char* l : letters)
    if (letter == QString::fromUtf8(l)) return true;
  return false;
}
std::optional<FieldFont> fieldFont(const db::RecordsetPtr& fields) {
  FieldFont f;
  f.campo = fieldText(fields, "CAMPO");
  f.fontName = fieldText(fields, "FONTNAME");
  f.fontSize = at(fields, QStringLiteral("FONTSIZE")).toDouble();
  f.bold = flag(fields, QStringLiteral("FONTBOLD"));
  f.italic = flag(fields, QStringLiteral("FONTITALIC"));
  f.underline = flag(fields, QStringLiteral("FONTUNDERLINE"));
  f.strikethru = flag(fields, QStringLiteral("FONTSTRIKETHRU"));
  f.color = at(fields, QStringLiteral("COLOR")).toLongLong();
  return f;
}
void printAt(const ModulePage& page, const db::RecordsetPtr& fields, const QVariant& value,
             const QString& format, double offset) {
  // Works on a copy of the format, so whatever StampCalc does to it stays here: callers that print
  // several lines pass the same format again for each.
  QString f = format;
  int zeroFlag = -1;
  StampCalc(value, f, fieldInt(fields, "INIZIO_COL"), fieldInt(fields, "INIZIO_RIG"), offset,
            flag(fields, QStringLiteral("COMPRESSO")), zeroFlag, kPrintOnly, nullptr, 0,
            page.decimals, 0, 999, fieldFont(fields));
}
QString companyCatalog(const char* name) {
  // No separator is added, so PathDitta has to end with one already.
  return core::session().PathDitta + QString::fromLatin1(name) + QStringLiteral(".mdf");
}
QString varieCatalog() { return core::session().PathAltro + QStringLiteral("VARIE.mdf"); }

}  // namespace cv

// ---- Look-up connections -----------------------------------------------------------------

LookupConnections::~LookupConnections() { closeAll(); }

// Opens the catalog on first use, and again if its connection was closed in the meantime. The
// recordset is forward-only: a caller reads it once from start to end and cannot go back.
db::RecordsetPtr LookupConnections::query(const QString& path, const QString& sql,
                                          const QVariantList& params) {
  // The upper-cased key lets spellings of one path that differ only in case share a connection.
  // `cn` refers to the entry in the hash, so opening it below also stores it for the next query.
  db::ConnectionPtr& cn = connections_[path.toUpper()];
  if (!cn || !cn->isOpen()) {
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0 || !cn)
      throw std::runtime_error("the catalog " + path.toStdString() + " could not be opened");
  }
  auto rs = db::Recordset::create();
  // Counted before the statement runs, so one that fails is counted too.
  ++asked_[sql];
  rs->Open(sql, cn, db::adOpenForwardOnly, db::adLockReadOnly, params);
  return rs;
}

// May be called more than once: the list is emptied, and a later query opens its catalog anew. The
// counts of asked statements are kept.
void LookupConnections::closeAll() {
  for (db::ConnectionPtr& cn : connections_)
    if (cn && cn->isOpen()) cn->Close();
  connections_.clear();
}

DocumentContent::DocumentContent() = default;
// Constructor and destructor are defined here because the header only declares TextLayoutBox, and
// the unique_ptr that owns one needs the complete type to delete it.
DocumentContent::~DocumentContent() = default;

// ---- Letters -----------------------------------------------------------------------------

bool isCounterpartyLetter(const QString& letter) {
  // The three letter sets name the letters left out, so a letter new to the program belongs to all
  // of them until it is listed.
  return !letter.isEmpty() && !cv::letterIn(letter, {"\u00DA", "R", "S", "T", "Q", "U", "K"});
}
// Differs from the counterparty set in R, which has totals but no counterparty look-up.
bool hasTotals(const QString& letter) {
  return !letter.isEmpty() && !cv::letterIn(letter, {"U", "S", "T", "Q", "\u00DA", "K"});
}
// U belongs here although it has neither totals nor a counterparty look-up.
bool readsPrintLanguage(const QString& letter) {
  return !letter.isEmpty() && !cv::letterIn(letter, {"K", "S", "T", "Q", "\u00DA"});
}
bool isSupplierSide(const QString& letter) { return cv::letterIn(letter, {"Y", "E"}); }

ContentSettings readContentSettings(const db::RecordsetPtr& module) {
  ContentSettings s;
  // Without a module row the defaults of the struct stand, with both VAT number switches on. With
  // a row, a null PIVA or PIVA1 switches its line off.
  if (!module || module->eof()) return s;
  s.tipp = cv::at(module, QStringLiteral("TIPP")).toInt();
  s.listDiscounts = cv::flag(module, QStringLiteral("SCONTO1"));
  s.piva = cv::flag(module, QStringLiteral("PIVA"));
  s.piva1 = cv::flag(module, QStringLiteral("PIVA1"));
  for (int i = 0; i < 3; ++i) s.testo[i] = cv::text(module, QStringLiteral("TESTO%1").arg(i + 1));
  return s;
}

// ---- Loading the values ------------------------------------------------------------------

namespace {

// Amounts of instalment lines: the text right-aligned in 11 characters, a longer text keeps
// its first 11.
QString instalmentAmount(const QString& amount) {
  const QString t = amount.trimmed();
  // \"1,250.00\" has 8 characters and gets three spaces in front, so amounts line up in a font of
  // fixed width.
  return t.size() >= 11 ? t.left(11) : t.rightJustified(11, QLatin1Char(' '));
}

// One rule for both sides: the dates parsed here and those that ZDATE parses in the database must
// be read in the same order of day and month, or the year filter and the printed dates would
// disagree.
bool monthFirstDates() { return core::session().IsoPaese == QLatin1String("US"); }

// The column name goes into the statement as it is, so pass only names fixed in the code.
QString zdateSql(const char* column) {
  return QStringLiteral("ZDATE(") + QLatin1String(column) +
         (monthFirstDates() ? QStringLiteral(", 'mdy')") : QStringLiteral(", 'dmy')"));
}

// Collects the instalment lines of one document, ready to print. The rows are found by type,
// number, year and series together; a document of 15 March 2024 looks from 2024-01-01 to
// 2024-12-31, which keeps out the same number in other years.
void readInstalments(DocumentContent& c) {
  PrintValues& v = c.values;
  const QString type = c.letter == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("V");
  const QDate date =
      db::sql::zdate(cv::trimmed(c.header, QStringLiteral("DATA")), monthFirstDates());
  const QString year = QString::number(date.isValid() ? date.year() : 0);
  QString sql = QStringLiteral(
                    "SELECT DATA_SCAD, TOTVALUTA FROM tbSosp WHERE CNT = ? AND NUMERO "
                    "= ? AND ") %
                zdateSql("DATA") % QStringLiteral(" BETWEEN ? AND ?");
  QVariantList params{type, cv::at(c.header, QStringLiteral("NUMERO")),
                      QString(year + QStringLiteral("-01-01")),
                      QString(year + QStringLiteral("-12-31"))};
  const QString series = cv::trimmed(c.header, QStringLiteral("NUMEROBIS"));
  if (!series.isEmpty()) {
    sql += QStringLiteral(" AND NUMEROBIS = ?");
    params << series;
  } else {
    // A document without a series must match rows where the column is null as well as blank;
    // comparing with an empty text alone would miss the nulls.
    sql += QStringLiteral(" AND (NUMEROBIS IS NULL OR RTRIM(NUMEROBIS) = '')");
  }
  sql += QStringLiteral(" ORDER BY DATA_SCAD");
  db::RecordsetPtr rs = c.lookups.query(cv::companyCatalog("ANNI"), sql, params);
  for (; !rs->eof(); rs->MoveNext()) {
    const QVariant due = cv::at(rs, QStringLiteral("DATA_SCAD"));
    const QVariant amount = cv::at(rs, QStringLiteral("TOTVALUTA"));
    // An instalment without a date or an amount gives no line, so the list can be shorter than the
    // rows found.
    if (due.isNull() || amount.isNull()) continue;
    const QDate d = db::sql::zdate(due.toString().trimmed(), monthFirstDates());
    // A date that cannot be parsed is printed as it is stored instead of being dropped.
    const QString dueText =
        d.isValid() ? core::Format(d, core::session().FmtData8) : due.toString().trimmed();
    v.instalments << instalmentAmount(core::Format(amount.toDouble(), QStringLiteral("#,###.#0"))) +
                         QStringLiteral("   ") + dueText;
  }
}

void readCompany(DocumentContent& c) {
  // Set before the read, so an empty company table is not asked again by each heading block of the
  // document.
  c.values.companyRead = true;
  db::RecordsetPtr rs = c.lookups.query(
      cv::companyCatalog("ANNI"),
      QStringLiteral("SELECT NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, "
                     "TELEFONO2 FROM tbConf"));
  if (rs->eof()) return;
  PrintValues& v = c.values;
  v.companyName = cv::text(rs, QStringLiteral("NOMINATIVO"));
  v.companyAddress = cv::text(rs, QStringLiteral("INDIRIZZO"));
  v.companyPostcode = cv::text(rs, QStringLiteral("CAP"));
  v.companyTown = cv::text(rs, QStringLiteral("LOCALITA"));
  v.companyProvince = cv::text(rs, QStringLiteral("PROVINCIA"));
  v.companyVat = cv::text(rs, QStringLiteral("PART_IVA"));
  v.companyPhone = cv::text(rs, QStringLiteral("TELEFONO2"));
}

// The trimmed DESCRIZIONE of a code table's row, empty when not found.
QString describe(DocumentContent& c, const QString& path, const QString& table,
                 const QVariant& code) {
  // Table and path are put together from fixed names; only the code is bound as a parameter.
  db::RecordsetPtr rs = c.lookups.query(
      path,
      QStringLiteral("SELECT DESCRIZIONE FROM ") % table % QStringLiteral(" WHERE CODICE = ?"),
      {code});
  return rs->eof() ? QString() : cv::trimmed(rs, QStringLiteral("DESCRIZIONE"));
}

// Finds the contract behind an activity report (letter O) or a letter K document. The activity
// report keeps the contract number in NUMERO_DOC1 and uses the name column with suffix 1 when its
// header has NOMIN_CF1 filled; letter K uses the plain columns.
void readContract(DocumentContent& c) {
  PrintValues& v = c.values;
  const bool activity = c.letter == QLatin1String("O");
  const QVariant number =
      cv::at(c.header, activity ? QStringLiteral("NUMERO_DOC1") : QStringLiteral("NUMERO_DOC"));
  const QString suffix = activity && !cv::trimmed(c.header, QStringLiteral("NOMIN_CF1")).isEmpty()
                             ? QStringLiteral("1")
                             : QString();
  const QString nameColumn = QStringLiteral("NOMIN_CF") + suffix;
  const QString path = cv::companyCatalog("CONTRATTI");
  db::RecordsetPtr rs =
      c.lookups.query(path,
                      QStringLiteral("SELECT ") % nameColumn %
                          QStringLiteral(", TELEFONO FROM tbContratti WHERE NUMERO_DOC = ?"),
                      {number});
  if (!rs->eof()) {
    // The name comes from the contract row only for an activity report that has no window, runs in
    // a batch or shows the second movements column. Otherwise it is taken from the window's
    // current contract, and without a window it stays empty.
    if (activity && (!c.caller || c.caller->batchRun() || c.caller->movementsShowSecondColumn()))
      v.contractCustomer = cv::text(rs, nameColumn);
    else if (c.caller)
      v.contractCustomer = c.caller->contractColumn(nameColumn).toString();
    if (!cv::at(rs, QStringLiteral("TELEFONO")).isNull())
      v.contractPhone = cv::text(rs, QStringLiteral("TELEFONO"));
  }
  // One positive code is enough to look up both texts; the one whose code finds no row stays
  // empty.
  if (cv::number(c.header, QStringLiteral("CODICETC")) > 0 ||
      cv::number(c.header, QStringLiteral("CODICECC")) > 0) {
    v.callType =
        describe(c, path, QStringLiteral("tbTipo"), cv::at(c.header, QStringLiteral("CODICETC")));
    v.callCause =
        describe(c, path, QStringLiteral("tbCause"), cv::at(c.header, QStringLiteral("CODICECC")));
  }
}

void readNonConformity(DocumentContent& c) {
  // Null counts as 0 here, so a document with neither code costs no round trip.
  if (cv::number(c.header, QStringLiteral("CODICENC")) == 0 &&
      cv::number(c.header, QStringLiteral("CODICECAUS")) == 0)
    return;
  const QString path = cv::companyCatalog("PRODUZ");
  c.values.ncType =
      describe(c, path, QStringLiteral("tbXTipo"), cv::at(c.header, QStringLiteral("CODICENC")));
  c.values.ncCause =
      describe(c, path, QStringLiteral("tbXCause"), cv::at(c.header, QStringLiteral("CODICECAUS")));
}

// The counterparty table of a document: suppliers for "Y", "E" and a delivery note with a
// supplier causal.
bool supplierCounterparty(DocumentContent& c) {
  if (isSupplierSide(c.letter)) return true;
  // Either of the two causal columns may mark the supplier; one \"F\" is enough.
  return c.letter == QLatin1String("D") &&
         (cv::trimmed(c.header, QStringLiteral("CLFR_CAUS")) == QLatin1String("F") ||
          cv::trimmed(c.header, QStringLiteral("CF_CAUS")) == QLatin1String("F"));
}

// Reads in turn the agent, the counterparty, its e-mail addresses, the destination's second name
// line and the collection bank. The order matters for the second name: the counterparty's own row
// supplies it first, and the destination may then replace it.
void readCounterparty(DocumentContent& c) {
  PrintValues& v = c.values;
  const QString clienti = cv::companyCatalog("CLIENTI");
  // The test is on the letter, not on the counterparty table: a delivery note to a supplier still
  // has its agent read, while Y and E never touch CODICE_AG.
  if (!isSupplierSide(c.letter)) {
    const QVariant agent = cv::at(c.header, QStringLiteral("CODICE_AG"));
    if (!agent.isNull() && agent.toInt() != 0) {
      db::RecordsetPtr rs = c.lookups.query(
          clienti, QStringLiteral("SELECT NOMINATIVO FROM tbAgenti WHERE CODICE_AG = ?"), {agent});
      if (!rs->eof()) v.agent = cv::text(rs, QStringLiteral("NOMINATIVO"));
    }
  }
  const bool supplier = supplierCounterparty(c);
  const QString table = supplier ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
  const QString side = supplier ? QStringLiteral("F") : QStringLiteral("C");
  const QVariant code = cv::at(c.header, QStringLiteral("CODICE_CF"));
  db::RecordsetPtr cp = c.lookups.query(
      clienti,
      QStringLiteral("SELECT ISO, NAZIONE, DICHESEN, ALIQCOD, PART_IVA, COD_FISC, TELEFONO, FAX, "
                     "OREMINFATT, VAR4, ANNOTAZ1, NOMINATIVOO, NOMINATIVO11, UFFDESTFAT FROM ") %
          table % QStringLiteral(" WHERE CODICE = ?"),
      {code});
  if (!cp->eof()) {
    v.iso = cv::trimmed(cp, QStringLiteral("ISO"));
    v.nation = cv::trimmed(cp, QStringLiteral("NAZIONE"));
    // The exemption text is kept only when the document uses the same VAT code as the
    // counterparty. Null codes count as 0, so two nulls match.
    const QString exemption = cv::trimmed(cp, QStringLiteral("DICHESEN"));
    if (!exemption.isEmpty() && cv::at(c.header, QStringLiteral("ALIQCOD")).toInt() ==
                                    cv::at(cp, QStringLiteral("ALIQCOD")).toInt())
      v.exemption = exemption;
    v.vatNumber = cv::text(cp, QStringLiteral("PART_IVA"));
    v.taxCode = cv::text(cp, QStringLiteral("COD_FISC"));
    v.phone = cv::text(cp, QStringLiteral("TELEFONO"));
    v.fax = cv::text(cp, QStringLiteral("FAX"));
    const int hours = cv::at(cp, QStringLiteral("OREMINFATT")).toInt();
    if (hours > 0) v.minimumHours = hours;
    v.iban = cv::trimmed(cp, QStringLiteral("VAR4"));
    v.notes = cv::text(cp, QStringLiteral("ANNOTAZ1"));
    v.secondName = cv::trimmed(cp, QStringLiteral("NOMINATIVOO"));
    v.destinationSecondName = cv::trimmed(cp, QStringLiteral("NOMINATIVO11"));
    v.invoiceOffice = cv::trimmed(cp, QStringLiteral("UFFDESTFAT"));
  }
  // E-mail addresses: those that receive invoices, and for the other documents those that
  // receive them.
  QString filter = QStringLiteral(" AND SENDFATMAIL = 1");
  if (cv::letterIn(c.letter, {"D", "P", "X", "J", "Y", "E", "I", "T", "C", "M", "Q", "U", "O"}))
    filter = QStringLiteral(" AND SENDFATMAILD = 1");
  db::RecordsetPtr mails = c.lookups.query(
      clienti,
      QStringLiteral("SELECT EMAIL, REFERENTE, RIFDESSTD FROM tbEMail") % side %
          QStringLiteral(" WHERE CODICE = ?") % filter % QStringLiteral(" ORDER BY EMAIL"),
      {code});
  // At most five addresses are kept. The three lists grow together and share their index, so each
  // row must add to all of them, even when a text is empty. The first address by name is the one
  // the \"E-Mail\" variable prints.
  for (int n = 0; n < 5 && !mails->eof(); ++n, mails->MoveNext()) {
    v.emails << cv::trimmed(mails, QStringLiteral("EMAIL"));
    v.contacts << cv::trimmed(mails, QStringLiteral("REFERENTE"));
    const int subject = cv::at(mails, QStringLiteral("RIFDESSTD")).toInt();
    v.subjects << (subject > 0 ? subject : 0);
  }
  // The destination's second name line: of another site, of a counterparty named in the
  // destination, or of the destination's code.
  const QVariant destination = cv::at(c.header, QStringLiteral("CODICE_CF1"));
  const QString destinationName = cv::trimmed(c.header, QStringLiteral("NOMIN_CF1"));
  db::RecordsetPtr second;
  // The cases are tried in this order. With SEDEALTRA the destination code is the SQZ of a site,
  // so it must not be looked up as a counterparty code. Without a code, a name that differs from
  // the main one is searched by name; an equal name needs no query.
  if (cv::flag(c.header, QStringLiteral("SEDEALTRA")))
    second = c.lookups.query(
        clienti,
        QStringLiteral("SELECT NOMINATIVOO FROM tbSedi") % side % QStringLiteral(" WHERE SQZ = ?"),
        {destination});
  else if (destination.toLongLong() == 0 && !destinationName.isEmpty() &&
           destinationName != cv::trimmed(c.header, QStringLiteral("NOMIN_CF")))
    second = c.lookups.query(clienti,
                             QStringLiteral("SELECT NOMINATIVOO FROM ") % table %
                                 QStringLiteral(" WHERE NOMINATIVO = ?"),
                             {cv::text(c.header, QStringLiteral("NOMIN_CF1"))});
  else if (destination.toLongLong() != 0)
    second = c.lookups.query(
        clienti,
        QStringLiteral("SELECT NOMINATIVOO FROM ") % table % QStringLiteral(" WHERE CODICE = ?"),
        {destination});
  // A destination that is not found, or has a null second name, leaves the value taken from the
  // counterparty's NOMINATIVO11.
  if (second && !second->eof() && !cv::at(second, QStringLiteral("NOMINATIVOO")).isNull())
    v.destinationSecondName = cv::trimmed(second, QStringLiteral("NOMINATIVOO"));
  // The collection bank.
  const QVariant bank = cv::at(c.header, QStringLiteral("BANCAINC"));
  // A null, blank, zero or non-numeric bank code means no collection bank, and the bank fields
  // stay empty.
  if (!bank.isNull() && bank.toString().trimmed().toLongLong() != 0) {
    db::RecordsetPtr b = c.lookups.query(
        cv::companyCatalog("XIMPOSTAZ"),
        QStringLiteral("SELECT NOMINATIVO, CAB, ABI, CIN, CC, DESCCONTR, BIC FROM tbBanche WHERE "
                       "RIFBANCA = ?"),
        {bank.toString().trimmed()});
    if (!b->eof()) {
      v.bankName = cv::text(b, QStringLiteral("NOMINATIVO"));
      v.bankCab = cv::text(b, QStringLiteral("CAB"));
      v.bankAbi = cv::text(b, QStringLiteral("ABI"));
      v.bankCin = cv::text(b, QStringLiteral("CIN"));
      v.bankAccount = cv::text(b, QStringLiteral("CC"));
      v.bankIban = cv::text(b, QStringLiteral("DESCCONTR"));
      v.bankBic = cv::text(b, QStringLiteral("BIC"));
    }
  }
}

}  // namespace

// Starts each document from empty values, so nothing of the previous one can be printed.
// Connections and VAT type texts are kept, since they do not depend on the document. Several
// look-ups may run for one letter: O reads both its contract and its counterparty.
void loadDocumentValues(DocumentContent& c, QString& step) {
  c.values = PrintValues{};
  c.translations.clear();
  step = QStringLiteral("Loading variables(1) ...");
  if (cv::letterIn(c.letter, {"F", "A"})) readInstalments(c);
  if (c.letter == QLatin1String("S")) readCompany(c);
  if (cv::letterIn(c.letter, {"O", "K"})) readContract(c);
  if (c.letter == QStringLiteral("\u00DA")) readNonConformity(c);
  step = QStringLiteral("Loading variables(2) ...");
  if (isCounterpartyLetter(c.letter)) readCounterparty(c);
  if (readsPrintLanguage(c.letter))
    c.values.printLanguage = printLanguageCode(cv::text(c.header, QStringLiteral("LINGUART")));
}

// ---- Variables ---------------------------------------------------------------------------

namespace {

// What a variable reads: the document's content, its page and the field row.
struct VariableSource {
  // Holds references only, so it must not outlive the printVariable call that builds it.
  const DocumentContent& c;
  const ModulePage& page;
  const db::RecordsetPtr& fields;
  bool contractLetter() const { return cv::letterIn(c.letter, {"O", "K"}); }
  bool company() const { return c.letter == QLatin1String("S"); }
  bool nonConformity() const { return c.letter == QStringLiteral("\u00DA"); }
  QString phone() const { return company() ? c.values.companyPhone : c.values.phone; }
  // CAMPO has two uses: \"Tipo documento\" prints its text, while the customer references take it
  // as the name of a header column.
  QString campo() const { return cv::fieldText(fields, "CAMPO").trimmed(); }
};

// A variable of the caption table: its value, and whether the value is cut to COLONNE.
struct VariableRow {
  // The caption is UTF-8 and must equal the trimmed STRINGA1 of the field, capitals and dots
  // included.
  const char* caption;
  bool cut;
  // A plain function pointer, so the lambdas in the table cannot capture; whatever a value needs
  // must be reachable through VariableSource.
  QVariant (*value)(const VariableSource& v);
};

// Captions are compared whole, so \"Telefono\" and \"Telefono Cliente\" do not clash and the order
// of the rows is free. A caption must stay unique, as the first match ends the search.
const VariableRow kVariables[] = {
    {"N\u00B0 Pagina", false, [](const VariableSource& v) { return QVariant(v.page.page); }},
    {"Agente", true, [](const VariableSource& v) { return QVariant(v.c.values.agent); }},
    {"Cod. ISO", false, [](const VariableSource& v) { return QVariant(v.c.values.iso); }},
    {"Nazione", true, [](const VariableSource& v) { return QVariant(v.c.values.nation); }},
    {"Dich.Esenzione IVA", true,
     [](const VariableSource& v) { return QVariant(v.c.values.exemption); }},
    {"Annotazioni Anagr.", true,
     [](const VariableSource& v) { return QVariant(v.c.values.notes); }},
    {"Tipo documento", false, [](const VariableSource& v) { return QVariant(v.campo()); }},
    {"Telefono Cliente", false,
     [](const VariableSource& v) {
       // Letters O and K print the phone of the contract, S that of the company, the others that
       // of the counterparty.
       return QVariant(v.contractLetter() ? v.c.values.contractPhone : v.phone());
     }},
    {"Telefono", false,
     [](const VariableSource& v) {
       return QVariant(v.contractLetter() ? v.c.values.contractPhone : v.phone());
     }},
    {"Telefono Fornitore", false, [](const VariableSource& v) { return QVariant(v.phone()); }},
    {"E-Mail", false, [](const VariableSource& v) { return QVariant(v.c.values.emails.value(0)); }},
    {"C.F.", false, [](const VariableSource& v) { return QVariant(v.c.values.taxCode); }},
    {"C.F. 2", false, [](const VariableSource&) { return QVariant(QString()); }},
    {"Banca Incasso", false, [](const VariableSource& v) { return QVariant(v.c.values.bankName); }},
    {"BancaInc-Cab", false, [](const VariableSource& v) { return QVariant(v.c.values.bankCab); }},
    {"BancaInc-Abi", false, [](const VariableSource& v) { return QVariant(v.c.values.bankAbi); }},
    {"BancaInc-Cin", false, [](const VariableSource& v) { return QVariant(v.c.values.bankCin); }},
    {"BancaInc-C/C", false,
     [](const VariableSource& v) { return QVariant(v.c.values.bankAccount); }},
    {"BancaInc-Iban", false, [](const VariableSource& v) { return QVariant(v.c.values.bankIban); }},
    {"BancaInc-Bic", false, [](const VariableSource& v) { return QVariant(v.c.values.bankBic); }},
    {"Banca-Iban", false, [](const VariableSource& v) { return QVariant(v.c.values.iban); }},
    {"Ore Min.Fatt.", false,
     [](const VariableSource& v) {
       // No minimum gives an empty text, so the form does not show a 0.
       return v.c.values.minimumHours > 0 ? QVariant(v.c.values.minimumHours) : QVariant(QString());
     }},
    {"Ufficio Destin.Fatt.", false,
     [](const VariableSource& v) { return QVariant(v.c.values.invoiceOffice); }},
    {"Ragione Sociale", false,
     [](const VariableSource& v) {
       // The check on the letter is needed because a heading block can fill the company values for
       // any letter; without it, this field would then start to print on documents where it stays
       // empty.
       return QVariant(v.company() ? v.c.values.companyName : QString());
     }},
    {"Indirizzo", false,
     [](const VariableSource& v) {
       return QVariant(v.company() ? v.c.values.companyAddress : QString());
     }},
    {"Cap", false,
     [](const VariableSource& v) {
       return QVariant(v.company() ? v.c.values.companyPostcode : QString());
     }},
    {"Localit\u00E0", false,
     [](const VariableSource& v) {
       return QVariant(v.company() ? v.c.values.companyTown : QString());
     }},
    {"Provincia", false,
     [](const VariableSource& v) {
       return QVariant(v.company() ? v.c.values.companyProvince : QString());
     }},
    {"Partita Iva", false,
     [](const VariableSource& v) {
       // The same caption serves two owners: the company on letter S, the counterparty on the
       // others.
       return QVariant(v.company() ? v.c.values.companyVat : v.c.values.vatNumber);
     }},
    {"Fax", false, [](const VariableSource& v) { return QVariant(v.c.values.fax); }},
    {"Anagrafica Cliente", false,
     [](const VariableSource& v) {
       return QVariant(v.contractLetter() ? v.c.values.contractCustomer : QString());
     }},
    {"Tipo Chiamata", false,
     [](const VariableSource& v) {
       return QVariant(v.contractLetter() ? v.c.values.callType : QString());
     }},
    {"Causa", false,
     [](const VariableSource& v) {
       return QVariant(v.contractLetter() ? v.c.values.callCause : QString());
     }},
    {"Tipo NC", false,
     [](const VariableSource& v) {
       return QVariant(v.nonConformity() ? v.c.values.ncType : QString());
     }},
    {"Causa NC", false,
     [](const VariableSource& v) {
       return QVariant(v.nonConformity() ? v.c.values.ncCause : QString());
     }},
};

}  // namespace

// Only fills `value` and prints nothing itself, unlike the block handlers. An unknown caption
// leaves `value` as it came.
void printVariable(ModulePage& page, const db::RecordsetPtr& fields, QVariant& value) {
  if (!page.content) return;
  const VariableSource source{*page.content, page, fields};
  const QString caption = cv::fieldText(fields, "STRINGA1").trimmed();
  const int width = cv::fieldInt(fields, "COLONNE");
  // The customer's references name the header column that holds them.
  if (caption.startsWith(QLatin1String("Rif.Vs. O")) ||
      caption.startsWith(QLatin1String("Rif.Vs. D"))) {
    // With COLONNE 10, \"ORD-2024-0012\" becomes \"ORD-2024-0\". A null or zero COLONNE leaves an
    // empty text.
    value = cv::text(page.header, source.campo()).left(width);
    return;
  }
  for (const VariableRow& row : kVariables) {
    if (caption != QString::fromUtf8(row.caption)) continue;
    value = row.value(source);
    if (row.cut && value.typeId() == QMetaType::QString) value = value.toString().left(width);
    return;
  }
}

// ---- Blocks ------------------------------------------------------------------------------

namespace {

// A line of an address block; `second` receives the second name line printed after line 1.
QString addressLine(const DocumentContent& c, const QString& suffix, int n, QString& second) {
  const db::RecordsetPtr& h = c.header;
  switch (n) {
    case 1:
      second = suffix.isEmpty() ? c.values.secondName : c.values.destinationSecondName;
      return cv::trimmed(h, QStringLiteral("NOMIN_CF") + suffix);
    case 2:
      return cv::trimmed(h, QStringLiteral("INDIRIZ_CF") + suffix);
    case 3: {
      QString line;
      const QVariant cap = cv::at(h, QStringLiteral("CAP_CF") + suffix);
      const QVariant town = cv::at(h, QStringLiteral("LOCALIT_CF") + suffix);
      const QVariant province = cv::at(h, QStringLiteral("PROVINC_CF") + suffix);
      // Each part is added only when it is not null, so 20100, Milano and MI give \"20100 Milano
      // MI\", and a null postcode leaves no gap at the start.
      if (!cap.isNull()) line += cap.toString().trimmed() + QLatin1Char(' ');
      if (!town.isNull()) line += town.toString().trimmed() + QLatin1Char(' ');
      if (!province.isNull()) line += province.toString().trimmed();
      return line;
    }
    case 4:
      // The module can switch off the VAT number of the main address and of the destination
      // separately. The address with suffix 2 has no switch.
      if ((suffix.isEmpty() && !c.settings.piva) ||
          (suffix == QLatin1String("1") && !c.settings.piva1))
        return QString();
      return cv::text(h, QStringLiteral("PARTIVA_CF") + suffix);
    default:
      return QString();
  }
}

// A line of the company's heading: name, address, postcode with town and province, and the
// VAT number after the label the field's CAMPO holds (the module's language).
QString headingLine(const DocumentContent& c, const db::RecordsetPtr& fields, int n) {
  const PrintValues& v = c.values;
  switch (n) {
    case 1:
      return v.companyName.trimmed();
    case 2:
      return v.companyAddress.trimmed();
    case 3: {
      QStringList parts;
      // Blank parts are skipped before joining, so a missing town gives \"20100 MI\" with a single
      // space.
      for (const QString& p : {v.companyPostcode, v.companyTown, v.companyProvince})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
      return parts.join(QLatin1Char(' '));
    }
    case 4: {
      const QString vat = v.companyVat.trimmed();
      const QString label = cv::fieldText(fields, "CAMPO").trimmed();
      // Without a VAT number the label is not printed alone.
      if (vat.isEmpty() || label.isEmpty()) return vat;
      return label + QLatin1Char(' ') + vat;
    }
    default:
      return QString();
  }
}

// Instalment n of the header's schedule columns.
QString scheduleLine(const DocumentContent& c, const db::RecordsetPtr& fields, int n) {
  const double amount = cv::number(c.header, QStringLiteral("SCADTOT%1").arg(n));
  // A zero or null amount gives an empty line, which printBlock skips without leaving a gap.
  if (amount == 0) return QString();
  const QVariant formato = cv::at(fields, QStringLiteral("FORMATO"));
  const QString pattern = formato.isNull() ? QStringLiteral("#,##0") : formato.toString().trimmed();
  QString date = cv::trimmed(c.header, QStringLiteral("SCADDAT%1").arg(n));
  // A date of exactly six characters is given separators; one of another length is printed as
  // stored.
  if (date.size() == 6) date = core::Format(QVariant(date), QStringLiteral("##/##/##"));
  return instalmentAmount(core::Format(amount, pattern)) + QStringLiteral("   ") + date;
}

}  // namespace

// Prints a block line by line by itself and so ignores the value argument. The caption chooses the
// source of the lines, and RIGHE says how many are asked for.
void printBlock(ModulePage& page, const db::RecordsetPtr& fields, QVariant&) {
  if (!page.content) return;
  const DocumentContent& c = *page.content;
  const QString caption = cv::fieldText(fields, "STRINGA1").trimmed();
  // The heading of the firm that issues the document, from the company's row: a module
  // without a background picture is the firm's letterhead too.
  const bool heading = caption == QLatin1String("Intestazione");
  // Reads through page.content because `c` is a const view; both are the same object, so the loop
  // below sees the new values.
  if (heading && !c.values.companyRead) readCompany(*page.content);
  const int lines = cv::fieldInt(fields, "RIGHE");
  const bool printing = cv::flag(fields, QStringLiteral("CNT2"));
  double offset = 0;
  // An empty line is skipped and does not move the offset, so the lines below close up: without a
  // street, the town is printed directly under the name.
  auto put = [&](const QString& line, const QString& format) {
    if (line.isEmpty() || !printing) return;
    cv::printAt(page, fields, line, format, offset);
    offset += kRowTwips;
  };
  QString suffix;
  bool address = true;
  // Prefixes are compared here, so a caption may go on after these words. The suffix then picks
  // the group of header columns: NOMIN_CF, NOMIN_CF1 or NOMIN_CF2.
  if (caption.startsWith(QLatin1String("Anagrafica")))
    suffix = QString();
  else if (caption.startsWith(QLatin1String("Destinazione")))
    suffix = QStringLiteral("1");
  else if (caption.startsWith(QLatin1String("Caricatore o Propr.")) ||
           caption.startsWith(QLatin1String("Altra Dest./Mandante")))
    suffix = QStringLiteral("2");
  else
    address = false;
  const bool schedule = caption == QLatin1String("Scadenze");
  // The flag that hides the schedule is honoured for these letters only; the others print it in
  // any case.
  if (schedule && cv::letterIn(c.letter, {"F", "G", "N", "R", "H"}) &&
      cv::flag(c.header, QStringLiteral("NOSTAMPASCAD")))
    return;
  for (int n = 1; n <= lines; ++n) {
    if (address) {
      QString second;
      put(addressLine(c, suffix, n, second), QString());
      // The second name comes on top of RIGHE, so an address block of 4 lines can take 5 on the
      // page.
      put(second, QString());
    } else if (heading) {
      put(headingLine(c, fields, n), QString());
    } else if (schedule) {
      put(scheduleLine(c, fields, n), QStringLiteral("*"));
    } else if (caption == QLatin1String("Scadenze (Valuta)")) {
      // Asking beyond the last instalment gives an empty text, so RIGHE may exceed the number of
      // instalments.
      put(c.values.instalments.value(n - 1), QString());
    } else if (caption == QLatin1String("Inizio Trasporto")) {
      put(cv::trimmed(c.header, QStringLiteral("DATA3")) + QStringLiteral("  ") +
              cv::trimmed(c.header, QStringLiteral("ORA3")),
          QString());
    } else {
      return;
    }
  }
}

// ---- Text blocks -------------------------------------------------------------------------

void printTextBlock(ModulePage& page, const db::RecordsetPtr& fields, QVariant&) {
  // CNT2 off means nothing is printed, so the look-up below is spared as well.
  if (!page.content || !cv::flag(fields, QStringLiteral("CNT2"))) return;
  DocumentContent& c = *page.content;
  const QString caption = cv::fieldText(fields, "STRINGA1").trimmed();
  QString text;
  if (caption == QLatin1String("Iva Annotazioni")) {
    db::RecordsetPtr rs = c.lookups.query(
        cv::varieCatalog(), QStringLiteral("SELECT NOTE FROM tbAlqIva WHERE CODICE_IVA = ?"),
        {cv::at(c.header, QStringLiteral("ALIQCOD")).toInt()});
    if (rs->eof()) return;
    text = cv::text(rs, QStringLiteral("NOTE"));
  } else if (caption.right(6) == QLatin1String("(Memo)")) {
    // For these captions CAMPO names the header column that holds the long text.
    text = cv::text(c.header, cv::fieldText(fields, "CAMPO").trimmed());
  } else {
    // The first character of the caption chooses one of the module's three texts: a caption that
    // starts with 2 prints TESTO2, held in testo[1]. Anything but 1 to 3 prints nothing.
    const int n = caption.left(1).toInt();
    if (n < 1 || n > 3) return;
    text = c.settings.testo[n - 1];
  }
  if (text.isEmpty()) return;
  // Created at the first text block and then kept with the content, so later blocks use the same
  // one.
  if (!c.textBox) c.textBox = std::make_unique<TextLayoutBox>();
  const QString format = cv::fieldText(fields, "FORMATO").trimmed();
  double offset = 0;
  for (const QString& line : c.textBox->lines(text)) {
    cv::printAt(page, fields, line, format, offset);
    // Every line moves the offset, even an empty one, so blank lines inside the text are kept;
    // printBlock closes them up instead.
    offset += kRowTwips;
  }
}

// Has to run before a field walk that meets these kinds. Running it again only writes the same
// entries. The handlers are plain functions without state of their own, so whatever they need
// comes with the page and its content.
void installContentHandlers() {
  std::map<QString, KindHandler>& h = kindHandlers();
  h[QStringLiteral("V")] = &printVariable;
  h[QStringLiteral("M")] = &printBlock;
  h[QStringLiteral("D")] = &printTextBlock;
  h[QStringLiteral("I")] = &printRowsArea;
  h[QStringLiteral("C")] = &printTotal;
}

}  // namespace print
