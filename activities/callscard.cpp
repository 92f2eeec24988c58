// The card of the service calls window: entering it reads the call without a lock (read-only
// card); a double-click on the tab locks it for editing; going back to the list saves, commits
// and releases it. A closed call (state at position 1 or 4) stays read-only but for
// "Fatturata". The card's rules: the outcome freezes the times, the first state reopens the
// call, "Fatturata" marks the call evaded or gives it back, and the times, the typed duration,
// cost per hour, fixed value, resolution time and materials give the duration and the total.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTime>
#include <cmath>

#include "activities/frmCCCh.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/values/worktime.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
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
bool chKeptByName(const QString& name) {
  for (const char* prefix : {"ActiveBar", "SSTab", "Dat", "Grid", "Label", "Option"})
    if (name.startsWith(QLatin1String(prefix))) return true;
  // Compared as full names, so Check1 is kept while Check2 and CheckEvs1 still follow the edit
  // switch.
  for (const char* n : {"Stoplight", "DBCombo1", "Command3", "Check1", "Text2", "Text3", "MaskTck"})
    if (name == QLatin1String(n)) return true;
  return false;
}

// Text that does not convert to a number counts as 0, so the total can be computed with a box left
// unfilled.
double boxNumber(const ui::MaskEdBox* box) {
  bool ok = false;
  const double v = core::CDblNum(box->text().trimmed(), &ok);
  return ok ? v : 0;
}

}  // namespace

// The tests run from the pointer to the position, because each one is valid only if the one before
// it passed. Methods that read fields of DatCh rely on this check to know that there is a current
// row.
bool frmCCCh::hasCall() const {
  const db::RecordsetPtr rs = DatCh->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// Gives 0 when there is no current call, so check hasCall() before building a statement from it,
// as enterCard() and OnOff() do.
qlonglong frmCCCh::currentKey() const {
  return hasCall() ? DatCh->recordset()->field("SQZ").Value().toLongLong() : 0;
}

// The tab caption is part of the state: OnOff() writes it, and the read-only caption means no
// editing. closedWish_ covers the case where the lock is held but the call is closed, so holding
// the lock is not enough to allow a change.
bool frmCCCh::editing() const {
  return SSTab1->Tab() == 1 && LockCh != 0 && !closedWish_ &&
         SSTab1->TabCaption(1) != core::session().CapSchedaDc;
}

// Reads the stored EVASO and not the combo's current choice, so the answer is right even before
// showBindings() has refreshed the combo. A text found at neither position counts as open.
bool frmCCCh::closedState() const {
  if (!hasCall()) return false;
  const int at = core::FindCoded(Combo3, 10, DatCh->recordset()->field("EVASO").Value().toString());
  return at == 1 || at == 4;
}

// Pairs each combo with the number of its coded list; the same numbers appear in Semaforo() and
// closedState(), so a changed list number has to be changed there as well.
QList<std::pair<QComboBox*, int>> frmCCCh::codedCombos() const {
  return {{Combo3, 10}, {Combo2, 20}, {Combo4, 25}, {Combo1, 440}, {Combo5, 30}};
}

// Without a contract row, or with a null value, the result is 0 and typedValue() raises no
// duration. Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
long frmCCCh::minimumHours() const {
  const db::RecordsetPtr cc = DatCC->recordset();
  if (!cc || !cc->isOpen() || cc->eof() || cc->bof()) return 0;
  const QVariant v = cc->field("OREMINFATT1").Value();
  // A whole number of hours, a half to the even one.
  return v.isNull() ? 0 : long(std::nearbyint(v.toDouble()));
}

QString frmCCCh::singleCallStatement() const {
  return QStringLiteral("SELECT * FROM ") + callTable() + QStringLiteral(" WHERE SQZ = ") +
         QString::number(currentKey());
}

// Copies the record to the card, never the other way. Handlers that write fields directly call it
// afterwards, and signals of the check box and combos are blocked so that the refresh is not taken
// for a user's change.
void frmCCCh::showBindings() {
  for (auto* b : findChildren<ui::FieldBinding*>())
    if (b->control() == DatCh) b->showValue();
  const bool call = hasCall();
  const db::RecordsetPtr rs = DatCh->recordset();
  {
    const QSignalBlocker quiet(CheckEvs1);
    CheckEvs1->setChecked(call && rs->field("RUNDOC").Value().toInt() != 0);
  }
  for (const auto& [c, list] : codedCombos()) {
    // A null field and a text of blanks both end up empty here, which clears the combo instead of
    // adding an entry to it.
    const QString text =
        call ? rs->field(ui::DataField(c)).Value().toString().trimmed() : QString();
    const QSignalBlocker quiet(c);
    const int at = text.isEmpty() ? -1 : core::FindCoded(c, list, text);
    if (at >= 0 || text.isEmpty()) {
      c->setCurrentIndex(at);
    } else {
      // A text that is no entry of the list stays shown as stored.
      ui::addStoredItem(c, text, text);
      c->setCurrentIndex(c->count() - 1);
    }
  }
  core::MaskEdBoxField start(MaskDal1), end(MaskAl1);
  core::DataOraVis({&start, &end}, call ? rs.get() : nullptr);
}

// Slots that write to the call test editing() first. CheckEvs1_Click() is the exception and tests
// the lock itself, since it also has to work on a closed call, where editing() is false.
void frmCCCh::connectCard() {
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  connect(SSTab1, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { core::VrfSSTab(focusWidget(), SSTab1); });
  // The read-only caption is required, so a second double-click on a card already opened for
  // editing does not run OnOff() again.
  connect(SSTab1, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
    if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc && hasCall())
      OnOff(true);
  });
  connect(DatCh, &db::DataControl::recordChangeComplete, this,
          [this](int) { core::VrfSSTab0(1, SSTab1, nullptr); });
  connect(Combo3, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { Combo3_Click(index); });
  // Qt emits activated for a choice made by the user and not for setCurrentIndex(), so
  // showBindings() does not write values back through this slot.
  for (QComboBox* c : {Combo2, Combo4, Combo1})
    connect(c, qOverload<int>(&QComboBox::activated), this, [this, c](int index) {
      if (!editing()) return;
      DatCh->recordset()->field(ui::DataField(c)) = ui::storedText(c, index).trimmed();
    });
  connect(Combo5, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    core::runProcedure(QStringLiteral("Sect. Combo5_Click()"), [&] {
      if (!editing()) return;
      DatCh->recordset()->field("ESITO") = ui::storedText(Combo5, index).trimmed();
      // The combo already shows the new entry when activated arrives, so OnOffPrz() judges the
      // outcome just chosen.
      OnOffPrz();
    });
  });
  for (docdialogs::DBList* l : {DBCombo2, DBCombo4})
    connect(l, &docdialogs::DBList::entryClicked, this, [this, l](int) {
      if (!editing() || !l->rowSource()->recordset()) return;
      DatCh->recordset()->field(ui::DataField(l)) =
          l->rowSource()->recordset()->field("CODICE").Value();
      showBindings();
    });
  connect(CheckEvs1, &QCheckBox::clicked, this, [this](bool) { CheckEvs1_Click(); });
  connect(Check2, &QCheckBox::clicked, this, [this](bool) { Check2_Click(); });
  for (ui::MaskEdBox* b : {MaskEdBox18, MaskEdBox21, MaskEdBox22}) {
    core::onGotFocus(b, [b] { b->setSelection(0, 8); });
    // The check runs after the focus has moved, so that setFocus() can bring the user back to the
    // date when VerifMaskData() answers 0.
    core::onLostFocus(
        b,
        [this, b] {
          if (!editing()) return;
          core::runProcedure(QString(), [&] {
            if (core::VerifMaskData(b, false, 0, false) == 0) b->setFocus();
          });
        },
        core::FocusRun::AfterMove);
  }
  for (ui::MaskEdBox* b : {MaskHH1, MaskEdBox3})
    core::onGotFocus(b, [b] { b->setSelection(0, 11); });
  core::onGotFocus(MaskEdBox2, [this] { MaskEdBox2->setSelection(0, 15); });
  for (ui::MaskEdBox* b : {MaskDal1, MaskAl1}) {
    core::onGotFocus(b, [this, b] { b->setSelection(0, MaskLength); });
    core::onLostFocus(b, [this] { timesChanged(); });
  }
  connect(Command10, &QPushButton::clicked, this, [this] { nowInto(MaskDal1); });
  connect(Command1, &QPushButton::clicked, this, [this] { nowInto(MaskAl1); });
  // The field name given here selects the rule in typedValue(), while the held value is read
  // through the box's own data field; the two have to name the same column.
  const std::pair<ui::MaskEdBox*, const char*> typed[] = {
      {MaskHH1, "DURATA"},   {MaskEdBox24, "COSTORIS"},    {MaskEdBox3, "COSTOFIX"},
      {MaskHH2, "TEMPORIS"}, {MaskEdBox25, "COSTOMATRIS"}, {MaskEdBox1, "TOTXXX"}};
  for (const auto& [box, field] : typed) {
    const QString name = QLatin1String(field);
    // The stored value before the user's typing, which the binding writes at once.
    core::onGotFocus(
        box,
        [this, box] {
          // Kept on the box itself, so each box has its own held value. Reading it later than the
          // focus event could already find the typed value in the record.
          box->setProperty("zHeld", hasCall()
                                        ? DatCh->recordset()->field(ui::DataField(box)).Value()
                                        : QVariant());
        },
        core::FocusRun::Now);
    core::onLostFocus(box, [this, box, name] { typedValue(box, name); });
  }
  connect(Command4, &QPushButton::clicked, this, [this] {
    core::runProcedure(QString(), [&] {
      if (!editing()) return;
      pickers::SeekXXX(QStringLiteral("Tipologie Tickets (Calls)"), this);
      showBindings();
      Text4->setFocus();
    });
  });
  connect(Command2, &QPushButton::clicked, this, [this] { openTicket(); });
}

// enterCard() and leaveCard() change shownTab_ themselves, and only once their step has succeeded.
// switching_ is true while they put the tab back at their end, which marks that move as their own
// and not the user's.
void frmCCCh::SSTab1_Click(int tab) {
  core::switchListCardTab(
      tab, shownTab_, switching_, [this] { enterCard(); }, [this] { leaveCard(); });
}

// Switches what belongs to the list alone. enterCard() turns it off before reading the call, so a
// read that fails has to turn it on again.
void frmCCCh::listTools(bool list) {
  for (int id : {0, 2, 4, 6, 9, 10, 11, 12, 13, 14, 15})
    if (ui::Tool* t = toolById(id)) t->setEnabled(list);
  for (QWidget* w : std::initializer_list<QWidget*>{DBCombo1, Option1, Option2, Option3, Command3})
    w->setEnabled(list);
}

// Returns true only if the whole card was set up. The call is read before shownTab_ becomes 1, so
// a refused read leaves the window's state on the list.
bool frmCCCh::enterCard() {
  bool entered = false;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr rs = DatCh->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0 || !hasCall()) {
      SSTab1->setTab(0);
      return;
    }
    listTools(false);
    // The caption ending in three dots marks a call just created: it is not read again here, and
    // OnOff() opens it for editing at once instead of read-only.
    const bool created = SSTab1->TabCaption(1) == core::session().CapScheda + QStringLiteral("...");
    if (!created) {
      // Taken before the read below, which narrows DatCh to the single call; leaveCard() needs it
      // to return to the same row of the list.
      Segnalibro = rs->Bookmark();
      // The asterisk is what makes this a read without a lock; OnOff() passes an empty command to
      // the same function when it wants the lock.
      QueryLista = QStringLiteral("*");
      if (core::BlockRdAdoTB(ConnBlocco, DatCh, QueryLista, singleCallStatement(), LockCh) != 0) {
        listTools(true);
        SSTab1->setTab(0);
        return;
      }
    }
    shownTab_ = 1;
    closedWish_ = false;
    OnOff(created);
    showBindings();
    // Repeated although OnOff() has already run it: OnOffPrz() looks at the text of Combo5, which
    // holds this call's outcome only after showBindings().
    OnOffPrz();
    Semaforo();
    entered = true;
  });
  // Covers the exits taken before shownTab_ became 1. After that point the call has taken the
  // list's place, so the way back is leaveCard() and not a mere change of tab.
  if (!entered && shownTab_ == 0 && SSTab1->Tab() != 0) {
    switching_ = true;
    SSTab1->setTab(0);
    switching_ = false;
  }
  return entered;
}

bool frmCCCh::leaveCard() {
  bool left = false;
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    // Without a valid bookmark the key column SQZ is handed over to find the position by.
    QString position = Segnalibro.isValid() ? QString() : QStringLiteral("SQZ");
    // On failure nothing below runs: shownTab_ stays 1, the list's tools stay off, and the end of
    // the method brings the card back to the front.
    if (core::SBlockRdAdoTB(ConnBlocco, DatCh, QueryLista, LockCh, position, Segnalibro) != 0)
      return;
    shownTab_ = 0;
    closedWish_ = false;
    listTools(true);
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

// Settles lock, caption and enabled controls together. For an open call, true locks it and enables
// the inputs. For a closed one, true becomes closedWish_ = true and edit = false: the lock is
// still taken, but only CheckEvs1 is enabled. Passing false takes no new lock and does not release
// one already held.
void frmCCCh::OnOff(bool edit) {
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    if (!hasCall()) return;
    // A closed call is locked as asked, but only "Fatturata" edits it.
    if (edit && closedState()) {
      closedWish_ = true;
      edit = false;
    } else if (edit) {
      closedWish_ = false;
    }
    const bool lockWanted = edit || closedWish_;
    // LockCh is tested so that a call already locked is not locked again, as when
    // CheckEvs1_Click() reopens it.
    if (lockWanted && LockCh == 0) {
      QString command;
      if (core::BlockRdAdoTB(ConnBlocco, DatCh, command, singleCallStatement(), LockCh) != 0) {
        // A refused lock falls back to read-only and goes on instead of returning, because the
        // caption and the controls below still have to be set to match.
        LockCh = 0;
        closedWish_ = false;
        edit = false;
      } else if (SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...")) {
        // enterCard() skipped the read of a new call, so the command that leaveCard() needs is
        // kept here. The test has to come before the caption is replaced just below.
        QueryLista = command;
      }
    }
    const bool locked = LockCh != 0;
    SSTab1->setTabCaption(1, locked && (edit || closedWish_) ? s.CapScheda : s.CapSchedaDc);
    const bool on = edit && locked;
    // The toolbar's buttons stay as their tools are: the card prints and leaves read-only too.
    const QWidget* bar = ActiveBarPrc->band(core::kBand)->widget();
    // Inputs are found by kind and object name, so a new one follows the switch without being
    // listed. One without an object name is passed over, as is a masked box tied to no field.
    for (QWidget* w : findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.isEmpty() || chKeptByName(name) || (bar && bar->isAncestorOf(w))) continue;
      if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) &&
          !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPlainTextEdit*>(w))
        continue;
      if (auto* box = qobject_cast<ui::MaskEdBox*>(w); box && ui::DataField(box).isEmpty())
        continue;
      if (w->parentWidget() &&
          w->parentWidget()->objectName().startsWith(QLatin1String("ActiveBar")))
        continue;
      w->setEnabled(on);
    }
    // Comes after the loop, which has just disabled this box if the call is closed; on such a call
    // it is the one way to reopen it.
    CheckEvs1->setEnabled(on || (closedWish_ && locked));
    // The ticket card comes with the tickets: its button stays off until it is there.
    Command2->setEnabled(on && core::hasOpener(QStringLiteral("Tickets_Mngmt_Tck")));
    // Has to be last: the loop enables inputs without regard to the outcome, and editing(), used
    // in there, reads the caption set above.
    OnOffPrz();
  });
}

void frmCCCh::OnOffPrz() {
  core::runProcedure(QStringLiteral("Sect. OnOffPrz()"), [&] {
    // Trimmed, so an entry of one blank counts as no outcome and leaves the times open.
    const bool open = Combo5->currentText().trimmed().isEmpty();
    for (QWidget* w :
         std::initializer_list<QWidget*>{MaskDal1, MaskAl1, Command10, Command1, MaskHH1})
      w->setEnabled(open && editing());
  });
}

// Green unless GRAVIT is code 2 or PRIORITA is code 4. Either makes it yellow, except when DATA1
// is filled and EVASO is code 1; ESITO code 1 then overrides both with red. So GRAVIT code 2 with
// an empty DATA1 gives yellow and Label2's text, and adding ESITO code 1 gives red and Label5's
// text.
void frmCCCh::Semaforo() {
  core::runProcedure(QStringLiteral("Sect. Semaforo()"), [&] {
    if (core::session().LivSemaforo == 0 || !hasCall()) return;
    const db::RecordsetPtr rs = DatCh->recordset();
    auto is = [&](const char* field, int list, int code) {
      return core::IsCodedText(list, code, rs->field(QLatin1String(field)).Value().toString());
    };
    QString picture = QStringLiteral("SLGreen");
    QString tip;
    if (is("GRAVIT", 20, 2)) tip = Label2->text();
    if (is("PRIORITA", 25, 4)) tip += QLatin1Char(' ') + Label4->text();
    tip = tip.trimmed();
    // The tip doubles as the condition: with neither field at its code it is empty, and the light
    // stays green whatever the outcome is.
    if (!tip.isEmpty()) {
      if (rs->field("DATA1").Value().toString().trimmed().isEmpty() || !is("EVASO", 10, 1))
        picture = QStringLiteral("SLYellow");
      if (is("ESITO", 30, 1)) {
        picture = QStringLiteral("SLRed");
        tip = Label5->text();
      }
    }
    core::ActBarIco(Stoplight, QString(), {picture}, 15);
    ui::SetTag(Stoplight, picture);
    Stoplight->setToolTip(tip);
  });
}

// Works only once there is an outcome, the opposite of timesChanged(). With 1.5 in MaskHH2, 40 in
// MaskEdBox24 and 25 in MaskEdBox25 the total is 1.5 * 40 + 25 = 85. It does not test editing();
// typedValue() has done so before calling it.
void frmCCCh::CalcTotTCM() {
  core::runProcedure(QStringLiteral("Sect. CalcTotTCM()"), [&] {
    if (SSTab1->Tab() != 1 || !hasCall() || Combo5->currentText().trimmed().isEmpty()) return;
    double total = boxNumber(MaskHH2) * boxNumber(MaskEdBox24);
    if (!MaskEdBox25->text().trimmed().isEmpty()) total += boxNumber(MaskEdBox25);
    DatCh->recordset()->field("TOTXXX") = total;
    showBindings();
  });
}

void frmCCCh::Combo3_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. Combo3_Click()"), [&] {
    if (!editing() || index < 0) return;
    const db::RecordsetPtr rs = DatCh->recordset();
    const QString chosen = ui::storedText(Combo3, index).trimmed();
    // Worked out before EVASO is overwritten, since it compares with the stored state. Choosing
    // the first state again when it is already stored therefore clears nothing.
    const bool reopened =
        index == 0 &&
        chosen.compare(rs->field("EVASO").Value().toString().trimmed(), Qt::CaseInsensitive) != 0;
    rs->field("EVASO") = chosen;
    if (reopened) {
      rs->field("DATA1") = QString();
      rs->field("ESITO") = QString();
      // Before OnOffPrz(), which frees the times only if Combo5 already shows the emptied outcome.
      showBindings();
      OnOffPrz();
    }
  });
}

void frmCCCh::CheckEvs1_Click() {
  core::runProcedure(QStringLiteral("Sect. CheckEvs1_Click()"), [&] {
    if (SSTab1->Tab() != 1 || !hasCall() || LockCh == 0) return;
    const db::RecordsetPtr rs = DatCh->recordset();
    // An answer other than -1 ends here, before the record is touched.
    if (core::VrfCheckBox(CheckEvs1, QStringLiteral("RUNDOC"), 3, *rs) != -1) return;
    const bool ticked = CheckEvs1->isChecked();
    rs->field("RUNDOC") = ticked ? 1 : 0;
    rs->field("EVASO") = core::CodedStored(12, ticked ? 1 : 0);
    if (!ticked) {
      rs->field("DATA1") = QString();
      rs->field("ESITO") = QString();
    }
    showBindings();
    // Cleared first because OnOff(false) leaves it as it is, and a leftover true would keep the
    // lock wanted. When the tick is removed, EVASO has already been rewritten, so OnOff(true)
    // judges the new state and keeps the lock already held.
    closedWish_ = false;
    OnOff(!ticked);
    if (ticked) {
      // Read-only, but "Fatturata" can still be cleared while the lock is held.
      closedWish_ = true;
      CheckEvs1->setEnabled(true);
      // OnOff(false) has just set the read-only caption; with this one back, a double-click on the
      // tab does not start OnOff(true).
      SSTab1->setTabCaption(1, core::session().CapScheda);
    }
  });
}

void frmCCCh::Check2_Click() {
  core::runProcedure(QStringLiteral("Sect. Check2_Click()"), [&] {
    if (!editing()) return;
    const db::RecordsetPtr rs = DatCh->recordset();
    // typedValue() reads this field to decide whether a short duration is raised to the minimum.
    rs->field("FORZAVAL") = Check2->isChecked() ? 1 : 0;
    if (Check2->isChecked() && Check1->isChecked()) {
      rs->field("OREMINFATT") = 0;
      showBindings();
    }
  });
}

// Does nothing once an outcome is set, so a frozen duration is not computed again when the focus
// leaves a time box.
void frmCCCh::timesChanged() {
  if (!editing() || !Combo5->currentText().trimmed().isEmpty()) return;
  core::MaskEdBoxField start(MaskDal1), end(MaskAl1);
  QString field = QStringLiteral("DURATA");
  const QString outcome = Combo5->currentText();
  core::CalcolaOre(start, end, MaskEdBox18->ClipText(), DatCh->recordset().get(), SSTab1, field,
                   &outcome, minimumHours(), nullptr);
  // Just the bindings are refreshed: showBindings() would also run DataOraVis() on the start and
  // end boxes.
  for (auto* b : findChildren<ui::FieldBinding*>())
    if (b->control() == DatCh) b->showValue();
}

void frmCCCh::nowInto(ui::MaskEdBox* box) {
  if (!editing()) return;
  const bool us = core::session().IsoPaese.trimmed() == QLatin1String("US");
  // At half past two in the afternoon this gives 02:30PM for US and 14:30 otherwise.
  box->setText(core::Format(QDateTime::currentDateTime(),
                            us ? QStringLiteral("hh:mmAM/PM") : QStringLiteral("hh:mm")));
  // Called directly, because setting the text from code makes no focus leave the box.
  timesChanged();
  box->setFocus();
}

// Chooses among three paths by field: TEMPORIS, COSTOMATRIS, and COSTORIS with an outcome, lead to
// CalcTotTCM(); TOTXXX is stored as typed; the duration, the fixed value, and COSTORIS without an
// outcome go through CalcolaOre().
void frmCCCh::typedValue(ui::MaskEdBox* box, const QString& field) {
  if (!editing()) return;
  core::runProcedure(QString(), [&] {
    const db::RecordsetPtr rs = DatCh->recordset();
    const QVariant held = box->property("zHeld");
    if (core::VerifCampoNum(box, held.toString()) != 0) return;
    bool ok = false;
    const double typed = core::CDblNum(box->text().trimmed(), &ok);
    if (!ok && !box->text().trimmed().isEmpty()) return;
    // Past the test above, a failed conversion can only mean an empty box, and that counts as a
    // change even if the numbers are equal.
    const bool changed = held.isNull() || held.toDouble() != typed || !ok;
    if (!changed) return;
    box->setProperty("zHeld", typed);
    const QString outcome = Combo5->currentText();
    const bool withOutcome = !outcome.trimmed().isEmpty();
    if (field == QLatin1String("TEMPORIS") || field == QLatin1String("COSTOMATRIS") ||
        (field == QLatin1String("COSTORIS") && withOutcome)) {
      rs->field(field) = typed;
      CalcTotTCM();
      return;
    }
    if (field == QLatin1String("TOTXXX")) {
      rs->field(field) = typed;
      return;
    }
    // The duration, the cost per hour and the fixed value: the duration rules see the stored
    // value before the change.
    core::MaskEdBoxField start(field == QLatin1String("COSTORIS") ? box : MaskHH1);
    QString changedField = field;
    const long minimum = field == QLatin1String("DURATA") ? minimumHours() : 0;
    if (field == QLatin1String("COSTOFIX")) {
      rs->field(field) = typed;
    } else {
      // The box shows the stored value again once it is written: the typed one goes back.
      rs->field(field) = held.isNull() ? QVariant(0.0) : held;
      box->setText(core::CStrNum(typed));
    }
    // With a minimum of 2, a typed duration of 1 is stored as 2, or as 1 when FORZAVAL is set; a
    // typed 0 stays 0 in both cases.
    const bool forced = rs->field("FORZAVAL").Value().toInt() != 0;
    core::CalcolaOre(start, start, QString(), rs.get(), SSTab1, changedField, &outcome, minimum,
                     nullptr);
    // The value kept: a typed duration above 0 below the minimum becomes the minimum.
    if (field == QLatin1String("DURATA"))
      rs->field(field) = typed > 0 && typed < minimum && !forced ? double(minimum) : typed;
    else if (field == QLatin1String("COSTORIS"))
      rs->field(field) = typed;
    // Taken from the record and not from the typed number, since the two differ when the minimum
    // was applied: after 1 was raised to 2, the next comparison must be with 2.
    box->setProperty("zHeld", rs->field(field).Value());
    for (auto* b : findChildren<ui::FieldBinding*>())
      if (b->control() == DatCh) b->showValue();
  });
}

void frmCCCh::openTicket() {
  core::runProcedure(QString(), [&] {
    // The arguments go by position, so the empty QVariants hold places and cannot be dropped. Mode
    // 4 is used when ticketRequest() is empty, 3 otherwise.
    if (!hasCall()) return;
    // (mode, no grid, caller code, the window, no ticket)
    QVariantList args{
        ticketRequest().isEmpty() ? 4 : 3,   QVariant(), QVariant(), QStringLiteral("604"),
        QVariant::fromValue<QObject*>(this), QVariant()};
    core::openWindow(QStringLiteral("Tickets_Mngmt_Tck"), args);
    showBindings();
  });
}

}  // namespace activities
