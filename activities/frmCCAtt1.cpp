/*
 * Builds and runs a modal dialog that edits the current row of DatMov. Bound controls show and
 * store their field by themselves, while the start and end times, the two code combos and the
 * costs switch are loaded by showStored and stored from their own handlers. Direct writes go
 * through head() and happen only when it returns a record. openLists has to fill the combos before
 * showStored can select a code in them. Changes that the caller must notice travel in the window
 * caption: markChanged adds a suffix, cancel replaces the whole text.
 */
#include "activities/frmCCAtt1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/values/worktime.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "pickers/seekrecord.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace activities {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Control names by period, index 0 to 2. Their numbers follow no pattern, so the loop that builds
// the rows reads them here: index 1 gives MaskEdBox13 and Check4, which are bound to TOTORE2 and
// TRASF2.
const char* const kHoursBoxes[3] = {"MaskEdBox9", "MaskEdBox13", "MaskEdBox16"};
const char* const kTravelBoxes[3] = {"Check10", "Check4", "Check3"};

}  // namespace

// Creates the band, the data controls, the controls row by row and then the handlers. No recordset
// is kept in a handler: each one that needs the record asks head() when it runs, so DatMov may be
// given its recordset after the window is built.
frmCCAtt1::frmCCAtt1(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmCCAtt1"));
  setWindowTitle(QStringLiteral("Dettaglio ore"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = 1});
  core::ActBarIco(ActiveBar31, QStringLiteral("Principale"),
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            core::runProcedure(QString(), [&] {
              if (name == QLatin1String("Uscita")) {
                // This way out leaves the caption as it is, so a mark set by markChanged is still
                // there for the opener to read. cancel() is the way out that removes it.
                hide();
                accept();
              } else if (name == QLatin1String("Stampa")) {
                core::PrintWindowImage(this, 118);
              }
            });
          });

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatTipo = new db::DataControl(this, QStringLiteral("DatTipo"));
  DatCaus = new db::DataControl(this, QStringLiteral("DatCaus"));
  auto* body = new QWidget(this);
  auto* grid = new QGridLayout(body);
  layout->addWidget(body);
  // Notes the field name on the control and binds it to DatMov. Controls that do not pass through
  // here have to be loaded and stored by hand: the time boxes, Check5, DBCombo2 and DBCombo4.
  auto bind = [this](QWidget* w, const QString& field) {
    ui::SetDataField(w, field);
    ui::FieldBinding::bind(w, DatMov, field);
  };
  auto numberBox = [&](const QString& name, const QString& field) {
    auto* b = new ui::MaskEdBox(body, name);
    bind(b, field);
    return b;
  };
  auto label = [&](const QString& name, const char* caption) {
    return ui::newLabel(body, name, QString::fromUtf8(caption));
  };
  auto button = [&](const char* name, const char* caption) {
    auto* b = ui::newControl<QPushButton>(body, QString::fromLatin1(name));
    b->setText(QString::fromUtf8(caption));
    return b;
  };
  int r = 0;
  grid->addWidget(label(QStringLiteral("Label1"), "Data intervento"), r, 0);
  grid->addWidget(label(QStringLiteral("Label2"), "dalle ore"), r, 2);
  grid->addWidget(label(QStringLiteral("Label3"), "alle ore"), r, 3);
  grid->addWidget(label(QStringLiteral("Label4"), "Totale ore"), r, 4);
  ++r;
  QPushButton* dateButtons[3];
  // Each pass builds one period as one grid row. The index starts at 0 but the field names end in
  // 1 to 3, so n = 2 gives DATAINT3, OREDAL3, OREAL3, TOTORE3 and TRASF3.
  for (int n = 0; n < 3; ++n) {
    const QString i = QString::number(n + 1);
    MaskDt[n] = new ui::MaskEdBox(body, QStringLiteral("MaskDt") + i);
    MaskDt[n]->setMask(QStringLiteral("##-##-##"));
    MaskDt[n]->setFormat(QStringLiteral("0#-##-##"));
    bind(MaskDt[n], QStringLiteral("DATAINT") + i);
    MaskDal[n] = new ui::MaskEdBox(body, QStringLiteral("MaskDal") + i);
    MaskDal[n]->setMask(QStringLiteral("##:##"));
    // The time boxes carry their field name as a tag and have no binding. showStored passes them
    // to DataOraVis together with the record, and MaskTime_LostFocus passes them to CalcolaOre.
    MaskDal[n]->setTag(QStringLiteral("OREDAL") + i);
    MaskAl[n] = new ui::MaskEdBox(body, QStringLiteral("MaskAl") + i);
    MaskAl[n]->setMask(QStringLiteral("##:##"));
    MaskAl[n]->setTag(QStringLiteral("OREAL") + i);
    MaskOre[n] = numberBox(QLatin1String(kHoursBoxes[n]), QStringLiteral("TOTORE") + i);
    CheckTrasf[n] =
        ui::newCheckBox(body, QLatin1String(kTravelBoxes[n]), QStringLiteral("Trasferta"));
    bind(CheckTrasf[n], QStringLiteral("TRASF") + i);
    dateButtons[n] = button(n == 0 ? "Command10" : n == 1 ? "Command2" : "Command3", "...");
    grid->addWidget(MaskDt[n], r, 0);
    grid->addWidget(dateButtons[n], r, 1);
    grid->addWidget(MaskDal[n], r, 2);
    grid->addWidget(MaskAl[n], r, 3);
    grid->addWidget(MaskOre[n], r, 4);
    grid->addWidget(CheckTrasf[n], r, 5);
    ++r;
  }
  Command10 = dateButtons[0];
  Command2 = dateButtons[1];
  Command3 = dateButtons[2];
  MaskEdBox47 = numberBox(QStringLiteral("MaskEdBox47"), QStringLiteral("COSTOORA"));
  MaskEdBox48 = numberBox(QStringLiteral("MaskEdBox48"), QStringLiteral("COSTOTRASF"));
  MaskEdBox65 = numberBox(QStringLiteral("MaskEdBox65"), QStringLiteral("OREMINFATT"));
  MaskEdBox1 = numberBox(QStringLiteral("MaskEdBox1"), QStringLiteral("COSTOFIX"));
  grid->addWidget(label(QStringLiteral("Label5"), "Costo/Ora"), r, 0);
  grid->addWidget(MaskEdBox47, r, 1);
  grid->addWidget(label(QStringLiteral("Label6"), "Trasferta"), r, 2);
  grid->addWidget(MaskEdBox48, r, 3);
  ++r;
  grid->addWidget(label(QStringLiteral("Label7"), "Ore Min.Fat."), r, 0);
  grid->addWidget(MaskEdBox65, r, 1);
  grid->addWidget(label(QStringLiteral("Label8"), "Valore Fisso"), r, 2);
  grid->addWidget(MaskEdBox1, r, 3);
  Check5 =
      ui::newCheckBox(body, QStringLiteral("Check5"), QString::fromUtf8("Aggiungi Costi Attività"));
  grid->addWidget(Check5, r, 4, 1, 2);
  ++r;
  MaskEdBox3 = ui::newControl<QLineEdit>(body, QStringLiteral("MaskEdBox3"));
  bind(MaskEdBox3, QStringLiteral("OPERATORE"));
  DBCombo2 = ui::newControl<QComboBox>(body, QStringLiteral("DBCombo2"));
  DBCombo4 = ui::newControl<QComboBox>(body, QStringLiteral("DBCombo4"));
  grid->addWidget(label(QStringLiteral("Label9"), "Operatore"), r, 0);
  grid->addWidget(MaskEdBox3, r, 1);
  grid->addWidget(label(QStringLiteral("Label10"), "Tipo Chiamata"), r, 2);
  grid->addWidget(DBCombo2, r, 3);
  grid->addWidget(label(QStringLiteral("Label11"), "Causa"), r, 4);
  grid->addWidget(DBCombo4, r, 5);
  ++r;
  Text9 = ui::newControl<QLineEdit>(body, QStringLiteral("Text9"));
  // Typing is blocked here: Command1 opens the picker for this field, and a double click, caught
  // in eventFilter, empties it.
  Text9->setReadOnly(true);
  bind(Text9, QStringLiteral("TIPOF0"));
  Command1 = button("Command1", "...");
  Text2 = ui::newControl<QLineEdit>(body, QStringLiteral("Text2"));
  bind(Text2, QStringLiteral("RIFCHIAM"));
  grid->addWidget(label(QStringLiteral("Label12"), "Categoria Contratto"), r, 0);
  grid->addWidget(Text9, r, 1);
  grid->addWidget(Command1, r, 2);
  grid->addWidget(label(QStringLiteral("Label13"), "Rif. Chiamata (Call-Center)"), r, 3);
  grid->addWidget(Text2, r, 4);
  ++r;
  TextRifCom = ui::newControl<QLineEdit>(body, QStringLiteral("TextRifCom"));
  TextRifCom->setReadOnly(true);
  bind(TextRifCom, QStringLiteral("RIFCOMM"));
  TextRifComAnn = ui::newControl<QLineEdit>(body, QStringLiteral("TextRifComAnn"));
  TextRifComAnn->setReadOnly(true);
  bind(TextRifComAnn, QStringLiteral("RIFCOMMANN"));
  Command13 = button("Command13", "...");
  CheckEvs = ui::newCheckBox(body, QStringLiteral("CheckEvs"), QStringLiteral("Evasa su commessa"));
  bind(CheckEvs, QStringLiteral("RUNCOMM"));
  grid->addWidget(label(QStringLiteral("Label14"), "Commessa"), r, 0);
  grid->addWidget(TextRifCom, r, 1);
  grid->addWidget(TextRifComAnn, r, 2);
  grid->addWidget(Command13, r, 3);
  grid->addWidget(CheckEvs, r, 4);
  ++r;
  MaskTickk = new ui::MaskEdBox(body, QStringLiteral("MaskTickk"));
  // Ten places, the same length to which setTicketRequest cuts a number before storing it.
  MaskTickk->setMask(QStringLiteral(">") + QString(10, QLatin1Char('&')));
  bind(MaskTickk, QStringLiteral("REQNUM"));
  Command4 = button("Command4", "...");
  Image1 = ui::newLabel(body, QStringLiteral("Image1"), QString());
  grid->addWidget(label(QStringLiteral("Label15"), "Rif. Ticket"), r, 0);
  grid->addWidget(MaskTickk, r, 1);
  grid->addWidget(Command4, r, 2);
  grid->addWidget(Image1, r, 5);
  {
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon15.jpg");
    core::VerifUDF(Image1, folder, file);
  }
  // The job-order picker comes with the job orders.
  Command13->setEnabled(core::isFormRegistered(QStringLiteral("frmSeekComm")));

  // Start and end alternate, so period n has its wrappers at 2n and 2n + 1. showStored hands them
  // over in this same order.
  for (int n = 0; n < 3; ++n) {
    timeFields_.emplace_back(MaskDal[n]);
    timeFields_.emplace_back(MaskAl[n]);
  }
  std::vector<core::EntryField*> fields;
  // The pointers are taken only when the vector is complete, because a later emplace_back could
  // move the elements and leave the pointers dangling.
  for (core::MaskEdBoxField& f : timeFields_) fields.push_back(&f);
  // Five is the length of ##:##. The focus handlers below copy the variable when they are
  // connected, so they have to be connected after DataOraIniz has had it.
  int length = 5;
  core::DataOraIniz(fields, length);
  for (int n = 0; n < 3; ++n) {
    for (ui::MaskEdBox* box : {MaskDal[n], MaskAl[n]}) {
      core::onGotFocus(box, [box, length] { box->setSelection(0, length); });
      // Both boxes of a period share one handler, so leaving either of them works the hours out
      // again.
      core::onLostFocus(box, [this, n] { MaskTime_LostFocus(n); });
    }
    core::onGotFocus(MaskOre[n], [this, n] {
      // The text has to be saved before the user types: MaskOre_LostFocus gives it to
      // VerifCampoNum and then compares it with the new text to decide on the change mark.
      hoursBefore_[n] = MaskOre[n]->text();
      MaskOre[n]->setSelection(0, 11);
    });
    core::onLostFocus(MaskOre[n], [this, n] { MaskOre_LostFocus(n); });
    core::onGotFocus(MaskDt[n], [this, n] { MaskDt[n]->setSelection(0, 8); });
    // An empty date may be left. ClipText is tested rather than the text, since the mask's own
    // dashes would make an empty box look filled. A filled box that fails the check takes the
    // focus back.
    core::onLostFocus(MaskDt[n], [this, n] {
      if (!dying_ && !MaskDt[n]->ClipText().trimmed().isEmpty() &&
          core::VerifMaskData(MaskDt[n], false, 0, false) != 0)
        MaskDt[n]->setFocus();
    });
  }
  for (QPushButton* b : {Command10, Command2, Command3}) {
    // Turns the button back into its period index, in the order in which the rows were built:
    // Command2 gives 1 and so writes DATAINT2.
    const int n = b == Command10 ? 0 : b == Command2 ? 1 : 2;
    connect(b, &QPushButton::clicked, this, [this, n] {
      if (!head()) return;
      // The date goes straight into the record, past the box, so the box has to be told to read
      // its field again.
      head()->field(QStringLiteral("DATAINT") + QString::number(n + 1)) = core::session().DataLogin;
      if (auto* binding = ui::FieldBinding::of(MaskDt[n])) binding->showValue();
    });
  }
  for (ui::MaskEdBox* box : {MaskEdBox47, MaskEdBox48, MaskEdBox65, MaskEdBox1}) {
    // Each box has its own saved text. Both handlers hold the shared pointer, so the string
    // outlives this pass of the loop and what one handler saves the other can read.
    auto before = std::make_shared<QString>();
    core::onGotFocus(box, [box, before] { *before = box->text(); });
    core::onLostFocus(box, [this, box, before] {
      if (!dying_ && core::VerifCampoNum(box, *before) != 0) box->setFocus();
    });
  }
  // clicked comes from the user's action and not from setChecked, so loading the switch in
  // showStored does not count as a change.
  connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] {
    core::runProcedure(QString(), [&] {
      // The picker is given the head recordset, not Text9, which is why the box rereads its field
      // afterwards.
      pickers::SeekXXXRs(QStringLiteral("Categorie Contratti"), this, head());
      if (auto* b = ui::FieldBinding::of(Text9)) b->showValue();
    });
  });
  // The job order of reference, written into the report's head.
  connect(Command13, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command13_Click()"), [&] {
      const db::RecordsetPtr report = head();
      if (!report) return;
      // The form is made by name and its real type is known only at run time. If no form comes
      // back, or one that is not a JobOrdersPicker, the cast gives null and the choice is skipped.
      // The unique_ptr destroys the form when the handler ends.
      std::unique_ptr<QDialog> form(core::createForm(QStringLiteral("frmSeekComm"), this));
      if (auto* picker = dynamic_cast<pickers::JobOrdersPicker*>(form.get()))
        pickers::SeekCommRif(*picker, QStringLiteral("2003"), this, report);
      for (QWidget* box : {static_cast<QWidget*>(TextRifCom), static_cast<QWidget*>(TextRifComAnn)})
        if (auto* b = ui::FieldBinding::of(box)) b->showValue();
    });
  });
  connect(Command4, &QPushButton::clicked, this, [this] {
    core::runProcedure(QString(), [&] {
      // The number is read from the box. Without one there is no ticket to look up, so the user
      // gets a message and no window opens.
      if (ticketRequest().isEmpty()) {
        ui::Dialogs::msgBox(core::DizionMsg(24), ui::vbInformation);
        return;
      }
      // The arguments go by position. "602" is the caller code of this window, and the object
      // after it is the window itself, through which the ticket card can reach setTicketRequest.
      QVariantList args{3,
                        QVariant(),
                        QVariant(),
                        QStringLiteral("602"),
                        QVariant::fromValue<QObject*>(this),
                        QVariant()};
      core::openWindow(QStringLiteral("Tickets_Mngmt_Tck"), args);
    });
  });
  // Both boxes are read-only, so a double click is their way to be emptied. Without the filter
  // these clicks would end in the boxes and not reach the window.
  Text9->installEventFilter(this);
  TextRifCom->installEventFilter(this);
  // activated is sent for a choice made by the user, not for setCurrentIndex, so showStored can
  // select the stored code without writing it back.
  connect(DBCombo2, qOverload<int>(&QComboBox::activated), this,
          [this] { chooseCode(DBCombo2, "CODICETC"); });
  connect(DBCombo4, qOverload<int>(&QComboBox::activated), this,
          [this] { chooseCode(DBCombo4, "CODICECC"); });
}

// The order counts: clearFocus itself sends the event that the leaving handlers wait for, so
// dying_ must be true before it. Otherwise they could set the focus again or write to the record
// during destruction.
frmCCAtt1::~frmCCAtt1() {
  // The focus leaves the boxes while the window is whole: their leaving handlers run no more.
  dying_ = true;
  if (QWidget* f = focusWidget()) f->clearFocus();
}

// The one test for a usable record: a recordset that is present, open and standing on a row. The
// result is the shared recordset and not a copy, so a field set through it changes the row that
// DatMov shows.
db::RecordsetPtr frmCCAtt1::head() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof() ? rs : nullptr;
}

// Switches the named line edits, buttons and combos, and QAbstractButton takes in the check boxes
// too. Labels, the tool band and the image are passed over by name, so the user can still print
// and leave while the fields are disabled. A new input control needs an object name to be reached
// here.
void frmCCAtt1::setEditable(bool editable) {
  for (QWidget* w : findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (name.isEmpty() || name.startsWith(QLatin1String("Label")) ||
        name.startsWith(QLatin1String("ActiveBar")) || name == QLatin1String("Image1"))
      continue;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) ||
        qobject_cast<QComboBox*>(w))
      w->setEnabled(editable);
  }
  // The loop has just enabled Command13 with the others, so its own condition is applied once
  // more: it stays disabled while no frmSeekComm is registered.
  if (editable) Command13->setEnabled(core::isFormRegistered(QStringLiteral("frmSeekComm")));
}

// Fills both combos from CONTRATTI.mdf in the folder given by PathDitta, showing DESCRIZIONE and
// keeping CODICE as item data. chooseCode stores that data and showStored searches it. The first
// failure ends the loop, so if tbTipo cannot be opened DBCombo4 is not filled either.
bool frmCCAtt1::openLists() {
  const QString path = core::session().PathDitta + QStringLiteral("CONTRATTI.mdf");
  for (auto [dat, combo, table] :
       {std::tuple{DatTipo, DBCombo2, "tbTipo"}, std::tuple{DatCaus, DBCombo4, "tbCause"}}) {
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, dat, path,
                        QStringLiteral("SELECT * FROM ") + QLatin1String(table) +
                            QStringLiteral(" ORDER BY DESCRIZIONE"),
                        cn, rs) != 0)
      return false;
    // Cleared only after the table has opened: a second call does not double the entries, and a
    // failed one keeps the earlier entries of this combo.
    combo->clear();
    const db::RecordsetPtr list = dat->recordset();
    if (list && list->RecordCount() > 0)
      for (list->MoveFirst(); !list->eof(); list->MoveNext())
        combo->addItem(list->field("DESCRIZIONE").Value().toString(),
                       list->field("CODICE").Value());
  }
  return true;
}

void frmCCAtt1::chooseCode(QComboBox* combo, const char* field) {
  if (const db::RecordsetPtr rs = head()) rs->field(QLatin1String(field)) = combo->currentData();
}

// Bound controls are refreshed even when there is no record. The switch, the combos and the times
// read the record directly and are left alone in that case.
void frmCCAtt1::showStored() {
  for (auto* b : findChildren<ui::FieldBinding*>()) b->showValue();
  const db::RecordsetPtr rs = head();
  if (!rs) return;
  {
    const QSignalBlocker quiet(Check5);
    const QVariant costs = rs->field("CALCTOT").Value();
    // A null CALCTOT counts as switched on and a stored 0 as off. Check5_Click uses the same rule
    // for the earlier state, and the two must agree or a click would be marked wrongly.
    Check5->setChecked(costs.isNull() || costs.toInt() != 0);
  }
  for (auto [combo, field] : {std::pair{DBCombo2, "CODICETC"}, std::pair{DBCombo4, "CODICECC"}})
    combo->setCurrentIndex(combo->findData(rs->field(QLatin1String(field)).Value()));
  std::vector<core::EntryField*> fields;
  for (core::MaskEdBoxField& f : timeFields_) fields.push_back(&f);
  // Once the first start box holds digits, none of the six is loaded again, so a later call keeps
  // times already entered.
  if (MaskDal[0]->ClipText().trimmed().isEmpty()) core::DataOraVis(fields, rs.get());
}

// "Dettaglio ore" becomes "Dettaglio ore +++", and a second call finds the suffix and adds
// nothing.
void frmCCAtt1::markChanged() {
  if (!windowTitle().endsWith(QLatin1String("+++")))
    setWindowTitle(windowTitle() + QStringLiteral(" +++"));
}

// CalcolaOre gets both boxes, the period's date, the record and the name of the hours field. For n
// = 1 these are MaskDal[1], MaskAl[1], DATAINT2 and TOTORE2. The hours box then rereads its field
// to show what the record holds.
void frmCCAtt1::MaskTime_LostFocus(int n) {
  if (dying_) return;
  const db::RecordsetPtr rs = head();
  if (!rs) return;
  const QString i = QString::number(n + 1);
  core::MaskEdBoxField start(MaskDal[n]), end(MaskAl[n]);
  QString field = QStringLiteral("TOTORE") + i;
  const QString date = rs->field(QStringLiteral("DATAINT") + i).Value().toString().trimmed();
  core::CalcolaOre(start, end, date, rs.get(), nullptr, field, nullptr, 0, this);
  if (auto* b = ui::FieldBinding::of(MaskOre[n])) b->showValue();
}

void frmCCAtt1::MaskOre_LostFocus(int n) {
  if (dying_) return;
  // A value that fails the check sets no mark. An accepted one sets it only if the text differs
  // from what the box held on entry, so just passing through the box changes nothing.
  if (core::VerifCampoNum(MaskOre[n], hoursBefore_[n]) != 0) return;
  if (MaskOre[n]->text() != hoursBefore_[n]) markChanged();
}

void frmCCAtt1::Check5_Click() {
  const db::RecordsetPtr rs = head();
  if (!rs) return;
  const QVariant before = rs->field("CALCTOT").Value();
  // The earlier state is read before the field is overwritten. With CALCTOT null the box was shown
  // checked: a click unchecks it, 0 is stored, and since the earlier state counts as on the
  // caption gets its mark.
  const bool was = before.isNull() || before.toInt() != 0;
  rs->field("CALCTOT") = Check5->isChecked() ? 1 : 0;
  if (was != Check5->isChecked()) markChanged();
}

// Only the caption is reset. Values already written to the head record stay in it, to be saved or
// dropped with the report.
void frmCCAtt1::cancel() {
  // Leaving with Esc unloads the window: the opener finds no change mark.
  setWindowTitle(core::DizionMsg(1519));
  reject();
}

// Esc is taken before QDialog sees it, because QDialog would reject the dialog directly and leave
// a change mark in the caption.
void frmCCAtt1::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Text9 stands for the edit state of both boxes, as setEditable switches all line edits together.
// The event is passed on to QDialog in any case.
bool frmCCAtt1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick && head() &&
      (watched == Text9 || watched == TextRifCom) && Text9->isEnabled()) {
    core::runProcedure(QString(), [&] {
      const db::RecordsetPtr rs = head();
      if (watched == Text9) {
        core::AzzeraCampo(QStringLiteral("TIPOF0"), *rs);
      } else if (ui::Dialogs::msgBox(core::DizionMsg(230), ui::vbYesNo | ui::vbQuestion) ==
                 ui::vbYes) {
        // The three job order fields are reset together, after a yes from the user, so that no
        // year or flag is left behind without its order number.
        rs->field("RUNCOMM") = 0;
        rs->field("RIFCOMM") = 0;
        rs->field("RIFCOMMANN") = QString();
      }
      for (auto* b : findChildren<ui::FieldBinding*>()) b->showValue();
    });
  }
  return QDialog::eventFilter(watched, event);
}

QString frmCCAtt1::ticketRequest() const { return MaskTickk->text().trimmed(); }

void frmCCAtt1::setTicketRequest(const QString& requestNumber) {
  core::runProcedure(QStringLiteral("Sect. MaskTickk_Change()"), [&] {
    // Only a report being edited takes it: it is saved or given up with the report.
    const db::RecordsetPtr rs = head();
    if (!rs || !MaskTickk->isEnabled()) return;
    // Cut to the ten places of the box's mask: a request number ABCDEFGHIJKL is stored as
    // ABCDEFGHIJ.
    rs->field(QStringLiteral("REQNUM")) = requestNumber.left(10);
    if (auto* b = ui::FieldBinding::of(MaskTickk)) b->showValue();
    MaskTickk->setFocus();
  });
}

db::RecordsetPtr frmCCAtt1::ticketSource() { return nullptr; }

// Closing from the title bar is refused. The user leaves with "Uscita", which keeps a change mark,
// or with Esc, which drops it.
void frmCCAtt1::closeEvent(QCloseEvent* event) { event->ignore(); }

void frmCCAtt1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The stored values are loaded at the first showing only. If the window is hidden and shown
  // again it keeps its contents, so code that changes the record in between has to call showStored
  // itself.
  if (!shown_) {
    shown_ = true;
    showStored();
  }
}

}  // namespace activities
