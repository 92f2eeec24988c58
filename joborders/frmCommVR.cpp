/*
 * Edits the secondary data of a job order, such as approvals, dates, references, serial number and
 * notes, directly in the header recordset of the job-order window. VisVarieComm builds the window,
 * lets prepare fill the call types and attach the caller's two recordsets, runs it modally and
 * finally detaches them; no recordset of its own stays open meanwhile. The rows recordset serves
 * one purpose, carrying a changed delivery date down to the rows. When that happens the caption
 * gets a " +++" mark, which VisVarieComm reads after the window closes to have the caller check
 * its recalculation tool.
 */
#include "joborders/frmCommVR.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "joborders/boxes.h"
#include "joborders/frmComm.h"
#include "joborders/frmVarie.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets_Ana.h"

namespace joborders {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

void information(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, QStringLiteral("Zumel"));
}

}  // namespace

// Lays out and binds the controls before any record is attached. The captions taken from the
// session here do not depend on the document; those of the two work dates are set in prepare.
frmCommVR::frmCommVR(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCommVR"), QStringLiteral("Varie")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar1 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar1"));
  ui::Band* band = ActiveBar1->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita (Esc)"), .id = 1});
  connect(ActiveBar1, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  for (db::DataControl* d : {DatMov, DatMovv})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto label = [](QWidget* host, const char* name, const char* caption) {
    return ui::newLabel(host, QLatin1String(name), QString::fromUtf8(caption));
  };
  auto* approvals = ui::newControl<QGroupBox>(this, QStringLiteral("Frame1"));
  approvals->setTitle(QStringLiteral(" Visti ... "));
  auto* a = new QHBoxLayout(approvals);
  Check1 = ui::newCheckBox(approvals, QStringLiteral("Check1"), QStringLiteral("Resp. Produzione"));
  Check2 = ui::newCheckBox(approvals, QStringLiteral("Check2"), QStringLiteral("Direzione"));
  Check3 =
      ui::newCheckBox(approvals, QStringLiteral("Check3"), QStringLiteral("Resp. Commerciale"));
  for (QCheckBox* c : {Check1, Check2, Check3}) a->addWidget(c);
  bindField(Check1, DatMov, "VISTOP");
  bindField(Check2, DatMov, "VISTOD");
  bindField(Check3, DatMov, "VISTOC");
  grid->addWidget(approvals, 0, 0, 1, 4);

  const QString date = QStringLiteral("##-##-##");
  Label1 = label(this, "Label1", "Inizio Lavori");
  MaskEdBox1 = maskedBox(this, "MaskEdBox1", date);
  Label2 = label(this, "Label2", "Fine Lavori");
  MaskEdBox2 = maskedBox(this, "MaskEdBox2", date);
  MaskEdBox23 = maskedBox(this, "MaskEdBox23", date);
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox23})
    b->setFormat(QStringLiteral("0#-##-##"));
  MaskEdBox3 = maskedBox(this, "MaskEdBox3", upperMask(15));
  MaskEdBox4 = maskedBox(this, "MaskEdBox4", QStringLiteral("#####"));
  MaskEdBox5 = maskedBox(this, "MaskEdBox5", upperMask(10));
  MaskTickk = maskedBox(this, "MaskTickk", upperMask(10));
  DBCombo1 = ui::newControl<QComboBox>(this, QStringLiteral("DBCombo1"));
  DBCombo1->setToolTip(QStringLiteral("Doppio-Click elimina ..."));
  // QComboBox has no double-click signal, so the window watches the combo's events and eventFilter
  // picks out the double click.
  DBCombo1->installEventFilter(this);
  MaskEdBox6 = maskedBox(this, "MaskEdBox6", upperMask(20));
  MaskEdBox7 = maskedBox(this, "MaskEdBox7", upperMask(20));
  MaskEdBox9 = maskedBox(this, "MaskEdBox9", upperMask(30));
  MaskEdBox10 = maskedBox(this, "MaskEdBox10", upperMask(30));
  MaskEdBox11 = maskedBox(this, "MaskEdBox11", upperMask(30));
  MaskEdBox8 = maskedBox(this, "MaskEdBox8", QString());
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  auto button = [this](const char* name, const char* caption, const char* toolTip) {
    auto* b = ui::newControl<QPushButton>(this, QLatin1String(name));
    if (*caption) b->setText(QString::fromUtf8(caption));
    b->setToolTip(QString::fromUtf8(toolTip));
    return b;
  };
  Command2 = button("Command2", "", "Visualizza Ticket");
  Command8 = button("Command8", "", "Elenco Matricole ...");
  Command1 = button("Command1", "-->", "Trasferisce su anagrafica ...");

  // Each entry holds the control, its header column and the name of its label. A null label name
  // means that the control goes beside an earlier one or, for the two work dates, that it is
  // placed by hand below.
  const std::tuple<QWidget*, const char*, const char*> fields[] = {
      {MaskEdBox1, "DATAINIZLAV", nullptr}, {MaskEdBox2, "DATAFINLAV", nullptr},
      {MaskEdBox23, "DATACONS", "Label3"},  {MaskEdBox3, "RIFLANCIO", "Label4"},
      {MaskEdBox4, "RIFCOMM", "Label5"},    {MaskEdBox5, "RIFCOMMBIS", nullptr},
      {MaskTickk, "REQNUM", "Label6"},      {DBCombo1, "CODICE_TC", "Label7"},
      {MaskEdBox6, "MATRICOLA", "Label8"},  {MaskEdBox7, "MANUALE", "Label9"},
      {MaskEdBox9, "ISO1", "Label10"},      {MaskEdBox10, "ISO2", nullptr},
      {MaskEdBox11, "ISO3", nullptr},       {MaskEdBox8, "OPERATORE", "Label11"},
      {Text1, "ANNOTAZ", "Label12"}};
  // Taken in order, one for each labelled entry of the fields table, from Label3 to Label12. A new
  // labelled field needs its caption at the matching position, or the captions after it shift.
  const char* captions[] = {"Consegna Prev.",
                            "Rif. Lancio/Carico Prod.",
                            "Rif. Movimento/Bis",
                            "Rif. Ticket",
                            "Tipo Chiamata",
                            "Matricola",
                            "Manuale",
                            "ISO",
                            "Operatore",
                            "Annotazioni"};
  int row = 1;
  int caption = 0;
  grid->addWidget(Label1, row, 0);
  grid->addWidget(MaskEdBox1, row, 1);
  grid->addWidget(Label2, row, 2);
  grid->addWidget(MaskEdBox2, row++, 3);
  for (const auto& [w, field, name] : fields) {
    bindField(w, DatMov, field);
    // The work dates are already placed in row 1 with their own labels, so the loop just binds
    // them.
    if (w == MaskEdBox1 || w == MaskEdBox2) continue;
    if (name) {
      grid->addWidget(label(this, name, captions[caption++]), row, 0);
      grid->addWidget(w, row, 1);
      if (w == MaskTickk) grid->addWidget(Command2, row, 2);
      if (w == MaskEdBox6) {
        grid->addWidget(Command8, row, 2);
        grid->addWidget(Command1, row, 3);
      }
      // MaskEdBox4 does not advance the row because MaskEdBox5 follows it on the same line: with
      // row at 4, MaskEdBox4 goes to column 1 and MaskEdBox5 to column 2, and only then does row
      // become 5.
      if (w != MaskEdBox4 && w != MaskEdBox9) ++row;
    } else {
      grid->addWidget(w, row++, w == MaskEdBox5 ? 2 : (w == MaskEdBox10 ? 2 : 3));
    }
  }
  grid->addWidget(Image1, 1, 4, 4, 1, Qt::AlignTop);

  // Remembers the delivery date as it was on entry, so that MaskEdBox23_Validate can tell a real
  // change from a visit and does not offer to update the rows for nothing.
  core::onGotFocus(
      MaskEdBox23, [this] { deliveryShown_ = MaskEdBox23->text(); }, core::FocusRun::Now);
  core::onLostFocus(MaskEdBox23, [this] { MaskEdBox23_Validate(); });
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2})
    core::onLostFocus(b, [this, b] {
      core::runProcedure(QStringLiteral("Sect. ") + b->objectName() + QStringLiteral("_Validate()"),
                         [&] {
                           // An empty or unmodified date is not checked, so either work date may
                           // be left blank. A zero from the check returns the focus to the box.
                           if (b->text().trimmed().isEmpty() || !b->isModified()) return;
                           if (core::VerifMaskData(b, false, 1, false) == 0) b->setFocus();
                         });
    });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(2, objectName(), this);
    core::ActBarIco(ActiveBar1, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    core::ActBarIco(Command8, QString(), {QStringLiteral("Legend,Legend")}, 10);
    core::ActBarIco(Command2, QString(), {QStringLiteral("Tickets_Princ,Tickets_Princ")}, 16);
    // Entries of the session's job-order captions replace the built-in texts, and a blank entry
    // keeps the text already there. For example, entry 15 renames Check1 and entry 11 renames
    // Label8.
    const auto& custom = core::session().CampiComm;
    const std::pair<int, QWidget*> captionsOf[] = {{15, Check1}, {16, Check2}, {17, Check3}};
    for (const auto& [entry, w] : captionsOf)
      if (!custom[size_t(entry)].trimmed().isEmpty())
        static_cast<QCheckBox*>(w)->setText(custom[size_t(entry)]);
    const std::pair<int, const char*> labels[] = {
        {11, "Label8"}, {12, "Label9"}, {5, "Label4"}, {20, "Label7"}, {22, "Label10"}};
    for (const auto& [entry, name] : labels)
      if (!custom[size_t(entry)].trimmed().isEmpty())
        if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setText(custom[size_t(entry)]);
  });
}

frmCommVR::~frmCommVR() = default;

// Reads the mark set in MaskEdBox23_Validate. The caption is the one place where the state is
// kept, so a new title would erase it.
bool frmCommVR::changed() const { return windowTitle().endsWith(QLatin1String("+++")); }

// Reads the box and not the record, so a number that has been typed but not yet stored in REQNUM
// counts as well.
QString frmCommVR::ticketRequest() const { return MaskTickk->text().trimmed(); }

void frmCommVR::setTicketRequest(const QString& requestNumber) {
  MaskTickk->setText(requestNumber);
  MaskTickk->setFocus();
}

// Readies the window for the caller's current record. The result turns true at the very end, so if
// the call types cannot be read the method returns false with no recordset attached, and the
// window is not shown.
bool frmCommVR::prepare(frmComm& caller, const QString& vrf, bool edit) {
  bool ok = false;
  core::runProcedure(QStringLiteral("Sect. VisVarieComm()"), [&] {
    setWindowTitle(core::DizionMsg(1380));
    const auto& custom = core::session().CampiComm;
    if (!custom[8].trimmed().isEmpty()) Label1->setText(custom[8]);
    if (!custom[9].trimmed().isEmpty()) Label2->setText(custom[9]);
    // A document of kind 3001 has no start and end of work here, so both dates and their labels
    // are hidden.
    if (vrf == QLatin1String("3001"))
      for (QWidget* w : std::initializer_list<QWidget*>{Label1, MaskEdBox1, Label2, MaskEdBox2})
        w->hide();
    // Opened on behalf of a caller whose tag ends in "Contratti", the window offers neither the
    // serial-number list nor the transfer to the serial-number table.
    if (caller.callerTag().endsWith(QLatin1String("Contratti"))) {
      Command8->hide();
      Command1->hide();
    }
    db::ConnectionPtr cn;
    db::RecordsetPtr types;
    if (core::ApriDBAdo(
            nullptr, nullptr, core::session().PathDitta + QStringLiteral("COMMESSE.mdf"),
            QStringLiteral("SELECT CODICE, XXX FROM tbTipoCh ORDER BY XXX"), cn, types) != 0)
      return;
    // The blank first item stands for no call type. The list is filled before DatMov gets its
    // recordset, so the stored code has an item to match when the combo is first shown.
    DBCombo1->addItem(QString());
    for (; !types->eof(); types->MoveNext())
      ui::addStoredItem(DBCombo1, types->field("XXX").Value().toString().trimmed(),
                        types->field("CODICE").Value().toString().trimmed());
    // The combo now holds all it needs, so the query and its connection last no longer than the
    // filling.
    types->Close();
    cn->Close();
    // The window works on the caller's own recordsets: a change made here appears in the job order
    // without being copied back.
    DatMov->setRecordset(caller.DatMov->recordset());
    DatMovv->setRecordset(caller.DatMovv->recordset());
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon13.jpg");
    core::VerifUDF(Image1, folder, file);
    // These stay out of the edit flag's reach: the operator, the ticket number and the button that
    // shows the ticket remain usable on a document opened without editing. Labels are skipped so
    // that they are not greyed out.
    const QList<QWidget*> always{MaskEdBox8, MaskTickk, Command2};
    for (QWidget* w : findChildren<QWidget*>()) {
      if (always.contains(w) || qobject_cast<QLabel*>(w)) continue;
      if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPushButton*>(w) ||
          qobject_cast<QCheckBox*>(w) || qobject_cast<QComboBox*>(w))
        w->setEnabled(edit);
    }
    ok = true;
  });
  return ok;
}

// Opens the ticket if there is a number either in the stored record or in the box. With both blank
// it shows message 24 and stops.
void frmCommVR::Command2_Click() {
  core::runProcedure(QStringLiteral("Sect. Command2_Click()"), [&] {
    if (DatMov->recordset()->field("REQNUM").Value().toString().trimmed().isEmpty() &&
        ticketRequest().isEmpty()) {
      information(24);
      return;
    }
    tickets::Tickets_Mngmt_Tck(3, nullptr, QStringLiteral("3000"), this, 0);
  });
}

void frmCommVR::Command8_Click() {
  // The main window has no serial-numbers tool of its own: its caption is the list's.
  RifMatricole(this, kSerialListTag + QStringLiteral(" (") + windowTitle() + QLatin1Char(')'), 2);
}

// Copies the serial number, manual and the two schemas from the header into tbMatricole. A blank
// serial number ends it without a message. The user confirms once in general and a second time if
// the serial number is already there, because the existing record's four fields are then
// overwritten.
void frmCommVR::Command1_Click() {
  core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
    const db::RecordsetPtr head = DatMov->recordset();
    const QString serial = head->field("MATRICOLA").Value().toString().trimmed();
    if (serial.isEmpty()) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("COMMESSE.mdf"), QString(), cn,
                        none) != 0)
      return;
    auto rs = db::Recordset::create();
    // The serial number is passed as a parameter, so a quote character in it cannot break the
    // statement.
    rs->Open(QStringLiteral("SELECT * FROM tbMatricole WHERE MATRICOLA = ?"), cn, db::adOpenKeyset,
             db::adLockOptimistic, {serial});
    if (!rs->eof()) {
      if (ui::Dialogs::msgBox(core::DizionMsg(159) + QStringLiteral("\n") + core::DizionMsg(655),
                              ui::vbYesNo + ui::vbQuestion, QStringLiteral("Zumel")) != ui::vbYes) {
        rs->Close();
        return;
      }
    } else {
      // The loop below fills a new record and an existing one alike, so it needs no knowledge of
      // which case applies.
      rs->AddNew();
    }
    for (const char* f : {"MATRICOLA", "MANUALE", "SCHEMA1", "SCHEMA2"})
      rs->field(QLatin1String(f)).setValue(head->field(QLatin1String(f)).Value());
    rs->Update();
    rs->Close();
  });
}

// Empties the call type on a double click. The value is cleared in the header record and the combo
// redrawn from it, so the two agree; with nothing selected there is nothing to do.
void frmCommVR::DBCombo1_DblClick() {
  core::runProcedure(QStringLiteral("Sect. DBCombo1_DblClick()"), [&] {
    if (ui::currentStored(DBCombo1).trimmed().isEmpty()) return;
    core::AzzeraCampo(QStringLiteral("CODICE_TC"), *DatMov->recordset());
    showBound(DBCombo1);
  });
}

// Checks a changed delivery date and, if the user agrees, writes it to the order's open rows. An
// unchanged text ends it at once, and so does a missing, closed or empty rows recordset, in which
// case the date stays in the header alone.
void frmCommVR::MaskEdBox23_Validate() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox23_Validate()"), [&] {
    if (MaskEdBox23->text() == deliveryShown_) return;
    if (core::VerifMaskData(MaskEdBox23, false, 1, false) == 0) {
      MaskEdBox23->setFocus();
      return;
    }
    // The accepted text becomes the new reference, so leaving the box again without another change
    // does not repeat the question.
    deliveryShown_ = MaskEdBox23->text();
    const db::RecordsetPtr rows = DatMovv->recordset();
    if (!rows || !rows->isOpen() || rows->RecordCount() == 0) return;
    if (ui::Dialogs::msgBox(core::DizionMsg(71), ui::vbYesNo + ui::vbInformation,
                            QStringLiteral("Zumel")) != ui::vbYes)
      return;
    // Read once before the loop and taken from the record, so the rows get the field's value and
    // not the masked text.
    const QVariant delivery = DatMov->recordset()->field("DATACONS").Value();
    for (rows->MoveFirst(); !rows->eof(); rows->MoveNext()) {
      // Rows with RUN other than 0 or a quantity of zero or less keep their date. With RUN 0 and
      // quantity 5 a row is updated; with RUN 1 and quantity 5, or RUN 0 and quantity 0, it is
      // not. The continue still passes through MoveNext, so the loop goes on.
      if (rows->field("RUN").Value().toInt() != 0) continue;
      if (rows->field("QUANTITA").Value().toDouble() <= 0) continue;
      // The first row that cannot be updated ends the loop; rows already written keep the new
      // date.
      if (core::AggRecAdo(1, rows, QStringLiteral("DATACONS"), delivery) != 0) break;
      // Marked after the first successful update, so a yes that changes no row leaves the caption
      // as it was.
      if (!changed()) setWindowTitle(windowTitle() + QStringLiteral(" +++"));
    }
    // The loop leaves the shared rows recordset past its end or on the row that failed, so it is
    // put back on the first row for the job-order window.
    rows->MoveFirst();
  });
}

void frmCommVR::toolClick(const QString& tool) {
  // "Uscita" hides the window directly, without closeEvent and its confirmation.
  core::runTool(tool, {{"Stampa", [this] { printImage(); }}, {"Uscita", [this] { hide(); }}},
                QStringLiteral("Sect. ActiveBar1_ToolClick()"));
}

// Sets byKey_ first so that closeEvent takes the close as intended and does not ask.
void frmCommVR::cancel() {
  byKey_ = true;
  close();
}

void frmCommVR::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Moves the focus off the box being edited, so that its lost-focus check runs before the
    // window closes. For the delivery date this includes the question about the rows.
    if (focusWidget()) focusNextChild();
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// A close that did not come from cancel needs a confirmation while the window is visible; a
// refusal keeps it open. The flag is cleared afterwards, so it covers a single close.
void frmCommVR::closeEvent(QCloseEvent* event) {
  if (!byKey_ && isVisible() && !leavingConfirmed()) {
    event->ignore();
    return;
  }
  byKey_ = false;
  hide();
  core::DesignedWindow::closeEvent(event);
}

bool frmCommVR::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DBCombo1 && event->type() == QEvent::MouseButtonDblClick) DBCombo1_DblClick();
  // The double click is still passed on, so the combo's normal handling is left to the base class.
  return core::DesignedWindow::eventFilter(watched, event);
}

// Both recordsets belong to the job-order window, so they are detached and left open.
void frmCommVR::unload() {
  DatMov->setRecordset(nullptr);
  DatMovv->setRecordset(nullptr);
}

void VisVarieComm(frmComm& caller, const QString& vrf, bool edit) {
  auto* w = new frmCommVR(&caller);
  // The caption is read after exec returns and the window is deleted at the end of this function,
  // so it must not delete itself on closing.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  if (w->prepare(caller, vrf, edit)) {
    w->exec();
    if (w->changed()) caller.checkRecalcTool();
  }
  // Runs whether or not the window was shown, and before the delete, so that the borrowed
  // recordsets are let go first.
  w->Form_Unload();
  delete w;
}

}  // namespace joborders
