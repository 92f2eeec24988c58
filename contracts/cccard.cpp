// The card of the contracts window: entering it reads the contract's whole row without a lock
// (read-only card); a double-click on the tab takes the record lock (edit mode), in which a
// contract that is not active lets only its state change; going back to the list saves,
// commits and releases it. Beside it the new contract, the state, the holder and user with
// their blocks and the holder's e-mail addresses, the category and the stoplight.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>

#include "contracts/boxes.h"
#include "contracts/frmCContratti.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "docdialogs/addresssets.h"
#include "docengine/openitems.h"
#include "docengine/recorddata.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The names of the controls that the edit mode leaves alone.
bool keptByName(const QString& name) {
  // The prefixes are compared with case and cover whole families, such as DatMov and DatSer or
  // TextNom and TextNom1. A new input control whose name begins with one of them would never be
  // switched by OnOff.
  for (const char* prefix : {"ActiveBar", "Dat", "Grid", "Image", "TextNom", "Label"})
    if (name.startsWith(QLatin1String(prefix))) return true;
  return name == QLatin1String("SSTab1") || name == QLatin1String("RichTextBox1");
}

}  // namespace

// The tab's caption is the only mark of a new contract: NuovoContratto sets it before it opens the
// card, and OnOff replaces it once the lock is held. Code that needs the answer must ask before
// that.
bool frmCContratti::justCreated() const {
  return SSTab1->TabCaption(1) == core::session().CapScheda + QStringLiteral("...");
}

bool frmCContratti::editing() const { return SSTab1->Tab() == 1 && LockContratto != 0; }

bool frmCContratti::hasContract() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// Gives 0 when there is no current row, which ElabCFmail takes as a reason to stop.
qlonglong frmCContratti::currentNumber() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return hasContract() ? rs->field("NUMERO_DOC").Value().toLongLong() : 0;
}

void frmCContratti::connectCard() {
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  connect(SSTab1, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { core::VrfSSTab(focusWidget(), SSTab1); });
  connect(SSTab1, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
    // Only the read-only caption lets the double-click through, so a card already in edit mode is
    // not switched again.
    if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc && hasContract())
      OnOff(true);
  });
  connect(DatMov, &db::DataControl::recordChangeComplete, this,
          [this](int) { core::VrfSSTab0(1, SSTab1, nullptr); });
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox2, Text2, Text4, Text5, MaskTickk})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  // The dates: an invalid one gives message 222 and the working date again; the contract's
  // date is its start as well.
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox3, MaskEdBox4})
    core::onLostFocus(
        box,
        [this, box] {
          // Outside edit mode the dates are neither checked nor copied, so moving through a
          // read-only card writes nothing.
          if (SSTab1->Tab() != 1 || LockContratto == 0) return;
          core::runProcedure(
              QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"), [&] {
                if (core::VerifMaskData(box, false, 0, false) == 0) return;
                // An emptied contract date leaves the start date as it was.
                if (box == MaskEdBox1 && !MaskEdBox1->ClipText().trimmed().isEmpty()) {
                  DatMov->recordset()->field("DATADECOR") =
                      DatMov->recordset()->field("DATA").Value();
                  if (auto* b = ui::FieldBinding::of(MaskEdBox3)) b->showValue();
                }
                core::VrfSSTab0(2, SSTab1, box);
              });
        },
        core::FocusRun::AfterMove);
  connect(Combo8, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { Combo8_Click(index); });
  connect(Command1, &QPushButton::clicked, this, [this] { pickHolder(); });
  connect(Command2, &QPushButton::clicked, this, [this] { pickUser(); });
  connect(Command3, &QPushButton::clicked, this, [this] { pickCategory(); });
}

void frmCContratti::SSTab1_Click(int tab) {
  // shownTab_ is the tab whose data the window really holds, and enterCard and leaveCard change it
  // only once the data has been exchanged. switching_ marks the tab changes that they make
  // themselves to undo a failed switch.
  core::switchListCardTab(
      tab, shownTab_, switching_, [this] { enterCard(); }, [this] { leaveCard(); });
}

void frmCContratti::listTools(bool list) {
  // Numbers 3 and 4 are left out, and a number without a tool is passed over. Tools held off by
  // the opener keep their state in both directions.
  for (int id = 0; id <= 11; ++id) {
    if (id == 3 || id == 4) continue;
    ui::Tool* t = toolById(id);
    if (t && !core::heldOffByOpener(t)) t->setEnabled(list);
  }
  // This has to follow the loop, which may just have enabled the same two tools.
  if (list && Check1->isChecked())
    for (const char* name : {"Nuovo", "Cancella"}) tool(QLatin1String(name))->setEnabled(false);
}

void frmCContratti::showState() {
  const db::RecordsetPtr rs = DatMov->recordset();
  const QString state = hasContract() ? rs->field("STATO").Value().toString().trimmed() : QString();
  // Setting the index from code does not emit `activated`, so showing the state never runs
  // Combo8_Click and writes nothing.
  Combo8->setCurrentIndex(core::FindCoded(Combo8, 3, state));
}

void frmCContratti::showStoplight() {
  const db::RecordsetPtr rows = DatSer->recordset();
  if (!rows) return;
  docengine::Semaforo_Mngmt(QStringLiteral("600"), ImageSem, QStringLiteral("tbElencoServ"),
                            currentNumber(), *rows);
}

bool frmCContratti::enterCard() {
  bool entered = false;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0 || !hasContract()) {
      SSTab1->setTab(0);
      return;
    }
    // Taken while DatMov still stands on the list, because the next read puts the single contract
    // in its place. leaveCard hands the bookmark back to find the row again.
    Segnalibro = rs->Bookmark();
    const qlonglong number = currentNumber();
    const bool created = justCreated();
    // A new contract skips this read: OnOff(true) below reads it together with its lock.
    if (!created) {
      QueryLista = QStringLiteral("*");
      if (core::BlockRdAdoTB(ConnBlocco, DatMov, QueryLista, contractStatement(number),
                             LockContratto) != 0) {
        SSTab1->setTab(0);
        return;
      }
    }
    // Set as soon as the card's row is loaded. If a later step throws, the test at the end then
    // leaves the card open, and the list comes back through leaveCard rather than by a bare change
    // of tab.
    shownTab_ = 1;
    listTools(false);
    // A new contract opens directly in edit mode, an existing one read-only.
    OnOff(created);
    showState();
    docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QStringLiteral("600"));
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QStringLiteral("600"));
    ElabRicSA();
    showStoplight();
    core::SettaColGrid(GridSer, 0, 1, 2, 3);
    entered = true;
  });
  // Reached with shownTab_ still 0 only when the card was not loaded, so just the tab has to go
  // back.
  if (!entered && shownTab_ == 0 && SSTab1->Tab() != 0) {
    switching_ = true;
    SSTab1->setTab(0);
    switching_ = false;
  }
  return entered;
}

bool frmCContratti::leaveCard() {
  bool left = false;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    ImageSem->hide();
    // NuovoContratto clears the bookmark, so for a new contract the key field's name is passed
    // instead.
    QString position = Segnalibro.isValid() ? QString() : QStringLiteral("NUMERO_DOC");
    // On failure shownTab_ stays 1 and the code at the end puts the card's tab back, so the window
    // does not show the list while the contract is still held.
    if (core::SBlockRdAdoTB(ConnBlocco, DatMov, QueryLista, LockContratto, position, Segnalibro) !=
        0)
      return;
    shownTab_ = 0;
    listTools(true);
    serviceTool(QStringLiteral("Stato"))->setListIndex(-1);
    serviceTool(QStringLiteral("ServArt"))->setListIndex(-1);
    SSTab1->setTabCaption(1, core::session().CapScheda);
    left = true;
  });
  if (!left && SSTab1->Tab() != 1) {
    switching_ = true;
    SSTab1->setTab(1);
    switching_ = false;
  }
  return left;
}

// Sets one of three modes: full editing for an active contract, state only for one whose STATO0 is
// not 0, and read-only when `enable` is false. The record lock is taken on the way into either
// editing mode, and leaveCard gives it up.
void frmCContratti::OnOff(bool enable) {
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!hasContract()) return;
    bool stateOnly = false;
    // With STATO0 = 2, for example, OnOff(true) goes on with `enable` false and stateOnly true:
    // the lock is still taken, but the loop below disables the fields.
    if (enable && rs->field("STATO0").Value().toInt() != 0) {
      stateOnly = true;
      enable = false;
    }
    // Combo8_Click calls this again with the lock already held, and then no second one is
    // requested.
    if ((enable || stateOnly) && LockContratto == 0) {
      QString command;
      // The command goes into a local variable because, for an existing contract, enterCard has
      // already filled QueryLista, which leaveCard needs to bring the list back. Only a new
      // contract takes it over.
      if (core::BlockRdAdoTB(ConnBlocco, DatMov, command, contractStatement(currentNumber()),
                             LockContratto) != 0) {
        // The return comes before the caption and the controls are touched, so a refused lock
        // leaves the card in the mode it had.
        LockContratto = 0;
        return;
      }
      // Must run before the caption changes on the next step, after which justCreated() is false.
      if (justCreated()) QueryLista = command;
    }
    // The caption also carries the mode: the double-click and ElabTextNom compare it with
    // CapSchedaDc to recognise a read-only card.
    SSTab1->setTabCaption(1, enable || stateOnly ? s.CapScheda : s.CapSchedaDc);
    for (QWidget* w : findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.isEmpty() || keptByName(name) || inToolBar(w)) continue;
      // Containers are passed over on purpose: in Qt a disabled parent disables its children, and
      // Combo8 could then not be enabled on its own below.
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
          !qobject_cast<QAbstractButton*>(w))
        continue;
      // The searches (masked boxes without a field) and the locked boxes stay usable.
      if (auto* box = qobject_cast<ui::MaskEdBox*>(w); box && ui::DataField(box).isEmpty())
        continue;
      if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly()) continue;
      w->setEnabled(enable);
    }
    // The loop has just disabled the list of states with the rest, so this must come after it.
    if (stateOnly) Combo8->setEnabled(true);
    for (const char* name : {"Nuovo", "Cancella"})
      serviceTool(QLatin1String(name))->setEnabled(enable);
  });
}

void frmCContratti::Combo8_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. Combo8_Click()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!hasContract() || LockContratto == 0) return;
    // The state is stored in its one form, whatever language the list shows.
    const QString chosen = ui::storedText(Combo8, index);
    if (chosen == rs->field("STATO").Value().toString()) return;
    // The position in the list is stored as the state's number; 0 is the active state, the only
    // one that OnOff opens for full editing.
    rs->field("STATO0") = index < 0 ? 0 : index;
    rs->field("STATO") = chosen;
    // Going back to the active state needs a confirmation. The fields are already written at this
    // point, so a refusal sets the list and both fields to entry 1 and leaves the controls as they
    // are.
    if (index == 0 && !core::ListCard::askMessage(3)) {
      Combo8->setCurrentIndex(1);
      rs->field("STATO0") = 1;
      rs->field("STATO") = ui::storedText(Combo8, 1);
      return;
    }
    // Applies the mode of the new state at once: from 0 to 1 everything but the state is closed,
    // and from 1 to 0 the fields open again.
    OnOff(true);
  });
}

void frmCContratti::pickHolder() {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!hasContract()) return;
    const QVariant before = rs->field("CODICE_CF").Value();
    pickers::SeekCF(QStringLiteral("C"), QStringLiteral("6001"));
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatMov) b->showValue();
    // With the same holder chosen again, or the search given up, the contract's own e-mail
    // addresses must not be replaced. An empty code counts as 0 here.
    if (rs->field("CODICE_CF").Value().toLongLong() == before.toLongLong()) return;
    docdialogs::VisNominativo(DatMov, TextNom, 37, QString(), QStringLiteral("600"));
    ElabCFmail();
  });
}

// The user's fields are the set marked "1". Unlike a change of holder, this leaves the e-mail
// addresses alone.
void frmCContratti::pickUser() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    if (!hasContract()) return;
    pickers::SeekCF(QStringLiteral("C"), QStringLiteral("6002"));
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatMov) b->showValue();
    docdialogs::VisNominativo(DatMov, TextNom1, 37, QStringLiteral("1"), QStringLiteral("600"));
  });
}

void frmCContratti::clearParty(bool user) {
  core::runProcedure(QStringLiteral("Sect. ElabTextNom()"), [&] {
    if (!hasContract()) return;
    docengine::CancDatiAnagr(*DatMov->recordset(), user ? QStringLiteral("1") : QString(), true,
                             true);
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatMov) b->showValue();
    docdialogs::VisNominativo(DatMov, user ? TextNom1 : TextNom, 37,
                              user ? QStringLiteral("1") : QString(), QStringLiteral("600"));
  });
}

void frmCContratti::ElabTextNom(bool user) {
  core::runProcedure(QStringLiteral("Sect. ElabTextNom()"), [&] {
    if (SSTab1->Tab() != 1 || !hasContract()) return;
    int type = 600;
    QString set = user ? QStringLiteral("1") : QString();
    // The test of STATO0 is needed beside the other two: in state-only mode the caption is that of
    // editing and the lock is held, yet the addresses must stay closed.
    bool enabled = SSTab1->TabCaption(1) != core::session().CapSchedaDc && LockContratto != 0 &&
                   DatMov->recordset()->field("STATO0").Value().toInt() == 0;
    docdialogs::VisAltreSedi(type, set, DatMov, DatSer, enabled);
    docdialogs::VisNominativo(DatMov, user ? TextNom1 : TextNom, 37, set, QStringLiteral("600"));
  });
}

void frmCContratti::ElabCFmail() {
  core::runProcedure(QStringLiteral("Sect. ElabCFmail()"), [&] {
    const db::RecordsetPtr contract = DatMov->recordset();
    const qlonglong holder = contract->field("CODICE_CF").Value().toLongLong();
    const qlonglong number = currentNumber();
    if (holder == 0 || number == 0) return;
    const core::Session& s = core::session();
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(),
                        cn, none) != 0)
      return;
    // The copies are written on the connection of the transaction.
    auto addresses = db::Recordset::create();
    // LIMIT 0 reads no rows: the recordset only supplies the table's columns for the copies to be
    // added.
    addresses->Open(QStringLiteral("SELECT * FROM tbEmail LIMIT 0"), cn, db::adOpenKeyset,
                    db::adLockOptimistic);
    db::ConnectionPtr clienti;
    db::RecordsetPtr source;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                        clienti, source) != 0)
      return;
    source = db::Recordset::create();
    source->Open(QStringLiteral("SELECT * FROM tbEmailC WHERE CODICE = ? ORDER BY SQZ"), clienti,
                 db::adOpenForwardOnly, db::adLockReadOnly, {holder});
    // The contract's addresses become the holder's, all of them or none: the copies keep the
    // holder's rows as stored (the sealed passwords included).
    db::TransactionScope tx(cn);
    // The old addresses go even when the holder has none, in which case the contract ends up
    // without any.
    core::writeLockedRows(
        cn, QStringLiteral("tbEmail"), QStringLiteral("CODICE = ?"), {number},
        [&] { cn->Execute(QStringLiteral("DELETE FROM tbEmail WHERE CODICE = ?"), {number}); });
    // Each copy gets the contract's number as its CODICE in place of the holder's. A failed copy
    // returns before the commit, so the deletion above does not take effect either.
    for (; !source->eof(); source->MoveNext())
      if (core::CopiaRecord(2, addresses, source, QStringLiteral("CODICE"), double(number)) != 0)
        return;
    tx.commit();
    addresses->Close();
    cn->Close();
  });
}

void frmCContratti::pickCategory() {
  core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
    if (!hasContract()) return;
    pickers::SeekXXXRs(QStringLiteral("Categorie Contratti (base)"), this, DatMov->recordset());
    if (auto* b = ui::FieldBinding::of(Text3)) b->showValue();
  });
}

void frmCContratti::NuovoContratto() {
  core::runProcedure(QStringLiteral("Sect. NuovoContratto()"), [&] {
    ui::Hourglass wait;
    // From the card the shown contract is saved and given up first.
    if (SSTab1->Tab() == 1) {
      SSTab1->setTab(0);
      // If the shown contract could not be saved, leaveCard has brought its card back, and no new
      // contract is started.
      if (SSTab1->Tab() != 0) return;
    }
    const core::Session& s = core::session();
    const db::RecordsetPtr rs = DatMov->recordset();
    int flag = 0;
    if (core::BlockDBAdo(2, rs, QString(), flag) != 0) return;
    rs->field("DATA") = s.DataLogin;
    rs->field("STATO") = core::CodedStored(3, 0);
    rs->Update();
    // enterCard takes the number from the current row, so the list must stand on the new one
    // before the tab changes.
    rs->MoveLast();
    // The caption comes before the tab, because the change of tab runs enterCard, which asks
    // justCreated().
    SSTab1->setTabCaption(1, s.CapScheda + QStringLiteral("..."));
    SSTab1->setTab(1);
    // Cleared after the change of tab, since enterCard has just stored a bookmark there.
    Segnalibro = QVariant();
    if (SSTab1->Tab() != 1) return;
    // Fetched again because DatMov now holds the card's single row; `rs` was taken from the list
    // before the switch.
    const db::RecordsetPtr card = DatMov->recordset();
    card->field("STATO0") = 0;
    card->field("DATADECOR") = s.DataLogin;
    card->field("VALUTA") = s.ValutaPrdf;
    card->field("CAMBIO") = 1;
    card->field("NUMDEC") = s.NumDec;
    card->field("STMPTOTCAL") = 1;
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatMov) b->showValue();
    showState();
    MaskEdBox1->setFocus();
    MaskEdBox1->setSelection(0, 8);
  });
}

}  // namespace contracts
