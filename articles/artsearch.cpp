// The searches of the article list: the code, second-code, description and drawing-code
// fields, the composite field (code and variant, alternative code or quantity code), the
// supplier's code, the search-conditions dialog, the deposit change and the sort toggle.
// Every typed text reaches SQL as one literal of the quoting helper, after its apostrophes
// became typographic ones; a "%" the user types stays a wildcard.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/frmSqlA.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

bool listEmpty(const db::RecordsetPtr& rs) {
  return !rs || !rs->isOpen() || rs->RecordCount() == 0;
}

// The first row of a statement on the list's connection (an empty recordset when none).
db::RecordsetPtr readRows(db::DataControl* list, const QString& sql) {
  auto rs = db::Recordset::create();
  rs->Open(sql, list->recordset()->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly);
  return rs;
}

bool hasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof(); }

}  // namespace

// Each field of the table is wired twice, for typing and for leaving it, and RicTab is read when
// the event comes, so a changed setting takes effect without new connections. textEdited reports
// the user's typing and not setText, so a text set that way starts no search.
void frmPrdArt::connectSearches() {
  const std::pair<ui::MaskEdBox*, const char*> fields[] = {{MaskEdBox52, "CODICE"},
                                                           {MaskEdBox14, "CODICE1"},
                                                           {MaskEdBox53, "DESCRIZION"},
                                                           {MaskEdBox4, "CODDS"}};
  for (auto [box, column] : fields) {
    const QString c = QString::fromLatin1(column);
    ui::MaskEdBox* field = box;
    connect(field, &QLineEdit::textEdited, this, [this, field, c](const QString&) {
      if (core::session().RicTab) return;
      // A code in MaskEdBox52 takes precedence: without this test a typed description would
      // replace the result of the code search.
      if (field == MaskEdBox53 && !MaskEdBox52->text().trimmed().isEmpty()) return;
      VerSql(field, c);
    });
    core::onLostFocus(
        field,
        [this, field, c] {
          if (!core::session().RicTab) return;
          // Leaving a field that still holds old text must not overwrite the result of a field of
          // higher rank: MaskEdBox15 goes before MaskEdBox52, and both go before MaskEdBox53.
          if (field == MaskEdBox52 && !MaskEdBox15->text().trimmed().isEmpty()) return;
          if (field == MaskEdBox53 && (!MaskEdBox52->text().trimmed().isEmpty() ||
                                       !MaskEdBox15->text().trimmed().isEmpty()))
            return;
          VerSql(field, c);
        },
        core::FocusRun::AfterMove);
  }
  connect(MaskEdBox15, &QLineEdit::textEdited, this, [this](const QString&) {
    if (!core::session().RicTab) VerSqlMask15();
  });
  core::onLostFocus(
      MaskEdBox15,
      [this] {
        if (core::session().RicTab) VerSqlMask15();
      },
      core::FocusRun::AfterMove);
  core::onLostFocus(
      MaskEdBox1, [this] { MaskEdBox1_LostFocus(); }, core::FocusRun::AfterMove);
  // Entering a search field empties it when searches move the list and run as typed.
  for (ui::MaskEdBox* box : {MaskEdBox52, MaskEdBox14, MaskEdBox53, MaskEdBox4, MaskEdBox15})
    core::onGotFocus(box, [box] {
      const core::Session& s = core::session();
      if (!s.QrySel && !s.RicTab) box->clear();
    });
}

// In the mode that searches while typing, the character before the cursor is removed, so the user
// goes on from the text before the failed one; with RicTab the whole text stays for correction.
void frmPrdArt::searchMessage(int message, QLineEdit* field) {
  core::ListCard::showMessage(message);
  field->setFocus();
  if (!core::session().RicTab) field->backspace();
}

// With QrySel the typed text becomes a condition and the list is reopened; without it the list
// keeps its rows and only the cursor moves to a match.
void frmPrdArt::VerSql(QLineEdit* field, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr list = DatArticol->recordset();
    if (SSTab1->Tab() != 0 || !list || !list->isOpen() || busy()) return;
    const QString trimmed = field->text().trimmed();
    // An empty field would ask for the empty list that is already showing, so the statement is
    // saved.
    if (trimmed.isEmpty() && s.FastExe && s.QrySel && list->RecordCount() == 0) return;
    ui::Hourglass wait;
    const bool catchAll = trimmed == QLatin1String("%") || trimmed == QLatin1String("%%");
    // The length test is for RicTab only, since a search run while typing starts with one letter.
    // With LimitMg set, "VIT" has 3 characters and is refused, while "VITE" passes.
    const bool shortDescription = s.RicTab && column == QLatin1String("DESCRIZION") &&
                                  !trimmed.isEmpty() && trimmed.size() < 4;
    if (s.LimitMg && (catchAll || shortDescription)) {
      core::ListCard::showMessage(1510);
      field->clear();
      field->setFocus();
      return;
    }
    // trimmed keeps the text as it was typed for the tests on "%" and emptiness; the pattern has
    // to be read after SostApici has worked on the field.
    core::SostApici(field);
    QString pattern = field->text().trimmed();
    QString extra;
    if (column == QLatin1String("DESCRIZION") && !s.RicIa && !pattern.isEmpty())
      core::SekkDescr(field, column, pattern, extra);
    const QString condition = pattern.isEmpty() && extra.isEmpty()
                                  ? QString()
                                  : db::sql::typedLike(column, pattern + QLatin1Char('%')) + extra;
    if (s.QrySel) {
      // The limit in fast mode depends on the text: an empty field gives 0 and so an empty list, a
      // lone "%" leaves -1 and so asks for the whole list, and other text is cut at LimitMgTop
      // rows.
      int limit = -1;
      if (s.FastExe) {
        if (trimmed.isEmpty())
          limit = 0;
        else if (trimmed != QLatin1String("%"))
          limit = s.LimitMgTop;
      }
      QString order = column;
      if (column == QLatin1String("CODDS")) order = listOrder();
      reopenList(StrAdo0, condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition,
                 order, limit);
      return;
    }
    if (list->RecordCount() == 0 || condition.isEmpty()) return;
    QString where = condition;
    QString key = QStringLiteral("tbArticoli.NUMERO");
    core::EsegueFindMltp(DatArticol->ConnectionString(), joinedTables(suffix()), where, list, key);
    // Standing at the end means that no row matched. A search made while typing takes back one
    // character, while RicTab empties the field.
    if (list->eof()) {
      core::ListCard::showMessage(193);
      field->setFocus();
      if (s.RicTab)
        field->clear();
      else
        field->backspace();
    }
  });
}

// FindA chooses what the field means: 4 an article code followed by a variant, 6 and above a code
// of tbCodici, the other values one of tbCodAlt. NumTrovato carries the article found from one
// search to the next, which the variant search relies on.
void frmPrdArt::VerSqlMask15() {
  core::runProcedure(QStringLiteral("Sect. VerSqlMask15()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr list = DatArticol->recordset();
    if (SSTab1->Tab() != 0 || !list || !list->isOpen() || busy()) return;
    ui::Hourglass wait;
    core::SostApici(MaskEdBox15);
    const QString field = MaskEdBox15->text().trimmed();
    // Here an empty field has nothing to look for, and the remembered article is dropped. With
    // QrySel and FindA up to 5 it goes on instead, and outside the variant search the condition
    // built below then brings back the list.
    if (s.FindA > 5 || !s.QrySel) {
      if (field.isEmpty() || (listEmpty(list) && !s.FastExe)) {
        NumTrovato = 0;
        return;
      }
    }
    const QString order = listOrder();
    if (s.FindA == 4) {
      // Take an article "AB10" and the text "AB1": the first pass finds it, keeps the number and
      // returns, as the code may still be growing. With "AB10R" the first pass finds nothing, and
      // the number kept earlier is used at once. If none was kept, the text is cut to "AB10",
      // which finds the article and leaves "R" as the variant.
      QString working = field;
      bool first = true;
      while (!working.isEmpty()) {
        const db::RecordsetPtr found = readRows(
            DatArticol, QStringLiteral("SELECT NUMERO, CODICE FROM tbArticoli WHERE CODICE LIKE ") +
                            db::sql::quoteText(working + QLatin1Char('%')) +
                            QStringLiteral(" ORDER BY CODICE LIMIT 1"));
        if (hasRow(found)) {
          NumTrovato = found->field(QStringLiteral("NUMERO")).Value().toLongLong();
          if (first) return;
        }
        first = false;
        if (NumTrovato != 0) {
          reopenList(StrAdo0,
                     QStringLiteral(" WHERE tbArticoli.NUMERO = ") + QString::number(NumTrovato),
                     QString());
          const db::RecordsetPtr article =
              readRows(DatArticol, QStringLiteral("SELECT CODICE FROM tbArticoli WHERE NUMERO = ") +
                                       QString::number(NumTrovato));
          const QString code =
              hasRow(article)
                  ? article->field(QStringLiteral("CODICE")).Value().toString().trimmed()
                  : QString();
          if (field.size() >= code.size()) {
            // A text as long as the code leaves an empty variant, and the pattern becomes a bare
            // "%".
            const QString variant = field.mid(code.size());
            QString sql = QStringLiteral("SELECT NUMERO FROM tbVarianti WHERE NUMERO = ") +
                          QString::number(NumTrovato) + QStringLiteral(" AND RTrim(VAR) LIKE ") +
                          db::sql::quoteText(variant + QLatin1Char('%')) +
                          QStringLiteral(" LIMIT 1");
            QString none;
            core::QueryDB2(DatVar, QString(), sql, none);
            if (listEmpty(DatVar->recordset())) searchMessage(191, MaskEdBox15);
          } else {
            searchMessage(224, MaskEdBox15);
          }
          return;
        }
        // A single character that begins no code is reported at once. A longer text is cut down to
        // nothing, and the loop then ends without a message.
        if (field.size() == 1) {
          searchMessage(224, MaskEdBox15);
          return;
        }
        working.chop(1);
      }
      return;
    }
    const QString pattern = QStringLiteral("LIKE ") + db::sql::quoteText(field + QLatin1Char('%'));
    // The condition starts after the column name, so the same text can follow tbArticoli.NUMERO in
    // a WHERE clause and NUMERO in a Find.
    QString condition;
    if (s.FindA <= 5 && s.QrySel) {
      condition = field.isEmpty()
                      ? QStringLiteral(" > 0")
                      : QStringLiteral(" IN (SELECT NUMERO FROM tbCodAlt WHERE CODALT ") + pattern +
                            QLatin1Char(')');
    } else if (s.FindA >= 6) {
      if (PrimoCodQta) {
        QString whole = QStringLiteral("SELECT * FROM tbCodici");
        QString none;
        core::QueryDB2(DatCodQta, QString(), whole, none);
        PrimoCodQta = false;
      }
      QString sql = QStringLiteral("SELECT * FROM tbCodici WHERE CODICE ") + pattern;
      QString none;
      core::QueryDB2(DatCodQta, QString(), sql, none);
      const db::RecordsetPtr codes = DatCodQta->recordset();
      if (listEmpty(codes)) {
        searchMessage(192, MaskEdBox15);
        return;
      }
      codes->MoveFirst();
      condition = QStringLiteral(" = ") + codes->field(QStringLiteral("NUMERO")).Value().toString();
    } else {
      // This branch is reached only without QrySel. One number is enough, because Find takes a
      // simple comparison and the cursor can stand on one row only.
      QString sql = QStringLiteral("SELECT NUMERO FROM tbCodAlt WHERE CODALT ") + pattern +
                    QStringLiteral(" LIMIT 1");
      QString none;
      core::QueryDB2(DatCodA, QString(), sql, none);
      const db::RecordsetPtr codes = DatCodA->recordset();
      if (listEmpty(codes)) {
        searchMessage(192, MaskEdBox15);
        return;
      }
      codes->MoveFirst();
      const QVariant number = codes->field(QStringLiteral("NUMERO")).Value();
      if (number.isNull()) return;
      condition = QStringLiteral(" = ") + QString::number(number.toLongLong());
    }
    if (s.QrySel) {
      reopenList(StrAdo0, QStringLiteral(" WHERE tbArticoli.NUMERO") + condition, order);
      return;
    }
    // Find searches from the current row onwards, so rows above it would be missed without
    // MoveFirst.
    list->MoveFirst();
    list->Find(QStringLiteral("NUMERO") + condition);
    if (list->eof()) searchMessage(192, MaskEdBox15);
  });
}

// Looks for an exact supplier's code, not its beginning, and then reopens the list on the one
// article found, whether QrySel is set or not.
void frmPrdArt::MaskEdBox1_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox1_LostFocus()"), [&] {
    const db::RecordsetPtr list = DatArticol->recordset();
    if (SSTab1->Tab() != 0 || !list || !list->isOpen()) return;
    ui::Hourglass wait;
    core::SostApici(MaskEdBox1);
    const QString code = MaskEdBox1->text().trimmed();
    if (code.isEmpty() || list->RecordCount() == 0) return;
    QString sql = QStringLiteral("SELECT CODICE1, NUMERO FROM tbArtForn WHERE CODICE1 = ") +
                  db::sql::quoteText(code) + QStringLiteral(" LIMIT 1");
    QString none;
    core::QueryDB2(DatFor, QString(), sql, none);
    const db::RecordsetPtr found = DatFor->recordset();
    if (listEmpty(found)) {
      core::ListCard::showMessage(192);
      MaskEdBox1->setFocus();
      return;
    }
    found->MoveFirst();
    const QVariant number = found->field(QStringLiteral("NUMERO")).Value();
    if (number.isNull()) return;
    reopenList(StrAdo0,
               QStringLiteral(" WHERE tbArticoli.NUMERO = ") + QString::number(number.toLongLong()),
               QString());
  });
}

void frmPrdArt::CondizArt() {
  core::runProcedure(QStringLiteral("Sect. CondizArt()"), [&] {
    const core::Session& s = core::session();
    if (s.QrySel) setFocus();
    // A QPointer turns null if the dialog is destroyed while it runs, so the test after exec is
    // valid and the final delete does nothing then.
    QPointer<pickers::frmSqlA> dlg = new pickers::frmSqlA(this);
    // The Tag is set before exec and tested after it: the conditions are applied only if the
    // dialog still carries this word.
    dlg->setProperty("Tag", QStringLiteral("Condizioni"));
    dlg->setWindowTitle(core::DizionMsg(1220));
    dlg->MaskEdBox3->setEnabled(true);
    dlg->Cmd33->setEnabled(true);
    QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    const std::pair<db::DataControl*, const char*> lists[] = {
        {dlg->DatGrupp, "SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO"},
        {dlg->DatMarche, "SELECT CODICE, MARCA FROM tbMarche ORDER BY MARCA"},
        {dlg->DatCategorie,
         "SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NULL OR RTrim(SOTTOCATEGORIA) = '' "
         "ORDER BY XXX"}};
    for (auto [control, sql] : lists)
      if (core::ApriDBAdo(dlg, control, varie, QString::fromLatin1(sql), cn, rs) != 0) {
        delete dlg.data();
        return;
      }
    dlg->exec();
    if (dlg && dlg->property("Tag").toString() == QLatin1String("Condizioni")) {
      const QString where = pickers::sqlcond::whereClause(dlg->result());
      // Without conditions the fast mode with QrySel opens an empty list instead of reading the
      // whole catalog.
      const int limit = where.isEmpty() && s.FastExe && s.QrySel ? 0 : -1;
      reopenList(StrAdo0, where, listOrder(), limit);
      if (listEmpty(DatArticol->recordset())) Segnalibro = QVariant();
      TestoCmd.clear();
    }
    delete dlg.data();
  });
}

void frmPrdArt::ActiveBarPrc_ComboSelChange() {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
    if (DatArticol->ConnectionString().isEmpty() || !DatArticol->recordset()) return;
    ui::Hourglass wait;
    const core::Session& s = core::session();
    // A deposit's stock tables are made when it is first used.
    if (const db::ConnectionPtr cn = DatArticol->recordset()->ActiveConnection()) {
      db::schema::ensureTable(*cn, docengine::stockTable(suffix()));
      db::schema::ensureTable(*cn, docengine::parcelTable(suffix()));
    }
    // The list is reopened without a condition, so a search made in the previous deposit is not
    // carried over.
    reopenList(StrAdo0, QString(), listOrder(), s.FastExe && s.QrySel ? 0 : -1);
  });
}

void frmPrdArt::Ordina() {
  core::runProcedure(QStringLiteral("Sect. Ordina()"), [&] {
    ui::Tool* sort = tool(QStringLiteral("Ordina"));
    // A check tool has turned itself over when its click arrives.
    const bool checked = sort->checked();
    // Unchecked means the company's own order, checked the opposite. With OrdCd 1 an unchecked
    // tool sorts by code and a checked one by description; with another value it is the reverse.
    const bool byCode = core::session().OrdCd == 1 ? !checked : checked;
    reopenList(StrAdo0, QString(),
               byCode ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION"));
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {byCode ? QStringLiteral("Ordina,Uno") : QStringLiteral("Ordina,Due")}, 2);
  });
}

}  // namespace articles
