/*
 * Runs a stored layout that exports documents to a text file or imports them from one.
 * ElabImpExpDoc reads the layout, refuses an unusable one with a message, and then hands over to
 * DocExport, DocImport or the loading of staged documents. Both classes walk the layout's field
 * rows in stored order; row 0 of the head marks where a document starts and, on import, row 1
 * gives its number. A Stop ends the run quietly, while other exceptions reach an error box with
 * the current step. ElabExpDoc starts the same run for the document selected in a window.
 */
#include "exchange/docrun.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProgressBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>

#include "accounting/frmCtFV.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "core/values/exportformat.h"
#include "core/values/numbers.h"
#include "core/windows/closeothers.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "docengine/fiscal.h"
#include "docengine/numbering.h"
#include "docengine/payments.h"
#include "docengine/totals.h"
#include "exchange/calcoladoc.h"
#include "exchange/engine.h"
#include "exchange/format.h"
#include "exchange/kinds.h"
#include "exchange/stagedload.h"
#include "pickers/elabscarica.h"
#include "pickers/seekcf.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A field row of a document layout.
struct DocField {
  QString campo;  // trimmed
  QString type;   // "C", "M", "N", "X"
  // Counted from 1, as readFields() raises anything lower to 1; fieldText() subtracts 1 for the
  // string index. Separated layouts do not use it.
  int colonna = 1;
  // The width in a fixed layout and the longest text accepted on import. In a separated layout 0
  // means no limit.
  int lunghezza = 0;
  // Text put in front of the trimmed value, on export as well as on import.
  QString integrat;
  QVariant formato;
  bool required = false;  // CAMPOBLG
  QString sepdoc;         // the separator row's document separator
  bool fixedText() const { return type == QLatin1String("X"); }
  bool text() const { return type == QLatin1String("C") || type == QLatin1String("M"); }
};

// The layout record with its flags read as the run reads them (any non-zero value sets one).
struct DocLayout {
  QString kindText;
  QString path;
  bool filename = false, separated = false, rispnum = false, rispnumfor = false, movmag = false,
       movmagord = false, stscf = false, sostapic = false, testcorp = false, soloart = false,
       intestt = false, causmglib = false, cancfile = false, novrfcamp = false;
  QString separator;      // SEPCAMPD, trimmed
  QString codeSeparator;  // SEPCAMPCD, trimmed
  QVariant counterparty;  // CODICE_CF
  QList<DocField> head, body;
};

// NULL and text that is not a number read as 0, so they leave a flag unset.
bool set(const QSqlQuery& q, const char* column) {
  return q.value(QLatin1String(column)).toInt() != 0;
}

QList<DocField> readFields(const db::ConnectionPtr& cn, const char* table, qlonglong layout) {
  QList<DocField> out;
  QSqlQuery q = cn->exec(QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                             QStringLiteral(" WHERE NUMERO = ? ORDER BY SQZ"),
                         {layout});
  while (q.next()) {
    DocField f;
    f.campo = q.value(QStringLiteral("CAMPO")).toString().trimmed();
    f.type = q.value(QStringLiteral("TIPOCAMPO")).toString().trimmed().toUpper();
    f.colonna = std::max(1, q.value(QStringLiteral("COLONNA")).toInt());
    f.lunghezza = q.value(QStringLiteral("LUNGHEZZA")).toInt();
    f.integrat = q.value(QStringLiteral("INTEGRAT")).toString().trimmed();
    f.formato = q.value(QStringLiteral("FORMATO"));
    f.required = set(q, "CAMPOBLG");
    f.sepdoc = q.value(QStringLiteral("SEPDOC")).toString().trimmed();
    out << f;
  }
  return out;
}

// Nothing comes back when the number names no layout. The connection is closed on both paths,
// which is possible because the values are copied into the result first.
std::optional<DocLayout> readDocLayout(qlonglong numero) {
  db::ConnectionPtr cn = openChoiceDatabase(QStringLiteral("XIMPOSTAZ"));
  QSqlQuery q = cn->exec(QStringLiteral("SELECT * FROM tbDImEx WHERE NUMERO = ?"), {numero});
  if (!q.next()) {
    cn->Close();
    return std::nullopt;
  }
  DocLayout l;
  l.kindText = q.value(QStringLiteral("TIPOTABELLA")).toString().trimmed();
  l.path = q.value(QStringLiteral("PATHH")).toString().trimmed();
  l.filename = set(q, "FILENAME");
  l.separated = set(q, "SEPCAMP");
  l.rispnum = set(q, "RISPNUM");
  l.rispnumfor = set(q, "RISPNUMFOR");
  l.movmag = set(q, "MOVMAG");
  l.movmagord = set(q, "MOVMAGORD");
  l.stscf = set(q, "STSCF");
  l.sostapic = set(q, "SOSTAPIC");
  l.testcorp = set(q, "TESTCORP");
  l.soloart = set(q, "SOLOART");
  l.intestt = set(q, "INTESTT");
  l.causmglib = set(q, "CAUSMGLIB");
  // Stricter than the other flags: only the value 1 lets an import delete its file.
  l.cancfile = q.value(QStringLiteral("CANCFILE")).toInt() == 1;
  l.novrfcamp = set(q, "NOVRFCAMP");
  l.separator = q.value(QStringLiteral("SEPCAMPD")).toString().trimmed();
  l.codeSeparator = q.value(QStringLiteral("SEPCAMPCD")).toString().trimmed();
  l.counterparty = q.value(QStringLiteral("CODICE_CF"));
  l.head = readFields(cn, "tbDImExx", numero);
  l.body = readFields(cn, "tbDImExx1", numero);
  cn->Close();
  return l;
}

void tell(const QString& text) { ui::Dialogs::msgBox(text, ui::vbInformation); }
bool asked(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// The bar belongs to the main window and is looked up by name at each call; without that window or
// bar the run goes on and shows no progress.
void progress(int value) {
  QWidget* main = core::mainWindow();
  auto* bar = main ? main->findChild<QProgressBar*>(QStringLiteral("ProgressBar1")) : nullptr;
  if (!bar) return;
  bar->setRange(0, 100);
  bar->setValue(value);
}

// A line added to the status box of a run from the window.
void appendStatus(QTextEdit* box, const QString& text) {
  // The whole text is set again because QTextEdit::append would start a new paragraph, and " +
  // Body  OK" has to end up on the line of its document.
  if (box) box->setPlainText(box->toPlainText() + text);
}

// A layout field that names no column of the kind's tables nor a pseudo-field.
[[noreturn]] void unknownField(const QString& name) {
  throw core::RuntimeError(3265, QStringLiteral("Item cannot be found in the collection"
                                                " corresponding to the requested name or"
                                                " ordinal: ") +
                                     name);
}

// The run stopped at a message: nothing more is done, what was written stays.
struct Stop {};

QStringList namesOf(const QList<DocField>& fields) {
  QStringList out;
  for (const DocField& f : fields) out << f.campo;
  return out;
}

// Counts the field rows that match a required name and compares the count with the number of
// non-empty required names: 11 names need 11 matches. The match is exact, case included. In the
// body "** RIFOCF **" counts as a match by itself, since the import fills the RIFOCF column from
// it. On a difference the full list of required names is shown, not just the ones lacking, and -1
// is returned.
int requiredCheck(const QStringList& required, const QStringList& fields, bool body) {
  int wanted = 0;
  for (const QString& r : required) wanted += r.isEmpty() ? 0 : 1;
  int found = 0;
  for (const QString& f : fields) {
    const QString name = f.trimmed();
    if (body && name == QLatin1String("** RIFOCF **")) {
      ++found;
      continue;
    }
    for (const QString& r : required)
      if (!r.isEmpty() && name == r) ++found;
  }
  if (found == wanted) return 0;
  QStringList list;
  for (const QString& r : required)
    if (!r.isEmpty()) list << r;
  tell(core::DizionMsg(body ? 39 : 38) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
       list.join(QStringLiteral(", ")) + QLatin1Char(']'));
  return -1;
}

bool sameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The export of a range of documents of one kind.
class DocExport {
 public:
  DocExport(DocRun& run, const DocLayout& layout, QString& step)
      : run_(run), l_(layout), step_(step) {}

  void execute(DocRunResult& result);

 private:
  void status(const QString& text) { appendStatus(run_.status, text); }
  QString numberOf(const QSqlRecord& header) const {
    const bool orders = run_.kind >= 4 && run_.kind <= 6;
    return orders ? header.value(QStringLiteral("NUMERO")).toString().trimmed()
                  : header.value(QStringLiteral("NUMERO")).toString();
  }
  // The text of an ordinary field from its column; `unchanged` when it is placed as it is.
  QString ordinary(const DocField& f, const QString& table, const QSqlRecord& rec,
                   bool& unchanged) const;
  QString converted(const DocField& f, QString value) const;
  void place(QString& line, const DocField& f, const QString& value) const;
  QString headLine(const QSqlRecord& header, bool names, QString& missing);
  QString rowLine(const QSqlRecord& header, const QSqlRecord& row, int rowCounter, bool names,
                  const QString& start, QString& missing);
  QString counterpartyCode(const QSqlRecord& header);
  QString endCustomerCode(const QSqlRecord& header);
  void checkColumns(const QSqlRecord& headerColumns, const QSqlRecord& rowColumns) const;
  void writeLines();
  void write(const QString& line) {
    lines_ << line;
    ++result_->lines;
  }

  DocRun& run_;
  // Held by reference, as are the run and the step text, so all three must outlive the object;
  // ElabImpExpDoc keeps them for the length of its call.
  const DocLayout& l_;
  QString& step_;
  DocRunResult* result_ = nullptr;
  QStringList lines_;
  QList<QSqlRecord> headers_;
  db::ConnectionPtr cn_, clienti_, varie_, moviment_;
  QString headerTable_, rowsTable_;
  // Lines counted so far, so "** N-REC+ **" prints counter_ + 1. writeLines() sets it back to 0
  // after a names line of the head or of joined head and body.
  int counter_ = 0;
};

// A row passes when it is a fixed text, names a column (QSqlRecord compares names without regard
// to case) or is a pseudo-field of its part. The first row that fails throws, so a wrong name ends
// the run before the data file is created.
void DocExport::checkColumns(const QSqlRecord& head, const QSqlRecord& rows) const {
  const QStringList headPseudo{run_.names.separator, run_.names.counterparty,
                               run_.names.endCustomer, QStringLiteral("** N-REC+ **")};
  const QStringList bodyPseudo{QStringLiteral("** N-REC **"), QStringLiteral("** N-REC+ **"),
                               QStringLiteral("** RIFIVA **")};
  auto check = [](const QList<DocField>& fields, const QSqlRecord& columns,
                  const QStringList& pseudo, int from) {
    for (int i = from; i < fields.size(); ++i) {
      const DocField& f = fields[i];
      if (f.fixedText() || columns.indexOf(f.campo) >= 0 ||
          pseudo.contains(f.campo, Qt::CaseInsensitive))
        continue;
      unknownField(f.campo);
    }
  };
  // The separator row is recognised by its place, whatever its name.
  check(l_.head, head, headPseudo, 1);
  check(l_.body, rows, bodyPseudo, 0);
}

// Chooses the text by the field's type first, then by the value. A fixed text is the content of
// CAMPO itself. NULL becomes blanks of the field's width and sets `unchanged`, which makes the
// callers skip the prefix, the format and the required-field question. A width above 0 cuts from
// the right: "12345" in width 3 leaves "123".
QString DocExport::ordinary(const DocField& f, const QString& table, const QSqlRecord& rec,
                            bool& unchanged) const {
  unchanged = false;
  const int width = f.lunghezza;
  auto cut = [width](const QString& s) -> QString { return width > 0 ? s.left(width) : s; };
  if (f.fixedText()) return cut(f.campo);
  const QVariant v = rec.value(f.campo);
  if (v.isNull()) {
    unchanged = true;
    return QString(std::max(0, width), u' ');
  }
  if (f.text()) return cut(v.toString());
  // Flags leave as T or F, letters that put() reads back on import. isBooleanColumn() is there for
  // flag columns whose value does not arrive as a Bool; the word forms below end in the same two
  // letters.
  if (v.typeId() == QMetaType::Bool || isBooleanColumn(table, f.campo))
    return v.toDouble() != 0 ? QStringLiteral("T") : QStringLiteral("F");
  const QString t = v.toString().toUpper();
  if (t == QLatin1String("TRUE") || t == QLatin1String("VERO")) return QStringLiteral("T");
  if (t == QLatin1String("FALSE") || t == QLatin1String("FALSO")) return QStringLiteral("F");
  bool ok = false;
  const double d = v.toDouble(&ok);
  // A value that is no number at all leaves as its text, with points turned into commas.
  return cut(ok ? fileNumber(d) : v.toString().replace(u'.', u','));
}

// The prefix goes in before the format is applied, so VrfFormato gets it as part of the value:
// INTEGRAT "IT" and " 0123 " give "IT0123". With a blank FORMATO it stays at that.
QString DocExport::converted(const DocField& f, QString value) const {
  value = f.integrat + value.trimmed();
  if (!f.formato.isNull() && !f.formato.toString().trimmed().isEmpty()) {
    core::LayoutField lf;
    lf.FORMATO = f.formato;
    lf.LUNGHEZZA = f.lunghezza;
    core::VrfFormato(lf, value);
  }
  return value;
}

// Separated fields are appended in layout order and each is followed by the separator, so a line
// also ends with one. Fixed fields are put at their own column of a line that starts as 200
// blanks, or as the head line when head and body are joined.
void DocExport::place(QString& line, const DocField& f, const QString& value) const {
  if (l_.separated)
    line += value.trimmed() + l_.separator;
  else
    line = placeFixed(line, f.colonna, f.lunghezza, value);
}

// Gives CODICEPLUS from the supplier or customer register, as the kind says, found by the header's
// CODICE_CF. An unknown code gives an empty text and does not stop the export.
QString DocExport::counterpartyCode(const QSqlRecord& header) {
  const DocExchangeKind* k = docExchangeKind(run_.kind);
  QSqlQuery q = clienti_->exec(
      QStringLiteral("SELECT CODICEPLUS FROM ") +
          (k->suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti")) +
          QStringLiteral(" WHERE CODICE = ?"),
      {header.value(QStringLiteral("CODICE_CF")).toLongLong()});
  return q.next() ? q.value(0).toString().trimmed() : QString();
}

// Follows a supplier order back to its end customer: the first row with an article, the customer
// orders that row serves in tbTraccOrdOF, then the customer of that order. An answer is given only
// when exactly one order is served. With two orders the customer would be ambiguous, so the text
// stays empty, as it does when a link is missing.
QString DocExport::endCustomerCode(const QSqlRecord& header) {
  const qlonglong key = header.value(QStringLiteral("NUMERO_DOC")).toLongLong();
  QSqlQuery first = moviment_->exec(
      QStringLiteral("SELECT SQZ FROM tbMovvOF WHERE NUMERO_DOC = ? AND CODICE IS NOT NULL AND "
                     "RTRIM(CODICE) <> '' ORDER BY SQZ"),
      {key});
  if (!first.next()) return {};
  QSqlQuery served =
      moviment_->exec(QStringLiteral("SELECT DISTINCT RIFORD FROM tbTraccOrdOF WHERE SQZ = ?"),
                      {first.value(0).toLongLong()});
  QList<qlonglong> orders;
  while (served.next()) orders << served.value(0).toLongLong();
  if (orders.size() != 1) return {};
  QSqlQuery order = moviment_->exec(
      QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"), {orders.first()});
  if (!order.next()) return {};
  QSqlQuery code =
      clienti_->exec(QStringLiteral("SELECT CODICEPLUS FROM tbClienti WHERE CODICE = ?"),
                     {order.value(0).toLongLong()});
  return code.next() ? code.value(0).toString().trimmed() : QString();
}

// Builds a head line, or with `names` a line of column names. The separator row gives the document
// separator in both cases. Counterparty, counter and end-customer fields also keep their value in
// a names line, since they are tested before `names`. `missing` receives the name of a required
// field left empty, a later one replacing an earlier one.
QString DocExport::headLine(const QSqlRecord& header, bool names, QString& missing) {
  QString line = l_.separated ? QString() : QString(200, u' ');
  for (int i = 0; i < l_.head.size(); ++i) {
    const DocField& f = l_.head[i];
    QString value;
    if (i == 0 || sameText(f.campo, run_.names.separator)) {
      value = l_.head.first().sepdoc;
    } else if (sameText(f.campo, run_.names.counterparty)) {
      value = counterpartyCode(header);
    } else if (f.campo == QLatin1String("** N-REC+ **")) {
      // The line being built is not counted yet, hence the + 1: the first head line prints 1.
      value = QString::number(counter_ + 1);
      if (!f.formato.isNull() && !f.formato.toString().trimmed().isEmpty()) {
        value = converted(f, value);
        if (value.isEmpty() && f.required) missing = f.campo;
      } else {
        value = value.rightJustified(f.lunghezza, u' ');
      }
    } else if (run_.kind == 5 && sameText(f.campo, run_.names.endCustomer)) {
      value = endCustomerCode(header);
    } else if (names) {
      // A fixed text has no column name to show, so its place in the names line stays empty.
      value = f.fixedText() ? QString() : f.campo;
    } else {
      bool unchanged = false;
      value = ordinary(f, headerTable_, header, unchanged);
      if (!unchanged) {
        value = converted(f, value);
        if (value.isEmpty() && f.required) missing = f.campo;
      }
    }
    place(line, f, value);
  }
  return line;
}

// Adds the body fields to `start`, which is the head line when head and rows share a line. The
// counters and the VAT reference are tested before `names`, so they keep their value in a names
// line. Unless a branch sets `unchanged`, the value is trimmed, prefixed and formatted at the end,
// and only then can it be reported as missing.
QString DocExport::rowLine(const QSqlRecord& header, const QSqlRecord& row, int rowCounter,
                           bool names, const QString& start, QString& missing) {
  const core::Session& s = core::session();
  QString line = start;
  for (const DocField& f : l_.body) {
    QString value;
    bool unchanged = false;
    // A text RIFOCF leaves as the order's RIFVSOFF, looked up by the key the row holds; with
    // another field type the key itself leaves. Purchase invoices and receiving notes look among
    // the supplier orders, the other kinds among the customer orders. An order that cannot be
    // found stops the run.
    if (f.campo.compare(QLatin1String("RIFOCF"), Qt::CaseInsensitive) == 0 &&
        f.type == QLatin1String("C") && !names) {
      const bool suppliers = run_.kind == kDocPurchaseInvoice || run_.kind == kDocReceivingNote;
      const QVariant order = row.value(QStringLiteral("RIFOCF"));
      QSqlQuery q =
          moviment_->exec(QStringLiteral("SELECT RIFVSOFF FROM ") +
                              (suppliers ? QStringLiteral("tbMovOF") : QStringLiteral("tbMovOC")) +
                              QStringLiteral(" WHERE NUMERO_DOC = ?"),
                          {order.toLongLong()});
      if (!q.next()) {
        tell(core::DizionMsg(51) + QStringLiteral(" (") + order.toString() + QLatin1Char(')'));
        throw Stop{};
      }
      const QString ref = q.value(0).toString().trimmed();
      value = ref.isEmpty() ? QString(std::max(0, f.lunghezza), u' ')
                            : ref.leftJustified(f.lunghezza, u' ');
      unchanged = ref.isEmpty();
    } else if (f.campo.startsWith(QLatin1String("** N-REC"))) {
      // Row number within the document against line number in the run: without names lines, the
      // first row of the first document has N-REC 1 and N-REC+ 2, because its head was counted as
      // 1.
      value = QString::number(f.campo == QLatin1String("** N-REC **") ? rowCounter : counter_ + 1);
      if (f.formato.isNull() || f.formato.toString().trimmed().isEmpty()) {
        value = value.rightJustified(f.lunghezza, u' ');
        unchanged = true;
      }
    } else if (f.campo.compare(QLatin1String("RIFVSDDT"), Qt::CaseInsensitive) == 0 && !names) {
      // Taken from the document's header, so the rows of one document carry the same value.
      value = header.value(QStringLiteral("RIFVSDDT")).toString().trimmed();
      unchanged = value.isEmpty();
    } else if (f.campo == QLatin1String("** RIFIVA **")) {
      // ALIQCOD 0 leaves as an empty reference without a lookup; another code must exist in
      // tbAlqIva, or the run stops.
      const qlonglong vat = row.value(QStringLiteral("ALIQCOD")).toLongLong();
      if (vat != 0) {
        QSqlQuery q =
            varie_->exec(QStringLiteral("SELECT RIFIE FROM tbAlqIva WHERE CODICE_IVA = ?"), {vat});
        if (!q.next()) {
          tell(core::DizionMsg(51) + QStringLiteral(" (") + core::DizionMsg(1445) +
               QStringLiteral(": ") + QString::number(vat) + QLatin1Char(')'));
          throw Stop{};
        }
        value = q.value(0).toString().trimmed();
      }
      unchanged = value.isEmpty();
    } else if (names) {
      value = f.fixedText() ? QString() : f.campo;
      // With NoFatMlt 6 the price is multiplied by the row's factor before it leaves: FATMLT1 12
      // and PREZZ_ACQU 0.5 give 6, passed through Arrotonda with NumDecD. A factor of 0 or less
      // falls through to the ordinary branch.
      unchanged = true;
    } else if (f.campo.compare(QLatin1String("PREZZ_ACQU"), Qt::CaseInsensitive) == 0 &&
               s.NoFatMlt == 6 && row.value(QStringLiteral("FATMLT1")).toDouble() > 0) {
      value = fileNumber(core::Arrotonda(row.value(QStringLiteral("FATMLT1")).toDouble() *
                                             row.value(QStringLiteral("PREZZ_ACQU")).toDouble(),
                                         s.NumDecD));
      if (f.lunghezza > 0) value = value.left(f.lunghezza);
    } else {
      value = ordinary(f, rowsTable_, row, unchanged);
    }
    if (!unchanged) {
      value = value.trimmed();
      if (f.campo.compare(QLatin1String("CODICE"), Qt::CaseInsensitive) == 0 &&
          !l_.codeSeparator.isEmpty()) {
        // Only the part before the separator leaves: "AB/1" with "/" gives "AB". A code that
        // begins with the separator is kept whole, since cutting at 0 would empty it.
        const qsizetype at = value.indexOf(l_.codeSeparator);
        if (at > 0) value = value.left(at);
      }
      value = converted(f, value);
      if (value.isEmpty() && f.required) missing = f.campo;
    }
    place(line, f, value);
  }
  return line;
}

// Settles the range, the headers and the target path, then lets writeLines() build the content.
// The headers are read in full beforehand, because the number of the first one may name the file.
// The early returns leave result.complete unset; it is set only after the last line has been
// written.
void DocExport::execute(DocRunResult& result) {
  result_ = &result;
  const core::Session& s = core::session();
  const DocExchangeKind* k = docExchangeKind(run_.kind);
  headerTable_ = docHeaderTable(run_.kind, run_.yy);
  rowsTable_ = docRowsTable(run_.kind, run_.yy);
  const bool orders = run_.kind >= 4 && run_.kind <= 6;

  // The range of documents.
  QString range;
  // Both ways give the range as "from+to"; a single document with key 57 becomes "57+57".
  if (run_.mode == kRunOneDocument)
    range =
        QString::number(run_.documentKey) + QLatin1Char('+') + QString::number(run_.documentKey);
  else
    pickers::ElabScarica(0, range, run_.list);
  if (range.trimmed().isEmpty()) return;
  const QStringList ends = range.split(QLatin1Char('+'));
  const double from = leadingDecimal(ends.value(0));
  const double to = leadingDecimal(ends.value(1));

  step_ = QStringLiteral("Opening DB(s) ...");
  cn_ = openChoiceDatabase(k->database);
  // Orders are ranged by their key because their NUMERO is text, on which >= and <= would compare
  // character by character: "10" would come before "9".
  const QString field = orders ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO");
  QString sql = QStringLiteral("SELECT * FROM ") + headerTable_;
  QStringList where;
  // Closed orders, those with RUNDOC 1, stay out of the export. The next condition does the same
  // for delivery notes on another side than 'C', unless the layout sets CAUSMGLIB.
  if (k->database == QLatin1String("MOVIMENT")) where << QStringLiteral("RUNDOC = 0");
  if (run_.kind == kDocDeliveryNote && !l_.causmglib) where << QStringLiteral("CLFR_CAUS = 'C'");
  where << field + QStringLiteral(" >= ? AND ") + field + QStringLiteral(" <= ?");
  sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")) +
         QStringLiteral(" ORDER BY NUMERO");
  varie_ = openChoiceDatabase(QStringLiteral("VARIE"));
  clienti_ = openChoiceDatabase(QStringLiteral("CLIENTI"));
  moviment_ = openChoiceDatabase(QStringLiteral("MOVIMENT"));
  const int causal = run_.kind == 4 ? 25 : run_.kind == 5 ? 9 : 5;
  if (!varie_
           ->exec(QStringLiteral("SELECT CODICE_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = ?"),
                  {causal})
           .next()) {
    tell(core::DizionMsg(254));
    return;
  }
  QList<QSqlRecord>& headers = headers_;
  {
    QSqlQuery q = cn_->exec(sql, {from, to});
    while (q.next()) headers << q.record();
  }
  // LIMIT 0 gives the list of columns without reading a row, so the layout's names are checked
  // even when the range holds no document.
  checkColumns(
      cn_->exec(QStringLiteral("SELECT * FROM ") + headerTable_ + QStringLiteral(" LIMIT 0"))
          .record(),
      cn_->exec(QStringLiteral("SELECT * FROM ") + rowsTable_ + QStringLiteral(" LIMIT 0"))
          .record());
  if (headers.isEmpty()) {
    tell(core::DizionMsg(145));
    return;
  }
  progress(0);
  step_ = QStringLiteral("Elaboration ...");

  step_ = QStringLiteral("Export operation ...");
  if (run_.status) run_.status->setPlainText(QStringLiteral(" Create data file ..."));
  QString path = l_.path;
  // The file takes the number of the first document, whatever the length of the range, and the
  // path is stored back in the layout. PathDoc2 is joined with a backslash, while PathBase is used
  // as it stands and so must end with one.
  if (l_.filename) {
    const QString number = numberOf(headers.first()).trimmed();
    if (s.PathDoc2.trimmed().isEmpty())
      path = s.PathBase + QStringLiteral("CONDIVISA\\TEMP\\") + number + QStringLiteral(".txt");
    else
      path = s.PathDoc2.trimmed() + QLatin1Char('\\') + number + QStringLiteral(".txt");
    db::ConnectionPtr x = openChoiceDatabase(QStringLiteral("XIMPOSTAZ"));
    x->Execute(QStringLiteral("UPDATE tbDImEx SET PATHH = ? WHERE NUMERO = ?"),
               {path, run_.layout});
    x->Close();
  }
  result.path = path;
  const QString native = platform::fs::nativePath(path);
  writeAnsiLines(native, {});
  lines_.clear();
  // What was written stays in the file, also when the run stops before its end.
  try {
    writeLines();
  } catch (...) {
    writeAnsiLines(native, lines_);
    throw;
  }
  writeAnsiLines(native, lines_);
  status(QStringLiteral("\n Close data file ..."));
  result.complete = true;
}

// Writes head and row lines document by document. When column names are wanted, a line of names is
// produced first and the same data is then gone through again for its values. Kept apart, head and
// body have names lines of their own, the body's once for each document that has rows. Joined
// (TESTCORP), a single names line stands in front and the loop starts over from the first
// document.
void DocExport::writeLines() {
  const bool orders = run_.kind >= 4 && run_.kind <= 6;
  const QList<QSqlRecord>& headers = headers_;
  bool names = l_.intestt;
  counter_ = 0;
  auto askMissing = [](int message, const QString& missing) {
    if (missing.isEmpty()) return;
    // A required field left empty is a question, not an error: yes goes on with the empty value,
    // no ends the run.
    if (!asked(core::DizionMsg(message) + QStringLiteral(" [") + missing + QLatin1Char(']') +
               core::kCrLf + core::kCrLf + core::DizionMsg(126)))
      throw Stop{};
  };
  for (qsizetype h = 0; h < headers.size(); ++h) {
    const QSqlRecord& header = headers[h];
    progress(50);
    status(QStringLiteral("\n") + QString::number(run_.kind) + QLatin1Char(' ') +
           (orders ? header.value(QStringLiteral("NUMERO_DOC")).toString()
                   : header.value(QStringLiteral("NUMERO")).toString())
               .rightJustified(4, u' ') +
           QStringLiteral(": Head"));
    QString missing;
    QString head = headLine(header, names, missing);
    askMissing(38, missing);
    // With TESTCORP the head is not written by itself; it becomes the start of each row line
    // below, so a document without rows leaves no line.
    if (!l_.testcorp) {
      write(head);
      if (names) {
        // Only the names line has gone out here, so the counter goes back and the head is built
        // again, now with its values.
        names = false;
        counter_ = 0;
        missing.clear();
        head = headLine(header, false, missing);
        askMissing(38, missing);
        write(head);
      }
    }
    const QString headCopy = head;
    ++counter_;
    progress(100);
    // Set again so that the body of this document gets its own names line.
    if (!l_.testcorp && l_.intestt) names = true;
    QString rowsSql =
        QStringLiteral("SELECT * FROM ") + rowsTable_ + QStringLiteral(" WHERE NUMERO_DOC = ?");
    if (l_.soloart) rowsSql += QStringLiteral(" AND CODICE IS NOT NULL AND RTRIM(CODICE) <> ''");
    rowsSql += QStringLiteral(" ORDER BY SQZ");
    QList<QSqlRecord> rows;
    {
      QSqlQuery q = cn_->exec(rowsSql, {header.value(QStringLiteral("NUMERO_DOC"))});
      while (q.next()) rows << q.record();
    }
    bool restart = false;
    int rowCounter = 1;
    for (qsizetype r = 0; r < rows.size(); ++r) {
      const QString start =
          l_.testcorp ? headCopy : (l_.separated ? QString() : QString(200, u' '));
      missing.clear();
      const QString line = rowLine(header, rows[r], rowCounter, names, start, missing);
      askMissing(39, missing);
      write(line);
      ++counter_;
      ++rowCounter;
      if (names) {
        // The names line is out. In the joined form it covers head and body at once, so the
        // counter is reset and the documents start over.
        names = false;
        if (l_.testcorp) {
          counter_ = 0;
          restart = true;
          break;
        }
        // The rows again, now with their values.
        r = -1;
        // Two rows thus give three lines: names, row 1, row 2. counter_ is not reset here, so the
        // names line counts in "** N-REC+ **".
        rowCounter = 1;
      }
    }
    if (restart) {
      // The loop's ++h makes this 0, so the first document is built again with its values.
      h = -1;
      continue;
    }
    status(QStringLiteral(" + Body  OK"));
  }
}

// The facts of a kind the import needs beyond its tables: the warehouse causal its new headers
// copy, the accounting causal of its journal entry (0: none) and the code of its payment
// schedule (empty: none; the RI receipts keep no schedule).
struct ImportKind {
  int causal = 5;
  int accounting = 0;
  const char* schedule = "";
};

// Delivery notes (3) and quotes (6) have no case of their own and take the defaults: causal 5, no
// journal entry, no schedule. The accounting cause and the schedule code are used only for the
// kinds accountedKind() accepts.
ImportKind importKind(int kind) {
  switch (kind) {
    case 0:
      return {5, 2, "11"};
    case 1:
      return {5, 1, "10"};
    case 2:
      return {5, 8, "13"};
    case 4:
      return {25, 0, ""};
    case 5:
    case kDocConfirmation:
      return {9, 0, ""};
    case 7:
      return {5, 33, "33"};
    case kDocReceipt:
      return {5, 34, ""};
    case 9:
      return {5, 7, "14"};
    case kDocReceivingNote:
      return {3, 0, ""};
    default:
      return {};
  }
}

bool inKinds(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Invoices, receipts and credit notes: their documents are scheduled and posted.
bool accountedKind(int kind) { return inKinds(kind, {0, 1, 2, 7, 8, 9}); }

// The company of the session ("001"), as its folder names it.
QString companyCode() { return core::session().PathDitta.right(4).left(3); }

// The catalog of a data file of the company, for the document's transaction to reach it.
QString companyCatalog(const QString& database) {
  // Opened just to learn the catalog's name, then closed; execute() attaches that catalog to the
  // document connection instead.
  db::ConnectionPtr cn = openChoiceDatabase(database);
  const QString catalog = cn->DefaultDatabase();
  cn->Close();
  return catalog;
}

// The import of a layout's file into the kind's documents, or into the staging tables of the
// installation in a staging reload: each document of the file (its head line and the row lines
// after it) is found by its number or made anew, filled, totalled, scheduled and posted in one
// transaction; a stop keeps the documents before it and nothing of the current one.
class DocImport {
 public:
  DocImport(DocRun& run, const DocLayout& layout, QString& step)
      : run_(run), l_(layout), step_(step) {}

  void execute(DocRunResult& result);

 private:
  void status(const QString& text) { appendStatus(run_.status, text); }
  // The field texts of a line: separated fields from `from` (0-based) on, or fixed columns.
  QString fieldText(const QString& line, const DocField& f, qsizetype& pos) const {
    // Fixed layouts cut by column and leave `pos` alone. Separated ones move `pos` past the field
    // just read: in "A;B" the calls give "A" (pos 2), "B" (pos 4, beyond the end) and then empty
    // texts. Fields must therefore be read in layout order, unused ones included.
    if (!l_.separated) return line.mid(f.colonna - 1, std::max(0, f.lunghezza));
    if (pos > line.size()) return {};
    const qsizetype next = line.indexOf(l_.separator, pos);
    const QString out = next < 0 ? line.mid(pos) : line.mid(pos, next - pos);
    pos = next < 0 ? line.size() + 1 : next + l_.separator.size();
    return out;
  }
  // Tells where a document starts by comparing the separator's place in the line with the document
  // separator of head row 0. That text must not be empty, or a line with a blank there would count
  // as a head line; ElabImpExpDoc refuses such a layout.
  bool headLine(const QString& line) const {
    const QString sepdoc = l_.head.first().sepdoc;
    if (l_.separated) {
      const qsizetype at = line.indexOf(l_.separator);
      return (at < 0 ? line : line.left(at)).trimmed() == sepdoc;
    }
    return line.mid(l_.head.first().colonna - 1, sepdoc.size()).trimmed() == sepdoc;
  }
  QString prepared(const QString& line) const { return replaceApostrophes(line, l_.sostapic); }
  void tooLong(const DocField& f, int record) {
    tell(core::DizionMsg(9) + QStringLiteral(" (Field '") + f.campo + QStringLiteral("' record ") +
         QString::number(record) + QLatin1Char(')'));
    throw Stop{};
  }
  // Writes a field's text into a column as the kind of the field and column say.
  void put(db::Recordset& rs, const QString& table, const DocField& f, const QString& value,
           QString& missing) {
    // The order counts: an empty delivery date first becomes the login date, then the format is
    // applied, and the required check sees the result of both.
    QString v = value;
    if (f.campo.compare(QLatin1String("DATACONS"), Qt::CaseInsensitive) == 0 && v.isEmpty())
      v = core::session().DataLogin;
    if (!f.formato.isNull() && !f.formato.toString().trimmed().isEmpty()) {
      core::LayoutField lf;
      lf.FORMATO = f.formato;
      lf.LUNGHEZZA = f.lunghezza;
      core::VrfFormato(lf, v);
    }
    if (v.isEmpty() && f.required) missing = f.campo;
    if (f.text()) {
      if (f.campo.compare(QLatin1String("DESCRIZION"), Qt::CaseInsensitive) == 0) v = v.toUpper();
      // A blank text is not written, so a new row keeps its default and a header that was found
      // keeps its former content.
      if (!v.trimmed().isEmpty()) rs.field(f.campo) = v;
      return;
    }
    if (isBooleanColumn(table, f.campo)) {
      // A text other than these spellings leaves the column as it was.
      const QString t = v.toUpper();
      if (t == QLatin1String("T") || t == QLatin1String("-1") || t == QLatin1String("1"))
        rs.field(f.campo) = 1;
      else if (t == QLatin1String("F") || t == QLatin1String("0"))
        rs.field(f.campo) = 0;
      return;
    }
    // Unlike texts and flags, a number is written even when the text is empty; leadingDecimal()
    // decides its value.
    rs.field(f.campo) = leadingDecimal(v);
  }
  std::optional<QSqlRecord> counterpartyBy(bool byCode, const QString& value);
  void copyCounterparty(db::Recordset& head, const QSqlRecord& cf);
  void newHeader(db::Recordset& head, const QString& number, bool textNumber, qlonglong next,
                 const QString& series);
  qlonglong articleOf(const QString& code);
  // One document from the head line at `at`; the index of the next head line (or the end).
  qsizetype document(qsizetype at, int& record);
  // The journal entry opened for a new document; the schedule and the completed entry of a
  // document with its rows.
  void openEntry(const db::RecordsetPtr& head);
  void post(const db::RecordsetPtr& head, const db::RecordsetPtr& rows);
  void ask(int message, const QString& missing) {
    if (missing.isEmpty()) return;
    if (!asked(core::DizionMsg(message) + QStringLiteral(" [") + missing + QLatin1Char(']') +
               core::kCrLf + core::kCrLf + core::DizionMsg(126)))
      throw Stop{};
  }
  // A statement on the staged documents of the kind and the company, or on the document
  // tables: the filter and its values.
  QString mine() const {
    // Empty outside a staging reload, so the same statements serve both cases. The text and the
    // values belong together, and the two placeholders must come last in the filter.
    return staged_ ? QStringLiteral(" AND TIPOTABELLA = ? AND DITTA = ?") : QString();
  }
  QVariantList mine(QVariantList params) const {
    if (staged_) params << l_.kindText << companyCode();
    return params;
  }

  DocRun& run_;
  const DocLayout& l_;
  QString& step_;
  QStringList lines_;
  db::ConnectionPtr cn_, clienti_, articoli_, varie_, moviment_;
  QString headerTable_, rowsTable_, counterpartyTable_;
  ImportKind facts_;
  bool staged_ = false;     // a staging reload: the installation's staging tables
  bool accounted_ = false;  // scheduled and posted
  // Set when the layout brings CODICE_IVA itself; otherwise the rows get the session's VAT values.
  bool bodyVat_ = false;
  std::optional<QSqlRecord> fixedCounterparty_;  // STSCF: the layout's, for every document
  // Made only for accounted documents; openEntry() and post() rely on it.
  std::unique_ptr<accounting::frmCtFV> journal_;
  db::RecordsetPtr causal_;
  int documents_ = 0;
};

std::optional<QSqlRecord> DocImport::counterpartyBy(bool byCode, const QString& value) {
  // The minimal counterparty query with the columns the import copies, always with its rows.
  QString sql = pickers::CFApreMin(QStringLiteral("PREFATTURA, VAR1, LINGUART, PORTO, RESA"),
                                   QStringLiteral("11"), counterpartyTable_);
  // The query may end in a limit of no rows, behind which a WHERE could not stand; 8 is the length
  // of that ending.
  if (sql.endsWith(QLatin1String(" LIMIT 0"))) sql.chop(8);
  QSqlQuery q =
      clienti_->exec(sql + (byCode ? QStringLiteral(" WHERE CODICE = ?")
                                   : QStringLiteral(" WHERE NOMINATIVO = ?")),
                     {byCode ? QVariant(qlonglong(leadingDecimal(value))) : QVariant(value)});
  if (!q.next()) return std::nullopt;
  return q.record();
}

// Copies register values into the header after the file's head fields were put, so where both give
// a column the register wins. A pair is header column, register column; one that is missing on
// either side is skipped, as the record comes either from the short query or from the fixed
// counterparty's full row. Which price, discount and delivery columns are copied depends on the
// kind.
void DocImport::copyCounterparty(db::Recordset& head, const QSqlRecord& cf) {
  const int kind = run_.kind;
  QList<std::pair<const char*, const char*>> same{
      {"CODICE_CF", "CODICE"},    {"NOMIN_CF", "NOMINATIVO"},  {"INDIRIZ_CF", "INDIRIZZO"},
      {"LOCALIT_CF", "LOCALITA"}, {"PROVINC_CF", "PROVINCIA"}, {"CAP_CF", "CAP"},
      {"VAR1", "VAR1"},           {"ALIQCOD", "ALIQCOD"},      {"ALIQIVA", "ALIQIVA"},
      {"PERC_IVA", "PERC_IVA"},   {"PERC_IND", "PERC_IND"},    {"VALUTA", "VALUTA"},
      {"FORZALIQ", "FORZALIQ"}};
  if (kind != kDocPurchaseInvoice && kind != kDocReceipt) {
    same << std::pair{"PREZZ_LIST", "PREZZ_LIST"} << std::pair{"SCONTO", "SCONTO"}
         << std::pair{"SCONTO1", "SCONTO1"} << std::pair{"FATTMAGG", "FATTMAGG"}
         << std::pair{"FATMLT", "FATMLT"};
    if (!inKinds(kind, {5, kDocReceivingNote, kDocConfirmation}))
      same << std::pair{"ULTVEND", "ULTVEND"} << std::pair{"RICARSCON", "RICARSCON"};
  }
  if (kind == 1) same << std::pair{"RITENUTA", "RITENUTA"};
  if (kind != kDocCustomerOrder) same << std::pair{"LINGUART", "LINGUART"};
  if (inKinds(kind, {2, 3, 4, 5, 6, kDocReceivingNote, kDocConfirmation}))
    same << std::pair{"PORTO", "PORTO"} << std::pair{"RESA", "RESA"};
  for (const auto& [to, from] : same) {
    const int i = cf.indexOf(QLatin1String(from));
    if (i >= 0 && head.fields().contains(QLatin1String(to)))
      head.field(QLatin1String(to)) = cf.value(i);
  }
  const QString vat = cf.value(QStringLiteral("PART_IVA")).toString();
  // A blank VAT number in the register leaves the one the file gave.
  if (!vat.trimmed().isEmpty()) head.field("PARTIVA_CF") = vat;
  if (kind == kDocPurchaseInvoice && cf.value(QStringLiteral("PREFATTURA")).toInt() == 1)
    head.field("PREFATTURA") = 1;
  const qlonglong terms = cf.value(QStringLiteral("CODICE_PAG")).toLongLong();
  head.field("CODICE_PAG") = terms;
  // The payment type follows the payment code just copied; a code that tbPagam does not know
  // empties it.
  QSqlQuery t =
      varie_->exec(QStringLiteral("SELECT TIPO FROM tbPagam WHERE CODICE_PAG = ?"), {terms});
  head.field("TIPO") = t.next() ? t.value(0).toString() : QString();
}

// Adds the header of a document that was not found, with the defaults of its kind; the file's
// fields and the counterparty are written over them later. It is saved at the end, before
// document() reads its NUMERO_DOC for the rows and openEntry() its NUMERO.
void DocImport::newHeader(db::Recordset& head, const QString& number, bool textNumber,
                          qlonglong next, const QString& series) {
  const core::Session& s = core::session();
  const int kind = run_.kind;
  const DocField& nf = l_.head[1];
  const bool supplierNumber =
      !staged_ && nf.campo.compare(QLatin1String("FATTFORN"), Qt::CaseInsensitive) == 0;
  head.AddNew();
  // A staged or text number is stored as it came. With FATTFORN the supplier's number goes there
  // and NUMERO takes the next number of the archive. A numeric number that was not found is
  // likewise replaced by the next one.
  if (staged_ || (textNumber && !supplierNumber))
    head.field("NUMERO") = number;
  else
    head.field("NUMERO") = next;
  if (supplierNumber) head.field("FATTFORN") = number;
  QString bis;
  // The session's NumeroBis comes first for these kinds; otherwise a numeric number takes the
  // series as RifRec00() left it, and a text number gets none.
  if (inKinds(kind, {1, 2, 3, 4, 6, 7, 8, 9}) && !s.NumeroBis.isEmpty())
    bis = s.NumeroBis;
  else if (!textNumber)
    bis = series;
  head.field("NUMEROBIS") = bis;
  head.field("DATA") = s.DataLogin;
  head.field("PREZZ_LIST") = 1;
  auto causalSide = [&head](const char* type, const char* side) {
    head.field("TIPO_CAUS") = QLatin1String(type);
    head.field("CLFR_CAUS") = QLatin1String(side);
  };
  if (inKinds(kind, {1, 7, kDocReceipt}))
    causalSide("S", "C");
  else if (kind == 9)
    causalSide("C", "C");
  else if (kind == kDocPurchaseInvoice) {
    causalSide("C", "F");
    head.field("PREFATTURA") = 0;
  } else if (inKinds(kind, {4, 5, 6, kDocConfirmation}))
    causalSide("P", "");
  if (inKinds(kind, {2, kDocDeliveryNote, kDocReceivingNote})) {
    head.field("NOMIN_CF1") = core::DizionMsg(974);
    // The transport means' first entry, the sender.
    QString entry, codeText;
    int code = 0;
    head.field("TRASPMEZZ") = core::ElabLingArt(47, entry, codeText, code);
    for (const char* c : {"PORTO", "RESA", "ORA3"}) head.field(QLatin1String(c)) = QString();
  }
  if (inKinds(kind, {4, 5, 6, kDocConfirmation}))
    for (const char* c : {"TEMPICONS", "PORTO", "RESA", "GARANZIA"})
      head.field(QLatin1String(c)) = QString();
  if (inKinds(kind, {2, kDocDeliveryNote, kDocReceivingNote, 4, 5, 6, kDocConfirmation})) {
    // The causal is read once for the run.
    if (!causal_) {
      causal_ = db::Recordset::create();
      causal_->Open(QStringLiteral("SELECT * FROM tbCausaliMg WHERE CODICE_CAUS = ?"), varie_,
                    db::adOpenStatic, db::adLockReadOnly, {facts_.causal});
    }
    // Put back on its first row for each new header, as the recordset is kept from one document to
    // the next.
    if (!causal_->eof()) causal_->MoveFirst();
    docengine::ElabCausMag(head, *causal_);
  }
  head.field("CODICE_CF") = 0;
  head.field("NOMIN_CF") = QString();
  head.field("PARTIVA_CF") = QString();
  if (!inKinds(kind, {4, 5, 6, kDocConfirmation})) head.field("CODICE_MRC") = 0;
  head.field("ALIQCOD") = s.IvaCod;
  head.field("ALIQIVA") = s.AliqIva;
  head.field("PERC_IVA") = s.PercIva;
  head.field("TOTACQ") = 0;
  head.field("TOTXXX") = 0;
  if (s.PrdFsc) head.field("RICARSCON") = 1;
  head.field("VALUTA") = s.ValutaPrdf;
  head.field("CAMBIO") = 1;
  head.field("NUMDEC") = s.NumDec;
  if (staged_) {
    // These two columns tell kinds and companies apart in the common staging tables; mine()
    // filters on them.
    head.field("TIPOTABELLA") = l_.kindText;
    head.field("DITTA") = companyCode();
  }
  head.Update();
}

// Gives the key of the article with this code, or 0 when there is none; of several the lowest
// NUMERO wins. With the separator "/" the code "AB" finds "AB" and "AB/1" but not "ABC".
qlonglong DocImport::articleOf(const QString& code) {
  QSqlQuery q;
  if (l_.codeSeparator.isEmpty()) {
    q = articoli_->exec(
        QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE RTRIM(CODICE) = ? ORDER BY NUMERO"),
        {code});
  } else {
    // The code up to its own first separator: the code itself, or one continuing with the
    // separator (both bound; the separator and the code are escaped for the pattern).
    auto escaped = [](QString t) -> QString {
      // The backslash goes first; done later, it would double the ones added before % and _. Code
      // "AB" with the separator "_" gives the pattern "AB\_%".
      t.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
      t.replace(QLatin1Char('%'), QLatin1String("\\%"));
      t.replace(QLatin1Char('_'), QLatin1String("\\_"));
      return t;
    };
    QString pattern = escaped(code) + escaped(l_.codeSeparator) + QLatin1Char('%');
    q = articoli_->exec(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE RTRIM(CODICE) = ? OR "
                                       "CODICE LIKE ? ESCAPE '\\' ORDER BY NUMERO"),
                        {code, pattern});
  }
  return q.next() ? q.value(0).toLongLong() : 0;
}

void DocImport::openEntry(const db::RecordsetPtr& head) {
  // A document this run made opens its journal entry; one found keeps its own, which the
  // completion after its rows replaces.
  db::Recordset& h = *head;
  // The entry is opened with amount 0 and no party, since the rows and totals do not exist yet;
  // post() completes it. The header is saved afterwards if the posting left it in edit.
  qint16 variant = 0, cause = qint16(facts_.accounting), adjustment = 0;
  qint32 ap0 = qint32(h.field("NUMERO").toLongLong()), party = 0, terms = 0;
  QString date = core::session().DataLogin, regDate = date, account, note, year;
  double amount = 0;
  QVariant discount = 0;
  if (journal_->GestPNota(variant, ap0, date, regDate, cause, party, terms, amount, discount,
                          account, note, adjustment, head,
                          year) == accounting::PostingStatus::Failed)
    throw Stop{};
  if (h.EditMode() != db::adEditNone) h.Update();
}

// Must run after the totals, whose TOTXXX and TOTIVA it reads. The payment schedule comes first,
// where the kind has one, then the completed journal entry; the header is saved after each, so the
// entry starts from what the schedule wrote. A failure of either throws Stop, which leaves the
// document's transaction without its commit.
void DocImport::post(const db::RecordsetPtr& head, const db::RecordsetPtr& rows) {
  db::Recordset& h = *head;
  auto save = [&h] {
    if (h.EditMode() != db::adEditNone) h.Update();
  };
  const QString schedule = QLatin1String(facts_.schedule);
  if (!schedule.isEmpty()) {
    QString mode = schedule, date = h.field("DATA").toString().trimmed(),
            name = h.field("NOMIN_CF").toString(), tipo = h.field("TIPO").toString();
    qlonglong num = h.field("NUMERO").toLongLong(), party = h.field("CODICE_CF").toLongLong();
    qlonglong terms = h.field("CODICE_PAG").toLongLong(), previous = terms;
    // The schedule covers the gross amount: TOTXXX 100 and TOTIVA 22 give 122.
    double vat = h.field("TOTIVA").toDouble(), gross = h.field("TOTXXX").toDouble() + vat;
    QVariant ind = h.field("TOTIND").Value(), protocol = 0;
    double causal = 0;
    bool quiet = true, unpaid = false;
    int purchase = run_.kind == kDocPurchaseInvoice ? 2 : 0;
    if (docengine::CalcPg(mode, num, date, party, name, terms, previous, tipo, gross, vat, ind,
                          head, head, causal, protocol, quiet, unpaid, purchase) != 0)
      throw Stop{};
    save();
  }
  qint32 ap0 = qint32(h.field("NUMERO").toLongLong()),
         party = qint32(h.field("CODICE_CF").toLongLong()),
         terms = qint32(h.field("CODICE_PAG").toLongLong());
  qint16 cause = qint16(facts_.accounting), headerKind = 0;
  QString date = h.field("DATA").toString().trimmed(), name = h.field("NOMIN_CF").toString(), year;
  double taxable = h.field("TOTXXX").toDouble(), tax = h.field("TOTIVA").toDouble();
  if (journal_->GestPNota1(ap0, date, cause, party, name, terms, taxable, tax, head, rows,
                           headerKind, year) == accounting::PostingStatus::Failed)
    throw Stop{};
  save();
}

// Imports one document and returns the index of the next head line, or the number of lines at the
// end. The order is fixed: number, header found or made, head fields, counterparty, rows, totals,
// schedule and entry, commit. An exception on the way gives up the whole document. `record` is the
// line as the messages count it, from 1: index 4 is record 5.
qsizetype DocImport::document(qsizetype at, int& record) {
  const core::Session& s = core::session();
  const int kind = run_.kind;
  const QString line = prepared(lines_[at]);
  record = int(at) + 1;
  progress(50);
  // The number field, the second head row.
  const DocField& nf = l_.head[1];
  // Starts past the document separator and one character more: with the separator "T" the number
  // in "T;123;" is read from index 2. Fixed layouts ignore it.
  qsizetype pos = l_.head.first().sepdoc.size() + 1;
  QString number = fieldText(line, nf, pos);
  const bool textNumber = nf.type == QLatin1String("C");
  // A document needs a number to be found by: a blank text, or a numeric field worth 0, ends the
  // run with its record.
  if ((textNumber && number.trimmed().isEmpty()) || (!textNumber && leadingDecimal(number) == 0)) {
    tell(core::DizionMsg(36) + QString::number(record));
    throw Stop{};
  }
  number = nf.integrat + number.trimmed();
  // A number longer than its field may be accepted by the user, while a field of the head or body
  // that is too long stops the run.
  if (nf.lunghezza > 0 && number.size() > nf.lunghezza &&
      !asked(core::DizionMsg(515) + core::kCrLf + core::kCrLf + core::DizionMsg(633)))
    throw Stop{};

  // The document's writes: one transaction, its header held by it.
  core::lockRegistryFor(cn_);
  db::TransactionScope tx(cn_);
  auto head = db::Recordset::create();
  QString found;
  QVariant key;
  // Staged documents are looked for by their text number, purchase invoices and receiving notes by
  // the supplier's number, other text numbers among the open documents, the rest by numeric value.
  // A closed order with the same number is therefore not found, and a new one is made.
  if (staged_) {
    found = QStringLiteral(" WHERE NUMERO = ?");
    key = number;
  } else if (kind == kDocPurchaseInvoice || kind == kDocReceivingNote) {
    found = QStringLiteral(" WHERE FATTFORN = ?");
    key = number;
  } else if (textNumber) {
    found = QStringLiteral(" WHERE NUMERO = ? AND RUNDOC = 0");
    key = number;
  } else {
    found = QStringLiteral(" WHERE NUMERO = ?");
    key = qlonglong(leadingDecimal(number));
  }
  head->Open(QStringLiteral("SELECT * FROM ") + headerTable_ + found + mine() +
                 QStringLiteral(" ORDER BY NUMERO_DOC"),
             cn_, db::adOpenKeyset, db::adLockOptimistic, mine({key}));
  const bool existing = !head->eof();
  qlonglong newNumber = -1;
  if (!existing) {
    QString series;
    if (!staged_) {
      QString keyField = QStringLiteral("NUMERO"), none;
      series = QStringLiteral("NUMEROBIS");
      int packages = 0;
      newNumber = docengine::RifRec00(cn_, headerTable_, keyField, series, packages, none, 0, 0);
      if (newNumber <= 0) throw Stop{};
    }
    newHeader(*head, number, textNumber, newNumber, series);
    // A new document opens its journal entry at once. One that was found is instead locked for
    // this transaction before anything in it changes, and the run stops if the lock is refused.
    if (accounted_) openEntry(head);
  } else if (core::lockKeysForTransaction(cn_, headerTable_, {head->field("NUMERO_DOC").Value()}) !=
             0) {
    throw Stop{};
  }
  const qlonglong doc = head->field("NUMERO_DOC").toLongLong();

  // The head fields after the separator and the number.
  QString missing;
  // Already set when the layout fixes the counterparty; the file's code or name is then not looked
  // up.
  std::optional<QSqlRecord> counterparty = fixedCounterparty_;
  for (int i = 2; i < l_.head.size(); ++i) {
    const DocField& f = l_.head[i];
    // Read before the fields that are skipped are passed over, because in a separated line this
    // call moves `pos` to the next field.
    QString v = fieldText(line, f, pos);
    if (f.fixedText()) continue;
    v = f.integrat + v.trimmed();
    if (f.lunghezza > 0 && v.size() > f.lunghezza) tooLong(f, record);
    // The number was settled when the header was found or made, so a NUMERO field further on must
    // not overwrite it.
    if (f.campo.compare(QLatin1String("NUMERO"), Qt::CaseInsensitive) == 0) continue;
    const bool byCode = f.campo.compare(QLatin1String("CODICE_CF"), Qt::CaseInsensitive) == 0;
    // The first code or name that matches settles the counterparty, and a later one is no longer
    // looked up. One that matches nothing is blanked before it is put.
    if (!counterparty &&
        (byCode || f.campo.compare(QLatin1String("NOMIN_CF"), Qt::CaseInsensitive) == 0)) {
      counterparty = counterpartyBy(byCode, v);
      if (!counterparty) v.clear();
    }
    put(*head, headerTable_, f, v, missing);
  }
  if (counterparty) copyCounterparty(*head, *counterparty);
  head->Update();
  ask(38, missing);
  status(QStringLiteral("\n") + QString::number(kind) + QLatin1Char(' ') +
         head->field("NUMERO").toString().trimmed().rightJustified(4, u' ') +
         QStringLiteral(": Head"));
  progress(100);
  // With RISPNUM the file replaces the rows of a document that was found; without it the new rows
  // are added to those already there.
  if (l_.rispnum && existing)
    cn_->Execute(QStringLiteral("DELETE FROM ") + rowsTable_ +
                     QStringLiteral(" WHERE NUMERO_DOC = ?") + mine(),
                 mine({doc}));

  // The rows, up to the next head line.
  const bool supplierOrders =
      inKinds(kind, {kDocPurchaseInvoice, kDocReceivingNote, kDocConfirmation});
  // For these kinds the rows carry the party's code as well; RISPNUMFOR asks for it on the others.
  const bool partyOnRows =
      inKinds(kind, {0, 5, kDocReceivingNote, kDocConfirmation}) || l_.rispnumfor;
  qsizetype next = at + 1;
  auto rows = db::Recordset::create();
  // Opened empty, just to add rows; CalcolaDoc() later reopens the same recordset on all the rows
  // of the document.
  rows->Open(QStringLiteral("SELECT * FROM ") + rowsTable_ + QStringLiteral(" WHERE 1 = 0"), cn_,
             db::adOpenKeyset, db::adLockOptimistic);
  for (; next < lines_.size(); ++next) {
    const QString body = prepared(lines_[next]);
    record = int(next) + 1;
    // The head line is left unread: its index is returned and the next call starts from it.
    if (headLine(body)) break;
    missing.clear();
    rows->AddNew();
    rows->field("NUMERO_DOC") = doc;
    // A row line has no document separator and number in front, so reading starts at its
    // beginning.
    qsizetype bpos = 0;
    for (const DocField& f : l_.body) {
      QString v = fieldText(body, f, bpos);
      if (f.fixedText()) continue;
      v = f.integrat + v.trimmed();
      if (f.lunghezza > 0 && v.size() > f.lunghezza) tooLong(f, record);
      if (f.campo == QLatin1String("** RIFOCF **")) {
        // The open order the row comes from, by its number.
        QSqlQuery q = moviment_->exec(
            QStringLiteral("SELECT NUMERO_DOC FROM ") +
                (supplierOrders ? QStringLiteral("tbMovOF") : QStringLiteral("tbMovOC")) +
                QStringLiteral(" WHERE RTRIM(NUMERO) = ? AND RUNDOC = 0 ORDER BY NUMERO_DOC DESC"),
            {v});
        // The highest NUMERO_DOC comes first, so of several open orders with this number that one
        // is linked.
        if (!v.isEmpty() && q.next()) {
          rows->field("RIFOCF") = q.value(0);
        } else if (!staged_) {
          // A staged row waits without its order; a document row cannot.
          tell(core::DizionMsg(51) + QStringLiteral(" (") + v + QLatin1Char(')'));
          throw Stop{};
        }
        continue;
      }
      if (f.campo.compare(QLatin1String("CODICE"), Qt::CaseInsensitive) == 0 && !v.isEmpty()) {
        if (!l_.codeSeparator.isEmpty()) {
          const qsizetype cut = v.indexOf(l_.codeSeparator);
          if (cut > 0) v = v.left(cut);
        }
        // An unknown article is no error: the row keeps its code and texts, and NUMERO is simply
        // not set.
        if (const qlonglong article = articleOf(v)) rows->field("NUMERO") = article;
      }
      put(*rows, rowsTable_, f, v, missing);
    }
    if (!bodyVat_) {
      rows->field("CODICE_IVA") = s.PercIva;
      rows->field("ALIQCOD") = s.IvaCod;
    }
    if (partyOnRows) rows->field("CODICE_CF") = head->field("CODICE_CF").Value();
    if (staged_) {
      rows->field("TIPOTABELLA") = l_.kindText;
      rows->field("DITTA") = companyCode();
    }
    rows->Update();
  }
  ask(39, missing);

  // The totals of the document's rows as the transaction sees them, then its schedule and its
  // journal entry.
  const double conai =
      inKinds(kind, {kDocPurchaseInvoice, kDocReceivingNote, kDocConfirmation}) ? 0 : -1;
  // The empty context keeps CalcolaDoc() from closing an order, as it sets RUNDOC only in the
  // supplier-order context.
  if (CalcolaDoc(kind, doc, *head, *rows, rowsTable_, 0, conai, 0, QString()) != 0) throw Stop{};
  if (accounted_) post(head, rows);
  tx.commit();
  ++documents_;
  status(QStringLiteral(" + Body  OK"));
  return next;
}

void DocImport::execute(DocRunResult& result) {
  const int kind = run_.kind;
  // Only the two kinds that can load supplier orders are staged, and only with MOVMAGORD. Staged
  // documents are neither scheduled nor posted.
  staged_ = run_.staging && l_.movmagord && (kind == kDocReceivingNote || kind == kDocConfirmation);
  accounted_ = accountedKind(kind) && !staged_;
  facts_ = importKind(kind);
  // A staging reload asks nothing; otherwise both questions must be answered with yes when the
  // layout also moves the warehouse or the orders.
  if (!run_.staging) {
    if (!asked(core::DizionMsg(35))) return;
    if ((l_.movmag || l_.movmagord) && !asked(core::DizionMsg(37))) return;
  }
  step_ = QStringLiteral("Opening DB(s) ...");
  varie_ = openChoiceDatabase(QStringLiteral("VARIE"));
  // newHeader() fills new documents from this causal, so the run is refused when it does not
  // exist.
  if (!varie_
           ->exec(QStringLiteral("SELECT CODICE_CAUS FROM tbCausaliMg WHERE CODICE_CAUS = ?"),
                  {facts_.causal})
           .next()) {
    tell(core::DizionMsg(254));
    return;
  }
  const DocExchangeKind* k = docExchangeKind(kind);
  counterpartyTable_ = k->suppliers ? QStringLiteral("tbFornitori") : QStringLiteral("tbClienti");
  if (staged_) {
    // The installation's staging tables, one pair for every company.
    cn_ = openChoiceDatabase(QStringLiteral("DOCTRANSF"));
    headerTable_ = QStringLiteral("tbMovIE");
    rowsTable_ = QStringLiteral("tbMovvIE");
  } else {
    cn_ = openChoiceDatabase(k->database);
    headerTable_ = docHeaderTable(kind, run_.yy);
    rowsTable_ = docRowsTable(kind, run_.yy);
  }
  if (accounted_) {
    // The journal, the open items and the accounts join each document's transaction: SQLite
    // attaches nothing inside one.
    for (const char* file : {"ANNI", "CONTABPN", "CONTAB"}) {
      // A catalog that is already the connection's own needs no attaching.
      const QString catalog = companyCatalog(QLatin1String(file));
      if (catalog.compare(cn_->DefaultDatabase(), Qt::CaseInsensitive) != 0)
        cn_->ensureAttached(catalog);
    }
    journal_ = std::make_unique<accounting::frmCtFV>();
  }
  clienti_ = openChoiceDatabase(QStringLiteral("CLIENTI"));
  articoli_ = openChoiceDatabase(QStringLiteral("ARTICOLI"));
  moviment_ = openChoiceDatabase(QStringLiteral("MOVIMENT"));
  if (l_.stscf) {
    QSqlQuery q = clienti_->exec(
        QStringLiteral("SELECT * FROM ") + counterpartyTable_ + QStringLiteral(" WHERE CODICE = ?"),
        {l_.counterparty.toLongLong()});
    // A fixed code missing from the register leaves this empty, and the code or name in the file
    // is looked up instead.
    if (q.next()) fixedCounterparty_ = q.record();
  }
  const QSqlRecord head =
      cn_->exec(QStringLiteral("SELECT * FROM ") + headerTable_ + QStringLiteral(" LIMIT 0"))
          .record();
  const QSqlRecord rows =
      cn_->exec(QStringLiteral("SELECT * FROM ") + rowsTable_ + QStringLiteral(" LIMIT 0"))
          .record();
  // On import the head knows no pseudo-fields and the body only "** RIFOCF **". Row 0 is left out
  // because it is the separator, recognised by its place.
  for (int i = 1; i < l_.head.size(); ++i)
    if (!l_.head[i].fixedText() && head.indexOf(l_.head[i].campo) < 0)
      unknownField(l_.head[i].campo);
  for (const DocField& f : l_.body) {
    if (!f.fixedText() && rows.indexOf(f.campo) < 0 && f.campo != QLatin1String("** RIFOCF **"))
      unknownField(f.campo);
    if (f.campo.compare(QLatin1String("CODICE_IVA"), Qt::CaseInsensitive) == 0) bodyVat_ = true;
  }
  step_ = QStringLiteral("Import operation ...");
  if (run_.status) run_.status->setPlainText(QStringLiteral(" Open data file ..."));
  const QString native = platform::fs::nativePath(l_.path);
  lines_ = core::readAnsiLines(native);
  progress(0);
  int record = 0;
  // Each call returns where the next one starts: with head lines at 0 and 4, the first call reads
  // rows 1 to 3 and returns 4.
  qsizetype at = 0;
  // A head line that is the file's last line is not imported.
  while (at + 1 < lines_.size()) at = document(at, record);
  status(QStringLiteral("\n Close data file ..."));
  // An import reports the number of documents here, where an export counts lines.
  result.lines = documents_;
  result.complete = true;
  // Reached only after the last document was committed, so an import that stopped keeps its file.
  if (l_.cancfile && QFile::exists(native)) QFile::remove(native);
}

// The loading of the staged documents of the layout's kind.
StagedLoad stagedLoadOf(const DocRun& run, const DocLayout& l) {
  StagedLoad load;
  load.mode = run.mode;
  load.kind = run.kind;
  load.status = run.status;
  load.codeSeparator = l.codeSeparator;
  load.soloart = l.soloart;
  load.tipotabella = l.kindText;
  load.yy = run.yy;
  for (const DocField& f : l.head) load.head << StagedField{f.campo, f.type, false};
  for (const DocField& f : l.body) load.body << StagedField{f.campo, f.type, false};
  return load;
}

}  // namespace

// The head's check, which answers a difference with message 38.
int VerifCmpOb(const QStringList& required, const QStringList& fields) {
  return requiredCheck(required, fields, false);
}

// The body's check, with message 39 and "** RIFOCF **" accepted.
int VerifCmpOb1(const QStringList& required, const QStringList& fields) {
  return requiredCheck(required, fields, true);
}

// Checks come first and answer with a message and an unfinished result; the import or export
// starts only after the last of them. `step` is shared with the import or export object, so the
// error box can name the phase in which an exception arose. The hourglass is taken off before each
// message and once more at the end.
DocRunResult ElabImpExpDoc(DocRun& run) {
  DocRunResult result;
  const core::Session& s = core::session();
  QString step = QStringLiteral("Starting ...");
  ui::setHourglass();
  if (run.status) run.status->clear();
  try {
    if (run.kind < 0) {
      ui::restorePointer();
      tell(core::DizionMsg(13));
      return result;
    }
    const std::optional<DocLayout> found = readDocLayout(run.layout);
    // An empty layout stands in for a missing one so that the checks below can read it; it does
    // not get past them, because each path for a missing layout ends in a refusal.
    DocLayout l = found.value_or(DocLayout{});
    // A single document goes to a file of its own: number 15 gives "15.txt" in the folder
    // PathDoc2. The caller gets the path back in documentNumber, which ElabExpDoc shows at the
    // end.
    if (run.mode == kRunOneDocument && !s.PathDoc2.trimmed().isEmpty() &&
        !run.documentNumber.trimmed().isEmpty()) {
      l.path = s.PathDoc2.trimmed() + QLatin1Char('\\') + run.documentNumber.trimmed() +
               QStringLiteral(".txt");
      run.documentNumber = l.path;
    }
    step = QStringLiteral("Pre-Elaboration ...");
    int refusal = 0;
    // Confirmations in any run, and receiving notes in a staging import, need a layout with
    // MOVMAGORD.
    const bool stagingLoad = run.kind == kDocConfirmation ||
                             (run.kind == kDocReceivingNote && run.staging && run.import);
    if (stagingLoad && !l.movmagord)
      refusal = 10;
    else if (l.path.isEmpty() && !(l.filename && !s.PathDoc2.trimmed().isEmpty()))
      refusal = 30;
    else if (found && (l.head.isEmpty() || l.body.isEmpty()))
      refusal = 31;
    else if (!found)
      refusal = 28;
    if (refusal != 0) {
      ui::restorePointer();
      tell(refusal == 10 ? core::DizionMsg(10) + core::kCrLf + core::kCrLf + core::DizionMsg(1579)
                         : core::DizionMsg(refusal));
      return result;
    }
    // The required fields are checked for imports started from the window, unless the layout
    // waives it or the user SERVICE runs it. With a fixed counterparty the head's part is left
    // out.
    if (run.mode == kRunFromWindow && run.import && !l.novrfcamp &&
        s.NomeUtente.trimmed() != QLatin1String("SERVICE")) {
      ui::restorePointer();
      if (!l.stscf && VerifCmpOb(run.mandatory.head, namesOf(l.head)) != 0) return result;
      if (VerifCmpOb1(run.mandatory.body, namesOf(l.body)) != 0) return result;
      ui::setHourglass();
    }
    if (run.import) {
      if (!QFileInfo::exists(platform::fs::nativePath(l.path))) {
        ui::restorePointer();
        tell(core::DizionMsg(32));
        return result;
      }
      // first() is valid here, as a layout with an empty head was refused above. Without a field
      // separator the line could not be split, and without a document separator head lines could
      // not be told from rows.
      if ((l.separated && l.separator.isEmpty()) || l.head.first().sepdoc.isEmpty()) {
        ui::restorePointer();
        tell(core::DizionMsg(33));
        return result;
      }
    }
    // Code 0 is no counterparty, as an empty one.
    if (l.stscf && l.counterparty.toLongLong() == 0) {
      ui::restorePointer();
      tell(core::DizionMsg(34));
      return result;
    }
    step = QStringLiteral("Processing Master Data ...");
    core::closeOtherWindows([](const QString& tag) {
      return tag == QLatin1String("Import/Export Documenti") ||
             tag == QLatin1String("Import/Export Documenti (DB)") ||
             tag == QLatin1String("Ordini Fornitore");
    });
    // Receiving notes and confirmations that load the supplier orders were staged first: the
    // run loads what waits.
    if (run.import && !run.staging && l.movmagord &&
        (run.kind == kDocReceivingNote || run.kind == kDocConfirmation)) {
      // DocImport is not used on this path: after two confirmations the staged documents are
      // loaded, and result.complete stays unset.
      ui::restorePointer();
      if (asked(core::DizionMsg(35)) && asked(core::DizionMsg(37)))
        EsegueMvOrd(stagedLoadOf(run, l));
      return result;
    }
    ui::restorePointer();
    if (run.import)
      DocImport(run, l, step).execute(result);
    else
      DocExport(run, l, step).execute(result);
    step = QStringLiteral("Operation End ...");
    // Silent when the work ended early, for instance on a declined question or a range without
    // documents.
    if (result.complete) QApplication::beep();
  } catch (const Stop&) {
  } catch (const std::exception& e) {
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ElabImpExpDoc() - ") + step);
  }
  // Reached after a normal end, a Stop and a caught error alike, so the bar and the pointer are
  // reset in each case.
  progress(0);
  ui::restorePointer();
  if (run.mode == kRunFromWindow && run.status && !run.status->toPlainText().isEmpty())
    run.status->setPlainText(run.status->toPlainText() + QStringLiteral("\n End Process"));
  return result;
}

namespace {

// Exports the document that is current in the caller's list. The arguments are the calling window
// and the kind's TIPOTABELLA text. The run itself is fixed to position 5, which is stored as "6"
// because the stored value is the position + 1.
void ElabExpDoc(QVariantList& args) {
  QWidget* caller = qobject_cast<QWidget*>(args.value(0).value<QObject*>());
  const QString kindText = args.value(1).toString();
  try {
    db::DataControl* list = core::dataControl(caller, QStringLiteral("DatMov"));
    db::RecordsetPtr rs = list->recordset();
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) {
      tell(core::DizionMsg(5));
      return;
    }
    auto* bar = core::child<ui::ToolBands>(caller, QStringLiteral("ActiveBarPrc"));
    // The tool is needed for its tooltip, which names the operation in the question below.
    ui::Tool* tool = bar->tool(QStringLiteral("Principale"), QStringLiteral("ImpExpDoc"));
    if (!tool) core::noMember(QStringLiteral("ImpExpDoc"));
    if (!asked(core::DizionMsg(580) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
               tool->toolTip() + QLatin1Char(']')))
      return;
    DocRun run;
    run.mode = kRunOneDocument;
    run.kind = 5;
    run.names = pseudoNames();
    run.documentKey = rs->field("NUMERO_DOC").toLongLong();
    run.documentNumber = rs->field("NUMERO").toString().trimmed();
    run.yy = core::session().AnnoSuff;
    {
      db::ConnectionPtr x = openChoiceDatabase(QStringLiteral("XIMPOSTAZ"));
      QSqlQuery q = x->exec(
          QStringLiteral("SELECT NUMERO FROM tbDImEx WHERE IMPEXP = 'E' AND TIPOTABELLA = ? "
                         "ORDER BY NUMERO"),
          {kindText});
      const bool any = q.next();
      // Of several export layouts for the kind, the one with the lowest number is used.
      run.layout = any ? q.value(0).toLongLong() : 0;
      // Closed before the run, which opens the same database itself to read the layout.
      x->Close();
      if (!any) {
        tell(core::DizionMsg(28));
        return;
      }
    }
    const DocRunResult done = ElabImpExpDoc(run);
    if (!done.complete) return;
    QString text = core::DizionMsg(43);
    // By now documentNumber holds the full path if PathDoc2 is set, otherwise still the document's
    // number.
    if (kindText == QLatin1String("6") && !run.documentNumber.isEmpty())
      text += core::kCrLf + core::kCrLf + QLatin1Char('[') + run.documentNumber + QLatin1Char(']');
    tell(text);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabExpDoc()"));
  }
}

}  // namespace

void registerDocumentRun() {
  // The export is reached by this name, with its arguments in one list, so the name must stay as
  // the callers ask for it.
  core::registerOpener(QStringLiteral("ElabExpDoc"), [](QVariantList& args) { ElabExpDoc(args); });
}

}  // namespace exchange
