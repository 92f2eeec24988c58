/*
 * Prints a summary of the documents in a header recordset: for each one a heading block, its item
 * rows and a closing rule. StmpDoc walks the headers and opens the rows of each, while a single
 * SummaryWriter carries the page and line from one document to the next, so that short documents
 * share a page. In mode 0 the cells go straight to the printer; otherwise they are stored in
 * tbStamp and, once complete, StampVid lays them out and shows them.
 */
#include "print/stmpdoc.h"

#include <QDate>
#include <QRegularExpression>
#include <exception>
#include <optional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/stampcalc.h"
#include "print/stampvid.h"

namespace print {

namespace db = platform::db;

namespace {

// Pages of a summary: page numbers and lines counted from 1.
constexpr int kFirstPage = 1;
constexpr int kPageLimit = 32767;

// Writes the summary's cells: on the printer (a page break when the page number grows) or
// into the tbStamp recordset.
class SummaryWriter {
 public:
  SummaryWriter(int mode, db::RecordsetPtr table) : mode_(mode), table_(std::move(table)) {}

  // Writing a cell does not move `line`: the callers step it after each finished line, so that
  // several cells can stand side by side.
  int page = kFirstPage;
  int line = 1;

  // One cell in compressed print. `zeros` -1 prints a zero amount as blanks.
  void cell(const QVariant& value, const QString& format, int column, int zeros = 0,
            const QVariant& decimals = QVariant()) {
    // Local copies, so that no change StampCalc makes to the format or the flag reaches the
    // caller.
    QString f = format;
    int zeroFlag = zeros;
    StampCalc(value, f, column, line, 0, true, zeroFlag, mode_ == 0 ? kPrintOnly : kStoreOnly,
              table_, page, decimals, kFirstPage, kPageLimit, std::nullopt);
  }
  // A text printed as it stands.
  void text(const QString& value, int column) { cell(value, QStringLiteral("T"), column); }
  // An amount formatted as its field would be, after a label.
  QString amount(const QVariant& value, const QString& format, int zeros,
                 const QVariant& decimals) const {
    QString f = format, step;
    int zeroFlag = zeros;
    return formatField(value, f, zeroFlag, decimals, std::nullopt, step);
  }
  void rule(QChar c) { text(QString(kDocumentRuleWidth, c), 0); }
  // Setting `line` back to 1 also makes the next documentHeader print the page number. Only the
  // printer needs an explicit break; for stored cells the higher page number makes StampVidLines
  // start a new page.
  void nextPage() {
    ++page;
    line = 1;
    if (mode_ == 0) platform::print::currentPrinter().NewPage();
  }

 private:
  int mode_;
  db::RecordsetPtr table_;
};

const QChar kEmDash(0x2014);

// A real date follows the country of the session. Other values are taken as digits in their stored
// order, whatever the country: 150324 gives 15-03-24.
QString dateText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) {
    const QDate d = v.toDate();
    return core::session().IsoPaese == QLatin1String("US")
               ? core::Format(d, QStringLiteral("mm-dd-yy"))
               : core::Format(d, QStringLiteral("dd-mm-yy"));
  }
  return core::Format(QVariant(v.toString().trimmed()), QStringLiteral("0#-##-##"));
}

QString plain(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

void documentHeader(SummaryWriter& w, const db::RecordsetPtr& h) {
  if (w.line == 1) {
    w.text(core::DizionMsg(1043) + QLatin1Char(' ') + QString::number(w.page), 117);
    ++w.line;
  }
  w.rule(kEmDash);
  ++w.line;
  // The heading shows this total and then the same total with TOTIVA added: 100 and 22 give 100
  // and 122.
  const double total = h->fields()["TOTXXX"].toDouble();
  w.text(core::DizionMsg(10268) + plain(h->fields()["NUMERO"].Value()), 3);
  w.text(core::DizionMsg(1101) + QStringLiteral("  ") + dateText(h->fields()["DATA"].Value()), 40);
  w.text(core::DizionMsg(10269) + QLatin1Char(' ') +
             w.amount(total, QStringLiteral("Max"), -1, QVariant()),
         66);
  w.text(
      core::DizionMsg(10270) + QLatin1Char(' ') +
          w.amount(total + h->fields()["TOTIVA"].toDouble(), QStringLiteral("Max"), -1, QVariant()),
      95);
  ++w.line;
  if (!h->fields()["CODICE_CF"].isNull()) {
    w.text(core::DizionMsg(10271) + plain(h->fields()["CODICE_CF"].Value()) +
               QStringLiteral(" - ") + plain(h->fields()["NOMIN_CF"].Value()),
           3);
    ++w.line;
  }
  w.text(core::DizionMsg(10272) + plain(h->fields()["CODICE_PAG"].Value()) + QStringLiteral(" - ") +
             plain(h->fields()["TIPO"].Value()),
         3);
  ++w.line;
  w.rule(QLatin1Char('-'));
  ++w.line;
  w.text(core::DizionMsg(10273), 3);
  ++w.line;
  w.rule(QLatin1Char('-'));
  ++w.line;
}

// Writes one item on the current line and leaves stepping to the caller. The description starts at
// column 19 and is cut to 35 characters, so it ends at column 53, before the quantity at 55. It is
// trimmed only for the test, so leading blanks are printed.
void documentRow(SummaryWriter& w, const db::RecordsetPtr& r) {
  const core::Session& s = core::session();
  const QString code = plain(r->fields()["CODICE"].Value());
  if (!code.isEmpty()) w.text(code, 3);
  const QString description = r->fields()["DESCRIZION"].isNull()
                                  ? QString()
                                  : r->fields()["DESCRIZION"].toString().left(35);
  if (!description.trimmed().isEmpty()) w.text(description, 19);
  const QString max = QStringLiteral("Max"), percent = QStringLiteral("#,###.#0");
  w.cell(r->fields()["QUANTITA"].toDouble(), max, 55, 0, s.NumDecQ);
  w.cell(r->fields()["PREZZ_ACQU"].toDouble(), max, 71, 0, s.NumDecD);
  w.cell(r->fields()["SCON_RICAR"].toDouble(), percent, 88, 0, s.NumDecD);
  w.cell(r->fields()["SCONTO1"].toDouble(), percent, 95, 0, s.NumDecD);
  w.cell(r->fields()["SCONTO2"].toDouble(), percent, 102, 0, s.NumDecD);
  w.cell(r->fields()["PREZZ_VEND"].toDouble(), max, 108, 0, s.NumDecD);
  // The VAT code is a 16-bit number (two characters wide) whatever integer type the backend
  // reads it as.
  QVariant vat = r->fields()["CODICE_IVA"].Value();
  if (!vat.isNull() && vat.typeId() != QMetaType::QString)
    vat = QVariant::fromValue<short>(short(vat.toInt()));
  w.cell(vat, QStringLiteral("##"), 125);
}

}  // namespace

// `rows` is replaced for each document, so the caller gets back the recordset of the last one. A
// missing, closed or empty header, or a table name that is not plain, gives false before anything
// is opened or printed.
bool StmpDoc(const db::ConnectionPtr& connection, const db::RecordsetPtr& header,
             db::RecordsetPtr& rows, const QString& rowsTable, int mode) {
  if (!header || !header->isOpen() || header->RecordCount() == 0) return false;
  // The table name goes into the statement: plain names only.
  static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  if (!plainName.match(rowsTable).hasMatch()) return false;
  const platform::ui::Hourglass hourglass;
  platform::print::Printer& printer = platform::print::currentPrinter();
  db::ConnectionPtr listing;
  db::RecordsetPtr table;
  int counter = 0;
  // Besides opening the database, this deletes the user's earlier cells, which would otherwise mix
  // with the new ones in the listing.
  if (mode != 0 && StampVid0(0, listing, table, QStringLiteral("tbStamp"), counter) != -1)
    return false;
  // The font belongs to the shared current printer, so it is kept here and put back after the try
  // block, also when an error has cut the summary short.
  const QString fontName = printer.FontName();
  const double fontSize = printer.FontSize();
  bool done = false;
  try {
    SummaryWriter w(mode, table);
    for (header->MoveFirst(); !header->eof(); header->MoveNext()) {
      rows = db::Recordset::create();
      rows->Open(QStringLiteral("SELECT CODICE, DESCRIZION, QUANTITA, PREZZ_ACQU, SCON_RICAR, "
                                "SCONTO1, SCONTO2, PREZZ_VEND, CODICE_IVA FROM ") %
                     rowsTable % QStringLiteral(" WHERE Numero_Doc = ? ORDER BY SQZ"),
                 connection, db::adOpenForwardOnly, db::adLockReadOnly,
                 {header->fields()["NUMERO_DOC"].Value()});
      // One pass for each page the document covers; a continued document gets its heading again on
      // the new page.
      for (;;) {
        documentHeader(w, header);
        // The first row under a header may stand below the page's last row line.
        bool first = true;
        // `first` lets at least one row follow each heading, so a pass with rows left always moves
        // on. A document without rows goes straight to the closing rule.
        while (!rows->eof() && (first || w.line < kDocumentRowsEnd)) {
          documentRow(w, rows);
          ++w.line;
          rows->MoveNext();
          first = false;
        }
        w.rule(kEmDash);
        ++w.line;
        // Rows can remain only if the loop above stopped at kDocumentRowsEnd, and then this test
        // is true. That is why the other branch, which leaves a blank line before the next
        // document, need not look for more rows. If the page is full but the rows are finished,
        // the next document starts on the new page.
        if (w.line > kDocumentRowsEnd - 1) {
          w.nextPage();
          if (!rows->eof()) continue;
        } else {
          ++w.line;
        }
        break;
      }
      rows->Close();
    }
    done = true;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StmpDoc()"));
  }
  printer.setFontName(fontName);
  printer.setFontSize(fontSize);
  if (mode == 0) {
    printer.EndDoc();
  } else {
    // Only a complete summary is shown. After an error the cells stay in tbStamp until the next
    // StampVid0 on that table deletes them.
    if (done) {
      auto own = db::Recordset::create();
      const core::Session& s = core::session();
      own->Open(QStringLiteral("SELECT * FROM tbStamp WHERE NUMEROUT = ? AND POSTAZIONE = ?"),
                listing, db::adOpenKeyset, db::adLockReadOnly, {s.NumUtente, s.NomeHost});
      StampVid(listing, own, kFirstPage, kFirstPage, 0, false);
      own->Close();
    }
    if (table && table->isOpen()) table->Close();
    listing->Close();
  }
  // Puts the caller's recordset back on its first document, as the loop left it past the end.
  header->MoveFirst();
  return done;
}

}  // namespace print
