/*
 * Fills the delivery-note fields of an invoice row, and opens the document picker for one kind of
 * document. documentPickerSetup() turns the kind into a plain description without touching a
 * database; SeekDocEvas() applies it to the form, makes missing tables, opens the lists, fills the
 * tools and runs the dialog. The order matters, because the lists can be opened only once their
 * tables exist.
 */
#include "docengine/ddtrefs.h"

#include <QApplication>
#include <QDialog>
#include <memory>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "docengine/stock.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"

namespace docengine {

namespace db = platform::db;

namespace {

// Stricter than the year check in documents.cpp: nothing is trimmed, so " 25" is refused.
bool twoDigitYear(const QString& y) {
  return y.size() == 2 && y.at(0).isDigit() && y.at(1).isDigit();
}

}  // namespace

void ElabDDTRif(db::Recordset& note, db::Recordset& row) {
  core::runProcedure(QStringLiteral("Sect. ElabDDTRif()"), [&] {
    QString reference = note("NUMERO").Value().toString();
    const QString series = note("NUMEROBIS").Value().toString().trimmed();
    // Series "A" and "/A" both turn number 125 into "125/A"; a blank series leaves "125".
    if (!series.isEmpty())
      reference += series.startsWith(QLatin1Char('/')) ? series : QStringLiteral("/") + series;
    row("DDT_NUMDOC") = reference;
    row("DDT_DATA") = note("DATA").Value();
    const QVariant code = row("ALIQCOD").Value();
    // Text that does not read as a number converts to 0 and so counts as no code. Code and both
    // percentages are replaced together, so they stay from one source.
    if (code.isNull() || code.toString().trimmed().isEmpty() || code.toDouble() <= 0) {
      row("ALIQCOD") = note("ALIQCOD").Value();
      row("CODICE_IVA") = note("PERC_IVA").Value();
      row("PERC_IND") = note("PERC_IND").Value();
    }
  });
}

// Single letters are compared whole, orders and job orders by their last letter, after trimming
// and upper-casing. Each branch sets subtitle and head, which the common part at the end turns
// into the caption and the list statement. Only the job-order branch uses the year argument; the
// others take the session's AnnoSuff or a table without year.
DocumentPickerSetup documentPickerSetup(const QString& kind, qlonglong callerCode,
                                        const QString& year) {
  const core::Session& s = core::session();
  const QString k = kind.trimmed().toUpper();
  DocumentPickerSetup p;
  p.callerCode = QString::number(callerCode);
  int subtitle = 0;
  QString head;
  bool orderOrJob = false;
  QString lastPart;
  if (k == QLatin1String("V") || k == QLatin1String("A") || k == QLatin1String("N")) {
    p.tag = k == QLatin1String("V")   ? QStringLiteral("Fattura Vendita")
            : k == QLatin1String("A") ? QStringLiteral("Fattura Accompagnatoria")
                                      : QStringLiteral("Nota di Accredito");
    subtitle = k == QLatin1String("N") ? 1333 : 761;
    p.database = QStringLiteral("FATTURE.mdf");
    // With AnnoSuff "25", kind V reads tbMovFV25, A reads tbMovAC25 and N reads tbMovNA25.
    head = docTable(k == QLatin1String("V") ? 10 : k == QLatin1String("A") ? 13 : 14, s.AnnoSuff);
    p.tables << head;
    p.enableThirdTool = true;
    p.years = true;
  } else if (k == QLatin1String("B") || k == QLatin1String("R") || k == QLatin1String("C")) {
    const bool receiving = k == QLatin1String("C");
    p.tag = k == QLatin1String("B")   ? QStringLiteral("D.D.T.")
            : k == QLatin1String("R") ? QStringLiteral("D.D.T. (R.F.)")
                                      : QStringLiteral("D.D.T. di Carico");
    subtitle = receiving ? 1335 : 1334;
    p.database = QStringLiteral("BOLLE.mdf");
    // B and R share the main book's table and differ only in their tag; C reads the receiving
    // notes.
    head = receiving ? receivingNoteTable(s.AnnoSuff) : deliveryNoteTable(QString(), s.AnnoSuff);
    p.tables << head;
    const QString rows =
        receiving ? receivingNoteRowTable(s.AnnoSuff) : deliveryNoteRowTable(QString(), s.AnnoSuff);
    // LIMIT 0 fetches the columns without rows. A filled rowListSql is also what makes
    // SeekDocEvas() open the second list.
    p.rowListSql = QStringLiteral("SELECT NUMERO_DOC FROM ") + rows + QStringLiteral(" LIMIT 0");
    p.tables << rows;
    p.showFirstTool = true;
    p.columns << PickerColumn{10, QStringLiteral("TIPO"), QString(), 0, true};
    if (receiving) {
      p.columns << PickerColumn{4, QStringLiteral("FATTFORN"), QString(), 0, true};
    } else {
      p.switchCaption = core::DizionMsg(1120);
      p.switchWidth = 1590;
      p.gridTag = QStringLiteral("X");
      p.books = true;
    }
  } else if (k.endsWith(QLatin1Char('O'))) {
    // The whole kind goes into the tag, so "vo" gives "Ordine ClienteVO".
    p.tag = QStringLiteral("Ordine Cliente") + k;
    subtitle = 1019;
    p.database = QStringLiteral("MOVIMENT.mdf");
    // Customer orders of every year share one table, so the year passed here has no effect.
    head = docTable(6, s.AnnoSuff);
    p.tables << head;
    orderOrJob = true;
    lastPart = QStringLiteral("NOTE");
    p.columns << PickerColumn{2, QStringLiteral("NUMERO_DOC"), core::DizionMsg(1249), 0, true}
              << PickerColumn{8, lastPart, core::DizionMsg(995), 3700, true};
  } else if (k.endsWith(QLatin1Char('M'))) {
    // Checked before the year becomes part of a table name. This branch leaves p.tables empty, so
    // SeekDocEvas() creates no job-order table.
    if (!twoDigitYear(year))
      throw std::invalid_argument("job-order year must be two digits: " + year.toStdString());
    p.tag = QStringLiteral("Commessa") + k;
    subtitle = 1042;
    p.database = QStringLiteral("COMMESSE.mdf");
    head = db::sql::tableName(QStringLiteral("tbCom"), year);
    p.annTb = year;
    orderOrJob = true;
    lastPart = QStringLiteral("DESCRIZIONE, NUMEROBIS");
    p.columns << PickerColumn{1, QStringLiteral("NUMERO_DOC"), QString(), 0, true}
              << PickerColumn{8, lastPart, core::DizionMsg(787), 3700, true};
  } else {
    throw std::invalid_argument("no document kind " + kind.toStdString());
  }
  p.caption =
      core::DizionMsg(775) + QStringLiteral(" (") + core::DizionMsg(subtitle) + QLatin1Char(')');
  if (orderOrJob) {
    p.selectList =
        QStringLiteral("NUMERO, NUMERO_DOC, DATA, CODICE_CF, NOMIN_CF, TOTXXX, ") + lastPart;
    // RUNDOC = 0 keeps the open documents. The statement must end with the sort column, because
    // the fast-access text is appended directly to it: "ORDER BY NUMERO_DOC" becomes "ORDER BY
    // NUMERO_DOC DESC LIMIT 26". Without fast access the list runs upwards and has no limit.
    p.listSql = QStringLiteral("SELECT ") + p.selectList + QStringLiteral(" FROM ") + head +
                QStringLiteral(" WHERE RUNDOC = 0 ORDER BY NUMERO_DOC");
    // Fast access lists only the newest 26.
    if (s.AccessoRapido) p.listSql += QStringLiteral(" DESC LIMIT 26");
    p.hideThirdTool = true;
    p.showSearch = true;
    p.searchLeft = 3900;
    p.searchMaxLength = 40;
    p.columns << PickerColumn{9, QString(), QString(), 0, false}
              << PickerColumn{10, QString(), QString(), 0, false};
  } else {
    // The list opens empty and fills when the user searches.
    p.listSql = QStringLiteral("SELECT NUMERO_DOC FROM ") + head + QStringLiteral(" LIMIT 0");
  }
  return p;
}

// Qt stacks override cursors, so each early return must first take off the wait cursor set here; a
// new exit needs the same call. Standard exceptions, an unknown kind among them, end in the error
// box and do not reach the caller.
void SeekDocEvas(const QString& kind, qlonglong callerCode, const QString& year) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::unique_ptr<QDialog> form;
  try {
    // The unique_ptr owns the dialog and destroys it on each way out. A null form also passes
    // through the cast below and ends in the quiet return.
    form.reset(core::createForm(QStringLiteral("frmSeekFF")));
    auto* picker = dynamic_cast<DocumentPicker*>(form.get());
    if (!picker) {
      QApplication::restoreOverrideCursor();
      return;
    }
    const DocumentPickerSetup setup = documentPickerSetup(kind, callerCode, year);
    picker->applySetup(setup);
    const core::Session& s = core::session();
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // Selecting from a missing table would fail, so this first opening, with no data control,
    // serves to create the tables.
    if (!setup.tables.isEmpty()) {
      // A year's tables are made the first time they are needed.
      if (core::ApriDBAdo(form.get(), nullptr, s.PathDitta + setup.database, QString(), cn, rs) !=
          0) {
        QApplication::restoreOverrideCursor();
        return;
      }
      for (const QString& t : setup.tables) db::schema::ensureTable(*cn, t);
    }
    if (core::ApriDBAdo(form.get(), picker->listData(), s.PathDitta + setup.database, setup.listSql,
                        cn, rs) != 0) {
      QApplication::restoreOverrideCursor();
      return;
    }
    // The recordset is attached only if the control does not hold it already.
    if (picker->listData() && rs && picker->listData()->recordset() != rs)
      picker->listData()->setRecordset(rs);
    // Filled for B, R and C only; the second list gets its own connection and recordset variables,
    // so those of the first stay untouched.
    if (!setup.rowListSql.isEmpty()) {
      db::ConnectionPtr rowsCn;
      db::RecordsetPtr rowsRs;
      if (core::ApriDBAdo(form.get(), picker->rowListData(), s.PathDitta + setup.database,
                          setup.rowListSql, rowsCn, rowsRs) != 0) {
        QApplication::restoreOverrideCursor();
        return;
      }
      if (picker->rowListData() && rowsRs && picker->rowListData()->recordset() != rowsRs)
        picker->rowListData()->setRecordset(rowsRs);
    }
    // Books are listed for kinds B and R, fiscal years for V, A and N.
    if (setup.books && picker->booksTool()) GestBollett(*picker->booksTool(), s.AnnoSuff);
    if (setup.years && picker->toolbar())
      core::ActBarAnn(picker->toolbar(), QStringLiteral("Principale"), QStringLiteral("Anno"),
                      s.Esercizi);
    core::DizionForm(
        0, form->objectName().isEmpty() ? QStringLiteral("frmSeekFF") : form->objectName(),
        form.get(), QStringLiteral("00775"));
    // Restored before exec(), which blocks until the dialog closes; otherwise the user would work
    // under the wait cursor.
    QApplication::restoreOverrideCursor();
    form->exec();
  } catch (const std::exception& e) {
    QApplication::restoreOverrideCursor();
    core::MsgErrore(core::ErrObject::from(e));
  }
}

}  // namespace docengine
