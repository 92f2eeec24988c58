/*
 * Prints a run of labels, from the checks on the window's choices to the closing of the print job.
 * LabelRun::run() calls prepare(), which opens the records and sets up the label grid, then
 * loop(), which picks a record, prints its copies one grid cell at a time and breaks pages.
 * finishDocument() closes the job and cleanUp() releases what was opened. Records come from a
 * table, a typed SELECT, a document or a work list that searches them. A check or question that
 * ends the run throws LabelRunStop, which run() catches, so pages already printed are still ended
 * properly.
 */
#include "print/labelrun.h"

#include <poppler-qt6.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "docengine/documents.h"
#include "office/paths.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/elabprvw.h"
#include "print/labelbarcode.h"
#include "print/labelrender.h"
#include "print/labeltables.h"
#include "print/printpdfs.h"

namespace print {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

// Twips per inch. The paper row gives inches and the grid works in twips, so a label 2 inches wide
// advances x_ by 2880.
constexpr double kLabelInch = 1440;

// ADO shows an empty recordset as bof and eof both true; a null pointer or a closed recordset also
// counts as having no rows.
bool lrOpenWithRows(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !(rs->bof() && rs->eof());
}
// A null or non-numeric column reads as 0, which is why the paper checks in prepare() also catch
// columns left empty.
double lrNumberOf(const db::RecordsetPtr& rs, const char* column) {
  return rs->field(column).Value().toDouble();
}
// Null and blank columns both come back as an empty string, so callers need a single isEmpty()
// test.
QString lrTrimmedText(const db::RecordsetPtr& rs, const char* column) {
  const QVariant v = rs->field(column).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

// The leading number of a box's text, as the run reads its boxes (0 when there is none).
double lrBoxNumber(const QString& text) {
  // Only the start of the text is matched, with comma or point as the decimal sign: "12,5 cm"
  // gives 12.5, "abc" gives 0. A thousands separator is read as a decimal one, so "1.234" gives
  // 1.234.
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?\\d+([.,]\\d+)?"));
  const QRegularExpressionMatch m = number.match(text);
  return m.hasMatch() ? m.captured(0).trimmed().replace(u',', u'.').toDouble() : 0;
}

}  // namespace

// The tables that TBFILE names for the document catalog of PATHFILE; false for anything else.
bool labelDocTables(const QString& catalog, const QString& tbfile, LabelDocTables& out) {
  // Set before the name is checked, so out is partly filled even when the result is false; callers
  // must test the result before using it.
  out.catalog = catalog;
  const QString t = tbfile.trimmed();
  // The whole name must be a known prefix plus two digits: "tbComm24" splits into "tbComm" and
  // "24". Case is ignored here, so the prefix is lowered before the comparisons below.
  static const QRegularExpression perYear(
      QStringLiteral("^(tbComm|tbPrvv|tbMovvCar|tbMovvFA|tbMovv)(\\d\\d)$"),
      QRegularExpression::CaseInsensitiveOption);
  if (catalog == QLatin1String("MOVIMENT")) {
    struct OrderKind {
      const char* name;
      int code;
    };
    // The order tables carry no year in TBFILE. The name builders get "00" in the place where the
    // per-year kinds pass their two digits, and out.yy stays empty.
    for (const OrderKind& k : {OrderKind{"tbMovvOC", 6}, OrderKind{"tbMovvPR", 5},
                               OrderKind{"tbMovvOF", 7}, OrderKind{"tbMovvRC", 4000}}) {
      if (t.compare(QLatin1String(k.name), Qt::CaseInsensitive) != 0) continue;
      out.document = LabelDocument::Order;
      out.rows = docengine::docRowTable(k.code, QStringLiteral("00"));
      out.header = docengine::docTable(k.code, QStringLiteral("00"));
      return true;
    }
    return false;
  }
  const QRegularExpressionMatch m = perYear.match(t);
  if (!m.hasMatch()) return false;
  const QString prefix = m.captured(1).toLower();
  out.yy = m.captured(2);
  // The prefix must also belong to the catalog, so "tbMovv24" is accepted under BOLLE but not
  // under COMMESSE. For "TBPRVV24" quote becomes true, and the names are built from tbPrvv for the
  // rows and tbPrv for the header, with the year "24", whatever the case of the input.
  if (catalog == QLatin1String("COMMESSE") &&
      (prefix == QLatin1String("tbcomm") || prefix == QLatin1String("tbprvv"))) {
    out.document = LabelDocument::JobOrder;
    out.quote = prefix == QLatin1String("tbprvv");
    out.rows =
        db::sql::tableName(out.quote ? QStringLiteral("tbPrvv") : QStringLiteral("tbComm"), out.yy);
    out.header =
        db::sql::tableName(out.quote ? QStringLiteral("tbPrv") : QStringLiteral("tbCom"), out.yy);
    return true;
  }
  if (catalog == QLatin1String("BOLLE") && prefix == QLatin1String("tbmovv")) {
    out.document = LabelDocument::DeliveryNote;
    out.rows = docengine::deliveryNoteRowTable(QString(), out.yy);
    out.header = docengine::deliveryNoteTable(QString(), out.yy);
    return true;
  }
  if (catalog == QLatin1String("BOLLE") && prefix == QLatin1String("tbmovvcar")) {
    out.document = LabelDocument::DeliveryNote;
    out.rows = docengine::receivingNoteRowTable(out.yy);
    out.header = docengine::receivingNoteTable(out.yy);
    return true;
  }
  if (catalog == QLatin1String("FATTURE") && prefix == QLatin1String("tbmovvfa")) {
    out.document = LabelDocument::PurchaseInvoice;
    out.rows = docengine::docRowTable(11, out.yy);
    out.header = docengine::docTable(11, out.yy);
    return true;
  }
  return false;
}

// Runs a query that can return no rows, so the answer costs no reading of data. The name goes into
// the SQL text as it is, so pass one built by labelDocTables(), not raw layout text. An exception
// of any kind derived from std::exception counts as a missing table.
bool labelTableExists(db::Connection& cn, const QString& table) {
  try {
    QSqlQuery q =
        cn.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

namespace {

// The refusal of a box or layout value that the run does not accept: message 223 with it.
[[noreturn]] void lrRefuse(const QString& value) {
  ui::Dialogs::msgBox(
      core::DizionMsg(223) % core::kCrLf % QStringLiteral("[") % value % QStringLiteral("]"),
      ui::vbOKOnly + ui::vbInformation);
  throw LabelRunStop{};
}

// Never returns: the throw unwinds to run(), so code after a failed check can rely on the check
// having passed.
[[noreturn]] void lrStopWith(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbOKOnly + ui::vbInformation);
  throw LabelRunStop{};
}

// The state of one run and its steps. The members start at their defaults and are not reset, so an
// object serves for a single call of run(). Positions are in twips, while the column and row
// numbers c_ and r_ count from 1.
class LabelRun {
 public:
  explicit LabelRun(LabelWindow& w) : w_(w) {}

  void run() {
    bool failed = false;
    // The documents the run ends (before an attachment, after each front/back label) follow
    // one another in the preview and the PDF file.
    const pp::KeptJobs keep;
    // All ways out of this block end below in cleanUp(). A stop keeps the printed pages and ends
    // the job; any other exception discards the current document with KillDoc() and shows step_,
    // so step_ has to be set before each stage that can fail.
    try {
      prepare();
      loop();
      finishDocument();
    } catch (const LabelRunStop&) {
      // A run stopped by a question still ends what it printed.
      finishDocument();
    } catch (const std::exception& e) {
      failed = true;
      pp::currentPrinter().KillDoc();
      ui::restorePointer();
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabStamp() - ") + step_);
    }
    // The counters are shown after a stopped run too, provided the checks in prepare() had been
    // passed; after an error the window keeps what it showed.
    if (!failed && started_) {
      w_.setStatus(QString());
      w_.setCounters(QString::number(recordsRead()), QString::number(labels_),
                     QString::number(pages_));
    }
    cleanUp();
  }

 private:
  // ---- steps 1 to 12 --------------------------------------------------------------------

  void prepare() {
    step_ = QStringLiteral("Starting ...");
    ui::setHourglass();
    layout_ = w_.layoutRow();
    paper_ = w_.paperRow();
    if (!lrOpenWithRows(layout_)) lrStopWith(21);
    ctx_.kind = layout_->field("TIPODB").Value().toInt();
    listOn_ = w_.optionChecked(1);
    // Fields are read once here and reused for each label. A document layout (kind 4) may have
    // none; the other kinds stop with a message.
    fields_ = readLabelFields(w_.layoutFields());
    // Checks.
    if (ctx_.kind != 4 && fields_.isEmpty()) lrStopWith(21);
    // loop() advances by these sizes and counts. A zero size would print labels on top of each
    // other, and a count below 1 would make each label overflow the grid.
    if (!lrOpenWithRows(paper_) || lrNumberOf(paper_, "ALTETIC") <= 0 ||
        lrNumberOf(paper_, "LARGETIC") <= 0 || lrNumberOf(paper_, "NCOL") < 1 ||
        lrNumberOf(paper_, "NRIG") < 1)
      lrStopWith(22);
    if (ctx_.kind == 4) {
      if (lrTrimmedText(layout_, "PATHFILE").isEmpty()) lrStopWith(23);
      if (lrBoxNumber(w_.documentText()) == 0) {
        ui::Dialogs::msgBox(core::DizionMsg(24), ui::vbOKOnly + ui::vbInformation);
        w_.selectDocumentBox();
        throw LabelRunStop{};
      }
    } else if (!listOn_ && w_.sqlText().trimmed().isEmpty()) {
      if (ui::Dialogs::msgBox(core::DizionMsg(25), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        throw LabelRunStop{};
      if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        throw LabelRunStop{};
    }
    started_ = true;
    // The article-data flag.
    for (const LabelField& f : fields_)
      if (isLabelPricePlaceholder(f.campo) || f.imgArt || f.ivato || f.variante)
        articleData_ = true;
    w_.setStatus(QString());

    step_ = QStringLiteral("Setting Printer ...");
    pp::Printer& printer = pp::currentPrinter();
    // The printer is changed only outside a preview and only when the box shows another one. The
    // index is checked because the box and the list just read can differ in length.
    if (!w_.previewRunning() && printer.DeviceName() != w_.printerBoxText()) {
      const QList<pp::PrinterEntry> list = pp::printers();
      const int index = w_.printerBoxIndex();
      if (index >= 0 && index < list.size()) printer.select(list[index]);
    }
    w_.setDuplexTip(QString());
    if (w_.optionChecked(4))
      w_.setDuplexTip(QStringLiteral("(") + QString::number(printer.Duplex()) + u')');

    step_ = QStringLiteral("Opening Databases(1) ...");
    openRecords();
    // An empty record source stops the run here. loop() and findRecord() call MoveFirst() without
    // a test of their own and depend on this.
    if (!lrOpenWithRows(records_)) lrStopWith(145);
    ui::DoEvents();

    step_ = QStringLiteral("Opening Databases(2) ...");
    if (ctx_.kind == 3 || articleData_) {
      openCatalog(core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"), articlesCn_);
      openCatalog(core::session().PathAltro + QStringLiteral("VARIE.mdf"), varieCn_);
      ctx_.articles = articlesCn_;
      ctx_.varie = varieCn_;
    }
    if (listOn_) openWorkList();
    ui::DoEvents();

    step_ = QStringLiteral("Setting Printer Parameters ...");
    if (w_.landscapePressed()) printer.setOrientation(pp::Printer::vbPRORLandscape);
    width_ = kLabelInch * lrNumberOf(paper_, "LARGETIC");
    height_ = kLabelInch * lrNumberOf(paper_, "ALTETIC");
    ncol_ = int(lrNumberOf(paper_, "NCOL"));
    nrig_ = int(lrNumberOf(paper_, "NRIG"));
    // Negative margins count as 0, so the first label cannot start before the page origin through
    // a margin.
    marginLeft_ = std::max(0.0, lrNumberOf(paper_, "MARGSIN")) * kLabelInch;
    marginTop_ = std::max(0.0, lrNumberOf(paper_, "MARGSUP")) * kLabelInch;
    c_ = 1, r_ = 1, x_ = 0, y_ = 0;
    // The starting cell lets a partly used sheet be continued. With labels 2 inches high, row 3
    // starts at (3 - 1) * 2880 = 5760 twips plus the top margin. It applies to the first page
    // only, as newPage() goes back to cell 1,1.
    const double row = lrBoxNumber(w_.firstRowText());
    const double column = lrBoxNumber(w_.firstColumnText());
    if (row > 1) {
      y_ = (row - 1) * height_;
      r_ = int(std::nearbyint(row));
    }
    if (column > 1) {
      x_ = (column - 1) * width_;
      c_ = int(std::nearbyint(column));
    }
    x_ += marginLeft_;
    y_ += marginTop_;
    // Must come before copies_ is read. With a list, loop() takes a new row when k equals copies_,
    // and here the quantities come from the rows. If copies_ were 2, a row with quantity 5 would
    // be left after three labels, when k had counted down to 2.
    if ((ctx_.kind == 3 || ctx_.kind == 4) && listOn_) w_.setCopiesText(QStringLiteral("0"));
    copies_ = labelCopies(lrBoxNumber(w_.copiesText()));

    step_ = QStringLiteral("Saving Printer Parameters ...");
    // Taken before the first label changes the font, and put back by cleanUp().
    ctx_.savedFont.save();

    step_ = QStringLiteral("Setting Barcode Parameters ...");
    const db::RecordsetPtr bc = w_.barcodeRows();
    if (lrOpenWithRows(bc)) {
      bc->MoveFirst();
      ctx_.symbology = labelSymbology(bc->field("STILE").Value().toInt());
      ctx_.barWidth = lrNumberOf(bc, "LARGH");
      ctx_.barHeight = lrNumberOf(bc, "ALTEZ");
      ctx_.noText = bc->field("NOTESTO").Value().toInt() != 0;
    }

    step_ = QStringLiteral("Add-On (JPG) Settings ...");
    // Placed after openRecords(), which decides jobMode. Front/back runs need their PDF
    // attachments as pictures, and these are made before the first label prints.
    if (ctx_.jobMode && w_.optionChecked(3) && w_.optionChecked(4)) convertAttachments();

    step_ = QStringLiteral("Starting Record(s) Print ...");
    w_.setStatus(step_);
    pause();
    // The renderer shares step_ through this pointer, so an exception thrown while a field is
    // drawn is reported with the renderer's own step text.
    ctx_.step = &step_;
  }

  void openCatalog(const QString& path, db::ConnectionPtr& cn) {
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, none) != 0 || !cn)
      throw LabelRunStop{};  // the failure has been reported
  }

  void openRecords() {
    const core::Session& s = core::session();
    records_ = db::Recordset::create();
    if (ctx_.kind == 4) {
      openDocument();
      return;
    }
    // The database box names the counterparties' or the articles' catalog of this company.
    const QString expected =
        ctx_.kind == 3 ? QStringLiteral("ARTICOLI") : QStringLiteral("CLIENTI");
    const QString box = w_.databaseText().trimmed();
    if (box.compare(expected, Qt::CaseInsensitive) != 0) lrRefuse(box);
    openCatalog(s.PathDitta + expected + QStringLiteral(".mdf"), recordsCn_);
    const QString table = ctx_.kind == 3   ? QStringLiteral("tbArticoli")
                          : ctx_.kind == 2 ? QStringLiteral("tbFornitori")
                                           : QStringLiteral("tbClienti");
    QString sql = w_.sqlText().trimmed();
    // A typed SELECT replaces the whole default query, including the filter on the code box.
    if (!sql.isEmpty()) {
      openUserSelect(sql);
      return;
    }
    QVariantList params;
    sql = QStringLiteral("SELECT * FROM ") + table;
    // The code box narrows the run to one counterparty. It is passed as a parameter after
    // lrBoxNumber(), so text without a leading number searches for code 0.
    if (ctx_.kind <= 2 && !w_.codeText().trimmed().isEmpty()) {
      sql += QStringLiteral(" WHERE CODICE = ?");
      params << qlonglong(lrBoxNumber(w_.codeText()));
    }
    if (ctx_.kind == 3)
      sql += s.OrdCd == 1 ? QStringLiteral(" ORDER BY CODICE")
                          : QStringLiteral(" ORDER BY DESCRIZION");
    records_->Open(sql, recordsCn_, db::adOpenKeyset, db::adLockReadOnly, params);
  }

  // The SQL box: one SELECT statement, read through a connection for statements a user typed
  // (SQLite: one statement that only reads; PostgreSQL: the reader role in a READ ONLY
  // transaction), so that nothing it could do happens.
  void openUserSelect(QString sql) {
    static const QRegularExpression select(QStringLiteral("^SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!select.match(sql).hasMatch()) lrRefuse(sql);
    // Articles are sorted by code or description according to the session setting, unless the
    // statement already contains ORDER BY.
    if (ctx_.kind == 3 && !sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive))
      sql += core::session().OrdCd == 1 ? QStringLiteral(" ORDER BY CODICE")
                                        : QStringLiteral(" ORDER BY DESCRIZION");
    // Semicolons inside quotes are ignored, and what is refused is text after the first real one:
    // "SELECT 1; SELECT 2" is turned away as two statements.
    const qsizetype semicolon = db::sql::indexOutsideQuotes(sql, u";");
    if (semicolon >= 0 && !QStringView(sql).mid(semicolon + 1).trimmed().isEmpty()) lrRefuse(sql);
    try {
      // The reader is a second connection to the same database. User mode is set before it opens,
      // and it is attached to records_ before the statement runs.
      auto reader = db::Connection::create();
      reader->setUserStatements(true);
      reader->Open(recordsCn_->ConnectionString());
      records_->setUserReader(reader);
      records_->Open(sql, recordsCn_, db::adOpenKeyset, db::adLockReadOnly);
    } catch (const db::DbError&) {
      // A statement the database rejects ends with the refusal message and its text, not with the
      // error box of run().
      lrRefuse(sql);
    }
  }

  void openDocument() {
    // PATHFILE is read for its base name: the document catalog of this company.
    const QString pathfile = lrTrimmedText(layout_, "PATHFILE").toUpper();
    // Backslashes become slashes so that the base name is found on any platform:
    // "C:\DATI\BOLLE.MDB" gives "BOLLE". Folder and extension are dropped.
    const QString base = QFileInfo(QString(pathfile).replace(u'\\', u'/')).completeBaseName();
    if (!QStringList{"MOVIMENT", "COMMESSE", "BOLLE", "FATTURE"}.contains(base)) lrRefuse(pathfile);
    if (!labelDocTables(base, lrTrimmedText(layout_, "TBFILE"), doc_))
      lrRefuse(lrTrimmedText(layout_, "TBFILE"));
    ctx_.document = doc_.document;
    openCatalog(core::session().PathDitta + base + QStringLiteral(".mdf"), recordsCn_);
    // A well-formed name can still point to a year that has no tables, so both are probed before
    // they are queried.
    if (!labelTableExists(*recordsCn_, doc_.rows) || !labelTableExists(*recordsCn_, doc_.header))
      lrRefuse(lrTrimmedText(layout_, "TBFILE"));
    const bool orderLike =
        doc_.document == LabelDocument::Order || doc_.document == LabelDocument::JobOrder;
    // The typed number is matched against NUMERO_DOC for orders and job orders and against NUMERO
    // for the others. The rows are linked by NUMERO_DOC in all cases, so below it is taken from
    // the header found and not from the box.
    const QString key = orderLike ? QStringLiteral("NUMERO_DOC") : QStringLiteral("NUMERO");
    // The header whole: the columns the placeholders read, NUMERO among them; a transport
    // column that a document kind's table does not have prints empty.
    header_ = db::Recordset::create();
    header_->Open(QStringLiteral("SELECT * FROM ") + doc_.header + QStringLiteral(" WHERE ") + key +
                      QStringLiteral(" = ?"),
                  recordsCn_, db::adOpenKeyset, db::adLockReadOnly,
                  {qlonglong(lrBoxNumber(w_.documentText()))});
    if (!lrOpenWithRows(header_)) {
      ui::Dialogs::msgBox(
          core::DizionMsg(8) % core::kCrLf % core::kCrLf % QStringLiteral("[Sect. ElabStamp()]"),
          ui::vbOKOnly + ui::vbInformation);
      throw LabelRunStop{};
    }
    ctx_.header = header_;
    QString sql =
        QStringLiteral("SELECT * FROM ") + doc_.rows + QStringLiteral(" WHERE NUMERO_DOC = ?");
    // Option 2 limits the run to rows with a positive NUMERO. For job orders it also turns on
    // jobMode, which brings in the phases and allows attachments.
    if (w_.optionChecked(2)) {
      sql += QStringLiteral(" AND NUMERO > 0");
      ctx_.jobMode = doc_.document == LabelDocument::JobOrder;
    }
    sql += QStringLiteral(" ORDER BY SQZ");
    records_->Open(sql, recordsCn_, db::adOpenKeyset, db::adLockReadOnly,
                   {header_->field("NUMERO_DOC").Value()});
  }

  // Opens the rows that belong to this workstation, so lists of other workstations are not
  // printed. Kinds 3 and 4 use the article list, whose rows carry quantities; the others use the
  // counterparty list.
  void openWorkList() {
    openCatalog(core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"), ximpostazCn_);
    list_ = db::Recordset::create();
    const bool articles = ctx_.kind == 3 || ctx_.kind == 4;
    list_->Open(articles
                    ? QStringLiteral("SELECT * FROM tbEtElencoA WHERE POSTAZIONE = ? "
                                     "ORDER BY SQZ, ID")
                    : QStringLiteral("SELECT * FROM tbEtElenco WHERE POSTAZIONE = ? ORDER BY ID"),
                ximpostazCn_, db::adOpenKeyset, db::adLockReadOnly, {labelWorkstation()});
  }

  // ---- step 13 ------------------------------------------------------------------------

  bool moreRecords() const { return !records_->eof(); }

  void loop() {
    records_->MoveFirst();
    int k = 0;
    for (;;) {
      // With a list, the end of records_ does not end the run, because each list row searches
      // records_ again from the top.
      if (!listOn_ && records_->eof()) return;
      const long position = listOn_ ? listPosition_ : records_->AbsolutePosition();
      step_ =
          QStringLiteral("Printing Label (") + QString::number(position) + QStringLiteral(") ...");
      bool skip = false;
      if (k == 0) {
        k = copies_;
        if (ctx_.kind == 4 && !listOn_) {
          const bool orderLike =
              doc_.document == LabelDocument::Order || doc_.document == LabelDocument::JobOrder;
          // The count comes from the row's quantity unless the copies box is positive: quantity 12
          // prints 12 labels, or 2 when the box says 2. The test on CODICE comes after that
          // choice, so a row without a code prints nothing even with the box filled.
          k = labelCopies(lrNumberOf(records_, orderLike ? "QUANTITA1" : "QUANTITA"));
          if (copies_ > 0) k = copies_;
          if (lrTrimmedText(records_, "CODICE").isEmpty()) k = 0;
          if (k < 0) k = 1;  // a negative quantity prints one label
          skip = k == 0;
        }
      }
      // k equals copies_ only when a new record is due, so the list moves on once per row and not
      // once per copy.
      if (!skip && listOn_ && k == copies_ && !takeListRow(k)) return;
      if (!skip) printLabel();
      // Advance; job-order article mode keeps the row's RIFSP for the attachment step.
      if (ctx_.jobMode && !skip) rifsp_ = records_->field("RIFSP").Value();
      // k is the number of labels still due for this record. A count of 3 prints three labels
      // before the record moves on, and 0 makes the next pass work out a new count. A count of 0
      // or less that was not skipped still prints one label.
      if (k > 1) {
        --k;
      } else {
        if (!listOn_) records_->MoveNext();
        k = 0;
      }
      x_ += width_;
      ++c_;
      // Cells fill from left to right, then down. With NCOL 3, c_ becomes 4 after the third label
      // and the position returns to column 1 of the next row.
      if (c_ > ncol_) {
        x_ = marginLeft_;
        y_ += height_;
        c_ = 1;
        ++r_;
      }
      // takeListRow() has already moved list_ past the row being printed, so its eof() tells
      // whether another row follows; k > 0 means copies of the current one remain.
      const bool more = listOn_ ? (k > 0 || !list_->eof()) : moreRecords();
      // Option 4 gives each label a page of its own. Otherwise a full page is ejected only when
      // more follows, so the run does not end with a blank one.
      if (w_.optionChecked(4) || (r_ > nrig_ && more)) newPage();
      if (more && !skip) {
        w_.setStatus(QStringLiteral("End Label Print ... [") + code_ + u']');
        pause();
      }
      // Called after the page break above: under option 4 the label's page is already closed, and
      // a picture attachment lands on the page after it.
      if (ctx_.jobMode && w_.optionChecked(3) && !skip) printAttachment();
      if (!more) return;
    }
  }

  // Sub-step 3: the next list row with its record; false when the list is exhausted (or a
  // question ended the run's records).
  bool takeListRow(int& k) {
    for (;;) {
      if (list_->eof()) return false;
      ++listPosition_;
      const bool articles = ctx_.kind == 3 || ctx_.kind == 4;
      QString search;
      bool found = true;
      double quantity = 0;
      if (articles) {
        quantity = lrNumberOf(list_, "QUANTITA");
        // Rows with no quantity or with RUN off are passed over without a question.
        if (quantity == 0 || list_->field("RUN").Value().toInt() == 0) {
          list_->MoveNext();
          continue;
        }
        if (quantity > 0) {
          const QVariant sqz1 = list_->field("SQZ1").Value();
          // The same article can stand in several rows of an order, and a search by code would
          // stop at the first. A non-zero SQZ1 picks the exact row.
          const bool bySqz =
              ctx_.kind == 4 &&
              (doc_.document == LabelDocument::Order || doc_.document == LabelDocument::JobOrder) &&
              !sqz1.isNull() && sqz1.toLongLong() != 0;
          if (bySqz) {
            search = QStringLiteral("SQZ = ") + QString::number(sqz1.toLongLong());
          } else {
            // Quotes are doubled so that a code such as D'A stays one text literal in the search:
            // 'D''A'.
            QString code = lrTrimmedText(list_, "CODICE");
            search =
                QStringLiteral("CODICE = '") + code.replace(u'\'', QLatin1String("''")) + u'\'';
          }
          found = findRecord(search);
        } else {
          // A negative quantity prints the record the previous list row reached.
          if (records_->eof()) records_->MoveFirst();
        }
      } else {
        search = QStringLiteral("CODICE = ") +
                 QString::number(list_->field("CODICE").Value().toLongLong());
        found = findRecord(search);
      }
      if (!found) {
        const QString q = core::DizionMsg(224) % core::kCrLf % QStringLiteral("[") % search %
                          QStringLiteral("]") % core::kCrLf % core::kCrLf % core::DizionMsg(633);
        if (ui::Dialogs::msgBox(q, ui::vbYesNo + ui::vbQuestion) != ui::vbYes) throw LabelRunStop{};
        list_->MoveNext();
        continue;
      }
      // The sign only selects the record, so -3 prints three labels. Quantities are rounded first,
      // and one such as 0.4 becomes 0 and is passed over below.
      listQuantity_ = articles ? std::abs(labelCopies(quantity)) : copies_;
      k = articles ? listQuantity_ : copies_;
      copyInRow_ = 0;
      ++listRowsTaken_;
      // ALTRASEDE must be read before MoveNext() leaves this row.
      if (ctx_.kind == 1 || ctx_.kind == 2)
        ctx_.otherSite = list_->field("ALTRASEDE").Value().toInt() != 0;
      list_->MoveNext();
      if (k == 0 && copies_ == 0) continue;
      return true;
    }
  }

  // Starts from the top each time because list rows need not follow the order of the records. A
  // miss leaves records_ at eof.
  bool findRecord(const QString& criteria) {
    records_->MoveFirst();
    records_->Find(criteria);
    return !records_->eof();
  }

  void printLabel() {
    ctx_.record = records_;
    // A typed SELECT may leave out CODICE, so its presence is checked before it is read.
    code_ = records_->fields().contains(QStringLiteral("CODICE"))
                ? lrTrimmedText(records_, "CODICE")
                : QString();
    // In a list run the counter shows the copy and the row's quantity, such as 2 and 5; otherwise
    // it shows the record's position and the number of records.
    if (listOn_) {
      ctx_.counterFirst = ++copyInRow_;
      ctx_.counterSecond = listQuantity_;
    } else {
      ctx_.counterFirst = records_->AbsolutePosition();
      ctx_.counterSecond = records_->RecordCount();
    }
    if (ctx_.jobMode) readPhases();
    ctx_.x = x_;
    ctx_.y = y_;
    w_.setStatus(QStringLiteral("Label Print/1 ... [") + code_ + u']');
    pause();
    // restart_ is passed by reference and carries its value from label to label.
    renderLabelFields(ctx_, fields_, restart_);
    pageUsed_ = true;
    ++labels_;
    w_.setStatus(QStringLiteral("Label Print/2 ... [") + code_ + u']');
  }

  // Goes back to the first cell in any case but ejects the page only if something was drawn on it.
  // Two calls in a row therefore produce no blank sheet.
  void newPage() {
    x_ = marginLeft_;
    y_ = marginTop_;
    c_ = 1;
    r_ = 1;
    if (pageUsed_) {
      pp::currentPrinter().NewPage();
      ++pages_;
      pageUsed_ = false;
    }
  }

  // Asks for confirmation only with option 5; an answer other than yes ends the run and keeps what
  // was printed.
  void pause() {
    if (!w_.optionChecked(5)) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(215), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      throw LabelRunStop{};
  }

  // ---- job-order phases and attachments --------------------------------------------------

  void readPhases() {
    // Cleared first so that a row without phases does not print those of the row before it.
    ctx_.phases.reset();
    const QVariant rifsp = records_->field("RIFSP").Value();
    if (rifsp.toLongLong() <= 0) return;  // a row without phase reference has no phases
    ctx_.phases = db::Recordset::create();
    // A phase row repeats the article's code and RIFSP, and its RIFSQZ holds the SQZ of the
    // article row. All of them are needed to separate two rows with the same article.
    ctx_.phases->Open(QStringLiteral("SELECT * FROM ") + doc_.rows +
                          QStringLiteral(" WHERE NUMERO_DOC = ? AND CODICE = ? AND TIPO = 'L' AND "
                                         "RIFSP = ? AND RIFSQZ = ? ORDER BY SQZ"),
                      recordsCn_, db::adOpenKeyset, db::adLockReadOnly,
                      {header_->field("NUMERO_DOC").Value(), lrTrimmedText(records_, "CODICE"),
                       rifsp, records_->field("SQZ").Value()});
  }

  // The TIPOSQL key of the attachments: job order tables of year 24 give "C24", quotes of that
  // year "P24".
  QString attachmentKind() const {
    return (doc_.quote ? QStringLiteral("P") : QStringLiteral("C")) + doc_.yy;
  }

  // The folder of this run's converted pictures, under the workstation's and user's own
  // temporary folder.
  QString runFolder() {
    // The name is fixed at the first call and kept, since conversion, printing and removal must
    // all use the same folder.
    if (runFolder_.isEmpty())
      runFolder_ = previewFolder() + QStringLiteral("\\ETIC") +
                   QString::number(QDateTime::currentMSecsSinceEpoch());
    return runFolder_;
  }

  // Maps a PDF path to its picture: "A12.pdf" becomes "A12.JPG" in the run folder.
  // convertAttachments() and printAttachment() both use it to agree on the name, and it needs
  // runFolder_ to be set already.
  QString convertedPicture(const QString& pdfPath) const {
    const QString name = QFileInfo(QString(pdfPath).replace(u'\\', u'/')).completeBaseName();
    return runFolder_ + u'\\' + name + QStringLiteral(".JPG");
  }

  void convertAttachments() {
    db::RecordsetPtr docs = db::Recordset::create();
    // The substr() call takes the last four characters: for "A.PDF" it starts at position 2 and
    // yields ".PDF". Files of other types need no conversion.
    docs->Open(QStringLiteral("SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ? "
                              "AND RIFSP > 0 AND PATHH IS NOT NULL AND UPPER(substr(PATHH, "
                              "length(PATHH) - 3, 4)) = '.PDF' ORDER BY SQZ"),
               recordsCn_, db::adOpenKeyset, db::adLockReadOnly,
               {attachmentKind(), header_->field("NUMERO_DOC").Value()});
    if (!lrOpenWithRows(docs)) return;
    step_ = QStringLiteral("Add-On (JPG) Conversions ...");
    w_.setStatus(step_);
    pause();
    const QString folder = platform::fs::nativePath(runFolder());
    if (folder.isEmpty() || !QDir().mkpath(folder))
      throw core::RuntimeError(76, QStringLiteral("Path not found"));
    int count = 0;
    for (docs->MoveFirst(); !docs->eof(); docs->MoveNext()) {
      QString path;
      // A document that cannot be located ends the run at this stage, whereas printAttachment()
      // asks whether to go on.
      if (office::DocUnitaRetePath(path, -1, 560, docs) != 0) throw LabelRunStop{};
      const QString name = QFileInfo(QString(path).replace(u'\\', u'/')).fileName();
      w_.setStatus(step_ + QStringLiteral(" [") + name + u']');
      const QString target = platform::fs::nativePath(convertedPicture(path));
      if (!renderPdfPicture(platform::fs::nativePath(path), target))
        throw core::RuntimeError(75, QStringLiteral("Path/File access error [") + path + u']');
      // Noted only after the picture was written; cleanUp() deletes the files in this list.
      made_ << target;
      // After each fifth picture the user can stop a long conversion, whether option 5 is on or
      // not.
      if (++count == 5) {
        count = 0;
        pause215Always();
      }
      ui::DoEvents();
    }
    w_.setStatus(pp::currentPrinter().DeviceName());
  }

  void pause215Always() {
    if (ui::Dialogs::msgBox(core::DizionMsg(215), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      throw LabelRunStop{};
  }

  // Draws the first page only, at 150 dots per inch. An unreadable, locked or empty document, or a
  // failed save, gives false. doc is declared before page, so the page is destroyed first.
  static bool renderPdfPicture(const QString& nativePdf, const QString& nativeJpg) {
    std::unique_ptr<Poppler::Document> doc = Poppler::Document::load(nativePdf);
    if (!doc || doc->isLocked() || doc->numPages() < 1) return false;
    std::unique_ptr<Poppler::Page> page = doc->page(0);
    const QImage image = page ? page->renderToImage(150, 150) : QImage();
    return !image.isNull() && image.save(nativeJpg, "JPG");
  }

  void printAttachment() {
    step_ = QStringLiteral("Printing Add-On ... [") + code_ + u']';
    pause();
    const bool frontBack = w_.optionChecked(4);
    // Stays true when a front/back label gets no attachment; the document is then ended below all
    // the same.
    bool endMark = frontBack;
    bool ended = false;
    pp::Printer& printer = pp::currentPrinter();
    db::RecordsetPtr att = db::Recordset::create();
    att->Open(QStringLiteral("SELECT RETE, PATHH FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ? "
                             "AND RIFSP = ? ORDER BY SQZ"),
              recordsCn_, db::adOpenKeyset, db::adLockReadOnly,
              {attachmentKind(), header_->field("NUMERO_DOC").Value(), rifsp_});
    // A null RIFSP reads as 0 and means that the label has no attachment.
    const bool hasRow = lrOpenWithRows(att) && rifsp_.toLongLong() > 0;
    if (hasRow) {
      QString path;
      if (office::DocUnitaRetePath(path, -1, 560, att) != 0) {
        if (ui::Dialogs::msgBox(core::DizionMsg(633), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
          throw LabelRunStop{};
      } else {
        QString ext = QFileInfo(QString(path).replace(u'\\', u'/')).suffix().toUpper();
        bool print = true;
        // The picture can be drawn in the same print job as the label, while a PDF passed to
        // PrintPDFs() needs the document ended first.
        if (frontBack && ext == QLatin1String("PDF")) {
          path = convertedPicture(path);
          ext = QStringLiteral("JPG");
          if (runFolder_.isEmpty() || !QFileInfo::exists(platform::fs::nativePath(path))) {
            const QString q = core::DizionMsg(560) % QStringLiteral("!") % core::kCrLf %
                              QStringLiteral("[") % path % QStringLiteral("]") % core::kCrLf %
                              core::kCrLf % core::DizionMsg(633) % QStringLiteral(" [ElabStamp()]");
            if (ui::Dialogs::msgBox(q, ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
              throw LabelRunStop{};
            print = false;
          }
        }
        if (print) {
          endMark = false;
          static const QStringList pictures{"BMP", "WMF", "TIF", "JPG", "GIF"};
          if (pictures.contains(ext)) {
            // Outside front/back runs the label's page may still be open, so it is ejected before
            // the picture fills a page of its own.
            if (!frontBack && pageUsed_) {
              printer.NewPage();
              ++pages_;
            }
            const QImage picture(platform::fs::nativePath(path));
            printer.PaintPicture(picture, 0, 0, printer.ScaleWidth(), printer.ScaleHeight());
            pageUsed_ = true;
            // The next label starts a page of its own.
            newPage();
          } else if (ext == QLatin1String("PDF")) {
            // The label's document is closed before another routine prints the file, which keeps
            // the label ahead of its attachment.
            endDocument();
            ended = true;
            PrintPDFs({path});
          } else if (ext == QLatin1String("DOC")) {
            endDocument();
            ended = true;
            att->MoveFirst();
            DocStmpFile(att, 0);
          }
        }
      }
    }
    if (endMark && !ended) endDocument();
    ui::DoEvents();
    if (ended) {
      // The next label starts a new document on a new sheet.
      x_ = marginLeft_;
      y_ = marginTop_;
      c_ = 1;
      r_ = 1;
    }
  }

  // Counts the open page, if it was used, before ending the document. A page that newPage()
  // already ejected is not counted twice, because pageUsed_ is false by then.
  void endDocument() {
    pp::Printer& printer = pp::currentPrinter();
    if (pageUsed_) ++pages_;
    pageUsed_ = false;
    printer.EndDoc();
    x_ = marginLeft_;
    y_ = marginTop_;
    c_ = 1;
    r_ = 1;
  }

  // ---- steps 14 to 16 -------------------------------------------------------------------

  void finishDocument() {
    // Also reached after a stop during prepare(), when nothing was printed; pageUsed_ is then
    // false and the page count stays 0.
    if (pageUsed_) ++pages_;
    pageUsed_ = false;
    pp::currentPrinter().EndDoc();
    pp::currentPrinter().setKeepJobs(false);
    ui::restorePointer();
  }

  // A list run reports the rows that led to a record, not the size of the list. Otherwise it is
  // the whole recordset, even if the run was stopped early.
  long recordsRead() const {
    if (listOn_) return listRowsTaken_;
    return records_ && records_->isOpen() ? records_->RecordCount() : 0;
  }

  void cleanUp() {
    ctx_.savedFont.apply();
    ctx_.phases.reset();
    ctx_.record.reset();
    ctx_.header.reset();
    // Recordsets are closed before the connections they read through. After an early stop many of
    // these pointers are still null, hence the tests.
    for (db::RecordsetPtr* rs : {&records_, &header_, &list_})
      if (*rs && (*rs)->isOpen()) (*rs)->Close();
    for (db::ConnectionPtr* cn : {&recordsCn_, &articlesCn_, &varieCn_, &ximpostazCn_})
      if (*cn && (*cn)->isOpen()) (*cn)->Close();
    ctx_.articles.reset();
    ctx_.varie.reset();
    // Only the pictures this run made are removed, with their folder.
    for (const QString& f : made_) QFile::remove(f);
    if (!runFolder_.isEmpty()) QDir().rmdir(platform::fs::nativePath(runFolder_));
    ui::restorePointer();
  }

  // Held by reference, so the window must outlive the run.
  LabelWindow& w_;
  QString step_;
  LabelContext ctx_;
  QList<LabelField> fields_;
  db::RecordsetPtr layout_, paper_, records_, header_, list_;
  db::ConnectionPtr recordsCn_, articlesCn_, varieCn_, ximpostazCn_;
  LabelDocTables doc_;
  // pageUsed_ is true while the current page has something drawn on it; page breaks and the page
  // count both depend on it.
  bool listOn_ = false, articleData_ = false, started_ = false, pageUsed_ = false;
  int copies_ = 0;
  double width_ = 0, height_ = 0, marginLeft_ = 0, marginTop_ = 0;
  int ncol_ = 1, nrig_ = 1, c_ = 1, r_ = 1;
  double x_ = 0, y_ = 0;
  int pages_ = 0;
  long labels_ = 0;
  long listPosition_ = 0, listRowsTaken_ = 0, copyInRow_ = 0, listQuantity_ = 0;
  int restart_ = -1;
  QString code_;
  // The RIFSP of the label just printed, kept because records_ may already stand on the next row
  // when the attachment is looked up.
  QVariant rifsp_;
  QString runFolder_;
  QStringList made_;
};

}  // namespace

int labelCopies(double quantity) {
  double n = std::nearbyint(quantity);  // the default rounding: halves to the even number
  // Clamped while still a double, since converting a value outside the range of int is undefined.
  // 2.5 gives 2, 3.5 gives 4 and 100000 gives 32767.
  n = std::clamp(n, -32767.0, 32767.0);
  return int(n);
}

// Builds a new LabelRun for each call, so no position, counter or open recordset carries over from
// an earlier run.
void ElabStamp(LabelWindow& window) {
  LabelRun run(window);
  run.run();
}

}  // namespace print
