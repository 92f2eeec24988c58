/*
 * Edits one address of a record, either a further address or, when the dialog's tag says so, the
 * main one. The boxes write through their bindings into the recordset of DatMov, and handlers that
 * run when a box loses the focus correct or check what was typed. For the main address of
 * customers, suppliers and agents, name and VAT number are also compared with the other records of
 * the table, and the exit is blocked while the focus is in a checked box. A changed customer name
 * is only noted during editing; it is copied to the cards and receipts when the dialog is left.
 */
#include "parties/frmClientiSA.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/fiscal.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "pickers/seekcf.h"
#include "pickers/seekrecord.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace db = platform::db;
namespace ui = platform::ui;
using core::connectProcedure;
using docdialogs::kMainAddressTag;

namespace {

const QString kExitTool = QStringLiteral("Uscita");
// The tables whose main addresses are checked against the other records of the table.
const QStringList kCheckedTables{QStringLiteral("tbClienti"), QStringLiteral("tbFornitori"),
                                 QStringLiteral("tbAgenti")};

// Null, empty and text made only of spaces all count as blank.
bool blank(const QVariant& v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

}  // namespace

frmClientiSA::frmClientiSA(QWidget* parent)
    : AddressDialog(parent, QStringLiteral("frmClientiSA"), QStringLiteral("Sede Amministrativa"),
                    {.esc = docdialogs::Leave::Hide,
                     .uscita = docdialogs::Leave::Hide,
                     .closeRefused = false,
                     .printQuestion = 3},
                    {QStringLiteral("Stampa"), docdialogs::kNameChangeTool, kExitTool}) {
  auto* grid = new QGridLayout;
  body()->addLayout(grid);
  int row = 0;
  // The counter is raised before use, so the first caption created becomes Label2, the next Label3
  // and so on. The object names follow the order of the calls: a caption inserted in the middle
  // renumbers all those after it.
  int labels = 1;  // Label1 is Combo4's caption
  auto label = [&](const QString& caption, int column = 0) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(QStringLiteral("Label%1").arg(++labels));
    grid->addWidget(l, row, column);
    return l;
  };
  // `row` is captured by reference, so each helper places its control in the row that is current
  // at the moment of the call; the ++row between the groups starts the next line.
  auto masked = [&](const char* name, int length, bool upper, int column, int span = 1) {
    auto* m = new ui::MaskEdBox(this, QLatin1String(name));
    m->setMaxLength(length);
    m->setUpperCase(upper);
    grid->addWidget(m, row, column, 1, span);
    return m;
  };
  auto line = [&](const char* name, int column) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    grid->addWidget(e, row, column);
    return e;
  };
  auto button = [&](const char* name, int column, const QString& tip) {
    auto* b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(tip);
    grid->addWidget(b, row, column);
    return b;
  };

  label(QStringLiteral("Nominativo"));
  MaskEdBox16 = masked("MaskEdBox16", 40, true, 1, 3);
  Command2 = button("Command2", 4, QStringLiteral("Seleziona Fornitore"));
  Command2->setVisible(false);
  ++row;
  MaskEdBox53 = masked("MaskEdBox53", 40, true, 1, 3);
  ++row;
  label(QStringLiteral("Indirizzo"));
  MaskEdBox17 = masked("MaskEdBox17", 40, false, 1, 3);
  ++row;
  label(QStringLiteral("CAP, Località, Prov."));
  MaskEdBox20 = masked("MaskEdBox20", 6, true, 1);
  MaskEdBox18 = masked("MaskEdBox18", 30, true, 2);
  MaskEdBox19 = masked("MaskEdBox19", 4, true, 3);
  Command1 = button("Command1", 4, QStringLiteral("Seleziona Comune"));
  ++row;
  label(QStringLiteral("Partita IVA"));
  MaskEdBox8 = masked("MaskEdBox8", 16, false, 1);
  label(QStringLiteral("Codice Fiscale"), 2);
  MaskEdBox5 = masked("MaskEdBox5", 16, true, 3);
  ++row;
  label(QStringLiteral("Telefono"));
  Text5 = line("Text5", 1);
  Text1 = line("Text1", 2);
  Text1->setVisible(false);
  ++row;
  label(QStringLiteral("Fax"));
  Text6 = line("Text6", 1);
  Text2 = line("Text2", 2);
  Text2->setVisible(false);
  ++row;
  label(QStringLiteral("Referente"));
  Text3 = line("Text3", 1);
  ++row;
  Label1 = new QLabel(QStringLiteral("Tipo Sede"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  grid->addWidget(Label1, row, 0);
  Combo4 = new QComboBox(this);
  Combo4->setObjectName(QStringLiteral("Combo4"));
  // The list is only a suggestion: free text is allowed, and Combo4_Validate limits it to 20
  // characters. The longest entry here, "Sede Amministrativa", has 19 and fits.
  Combo4->setEditable(true);
  Combo4->addItems({QStringLiteral("Filiale"), QStringLiteral("Sede Amministrativa"),
                    QStringLiteral("Indirizzo Fiscale"), QStringLiteral("Sede Operativa"),
                    QStringLiteral("Altro")});
  Combo4->setCurrentIndex(-1);
  Combo4->setToolTip(
      QStringLiteral("Se si seleziona 'Sede Amministrativa', allora le ri.ba, "
                     "buste, ..."));
  grid->addWidget(Combo4, row, 1);
  Check1 = new QCheckBox(QStringLiteral("Sede Amministrativa"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  Check1->setVisible(false);
  grid->addWidget(Check1, row, 2);

  // The design-time bindings: the second address of a master record.
  const std::pair<QWidget*, const char*> designed[] = {
      {MaskEdBox16, "NOMINATIVO1"}, {MaskEdBox53, "NOMINATIVO11"},
      {MaskEdBox17, "INDIRIZZO1"},  {MaskEdBox20, "CAP1"},
      {MaskEdBox18, "LOCALITA1"},   {MaskEdBox19, "PROVINCIA1"},
      {MaskEdBox8, "PART_IVA"},     {MaskEdBox5, "COD_FISC"},
      {Text5, "TELEFONO1"},         {Text6, "FAX1"},
      {Text3, "PERS_RIF1"},         {Combo4, "TIPOSEDE"}};
  for (const auto& [w, field] : designed) ui::FieldBinding::bind(w, DatMov(), QLatin1String(field));
  // These three start hidden and without a column, so they neither show nor store anything until a
  // column is given to them.
  for (QWidget* w :
       {static_cast<QWidget*>(Text1), static_cast<QWidget*>(Text2), static_cast<QWidget*>(Check1)})
    ui::FieldBinding::bind(w, DatMov(), QString());

  // This check may put the focus back into its box. The handlers that set the exit state run after
  // the move, and so see the outcome.
  core::onLostFocus(MaskEdBox16, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox16_Validate()"),
                       [this] { MaskEdBox16_Validate(); });
  });
  core::onLostFocus(MaskEdBox8, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox8_Validate()"),
                       [this] { MaskEdBox8_Validate(); });
  });
  core::onLostFocus(MaskEdBox5, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox5_LostFocus()"),
                       [this] { MaskEdBox5_LostFocus(); });
  });
  core::onLostFocus(MaskEdBox53, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox53_Validate()"),
                       [this] { MaskEdBox53_Validate(); });
  });
  core::onLostFocus(Combo4, [this] {
    core::runProcedure(QStringLiteral("Sect. Combo4_Validate()"), [this] { Combo4_Validate(); });
  });
  // While the user is in the name, VAT or tax-code box of a main address, the checks must run
  // before the dialog may be left.
  // A check that keeps the focus in its box keeps the exit disabled: the state follows where
  // the focus is once it has moved.
  for (ui::MaskEdBox* box : {MaskEdBox16, MaskEdBox8, MaskEdBox5}) {
    // The exit is blocked at once on entering the box, before any key is typed. For other
    // addresses the same call leaves it enabled.
    core::onGotFocus(
        box, [this] { setExitEnabled(!isMainAddress()); }, core::FocusRun::Now);
    core::onLostFocus(
        box,
        [this] {
          // Going from the VAT box to the tax-code box keeps the exit disabled, going on to the
          // telephone enables it. If an empty main name pulls the focus back to MaskEdBox16, the
          // exit stays disabled.
          const QWidget* focus = QApplication::focusWidget();
          const bool checked = focus == MaskEdBox16 || focus == MaskEdBox8 || focus == MaskEdBox5;
          setExitEnabled(!(checked && isMainAddress()));
        },
        core::FocusRun::AfterMove);
  }
  connectProcedure(Command1, &QPushButton::clicked, this, QStringLiteral("Sect. Command1_Click()"),
                   [this] { Command1_Click(); });
  connectProcedure(Command2, &QPushButton::clicked, this, QStringLiteral("Sect. Command2_Click()"),
                   [this] { Command2_Click(); });

  // Runs after all controls are built and bound, because translation and icons work on the
  // finished dialog.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize"), [this] {
    core::ActBarIco(ActiveBar31(), core::kBand,
                    QStringList{QStringLiteral("Stampa,Print"), QStringLiteral("Modif. Nom.,Edit"),
                                QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(Command1, QString(), QStringList{QStringLiteral("Search")}, 12);
    core::ActBarIco(Command2, QString(), QStringList{QStringLiteral("Supplier")}, 12);
    core::DizionForm(0, objectName(), this);
    core::DizionCmbBx(100, 1, Combo4);
  });
}

// The focus handlers capture this. They are ended first, so that none runs on a half-destroyed
// dialog when its child boxes go.
frmClientiSA::~frmClientiSA() { core::endFocusHandlers(this); }

void frmClientiSA::showModal() {
  // A main address whose name box is open (a record being created) is unlocked at once.
  if (isMainAddress() && MaskEdBox16->isEnabled() && !MaskEdBox16->isReadOnly()) unlockName();
  core::VisFinest(nullptr, this, 99);
}

bool frmClientiSA::isMainAddress() const { return Tag() == kMainAddressTag; }

// Returns the table name in the spelling of kCheckedTables, or an empty string when the table is
// not checked. Callers can therefore compare the result exactly, and lookupOther puts only a name
// from this fixed list into its SQL text.
QString frmClientiSA::checkedTable() const {
  const QString table = tableTag();
  for (const QString& t : kCheckedTables)
    if (t.compare(table, Qt::CaseInsensitive) == 0) return t;
  return QString();
}

bool frmClientiSA::isAgent() const {
  return tableTag().compare(QLatin1String("tbAgenti"), Qt::CaseInsensitive) == 0;
}

// Agents have their key in CODICE_AG, the other tables in CODICE; recordKey and lookupOther both
// depend on this choice.
QString frmClientiSA::keyColumn() const {
  return isAgent() ? QStringLiteral("CODICE_AG") : QStringLiteral("CODICE");
}

// Without a recordset the key is a null value, not an error.
QVariant frmClientiSA::recordKey() const {
  db::RecordsetPtr rs = DatMov()->recordset();
  return rs ? rs->field(keyColumn()).Value() : QVariant();
}

// Decides whether the Italian checks of VAT number and tax code apply. In doubt the answer is yes:
// no recordset, no ISO column or a blank ISO all count as domestic. " it " passes as well, "FR"
// does not.
bool frmClientiSA::domestic() const {
  db::RecordsetPtr rs = DatMov()->recordset();
  if (!rs || !rs->fields().contains(QStringLiteral("ISO"))) return true;
  const QVariant iso = rs->field(QStringLiteral("ISO")).Value();
  return blank(iso) ||
         iso.toString().trimmed().compare(QLatin1String("IT"), Qt::CaseInsensitive) == 0;
}

bool frmClientiSA::exitEnabled() const {
  const ui::Tool* tool = toolBand()->tool(kExitTool);
  // A missing tool counts as enabled, so that Esc and the close box are not blocked for good by a
  // tool that is not there.
  return !tool || tool->enabled();
}

void frmClientiSA::setExitEnabled(bool on) {
  if (ui::Tool* tool = toolBand()->tool(kExitTool)) tool->setEnabled(on);
}

// Stores a value that code, not the user, has put into a box. The column is taken from the
// binding, so it works for whichever address the box is bound to. Without a column, an open
// recordset or a current row it does nothing, and it changes only the field without saving the
// record.
void frmClientiSA::writeBound(QWidget* box, const QVariant& value) {
  const ui::FieldBinding* b = ui::FieldBinding::of(box);
  db::RecordsetPtr rs = DatMov()->recordset();
  if (!b || b->DataField().isEmpty() || !rs || !rs->isOpen() || rs->eof() || rs->bof()) return;
  rs->field(b->DataField()).setValue(value);
}

// Looks for another record of the same table with `value` in `column` and returns the key of the
// first one found, or a null value. The record being edited is excluded by its key, otherwise it
// would be reported as its own duplicate. `column` goes into the SQL text as it is and must be a
// fixed name, while the key and the value are passed as parameters.
QVariant frmClientiSA::lookupOther(const QString& column, const QString& value) const {
  db::RecordsetPtr rs = DatMov()->recordset();
  const QString table = checkedTable();
  if (!rs || table.isEmpty()) return QVariant();
  const QString key = keyColumn();
  QSqlQuery q = rs->ActiveConnection()->exec(
      QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
          QStringLiteral(" WHERE ") + key + QStringLiteral(" <> ? AND ") + column +
          QStringLiteral(" = ?"),
      {recordKey(), value});
  return q.next() ? q.value(0) : QVariant();
}

void frmClientiSA::MaskEdBox16_Validate() {
  const QString before = MaskEdBox16->text();
  core::SostApici(MaskEdBox16);
  // The flag is read before the write-back, and this reading decides whether the checks below run.
  const bool changed = MaskEdBox16->isModified();
  // The replacement of apostrophes was made by code, so the corrected text is written to the
  // record explicitly.
  if (MaskEdBox16->text() != before) writeBound(MaskEdBox16, MaskEdBox16->text());
  if (!isMainAddress() || !changed || checkedTable().isEmpty()) return;
  const QString name = MaskEdBox16->text().trimmed();
  // An empty main name is refused. The modified flag stays set here, so the check runs again at
  // the next attempt to leave the box.
  if (name.isEmpty()) {
    MaskEdBox16->setFocus();
    return;
  }
  // Cleared before the lookup, so that leaving the box again without typing does not repeat the
  // search and its message.
  MaskEdBox16->setModified(false);
  if (!lookupOther(QStringLiteral("NOMINATIVO"), name).isNull()) {
    ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation);
    // A name already in use is replaced by AutoCda followed by the record's key: with "C" and key
    // 125 it becomes "C125". The value goes into the field, so the box has to be refreshed from
    // it.
    db::RecordsetPtr rs = DatMov()->recordset();
    rs->field(QStringLiteral("NOMINATIVO"))
        .setValue(QString(core::session().AutoCda + recordKey().toString().trimmed()));
    if (auto* b = ui::FieldBinding::of(MaskEdBox16)) b->showValue();
  }
  // Only customers have cards and receipts that repeat the name. The copy waits until beforeLeave,
  // so several corrections lead to a single pass.
  if (checkedTable() == QLatin1String("tbClienti")) nameChanged_ = true;
}

// An empty VAT number is accepted. A duplicate is put to the user: "no" empties the field and
// returns to the box, "yes" keeps the number and goes on to the formal check.
void frmClientiSA::MaskEdBox8_Validate() {
  if (!isMainAddress() || !MaskEdBox8->isModified() || checkedTable().isEmpty()) return;
  QString number = MaskEdBox8->text().trimmed();
  if (number.isEmpty()) return;
  MaskEdBox8->setModified(false);
  // The number is looked for as the boxes store it, apostrophes made typographic.
  QString stored = number;
  core::SostApici(stored);
  if (!lookupOther(QStringLiteral("PART_IVA"), stored).isNull()) {
    if (ui::Dialogs::msgBox(core::DizionMsg(156), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
      writeBound(MaskEdBox8, QString());
      if (auto* b = ui::FieldBinding::of(MaskEdBox8)) b->showValue();
      MaskEdBox8->setFocus();
      return;
    }
  }
  // A result of 0 means the number failed the check. The message only informs, and the number
  // stays in the record. Agents are checked whatever their country, the others only when domestic.
  if ((isAgent() || domestic()) && core::CheckPiva(number) == 0)
    ui::Dialogs::msgBox(core::DizionMsg(155), ui::vbInformation);
}

// Unlike the VAT check this one does not look at the modified flag, so a wrong code is reported
// each time the box is left.
void frmClientiSA::MaskEdBox5_LostFocus() {
  if (!isMainAddress()) return;
  const QString code = MaskEdBox5->text().trimmed();
  if (code.isEmpty()) return;
  // A company's tax code is its VAT number, which the VAT check tests.
  if (code == MaskEdBox8->text().trimmed()) return;
  if ((isAgent() || domestic()) && core::CheckCF(code) == 0)
    ui::Dialogs::msgBox(core::DizionMsg(155), ui::vbInformation);
}

// The second name box gets only the replacement of apostrophes; it is not compared with other
// records.
void frmClientiSA::MaskEdBox53_Validate() {
  const QString before = MaskEdBox53->text();
  core::SostApici(MaskEdBox53);
  if (MaskEdBox53->text() != before) writeBound(MaskEdBox53, MaskEdBox53->text());
}

void frmClientiSA::Combo4_Validate() {
  // An entry of the list goes in its stored form; only a longer typed text is cut.
  const QString text = ui::currentStored(Combo4);
  // For example "Magazzino centrale di zona", 26 characters, becomes "Magazzino centrale d". The
  // shortened text is also written to the record, since it was set by code.
  if (text.size() <= 20) return;
  Combo4->setEditText(text.left(20));
  writeBound(Combo4, text.left(20));
}

void frmClientiSA::Command1_Click() {
  QPointer<QDialog> form = core::createForm(QStringLiteral("frmAComun"), this);
  if (!form) return;
  auto* towns = dynamic_cast<pickers::TownsPicker*>(form.data());
  if (towns) {
    // The columns are read from the bindings, so the chosen town goes to the address the boxes
    // currently show. A box without a binding yields an empty name.
    auto column = [](QWidget* w) {
      const ui::FieldBinding* b = ui::FieldBinding::of(w);
      return b ? b->DataField() : QString();
    };
    pickers::SeekComune(*towns, DatMov()->recordset(), column(MaskEdBox20), column(MaskEdBox18),
                        column(MaskEdBox19));
  }
  // The picker is a child of this dialog and would otherwise live as long as it does. The QPointer
  // turns null if the form has already been destroyed, and deleting null does nothing.
  delete form;
}

void frmClientiSA::Command2_Click() {
  pickers::SeekCF(QStringLiteral("F"), Tag() == docdialogs::kOtherDestinationTag
                                           ? QStringLiteral("66666")
                                           : QStringLiteral("12222"));
}

// Opens the name for editing and selects it in full: 40 is the maximum length of the box, so the
// first key typed replaces the old name.
void frmClientiSA::unlockName() {
  MaskEdBox16->setEnabled(true);
  MaskEdBox16->setReadOnly(false);
  MaskEdBox16->setSelStart(0);
  MaskEdBox16->setSelLength(40);
  MaskEdBox16->setFocus();
  const QString table = tableTag();
  const bool master = table == QLatin1String("tbClienti") ||
                      table == QLatin1String("tbFornitori") || table == QLatin1String("tbX");
  // The second name box opens for the main address of the three tables above and for any address
  // of tbCom. For the main address of an agent only MaskEdBox16 is opened.
  if ((isMainAddress() && master) || table == QLatin1String("tbCom")) {
    MaskEdBox53->setEnabled(true);
    MaskEdBox53->setReadOnly(false);
  }
}

void frmClientiSA::toolClicked(const QString& tool) {
  if (tool != docdialogs::kNameChangeTool) return;
  // The second button, "No", is the default, so pressing Enter by reflex leaves the name locked.
  if (ui::Dialogs::msgBox(core::DizionMsg(164),
                          ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) == ui::vbYes)
    unlockName();
}

void frmClientiSA::beforeLeave() {
  if (nameChanged_) NomCUpdt();
}

// Esc is swallowed while the exit is disabled, since it would otherwise leave the dialog past the
// pending check.
void frmClientiSA::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !exitEnabled()) {
    event->accept();
    return;
  }
  AddressDialog::keyPressEvent(event);
}

void frmClientiSA::closeEvent(QCloseEvent* event) {
  // The driver's unloading closes the dialog in any case.
  if (!exitEnabled() && !unloaded()) {
    event->ignore();
    return;
  }
  AddressDialog::closeEvent(event);
}

void frmClientiSA::NomCUpdt() {
  ui::Hourglass busy;
  // Names the stage in progress and ends up in the error message, so it has to be updated before
  // each new stage.
  QString step = QStringLiteral("Customer Cards ...");
  try {
    db::RecordsetPtr rs = DatMov()->recordset();
    // Without a current row there is neither a name nor a code to copy.
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) return;
    const QString name = rs->field(QStringLiteral("NOMINATIVO")).Value().toString().trimmed();
    const QVariant code = rs->field(QStringLiteral("CODICE")).Value();
    core::Session& s = core::session();
    QString catalog = QStringLiteral("CLIENTI");
    // Refused (message 136) while any card of the table is locked, before anything is written.
    if (core::S10_BloccaTbDBs(catalog, s.PathDitta, QStringLiteral("tbTess"), true,
                              QStringLiteral("UPDATE tbTess SET NOMINATIVO = ? WHERE CODICE = ?"),
                              {name, code}) != 0)
      return;
    step = QStringLiteral("Tickets ...");
    db::ConnectionPtr fatture;
    db::RecordsetPtr none;
    // Opened with an empty query and no data control, because only the connection is needed; the
    // recordsets are opened year by year below.
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("FATTURE.mdf"), QString(),
                        fatture, none) != 0)
      return;
    // Covers at most the first ten entries of Esercizi and stops at the first blank one, so
    // entries after a gap are not reached. For "2024" the table name is built with "24".
    for (int i = 0; i < 10 && i < s.Esercizi.size(); ++i) {
      const QString year = s.Esercizi.at(i).trimmed();
      if (year.isEmpty()) break;
      const QString table = docengine::docTable(60, year.right(2));
      // Makes sure the year's table exists, so that the query below does not fail for a year
      // without one.
      db::schema::ensureTable(*fatture, table);
      // Each receipt is written through the lock registry: one that another workstation
      // holds stays as it is, the others take the name.
      auto receipts = db::Recordset::create();
      receipts->Open(
          QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE_CF = ?"),
          fatture, db::adOpenKeyset, db::adLockOptimistic, {code});
      for (; !receipts->eof(); receipts->MoveNext()) {
        receipts->field(QStringLiteral("NOMIN_CF")).setValue(name);
        try {
          receipts->Update();
        } catch (const db::DbError& e) {
          if (e.kind() != db::DbErrorKind::LockConflict) throw;
          // The pending change must be dropped before MoveNext, which would otherwise meet a row
          // still being edited. Any error other than a lock conflict is thrown on and ends the
          // whole run.
          receipts->CancelUpdate();
        }
      }
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. NomCUpdt() - ") + step);
  }
}

}  // namespace parties
