// Creation, duplication and deletion of articles from the article window's toolbar, and the
// card's code handlers. Each of the three writes in one transaction: an article is never left
// without the stock row of a deposit, and a deletion either removes the article with every
// dependent row or changes nothing; the files of a deleted article go after the commit.

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>

#include "articles/articlelist.h"
#include "articles/codes.h"
#include "articles/frmPrdArt.h"
#include "articles/picturefiles.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docengine/documents.h"
#include "office/docfiles.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Creation and deletion work on the main deposit only.
bool onMainDeposit(const frmPrdArt& w) {
  // Index 0 is the first item of the chooser, and a negative index, meaning nothing is chosen,
  // passes as well; a later item shows the message and stops the caller.
  if (w.tool(QStringLiteral("Deposito"))->listIndex() <= 0) return true;
  core::ListCard::showMessage(186);
  return false;
}

// The suffixes of the deposits of the chooser, in its order.
QStringList depositSuffixes(const frmPrdArt& w) {
  QStringList out;
  for (const QString& item : w.tool(QStringLiteral("Deposito"))->items()) out << suffixOfItem(item);
  return out;
}

bool exists(db::Connection& cn, const QString& sql, const QVariantList& params) {
  QSqlQuery q = cn.exec(sql, params);
  return q.next();
}

// A connection of the article catalog of its own, the stock tables of every deposit made.
db::ConnectionPtr articleConnection(const frmPrdArt& w) {
  // The tables are made here, before the caller opens its transaction, so that the later loops
  // over the suffixes can read and write each deposit's stock and parcels without testing for
  // them. Being apart from the list's connection, this one can be closed by the caller while the
  // list stays open.
  auto cn = db::Connection::create();
  cn->Open(w.DatArticol->ConnectionString());
  for (const QString& sfx : depositSuffixes(w)) {
    db::schema::ensureTable(*cn, docengine::stockTable(sfx));
    db::schema::ensureTable(*cn, docengine::parcelTable(sfx));
  }
  return cn;
}

bool codeTaken(db::Connection& cn, const QString& code, qlonglong number) {
  return exists(cn,
                QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ? AND NUMERO <> ?"),
                {code, number});
}

}  // namespace

// Reopens the list on the one article and brings up its card with the code selected, ready to be
// typed over. Callers come here after their commit, since the list reads through another
// connection. The list joins articles with stock, so an article without a stock row in the chosen
// deposit gives no row and ends in the message.
void frmPrdArt::showNewArticle(qlonglong number, const QString& code) {
  reopenList(StrAdo0, QStringLiteral(" WHERE tbArticoli.NUMERO = ") + QString::number(number),
             QString());
  const db::RecordsetPtr rs = DatArticol->recordset();
  if (!rs || rs->RecordCount() == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(187) + QStringLiteral(" '") + code + QStringLiteral("'!"),
                        ui::vbInformation, QStringLiteral("Zumel"));
    return;
  }
  rs->MoveFirst();
  SSTab1->setTab(1);
  // A bookmark belongs to the recordset it was taken from, and that one has just been replaced.
  Segnalibro = QVariant();
  MaskEdBox36->setEnabled(true);
  MaskEdBox36->selectAll();
  MaskEdBox36->setFocus();
}

// The row is inserted under a provisional code, because the definitive one is made from the number
// the database assigns at Update; a second statement then writes the code in the same transaction.
// The step text is kept current so that the error box can tell how far the work came.
void frmPrdArt::NewArt() {
  QString step = QStringLiteral("Starting ...");
  try {
    ui::Hourglass wait;
    if (!onMainDeposit(*this)) return;
    const core::Session& s = core::session();
    step = QStringLiteral("Restore recordset ...");
    const db::ConnectionPtr cn = articleConnection(*this);
    const QStringList suffixes = depositSuffixes(*this);
    qlonglong number = 0;
    QString code;
    {
      db::TransactionScope tx(cn);
      step = QStringLiteral("Creating recordset ...");
      auto rs = db::Recordset::create();
      rs->Open(
          QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION, DATA_ACQUI, QUANT_RIOR, VALUTA_TIP, "
                         "INVENTARIO, UNITA_MIS0, UNITA_MIS1, FATTMOLTP, UNITA_MIS2, CODICE_IVA, "
                         "PERC_IVA, CODICE_IV1, PERC_IV1, VALUTA FROM tbArticoli LIMIT 0"),
          cn, db::adOpenKeyset, db::adLockOptimistic);
      rs->AddNew();
      rs->field(QStringLiteral("CODICE")) = s.AutoCda;
      rs->field(QStringLiteral("DESCRIZION")) = QString();
      rs->field(QStringLiteral("DATA_ACQUI")) = s.DataLogin;
      rs->field(QStringLiteral("QUANT_RIOR")) = 1;
      rs->field(QStringLiteral("VALUTA_TIP")) = s.ValutaPrdf.left(12).trimmed();
      rs->field(QStringLiteral("INVENTARIO")) = 1;
      for (const char* unit : {"UNITA_MIS0", "UNITA_MIS1", "UNITA_MIS2"})
        rs->field(QString::fromLatin1(unit)) = s.UmArt;
      rs->field(QStringLiteral("FATTMOLTP")) = 1;
      rs->field(QStringLiteral("CODICE_IVA")) = s.IvaCod;
      rs->field(QStringLiteral("CODICE_IV1")) = s.IvaCod;
      rs->field(QStringLiteral("PERC_IVA")) = double(s.PercIva);
      rs->field(QStringLiteral("PERC_IV1")) = double(s.PercIva);
      rs->field(QStringLiteral("VALUTA")) = 1;
      rs->Update();
      number = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
      rs->Close();
      // With the prefix "A" and number 57 the placeholder is "A57".
      const QString placeholder = s.AutoCda + QString::number(number);
      // A length box that is showing gives the length for the code; otherwise AutoCodArt decides
      // the form. isHidden looks at the box's own state, so the answer does not change when the
      // tab holding it is not in front.
      code = !MaskEdBox2->isHidden()
                 ? automaticCode(s.AutoCda, number, MaskEdBox2->text().trimmed().toInt())
                 : AutoCodArt(s.AutoCda, number);
      // A generated code another article has already is not written: the placeholder stays.
      if (code != placeholder && codeTaken(*cn, code, number)) {
        core::ListCard::showMessage(159);
        code = placeholder;
      }
      cn->Execute(QStringLiteral("UPDATE tbArticoli SET CODICE = ? WHERE NUMERO = ?"),
                  {code, number});
      step = QStringLiteral("Recordsets Warehouse ...");
      docengine::addStockRows(*cn, suffixes, number);
      step = QStringLiteral("Completing operation ...");
      tx.commit();
    }
    cn->Close();
    showNewArticle(number, code);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. NewArt() - ") + step);
  }
}

// Copies the article row and its tbLingArt texts to a new number. Stock rows are made new from the
// number alone, and rows of the other dependent tables are not carried over.
void frmPrdArt::DuplicaArt() {
  const db::RecordsetPtr list = DatArticol->recordset();
  if (!onRow(list)) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  core::runProcedure(QStringLiteral("Sect. DuplicaArt()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    const qlonglong source = list->field(QStringLiteral("NUMERO")).Value().toLongLong();
    const db::ConnectionPtr cn = articleConnection(*this);
    // On an empty table MAX still returns one row, holding null, which reads as 0 and leaves 1.
    // With 41 as the highest number the code is built from 42.
    qlonglong next = 1;
    {
      QSqlQuery q = cn->exec(QStringLiteral("SELECT MAX(NUMERO) AS NUMERO FROM tbArticoli"));
      if (q.next()) next = q.value(0).toLongLong() + 1;
    }
    const QString code = AutoCodArt(s.AutoCda, next);
    if (exists(*cn, QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ?"), {code})) {
      ui::Dialogs::msgBox(core::DizionMsg(190) + QLatin1Char(' ') + code + QLatin1Char('!'),
                          ui::vbInformation, QStringLiteral("Zumel"));
      cn->Close();
      return;
    }
    qlonglong number = 0;
    {
      db::TransactionScope tx(cn);
      auto from = db::Recordset::create();
      from->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), cn,
                 db::adOpenForwardOnly, db::adLockReadOnly, {source});
      auto to = db::Recordset::create();
      to->Open(QStringLiteral("SELECT * FROM tbArticoli LIMIT 0"), cn, db::adOpenKeyset,
               db::adLockOptimistic);
      to->AddNew();
      for (const QString& name : from->fieldNames()) {
        const QString upper = name.toUpper();
        // NUMERO is left for the database to assign, and CODICE would repeat the source's code.
        // The names are compared in capitals, so their case in the table does not matter.
        if (upper == QLatin1String("NUMERO") || upper == QLatin1String("CODICE")) continue;
        // Copying by name over the table's own field list means that a column added to tbArticoli
        // later is copied without a change here.
        to->field(name) = from->field(name).Value();
      }
      to->field(QStringLiteral("CODICE")) = code;
      to->field(QStringLiteral("DATA_ACQUI")) = s.DataLogin;
      to->Update();
      number = to->field(QStringLiteral("NUMERO")).Value().toLongLong();
      from->Close();
      to->Close();
      docengine::addStockRows(*cn, depositSuffixes(*this), number);
      cn->Execute(QStringLiteral("INSERT INTO tbLingArt (NUMERO, LINGUA, DESCRIZIONE) SELECT ?, "
                                 "LINGUA, DESCRIZIONE FROM tbLingArt WHERE NUMERO = ?"),
                  {number, source});
      tx.commit();
    }
    cn->Close();
    showNewArticle(number, code);
  });
}

// The checks that can refuse come first, then the question, then one transaction, then the files,
// which no rollback could bring back. Inside the block a return before the commit gives up the
// whole deletion.
void frmPrdArt::CancellaArt() {
  const db::RecordsetPtr list = DatArticol->recordset();
  if (!onRow(list)) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!onMainDeposit(*this)) return;
  // The procedure can end early at several points, so this flag, set only after the commit, tells
  // the code below whether the list needs reloading.
  bool done = false;
  core::runProcedure(QStringLiteral("Sect. CancellaArt()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    const qlonglong n = list->field(QStringLiteral("NUMERO")).Value().toLongLong();
    const db::ConnectionPtr cn = articleConnection(*this);
    const QStringList suffixes = depositSuffixes(*this);
    for (const QString& sfx : suffixes)
      if (exists(*cn,
                 QStringLiteral("SELECT NUMERO FROM ") + docengine::parcelTable(sfx) +
                     QStringLiteral(" WHERE NUMERO = ? LIMIT 1"),
                 {n})) {
        core::ListCard::showMessage(188);
        return;
      }
    if (exists(*cn,
               QStringLiteral("SELECT tbDist.NUMERO FROM tbDist WHERE tbDist.NUMERO = ? UNION "
                              "SELECT tbDistt.NUMERO1 FROM tbDistt WHERE tbDistt.NUMERO1 = ?"),
               {n, n})) {
      core::ListCard::showMessage(189);
      return;
    }
    if (!core::ListCard::askMessage(3)) return;
    QString code, image;
    {
      // Read now because the files are found by these values, and after the commit the row that
      // holds them is gone.
      QSqlQuery q =
          cn->exec(QStringLiteral("SELECT CODICE, IMMAGINE FROM tbArticoli WHERE NUMERO = ?"), {n});
      if (q.next()) {
        code = q.value(0).toString().trimmed();
        image = q.value(1).toString().trimmed();
      }
    }
    // The production sheets live in their own catalog, attached before the transaction.
    QString produz;
    if (s.ProdAttiva) {
      QString catalog = QStringLiteral("PRODUZ");
      core::ElabNomeDB(catalog, s.PathDitta);
      cn->ensureAttached(catalog);
      produz = catalog;
    }
    GridArt->setEnabled(false);
    {
      db::TransactionScope tx(cn);
      // The article row first: another workstation editing it stops the deletion here.
      if (core::lockKeysForTransaction(cn, QStringLiteral("tbArticoli"), {n}) != 0) return;
      // The condition given to writeLockedRows and the one in the DELETE have to stay the same, so
      // that the rows locked are the rows deleted.
      auto remove = [&](const QString& table) {
        core::writeLockedRows(cn, table, QStringLiteral("NUMERO = ?"), {n}, [&] {
          cn->Execute(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE NUMERO = ?"),
                      {n});
        });
      };
      for (const char* table :
           {"tbArtForn", "tbLingArt", "tbListP", "tbVarianti", "tbCodAlt", "tbCodici"})
        remove(QString::fromLatin1(table));
      const QString articoli = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
      // A nonzero result for either kind leaves the block before the commit, and the row deletions
      // made above are undone.
      for (const char* kind : {"A", "F"})
        if (office::DocCmdCancC(QStringLiteral("302"), articoli, QStringLiteral("tbDocc"),
                                QString::fromLatin1(kind), n, QString()) != 0)
          return;
      if (!produz.isEmpty()) {
        const QString sheets = tx.table(produz, QStringLiteral("tbSdPrd"));
        const QString rows = tx.table(produz, QStringLiteral("tbSdPrdd"));
        // The detail rows must go before their sheets: they are found only through the NUMERO_DOC
        // of the sheets, and once those were deleted the subquery would match nothing.
        core::writeLockedRows(
            cn, rows,
            QStringLiteral("NUMERO_DOC IN (SELECT NUMERO_DOC FROM ") + sheets +
                QStringLiteral(" WHERE NUMERO = ?)"),
            {n}, [&] {
              cn->Execute(QStringLiteral("DELETE FROM ") + rows +
                              QStringLiteral(" WHERE NUMERO_DOC IN (SELECT NUMERO_DOC FROM ") +
                              sheets + QStringLiteral(" WHERE NUMERO = ?)"),
                          {n});
            });
        remove(sheets);
      }
      for (const QString& sfx : suffixes) {
        remove(docengine::stockTable(sfx));
        remove(docengine::parcelTable(sfx));
      }
      remove(QStringLiteral("tbArticoli"));
      tx.commit();
      done = true;
    }
    cn->Close();
    // The files go once the rows are gone for good.
    if (!image.isEmpty()) removeArticleFile(code, image);
    removeArticleFile(code, QStringLiteral(".TXT"));
  });
  GridArt->setEnabled(true);
  if (!done) return;
  core::runProcedure(QStringLiteral("Sect. CancellaArt()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    rs->Requery();
    Segnalibro = QVariant();
    if (rs->RecordCount() > 0 && !core::session().FastExe) {
      rs->MoveLast();
      Segnalibro = rs->Bookmark();
    }
  });
}

// ---- The card's code handlers ------------------------------------------------------------

void frmPrdArt::MaskEdBox36_Validate() {
  // Refuses an empty code, the bare prefix and a code another article holds, and puts a proposal
  // in its place. It acts only with the card in front, the list on a row and the box enabled, so
  // losing the focus in other states does nothing.
  core::runProcedure(QStringLiteral("Sect. MaskEdBox36_Validate()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (SSTab1->Tab() != 1 || !onRow(rs) || !MaskEdBox36->isEnabled()) return;
    const core::Session& s = core::session();
    const QString typed = MaskEdBox36->text().trimmed();
    int message = 0;
    if (typed.isEmpty() || typed == s.AutoCda.trimmed()) {
      message = 183;
    } else {
      core::SostApici(MaskEdBox36);
      const qlonglong n = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
      auto found = db::Recordset::create();
      // SostApici may have changed the text, so the box is read again here instead of using typed.
      // The article's own row is left out, so an unchanged code passes.
      found->Open(QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ? AND NUMERO <> ?"),
                  rs->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly,
                  {MaskEdBox36->text().trimmed(), n});
      if (!found->eof()) message = 159;
      found->Close();
    }
    if (message == 0) return;
    core::ListCard::showMessage(message);
    // The proposal counts the rows of the list as it stands: with the prefix "A" and 20 rows it is
    // "A21".
    MaskEdBox36->setText(s.AutoCda + QString::number(rs->RecordCount() + 1));
    MaskEdBox36->selectAll();
    MaskEdBox36->setFocus();
  });
}

// One click has two uses. With the length box showing and a code of at most 12 characters in an
// enabled code box, it extends the code and stays checked; otherwise it shows or hides the length
// box.
void frmPrdArt::Check1_Click() {
  core::runProcedure(QStringLiteral("Sect. Check1_Click()"), [&] {
    if (MaskEdBox2->text().trimmed().toInt() == 0) MaskEdBox2->setText(QStringLiteral("15"));
    const db::RecordsetPtr rs = DatArticol->recordset();
    const QString code = MaskEdBox36->text().trimmed();
    if (!MaskEdBox2->isHidden() && MaskEdBox36->isEnabled() && code.size() <= 12 && onRow(rs)) {
      // The click has just cleared the check, so it is set again; setChecked does not emit
      // clicked, so this handler is not entered twice.
      if (!Check1->isChecked()) Check1->setChecked(true);
      const int length = MaskEdBox2->text().trimmed().toInt();
      // At least three places must be free. "ABC" with length 15 leaves 12 and is extended; 8
      // characters with length 10 leave 2, and the code stays as typed.
      if (length - code.size() > 2) {
        MaskEdBox36->setText(
            automaticCode(code, rs->field(QStringLiteral("NUMERO")).Value().toLongLong(), length));
        MaskEdBox36->setFocus();
      }
      return;
    }
    MaskEdBox2->setVisible(Check1->isChecked());
    if (!MaskEdBox2->isHidden()) {
      MaskEdBox2->setSelection(0, 2);
      MaskEdBox2->setFocus();
    }
  });
}

void frmPrdArt::MaskEdBox2_LostFocus() {
  // Only the upper bound is held here; 0 or text that is no number is dealt with by Check1_Click.
  if (MaskEdBox2->text().trimmed().toInt() > 15) {
    ui::Dialogs::msgBox(core::DizionMsg(276) + QStringLiteral(" (Max. 15)!"), ui::vbInformation,
                        QStringLiteral("Zumel"));
    MaskEdBox2->setText(QStringLiteral("15"));
  }
  core::VrfSSTab0(1, SSTab1, nullptr);
}

void frmPrdArt::connectCodes() {
  // AfterMove lets the focus settle first, so a handler that sends it back to its box is not
  // overridden by the move.
  core::onLostFocus(
      MaskEdBox36, [this] { MaskEdBox36_Validate(); }, core::FocusRun::AfterMove);
  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  core::onLostFocus(Check1, [this] { core::VrfSSTab0(1, SSTab1, nullptr); });
  core::onLostFocus(
      MaskEdBox2, [this] { MaskEdBox2_LostFocus(); }, core::FocusRun::AfterMove);
}

}  // namespace articles
