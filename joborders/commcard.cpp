// The card of the job-order window: entering and leaving it, its view, edit and fulfilled-edit
// states, the head fields' checks, the "Evaso" box, the customer and its address blocks, the
// rows view and the status light.

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "docdialogs/addresssets.h"
#include "docengine/documents.h"
#include "docengine/openitems.h"
#include "joborders/frmComm.h"
#include "joborders/frmVarie.h"
#include "parties/frmClientiAS.h"
#include "pickers/seekcf.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

bool isSet(const QVariant& v) { return !v.isNull() && v.toDouble() != 0; }

// The text of entry `code` of coded list `list` in the user's language.
QString listEntry(int list, int code) {
  QString text;
  QString codeText;
  int number = code;
  return core::ElabLingArt(list, text, codeText, number);
}

}  // namespace

// Connects the card's controls to their handlers. It has to run once per window: a second run
// would connect every lambda again and each click would be handled twice.
void frmComm::connectCard() {
  // A double-click on either tab control asks for the edit state of a record being viewed.
  for (ui::SSTab* tabs : {SSTab1, SSTab2})
    connect(tabs, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
      // The tab caption serves as the state flag: CapSchedaDc on tab 1 means the card is only
      // being viewed, so a double-click on a card already in edit does nothing.
      if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc &&
          card_->hasRow())
        OnOff(true);
    });
  connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { pickCodedItem(*this); });
  connect(CheckEvs, &QCheckBox::clicked, this, [this] { CheckEvs_Click(); });
  // clicked is not emitted by setChecked, so ElabVis can clear these buttons without calling
  // itself again.
  for (QRadioButton* o : {Option1, Option2, Option3, Option4, Option5, Option6})
    connect(o, &QRadioButton::clicked, this, [this] { ElabVis(QString()); });
  // The date is checked when it is left with another text than it had.
  core::onGotFocus(
      MaskEdBox92,
      [this] {
        // The text on entry is kept for the comparison on leaving: a date left as it was is
        // neither checked again nor followed by the question about the delivery dates.
        dateText_ = MaskEdBox92->text();
        MaskEdBox92->setSelection(0, 8);
      },
      core::FocusRun::Now);
  core::onLostFocus(MaskEdBox92, [this] {
    if (SSTab1->Tab() != 1 || !MaskEdBox92->isEnabled() || MaskEdBox92->text() == dateText_) return;
    MaskEdBox92_Validate();
  });
  core::onLostFocus(MaskEdBox4, [this] {
    if (SSTab1->Tab() == 1 && MaskEdBox4->isEnabled() &&
        core::VerifMaskData(MaskEdBox4, false, 1, false) == 0)
      MaskEdBox4->setFocus();
  });
  // While the description, the state or the fulfilled box has the focus the customer tab is
  // off; while the state has it the fulfilled box too.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox6, Combo3, CheckEvs}) {
    core::onGotFocus(
        w,
        [this, w] {
          SSTab2->setTabEnabled(1, false);
          if (w == Combo3) CheckEvs->setEnabled(false);
        },
        core::FocusRun::Now);
    core::onLostFocus(w, [this, w] {
      SSTab2->setTabEnabled(1, true);
      // The fulfilled box takes over the state box's own enabled flag, so leaving the state box on
      // a card that has meanwhile gone to view does not open it.
      if (w == Combo3) CheckEvs->setEnabled(Combo3->isEnabled());
    });
  }
  // Leaving a head field gives the list tab back when nothing waits to be saved.
  for (QWidget* f :
       std::initializer_list<QWidget*>{MaskEdBox41, MaskEdBox92, Combo3, MaskEdBox10, MaskEdBox6,
                                       MaskEdBox5, MaskEdBox1, MaskEdBox91, MaskEdBox4})
    core::onLostFocus(
        f,
        [this, f] {
          core::VrfSSTab0(2, SSTab1, f);
          // These three boxes also release the second tab control, which the other head fields
          // leave alone.
          if (f == MaskEdBox4 || f == MaskEdBox5 || f == MaskEdBox91) core::VrfSSTab0(2, SSTab2, f);
        },
        core::FocusRun::AfterMove);
}

bool frmComm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    // A text edit receives its mouse events on its viewport, so the viewport is what has to be
    // compared here, not the control itself.
    if (watched == TextNom->viewport()) ElabTextNom(QString(), TextNom);
    if (watched == TextNom1->viewport()) ElabTextNom(QStringLiteral("1"), TextNom1);
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// A missing or closed recordset counts as no rows. What is counted are the rows now loaded, which
// ElabVis may have filtered by type.
bool frmComm::hasRows() const {
  const db::RecordsetPtr rows = DatMovv->recordset();
  return rows && rows->isOpen() && rows->RecordCount() > 0;
}

// Going to the list only hides the card's tools and resets the tab caption. Going to the card
// first settles the edit state and then fills the address blocks, the column captions and the
// rows.
void frmComm::cardShown(bool card) {
  const core::Session& s = core::session();
  if (!card) {
    Stoplight->hide();
    listTools(true);
    mainTool(3)->setEnabled(false);
    for (ui::Band* band : ActiveBarPP->bands()) band->widget()->hide();
    SSTab1->setTabCaption(1, s.CapScheda);
    return;
  }
  Stoplight->show();
  listTools(false);
  // The fulfilment works on the record the card shows.
  mainTool(3)->setEnabled(true);
  for (ui::Band* band : ActiveBarPP->bands()) band->widget()->show();
  // While newCaption() holds the card opens for editing; otherwise it opens in the view state.
  OnOff(newCaption());
  docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QString());
  docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QString());
  const db::RecordsetPtr head = DatMov->recordset();
  Label41->setText(head->field("ZONA").Value().toString().trimmed());
  Label33->setText(head->field("NAZIONE").Value().toString().trimmed());
  NomiCol();
  // The rows are loaded without a type filter before the status light is worked out below, so the
  // light is judged on all rows of the document.
  ElabVis(QStringLiteral("*"));
  if (jobOrders())
    core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
      if (db::RecordsetPtr rows = DatMovv->recordset())
        docengine::Semaforo_Mngmt(vrf->text(), Stoplight, TBComm, currentNumber(), *rows);
    });
  core::SettaColGrid(GridMovv, 0, 2, 1, 1);
}

// Asks for the edit state (true) or the view state (false) and returns the state reached, which
// can be false although true was asked: the order is fulfilled, the record is locked elsewhere or
// it has no customer. A plain view request takes no lock.
bool frmComm::OnOff(bool enabled) {
  bool result = enabled;
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass busy;
    const core::Session& s = core::session();
    bool asked = false;
    // A fulfilled order gets a state of its own. Asked with true, `enabled` becomes false and
    // `asked` true: the record is still locked for this user, the head fields stay off and only
    // the fulfilled box is opened further down, so that it can be unticked.
    if (CheckEvs->isChecked()) {
      asked = enabled;
      enabled = false;
    }
    if (enabled || asked) {
      // A record held by another workstation: the lock layer named the holder; the card
      // stays as it was.
      if (card_->lockCard() != 0) {
        result = false;
        return;
      }
    }
    // The caption is set before the customer check, so a card refused for want of a customer still
    // carries CapScheda. ElabTextNom reads that caption and therefore lets the address be entered
    // on such a card.
    if (!newCaption()) SSTab1->setTabCaption(1, !asked && !enabled ? s.CapSchedaDc : s.CapScheda);
    const db::RecordsetPtr head = DatMov->recordset();
    const QVariant name = head->field("NOMIN_CF").Value();
    const bool named = !name.isNull() && !name.toString().trimmed().isEmpty();
    // Either a customer number or a name is enough: with RifCli at 0 and NOMIN_CF filled, the edit
    // goes ahead. Text in RifCli that is no number counts as 0.
    const bool noCustomer = RifCli->text().toLongLong() == 0 && !named;
    const bool refused = enabled && noCustomer;
    if (refused) enabled = false;
    for (QWidget* w : std::initializer_list<QWidget*>{
             MaskEdBox41, MaskEdBox92, Combo3, MaskEdBox10, Command8, MaskEdBox6, CheckEvs,
             Command6, MaskEdBox5, MaskEdBox1, MaskEdBox91, MaskEdBox4, RichTextBox1})
      w->setEnabled(enabled);
    if (asked) CheckEvs->setEnabled(true);
    // The customer button stays on after a refusal, since choosing a customer is a way out of that
    // state; the tool bars below are off until then.
    Command3->setEnabled(enabled || refused);
    for (ui::ToolBands* bar : {ActiveBar21, ActiveBar23})
      for (ui::Band* band : bar->bands()) band->widget()->setEnabled(!refused);
    // The rows grid stays usable for viewing; only its edits follow the state.
    GridMovv->setAllowUpdate(enabled);
    GridMovv->setAllowAddNew(enabled);
    rowTools(enabled);
    result = enabled;
  });
  return result;
}

// Sets the rows grid's captions and discount columns from the header's RICARSCON and keeps the
// flag in RicScon. It depends on the current header, so it is run again after the customer has
// been chosen.
void frmComm::NomiCol() {
  core::runProcedure(QStringLiteral("Sect. NomiCol()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr head = DatMov->recordset();
    RicScon = isSet(head->field("RICARSCON").Value());
    GridMovv->Columns()[6].setCaption(core::DizionMsg(RicScon ? 1114 : 1116));
    GridMovv->Columns()[7].setCaption(core::DizionMsg(RicScon ? 1115 : 1117));
    // A personalised layout of the rows grid governs the discount columns itself.
    if (s.PersGridAttiva) return;
    const bool other =
        head->field("CLFR_CAUS").Value().toString().trimmed() == QLatin1String("F") &&
        head->field("TIPO_CAUS").Value().toString().trimmed() == QLatin1String("X");
    // NoSconti hides both columns in every case. Without it they show for RICARSCON set, or for a
    // header with CLFR_CAUS "F" and TIPO_CAUS "X" even when RICARSCON is 0.
    const bool shown = !s.NoSconti && (RicScon || other);
    GridMovv->Columns()[8].setVisible(shown);
    GridMovv->Columns()[9].setVisible(shown);
    if (shown) GridMovv->Columns()[8].setCaption(core::DizionMsg(1210));
  });
}

// Loads the rows of the current document again. Mode "*" clears the type buttons and takes all
// rows, "%" takes all rows but leaves the buttons as they are, and other text, such as the empty
// one, applies the chosen type. The sort order follows Option5 and Option6 in every mode.
void frmComm::ElabVis(const QString& mode) {
  if (!card_->hasRow()) return;
  core::runProcedure(QStringLiteral("Sect. ElabVis()"), [&] {
    ui::Hourglass busy;
    if (mode == QLatin1String("*"))
      for (QRadioButton* o : {Option1, Option2, Option3}) {
        // An exclusive button group does not let its checked button be unchecked, so exclusiveness
        // is lifted for the moment of the change.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
      }
    // For document 57 with Option2 and Option6 chosen and an empty mode, the condition becomes
    // NUMERO_DOC = 57 AND TIPO = 'L', sorted by POSIZIONE, SQZ.
    QString condition = QStringLiteral("NUMERO_DOC = ") + QString::number(currentNumber());
    if (mode != QLatin1String("*") && mode != QLatin1String("%")) {
      if (Option1->isChecked()) condition += QStringLiteral(" AND TIPO <> 'L'");
      if (Option2->isChecked()) condition += QStringLiteral(" AND TIPO = 'L'");
    }
    QString order = QStringLiteral("SQZ");
    if (Option5->isChecked())
      order = docengine::dateSql(QStringLiteral("DATACONS")) + QStringLiteral(", SQZ");
    // SQZ stays the last sort key, so rows with the same position keep a fixed order.
    if (Option6->isChecked()) order = QStringLiteral("POSIZIONE, SQZ");
    core::QueryDB2(DatMovv, TBComm, condition, order);
  });
}

void frmComm::ElabTextNom(const QString& suffix, QPlainTextEdit* block) {
  if (!card_->hasRow()) return;
  core::runProcedure(QStringLiteral("Sect. ElabTextNom()"), [&] {
    int type = kind_;
    QString set = suffix;
    // The address can be changed only on an unfulfilled order whose card is in front and not in
    // the view state.
    bool enabled = !CheckEvs->isChecked() && SSTab1->Tab() == 1 &&
                   SSTab1->TabCaption(1) != core::session().CapSchedaDc;
    docdialogs::VisAltreSedi(type, set, DatMov, DatMovv, enabled);
    // A name in the main block satisfies the customer check of OnOff, so the edit state is asked
    // for again. The "1" block plays no part in that check and is left out.
    if (suffix.isEmpty() &&
        !DatMov->recordset()->field("NOMIN_CF").Value().toString().trimmed().isEmpty())
      OnOff(true);
    docdialogs::VisNominativo(DatMov, block, 37, suffix, QString());
  });
}

void frmComm::Command3_Click() {
  if (!card_->hasRow()) return;
  core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
    pickers::SeekCF(QStringLiteral("C"), vrf->text());
    const db::RecordsetPtr head = DatMov->recordset();
    // Without a customer number after the choice the card keeps the state it had.
    if (head->field("CODICE_CF").Value().toLongLong() > 0) {
      core::Attendi(1, 3);
      OnOff(true);
    }
    // The captions and both address blocks are drawn from the header, which the choice of another
    // customer may have changed.
    NomiCol();
    docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QString());
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QString());
  });
}

void frmComm::Command6_Click() {
  if (!card_->hasRow()) return;
  core::runProcedure(QStringLiteral("Sect. Command6_Click()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    // The sites window is a local object, so it lasts only as long as this handler.
    parties::frmClientiAS sites(this);
    pickers::SeekSEDI(sites, QStringLiteral("C"), head->field("CODICE_CF").Value().toLongLong(),
                      true, head);
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QString());
  });
}

// Handles a click on the fulfilled box in three steps: the header flag is put back and the
// question asked, the flag and the state text are written, and on unticking the rows can be opened
// again. The returns inside leave only the inner block, so the closing OnOff runs after each of
// them.
void frmComm::CheckEvs_Click() {
  if (SSTab1->Tab() != 1 || !card_->hasRow()) return;
  core::runProcedure(QStringLiteral("Sect. CheckEvs_Click()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    // The binding wrote the click into the header already: the question compares the box
    // with the flag as it was.
    const bool ticked = CheckEvs->isChecked();
    // With the box just ticked the flag was 0 before, with it just unticked it was 1.
    head->field("RUNDOC") = ticked ? 0 : 1;
    // Writing the flag shows it in the box again: the box keeps the click.
    if (CheckEvs->isChecked() != ticked) {
      const QSignalBlocker quiet(CheckEvs);
      CheckEvs->setChecked(ticked);
    }
    // On 0 the flag and the state text are not written here.
    if (core::VrfCheckBox(CheckEvs, QStringLiteral("RUNDOC"), 3, *head) == 0) return;
    head->field("RUNDOC") = CheckEvs->isChecked() ? 1 : 0;
    // Moving the focus off the box runs its lost-focus handler, which switches the customer tab on
    // again.
    focusNextChild();
    // The state text is entry 1 of list 12 for a fulfilled order and entry 0 for an open one. It
    // is set behind the combo's back, so the combo is told to show it.
    head->field("EVASO") = listEntry(12, CheckEvs->isChecked() ? 1 : 0);
    if (auto* b = ui::FieldBinding::of(Combo3)) b->showValue();
    // Ticking leaves the rows as they are; only unticking an order with rows leads to the
    // question.
    if (CheckEvs->isChecked() || !hasRows()) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(3),
                            ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    // Every row open again with its ordered quantity, in one write: a row another
    // workstation holds leaves them all as they were.
    auto cn = db::Connection::create();
    // The rows are written on a connection of their own, so this transaction does not take in the
    // header fields set above.
    cn->Open(DatMovv->ConnectionString());
    core::lockRegistryFor(cn);
    db::TransactionScope tx(cn);
    try {
      const QVariantList key{currentNumber()};
      core::writeLockedRows(cn, TBComm, QStringLiteral("NUMERO_DOC = ?"), key, [&] {
        // A row with QUANTITA 4 and QUANTITA2 10 ends with 10 in both and RUN 0. The update goes
        // by document number, so rows hidden by the type filter are reset too.
        cn->Execute(QStringLiteral("UPDATE ") + TBComm +
                        QStringLiteral(" SET RUN = 0, QUANTITA = QUANTITA2 WHERE NUMERO_DOC = ?"),
                    key);
      });
      tx.commit();
    } catch (const db::DbError& e) {
      // Only a lock conflict is dealt with here, by undoing the update and showing its text; other
      // errors go on to runProcedure.
      if (e.kind() != db::DbErrorKind::LockConflict) throw;
      if (tx.active()) tx.rollback();
      ui::Dialogs::msgBox(e.description(), ui::vbOKOnly, QString());
    }
    cn->Close();
    // The grid still holds the values read before the update, so the rows are loaded again.
    ElabVis(QString());
  });
  // A ticked box asks for the view state, in which OnOff also switches the box itself off; an
  // unticked one asks for the edit state.
  OnOff(!CheckEvs->isChecked());
}

// Checks the document date and, on a job order with rows, offers to copy it to the delivery dates
// of the header and of the open rows.
void frmComm::MaskEdBox92_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox92_Validate()"), [&] {
    // A result of 0 means the date was not accepted: the focus goes back to the box and nothing is
    // copied.
    if (core::VerifMaskData(MaskEdBox92, false, 1, false) == 0) {
      MaskEdBox92->setFocus();
      return;
    }
    // The accepted text becomes the one to compare with, so leaving the box again unchanged does
    // not repeat the question.
    dateText_ = MaskEdBox92->text();
    if (!jobOrders() || !hasRows()) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(71), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    const db::RecordsetPtr head = DatMov->recordset();
    const QVariant date = head->field("DATA").Value();
    head->field("DATACONS") = date;
    const db::RecordsetPtr rows = DatMovv->recordset();
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      // Rows with RUN set are no longer open and keep their delivery date.
      if (isSet(rows->field("RUN").Value())) continue;
      // The first row that cannot be written ends the loop; the rows before it keep the new date,
      // as nothing here takes them back.
      if (core::AggRecAdo(1, rows, QStringLiteral("DATACONS"), date) != 0) break;
    }
    // The loop leaves the recordset past its end or on the refused row, so the grid is put back on
    // the first row.
    if (rows->RecordCount() > 0) rows->MoveFirst();
  });
}

}  // namespace joborders
