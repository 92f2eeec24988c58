/*
 * Edits the Intrastat and Co.Na.I. data of a customer or supplier card, together with the list of
 * its exemption percentages per material. Two data controls split the work: DatCF carries the
 * caller's card record, DatEsen the exemption rows that setUp reads from the database.
 * VisIntraConai runs setUp as the preparing step of the modal show. The constructor binds the
 * Intrastat boxes, while setUp binds the Co.Na.I. ones for customers only, and the focus handlers
 * use the missing binding to stay idle for suppliers. Closing the window first takes the focus off
 * the current field, so that its pending edit is handled.
 */
#include "parties/frmClientiIC.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/listcard.h"
#include "core/windows/printimage.h"
#include "core/windows/windows.h"
#include "parties/showmodal.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// This number and the next are the grid errors that the handler in the constructor passes over in
// silence; any other number reaches DataErrorBox.
constexpr int kMismatch = 13;
constexpr int kGridError = 7007;

}  // namespace

frmClientiIC::frmClientiIC(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClientiIC"),
                           QStringLiteral("Intrastat, Co.Na.I.")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Crea"), {.caption = QStringLiteral("New"), .id = 2});
  band->addTool(QStringLiteral("Cancella"), {.caption = QStringLiteral("Delete"), .id = 3});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Print"), .id = 0});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Exit"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    // The picker gets the exemption list's recordset here, whereas the two "..." buttons pass the
    // card's. The recordset is looked up at the click, after setUp has opened it.
    core::runTool(t, {{"Crea",
                       [this] {
                         pickers::SeekXXXRs(QStringLiteral("Esenzioni - Co.Na.I."), this,
                                            DatEsen->recordset());
                       }},
                      {"Cancella", [this] { Cancella(); }},
                      {"Stampa", [this] { core::PrintWindowImage(this, 3); }},
                      {"Uscita", [this] {
                         ui::restorePointer();
                         cancel();
                       }}});
  });
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));
  DatEsen = new db::DataControl(this, QStringLiteral("DatEsen"));

  Frame1 = new QGroupBox(QStringLiteral(" Intrastat "), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* intra = new QGridLayout(Frame1);
  // Builds the mask from the number of places: n = 3 gives ">&&&", three characters turned to
  // upper case.
  auto upperBox = [](QWidget* owner, const char* name, int n) {
    auto* b = new ui::MaskEdBox(owner, QString::fromLatin1(name));
    b->setMask(QStringLiteral(">") + QString(n, QLatin1Char('&')));
    return b;
  };
  Label1 =
      ui::newLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Provenienza (Codice ISO)"));
  Label3 = ui::newLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("Provincia Destinazione"));
  MaskEdBox1 = upperBox(Frame1, "MaskEdBox1", 3);
  MaskEdBox2 = upperBox(Frame1, "MaskEdBox2", 3);
  MaskEdBox3 = upperBox(Frame1, "MaskEdBox3", 4);
  Command17 = new QPushButton(QStringLiteral("..."), Frame1);
  Command17->setObjectName(QStringLiteral("Command17"));
  Command18 = new QPushButton(QStringLiteral("..."), Frame1);
  Command18->setObjectName(QStringLiteral("Command18"));
  intra->addWidget(Label1, 0, 0);
  intra->addWidget(MaskEdBox1, 0, 1);
  intra->addWidget(Command17, 0, 2);
  intra->addWidget(
      ui::newLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Origine (Codice ISO)")), 1, 0);
  intra->addWidget(MaskEdBox2, 1, 1);
  intra->addWidget(Label3, 2, 0);
  intra->addWidget(MaskEdBox3, 2, 1);
  intra->addWidget(Command18, 2, 2);
  layout->addWidget(Frame1);

  Frame2 = new QGroupBox(QStringLiteral(" Co.Na.I. "), this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* conai = new QGridLayout(Frame2);
  Check1 = ui::newCheckBox(Frame2, QStringLiteral("Check1"), QStringLiteral("Soggetto Co.Na.I."));
  Label4 = ui::newLabel(Frame2, QStringLiteral("Label4"), QStringLiteral("% Esenzione"));
  Label5 = ui::newLabel(Frame2, QStringLiteral("Label5"), QStringLiteral("Data Lettera"));
  MaskEdBox4 = new ui::MaskEdBox(Frame2, QStringLiteral("MaskEdBox4"));
  MaskEdBox4->setProperty("Format", QStringLiteral("#,###.#0"));
  MaskEdBox5 = new ui::MaskEdBox(Frame2, QStringLiteral("MaskEdBox5"));
  MaskEdBox5->setMask(QStringLiteral("##-##-##"));
  conai->addWidget(Check1, 0, 0);
  conai->addWidget(Label4, 1, 0);
  conai->addWidget(MaskEdBox4, 1, 1);
  conai->addWidget(Label5, 2, 0);
  conai->addWidget(MaskEdBox5, 2, 1);
  GridEsen = new ui::DataGrid(Frame2, QStringLiteral("GridEsen"));
  const std::pair<const char*, const char*> columns[] = {
      {"CODMATCONAI", "Num."}, {"MATERIALE", "Codice"}, {"ESENCONAI", "% Esen. Conai"}};
  for (int i = 0; i < 3; ++i) {
    GridEsen->Columns().Add(i).setDataField(QString::fromLatin1(columns[i].first));
    GridEsen->Columns()[i].setCaption(QString::fromUtf8(columns[i].second));
    // Locks columns 0 and 1, so the percentage is the only one to type in. MATERIALE is computed
    // by a subquery in setUp and has no column of its own in tbCnCliEsen to be written to.
    GridEsen->Columns()[i].setLocked(i < 2);
  }
  GridEsen->Columns()[2].setNumberFormat(QStringLiteral("#,###.#0"));
  GridEsen->setDataSource(DatEsen);
  conai->addWidget(GridEsen, 3, 0, 1, 2);
  layout->addWidget(Frame2);

  // Bound as designed; the CONAI fields only once the opener binds them (customers).
  const std::pair<QWidget*, const char*> bound[] = {{MaskEdBox1, "ISO"},       {MaskEdBox2, "ISO1"},
                                                    {MaskEdBox3, "PROVINTRA"}, {Check1, ""},
                                                    {MaskEdBox4, ""},          {MaskEdBox5, ""}};
  // An empty name leaves the control without a field. The lost-focus handlers test DataField for
  // this, so for a supplier they return before touching the card.
  for (const auto& [w, field] : bound) {
    ui::FieldBinding::bind(w, DatCF, QString::fromLatin1(field));
    ui::SetDataField(w, QString::fromLatin1(field));
  }

  connect(GridEsen, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // A percentage that is no number is refused without a word.
    if (number == kMismatch || number == kGridError) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  connect(DatEsen, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatEsen, reason); });
  connect(Command17, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command17_Click()"), [&] {
      pickers::SeekXXXRs(QStringLiteral("Nazioni - Intra"), this, DatCF->recordset());
    });
  });
  connect(Command18, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command18_Click()"), [&] {
      pickers::SeekXXXRs(QStringLiteral("Province"), this, DatCF->recordset());
    });
  });
  // Two of the three lost-focus handlers put the focus on MaskEdBox4 themselves, so they are
  // registered to run after the user's own focus move; otherwise that move could override theirs.
  core::onLostFocus(
      Check1, [this] { Check1_LostFocus(); }, core::FocusRun::AfterMove);
  core::onLostFocus(
      MaskEdBox4,
      [this] {
        if (!MaskEdBox4->isModified() || ui::DataField(MaskEdBox4).isEmpty()) return;
        // On a failed number check the focus goes back to the box and nothing is written to the
        // card.
        if (core::VerifCampoNum(MaskEdBox4, QStringLiteral("0")) != 0) {
          MaskEdBox4->setFocus();
          return;
        }
        // Stores the percentage rounded to the session's NumDecD decimals: with NumDecD at 2,
        // 12.346 is stored as 12.35. As the field is written directly, showValue is needed to make
        // the box show the rounded value.
        DatCF->recordset()->field("ESENCONAI") =
            core::Arrotonda(core::CDblNum(MaskEdBox4->text(), nullptr), core::session().NumDecD);
        if (auto* b = ui::FieldBinding::of(MaskEdBox4)) b->showValue();
      },
      core::FocusRun::AfterMove);
  core::onLostFocus(
      MaskEdBox5,
      [this] {
        if (MaskEdBox5->isModified() && !ui::DataField(MaskEdBox5).isEmpty())
          core::VerifMaskData(MaskEdBox5, false, 1, false);
      },
      core::FocusRun::AfterMove);

  // Comes last because the translation and the icons are applied to controls and tools that must
  // already exist.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                    0);
  });
}

frmClientiIC::~frmClientiIC() = default;

// Looks at Check1 alone and knows nothing of the edit flag, so a caller with a read-only card has
// to disable the two boxes again afterwards, as setUp does.
void frmClientiIC::SeConai() {
  const bool on = Check1->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(MaskEdBox4), static_cast<QWidget*>(MaskEdBox5),
                     static_cast<QWidget*>(Label4), static_cast<QWidget*>(Label5)})
    w->setEnabled(on);
}

// Restarts the exemption from the check box: the percentage goes to 0, and the letter date becomes
// the login date when the box is ticked or is emptied when it is not.
void frmClientiIC::Check1_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. Check1_LostFocus()"), [&] {
    if (ui::DataField(Check1).isEmpty() || !DatCF->recordset()) return;
    const db::RecordsetPtr rs = DatCF->recordset();
    const bool on = Check1->isChecked();
    rs->field("ESENCONAI") = 0;
    rs->field("DATACONAI") = on ? core::session().DataLogin : QString();
    // The values went to the record behind the boxes' backs, so each binding has to be told to
    // show them.
    for (ui::MaskEdBox* b : {MaskEdBox4, MaskEdBox5})
      if (auto* binding = ui::FieldBinding::of(b)) binding->showValue();
    // Must precede the focus step, since it decides whether MaskEdBox4 is enabled and can take the
    // focus.
    SeConai();
    if (MaskEdBox4->isEnabled() && isVisible()) MaskEdBox4->setFocus();
  });
}

// Needs a current row: with no list, or a cursor before the first or after the last row, it shows
// a message and stops. It also stops when the user declines.
void frmClientiIC::Cancella() {
  const db::RecordsetPtr rs = DatEsen->recordset();
  if (!rs || rs->bof() || rs->eof()) {
    core::ListCard::showMessage(5);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  int flag = 0;
  // Any result but 0 ends the method with the list left as it was, so the requery below runs only
  // after success.
  if (core::BlockDBAdo(3, rs, QString(), flag) != 0) return;
  rs->Requery();
  // The count is tested because MoveLast fails on an empty recordset, as after the last exemption
  // is gone. The list is sorted by SQZ, so the cursor lands on the highest one.
  if (rs->RecordCount() > 0) rs->MoveLast();
}

// The order matters: fields are bound, then enabled by the edit flag, then the exemptions are
// opened, and only then is the card attached. If the list does not open, the result is false and
// DatCF never receives the card.
bool frmClientiIC::setUp(bool customers, bool editable, const db::RecordsetPtr& card,
                         qlonglong code) {
  if (customers) {
    const std::pair<QWidget*, const char*> conai[] = {
        {Check1, "SOGGCONAI"}, {MaskEdBox4, "ESENCONAI"}, {MaskEdBox5, "DATACONAI"}};
    for (const auto& [w, field] : conai) {
      // The true is provisional: the loop further down sets these controls by the edit flag, and
      // SeConai then decides on the percentage and the date.
      core::SettaDataField(w, QString::fromLatin1(field), true, DatCF);
      ui::SetDataField(w, QString::fromLatin1(field));
    }
    Label1->setText(core::DizionMsg(830));
    Label3->setText(core::DizionMsg(831));
  }
  // Every control but the toolbar, the frames and the labels follows the edit flag.
  for (QWidget* w :
       std::initializer_list<QWidget*>{MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5,
                                       Check1, Command17, Command18, GridEsen})
    w->setEnabled(editable);
  // For suppliers the check box has no field behind it, so it stays off even when the card is
  // editable.
  if (!customers) Check1->setEnabled(false);
  GridEsen->setAllowUpdate(editable);
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (core::ApriDBAdo(this, DatEsen, core::session().PathDitta + QStringLiteral("ANNI.mdf"),
                      // The material's name by a subquery, not a join: the list stays
                      // writable (its percentages are edited in place, its rows deleted).
                      QStringLiteral("SELECT ID, CODICE_CF, CODMATCONAI, (SELECT MATERIALE FROM "
                                     "tbCnMateriali WHERE tbCnMateriali.CODMAT = "
                                     "tbCnCliEsen.CODMATCONAI) AS MATERIALE, ESENCONAI, SQZ"
                                     " FROM tbCnCliEsen WHERE CODICE_CF = ") +
                          db::sql::number(code) + QStringLiteral(" ORDER BY SQZ"),
                      cn, rs) != 0)
    return false;
  // Has to come before SeConai, which reads Check1: for a customer the box shows SOGGCONAI only
  // once the card is attached.
  DatCF->setRecordset(card);
  SeConai();
  // SeConai may just have enabled both boxes. With editable false and SOGGCONAI set, the loop
  // above turns them off, SeConai turns them on, and this turns them off again.
  if (!editable) {
    MaskEdBox4->setEnabled(false);
    MaskEdBox5->setEnabled(false);
  }
  return true;
}

// Clearing the focus triggers the field's lost-focus handler, and processEvents lets a handler
// that was put off run while the window is still up. Hiding first would risk losing the last typed
// value. With no focused field it just hides.
void frmClientiIC::commitAndHide() {
  if (QWidget* f = focusWidget()) {
    f->clearFocus();
    QApplication::processEvents();
  }
  hide();
}

void frmClientiIC::cancel() { ui::CloseWindow(this); }

// Sends Esc the same way as "Uscita". QDialog's own handling would hide the dialog without calling
// closeEvent, and with it commitAndHide would be skipped.
void frmClientiIC::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The pending edit is committed before the base class handles the close.
void frmClientiIC::closeEvent(QCloseEvent* event) {
  commitAndHide();
  core::DesignedWindow::closeEvent(event);
}

// The result of setUp is handed on to showPrepared, so a list that did not open is reported to it
// as a failed preparation.
void VisIntraConai(frmClientiIC& w, bool customers, bool editable, const db::RecordsetPtr& card,
                   qlonglong code) {
  showPrepared(w, true, [&] { return w.setUp(customers, editable, card, code); });
}

}  // namespace parties
