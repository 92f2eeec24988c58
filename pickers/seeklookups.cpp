/*
 * Opens the common picker window on lookup tables (articles, accounts, currencies, cost centres,
 * causals, categories) and writes the chosen row back into the calling window's controls or
 * recordsets. A launcher fills a Member with its query, columns and layout, and runMember turns
 * that into a PickerLaunch, sets up the grid and hands the chosen row to a callback. The bank and
 * VAT lookups go through SeekXXXRs instead, and DescrPConti only reads a description. Launchers
 * mostly run inside guarded, so an exception ends in the error box; SeekAlqIva and DescrPConti let
 * it through to their caller.
 */
#include "pickers/seeklookups.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>
#include <functional>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "core/windows/caller.h"
#include "core/windows/lookups.h"
#include "docengine/rowprice.h"
#include "pickers/frmSeekXXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {
// The names of this file stay apart from the other launchers' of the library (unity build).
namespace seeklk {

// One grid column of a launcher's list: data field, caption (a text), width in twips and its
// alignment (left, centred).
struct ListColumn {
  const char* field;
  QString caption;
  // Handed to the grid column in twips as it stands, unlike the widget geometry in the layouts,
  // which is converted with TwipsToPixelsX first.
  int width;
  // The general value means that the column keeps the alignment it already has; runMember sets
  // only the others.
  ui::ColumnAlignment alignment = ui::dbgGeneral;
};

// What a launcher sets on its picker.
struct Member {
  QString tag;
  // Number of the caption text, not the text itself.
  int caption = 0;
  QString database;  // the data file's name, in the company folder unless `shared`
  // True takes the data file from PathAltro, false from PathDitta.
  bool shared = false;
  QString sql;
  QList<ListColumn> columns;
  QString variant;  // the translation variant; empty: no translation call
  // Runs last in the set-up, once the columns are defined and the grid is bound, so it can
  // override sizes and fill search fields.
  std::function<void(frmSeekXXX&)> layout;
};

// What a launch came to: the list did not open, a cancel, or a pick (the picker is still
// there with the chosen row current while `picked` runs).
enum class Ran { NotOpened, Cancelled, Picked };

// Returns after the picker has finished, with the outcome derived from which callbacks ran:
// neither gives NotOpened, prepare alone gives Cancelled, prepare and deliver give Picked. The
// callbacks capture locals by reference, so they must not outlive this call. Values needed
// afterwards have to be copied out inside `picked`.
Ran runMember(const Member& m, const std::function<void(frmSeekXXX&)>& picked,
              bool hourglass = true) {
  const core::Session& s = core::session();
  std::unique_ptr<ui::Hourglass> busy;
  // The wait cursor lasts until prepare has set up the list. If prepare is not reached, the
  // unique_ptr releases it when this function returns.
  if (hourglass) busy = std::make_unique<ui::Hourglass>();
  bool opened = false;
  PickerLaunch launch;
  launch.tag = m.tag;
  launch.caption = m.caption;
  launch.database = (m.shared ? s.PathAltro : s.PathDitta) + m.database;
  launch.sql = m.sql;
  launch.callerCode = QStringLiteral("00");
  launch.prepare = [&](PickerWindow& w) {
    opened = true;
    auto& p = static_cast<frmSeekXXX&>(w);
    ui::DataGrid* grid = p.GridXXX;
    for (int i = 0; i < m.columns.size(); ++i) {
      // Columns the grid already has are reused and missing ones are appended, so a list may have
      // more columns than the form was designed with.
      if (i >= grid->Columns().Count()) grid->Columns().Add(i);
      ui::DataGridColumn& c = grid->Columns()[i];
      c.setDataField(QString::fromLatin1(m.columns[i].field));
      c.setCaption(m.columns[i].caption);
      c.setWidth(m.columns[i].width);
      if (m.columns[i].alignment != ui::dbgGeneral) c.setAlignment(m.columns[i].alignment);
    }
    if (!m.variant.isEmpty()) core::DizionForm(0, QStringLiteral("frmSeekXXX"), &p, m.variant);
    // Bound only after the columns have their data fields.
    grid->setDataSource(p.DatXXX);
    if (m.layout) m.layout(p);
    busy.reset();
  };
  // Stays Cancelled unless deliver runs, so a window closed without a choice needs no signal of
  // its own.
  Ran ran = Ran::Cancelled;
  launch.deliver = [&](PickerWindow& w) {
    ran = Ran::Picked;
    picked(static_cast<frmSeekXXX&>(w));
    ui::DoEvents();
  };
  launchPicker(std::make_unique<frmSeekXXX>(), launch);
  return opened ? ran : Ran::NotOpened;
}

// Runs a launcher's body with the common error box, which is always passed the error state.
void guarded(const std::function<void()>& body) {
  // Stays in its initial state when the body succeeds. A `return` inside a body leaves only the
  // lambda, so early exits still reach MsgErrore below.
  core::ErrObject err;
  try {
    body();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

// A null column comes back as an empty string, so the text targets never have to deal with null.
QString fieldText(db::Recordset& rs, const char* field) {
  return rs.field(field).Value().toString();
}

// The text of a target control (a text or masked box), and its write.
QString targetText(QWidget* w) {
  if (auto* m = qobject_cast<ui::MaskEdBox*>(w)) return m->Text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  // Other kinds of control are reached by object name through their top-level window, so the
  // widget must carry the name that window knows it by.
  return core::callerText(w->window(), w->objectName());
}
void setTargetText(QWidget* w, const QString& text) {
  if (auto* m = qobject_cast<ui::MaskEdBox*>(w)) return m->setText(text);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->setText(text);
  core::setCallerText(w->window(), w->objectName(), text);
}
void focusWhenEnabled(QWidget* w) {
  if (w->isEnabled()) w->setFocus();
}

void info(const QString& text) {
  ui::Dialogs::msgBox(text, ui::vbInformation, ui::Dialogs::programTitle());
}

// The masked search field of a picker: blank prompts, ">" and `length` free characters.
void searchMask(ui::MaskEdBox* box, int length) {
  box->setPromptChar(QLatin1Char(' '));
  box->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  box->setMaxLength(length);
}

// A write of one column of a data control's current row, saved.
void saveColumn(QWidget* caller, const char* dataControl, const QString& column,
                const QVariant& value) {
  core::AggRecAdo(1, core::dataControl(caller, QString::fromLatin1(dataControl))->recordset(),
                  column, value);
}

// The category of a document row, a price list row, an article or a document head.
void pickCategory(int mode, QWidget* caller, const QString& column) {
  Member m;
  m.tag = QStringLiteral("Categoria");
  m.caption = 805;
  m.database = QStringLiteral("VARIE.mdf");
  m.shared = true;
  m.sql = QStringLiteral("SELECT * FROM tbSettori ORDER BY XXX");
  m.columns = {{"CODICE", QStringLiteral("Cod."), 800, ui::dbgCenter},
               {"XXX", QStringLiteral("Categoria"), 3300}};
  m.variant = QStringLiteral("00805");
  m.layout = [](frmSeekXXX& p) {
    searchMask(p.MaskEdBox1, 30);
    p.MaskEdBox1->move(ui::TwipsToPixelsX(1480, &p), p.MaskEdBox1->y());
  };
  QVariant code = 0;
  // The code is converted to a number while the picker still holds its row; a null CODICE becomes
  // 0.
  const Ran ran = runMember(m, [&](frmSeekXXX& p) {
    code = p.DatXXX->recordset()->field("CODICE").Value().toLongLong();
  });
  // Only a list that failed to open leaves the column alone. A cancel carries on with the initial
  // 0, which is how a category is cleared.
  if (ran == Ran::NotOpened) return;
  // Mode 3 is a document row, 4 a price list row and 5 an article; 6, the remaining mode
  // ElabCampoDoc sends here, falls to the document head.
  const char* target = mode == 3   ? "DatMovv"
                       : mode == 4 ? "DatListP"
                       : mode == 5 ? "DatArticol"
                                   : "DatMov";
  if (mode == 5) {
    if (auto* check = qobject_cast<QAbstractButton*>(core::control(caller, "Check1")))
      check->setChecked(true);
  }
  saveColumn(caller, target, column, code);
}

// The VAT code of the current document row and, when it changed, the row's price.
void pickRowRate(QWidget* caller, const QString& option) {
  db::Recordset::Ptr rows = core::dataControl(caller, QStringLiteral("DatMovv"))->recordset();
  // The rate code is read before the lookup overwrites it in the same row. Null counts as 0, so
  // going from null to 0 is not a change.
  const QVariant before = rows->field("ALIQCOD").Value();
  const qlonglong was = before.isNull() ? 0 : before.toLongLong();
  SeekAlqIva(rows);
  auto* grid = core::child<ui::DataGrid>(caller, QStringLiteral("GridMovv"));
  const QVariant after = rows->field("ALIQCOD").Value();
  if (after.isNull()) {
    grid->setFocus();
    return;
  }
  // An unchanged code leaves the price as it is, and the option ** asks for the code alone without
  // recalculation.
  if (after.toLongLong() == was || option == QLatin1String("**")) return;
  // The VAT-inclusive total (column k) follows the new rate (k - 1) from the row's total
  // (k - 2) by the rows' own price rule; the total and the unit prices stay.
  const int k = option == QLatin1String("*") ? 16 : 14;
  // The positions are grid columns, not recordset fields. With option * the total comes from
  // column 14, the rate from 15 and the result goes to 16; otherwise they are 12, 13 and 14.
  // Reordering the grid's columns means changing k.
  ui::DataGridColumns& cols = grid->Columns();
  docengine::RowPrices prices;
  prices.T = cols[k - 2].Value().toDouble();
  prices.vatRate = cols[k - 1].Value().toDouble();
  const core::Session& s = core::session();
  prices = docengine::rowPrice(prices, docengine::kRowVat,
                               {.noFatMlt = s.NoFatMlt, .dcCalc = s.DcCalc, .decimals = s.NumDecD});
  // Written through the field behind the grid column, so the column's data field decides which
  // database column receives the total.
  rows->field(cols[k].DataField()).setValue(prices.vatTotal);
  // The grid commits the row and moves on, as after the user's own Down arrow.
  grid->setFocus();
  // sendEvent delivers the key before it returns, so the grid has handled it by the time Check2 is
  // ticked below.
  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(grid, &down);
  const QString tag = ui::Tag(caller);
  // Windows whose tag starts with one of these two texts do not get Check2 ticked; elsewhere it is
  // ticked if the window has one.
  if (!tag.startsWith(QLatin1String("Gestione Commesse")) &&
      !tag.startsWith(QLatin1String("Gestione Preventivi"))) {
    if (auto* check = qobject_cast<QAbstractButton*>(core::control(caller, "Check2")))
      check->setChecked(true);
  }
}

}  // namespace seeklk
}  // namespace

using namespace seeklk;

// Each target is optional: a null pointer skips that value. The tag target receives the article's
// CODICE in its Tag, not its NUMERO. A cancel changes nothing, because the writes happen only in
// the pick callback.
void SeekArtCod(QWidget* number, QWidget* code, QWidget* description, QWidget* tagTarget) {
  guarded([&] {
    const core::Session& s = core::session();
    Member m;
    m.tag = QStringLiteral("Articoli di Magazzino");
    m.caption = 1393;
    m.database = QStringLiteral("ARTICOLI.mdf");
    // A fast opening on query-by-selection shows an empty list until the user searches.
    m.sql = QStringLiteral("SELECT NUMERO, CODICE, DESCRIZION FROM tbArticoli ORDER BY ") +
            (s.OrdCd == 1 ? "CODICE" : "DESCRIZION") +
            (s.FastExe && s.QrySel ? QStringLiteral(" LIMIT 0") : QString());
    m.columns = {{"CODICE", core::DizionMsg(1084), 1700},
                 {"DESCRIZION", core::DizionMsg(787), 7000}};
    m.layout = [](frmSeekXXX& p) {
      p.resize(ui::TwipsToPixelsX(10000, &p), p.height());
      // The grid is kept 675 twips narrower than the window: 10000 - 675 = 9325, enough for the
      // two columns' 1700 + 7000 = 8700.
      p.GridXXX->setFixedWidth(ui::TwipsToPixelsX(10000 - 675, &p));
      p.MaskEdBox1->setFixedWidth(ui::TwipsToPixelsX(1630, &p));
      p.MaskEdBox2->setVisible(true);
      p.MaskEdBox2->move(ui::TwipsToPixelsX(2340, &p), p.MaskEdBox2->y());
      p.MaskEdBox2->setFixedWidth(ui::TwipsToPixelsX(4640, &p));
      searchMask(p.MaskEdBox2, 50);
    };
    runMember(m, [&](frmSeekXXX& p) {
      db::Recordset& r = *p.DatXXX->recordset();
      if (number) setTargetText(number, fieldText(r, "NUMERO"));
      if (code) setTargetText(code, fieldText(r, "CODICE"));
      if (description) setTargetText(description, fieldText(r, "DESCRIZION"));
      if (tagTarget) ui::SetTag(tagTarget, fieldText(r, "CODICE"));
    });
  });
}

// `selection` is both input and output. The value ** limits the list to codes starting with 9, *
// sets no limit and receives the chosen description on a pick, and other text gives the required
// first character of the account. An empty order column means CODCONTO.
void SeekPConti(QWidget* target, QString& selection, const QString& orderColumn) {
  guarded([&] {
    const core::Session& s = core::session();
    const QString column = orderColumn.isEmpty() ? QStringLiteral("CODCONTO") : orderColumn;
    // The column name is spliced into the SQL as it is and cannot be quoted like a value, so only
    // a plain identifier may pass. Anything else raises error 5, which guarded reports.
    if (!db::sql::isIdentifier(column))
      throw core::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    const bool bySelection = s.QrySel1 && !s.RicTab;
    // The object name alone decides that the target is a masked box, and the static_cast below
    // relies on it: a control named Mask... must be a MaskEdBox.
    const bool masked = target->objectName().startsWith(QLatin1String("Mask"));
    const QString typed = targetText(target).trimmed();
    // The condition on the accounts: a quoted prefix, or (by selection) the bare typed text
    // that the picker's search field narrows the list with.
    QString condition;
    QString prefix;
    QString prefixColumn = column;
    if (selection == QLatin1String("**")) {
      prefix = QStringLiteral("9");
      prefixColumn = QStringLiteral("CODCONTO");
    } else if (selection != QLatin1String("*")) {
      // Only the first characters are compared. With selection 4, typed 512 is refused with a
      // message and no list opens, while typed 41 goes on. An empty field or a blank selection
      // skips the check.
      if (!selection.trimmed().isEmpty() && !typed.isEmpty() &&
          typed.left(1) != selection.left(1)) {
        info(core::DizionMsg(225) + QStringLiteral(" '") + selection + QStringLiteral("'!"));
        if (masked) {
          auto* box = static_cast<ui::MaskEdBox*>(target);
          setTargetText(target, QString());
          box->setSelStart(0);
          box->setSelLength(6);
          box->setFocus();
        }
        return;
      }
      // Six characters are a complete account code, so there is nothing to look up. A shorter
      // entry becomes the prefix, and an empty one leaves the list without a prefix condition. A
      // target that is not masked uses the selection as prefix, its own text serving only the
      // check above.
      if (masked) {
        if (typed.length() == 6) return;
        prefix = typed;
      } else {
        prefix = selection.trimmed();
      }
    }
    // Prefix 41 on CODCONTO gives: AND RTrim(CODCONTO) LIKE '41%'. The leading AND is there
    // because the text is appended to an existing WHERE clause.
    if (!prefix.isEmpty())
      condition = " AND RTrim(" + prefixColumn + ") LIKE " + db::sql::quoteText(prefix + '%');
    Member m;
    m.tag = QStringLiteral("Elenco SottoConti");
    m.caption = 1126;
    m.database = QStringLiteral("CONTAB.mdf");
    m.sql = QStringLiteral("SELECT CODCONTO, DESCR1, DESCR2 FROM tbPConti");
    // Only full six-character accounts other than 999999 are listed. By selection the statement
    // goes out with no filter and no order, and the prefix is put into a search field in the
    // layout instead.
    if (!bySelection)
      m.sql += " WHERE CODCONTO <> '999999' AND length(RTrim(CODCONTO)) = 6" + condition +
               " ORDER BY " + column;
    m.columns = {{"CODCONTO", QStringLiteral("Codice"), 850, ui::dbgLeft},
                 {"DESCR1", QStringLiteral("Descrizione Conto"), 3300}};
    m.variant = QStringLiteral("01126");
    // Read before the launch, since `selection` may be changed after it. The ** list hides the
    // order frame.
    const bool orderOptions = selection != QLatin1String("**");
    m.layout = [&](frmSeekXXX& p) {
      p.resize(ui::TwipsToPixelsX(5460, &p), p.height());
      p.GridXXX->setFixedWidth(ui::TwipsToPixelsX(4725, &p));
      p.MaskEdBox2->setVisible(true);
      p.MaskEdBox2->setPromptChar(QLatin1Char(' '));
      p.MaskEdBox2->setMask(QStringLiteral("######"));
      p.MaskEdBox1->move(ui::TwipsToPixelsX(1540, &p), p.MaskEdBox1->y());
      searchMask(p.MaskEdBox1, 30);
      p.Frame1->setVisible(orderOptions);
      // An order column other than these two has no matching search field, so the prefix is not
      // placed anywhere.
      if (bySelection && !prefix.isEmpty()) {
        // The typed text goes into the search field of the list's order; the picker's
        // accounting re-query narrows the list.
        if (column == QLatin1String("CODCONTO")) {
          p.MaskEdBox2->setText(prefix);
        } else if (column == QLatin1String("DESCR1")) {
          p.MaskEdBox1->setText(prefix);
          p.MaskEdBox1->setSelStart(prefix.length());
        }
      }
    };
    QString code;
    QString description;
    // The values are copied out because the target is written only after the picker has gone, when
    // its recordset can no longer be used.
    const Ran ran = runMember(m, [&](frmSeekXXX& p) {
      db::Recordset& r = *p.DatXXX->recordset();
      code = fieldText(r, "CODCONTO");
      description = fieldText(r, "DESCR1");
    });
    if (ran == Ran::NotOpened) return;
    if (ran == Ran::Picked) {
      setTargetText(target, code);
      focusWhenEnabled(target);
      if (selection == QLatin1String("*")) selection = description;
      return;
    }
    // Reached on a cancel only. A target that still has text is emptied if the user answers Yes;
    // an empty one, or one whose name starts with GRID in any case, is left without asking. Focus
    // returns to the target either way.
    if (!targetText(target).trimmed().isEmpty() &&
        !target->objectName().toUpper().startsWith(QLatin1String("GRID")) &&
        ui::Dialogs::msgBox(core::DizionMsg(230), ui::vbYesNo + ui::vbQuestion,
                            ui::Dialogs::programTitle()) == ui::vbYes)
      setTargetText(target, QString());
    focusWhenEnabled(target);
  });
}

// Mode 3 uses only `header` and mode 4 only `rows`, so the other control is not touched. In other
// modes the list opens but a pick writes nothing.
void SeekXPConti(int mode, const SeekCondition& extra, db::DataControl* header,
                 db::DataControl* rows, QWidget* caller) {
  Q_UNUSED(caller);
  guarded([&] {
    Member m;
    m.tag = QStringLiteral("Piano Conti Analitico");
    m.caption = 1171;
    m.database = QStringLiteral("CONTAB.mdf");
    // Codes of four characters or fewer are left out of the list. The caller's extra condition is
    // added with AND, so one containing OR must bring its own parentheses.
    m.sql = QStringLiteral("SELECT * FROM tbXPConti WHERE length(RTrim(CODCONTO)) > 4") +
            (extra.isEmpty() ? QString() : " AND " + extra.text()) + " ORDER BY CODCONTO";
    m.columns = {{"CODCONTO", QStringLiteral("Codice"), 850},
                 {"DESCR1", QStringLiteral("Descrizione"), 3000}};
    m.variant = QStringLiteral("01171");
    runMember(m, [&](frmSeekXXX& p) {
      db::Recordset& r = *p.DatXXX->recordset();
      if (mode == 3) {
        header->recordset()->field("ANALIT").setValue(r.field("CODCONTO").Value());
      } else if (mode == 4) {
        // Five columns are copied from the account under the same names, so both tables must have
        // them; DATACONS is the session's login date, not a value of the account.
        core::writeCallerRow(rows, 1, [&](db::Recordset& row) {
          for (const char* c : {"CODCONTO", "TIPOCONTO", "TIPOCOSTO", "SPECIFCOSTO", "CODCENTROC"})
            row.field(c).setValue(r.field(c).Value());
          row.field("DATACONS").setValue(core::session().DataLogin);
        });
      }
    });
  });
}

// The document code chooses the destination: the listed documents take name, exchange rate and
// decimals into DatMov, 50 and 51 take only the name there, and other codes write to DatPN.
void SeekValuta(QWidget* caller, const QString& documentCode) {
  guarded([&] {
    Member m;
    m.tag = QStringLiteral("Valute");
    m.caption = 1124;
    m.database = QStringLiteral("VARIE.mdf");
    m.shared = true;
    m.sql = QStringLiteral("SELECT * FROM tbValute ORDER BY XXX");
    m.columns = {{"CODICE", QStringLiteral("Cod."), 600, ui::dbgCenter},
                 {"SIGLA", QStringLiteral("Sigla"), 700, ui::dbgCenter},
                 {"XXX", QStringLiteral("Valute"), 3300}};
    m.variant = QStringLiteral("01124");
    m.layout = [](frmSeekXXX& p) { searchMask(p.MaskEdBox1, 30); };
    static const QStringList kDocuments{"5", "6", "7", "4000", "4001", "603", "3000"};
    runMember(m, [&](frmSeekXXX& p) {
      db::Recordset& r = *p.DatXXX->recordset();
      // A null or zero factor does not overwrite CAMBIO: 1.08 replaces the rate, 0 leaves the one
      // already there. Name and decimals are still written.
      const QVariant factor = r.field("EXTRAEURO").Value();
      const bool document = kDocuments.contains(documentCode);
      const bool nameOnly =
          documentCode == QLatin1String("50") || documentCode == QLatin1String("51");
      if (document || nameOnly) {
        db::Recordset& head = *core::dataControl(caller, QStringLiteral("DatMov"))->recordset();
        // The name is cut to 30 characters before trimming, so it can end up shorter but not
        // longer. The DatPN branch stores it uncut.
        head.field("VALUTA").setValue(fieldText(r, "XXX").left(30).trimmed());
        if (nameOnly) return;
        if (!factor.isNull() && factor.toDouble() > 0) head.field("CAMBIO").setValue(factor);
        head.field("NUMDEC").setValue(r.field("DECIMALI").Value());
        return;
      }
      db::Recordset& entry = *core::dataControl(caller, QStringLiteral("DatPN"))->recordset();
      entry.field("VALUTA").setValue(r.field("XXX").Value());
      // Here a factor other than zero is accepted, while the document branch requires one above
      // zero.
      if (!factor.isNull() && factor.toDouble() != 0) entry.field("CAMBIO").setValue(factor);
      entry.field("NUMDEC").setValue(r.field("DECIMALI").Value());
    });
  });
}

// Needs an open recordset with at least one row to receive the centre; otherwise the user gets a
// message and the picker is not opened. Only mode 3 writes the choice.
void SeekCdC(int mode, db::DataControl* rows, QWidget* caller) {
  Q_UNUSED(caller);
  guarded([&] {
    db::Recordset::Ptr rs = rows->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0) {
      info(core::DizionMsg(229));
      return;
    }
    Member m;
    m.tag = QStringLiteral("Centri di Costo");
    m.caption = 1041;
    m.database = QStringLiteral("CONTAB.mdf");
    m.sql = QStringLiteral("SELECT NUMERO, CENTRO FROM tbXCdC");
    m.columns = {{"NUMERO", QStringLiteral("Cod."), 800, ui::dbgCenter},
                 {"CENTRO", QStringLiteral("Centro"), 3100}};
    m.variant = QStringLiteral("01041");
    runMember(m, [&](frmSeekXXX& p) {
      if (mode != 3) return;
      // Taken from the picker's row first, then captured by the writer that fills the caller's
      // row.
      const QVariant centre = p.DatXXX->recordset()->field("NUMERO").Value();
      core::writeCallerRow(rows, 1,
                           [&](db::Recordset& row) { row.field("CODCENTROC").setValue(centre); });
    });
  });
}

// Mode 1 puts the number into Text2; other modes put the number into Text1 and the causal's name
// into MaskEdBox1.
void SeekXCaus(int mode, QWidget* caller) {
  guarded([&] {
    Member m;
    m.tag = QStringLiteral("Causali Analitiche");
    m.caption = 1163;
    m.database = QStringLiteral("CONTAB.mdf");
    m.sql = QStringLiteral("SELECT NUMERO, CAUSALE, TIPOCAUS FROM tbXCaus");
    m.columns = {{"NUMERO", QStringLiteral("Cod."), 800, ui::dbgCenter},
                 {"CAUSALE", QStringLiteral("Causale"), 2900},
                 {"TIPOCAUS", QStringLiteral("Tipo"), 600, ui::dbgCenter}};
    m.variant = QStringLiteral("01163");
    QString number;
    QString causal;
    const Ran ran = runMember(
        m,
        [&](frmSeekXXX& p) {
          db::Recordset& r = *p.DatXXX->recordset();
          number = fieldText(r, "NUMERO");
          causal = fieldText(r, "CAUSALE");
        },
        false);
    // A cancel goes on with both strings empty and so clears the target controls; only a list that
    // did not open leaves them as they were.
    if (ran == Ran::NotOpened) return;
    if (mode == 1) {
      core::setCallerText(caller, QStringLiteral("Text2"), number);
    } else {
      core::setCallerText(caller, QStringLiteral("Text1"), number);
      core::setCallerText(caller, QStringLiteral("MaskEdBox1"), causal);
    }
  });
}

// Dispatches an action on a document field. Modes 1 and 11 flip a boolean in the row or the head,
// 2 picks the row's VAT code, 3 to 6 pick a category, and other modes do nothing. `column` is a
// field name except in mode 2, where it carries the option * or ** for pickRowRate.
void ElabCampoDoc(int mode, QWidget* caller, const QString& column) {
  guarded([&] {
    if (mode == 1 || mode == 11) {
      db::Recordset::Ptr rs = core::dataControl(caller, mode == 1 ? QStringLiteral("DatMovv")
                                                                  : QStringLiteral("DatMov"))
                                  ->recordset();
      const QVariant v = rs->field(column).Value();
      // A boolean column holds 0 or -1 (True); a null reads as False.
      core::AggRecAdo(1, rs, column, v.toLongLong() != 0 ? 0 : -1);
    } else if (mode == 2) {
      pickRowRate(caller, column);
    } else if (mode >= 3 && mode <= 6) {
      pickCategory(mode, caller, column);
    }
  });
}

void SeekBancaInc(QWidget* caller, db::DataControl* header) {
  guarded([&] {
    // The due-date search has no record to write the bank into: no object (91), before a
    // pick that could go nowhere.
    if (ui::Tag(caller) == QLatin1String("Ricerca di Scadenze") || !header)
      throw core::RuntimeError(91,
                               QStringLiteral("Object variable or With block variable not set"));
    // The whole recordset is passed on, so the bank is written to whichever row of the header is
    // current.
    SeekXXXRs(QStringLiteral("Banche"), caller, header->recordset());
  });
}

// Passes no caller window, only the recordset. pickRowRate relies on the new code being in the
// current row's ALIQCOD when this returns.
void SeekAlqIva(const db::Recordset::Ptr& rs) {
  SeekXXXRs(QStringLiteral("Aliquote Iva"), nullptr, rs);
}

// Borrows the caller's recordset to run its query: earlier rows and position are lost, and it
// stays open on the account query afterwards. A null or blank code returns an empty string without
// touching it, and an unknown account also gives an empty string.
QString DescrPConti(const QVariant& code, const db::Recordset::Ptr& rs) {
  if (code.isNull() || code.toString().trimmed().isEmpty()) return QString();
  QString text = code.toString();
  core::SostApici(text);
  // Taken before the recordset is closed, so that the same connection can be used to open it
  // again.
  const db::Connection::Ptr cn = rs->ActiveConnection();
  if (rs->isOpen()) rs->Close();
  rs->Open("SELECT DESCR1 FROM tbPConti WHERE CODCONTO = " + db::sql::quoteText(text), cn);
  if (rs->eof()) return QString();
  return rs->field("DESCR1").Value().toString();
}

}  // namespace pickers
