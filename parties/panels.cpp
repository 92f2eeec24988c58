/*
 * Dresses one window class, frmClientiAS, as three different panels: e-mail addresses, discounts
 * per goods group, and the advances of a journal registration. Each opener passes its set-up as a
 * lambda to openPanel, which runs it under the hourglass before the window is shown; the set-up
 * arranges grid columns, card fields and tools and opens the list into DatSedi_. Only if it
 * returns true without an error does showAndUnload run the window modally, and the window is
 * closed in either case. The openers therefore return after the user has finished. Two of them are
 * also registered by name.
 */
#include "parties/panels.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docdialogs/dblist.h"
#include "parties/frmClientiAS.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Callers use the result without a test, so `name` must be a tool that the window has put in its
// band.
ui::Tool* tool(frmClientiAS& w, const char* name) {
  return w.ActiveBar21_->tool(core::kBand, QLatin1String(name));
}

// A column of the panel's list: its field, width (twips, 0: as it is), heading.
ui::DataGridColumn& column(frmClientiAS& w, int index, const char* field, double width,
                           const QString& heading) {
  // Missing columns are added up to `index`, so a panel can set up a grid that starts empty. Each
  // call also makes the column visible, which is why a column meant to stay hidden is hidden after
  // the call.
  ui::DataGridColumns& cols = w.GridSedi_->Columns();
  while (cols.Count() <= index) cols.Add(cols.Count());
  ui::DataGridColumn& c = cols[index];
  c.setDataField(QString::fromLatin1(field));
  if (width > 0) c.setWidth(width);
  c.setCaption(heading);
  c.setVisible(true);
  return c;
}

// Shows the panel modally once its list is open, then unloads it: the openers' ending.
void showAndUnload(frmClientiAS& w, bool opened, const core::ErrObject& before) {
  // An error from the set-up arrives in `before` and skips the window; one thrown while the window
  // runs takes its place. Either way it is passed to MsgErrore after the pointer is restored and
  // before the window closes.
  core::ErrObject err = before;
  if (opened && err.Number == 0) {
    try {
      ui::restorePointer();
      w.exec();
    } catch (const std::exception& e) {
      err = core::ErrObject::from(e);
    }
  }
  ui::restorePointer();
  core::MsgErrore(err);
  w.close();
}

QString database(const char* name) { return core::session().PathDitta + QLatin1String(name); }

// `setup` returns false when the list could not be opened; a standard exception from it is turned
// into an ErrObject here. Both lead to showAndUnload, so the window gets closed instead of being
// left half set up.
template <class Setup>
void openPanel(frmClientiAS& w, Setup setup) {
  core::ErrObject err;
  bool opened = false;
  try {
    ui::setHourglass();
    // The window's own texts first: the panel's texts of its use stay over them.
    core::DizionForm(core::kWindowTextsEdition, QStringLiteral("frmClientiAS"), &w);
    opened = setup();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  showAndUnload(w, opened, err);
}

}  // namespace

// An `owner` that has a recordset limits the list to its current record; a null one, or one
// without a recordset, lists the whole table, with the RIFDESSTD column shown in addition.
void ApriEmailCF(frmClientiAS& w, db::DataControl* owner, const QString& databaseName,
                 const QString& ownerTable, bool editable) {
  openPanel(w, [&] {
    const bool withOwner = owner && owner->recordset();
    const bool contracts =
        databaseName.compare(QLatin1String("CONTRATTI"), Qt::CaseInsensitive) == 0;
    ui::SetTag(&w, QStringLiteral("E-mail"));
    w.setWindowTitle(core::DizionMsg(961));
    // The list.
    column(w, 0, "EMAIL", 4200, QStringLiteral("E-mail"));
    column(w, 1, "INTERNET", 4200, core::DizionMsgFrm(170440, QStringLiteral("tbForm")));
    column(w, 2, "REFERENTE", withOwner ? 2600 : 1600,
           core::DizionMsgFrm(170441, QStringLiteral("tbForm")))
        .setAlignment(ui::dbgLeft);
    ui::DataGridColumn& number =
        column(w, 3, "RIFDESSTD", 1050, core::DizionMsgFrm(170442, QStringLiteral("tbForm")));
    number.setAlignment(ui::dbgCenter);
    number.setVisible(!withOwner);
    column(w, 4, "SQZ", 0, QString()).setVisible(false);
    // The card.
    w.Label3_->hide();
    w.DBCombo3_->hide();
    w.bind(w.DBCombo3_, QString(), editable);
    w.Label11_->setText(QStringLiteral("E-mail"));
    w.MaskEdBox55_->setMask(QString());
    w.MaskEdBox55_->setMaxLength(60);
    w.bind(w.MaskEdBox55_, QStringLiteral("EMAIL"), editable);
    for (ui::MaskEdBox* b : {w.MaskEdBox56_, w.MaskEdBox58_, w.MaskEdBox59_, w.MaskEdBox60_}) {
      w.bind(b, QString(), editable);
      b->hide();
    }
    w.Label18_->setText(core::DizionMsgFrm(170440, QStringLiteral("tbForm")));
    w.bind(w.MaskEdBox57_, QStringLiteral("INTERNET"), editable);
    w.Command5_->hide();
    w.Label2_->setText(core::DizionMsgFrm(170443, QStringLiteral("tbForm")));
    w.Text18_->setMaxLength(50);
    w.bind(w.Text18_, QStringLiteral("REFERENTE"), editable);
    if (auto* note = qobject_cast<ui::MaskEdBox*>(w.Text16_)) note->setMask(QString());
    w.Text16_->setMaxLength(50);
    w.bind(w.Text16_, QStringLiteral("NOTE"), editable);
    w.Label1_->setText(core::DizionMsgFrm(170444, QStringLiteral("tbForm")));
    w.Text21_->setMaxLength(20);
    w.bind(w.Text21_, QStringLiteral("INTERCODC"), editable);
    w.usePassword(editable);
    const std::pair<QCheckBox*, const char*> checks[] = {
        {w.Check16_, "SENDFATMAIL"}, {w.Check166_, "SENDFATMAILD"}, {w.Check1666_, "SPECC"}};
    for (const auto& [box, field] : checks) {
      w.bind(box, QString::fromLatin1(field), editable);
      box->show();
    }
    const bool customers = ownerTable.compare(QLatin1String("tbClienti"), Qt::CaseInsensitive) == 0;
    w.bind(w.Check17_, customers ? QStringLiteral("RIFORDF") : QString(), editable);
    w.Check17_->setVisible(customers);
    w.Command1_->show();
    w.Command1_->setEnabled(editable);
    w.Label8_->show();
    w.Text4_->show();
    w.bind(w.Text4_, QStringLiteral("RIFDESSTD"), editable);
    w.Text22_->hide();
    w.Label22_->hide();
    w.Command22_->hide();
    core::DizionForm(0, w.objectName(), &w);
    // The second call asks for the texts of this panel, under message number 961 padded to five
    // digits; it follows the general call so that they are not overwritten by it.
    core::DizionForm(0, w.objectName(), &w, QStringLiteral("00961"));
    // The toolbar.
    tool(w, "Nuova Sede")->setVisible(withOwner);
    tool(w, "Email")->setVisible(true);
    tool(w, "Internet")->setVisible(true);
    ui::Tool* cliFor = tool(w, "CliFor");
    cliFor->setVisible(!withOwner && !contracts);
    cliFor->setCaption(core::DizionMsg(772));
    w.ActiveBar21_->RecalcLayout();
    // The third letter of the table's name picks the address table: tbClienti gives C and
    // tbEmailC, tbFornitori gives F and tbEmailF. For any other owner SpcTB is empty and tbEmail
    // itself is read.
    const QString letter = ownerTable.mid(2, 1).toUpper();
    w.SpcTB =
        (customers || ownerTable.compare(QLatin1String("tbFornitori"), Qt::CaseInsensitive) == 0)
            ? letter
            : QString();
    QVariant key;
    // A contract is identified by NUMERO_DOC, other owners by CODICE, but both are matched against
    // CODICE of the address table.
    if (withOwner)
      key = owner->recordset()
                ->field(contracts ? QStringLiteral("NUMERO_DOC") : QStringLiteral("CODICE"))
                .Value();
    QString sql = QStringLiteral("SELECT * FROM tbEmail") + w.SpcTB;
    if (withOwner) sql += QStringLiteral(" WHERE CODICE = ") + db::sql::quote(key);
    sql += QStringLiteral(" ORDER BY EMAIL");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(&w, w.DatSedi_, database(contracts ? "CONTRATTI.mdf" : "CLIENTI.mdf"), sql,
                        cn, rs) != 0)
      return false;
    if (withOwner) {
      w.Text1_->setText(key.toString());
    } else {
      w.MaskEdBox13_->show();
      w.resize(w.width(), ui::TwipsToPixelsY(8000, &w));
    }
    w.SSTab1_Click(0);
    return true;
  });
}

// The owner's CODICE filters on CODICE_CF; without an owner all rows of tbListGrp are listed. Only
// the grid is set up, since tab 1 is hidden and no card field is bound here.
void ApriListGrp(frmClientiAS& w, db::DataControl* owner, bool editable) {
  openPanel(w, [&] {
    const bool withOwner = owner && owner->recordset();
    ui::SetTag(&w, QStringLiteral("Listini per Gruppo Merceologico"));
    w.setWindowTitle(core::DizionMsg(1182));
    core::DizionForm(0, w.objectName(), &w);
    w.SSTab1_->setTabVisible(1, false);
    // A new row needs an owner to belong to, so the tool stays off in the full list even when
    // editing is allowed.
    tool(w, "Nuova Sede")->setEnabled(withOwner && editable);
    tool(w, "Stampa")->setEnabled(true);
    ui::Tool* groups = tool(w, "Internet");
    groups->setVisible(true);
    groups->setCaption(core::DizionMsgFrm(170445, QStringLiteral("tbForm")));
    groups->setToolTip(core::DizionMsg(1434));
    ui::Tool* articles = tool(w, "CliFor");
    articles->setVisible(true);
    articles->setCaption(core::DizionMsgFrm(170446, QStringLiteral("tbForm")));
    articles->setToolTip(core::DizionMsg(1435));
    w.ActiveBar21_->RecalcLayout();
    w.GridSedi_->setAllowUpdate(editable);
    column(w, 0, "NOMINATIVO", 3500, core::DizionMsg(1086));
    ui::DataGridColumn& group =
        column(w, 1, "CODICE_MRC", 1200, core::DizionMsgFrm(170447, QStringLiteral("tbForm")));
    group.setAlignment(ui::dbgCenter);
    group.setButton(true);
    column(w, 2, "TIPO", 800, core::DizionMsg(1143));
    column(w, 3, "NOTE", 3100, core::DizionMsgFrm(170448, QStringLiteral("tbForm")));
    const std::pair<const char*, QString> discounts[] = {
        {"SCONTO", core::DizionMsgFrm(170449, QStringLiteral("tbForm"))},
        {"SCONTO1", core::DizionMsgFrm(170450, QStringLiteral("tbForm"))},
        {"SCONTO2", core::DizionMsgFrm(170451, QStringLiteral("tbForm"))}};
    for (int i = 0; i < 3; ++i) {
      ui::DataGridColumn& c = column(w, 4 + i, discounts[i].first, 800, discounts[i].second);
      c.setAlignment(ui::dbgRight);
      c.setNumberFormat(QStringLiteral("#,###.#0"));
      c.setLocked(!editable);
    }
    column(w, 7, "GRUPPO_MRC1", 1200, core::DizionMsgFrm(170452, QStringLiteral("tbForm")))
        .setNumberFormat(QString());
    // Runs once the columns exist and locks 0 to 3 whatever `editable` says, so the name, group,
    // type and note can't be typed over in the grid.
    for (int i = 0; i <= 3; ++i) w.GridSedi_->Columns()[i].setLocked(true);
    core::DizionForm(0, w.objectName(), &w, QStringLiteral("01182"));
    QString condition;
    if (withOwner) {
      const QVariant code = owner->recordset()->field("CODICE").Value();
      w.Text1_->setText(code.toString());
      condition = QStringLiteral(" WHERE CODICE_CF = ") + db::sql::quote(code);
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(&w, w.DatSedi_, database("ARTICOLI.mdf"),
                        QStringLiteral("SELECT * FROM tbListGrp") + condition +
                            QStringLiteral(" ORDER BY NOMINATIVO, Tipo, Note"),
                        cn, rs) != 0)
      return false;
    w.resize(ui::TwipsToPixelsX(13680, &w), w.height());
    if (!withOwner) {
      w.resize(w.width(), ui::TwipsToPixelsY(9000, &w));
      w.MaskEdBox13_->setFixedWidth(ui::TwipsToPixelsX(3500, &w));
      w.MaskEdBox13_->show();
    }
    return true;
  });
}

// A null `owner` means the treasury's use; a given one is only tested for standing on a record and
// is not read further. `journal` must stand on the registration, because NUMREG is read from it
// without a test.
void ApriAnticipi(frmClientiAS& w, const db::RecordsetPtr& journal, const db::RecordsetPtr& owner,
                  bool editable) {
  // Leaves before openPanel, so the window is neither changed nor closed.
  if (owner && (owner->bof() || owner->eof())) return;
  bool registered = false;
  openPanel(w, [&] {
    // The flag is set only after Add has returned, so the entry is discarded below just when it
    // was made, also if a later step of the set-up fails.
    core::formAperti().Add(&w, QStringLiteral("Duecento"));
    registered = true;
    const bool treasury = !owner;
    ui::SetTag(&w, treasury ? QStringLiteral("Dettaglio Anticipi (Tesoreria)")
                            : QStringLiteral("Dettaglio Anticipi"));
    w.setWindowTitle(core::DizionMsg(treasury ? 1179 : 1178));
    w.SSTab1_->setTabVisible(1, false);
    ui::DataGridColumn& account =
        column(w, 0, "NUMCONTO", 1250, core::DizionMsgFrm(170453, QStringLiteral("tbForm")));
    account.setLocked(true);
    account.setButton(editable);
    column(w, 1, "DESCR1", 3300, core::DizionMsg(787));
    ui::DataGridColumn& amount =
        column(w, 2, "IMPORTO", 1500, core::DizionMsgFrm(170454, QStringLiteral("tbForm")));
    amount.setAlignment(ui::dbgRight);
    amount.setNumberFormat(QStringLiteral("#,###.#0"));
    column(w, 3, "NOTE", 4950, core::DizionMsgFrm(170455, QStringLiteral("tbForm")));
    column(w, 4, "SQZ", 0, QString()).setVisible(false);
    core::DizionForm(0, w.objectName(), &w);
    core::DizionForm(0, w.objectName(), &w, QStringLiteral("01178"));
    // Each card field gets an empty field name and is not editable: the advances are worked on in
    // the grid alone.
    for (QWidget* f : w.cardFields()) w.bind(f, QString(), false);
    tool(w, "Nuova Sede")->setEnabled(editable);
    tool(w, "Elimina")->setEnabled(editable);
    w.GridSedi_->setAllowUpdate(editable);
    const QVariant registration = journal->field("NUMREG").Value();
    QString condition;
    // The treasury sees only the advances of the journal row's account; a blank account drops the
    // condition and lists all advances of the registration.
    if (treasury) {
      const QString accountCode = journal->field("NUMCONTO").Value().toString().trimmed();
      if (!accountCode.isEmpty())
        condition = QStringLiteral(" AND NUMCONTO = ") + db::sql::quoteText(accountCode);
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // AnnoSuff picks the working year's table, so a registration number is looked up only within
    // that year.
    if (core::ApriDBAdo(&w, w.DatSedi_, database("CONTABPN.mdf"),
                        QStringLiteral("SELECT * FROM tbTesorAnt") + core::session().AnnoSuff +
                            QStringLiteral(" WHERE NUMREG = ") + db::sql::quote(registration) +
                            condition + QStringLiteral(" ORDER BY NUMCONTO, SQZ"),
                        cn, rs) != 0)
      return false;
    // The registration a new advance belongs to.
    w.Text1_->setText(registration.toString());
    return true;
  });
  if (registered) core::formAperti().discard(QStringLiteral("Duecento"), &w);
}

void registerPanelOpeners() {
  // A panel passed by the caller, or a new one that the opener owns.
  auto panelOf = [](const QVariant& v, std::unique_ptr<frmClientiAS>& own) -> frmClientiAS& {
    // A caller's panel stays the caller's; a new one lives in `own` and is deleted when the opener
    // returns, which is after the modal window has closed.
    if (auto* given = qobject_cast<frmClientiAS*>(v.value<QObject*>())) return *given;
    own = std::make_unique<frmClientiAS>();
    return *own;
  };
  // Missing arguments read as empty values: called with an empty list, this opens a new panel on
  // the whole of tbEmail in CLIENTI.mdf, read-only.
  core::registerOpener(QStringLiteral("ApriEmailCF"), [panelOf](QVariantList& args) {
    std::unique_ptr<frmClientiAS> own;
    frmClientiAS& w = panelOf(args.value(0), own);
    ApriEmailCF(w, qobject_cast<db::DataControl*>(args.value(1).value<QObject*>()),
                args.value(2).toString(), args.value(3).toString(), args.value(4).toInt() != 0);
  });
  // `editable` is the third argument here, but the fifth for the e-mail panel.
  core::registerOpener(QStringLiteral("ApriListGrp"), [panelOf](QVariantList& args) {
    std::unique_ptr<frmClientiAS> own;
    frmClientiAS& w = panelOf(args.value(0), own);
    ApriListGrp(w, qobject_cast<db::DataControl*>(args.value(1).value<QObject*>()),
                args.value(2).toInt() != 0);
  });
}

}  // namespace parties
