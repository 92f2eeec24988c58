// The card of the counterparty window: entering it shows the record read without a lock, the
// double-click on its tab takes the record lock (OnOff), leaving it saves and releases; the
// stoplight; the side toolbars' tools, each on the current record with the card's edit state
// (from the list inside a lock of its own); the address blocks, the dialler, the free-address
// envelope and the pickers and clear actions of the coded fields.

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/addresssets.h"
#include "docdialogs/caller.h"
#include "docdialogs/frmPrdPOBK.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "docdialogs/frmPrdPODT.h"
#include "office/frmGestDocc.h"
#include "parties/frmBusta.h"
#include "parties/frmClienti.h"
#include "parties/frmClientiAS.h"
#include "parties/frmClientiIC.h"
#include "parties/frmClientiRIC.h"
#include "parties/frmClientiSC.h"
#include "parties/frmClientiTS.h"
#include "parties/frmVRubr1.h"
#include "parties/panels.h"
#include "parties/showmodal.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The main tools that a shown card holds off: 0 to 9 but "Stampa" (4) and "Busta" (5).
constexpr int kCardHeldTools[] = {0, 1, 2, 3, 6, 7, 8, 9};
// The salutation that opens the envelope of an address not in the master data.
constexpr int kFreeAddress = 6;

// A missing, closed or empty recordset, or one standing before the first or after the last row,
// counts as not blocked, and so does a null SOSP_CF. cardShown and Semaforo both ask here, so the
// label and the stoplight agree.
bool isBlocked(const db::RecordsetPtr& rs) {
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return false;
  const QVariant v = rs->field("SOSP_CF").Value();
  return !v.isNull() && v.toBool();
}

// A control that an edit switch leaves alone: the tab control and its pages, the toolbars,
// the list, the salutations, the labels, and the inner parts of composite controls.
bool keptByOnOff(const QWidget* w) {
  // Containers have to be in this list: disabling a Qt parent disables everything inside it, and
  // the boxes that OnOff means to leave usable would go dead with it.
  static const QStringList kept{QStringLiteral("SSTab1"),   QStringLiteral("GridCF"),
                                QStringLiteral("DatCF"),    QStringLiteral("Combo5"),
                                QStringLiteral("Elenco"),   QStringLiteral("Scheda"),
                                QStringLiteral("Stoplight")};
  const QString name = w->objectName();
  // A control without an object name is taken for an inner part, so a new input field must be
  // given a name or OnOff will skip it.
  if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || kept.contains(name) ||
      name.startsWith(QLatin1String("ActiveBar")) || name.startsWith(QLatin1String("Label")))
    return true;
  // The walk starts at the parent, not at the widget itself: a combo box is still switched by
  // OnOff, while the line edit inside it is left to follow its combo.
  for (const QObject* p = w->parent(); p; p = p->parent())
    if (qobject_cast<const ui::ToolBands*>(p) || qobject_cast<const ui::DataGrid*>(p) ||
        qobject_cast<const QComboBox*>(p) || p->objectName().startsWith(QLatin1String("ActiveBar")))
      return true;
  return false;
}

}  // namespace

void frmClienti::connectCard() {
  connect(SSTab1, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
    // The index of the clicked tab is ignored; what counts is that the card is the current tab and
    // bears the read-only caption. Once OnOff has set the editing caption, another double-click
    // asks for no second lock.
    if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc && hasRecord())
      OnOff(-1);
  });
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox8, Combo6, Text27})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  const std::pair<QPushButton*, const char*> pickers[] = {{Command22, "Nazioni"},
                                                          {Command10, "Zona"},
                                                          {Command11, "Categoria"},
                                                          {Command9, "Tipologie"}};
  for (auto [button, lookup] : pickers) {
    // The lambda needs a string of its own, since before C++20 a structured binding such as lookup
    // cannot be captured.
    const QString name = QLatin1String(lookup);
    connect(button, &QPushButton::clicked, this, [this, name] { pick(name); });
  }
  // The activated signal also fires when the user picks the entry that is already current, so the
  // envelope can be opened twice in a row; a change signal would stay silent the second time.
  connect(Combo5, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (index == kFreeAddress) freeEnvelope();
  });
}

bool frmClienti::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick) {
    // A scrolling text widget gets its mouse events on the viewport, so the comparison is with
    // that and not with the widget. Returning true also keeps the double-click from selecting a
    // word; the coded fields below go on to the base class instead.
    if (watched == TextNom->viewport()) {
      NominativoCF(QStringLiteral("0"));
      return true;
    }
    if (watched == TextNom1->viewport()) {
      NominativoCF(QString());
      return true;
    }
    if (watched == Text27) clearCode(QStringLiteral("TIPANA"));
    if (watched == MaskEdBox3) clearCode(QStringLiteral("ZONA"));
    if (watched == MaskEdBox4) clearCode(QStringLiteral("SETTORE"));
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// ---- Entering and leaving the card ----------------------------------------------------------

void frmClienti::cardShown(bool card) {
  const core::Session& s = core::session();
  // An id with no tool behind it is skipped. Leaving the card runs the same loop with the opposite
  // value, which turns the held tools on again.
  for (int id : kCardHeldTools)
    if (ui::Tool* t = toolById(id)) t->setEnabled(!card);
  // freeEnvelope hands this tooltip on to ApriBusta, so changing the text here changes what the
  // envelope window receives too.
  tool(QStringLiteral("Busta"))->setToolTip(core::DizionMsg(card ? 1240 : 1239));
  Combo5->hide();
  if (!card) {
    // The caption doubles as the edit state. On the list it is the editing one, so editFlag() is
    // true there and the tools started from the list open their panels editable.
    SSTab1->setTabCaption(1, s.CapScheda);
    Stoplight->hide();
    Label46->hide();
    TextNom->clear();
    TextNom1->clear();
    return;
  }
  // A caption ending in three dots is a request to enter the card ready for editing, so OnOff(-1)
  // tries the lock at once; with any other caption the card opens read-only.
  OnOff(SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...") ? -1 : 0);
  showAddresses();
  Semaforo();
  // The blocked label does not depend on the stoplight setting: with LivSemaforo at 0 the
  // stoplight stays hidden, but a blocked record still shows the label.
  Label46->setVisible(isBlocked(DatCF->recordset()));
  Stoplight->setVisible(s.LivSemaforo > 0);
}

void frmClienti::showAddresses() {
  const QString code = QString::number(kind().code);
  docdialogs::VisNominativo(DatCF, TextNom, 45, QStringLiteral("*"), code);
  docdialogs::VisNominativo(DatCF, TextNom1, 45, QStringLiteral("*1"), code);
}

void frmClienti::OnOff(int enabled) {
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass busy;
    const core::Session& s = core::session();
    // A lock that another workstation holds was reported by the lock layer: the card stays
    // read-only, its caption as it was.
    if (enabled != 0 && card_->lockCard() != 0) return;
    SSTab1->setTabCaption(1, enabled != 0 ? s.CapScheda : s.CapSchedaDc);
    for (QWidget* w : findChildren<QWidget*>()) {
      if (keptByOnOff(w)) continue;
      // The three tests below can only turn a control on, never off, so their order is free. With
      // enabled at 0, a bound box open to typing ends disabled, while a read-only one stays
      // enabled and its text can still be selected.
      bool on = enabled != 0;
      // The search boxes and the boxes closed to typing stay usable.
      if (qobject_cast<ui::MaskEdBox*>(w) && ui::DataField(w).isEmpty()) on = true;
      if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly()) on = true;
      if (auto* text = qobject_cast<QPlainTextEdit*>(w); text && text->isReadOnly()) on = true;
      w->setEnabled(on);
    }
  });
}

void frmClienti::Semaforo() {
  core::runProcedure(QStringLiteral("Sect. Semaforo()"), [&] {
    if (core::session().LivSemaforo == 0) return;
    QString picture = QStringLiteral("SLGreen");
    // The tip starts empty and is set in both cases, so moving from a blocked record to a free one
    // also removes the old text.
    QString tip;
    if (isBlocked(DatCF->recordset())) {
      picture = QStringLiteral("SLRed");
      tip = Label46->text();
    }
    core::ActBarIco(Stoplight, QString(), {picture}, 5);
    ui::SetTag(Stoplight, picture);
    Stoplight->setToolTip(tip);
  });
}

// True on the list as well, because cardShown(false) restores the same caption. Code that means
// "the card is open for editing" has to test onCard() too.
bool frmClienti::editFlag() const { return SSTab1->TabCaption(1) == core::session().CapScheda; }

// ---- The side toolbars ----------------------------------------------------------------------

void frmClienti::onRecord(const std::function<void(bool editable)>& run) {
  if (!hasRecord()) return;
  const bool editable = editFlag();
  // On the card the tool runs directly, under whatever lock the card already has; a card shown
  // read-only passes false and the panel opens for viewing.
  if (onCard()) {
    run(editable);
    return;
  }
  // From the list the record is held for the tool's time: what the tool changed is saved with
  // the release, and a record another workstation holds opens nothing.
  const QVariant code = DatCF->recordset()->field("CODICE").Value();
  docdialogs::underListTabLock(card_->connection(), DatCF, riftb(), QStringLiteral("CODICE"), code,
                               [&] { run(editable); });
}

void frmClienti::cardToolClick(const QString& name) {
  const int code = kind().code;
  // The recordset is fetched when a tool asks for it, not when the table is built, so a panel gets
  // the one current after the list lock is taken. The actions capture this lambda and code by
  // reference and must therefore run before the method returns.
  const auto record = [this] { return DatCF->recordset(); };
  core::runTool(
      name,
      {{"Altre Sedi", [&] { onRecord([this](bool e) { SediCF(e); }); }},
       {"Scadenzario",
        [&] {
          onRecord([&](bool e) {
            // The edit flag travels as -1 or 0 here, the same convention as OnOff.
            ApriScadenzario(
                this, record(), record()->field("CODICE").Value().toLongLong(),
                kind().customers() ? QStringLiteral("Clienti") : QStringLiteral("Fornitori"),
                e ? -1 : 0);
          });
        }},
       {"Other", [&] { onRecord([this](bool e) { AltriDatiCF(e); }); }},
       {"IntraConai", [&] { onRecord([this](bool e) { IntraConaiCF(e); }); }},
       {"Allegati",
        [&] {
          onRecord([&](bool e) {
            office::DocAllegati(
                QString::number(code), core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                QStringLiteral("tbDocc"), QString(QLatin1Char(kind().tableLetter())),
                record()->field("CODICE").Value(), QVariant(), e);
          });
        }},
       {"Dati Trasp.",
        [&] { onRecord([&](bool e) { docdialogs::VisDatiTrasp(code, DatCF, e); }); }},
       {"Email",
        [&] {
          onRecord([&](bool e) {
            frmClientiAS panel(this);
            ApriEmailCF(panel, DatCF, QStringLiteral("CLIENTI"), riftb(), e);
          });
        }},
       {"Contratti",
        [&] {
          // The edit state is dropped because the contracts window is given the customer code
          // alone; from the list the record is still held during the call.
          onRecord([&](bool) {
            core::openWindow(QStringLiteral("VisElencoContratti"),
                             QVariantList{record()->field("CODICE").Value()});
          });
        }},
       {"Documenti Esclusi",
        [&] { onRecord([&](bool e) { docdialogs::VisCondComm(*this, code, record(), 0, e); }); }},
       {"Dati Cont.",
        [&] { onRecord([&](bool e) { docdialogs::VisDatiCont(*this, code, record(), 0, e); }); }},
       {"Banca",
        [&] {
          onRecord([&](bool e) { docdialogs::VisDatiBanca(this, this, code, record(), e); });
        }},
       {"Listini Gruppi",
        [&] {
          onRecord([&](bool e) {
            frmClientiAS panel(this);
            ApriListGrp(panel, DatCF, e);
          });
        }},
       {"Tessere Cliente", [&] {
          onRecord([&](bool e) {
            // The window lives on the stack inside the callback, so it is gone before onRecord
            // lets go of the list lock.
            frmClientiTS cards(this);
            ApriTessere(cards, 0, record(), e);
          });
        }}});
}

void frmClienti::SediCF(bool editable) {
  frmClientiAS sites(this);
  const qlonglong code = DatCF->recordset()->field("CODICE").Value().toLongLong();
  showPrepared(sites, false, [&] { return sites.setUpSites(riftb(), code, editable); });
}

void frmClienti::AltriDatiCF(bool editable) {
  frmClientiRIC other(this);
  // The tool's own caption is passed along, so the panel gets the same wording the toolbar shows.
  VisDatiRitenuta(other, ActiveBar23->tool(core::kBand, QStringLiteral("Other"))->caption(),
                  kind().customers(), editable, DatCF->recordset());
}

void frmClienti::IntraConaiCF(bool editable) {
  frmClientiIC intra(this);
  VisIntraConai(intra, kind().customers(), editable, DatCF->recordset(),
                DatCF->recordset()->field("CODICE").Value().toLongLong());
}

// ---- Address blocks, dialler, envelope, pickers ---------------------------------------------

void frmClienti::NominativoCF(const QString& set) {
  core::runProcedure(QStringLiteral("Sect. NominativoCF()"), [&] {
    if (!hasRecord()) return;
    int type = kind().code;
    QString addressSet = set;
    // editFlag() alone would be true on the list. With onCard() added, a call from there passes
    // false, since this path takes no lock of its own.
    bool enabled = editFlag() && onCard();
    docdialogs::VisAltreSedi(type, addressSet, DatCF, DatCF, enabled);
    // The dialog may have changed an address, so both blocks are filled again from the record.
    showAddresses();
  });
}

void frmClienti::TelefonoCF(const QString& field) {
  core::runProcedure(QStringLiteral("Sect. TelefonoCF()"), [&] {
    if (!hasRecord()) {
      core::ListCard::showMessage(5);
      return;
    }
    const QVariant number = DatCF->recordset()->field(field).Value();
    // Null and blanks only are treated alike: message 165 appears and the dialler is not opened.
    if (number.isNull() || number.toString().trimmed().isEmpty()) {
      core::ListCard::showMessage(165);
      return;
    }
    frmVRubr1 dialler(this);
    dialler.setWindowTitle(core::DizionMsg(635));
    dialler.MaskEdBox1->setText(number.toString().trimmed());
    dialler.exec();
    // Unloading is called by hand once exec() has returned, while the dialler object still exists,
    // however the user closed it.
    dialler.Form_Unload();
  });
}

void frmClienti::freeEnvelope() {
  // The error is kept and reported last so that the combo is hidden whether or not the envelope
  // failed, and before a message appears. On success MsgErrore receives the untouched err.
  core::ErrObject err;
  try {
    frmBusta envelope(this);
    ApriBusta(envelope, tool(QStringLiteral("Busta"))->toolTip(),
              kind().customers() ? QStringLiteral("Cinquanta") : QStringLiteral("Cinquantuno"));
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  Combo5->hide();
  core::MsgErrore(err);
}

void frmClienti::pick(const QString& lookup) {
  core::runProcedure(QStringLiteral("Sect. Command_Click()"), [&] {
    if (!hasRecord()) return;
    // The country lookup is the one that works with the record itself; the others are given only
    // the window.
    if (lookup == QLatin1String("Nazioni")) {
      pickers::SeekXXXRs(lookup, this, DatCF->recordset());
      return;
    }
    pickers::SeekXXX(lookup, this);
    if (lookup == QLatin1String("Tipologie")) Text27->setFocus();
  });
}

void frmClienti::clearCode(const QString& field) {
  core::runProcedure(QStringLiteral("Sect. DblClick()"), [&] {
    // Only a record open for editing is changed; it is saved when its lock is released.
    if (!onCard() || lockFlag() == 0 || !hasRecord()) return;
    const db::RecordsetPtr rs = DatCF->recordset();
    // A field that is already blank ends here, so the user is not asked to confirm a deletion that
    // would change nothing.
    if (rs->field(field).Value().toString().trimmed().isEmpty()) return;
    if (!core::ListCard::askMessage(230)) return;
    if (field == QLatin1String("SETTORE")) {
      // The category is held twice, as a number and as text, so both are cleared together;
      // otherwise the record would keep a CODICE_CAT with no matching SETTORE.
      rs->field("CODICE_CAT").setValue(0);
      rs->field("SETTORE").setValue(QString());
    } else {
      rs->field(field).setValue(QString());
    }
  });
}

}  // namespace parties
