// The searches of the selection window's list: the search fields (code, description, second
// code, drawing code), the composite field (code and variant, alternative code or code
// list), the supplier's code, the condition dialog and the renaming of placeholder articles.
// Every typed text reaches SQL as a bound value, after its apostrophes became typographic
// ones as in the program's other search fields; a "%" the user types stays a wildcard.

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "docengine/documents.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "pickers/frmSqlA.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A missing, closed or empty recordset all count as an empty list. The two flags must both hold,
// because eof alone also describes a filled list whose cursor has moved past its last row.
bool searchListEmpty(const db::RecordsetPtr& rs) {
  return !rs || !rs->isOpen() || (rs->bof() && rs->eof());
}

void searchInfo(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, ui::Dialogs::programTitle());
}

// The fixed part of every list statement: the articles joined with the deposit's stock.
QString searchFrom(const QString& suffix) {
  // The stock table's name depends on the deposit suffix and goes into the statement as text,
  // since SQL can't bind a table name. Both joined tables have a NUMERO column, so conditions on
  // it must say tbArticoli.NUMERO.
  const QString art = docengine::stockTable(suffix);
  return QStringLiteral("SELECT * FROM tbArticoli INNER JOIN ") + art +
         QStringLiteral(" ON tbArticoli.NUMERO = ") + art + QStringLiteral(".NUMERO");
}

QString searchListOrder() {
  return core::session().OrdCd == 1 ? QStringLiteral("CODICE") : QStringLiteral("DESCRIZION");
}

}  // namespace

// Prefers the connection the list is already using. Only when there is no recordset, or it has no
// active connection, does it take a pooled one by the data control's connection string.
db::ConnectionPtr frmSeekA::listConnection() const {
  if (const db::RecordsetPtr rs = DatSeekA->recordset())
    if (db::ConnectionPtr cn = rs->ActiveConnection()) return cn;
  return db::Connection::pooled(DatSeekA->ConnectionString());
}

void frmSeekA::reopenList(const QString& sql, const QVariantList& values) {
  // The list keeps its recordset when the new statement fails.
  db::RecordsetPtr rs = db::Recordset::create();
  // The values are bound in the order of the "?" marks, so callers must append each value in the
  // same order as its condition. Open comes before setRecordset so that a failure leaves the
  // control untouched.
  rs->Open(sql, listConnection(), db::adOpenKeyset, db::adLockOptimistic, values);
  DatSeekA->setRecordset(rs);
}

// Reads rows beside the list: the forward-only, read-only recordset goes to the caller and is
// never put into DatSeekA, so the list and its current row stay as they are.
db::RecordsetPtr frmSeekA::lookupRows(const QString& sql, const QVariantList& values) const {
  db::RecordsetPtr rs = db::Recordset::create();
  rs->Open(sql, listConnection(), db::adOpenForwardOnly, db::adLockReadOnly, values);
  return rs;
}

void frmSeekA::saveListEdit() {
  if (!articleLocked) core::VerifGridEdt(DatSeekA, GridSeekA);
}

// Searches one column for a typed beginning and works in two ways. With QrySel the list is
// reopened with the matching articles only; without it the list keeps its rows and the cursor
// moves to the first article found.
void frmSeekA::VerSql(QLineEdit* field, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. VerSql()"), [&] {
    const core::Session& s = core::session();
    if (GridVar->isVisible()) return;
    const bool blank = field->text().trimmed().isEmpty();
    // This blank search would reopen the list with LIMIT 0, and the list is already empty, so the
    // statement is spared.
    if (blank && s.FastExe && s.QrySel && searchListEmpty(DatSeekA->recordset())) return;
    ui::Hourglass hourglass;
    saveListEdit();
    const QString typed = field->text().trimmed();
    const bool description = column == QLatin1String("DESCRIZION");
    // With LimitMg, searches that would match too much are refused before any SQL runs: a lone "%"
    // or "%%", and, with RicTab, a description under four characters. "VIT" is refused, "VITE"
    // goes through.
    if (s.LimitMg && (typed == QLatin1String("%") || typed == QLatin1String("%%") ||
                      (s.RicTab && description && !typed.isEmpty() && typed.size() < 4))) {
      searchInfo(1510);
      field->clear();
      field->setFocus();
      return;
    }
    core::SostApici(field);
    QString pattern = field->text().trimmed();
    QStringList words;
    // Only descriptions searched without RicIa get extra word patterns. Each word found adds one
    // more condition that must hold together with the main pattern.
    if (description && !s.RicIa) core::SekkDescrPatterns(field, pattern, words);
    QString conditions;
    // The main pattern must be the first value, as its "?" comes first in both statements below;
    // the words follow in the order of their conditions. Typed "VITE" is bound as "VITE%".
    QVariantList values{QString(pattern + QLatin1Char('%'))};
    for (const QString& word : words) {
      conditions += QStringLiteral(" AND DESCRIZION LIKE ?");
      values << word;
    }
    const QString code = vrf->text();
    // The calling window's code narrows the list further: one group of callers sees only articles
    // with DIST '1', another only those with ASSIEME 0. These filters apply only when the list is
    // reopened.
    if (s.QrySel) {
      if (callerCodeIn(code, {"000", "400", "402", "403", "2000", "2003", "2020"}))
        conditions += QStringLiteral(" AND DIST = '1'");
      else if (callerCodeIn(code, {"3000", "3001"}))
        conditions += QStringLiteral(" AND ASSIEME = 0");
      QString limit;
      // With FastExe a blank field gives an empty list instead of the whole table, and other texts
      // are cut at LimitMgTop rows. A lone "%" gets no limit, so it lists everything.
      if (s.FastExe && typed.isEmpty())
        limit = QStringLiteral(" LIMIT 0");
      else if (s.FastExe && typed != QLatin1String("%"))
        limit = QStringLiteral(" LIMIT ") + QString::number(s.LimitMgTop);
      // Matches are sorted by the searched column, except for CODDS, where the session's usual
      // order by code or description is used.
      const QString order = column == QLatin1String("CODDS") ? searchListOrder() : column;
      reopenList(searchFrom(vrf8->text()) + QStringLiteral(" WHERE ") + column +
                     QStringLiteral(" LIKE ?") + conditions + QStringLiteral(" ORDER BY ") + order +
                     limit,
                 values);
      return;
    }
    const db::RecordsetPtr rs = DatSeekA->recordset();
    // An empty pattern would match the first article of the table, so the cursor is left where it
    // is.
    if (searchListEmpty(rs) || pattern.isEmpty()) return;
    // The fixed part is reused with its "SELECT * FROM " cut off, so that only the article number
    // is read while the join stays the same as the list's.
    const db::RecordsetPtr found =
        lookupRows(QStringLiteral("SELECT tbArticoli.NUMERO FROM ") +
                       searchFrom(vrf8->text()).mid(QStringLiteral("SELECT * FROM ").size()) +
                       QStringLiteral(" WHERE ") + column + QStringLiteral(" LIKE ?") + conditions,
                   values);
    if (found->eof()) {
      // Nothing matches in the tables, so the cursor is pushed past the last row. The eof test
      // below then treats this like an article that exists but isn't in the list.
      rs->MoveLast();
      rs->MoveNext();
    } else {
      rs->MoveFirst();
      rs->Find(QStringLiteral("NUMERO = ") +
               db::sql::quote(found->field(QStringLiteral("NUMERO")).Value()));
    }
    if (rs->eof()) {
      searchInfo(193);
      field->setFocus();
      // The last typed character goes, without a search of its own.
      const QSignalBlocker quiet(field);
      if (s.RicTab)
        field->clear();
      else
        field->backspace();
    }
  });
}

// FindA chooses what the field means: 4 is an article code followed by a variant, 6 and above a
// code in tbCodici, the other values an alternative code in tbCodAlt. Problems are only noted in
// message and shown after the procedure has ended, when the hourglass is gone.
void frmSeekA::VerSqlMask11() {
  const QString code = vrf->text();
  if (callerCodeIn(code, {"9", "15", "60", "0", "00"})) return;
  int message = 0;
  core::runProcedure(QStringLiteral("Sect. VerSqlMask11()"), [&] {
    const core::Session& s = core::session();
    ui::Hourglass hourglass;
    ui::MaskEdBox* field = MaskEdBox11;
    const QString typed = field->text().trimmed();
    // The remaining case, FindA up to 5 with QrySel, must go on with a blank field, because there
    // a blank text lists every article with a positive number.
    if (s.FindA > 5 || !s.QrySel) {
      if (typed.isEmpty() || (searchListEmpty(DatSeekA->recordset()) && !s.FastExe)) {
        compositeArticle_ = 0;
        return;
      }
      saveListEdit();
    }
    const QString order = QStringLiteral(" ORDER BY ") + searchListOrder();
    const QString from = searchFrom(vrf8->text());
    if (s.FindA == 4) {
      compositeArticle_ = 0;
      if (typed.isEmpty()) return;
      QString attempt = typed;
      bool first = true;
      // Shortens the text from the right until some article code begins with it. For "AB12X7" with
      // an article "AB12" it tries "AB12X7%", "AB12X%" and then "AB12%", which matches. If the
      // whole text matches at once, the list is the result and compositeArticle_ stays 0.
      while (true) {
        reopenList(from + QStringLiteral(" WHERE CODICE LIKE ?") + order,
                   {QString(attempt + QLatin1Char('%'))});
        const db::RecordsetPtr rs = DatSeekA->recordset();
        if (!searchListEmpty(rs)) {
          if (first) return;
          compositeArticle_ = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
          break;
        }
        first = false;
        if (typed.size() == 1) {
          message = 224;
          return;
        }
        attempt.chop(1);
        if (attempt.isEmpty()) return;
      }
      // The shortened pattern may have matched several articles, so the list is narrowed to the
      // one taken from its first row.
      reopenList(from + QStringLiteral(" WHERE tbArticoli.NUMERO = ?") + order,
                 {compositeArticle_});
      const QString articleCode =
          DatSeekA->recordset()->field(QStringLiteral("CODICE")).toString().trimmed();
      // The match may be longer than the typed text: "AB9" shortened to "AB%" can find "AB123". No
      // variant part is left to cut off then, so the search ends with a message.
      if (typed.size() < articleCode.size()) {
        message = 224;
        return;
      }
      // What follows the article code is the beginning of the variant: "AB12X7" less "AB12" leaves
      // "X7", looked up as "X7%" among that article's variants.
      const QString variant = typed.mid(articleCode.size());
      db::RecordsetPtr found = db::Recordset::create();
      found->Open(QStringLiteral("SELECT NUMERO FROM tbVarianti WHERE NUMERO = ? AND "
                                 "RTRIM(CAST(CODICE AS VARCHAR(20))) LIKE ? LIMIT 1"),
                  listConnection(), db::adOpenKeyset, db::adLockOptimistic,
                  {compositeArticle_, QString(variant + QLatin1Char('%'))});
      // The variant recordset is handed to DatSeekVV even when it is empty, so the control doesn't
      // keep the variant of an earlier search.
      DatSeekVV->setRecordset(found);
      if (found->eof()) message = 191;
      return;
    }
    const QString pattern = typed + QLatin1Char('%');
    QString condition;
    QVariantList values;
    // Here one alternative code may lead to several articles, so the subquery keeps them all. The
    // other branch takes the first number found and asks for that article alone.
    if (s.FindA <= 5 && s.QrySel) {
      if (typed.isEmpty()) {
        condition = QStringLiteral(" > 0");
      } else {
        condition = QStringLiteral(" IN (SELECT NUMERO FROM tbCodAlt WHERE CODALT LIKE ?)");
        values << pattern;
      }
    } else {
      db::DataControl* codes = s.FindA >= 6 ? DatCodQta : DatSeekCodA;
      const QString sql =
          s.FindA >= 6 ? QStringLiteral("SELECT NUMERO FROM tbCodici WHERE CODICE LIKE ?")
                       : QStringLiteral("SELECT NUMERO FROM tbCodAlt WHERE CODALT LIKE ? LIMIT 1");
      db::RecordsetPtr found = db::Recordset::create();
      found->Open(sql, listConnection(), db::adOpenKeyset, db::adLockOptimistic, {pattern});
      codes->setRecordset(found);
      if (found->eof()) {
        message = 192;
        return;
      }
      const QVariant number = found->field(QStringLiteral("NUMERO")).Value();
      if (number.isNull()) return;
      condition = QStringLiteral(" = ?");
      values << number.toLongLong();
    }
    if (s.QrySel) {
      reopenList(from + QStringLiteral(" WHERE tbArticoli.NUMERO") + condition + order, values);
      return;
    }
    const db::RecordsetPtr rs = DatSeekA->recordset();
    if (searchListEmpty(rs)) return;
    rs->MoveFirst();
    // Without QrySel the branch above has always stored exactly one value, the article's number,
    // so value(0) is the row to look for.
    rs->Find(QStringLiteral("NUMERO = ") + db::sql::quote(values.value(0)));
    if (rs->eof()) message = 192;
  });
  if (message != 0) {
    searchInfo(message);
    MaskEdBox11->setFocus();
    // A backspace counts as an edit in QLineEdit and emits textEdited, which would start this
    // search again from within itself.
    const QSignalBlocker quiet(MaskEdBox11);
    if (!core::session().RicTab) MaskEdBox11->backspace();
  }
}

void frmSeekA::MaskEdBox16_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox16_LostFocus()"), [&] {
    core::SostApici(MaskEdBox16);
    const QString typed = MaskEdBox16->text().trimmed();
    if (typed.isEmpty() || searchListEmpty(DatSeekA->recordset())) return;
    ui::Hourglass hourglass;
    saveListEdit();
    // The supplier's code must match in full, unlike the other fields, which search by beginning.
    // One row is enough, and the list is then reduced to that article.
    const db::RecordsetPtr found = lookupRows(
        QStringLiteral("SELECT NUMERO FROM tbArtForn WHERE CODICE1 = ? LIMIT 1"), {typed});
    if (found->eof()) {
      searchInfo(192);
      MaskEdBox16->setFocus();
      return;
    }
    reopenList(searchFrom(vrf8->text()) + QStringLiteral(" WHERE tbArticoli.NUMERO = ?"),
               {found->field(QStringLiteral("NUMERO")).Value()});
  });
}

// Wires the fields to their searches. Without RicTab each edit searches at once; with RicTab the
// search waits until the field loses focus, so VerSql isn't run for every character.
void frmSeekA::connectSearches() {
  struct SearchField {
    ui::MaskEdBox* field;
    const char* column;
    bool blankSearches;  // a change to blank searches too
  };
  // With RicTab, emptying the code or description searches immediately, while CODICE1 and CODDS do
  // nothing when blank. Without RicTab the flag has no effect.
  const SearchField fields[] = {{MaskEdBox6, "CODICE", true},
                                {MaskEdBox7, "DESCRIZION", true},
                                {MaskEdBox10, "CODICE1", false},
                                {MaskEdBox19, "CODDS", false}};
  for (const SearchField& f : fields) {
    // The handlers outlive this function and its table, so they capture copies of the pointer,
    // column and flag rather than the table row.
    ui::MaskEdBox* field = f.field;
    const QString column = QString::fromLatin1(f.column);
    const bool blankSearches = f.blankSearches;
    connect(field, &QLineEdit::textEdited, this, [this, field, column, blankSearches] {
      const bool ricTab = core::session().RicTab;
      if (!ricTab || (blankSearches && field->text().trimmed().isEmpty())) VerSql(field, column);
    });
    core::onLostFocus(field, [this, field, column] {
      if (core::session().RicTab && !field->text().trimmed().isEmpty()) VerSql(field, column);
    });
  }
  connect(MaskEdBox11, &QLineEdit::textEdited, this, [this] {
    if (!core::session().RicTab) VerSqlMask11();
  });
  core::onLostFocus(MaskEdBox11, [this] {
    if (core::session().RicTab) VerSqlMask11();
  });
  for (ui::MaskEdBox* field : {MaskEdBox6, MaskEdBox7, MaskEdBox10, MaskEdBox19, MaskEdBox11})
    core::onGotFocus(
        field,
        [field] {
          // When a search only moves the cursor and runs at every character, entering a field
          // starts a new text, so the old one is removed.
          const core::Session& now = core::session();
          if (!now.QrySel && !now.RicTab) field->clear();
        },
        core::FocusRun::Now);
  core::onLostFocus(MaskEdBox16, [this] { MaskEdBox16_LostFocus(); });

  // Placeholder articles: their code and description can be typed into the list.
  connect(GridSeekA, &ui::DataGrid::rowColChange, this, [this] { GridSeekA_RowColChange(); });
  GridSeekA->setHookWritesCells(true);
  GridSeekA->setBeforeColUpdate(
      [this](int col, const QVariant& oldValue, const QVariant& newValue, bool& cancel) {
        GridSeekA_BeforeColUpdate(col, oldValue, newValue, cancel);
      });
}

void frmSeekA::GridSeekA_RowColChange() {
  if (ui::Tag(this) == QLatin1String("0")) return;
  core::runProcedure(QStringLiteral("Sect. GridSeekA_RowColChange()"), [&] {
    // Locked first and unlocked only for a valid article whose code begins with AutoCda, so every
    // early exit leaves the row read-only.
    GridSeekA->setAllowUpdate(false);
    if (!articleValid()) return;
    const QString code = DatSeekA->recordset()->field(QStringLiteral("CODICE")).toString();
    if (code.startsWith(core::session().AutoCda, Qt::CaseInsensitive))
      GridSeekA->setAllowUpdate(true);
  });
}

void frmSeekA::GridSeekA_BeforeColUpdate(int col, const QVariant& oldValue,
                                         const QVariant& newValue, bool& cancel) {
  // The list joins two tables and is read-only: the edit is written into tbArticoli by the
  // window, and the grid keeps its old value until the list is read again.
  cancel = true;
  // Only the first two columns, code and description, are written; an edit in any other column is
  // simply dropped.
  if (col != 0 && col != 1) return;
  core::ErrObject err;
  try {
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatSeekA->recordset();
    const QVariant number = rs->field(QStringLiteral("NUMERO")).Value();
    QString value = newValue.toString().trimmed().toUpper();
    QString column = QStringLiteral("DESCRIZION");
    if (col == 0) {
      column = QStringLiteral("CODICE");
      // The code is cut to 15 characters, or replaced by AutoCda when blank, before the duplicate
      // check, so the check sees exactly what would be stored. The article's own number is
      // excluded, otherwise its unchanged code would count as taken.
      value = value.left(15);
      if (value.isEmpty()) value = s.AutoCda;
      // Another article with that code, anywhere in the article table.
      const db::RecordsetPtr other = lookupRows(
          QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE CODICE = ? AND NUMERO <> ? LIMIT 1"),
          {value, number});
      if (!other->eof()) {
        searchInfo(159);
        return;
      }
    } else {
      value = value.left(50);
    }
    // The new value is already in capitals, so a stored "abc" confirmed unchanged differs from
    // "ABC" and is still written.
    if (value == oldValue.toString().trimmed()) return;
    const db::ConnectionPtr cn = listConnection();
    cn->Execute(
        QStringLiteral("UPDATE tbArticoli SET ") + column + QStringLiteral(" = ? WHERE NUMERO = ?"),
        {value, number});
    // The list is read again once the grid has finished its edit, back on the article.
    QTimer::singleShot(0, this, [this, rs, number] {
      core::runProcedure(QStringLiteral("Sect. GridSeekA_AfterColUpdate()"), [&] {
        // A search may have replaced the list before the timer fires. The article is then no
        // longer looked for, as the new list was read after the update.
        if (DatSeekA->recordset() != rs) return;
        rs->Requery();
        rs->MoveFirst();
        rs->Find(QStringLiteral("NUMERO = ") + db::sql::quote(number));
      });
    });
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

void frmSeekA::GridSeekA_MouseUp() {
  if (ui::Tag(this) == QLatin1String("0")) return;
  if (MaskEdBox1->isEnabled() && Cmd1->isEnabled()) return;
  // The guarded pointer turns null if the dialog is destroyed while exec runs, for instance
  // together with its parent window. It is tested before the result is read and again before the
  // delete.
  QPointer<pickers::frmSqlA> dlg;
  core::runProcedure(QStringLiteral("Sect. GridSeekA_MouseUp()"), [&] {
    const core::Session& s = core::session();
    ui::setHourglass();
    // The dialog registers itself under "Duecentouno" while it lives.
    dlg = new pickers::frmSqlA(this);
    dlg->setProperty("Tag", QStringLiteral("Condizioni"));
    dlg->setWindowTitle(core::DizionMsg(1220));
    const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    const std::pair<db::DataControl*, const char*> lists[] = {
        {dlg->DatGrupp, "SELECT CODICE_MRC, TIPO FROM tbGrpMrc ORDER BY TIPO"},
        {dlg->DatMarche, "SELECT * FROM tbMarche ORDER BY MARCA"},
        {dlg->DatCategorie, "SELECT * FROM tbSettori ORDER BY XXX"}};
    for (auto [control, sql] : lists)
      if (core::ApriDBAdo(dlg, control, varie, QString::fromLatin1(sql), cn, rs) != 0) return;
    dlg->Check1->setEnabled(false);
    ui::restorePointer();
    dlg->exec();
    // The list changes only if the dialog still carries the tag set above; with any other tag it
    // stays as it is.
    if (!dlg || dlg->property("Tag").toString() != QLatin1String("Condizioni")) return;
    saveListEdit();
    // The dialog's condition is built through the quoting helper.
    const QString where = pickers::sqlcond::whereClause(dlg->result());
    QString limit;
    if (s.FastExe && s.QrySel) limit = QStringLiteral(" LIMIT ") + QString::number(s.LimitMgTop);
    reopenList(searchFrom(vrf8->text()) + where + QStringLiteral(" ORDER BY ") +
                   (s.OrdCd == 1 ? QStringLiteral("Codice") : QStringLiteral("Descrizion")) + limit,
               {});
  });
  // Done outside the procedure so that the pointer is also restored when one of the dialog's lists
  // fails to open and the procedure ends early.
  ui::restorePointer();
  if (dlg) delete dlg.data();
}

}  // namespace lines
