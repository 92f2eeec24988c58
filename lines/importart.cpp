// ImportArt: the article lines of a text file added as rows of the calling quote or request
// for offers, through the caller's rows list, one saved row per line; articles not found are
// created (with a stock row in every deposit); "Anche Prezzi" prices the rows from the
// articles' sale lists by the header's list number.

#include <QFile>
#include <QLabel>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/conversion.h"
#include "docengine/prices.h"
#include "lines/frmIArt.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// ImportArt stamps this tag on the form before showing it and compares it afterwards, so the value
// also tells whether the dialog is still in the state that allows the import.
const QString kImportTag = QStringLiteral("Importazione Articoli");

// A recordset that is null, closed, empty or moved past either end counts as having no row.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// Answers an invalid QVariant when there is no current row or the column is absent. Callers rely
// on this: it reads as null, as an empty string and as 0, so an absent header column takes the
// same path as an empty one.
QVariant col(const db::RecordsetPtr& rs, const QString& name) {
  if (!onRow(rs) || !rs->fields().contains(name)) return QVariant();
  return rs->field(name).Value();
}
double dbl(const db::RecordsetPtr& rs, const QString& name) { return col(rs, name).toDouble(); }

// The target document's registry key by the selection window's caller code.
QString importKey(const QString& code) {
  if (code == QLatin1String("5")) return QStringLiteral("cinque");
  if (code == QLatin1String("36")) return QStringLiteral("trentasei");
  if (code == QLatin1String("37")) return QStringLiteral("Trentasette");
  // Two caller codes lead to the same document key.
  if (code == QLatin1String("4000") || code == QLatin1String("40000"))
    return QStringLiteral("Quattromila");
  // An empty key leaves ImportArt without a target, which ends there in error 91 before anything
  // is opened.
  return QString();
}

// Writes a column of the new row when the rows list has it.
void set(const db::RecordsetPtr& rows, const QString& column, const QVariant& v) {
  if (rows->fields().contains(column)) rows->field(column) = v;
}
// The reading side of set(): a column that set() skipped because the rows list lacks it comes back
// as null, hence as 0 in the price arithmetic.
QVariant rowValue(const db::RecordsetPtr& rows, const QString& column) {
  return rows->fields().contains(column) ? rows->field(column).Value() : QVariant();
}

// The prices of an imported row from the article's sale lists.
void importPrices(const db::RecordsetPtr& rows, const db::RecordsetPtr& art,
                  const db::RecordsetPtr& head, double q) {
  const core::Session& s = core::session();
  const QVariant list = col(head, QStringLiteral("PREZZ_LIST"));
  // A null or blank list number means list 1. Other text is read as a number and cut to an
  // integer, so "3.7" gives 3 and text that is no number gives 0, which the branches below treat
  // as a list of its own.
  const int b = list.isNull() || list.toString().trimmed().isEmpty()
                    ? 1
                    : int(list.toString().trimmed().toDouble());
  const bool discounts = docengine::flagValue(col(head, QStringLiteral("RICARSCON")));
  // A null source leaves the row's column as it was. ImportArt has zeroed the price columns
  // beforehand, so such a column stays 0.
  auto put = [&](const QString& column, const QString& source) {
    const QVariant v = col(art, source);
    if (!v.isNull()) set(rows, column, v.toDouble());
  };
  if (discounts) {
    // The lists are not contiguous in the article's columns: 1 to 5 map to 10 to 14, 6 to 9 map to
    // 30 to 33, and 0 stands for the tenth list, 34. List 7, for example, takes PREZZ_VEN31 and
    // SCONTO31.
    const int k = b == 0 ? 34 : (b <= 5 ? b + 9 : b + 24);
    // The second and third discounts are contiguous, with 0 again as the tenth: list 7 reads
    // SCONTO106 and SCONTO116, list 0 reads SCONTO109 and SCONTO119.
    const int m = b == 0 ? 10 : b;
    put(QStringLiteral("PREZZ_ACQU"), QStringLiteral("PREZZ_VEN%1").arg(k));
    put(QStringLiteral("SCON_RICAR"), QStringLiteral("SCONTO%1").arg(k));
    put(QStringLiteral("SCONTO1"), QStringLiteral("SCONTO%1").arg(m + 99));
    put(QStringLiteral("SCONTO2"), QStringLiteral("SCONTO%1").arg(m + 109));
    if (!col(head, QStringLiteral("FATMLT")).isNull())
      set(rows, QStringLiteral("FATMLT1"), dbl(head, QStringLiteral("FATMLT")));
  } else {
    put(QStringLiteral("PREZZ_ACQU"), QStringLiteral("PREZZ_VEN1"));
    // Without discounts, list 0 falls back to the first mark-up, not to the tenth. Lists 1 to 5
    // use RICARICO1 to RICARICO5, and list 6 goes on at RICARICO20.
    const int r = b == 0 ? 1 : b;
    put(QStringLiteral("SCON_RICAR"), QStringLiteral("RICARICO%1").arg(r <= 5 ? r : r + 14));
  }
  // The base price is read back from the row, so what counts is what was stored there. VALUTA must
  // already be set on the row: a missing value would make the price 0.
  const double base = rowValue(rows, QStringLiteral("PREZZ_ACQU")).toDouble();
  const QVariant factor = rowValue(rows, QStringLiteral("FATMLT1"));
  const double u = rowValue(rows, QStringLiteral("VALUTA")).toDouble() * base;
  // From here on, a holds the line total when DcCalc is on and the mode is not 4, otherwise the
  // unit price. Mode 6 replaces either with the result of ElabFatMlt6.
  double a = s.DcCalc && s.NoFatMlt != 4 ? u * q : u;
  if (s.NoFatMlt == 6) a = docengine::ElabFatMlt6(u, factor, q);
  const double first = rowValue(rows, QStringLiteral("SCON_RICAR")).toDouble();
  if (discounts) {
    // The discounts are applied one after the other, each on what the previous one left: 100 with
    // 10, 5 and 0 gives 90, then 85.5, not 85.
    a -= a * first / 100;
    a -= a * rowValue(rows, QStringLiteral("SCONTO1")).toDouble() / 100;
    a -= a * rowValue(rows, QStringLiteral("SCONTO2")).toDouble() / 100;
  } else {
    a += a * first / 100;
  }
  // A factor of zero or less is ignored, so a row without a factor keeps its price.
  if ((s.NoFatMlt == 1 || s.NoFatMlt == 4) && factor.toDouble() > 0) a *= factor.toDouble();
  a = core::Arrotonda(a, s.NumDecD);
  double amount = a;
  // Without DcCalc the unit price is rounded first and then multiplied. With two decimals, 3.333
  // for a quantity of 3 gives 3.33 and then 9.99, whereas DcCalc rounds the total 9.999 to 10.00.
  // In mode 4 the amount is not multiplied by the quantity.
  if (s.NoFatMlt != 4 && !s.DcCalc) amount = core::Arrotonda(a * q, s.NumDecD);
  set(rows, QStringLiteral("PREZZ_VEND"), amount);
  if (!s.DcCalc) {
    set(rows, QStringLiteral("PREZZ_SCONT"), a);
  } else {
    // With DcCalc the unit price is derived back from the amount, divided by the factor in mode 4
    // and by the quantity otherwise. A zero divisor leaves PREZZ_SCONT untouched.
    const double per = s.NoFatMlt == 4 ? factor.toDouble() : q;
    if (per != 0)
      set(rows, QStringLiteral("PREZZ_SCONT"), core::Arrotonda(amount / per, s.NumDecD));
  }
  set(rows, QStringLiteral("PREZZ_IVATO"),
      docengine::CalcTotIvato(0, amount, rowValue(rows, QStringLiteral("CODICE_IVA")).toDouble(),
                              s.NumDecD));
  set(rows, QStringLiteral("PREZZ_SCRC"), core::Arrotonda(amount - q * base, s.NumDecD));
  set(rows, QStringLiteral("PREZZ_ORIG"), dbl(art, QStringLiteral("PREZZ_VEN1")));
}

}  // namespace

// Runs in three stages: find the caller's header and rows, let the user confirm the file layout in
// the dialog, then turn each line into a saved row. Rows are saved singly and not undone here, so
// an import that stops midway keeps those already written.
void ImportArt(frmSeekA& w) {
  const core::Session& s = core::session();
  QString step = QStringLiteral("Starting ...");
  frmIArt form(&w);
  try {
    // Held in an optional so that it can be dropped before a dialog is shown and taken up again
    // afterwards.
    std::optional<ui::Hourglass> busy(std::in_place);
    // Only the documents that import receive rows; for any other caller nothing is written.
    const QString key = importKey(w.vrf->text());
    QWidget* target = key.isEmpty() ? nullptr : core::formAperti().find(key);
    db::DataControl* mov =
        target ? target->findChild<db::DataControl*>(QStringLiteral("DatMov")) : nullptr;
    db::DataControl* movv =
        target ? target->findChild<db::DataControl*>(QStringLiteral("DatMovv")) : nullptr;
    if (!mov || !movv || !movv->recordset())
      throw core::RuntimeError(91,
                               QStringLiteral("Object variable or With block variable not set"));
    db::ConnectionPtr anni;
    db::RecordsetPtr layout;
    // The layout row is written back through its key.
    if (core::ApriDBAdo(&form, form.DatConf1, s.PathDitta + QStringLiteral("ANNI.mdf"),
                        QStringLiteral("SELECT SQZ, PATHFILEA, INIZRIF, INIZCOD, INIZQTA, INIZDES, "
                                       "SEPARAT, DOPOREC, CANCFILE, PREZZI FROM tbConf1"),
                        anni, layout) != 0) {
      form.Form_Unload();
      return;
    }
    // The dialog needs a row to work on, so an empty table gets one first.
    if (layout->eof()) {
      layout->AddNew();
      layout->Update();
    }
    layout->MoveFirst();
    form.DatConf1->setRecordset(layout);
    ui::SetTag(&form, kImportTag);
    form.setWindowTitle(core::DizionMsg(1330));
    busy.reset();
    form.exec();
    // An unloaded form or a changed tag ends the import before the file is read.
    if (form.unloaded() || ui::Tag(&form) != kImportTag) {
      form.Form_Unload();
      return;
    }
    busy.emplace();
    const QString path = col(layout, QStringLiteral("PATHFILEA")).toString().trimmed();
    if (path.right(3).toUpper() != QLatin1String("TXT")) {
      ui::Dialogs::msgBox(core::DizionMsg(60), ui::vbInformation, ui::Dialogs::programTitle());
      form.Form_Unload();
      return;
    }
    step = QStringLiteral("Open file ...");
    const QString native = platform::fs::nativePath(path);
    const QStringList lines = core::readAnsiLines(native);
    const QString articles = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
    db::RecordsetPtr art = db::Recordset::create();
    // Opened without rows: it only serves NewArt as the recordset for the article to be created.
    art->Open(QStringLiteral("SELECT NUMERO FROM tbArticoli LIMIT 0"),
              w.DatSeekA->ConnectionString(), db::adOpenKeyset, db::adLockOptimistic);
    db::ConnectionPtr cn;
    db::RecordsetPtr deposits;
    if (core::ApriDBAdo(nullptr, nullptr, articles, QStringLiteral("SELECT CODICE FROM tbDepositi"),
                        cn, deposits) != 0) {
      form.Form_Unload();
      return;
    }
    ImportLayout l;
    l.reference = col(layout, QStringLiteral("INIZRIF")).toInt();
    l.code = col(layout, QStringLiteral("INIZCOD")).toInt();
    l.quantity = col(layout, QStringLiteral("INIZQTA")).toInt();
    // A null or zero position leaves the description at the default of ImportLayout.
    if (!col(layout, QStringLiteral("INIZDES")).isNull() &&
        col(layout, QStringLiteral("INIZDES")).toInt() != 0)
      l.description = col(layout, QStringLiteral("INIZDES")).toInt();
    l.separator = col(layout, QStringLiteral("SEPARAT")).toString();
    // The number of leading lines to pass over: 2 starts at the third line. Null or negative
    // values skip none.
    const int skip = std::max(0, col(layout, QStringLiteral("DOPOREC")).toInt());
    const bool prices = form.toolOn(QStringLiteral("Anche Prezzi"));
    const bool create = form.toolOn(QStringLiteral("Crea Articoli"));
    const db::RecordsetPtr head = mov->recordset();
    const db::RecordsetPtr rows = movv->recordset();
    step = QStringLiteral("Reading records ...");
    int read = 0, imported = 0;
    for (qsizetype i = skip; i < lines.size(); ++i) {
      const ImportFields f = importFields(lines[i], l);
      // Lines without a code are counted as read but give no row, so ten lines with two lacking a
      // code end as 8/10.
      ++read;
      if (f.code.isEmpty()) continue;
      db::RecordsetPtr found = db::Recordset::create();
      found->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = ?"), cn,
                  db::adOpenForwardOnly, db::adLockReadOnly, {f.code});
      if (found->eof()) {
        // With "Crea Articoli" on, a missing article is created without asking. Otherwise "Yes"
        // ends the whole import, and any other answer goes on to create the article; neither way
        // skips just this line.
        if (!create && ui::Dialogs::msgBox(core::DizionMsg(187) + QStringLiteral(" ('") + f.code +
                                               QStringLiteral("')!\n\n") + core::DizionMsg(706),
                                           ui::vbYesNo + ui::vbQuestion,
                                           ui::Dialogs::programTitle()) == ui::vbYes) {
          form.Form_Unload();
          return;
        }
        // A modifiable copy, used again for the second search, so that the article is found even
        // if NewArt changes the code.
        QString code = f.code;
        if (!w.engine().NewArt(0, code, f.description.trimmed(), false, QVariant(), QVariant(), art,
                               deposits, false)) {
          form.Form_Unload();
          return;
        }
        found = db::Recordset::create();
        found->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE CODICE = ?"), cn,
                    db::adOpenForwardOnly, db::adLockReadOnly, {code});
      }
      step = QStringLiteral("Entry item (") +
             col(found, QStringLiteral("CODICE")).toString().trimmed() + QStringLiteral(") ...");
      bool ok = false;
      // Converted before the new row is begun, so a quantity that is not a number stops the import
      // without leaving a half-filled row.
      const double q = core::CDblNum(f.quantity.trimmed(), &ok);
      if (!ok) throw core::RuntimeError(13, QStringLiteral("Type mismatch"));
      int flag = 0;
      if (core::BlockDBAdo(2, rows, QString(), flag) != 0) {
        form.Form_Unload();
        return;
      }
      set(rows, QStringLiteral("NUMERO_DOC"), col(head, QStringLiteral("NUMERO_DOC")));
      for (const char* c : {"NUMERO", "CODICE", "DESCRIZION", "UNITA_MIS1"})
        set(rows, QString::fromLatin1(c), col(found, QString::fromLatin1(c)));
      set(rows, QStringLiteral("QUANTITA"), q);
      set(rows, QStringLiteral("QUANTITA1"), q);
      set(rows, QStringLiteral("QUANTITA2"), q);
      set(rows, QStringLiteral("DATACONS"), col(head, QStringLiteral("DATA")));
      set(rows, QStringLiteral("VALUTA"), 1);
      set(rows, QStringLiteral("CODICE_IVA"), col(head, QStringLiteral("PERC_IVA")));
      set(rows, QStringLiteral("ALIQCOD"), col(head, QStringLiteral("ALIQCOD")));
      set(rows, QStringLiteral("PERC_IND"), col(head, QStringLiteral("PERC_IND")));
      // Zeroed before importPrices, which skips null sources; without "Anche Prezzi" the zeros are
      // what is saved.
      for (const char* c : {"PREZZ_ACQU", "FATMLT1", "SCON_RICAR", "SCONTO1", "SCONTO2"})
        set(rows, QString::fromLatin1(c), 0);
      if (prices) importPrices(rows, found, head, q);
      if (!f.reference.isEmpty()) set(rows, QStringLiteral("RIFOCF"), referenceNumber(f.reference));
      for (const char* c : {"CODDS", "CODDSSP", "CODDSVR"})
        set(rows, QString::fromLatin1(c), col(found, QString::fromLatin1(c)));
      rows->Update();
      ++imported;
    }
    step = QStringLiteral("End operations ...");
    // Reached only when the loop has gone through the whole file. An early return or an exception
    // bypasses it, and the file stays available for another run.
    if (form.toolOn(QStringLiteral("Cancella File"))) QFile::remove(native);
    busy.reset();
    ui::Dialogs::msgBox(core::DizionMsg(158) + QLatin1Char(' ') + QString::number(imported) +
                            QLatin1Char('/') + QString::number(read) + QLatin1Char('!'),
                        ui::vbExclamation, ui::Dialogs::programTitle());
  } catch (const std::exception& e) {
    // The step text names the stage, and within the loop the last article reached, at which the
    // error arose.
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. ImportArt() - [") + step + QLatin1Char(']'));
  }
  form.Form_Unload();
}

}  // namespace lines
