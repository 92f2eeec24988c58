// The contract's supply-conditions dialog: who manages the contract and its party, the supply
// references, the two agents, the registry type and the mailing flags, edited in place.

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "contracts/frmCCForn.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docengine/recorddata.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

// Edits the supply conditions of a contract directly in the recordset owned by the calling window.
// VisCondContratto opens the agents table, hands the contract to DatMov, fills the controls and
// runs the dialog modally. Buttons, option clicks and double-clicks then follow one pattern: check
// that editing is allowed and a contract is current, change the record or let a picker do it, and
// mostly call refresh to show the result. The row source DatAgenti is shared by both agent lists,
// and DatMov must be set before refresh has anything to show.
frmCCForn1::frmCCForn1(QWidget* parent)
    : ContractSubDialog(parent, QStringLiteral("frmCCForn1"),
                        QStringLiteral("Condizioni di fornitura")) {
  build();
}

void frmCCForn1::build() {
  DatAgenti = new db::DataControl(this, QStringLiteral("DatAgenti"));
  auto* body = new QWidget(this);
  static_cast<QVBoxLayout*>(layout())->addWidget(body, 1);
  auto* grid = new QGridLayout(body);
  // Builds a code field that cannot be typed into: its value changes through a picker or through
  // the double-click handled in eventFilter, which is why the filter is installed here.
  auto code = [&](QWidget* parent, const char* name, const char* field) {
    auto* t = ui::newControl<QLineEdit>(parent, QLatin1String(name));
    bindField(t, field);
    t->setReadOnly(true);
    t->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
    t->installEventFilter(this);
    return t;
  };
  // A length of 0 sets no limit on the box, as for NOTERF; 50 caps TIPANANOTE at fifty characters.
  auto text = [&](QWidget* parent, const char* name, const char* field, int length) {
    auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
    if (length > 0) b->setMaxLength(length);
    bindField(b, field);
    return b;
  };
  auto option = [&](QWidget* parent, const char* name, const char* caption, const char* tip) {
    auto* o = ui::newControl<QRadioButton>(parent, QLatin1String(name));
    o->setText(QString::fromUtf8(caption));
    if (*tip) o->setToolTip(QString::fromUtf8(tip));
    return o;
  };

  Check4 = flagBox(body, "Check4", "Inviare dati al cliente", "INVDATI");
  Check5 = flagBox(body, "Check5", "Inviare news", "INVNEWS");
  Text27 = code(body, "Text27", "TIPANA");
  MaskEdBox11 = text(body, "MaskEdBox11", "TIPANANOTE", 50);
  Command22 = pickerButton(body, "Command22", "Legend", "");
  int r = 0;
  grid->addWidget(Check4, r, 0);
  grid->addWidget(Check5, r++, 1);
  grid->addWidget(caption(body, "Label1", "Tipologia Anagrafica"), r, 0);
  grid->addWidget(Text27, r, 1);
  grid->addWidget(Command22, r, 2);
  grid->addWidget(MaskEdBox11, r++, 3);

  auto* frame1 = new QGroupBox(QStringLiteral(" In gestione a ... "), body);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* g1 = new QGridLayout(frame1);
  Option1 = option(frame1, "Option1", "Proprietario", "");
  Option2 = option(frame1, "Option2", "Rivenditore", "(Cliente)");
  Option3 = option(frame1, "Option3", "Terzi", "(Fornitore)");
  auto* group = new QButtonGroup(this);
  int value = 0;
  // The button order gives the numbers stored in INGEST: Option1 is 0, Option2 is 1 and Option3 is
  // 2. The handler captures value by copy, so each button keeps its own number after the loop
  // increments it; reordering the list would change what gets stored.
  for (QRadioButton* o : {Option1, Option2, Option3}) {
    group->addButton(o, value);
    connect(o, &QRadioButton::clicked, this, [this, value] {
      if (!showing_) ElabOpt123(value);
    });
    ++value;
  }
  Text7 = code(frame1, "Text7", "IGCODICE_CF");
  // The deletion hint set by code() is removed because eventFilter has no branch for Text7. The
  // managing party is emptied by ElabOpt123 instead, when the owner or the reseller is chosen.
  Text7->setToolTip(QString());
  MaskEdBox6 = text(frame1, "MaskEdBox6", "IGNOMIN_CF", 0);
  MaskEdBox6->setReadOnly(true);
  Command2 = pickerButton(frame1, "Command2", "Customer", "Inserisce Nominativo");
  g1->addWidget(Option1, 0, 0);
  g1->addWidget(Option2, 0, 1);
  g1->addWidget(Option3, 0, 2);
  g1->addWidget(Text7, 1, 0);
  g1->addWidget(MaskEdBox6, 1, 1);
  g1->addWidget(Command2, 1, 2);
  grid->addWidget(frame1, r++, 0, 1, 4);

  auto* frame2 = new QGroupBox(QStringLiteral(" Riferimenti di fornitura ... "), body);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* g2 = new QGridLayout(frame2);
  Text4 = code(frame2, "Text4", "CODICE_CFRF1");
  MaskEdBox1 = text(frame2, "MaskEdBox1", "NOMIN_CFRF1", 40);
  Cmd1 = pickerButton(frame2, "Cmd1", "Customer", "Inserisce Nominativo (Cliente)");
  Text2 = code(frame2, "Text2", "CODICE_CFRF2");
  MaskEdBox2 = text(frame2, "MaskEdBox2", "NOMIN_CFRF2", 40);
  Command1 = pickerButton(frame2, "Command1", "Supplier", "Inserisce Nominativo (Fornitore)");
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2}) b->setReadOnly(true);
  g2->addWidget(caption(frame2, "Label2", "Produttore/Distributore/Rivenditore"), 0, 0);
  g2->addWidget(Text4, 0, 1);
  g2->addWidget(MaskEdBox1, 0, 2);
  g2->addWidget(Cmd1, 0, 3);
  g2->addWidget(caption(frame2, "Label3", "Segnalatore"), 1, 0);
  g2->addWidget(Text2, 1, 1);
  g2->addWidget(MaskEdBox2, 1, 2);
  g2->addWidget(Command1, 1, 3);
  grid->addWidget(frame2, r++, 0, 1, 4);

  // Both lists show NOMINATIVO and yield CODICE_AG from the same recordset, so they also share its
  // current row. They differ in the contract column they are bound to.
  DBComboAg1 = new docdialogs::DBList(body, QStringLiteral("DBComboAg1"), DatAgenti,
                                      QStringLiteral("NOMINATIVO"), QStringLiteral("CODICE_AG"));
  DBComboAg2 = new docdialogs::DBList(body, QStringLiteral("DBComboAg2"), DatAgenti,
                                      QStringLiteral("NOMINATIVO"), QStringLiteral("CODICE_AG"));
  bindField(DBComboAg1, "CODICE_AG");
  bindField(DBComboAg2, "CODICE_AG1");
  for (docdialogs::DBList* c : {DBComboAg1, DBComboAg2})
    c->setToolTip(QStringLiteral("Doppio-Click elimina l'Agente dal documento"));
  MaskEdBox3 = text(body, "MaskEdBox3", "NOTERF", 0);
  grid->addWidget(caption(body, "Label4", "Agenti o Agenzie"), r, 0);
  grid->addWidget(DBComboAg1, r, 1);
  grid->addWidget(DBComboAg2, r++, 2);
  grid->addWidget(caption(body, "Label5", "Note"), r, 0);
  grid->addWidget(MaskEdBox3, r++, 1, 1, 3);
  Image1->setParent(body);
  grid->addWidget(Image1, r, 0);

  connect(Command22, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command22_Click()"), [&] {
      if (!editable() || !onContract()) return;
      pickers::SeekXXX(QStringLiteral("Tipologie Contratti (Condizioni)"), this);
      refresh();
    });
  });
  // The kind is read at the moment of the click: the reseller option asks for "C" and the other
  // options for "F". Code 6003 sets this request apart from the two supply references, which pass
  // 603.
  connect(Command2, &QPushButton::clicked, this, [this] {
    pick(Option2->isChecked() ? QStringLiteral("C") : QStringLiteral("F"), QStringLiteral("6003"));
  });
  connect(Cmd1, &QPushButton::clicked, this,
          [this] { pick(QStringLiteral("C"), QStringLiteral("603")); });
  connect(Command1, &QPushButton::clicked, this,
          [this] { pick(QStringLiteral("F"), QStringLiteral("603")); });
  connect(DBComboAg1, &docdialogs::DBList::entryClicked, this,
          [this](int) { agentChosen(DBComboAg1, QStringLiteral("CODICE_AG")); });
  connect(DBComboAg2, &docdialogs::DBList::entryClicked, this,
          [this](int) { agentChosen(DBComboAg2, QStringLiteral("CODICE_AG1")); });
  connect(DBComboAg1, &docdialogs::DBList::doubleClicked, this,
          [this] { agentCleared(DBComboAg1, QStringLiteral("CODICE_AG")); });
  connect(DBComboAg2, &docdialogs::DBList::doubleClicked, this,
          [this] { agentCleared(DBComboAg2, QStringLiteral("CODICE_AG1")); });
}

// The agent lists and the options are set by hand after the base class has refreshed its part.
// Handlers call this after changing the record, so it must not write to the contract itself.
void frmCCForn1::refresh() {
  ContractSubDialog::refresh();
  if (!onContract()) return;
  db::Recordset& rs = *DatMov->recordset();
  DBComboAg1->setBoundValue(rs.field("CODICE_AG").Value());
  DBComboAg2->setBoundValue(rs.field("CODICE_AG1").Value());
  showManagement();
}

// A null INGEST converts to 0 and selects the owner, as does a value outside 0 to 2; a stored 2
// selects Option3. The record is left as it was.
void frmCCForn1::showManagement() {
  if (!onContract()) return;
  // While this flag is up the option handler skips ElabOpt123, so showing a stored value cannot be
  // taken for a user's choice and clear the managing party.
  showing_ = true;
  switch (DatMov->recordset()->field("INGEST").Value().toInt()) {
    case 1:
      Option2->setChecked(true);
      break;
    case 2:
      Option3->setChecked(true);
      break;
    default:
      Option1->setChecked(true);
  }
  showing_ = false;
}

void frmCCForn1::ElabOpt123(int value) {
  core::runProcedure(QStringLiteral("Sect. ElabOpt123()"), [&] {
    if (!editable() || !onContract()) return;
    db::Recordset& rs = *DatMov->recordset();
    // Clicking the option already stored changes nothing, so the party survives: with INGEST 1 and
    // party 57, a click on Option2 returns here. Without this test the block below would reset 57
    // to 0.
    if (rs.field("INGEST").Value().toInt() == value) return;
    rs.field("INGEST") = value;
    // Going from 2 to 1 stores 1, sets the party code to 0 and empties its name. Going to 2 leaves
    // both columns as they are until a party is picked.
    if (value == 0 || value == 1) {
      rs.field("IGCODICE_CF") = 0;
      rs.field("IGNOMIN_CF") = QString();
    }
    refresh();
  });
}

// Serves three buttons, which all run under the name Command1_Click. SeekCF receives no pointer to
// this dialog, just the kind and the caller code, and the refresh afterwards shows whatever the
// record then holds.
void frmCCForn1::pick(const QString& kind, const QString& code) {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    if (!editable() || !onContract()) return;
    pickers::SeekCF(kind, code);
    refresh();
  });
}

void frmCCForn1::agentChosen(docdialogs::DBList* list, const QString& column) {
  core::runProcedure(
      QStringLiteral("Sect. ") + list->objectName() + QStringLiteral("_Click()"), [&] {
        // The code comes from the current row of the shared recordset, not from the clicked index,
        // which the connections discard. It therefore depends on the list having moved that
        // recordset to the chosen agent. With no agents, eof or bof ends the handler and the
        // contract keeps its value.
        const db::RecordsetPtr agents = list->rowSource()->recordset();
        if (!editable() || !onContract() || !agents || agents->eof() || agents->bof()) return;
        DatMov->recordset()->field(column) = agents->field("CODICE_AG").Value();
      });
}

// A list showing no text has nothing to remove, so the record is left untouched. Otherwise the
// refresh makes the list follow the cleared column.
void frmCCForn1::agentCleared(docdialogs::DBList* list, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. ") + list->objectName() + QStringLiteral("_DblClick()"),
                     [&] {
                       if (!editable() || !onContract() || list->Text().isEmpty()) return;
                       core::AzzeraCampo(column, *DatMov->recordset());
                       refresh();
                     });
}

// Double-clicks act only while the dialog is editable and on a contract. The event is passed to
// the base class in every case, so clearing a field does not consume it.
bool frmCCForn1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && editable() && onContract()) {
    if (watched == Text27 && !Text27->text().trimmed().isEmpty()) {
      core::runProcedure(QStringLiteral("Sect. Text27_DblClick()"), [&] {
        core::AzzeraCampo(QStringLiteral("TIPANA"), *DatMov->recordset());
        refresh();
      });
    } else if (watched == Text4 || watched == Text2) {
      core::runProcedure(
          QStringLiteral("Sect. ") + watched->objectName() + QStringLiteral("_DblClick()"), [&] {
            // The suffix names the reference to clear and must match the binding of the field:
            // Text4 is bound to CODICE_CFRF1 and gives "RF1", Text2 to CODICE_CFRF2 and gives
            // "RF2".
            docengine::CancDatiAnagr(
                *DatMov->recordset(),
                watched == Text4 ? QStringLiteral("RF1") : QStringLiteral("RF2"), false, true);
            refresh();
          });
    }
  }
  return ContractSubDialog::eventFilter(watched, event);
}

void VisCondContratto(QWidget* caller, bool editable) {
  const db::RecordsetPtr contract = ContractSubDialog::contractOf(caller);
  if (!contract || contract->eof() || contract->bof()) return;
  // The dialog is declared outside the procedure body because a return in there leaves just the
  // lambda. Form_Unload at the end thus also runs when the agents could not be opened and the
  // dialog was never shown.
  frmCCForn1 w;
  core::runProcedure(QStringLiteral("Sect. VisCondContratto()"), [&] {
    ui::Hourglass wait;
    core::formAperti().Add(&w, QStringLiteral("Seicentotre"));
    w.setWindowTitle(core::DizionMsg(1406));
    w.setEditable(editable);
    // The connection and recordset are declared in the same scope as exec, so these references
    // last as long as the dialog is open.
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(&w, w.DatAgenti, core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY "
                                       "NOMINATIVO"),
                        cn, rs) != 0)
      return;
    // The lists are loaded before refresh sets their bound values, so that a stored agent code has
    // entries to be matched with. DatMov follows for the same reason: refresh reads the contract
    // through it.
    w.DBComboAg1->reload();
    w.DBComboAg2->reload();
    w.DatMov->setRecordset(contract);
    w.refresh();
    core::DizionForm(4, QStringLiteral("frmCCForn1"), &w, QString());
    // The hourglass object lives until the lambda ends, which is after the modal loop, so the
    // pointer is restored here or it would stay busy while the user works.
    ui::restorePointer();
    w.exec();
  });
  w.Form_Unload();
}

}  // namespace contracts
