/*
 * Builds the SQL of the article selection window, opens its data controls and runs the window for
 * a caller. SeekA and SeekAA create the window, open its recordsets, fit its controls to the
 * caller code, show it modally and close it before they return; ApriSeekA does just the opening
 * and fitting, on a window its caller owns. The stock join, the sort order and the fast-open test
 * are common to both launchers and to the browse modes of ApriSeekA. A result of -1 from an
 * opening means the failure has been reported, while an exception is kept until the cleanup and
 * shown there once.
 */
#include "pickers/seeka.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <initializer_list>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/caller.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/schemacolumns.h"
#include "pickers/selectionwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace pickers {

namespace db = platform::db;
namespace schema = platform::db::schema;
namespace ui = platform::ui;

namespace {

// An open that failed and was reported by its opener: the launcher ends without a box.
struct SeekAStopped {};

// One text for the whole program, created on first use. SeekA holds a reference to it, so a plain
// assignment to its local step is what seekAStep later returns; the text outlives the call and
// stays at the last step reached until the next SeekA.
QString& seekAStepText() {
  static QString step;
  return step;
}

// Codes compare as numbers here, so " 55 " and "055" both match 55. A code that is not a whole
// number, such as "*" and a registry key, matches nothing, and the steps that depend on the code
// are then skipped.
bool seekAIsCode(const QString& code, std::initializer_list<int> codes) {
  bool ok = false;
  const int c = code.trimmed().toInt(&ok);
  if (!ok) return false;
  for (int x : codes)
    if (x == c) return true;
  return false;
}

// True when the cursor stands on a row whose fields can be read. It is false for a null or closed
// recordset and also when rows exist but the cursor is before the first or past the last.
bool seekAHasRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}
// True when the recordset holds rows, wherever the cursor is: bof and eof are both set just for an
// empty one. This is the test to make before MoveLast, while seekAHasRow is the one to make before
// reading a field.
bool seekAHasRows(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !(rs->bof() && rs->eof());
}

// Gives an empty value when there is no current header row, which reads as 0, false or an empty
// text. The search callers pass a null head and rely on this to take the same path as the
// documents without tests of their own.
QVariant seekAHeader(const db::RecordsetPtr& head, const QString& field) {
  if (!seekAHasRow(head)) return QVariant();
  return head->field(field).Value();
}

// The text begins with a space because it is appended directly to a statement; any setting other
// than 1 sorts by description.
QString seekAOrder() {
  return core::session().OrdCd == 1 ? QStringLiteral(" ORDER BY CODICE")
                                    : QStringLiteral(" ORDER BY DESCRIZION");
}

// Both session settings must be on. The lists are then opened with LIMIT 0, so the window appears
// without reading any article.
bool articlesFastOpen() { return core::session().FastExe && core::session().QrySel; }

QString seekAArticles() { return core::session().PathDitta + QStringLiteral("ARTICOLI.mdf"); }

// Opens `sql` on a control of the window, its values bound; -1 after ApriDBAdo reported a
// failure to open the database (a failing statement with values throws).
int openOnWindow(SelectionWindow& w, db::DataControl* control, const QString& path,
                 const QString& sql, const QVariantList& values = {}) {
  // These are local to the call, so successive openings on one window do not hand a connection or
  // recordset on to each other.
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (values.isEmpty()) return core::ApriDBAdo(&w, control, path, sql, cn, rs);
  // With values the work is split: ApriDBAdo gets no statement and is used for the connection, and
  // the recordset is opened on that connection below with the values bound to the "?" marks in
  // order. An SQL error in that second part arrives as an exception, not as -1, so callers must be
  // ready for both.
  if (core::ApriDBAdo(&w, control, path, QString(), cn, rs) != 0) return -1;
  rs = db::Recordset::create();
  rs->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, values);
  // The control is given the connection text and the recordset by hand on this path, since
  // ApriDBAdo had no statement to open for it.
  control->setConnectionString(cn->ConnectionString());
  control->setRecordset(rs);
  return 0;
}

// The join of the article list with the deposit's stock totals.
QString seekAJoin(const QString& suffix) {
  // Being an inner join, it leaves out articles that have no row in the deposit's stock table. The
  // suffix selects that table, and the result starts with a space so that it can follow
  // "tbArticoli" directly.
  const QString art = docengine::stockTable(suffix);
  return QStringLiteral(" INNER JOIN ") + art + QStringLiteral(" ON tbArticoli.NUMERO = ") + art +
         QStringLiteral(".NUMERO");
}

// A new window with the launchers' caption and the caller code; without a selection window
// in the program the launcher ends in the error box.
std::unique_ptr<SelectionWindow> newLauncherWindow(const QString& code) {
  std::unique_ptr<SelectionWindow> w = newSelectionWindow();
  if (!w)
    throw core::RuntimeError(91, QStringLiteral("Object variable or With block variable not set"));
  w->setWindowTitle(core::DizionMsg(1393));
  w->vrf->setText(code);
  return w;
}

}  // namespace

// SeekA later selects SQZ from tbListGrp and NUMERO from tbCodici, so these columns must keep
// their names here.
void registerSelectionTables() {
  using namespace docengine::columns;
  // The customers' group discounts and the article codes, which the window fills per
  // article; the launchers open them empty.
  schema::declare(
      {table("ARTICOLI", "tbListGrp",
             {identity("SQZ"), integer("CODICE_CF"), text("CODICE_MRC"), number("SCONTO"),
              text("NOMINATIVO"), text("TIPO", 10), text("NOTE"), number("SCONTO1"),
              number("SCONTO2"), text("CODICE_MRC1"), text("GRUPPO_MRC1", 10)},
             {"SQZ"}),
       table("ARTICOLI", "tbCodici",
             {identity("SQZ"), integer("NUMERO"), text("CODICE"), number("QUANTITA")}, {"SQZ"})});
}

// For "DESCRIZION" and "vite" the result is "WHERE DESCRIZION LIKE ? " with the value "vite%". For
// "CODALT", "ab1" and customer 120 it is the customer and code comparison with the values 120 and
// "AB1", in the order of the marks. The list condition carries its own WHERE and the alternative
// one does not: SeekA adds it there, so the two are not interchangeable.
SeekACondition seekACondition(const QString& column, const QString& typed, qlonglong customer) {
  const QString col = column.trimmed().toUpper();
  const bool listColumn = col == QLatin1String("CODICE") || col == QLatin1String("DESCRIZION") ||
                          col == QLatin1String("CODICE1");
  // The column name becomes part of the SQL text and cannot be bound as a value, so just the four
  // known names pass. The check stands before the test for an empty text, and a wrong column
  // therefore throws even when nothing was typed.
  if (!listColumn && col != QLatin1String("CODALT"))
    throw std::invalid_argument("seekACondition: no article search column " + column.toStdString());
  if (typed.isEmpty()) return {};
  if (listColumn)
    return {QStringLiteral("WHERE ") + col + QStringLiteral(" LIKE ? "),
            QVariantList{QString(typed + QLatin1Char('%'))}};
  return {QStringLiteral("CODICE_CF = ? AND UPPER(RTRIM(CODALT)) = ?"),
          QVariantList{customer, typed.toUpper()}};
}

QString seekAStep() { return seekAStepText(); }

// Runs in a fixed order: read the caller's header, open the controls with the article list last,
// fit the window, show it, then clean up. Each stage first sets the step text, which the error box
// adds to its title. Both ways of failing, reported and thrown, meet at the cleanup after the
// handlers.
void SeekA(QWidget* caller, const QString& code, const QString& pickerCode,
           const SeekACondition& listCondition, const SeekACondition& altCondition) {
  QString& step = seekAStepText();
  step = QStringLiteral("Starting process ...");
  const core::Session& s = core::session();
  std::unique_ptr<SelectionWindow> picker;
  core::ErrObject err;
  try {
    ui::setHourglass();
    picker = newLauncherWindow(pickerCode);
    SelectionWindow& w = *picker;
    w.vrf4->setText(QStringLiteral("D"));

    // The search dialogs have no document behind them: their caller may be null, datMov and
    // datMovv stay null, and every header value then reads as empty.
    const bool search = seekAIsCode(code, {55, 606});
    const bool secondary = seekAIsCode(code, {3004});
    if (!search && !caller)
      throw core::RuntimeError(91,
                               QStringLiteral("Object variable or With block variable not set"));
    db::DataControl* datMov =
        search ? nullptr : core::dataControl(caller, QStringLiteral("DatMov"));
    // The secondary job-order window's rows are not the launcher's to move.
    db::DataControl* datMovv =
        search || secondary ? nullptr : core::dataControl(caller, QStringLiteral("DatMovv"));
    const db::RecordsetPtr head = datMov ? datMov->recordset() : nullptr;
    // Only the window's own code changes to "40000"; the tests below on code still see 4000 and
    // prepare the window as for that caller.
    if (seekAIsCode(code, {4000}) && seekAHeader(head, QStringLiteral("INSVALART")).toInt() != 0)
      w.vrf->setText(QStringLiteral("40000"));

    QString d;
    if (!search) {
      if (!secondary) {
        core::VerifGridEdt(datMovv, caller->findChild<ui::DataGrid*>(QStringLiteral("GridMovv")));
        const db::RecordsetPtr rows = datMovv->recordset();
        bool tagOk = false;
        const double tag = datMovv->Tag().toDouble(&tagOk);
        // The rows go to the last one when the Tag is 0 or not a number, or when no row is
        // current. With Tag "3" and a current row the cursor stays where it is; with Tag "3" and
        // the cursor past the end it moves to the last row.
        if (seekAHasRows(rows) && ((tagOk ? tag : 0) == 0 || !seekAHasRow(rows))) rows->MoveLast();
      }
      // For the search dialogs this is skipped, and the empty suffix is used for the stock tables
      // below.
      d = docengine::depositSuffix(seekAHeader(head, QStringLiteral("DEPOSITO")));
    }
    w.vrf8->setText(d);

    const QString order = seekAOrder();
    const QString join = seekAJoin(d) + QLatin1Char(' ');
    const bool noCondition = listCondition.isEmpty() && altCondition.isEmpty();
    // The join ends in a space here so that the trimmed condition cannot run into it. A typed code
    // with sort setting 1 gives the select, the join, "WHERE CODICE LIKE ?" and "ORDER BY CODICE";
    // the value itself is bound when the list is opened.
    QString list =
        QStringLiteral("SELECT * FROM tbArticoli") + join + listCondition.text.trimmed() + order;
    // A typed condition has to show its matches at once, so the empty opening is used just when
    // the caller passed neither condition. LIMIT comes after ORDER BY, as SQL requires.
    if (articlesFastOpen() && noCondition) list += QStringLiteral(" LIMIT 0");
    // Columns count from 0, so index 5 exists only from six columns on. The field is removed as
    // well as the column hidden, which leaves the column bound to nothing.
    if (s.LimitMg && w.GridSeekA->Columns().Count() > 5) {
      w.GridSeekA->Columns()[5].setDataField(QString());
      w.GridSeekA->Columns()[5].setVisible(false);
    }

    // The list is read in parts: its first rows at the open, the rest while the window is
    // idle. Any later statement over the same database would read the whole list first, so
    // the controls that open empty (and the alternative codes) are opened before it.
    step = QStringLiteral("Opening database(s) ...");
    const QString path = seekAArticles();
    struct Opening {
      db::DataControl* control;
      QString sql;
    };
    std::vector<Opening> openings = {
        {w.DatSeekA1,
         QStringLiteral("SELECT NUMERO FROM ") + docengine::parcelTable(d) + " LIMIT 0"},
        {w.DatSeekA0, QStringLiteral("SELECT NUMERO FROM tbSituaz0 LIMIT 0")},
        {w.DatSeekAL, QStringLiteral("SELECT SQZ FROM tbListGrp LIMIT 0")}};
    if (s.FindA == 4)
      openings.push_back({w.DatSeekVV, QStringLiteral("SELECT NUMERO FROM tbVarianti LIMIT 0")});
    // A failed opening has already shown its message, so the exception serves to leave through the
    // common cleanup without a second box.
    for (const Opening& o : openings)
      if (openOnWindow(w, o.control, path, o.sql) != 0) throw SeekAStopped{};
    ui::DoEvents();

    step = QStringLiteral("Opening other database(s) ...");
    const bool altCodes = seekAIsCode(code, {5, 6, 55, 602, 3000, 3001, 3004});
    bool filtered = false;
    if (altCodes) {
      QString alt = QStringLiteral("SELECT NUMERO FROM tbCodAlt");
      QVariantList altValues;
      // The alternative-code condition applies to causals P and S, and to X only when the side is
      // C: "X" with "C" filters, "X" with any other side does not. Without it the control is
      // opened on the whole table, as it is for code 55.
      const QString causal = seekAHeader(head, QStringLiteral("TIPO_CAUS")).toString().trimmed();
      const QString side = seekAHeader(head, QStringLiteral("CLFR_CAUS")).toString().trimmed();
      const bool altCausal = causal == QLatin1String("P") || causal == QLatin1String("S") ||
                             (causal == QLatin1String("X") && side == QLatin1String("C"));
      filtered = !seekAIsCode(code, {55}) && !altCondition.isEmpty() && altCausal;
      if (filtered) {
        alt += QStringLiteral(" WHERE ") + altCondition.text.trimmed();
        altValues = altCondition.values;
      }
      if (openOnWindow(w, w.DatSeekCodA, path, alt, altValues) != 0) throw SeekAStopped{};
      if (openOnWindow(w, w.DatListP, path, QStringLiteral("SELECT NUMERO FROM tbListP LIMIT 0")) !=
          0)
        throw SeekAStopped{};
    }
    // Code 7 is not among the alternative-code callers, so DatListP is opened here for the first
    // time and not replaced. It then reads from the movements database instead of the article one.
    if (seekAIsCode(code, {7}) && s.TracOrd &&
        openOnWindow(w, w.DatListP, s.PathDitta + QStringLiteral("MOVIMENT.mdf"),
                     QStringLiteral("SELECT NUMERO_DOC FROM tbMovOC LIMIT 0")) != 0)
      throw SeekAStopped{};
    if (openOnWindow(w, w.DatCodQta, path, QStringLiteral("SELECT NUMERO FROM tbCodici LIMIT 0")) !=
        0)
      throw SeekAStopped{};

    step = QStringLiteral("Opening database(s) ...");
    // The values must be those of the same condition whose text went into the list, or the marks
    // and the values no longer agree.
    if (openOnWindow(w, w.DatSeekA, path, list, listCondition.values) != 0) throw SeekAStopped{};
    step = QStringLiteral("Opening other database(s) ...");
    const db::RecordsetPtr found = w.DatSeekCodA->recordset();
    // If the alternative code matched no row, the list stays as it was opened. The filtered test
    // comes first because DatSeekCodA is not opened for every caller.
    if (filtered && seekAHasRow(found)) {
      // The list shows the article that carries the typed alternative code.
      QString table = QStringLiteral("tbArticoli") + seekAJoin(d);
      QString condition = QStringLiteral(" WHERE tbArticoli.NUMERO = ") +
                          db::sql::quote(found->field(QStringLiteral("NUMERO")).Value());
      QString reorder = order;
      core::QueryDB2(w.DatSeekA, table, condition, reorder);
    }
    ui::DoEvents();

    step = QStringLiteral("Parameters definition ...");
    // The documents that receive article lines from a text file.
    if (seekAIsCode(code, {5, 36, 37}) || code == QLatin1String("4000"))
      w.tool(kToolImport).setEnabled(true);
    if (seekAIsCode(code, {7, 4000})) w.MaskEdBox11->hide();
    if (seekAIsCode(code, {7}) && s.TracOrd) {
      w.LabelOrd->show();
      w.MaskEdBoxOrd->show();
    }
    if (seekAIsCode(code, {5, 6, 7, 602, 3000, 3001, 4000, 4001})) {
      w.LabelDt->show();
      w.MaskEdBoxDT->show();
      // Codes 5 and 602 show the header's DATA; the other codes of this group, 7 for example, show
      // DATACONS.
      const QString dateField =
          seekAIsCode(code, {5, 602}) ? QStringLiteral("DATA") : QStringLiteral("DATACONS");
      w.MaskEdBoxDT->setText(seekAHeader(head, dateField).toString());
    }

    step = QStringLiteral("Form variables ...");
    if (!search) {
      // The secondary job-order window holds this setting as a property of the window and not in a
      // header row. A property it does not have reads as false.
      if (seekAIsCode(code, {3004}))
        w.RicarScon = caller->property("RicarScon").toBool();
      else
        w.RicarScon = seekAHeader(head, QStringLiteral("RICARSCON")).toInt() != 0;
      w.Label2->setText(core::DizionMsg(w.RicarScon ? 1114 : 1116));
      w.Label3->setText(core::DizionMsg(w.RicarScon ? 1115 : 1117));
      // The four controls disappear if either the caller works without RICARSCON or the session
      // turns discounts off.
      if (!w.RicarScon || s.NoSconti)
        for (QWidget* c :
             std::initializer_list<QWidget*>{w.Label8, w.MaskEdBox9, w.Label12, w.MaskEdBox12})
          c->hide();
    }

    step = QStringLiteral("Form opening ...");
    core::formAperti().Add(&w, QStringLiteral("Cento"));
    // This tests the code placed in the window, which comes from pickerCode, while most of the
    // tests around it use code. The two agree as long as callers pass the same value for both.
    const QString vrf = w.vrf->text();
    if (vrf == QLatin1String("55") || vrf == QLatin1String("606")) {
      w.MaskEdBox1->setEnabled(false);
      w.Cmd1->setEnabled(true);
    }
    if (seekAIsCode(code, {5, 6, 602, 3000, 3001, 3004})) {
      const qlonglong customer = seekAHeader(head, QStringLiteral("CODICE_CF")).toLongLong();
      // The tool needs a customer to work for, so it is enabled only with a nonzero CODICE_CF and
      // ULTVEND set in the header; vrf7 hands that number to the window.
      if (customer != 0 && seekAHeader(head, QStringLiteral("ULTVEND")).toInt() != 0) {
        w.vrf7->setText(QString::number(customer));
        w.tool(kToolUltimiPVend).setEnabled(true);
      }
    }
    w.Command1->setVisible(s.VarSet == 1);
    w.MaskEdBox11->setToolTip(core::DizionMsg(s.FindA == 4 ? 833 : 832));
    // The outcome is not examined, because nothing is copied from the list after the show, unlike
    // in SeekAA.
    w.pick();

    step = QStringLiteral("Final operations ...");
    core::Attendi(3, 0);
    // The window may have added rows to the document, so the caller is left on the last one.
    // Callers without datMovv are left untouched.
    if (datMovv) {
      const db::RecordsetPtr rows = datMovv->recordset();
      if (seekAHasRows(rows)) rows->MoveLast();
    }
  } catch (const SeekAStopped&) {
    // ApriDBAdo reported the failure.
  } catch (const std::exception& e) {
    // The error is stored and not shown here, so that the pointer is restored before the box
    // opens.
    err = core::ErrObject::from(e);
  }
  ui::restorePointer();
  if (err.Number != 0) core::MsgErroreSect(err, QStringLiteral("Sect. SeekA() - ") + step);
  if (picker) picker->close();
  picker.reset();
}

// Opens just the article list, not the other controls that SeekA opens, and does the delivery
// itself after the modal show. Each group of caller codes has its own target controls or fields,
// and a code outside these groups gets nothing written.
void SeekAA(QWidget* caller, const QString& code, const QString& deposit,
            const QString& condition) {
  std::unique_ptr<SelectionWindow> picker;
  core::ErrObject err;
  try {
    ui::setHourglass();
    picker = newLauncherWindow(code);
    SelectionWindow& w = *picker;
    // Deposit "1" and an empty deposit both become the empty suffix; "2" stays "2" and selects
    // that deposit's stock table.
    const QString d = deposit.trimmed() == QLatin1String("1") ? QString() : deposit.trimmed();
    // NUMERO is in both joined tables, as the join condition shows, so it must keep its table name
    // or the statement is ambiguous.
    QString list =
        QStringLiteral(
            "SELECT tbArticoli.NUMERO, CODICE, DESCRIZION, QUANTITA, ORDINATO, "
            "IMPEGNATO, tbArticoli.PREZZ_VEN1, QTAPROD, VARVAR, DIST, SCORTA_MIN, UNITA_MIS1, "
            "UNITA_MIS2, PCPARTV, CODICE_MAT, TRATT_SUP, TRATT_TER, REVV, CODICE_CAT "
            "FROM tbArticoli") +
        seekAJoin(d);
    if (!condition.trimmed().isEmpty()) list += QStringLiteral(" WHERE ") + condition.trimmed();
    list += seekAOrder();
    // Unlike in SeekA, the fast opening applies here even when a condition is given.
    if (articlesFastOpen()) list += QStringLiteral(" LIMIT 0");
    // When the opening fails the message has been shown, and control falls through to the cleanup
    // with no error set.
    if (openOnWindow(w, w.DatSeekA, seekAArticles(), list) == 0) {
      ui::DoEvents();
      w.RicarScon = true;
      w.MaskEdBox1->setEnabled(false);
      w.tool(7).setEnabled(false);
      w.Cmd1->setEnabled(true);
      ui::restorePointer();
      // Confirmed is the outcome that leaves the window hidden with the chosen row current. The
      // window must stay alive until the copying is done, because the values are read from its
      // recordset.
      if (w.pick() == PickOutcome::Confirmed) {
        ui::Hourglass hourglass;
        const db::RecordsetPtr art = w.DatSeekA->recordset();
        // Reads the chosen row directly at each call, so the list's cursor must not move before
        // the last value is copied.
        auto value = [&](const char* field) {
          return art->field(QString::fromLatin1(field)).Value();
        };
        if (seekAIsCode(code, {57, 58})) {
          // The presence of a condition selects the target: without one the code goes to
          // MaskEdBox7, with one the code and description go to MaskEdBox2 and MaskEdBox26.
          if (condition.trimmed().isEmpty()) {
            core::setCallerText(caller, QStringLiteral("MaskEdBox7"), value("CODICE").toString());
          } else {
            core::setCallerText(caller, QStringLiteral("MaskEdBox2"), value("CODICE").toString());
            core::setCallerText(caller, QStringLiteral("MaskEdBox26"),
                                value("DESCRIZION").toString());
          }
        } else if (seekAIsCode(code, {601})) {
          core::writeCallerRow(
              core::dataControl(caller, QStringLiteral("DatMov")), 1, [&](db::Recordset& row) {
                row.field(QStringLiteral("CODICE")).setValue(value("CODICE"));
                row.field(QStringLiteral("DESCRIZION")).setValue(value("DESCRIZION"));
                row.field(QStringLiteral("UNITA_MIS1")).setValue(value("UNITA_MIS2"));
                // A null is not copied, so the target row keeps whatever this field already holds;
                // the same applies to CODICE_CAT.
                if (!value("PCPARTV").isNull())
                  row.field(QStringLiteral("PCPART")).setValue(value("PCPARTV"));
                if (!value("CODICE_CAT").isNull())
                  row.field(QStringLiteral("CODICE_CAT")).setValue(value("CODICE_CAT"));
                row.field(QStringLiteral("QUANTITA")).setValue(1);
              });
        } else if (seekAIsCode(code, {8000})) {
          db::DataControl* list8000 = core::dataControl(caller, QStringLiteral("DatElenco"));
          // The list moves to its last row only after writeCallerRow has reported success.
          if (core::writeCallerRow(list8000, 2, [&](db::Recordset& row) {
                row.field(QStringLiteral("CODICE")).setValue(value("CODICE"));
                row.field(QStringLiteral("DESCRIZION")).setValue(value("DESCRIZION"));
                row.field(QStringLiteral("QUANTITA")).setValue(1);
                row.field(QStringLiteral("RUN")).setValue(1);
              }))
            list8000->recordset()->MoveLast();
        }
        core::Attendi(3, 0);
      }
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  ui::restorePointer();
  if (err.Number != 0) core::MsgErroreSect(err, QStringLiteral("Sect. SeekAA()"));
  if (picker) picker->close();
  picker.reset();
}

// Negative modes build a browse list and strip the window down to it; modes from 0 up leave the
// article cursor to the window's engine. The statement actually used is handed back through the
// parameter, and any exception ends as a box and -1.
int ApriSeekA(SelectionWindow& picker, const QString& suffix, QString& statement, int mode,
              const db::RecordsetPtr& rs) {
  int result = -1;
  try {
    const QString sfx = suffix.trimmed();
    // This runs before the browse modes look at the text, so an empty statement arrives there as a
    // complete SELECT and is dropped, leaving the standard columns.
    if (statement.trimmed().isEmpty())
      statement = QStringLiteral("SELECT NUMERO, VARVAR, DIST FROM tbArticoli LIMIT 1");
    if (mode < 0) {
      // A text that starts with SELECT in any letter case adds no columns. ", PREZZ_VEN1" is
      // inserted after QTAPROD, which is why extra columns must begin with a comma.
      QString extra = statement;
      if (extra.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) extra.clear();
      statement = QStringLiteral(
                      "SELECT tbArticoli.NUMERO, CODICE, DESCRIZION, QUANTITA, "
                      "ORDINATO, IMPEGNATO, QTAPROD") +
                  extra + QStringLiteral(" FROM tbArticoli") + seekAJoin(QString());
      if (mode == -2) statement += QStringLiteral(" WHERE DIST = '1'");
      if (mode == -3) statement += QStringLiteral(" WHERE ASSIEME = 0");
      if (articlesFastOpen()) statement += QStringLiteral(" LIMIT 0");
      ui::SetTag(&picker, QStringLiteral("0"));
    }
    // Mode 0 keeps the statement's own order. The statement may already end in LIMIT, and ORDER BY
    // has to stand before that in SQL, so the clause goes through appendClauses and is not simply
    // added at the end.
    if (mode != 0) statement = db::sql::appendClauses(statement, seekAOrder());
    if (mode >= 0) {
      // The hidden instance: the engine opens its article, stock-lot and commitment cursors.
      if (picker.engine().ApriSeekA(sfx, statement, mode, rs) != 0) return -1;
      if (mode == 2 && openOnWindow(picker, picker.DatSeekVV, seekAArticles(),
                                    QStringLiteral("SELECT NUMERO FROM tbVarianti LIMIT 1")) != 0)
        return -1;
      ui::DoEvents();
    } else {
      const QString path = seekAArticles();
      if (openOnWindow(picker, picker.DatSeekA, path, statement) != 0) return -1;
      // Mode -1 shows the list alone; -2 and -3 also open DatSeekA1, here with one row at most.
      if (mode != -1 && openOnWindow(picker, picker.DatSeekA1, path,
                                     QStringLiteral("SELECT NUMERO FROM tbSituaz LIMIT 1")) != 0)
        return -1;
      ui::DoEvents();
    }
    picker.vrf8->setText(sfx);
    if (mode < 0) {
      // Hides every tool from this index to the end except the exit, which the user still needs to
      // leave the window.
      for (int i = kToolOrdinatoFornitori; i < kSelectionToolCount; ++i)
        if (i != kToolUscita) picker.tool(i).setVisible(false);
      picker.ActiveBar21->RecalcLayout();
      for (QWidget* c :
           std::initializer_list<QWidget*>{picker.HScroll1, picker.Command1, picker.Command13})
        c->hide();
      picker.MaskEdBox1->setEnabled(false);
      picker.Cmd1->setEnabled(true);
    }
    result = 0;
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    result = -1;
  }
  return result;
}

// Takes literals and constant texts, which cannot bind to the in/out parameter. The completed
// statement is lost here, so a caller that needs it must pass a variable of its own.
int ApriSeekA(SelectionWindow& picker, const QString& suffix, const QString& statement, int mode,
              const db::RecordsetPtr& rs) {
  QString s = statement;
  return ApriSeekA(picker, suffix, s, mode, rs);
}

}  // namespace pickers
