// The card of the activity reports window: entering it reads the report's whole head without
// a lock (read-only card); a double-click on the tab locks it for editing; going back to the
// list brings the totals up to date when they must be, saves, commits and releases it. An
// invoiced report ("Fatturata") stays read-only but for that box, whose clearing gives every
// row its quantities back in one transaction. Beside them the customer and invoice-to pickers,
// the address dialog and the header band's dialogs.

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "activities/atttx.h"
#include "activities/frmCCAtt.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "docdialogs/addresssets.h"
#include "docdialogs/frmPrdPOAL.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "docdialogs/frmPrdPODT.h"
#include "docengine/openitems.h"
#include "docengine/recorddata.h"
#include "parties/frmClientiAS.h"
#include "pickers/docnote.h"
#include "pickers/seekcf.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The controls the edit switch leaves alone.
bool attKeptByName(const QString& name) {
  // Matching is by the start of the object name, so a new control whose name begins with one of
  // these is left out of the switch in OnOff. Command1 and Stoplight are compared whole, which
  // leaves Command2 and Command3 switchable.
  for (const char* prefix : {"ActiveBar", "SSTab", "Dat", "Grid", "Label", "Frame", "TextNom"})
    if (name.startsWith(QLatin1String(prefix))) return true;
  return name == QLatin1String("Command1") || name == QLatin1String("Stoplight");
}

QString headStatement(const QString& yy, qlonglong key) {
  return QStringLiteral("SELECT * FROM tbMov") + yy + QStringLiteral(" WHERE NUMERO_DOC = ") +
         QString::number(key);
}

}  // namespace

// True only when the head recordset is open and stands on a record. The methods here test it
// before they read a head field.
bool frmCCAtt::hasReport() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

qlonglong frmCCAtt::currentKey() const {
  return hasReport() ? DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong() : 0;
}

// Needs a held lock as well as the card page; LockAtt is 0 when no lock is held.
bool frmCCAtt::editing() const { return SSTab1->Tab() == 1 && LockAtt != 0; }

// Goes by the tab caption and the invoiced box, not by the lock. Callers that need the lock too
// test LockAtt beside it.
bool frmCCAtt::editable() const {
  return SSTab1->Tab() == 1 && !CheckEvs->isChecked() &&
         SSTab1->TabCaption(1) != core::session().CapSchedaDc;
}

void frmCCAtt::connectCard() {
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  connect(SSTab1, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { core::VrfSSTab(focusWidget(), SSTab1); });
  // The caption doubles as the state of the card: only a card showing the read-only caption is
  // locked by the double-click, so repeating it while editing does nothing.
  connect(SSTab1, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
    if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc && hasReport())
      OnOff(true);
  });
  connect(DatMov, &db::DataControl::recordChangeComplete, this,
          [this](int) { core::VrfSSTab0(1, SSTab1, nullptr); });
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox1, MaskEdBox2, Combo1})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  core::onGotFocus(MaskEdBox2, [this] { MaskEdBox2->setSelection(0, 8); });
  core::onLostFocus(
      MaskEdBox2,
      [this] {
        if (!editing()) return;
        core::runProcedure(QStringLiteral("Sect. MaskEdBox2_LostFocus()"), [&] {
          if (core::VerifMaskData(MaskEdBox2, false, 0, false) != 0) MaskEdBox2->setFocus();
        });
      },
      core::FocusRun::AfterMove);
  // activated comes only from a choice made by the user, so showBindings can set the index without
  // writing EVASO back into the head.
  connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (!editing() || !hasReport()) return;
    DatMov->recordset()->field("EVASO") = ui::storedText(Combo1, index);
  });
  connect(CheckEvs, &QCheckBox::clicked, this, [this](bool) { CheckEvs_Click(); });
  connect(Cmd1, &QPushButton::clicked, this, [this] { pickCustomer(QStringLiteral("C")); });
  connect(Command2, &QPushButton::clicked, this, [this] { pickInvoiceTo(); });
  connect(Command3, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
      QVariantList args{16,
                        QVariant(),
                        QVariant::fromValue(DatMov->recordset()),
                        QVariant::fromValue(DatMovv->recordset()),
                        tool(QStringLiteral("Anno"))->text(),
                        Command3->toolTip()};
      // Six arguments go in, at indexes 0 to 5. Index 6 exists only if the opened window appended
      // a result; otherwise value() gives an empty variant, which reads as 0 and leaves the focus
      // alone.
      if (core::openWindow(QStringLiteral("ApriNonConf"), args) && args.value(6).toInt() == -1)
        setFocus();
    });
  });
}

// shownTab_ is the page whose entry or leaving was completed, which can differ from the tab on
// screen while a switch is under way. switching_ marks the tab moves made by enterCard and
// leaveCard themselves to undo a failed switch.
void frmCCAtt::SSTab1_Click(int tab) {
  core::switchListCardTab(
      tab, shownTab_, switching_, [this] { enterCard(); }, [this] { leaveCard(); });
}

// The list's tools and Run are enabled in opposition: true is for the list, false for the card. A
// tool held off by the opener is left as it is in either case.
void frmCCAtt::listTools(bool list) {
  for (const char* name :
       {"Nuovo", "Uscita", "Cancella", "Scarica", "Anno", "Exp. Word", "Exp. Excel", "Exp. Html"}) {
    ui::Tool* t = tool(QLatin1String(name));
    if (!core::heldOffByOpener(t)) t->setEnabled(list);
  }
  ui::Tool* run = tool(QStringLiteral("Run"));
  if (!core::heldOffByOpener(run)) run->setEnabled(!list);
}

void frmCCAtt::showBindings() {
  for (auto* b : findChildren<ui::FieldBinding*>())
    if (b->control() == DatMov) b->showValue();
  const db::RecordsetPtr rs = DatMov->recordset();
  const bool report = hasReport();
  {
    // The box and the combo are set by hand from RUNDOC and EVASO, after the bound controls.
    // Without a report they fall back to unticked and to the entry found for an empty state.
    const QSignalBlocker quiet(CheckEvs);
    CheckEvs->setChecked(report && rs->field("RUNDOC").Value().toInt() != 0);
  }
  const QString state = report ? rs->field("EVASO").Value().toString().trimmed() : QString();
  Combo1->setCurrentIndex(core::FindCoded(Combo1, 10, state));
}

void frmCCAtt::refreshHead() {
  showBindings();
  docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QStringLiteral("602"));
  NomiCol();
}

void frmCCAtt::showStoplight() {
  const db::RecordsetPtr rows = DatMovv->recordset();
  if (!rows) return;
  docengine::Semaforo_Mngmt(QStringLiteral("602"), Stoplight,
                            QStringLiteral("tbMovv") + yearSuffix(), currentKey(), *rows);
}

// Returns true only when every step ran, since entered is set last. The order matters: the head is
// read before its fields are shown, and the rows are loaded before the stoplight is given them.
bool frmCCAtt::enterCard() {
  bool entered = false;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0 || !hasReport()) {
      SSTab1->setTab(0);
      return;
    }
    // A caption ending in "..." marks a report just created. It has no list position to remember
    // and its head is not read again here; OnOff(true) below opens it for editing straight away.
    const bool created = SSTab1->TabCaption(1) == core::session().CapScheda + QStringLiteral("...");
    // Taken before DatMov is moved from the list to the single report, because leaveCard uses it
    // to return to the same place.
    if (!created) Segnalibro = rs->Bookmark();
    const QString yy = yearSuffix();
    Frame1->show();
    const qlonglong key = currentKey();
    if (!created) {
      QueryLista = QStringLiteral("*");
      if (core::BlockRdAdoTB(ConnBlocco, DatMov, QueryLista, headStatement(yy, key), LockAtt) !=
          0) {
        SSTab1->setTab(0);
        return;
      }
    }
    // Set as soon as the head is in place. If a later step fails, the test below finds 1 and
    // leaves the card open instead of going back to a list that DatMov no longer holds.
    shownTab_ = 1;
    listTools(false);
    OnOff(created);
    refreshHead();
    loadRows();
    showStoplight();
    entered = true;
  });
  if (!entered && shownTab_ == 0 && SSTab1->Tab() != 0) {
    switching_ = true;
    SSTab1->setTab(0);
    switching_ = false;
    Frame1->hide();
  }
  return entered;
}

// Closes the card in a fixed order: the pending grid edit is finished first, so that CalcolaDoc
// counts it, and the totals are brought up to date before the head is saved and released. If the
// release fails, left stays false, shownTab_ stays 1 and the tab is moved back to the card.
bool frmCCAtt::leaveCard() {
  bool left = false;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    Frame1->hide();
    core::VerifGridEdt(DatMovv, GridMovv);
    if (Check2->isChecked()) CalcolaDoc();
    // With a bookmark the list returns to it; a report created on the card may have none and is
    // found by its NUMERO_DOC instead.
    QString position = Segnalibro.isValid() ? QString() : QStringLiteral("NUMERO_DOC");
    if (core::SBlockRdAdoTB(ConnBlocco, DatMov, QueryLista, LockAtt, position, Segnalibro) != 0)
      return;
    shownTab_ = 0;
    listTools(true);
    // Drops the "..." or the read-only caption, so the next entry is not taken for a new report.
    SSTab1->setTabCaption(1, core::session().CapScheda);
    RigheFiltrate = false;
    left = true;
  });
  if (!left && SSTab1->Tab() != 1) {
    switching_ = true;
    SSTab1->setTab(1);
    switching_ = false;
  }
  return left;
}

// True means that no lock is held any more, also when there was none to release. The command is a
// local text, so QueryLista still holds the list statement for leaveCard. retakeCardLock is the
// counterpart.
bool frmCCAtt::releaseCardLock() {
  if (LockAtt == 0) return true;
  QString command = QStringLiteral("*");
  QString position;
  return core::SBlockRdAdoTB(ConnBlocco, DatMov, command, LockAtt, position, QVariant()) == 0;
}

bool frmCCAtt::retakeCardLock() {
  if (LockAtt != 0) return true;
  // The list statement to show again on leaving the card stays the one the card was entered
  // with.
  QString command;
  return core::BlockRdAdoTB(ConnBlocco, DatMov, command, headStatement(yearSuffix(), currentKey()),
                            LockAtt) == 0;
}

// Sets the caption, the controls, the row tools and the grid for editing or reading. OnOff(true)
// takes the lock if none is held, and gives up with everything unchanged if it can't. OnOff(false)
// only disables: the lock stays until leaveCard or releaseCardLock.
void frmCCAtt::OnOff(bool on) {
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    if (!hasReport()) return;
    const bool invoiced = DatMov->recordset()->field("RUNDOC").Value().toInt() != 0;
    // Kept apart from on because an invoiced report is still locked and captioned as editable when
    // that was asked, while its controls stay disabled.
    const bool requested = on;
    if (invoiced) on = false;
    if (requested && LockAtt == 0) {
      QString command;
      if (core::BlockRdAdoTB(ConnBlocco, DatMov, command, headStatement(yearSuffix(), currentKey()),
                             LockAtt) != 0) {
        LockAtt = 0;
        return;
      }
      // enterCard does not fill QueryLista for a new report, so the statement obtained with the
      // lock is kept here for leaveCard. For other reports QueryLista was filled on entry and must
      // not be replaced.
      if (SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...")) QueryLista = command;
      showBindings();
    }
    SSTab1->setTabCaption(1, requested ? s.CapScheda : s.CapSchedaDc);
    for (QWidget* w : findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.isEmpty() || attKeptByName(name) || w == Frame1) continue;
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
          !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPlainTextEdit*>(w))
        continue;
      // A masked box bound to no field is not part of the record and keeps its state; MaskTck is
      // the exception and is switched with the rest.
      if (auto* box = qobject_cast<ui::MaskEdBox*>(w);
          box && ui::DataField(box).isEmpty() && box != MaskTck)
        continue;
      if (w->parentWidget() &&
          w->parentWidget()->objectName().startsWith(QLatin1String("ActiveBar")))
        continue;
      w->setEnabled(on);
    }
    // Must follow the loop, which has just disabled the box along with the other buttons. Clearing
    // it is the one change an invoiced report accepts.
    if (invoiced && requested) CheckEvs->setEnabled(true);
    // The non-conformity records come with production.
    Command3->setEnabled(on && core::hasOpener(QStringLiteral("ApriNonConf")));
    for (const char* name : {"Articoli", "Spazio", "Cancella", "Note", "Working"})
      if (ui::Tool* t = rowTool(QLatin1String(name))) t->setEnabled(on);
    GridMovv->setAllowUpdate(on);
  });
}

// Moves the report into or out of the invoiced state. The head is changed first; the rows are
// touched only when the box is cleared and a second question is answered yes, so answering no
// still leaves the report no longer invoiced.
void frmCCAtt::CheckEvs_Click() {
  core::runProcedure(QStringLiteral("Sect. CheckEvs_Click()"), [&] {
    if (SSTab1->Tab() != 1 || !hasReport() || LockAtt == 0) return;
    const db::RecordsetPtr head = DatMov->recordset();
    const bool ticked = CheckEvs->isChecked();
    const bool stored = head->field("RUNDOC").Value().toInt() != 0;
    if (ticked == stored) return;
    // A refusal puts the box back to the stored value, with signals blocked.
    if (!core::ListCard::askMessage(3)) {
      const QSignalBlocker quiet(CheckEvs);
      CheckEvs->setChecked(stored);
      return;
    }
    // The box's value goes into the head at once.
    head->field("RUNDOC") = ticked ? 1 : 0;
    head->field("EVASO") = core::CodedStored(12, ticked ? 1 : 0);
    showBindings();
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!ticked && rows && rows->RecordCount() > 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(3),
                            ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2) == ui::vbYes) {
      // Finishes an edit still open in the grid before the rows are read from the table and
      // rewritten.
      core::VerifGridEdt(DatMovv, GridMovv);
      const QString table = QStringLiteral("tbMovv") + yearSuffix();
      const qlonglong key = currentKey();
      const RowContext ctx = rowContext();
      // Every row gets its quantities back, or none does.
      runReportTransaction(QStringLiteral("Reset rows"), [&](const db::ConnectionPtr& cn) {
        // The keys are read first and locked in SQZ order; the rows are then read again, so the
        // values worked on are those found once the locks are held. Failing to get the locks
        // returns false before any row is written.
        QList<QVariant> keys;
        {
          QSqlQuery q = cn->exec(QStringLiteral("SELECT SQZ FROM ") + table +
                                     QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                                 {key});
          while (q.next()) keys << q.value(0);
        }
        if (core::lockKeysForTransaction(cn, table, keys) != 0) return false;
        auto rs = db::Recordset::create();
        rs->Open(QStringLiteral("SELECT * FROM ") + table +
                     QStringLiteral(" WHERE NUMERO_DOC = ? ORDER BY SQZ"),
                 cn, db::adOpenKeyset, db::adLockOptimistic, {key});
        for (; !rs->eof(); rs->MoveNext()) {
          RowValues row;
          for (int c = 0; c < kRowColumns; ++c)
            if (!rowField(c).isEmpty()) row.cell[c] = rs->field(rowField(c)).Value();
          // A missing VALUTA counts as 1; as 0 it would bring every total of the row to nothing.
          row.valuta = rs->field("VALUTA").isNull() ? 1 : rs->field("VALUTA").Value().toDouble();
          row.secondDiscount = !rs->field("SCONTO1").isNull();
          row.thirdDiscount = !rs->field("SCONTO2").isNull();
          // A row of 10 with 6 delivered and 4 left goes back to 10 and 10, and its totals are
          // then computed on 10.
          row.cell[kColResidual] = row.cell[kColQuantity];
          row.cell[kColDelivered] = row.cell[kColQuantity];
          // The old value 0 and the empty callback keep the rule from asking anything. row.done
          // stays false even for a row with RUN set: otherwise the rule would replace the quantity
          // with storedQuantity, which is 0 here.
          amountsRule(kColQuantity, 0, row, ctx, AskMessage());
          // Starts at 1 to leave the report key alone, and skips the article number and the "Rev."
          // column, which has no field.
          for (int c = 1; c < kRowColumns; ++c)
            if (!rowField(c).isEmpty() && c != kColArticle) rs->field(rowField(c)) = row.cell[c];
          rs->field("RUN") = 0;
          rs->field("ESCL") = 0;
          rs->Update();
        }
        rs->Close();
        return true;
      });
      loadRows();
    }
    // RUNDOC already holds the new value, so OnOff sees the right state. Ticking turns the card
    // read-only with the lock still held; clearing opens the controls at once.
    OnOff(!ticked);
  });
}

// kind is "C" from the customer button and tool, "F" from the supplier tool. The whole head is
// shown again, because the name box and the column titles are refreshed along with the bound
// fields.
void frmCCAtt::pickCustomer(const QString& kind) {
  core::runProcedure(QStringLiteral("Sect. Cmd1_Click()"), [&] {
    if (!editable() || !hasReport()) return;
    pickers::SeekCF(kind, QStringLiteral("602"));
    refreshHead();
  });
}

void frmCCAtt::pickInvoiceTo() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    if (!editable() || !hasReport()) return;
    pickers::SeekCF(QStringLiteral("C"), QStringLiteral("6021"));
    showBindings();
  });
}

void frmCCAtt::clearInvoiceTo() {
  core::runProcedure(QStringLiteral("Sect. Text6_DblClick()"), [&] {
    if (!hasReport()) return;
    docengine::CancDatiAnagr(*DatMov->recordset(), QStringLiteral("F"), false, true);
    showBindings();
  });
}

// The dialog can be opened on a read-only card too; enabled then tells it not to edit.
void frmCCAtt::editAddress() {
  core::runProcedure(QStringLiteral("Sect. TextNom_DblClick()"), [&] {
    if (SSTab1->Tab() != 1 || !hasReport()) return;
    int type = 602;
    QString set;
    bool enabled = editable() && LockAtt != 0;
    docdialogs::VisAltreSedi(type, set, DatMov, DatMovv, enabled);
    docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QStringLiteral("602"));
  });
}

void frmCCAtt::ActiveBar21_ToolClick(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ToolClick()"), [&] {
    if (SSTab1->Tab() != 1 || !hasReport()) return;
    // Handed to the dialogs so that they open for reading when the card is not being edited. Only
    // the choice of a site is refused outright in that case.
    const bool edit = editable() && LockAtt != 0;
    const db::RecordsetPtr head = DatMov->recordset();
    const db::RecordsetPtr rows = DatMovv->recordset();
    const int rowCount = rows && rows->isOpen() ? int(rows->RecordCount()) : 0;
    if (name == QLatin1String("Clienti")) {
      pickCustomer(QStringLiteral("C"));
    } else if (name == QLatin1String("Fornitori")) {
      pickCustomer(QStringLiteral("F"));
    } else if (name == QLatin1String("Sede Amm.")) {
      // The chosen site goes into the head: only while the card edits it.
      if (!edit) return;
      parties::frmClientiAS sites(this);
      pickers::SeekSEDI(sites, QStringLiteral("C"), head->field("CODICE_CF").Value().toLongLong(),
                        true, head);
      refreshHead();
    } else if (name == QLatin1String("AmmDest")) {
      int type = 602;
      QString set = QStringLiteral("1");
      bool enabled = edit;
      docdialogs::VisAltreSedi(type, set, DatMov, DatMovv, enabled);
    } else if (name == QLatin1String("Note Fatt.")) {
      bool enabled = edit;
      pickers::DocNote(6, head, QString(), nullptr, enabled);
    } else if (name == QLatin1String("Dati Trasp.")) {
      docdialogs::VisDatiTrasp(602, DatMov, edit);
    } else if (name == QLatin1String("Dati Cont.")) {
      docdialogs::VisDatiCont(*this, 5, head, rowCount, edit);
    } else if (name == QLatin1String("Scadenz.")) {
      docdialogs::VisCondComm(*this, 5, head, rowCount, edit);
      // The dialog may have changed the choice between discount and mark-up, so the flag is read
      // again from the head before NomiCol runs.
      Ricarscon = head->field("RICARSCON").Value().toInt() != 0;
      NomiCol();
    } else if (name == QLatin1String("Altro")) {
      docdialogs::VisDatiAltro(1, DatMov, edit);
    }
    showBindings();
  });
  // Outside the procedure, so the window takes the focus back also after a tool that returned
  // early.
  setFocus();
}

}  // namespace activities
