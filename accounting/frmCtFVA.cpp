/*
 * Runs batches over business documents: invoicing, bank receipts, and the printing of documents or
 * envelopes. The window's tag picks the mode through batchMode, and the Esegue tool hands that
 * mode to ElabAutoRun, which checks the range, asks for confirmation and starts the matching run.
 * The position in Combo1 decides database, tables and columns; Combo1_Click binds them to the data
 * controls that the print run in RunStamp then reads. While a run goes on, running_ is set and the
 * tool states are parked, because the print loop lets events through. Progress lines collect in
 * Text1 on the results page.
 */
#include "accounting/frmCtFVA.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRadioButton>
#include <QTextDocument>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docengine/schema.h"
#include "docengine/stock.h"
#include "docengine/windowcontrols.h"
#include "pickers/seekcf.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/printers.h"
#include "print/stampbusta.h"
#include "print/stampmod.h"

namespace accounting {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Tool identifiers of the toolbar.
enum ToolId {
  kSeleziona = 0,
  kAnnulla = 1,
  kNot = 2,
  // The value 3 is skipped because the hidden tool "Nulla" holds that id. These values are what
  // toolById and the switch in ActiveBarPrc_ToolClick work with, so a tool and its enumerator must
  // keep the same number.
  kSimulazione = 4,
  kEsegue = 5,
  kStampa = 6,
  kUscita = 7,
  kBollettari = 8,
  kStampante = 9,
  kMonitor = 10,
};

// Eleven characters long: the code compares the first 11 characters of the window's tag with it,
// so "Auto-Stampe (Attività)" counts as a print mode too.
const QString kPrintTag = QStringLiteral("Auto-Stampe");

ui::MaskEdBox* maskBox(QWidget* parent, const char* name, const QString& mask) {
  auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  b->setMask(mask);
  return b;
}

// A null column becomes an empty text, so callers can trim and compare the result without a null
// test.
QString field(const db::RecordsetPtr& rs, const QString& name) {
  const QVariant v = rs->field(name).Value();
  return v.isNull() ? QString() : v.toString();
}

// A date text "ddmmyy" as "0#-##-##".
QString maskedDate(const QString& data) {
  // The 0 at the head of the pattern keeps the leading zero of the first nine days: 050324 reads
  // 05-03-24.
  return core::Format(QVariant(data.trimmed()), QStringLiteral("0#-##-##"));
}

// A box's date as an ISO text, bound through the quoting helper; empty when it is no date.
QString isoDate(const ui::MaskEdBox* box) {
  // Day and month are read in the order of the session's country. The ISO form sorts as text in
  // date order, which rangeAccepted relies on when it compares two results with >.
  const QDate d = db::sql::zdate(box->Text(), core::session().IsoPaese == QLatin1String("US"));
  return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// ClipText leaves out the literals of the mask, so a date box showing nothing but its separators
// counts as empty.
bool boxEmpty(const ui::MaskEdBox* box) { return box->ClipText().trimmed().isEmpty(); }
// Empty or non-numeric content gives 0, so 0 stands for "no number" in the range checks.
int boxNumber(const ui::MaskEdBox* box) { return box->ClipText().trimmed().toInt(); }

}  // namespace

// Turns the window's tag into its mode. Codes 1, 4 and 3010 lead to the invoicing run, 2 to the
// bank receipts and 3 to printing. The braces fill BatchMode by position, so a change to its field
// order must be repeated in each branch. An unknown tag gets code 1 with an empty band and advice
// 0, so unload has no main window tool to enable and no advice is posted.
BatchMode batchMode(const QString& tag) {
  // Every mode has its tool in the main window's band "Contratti".
  const QString band = QStringLiteral("Contratti");
  BatchMode m;
  if (tag == QLatin1String("Auto-Fatture Diff."))
    m = {1,    QStringLiteral("Diciasette"),         QStringLiteral("17"),
         band, QStringLiteral("Auto-Fatture Diff."), 3};
  else if (tag == QLatin1String("Auto-Ricevute Bancarie"))
    m = {2,    QStringLiteral("Diciotto"),        QStringLiteral("18"),
         band, QStringLiteral("Auto-Ric. Banc."), 4};
  else if (tag == kPrintTag)
    m = {3,
         QStringLiteral("Dicianove"),
         QStringLiteral("19"),
         band,
         QStringLiteral("Auto-Stampe Documenti"),
         0};
  else if (tag == QStringLiteral("Auto-Stampe (Attività)"))
    m = {3, QStringLiteral("Dicianove"), QStringLiteral("19"), band, kPrintTag, 0};
  else if (tag == QLatin1String("Auto-Ricev. Fiscali"))
    m = {4,    QStringLiteral("Ventinove"),           QStringLiteral("29"),
         band, QStringLiteral("Auto-Ricev. Fiscali"), 3};
  else if (tag == QLatin1String("Auto-Commesse"))
    m = {3010, QStringLiteral("Tremiladieci"),  QStringLiteral("3010"),
         band, QStringLiteral("Auto-Commesse"), 0};
  else
    m = {1, QString(), QStringLiteral("17"), QString(), QString(), 0};
  return m;
}

// Builds the controls first and runs the initialisation last, because that part already uses the
// toolbar, the customer grid and the check boxes. The tag is given by the opener afterwards, so
// nothing in here may depend on the mode.
frmCtFVA::frmCtFVA(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCtFVA"), QStringLiteral("Auto-Fatture")) {
  resize(900, 640);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Seleziona"), {.caption = QStringLiteral("Seleziona"),
                                              .id = kSeleziona,
                                              .toolTip = QStringLiteral("Seleziona anagrafica")});
  band->addTool(QStringLiteral("Annulla"), {.caption = QStringLiteral("Annulla"),
                                            .id = kAnnulla,
                                            .toolTip = QStringLiteral("Annulla selezioni")});
  band->addTool(QStringLiteral("Not"),
                {.caption = QStringLiteral("Non"),
                 .id = kNot,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Esclude/Include anagrafiche inserite")});
  // Position 3 holds no command.
  band->addTool(QStringLiteral("Nulla"), {.caption = QString(), .id = 3, .visible = false});
  band->addTool(
      QStringLiteral("Simulazione"),
      {.caption = QStringLiteral("Simulazione"), .id = kSimulazione, .type = ui::ToolType::Check});
  band->addTool(QStringLiteral("Esegue"), {.caption = QStringLiteral("Esegue"), .id = kEsegue});
  band->addTool(QStringLiteral("Stampa"),
                {.caption = QStringLiteral("Stampa"), .id = kStampa, .enabled = false});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = kUscita});
  band->addTool(QStringLiteral("Bollettari"), {.caption = QStringLiteral("Bollettari"),
                                               .id = kBollettari,
                                               .type = ui::ToolType::Combo,
                                               .visible = false});
  band->addTool(QStringLiteral("Stampante"), {.caption = QStringLiteral("Stampante"),
                                              .id = kStampante,
                                              .type = ui::ToolType::Combo,
                                              .toolTip = QStringLiteral("Dispositivo periferico")});
  band->addTool(QStringLiteral("Monitor"),
                {.caption = QStringLiteral("Monitor"),
                 .id = kMonitor,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Se attivo, visualizza risultati"),
                 .checked = true});
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBarPrc_ToolClick(tool); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& tool) { ActiveBarPrc_ComboSelChange(tool); });

  // DatMov carries the document heads of the chosen kind and DatMovv the rows of one document,
  // queried again for each head while printing. DatCF serves the address of the counterparty for
  // envelopes.
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));
  DatBanche = new db::DataControl(this, QStringLiteral("DatBanche"));
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));

  SSTab1 = new ui::SSTab(this, QStringLiteral("SSTab1"));
  layout->addWidget(SSTab1, 1);
  auto* conditions = new QWidget(SSTab1);
  auto* results = new QWidget(SSTab1);
  SSTab1->addTab(conditions, QStringLiteral("Elaborazione dati"));
  SSTab1->addTab(results, QStringLiteral("Risultati ..."));
  // Connected after both pages are in place, because a tab widget signals a change when its first
  // page is added, and that must not reach the handler during construction.
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(); });

  auto* resultsLayout = new QVBoxLayout(results);
  Text1 = new QPlainTextEdit(results);
  Text1->setObjectName(QStringLiteral("Text1"));
  // A fixed-width font without wrapping keeps the padded document numbers of the progress lines in
  // column.
  Text1->setFont(QFont(QStringLiteral("Courier New"), 9));
  Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
  resultsLayout->addWidget(Text1);

  auto* grid = new QGridLayout(conditions);
  Frame2 = new QGroupBox(QStringLiteral(" Opzioni "), conditions);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  auto* options = new QHBoxLayout(Frame2);
  auto check = [](QWidget* owner, const char* name, const QString& caption) {
    auto* c = new QCheckBox(caption, owner);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  Check3 = check(Frame2, "Check3", QStringLiteral("Inserisce rif. DDT"));
  Check1 = check(Frame2, "Check1", QStringLiteral("Fatture Riepilogative"));
  Check1->setToolTip(
      QStringLiteral("Forza riepilog. anche se nei Clienti non attivo flag corrisp."));
  Check2 = check(Frame2, "Check2", QStringLiteral("Stampa"));
  for (QCheckBox* c : {Check3, Check1, Check2}) options->addWidget(c);
  grid->addWidget(Frame2, 0, 0, 1, 2);
  Check11 = check(conditions, "Check11", QStringLiteral("Valuta Corrente"));
  Check11->setToolTip(QStringLiteral("Uitlizza la Valuta del sistema (Anagrafiche)"));
  grid->addWidget(Check11, 0, 2);

  Frame1 = new QGroupBox(QStringLiteral(" Condizioni di selezione "), conditions);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* selection = new QGridLayout(Frame1);
  DBCombo1 = new QComboBox(Frame1);
  DBCombo1->setObjectName(QStringLiteral("DBCombo1"));
  selection->addWidget(DBCombo1, 0, 0, 1, 3);
  // The activated signal comes from a choice by the user; filling the list or setting its index in
  // code does not trigger the handler.
  connect(DBCombo1, &QComboBox::activated, this, [this](int) { DBCombo1_Click(); });
  Frame3 = new QGroupBox(QStringLiteral(" Tipo Fatture"), Frame1);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  Frame3->setToolTip(
      QStringLiteral("NB. Affichè le Note Accredito a Cliente siano elaborate devono avere stesse "
                     "condiz.pagamento delle Fatture ..."));
  auto* kinds = new QHBoxLayout(Frame3);
  auto option = [&](const char* name, const QString& caption) {
    auto* o = new QRadioButton(caption, Frame3);
    o->setObjectName(QString::fromLatin1(name));
    kinds->addWidget(o);
    return o;
  };
  Option3 = option("Option3", QStringLiteral("Tutte"));
  Option2 = option("Option2", QStringLiteral("Accompagn."));
  Option2->setToolTip(QStringLiteral("(Fatture Accompagn. + Ricevute Fattura)"));
  Option1 = option("Option1", QStringLiteral("Differite"));
  Option1->setChecked(true);
  // The clicked signal is not sent by setChecked, so preselecting Option1 above loads nothing. The
  // same holds for later changes made in code: they do not run Option1_Click or Option2_Click.
  connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
  selection->addWidget(Frame3, 1, 0, 1, 3);
  Label5 = ui::newLabel(Frame1, QStringLiteral("Label5"), QStringLiteral("Elenco Clienti"));
  selection->addWidget(Label5, 2, 0);
  FGridFA = new ui::FlexGrid(Frame1, QStringLiteral("FGridFA"));
  selection->addWidget(FGridFA, 3, 0, 1, 3);
  Label1 = ui::newLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Dal ... al ..."));
  MaskEdBox1 = maskBox(Frame1, "MaskEdBox1", QStringLiteral("##-##-##"));
  MaskEdBox2 = maskBox(Frame1, "MaskEdBox2", QStringLiteral("##-##-##"));
  Label3 = ui::newLabel(Frame1, QStringLiteral("Label3"), QStringLiteral("DDT  N° ... al ..."));
  MaskEdBox3 = maskBox(Frame1, "MaskEdBox3", QStringLiteral("######"));
  MaskEdBox4 = maskBox(Frame1, "MaskEdBox4", QStringLiteral("######"));
  Label4 = ui::newLabel(Frame1, QStringLiteral("Label4"), QStringLiteral("Codice plus (Clienti)"));
  MaskEdBox6 = maskBox(Frame1, "MaskEdBox6", QStringLiteral(">&&&&&&&&&&&"));
  const QList<std::tuple<QLabel*, ui::MaskEdBox*, ui::MaskEdBox*>> rows = {
      {Label1, MaskEdBox1, MaskEdBox2},
      {Label3, MaskEdBox3, MaskEdBox4},
      {Label4, MaskEdBox6, nullptr}};
  // Grid rows 0 to 3 are taken by the combo box, the kind frame, the list's label and the list, so
  // the range boxes start at row 4.
  int row = 4;
  for (const auto& [label, first, second] : rows) {
    selection->addWidget(label, row, 0);
    selection->addWidget(first, row, 1);
    if (second) selection->addWidget(second, row, 2);
    ++row;
  }
  // Never shown: it is the flag by which a print reports success. setPrinted ticks it, and
  // printDocument clears it before a print and reads it after.
  Check600 = check(Frame1, "Check600", QString());
  Check600->hide();
  grid->addWidget(Frame1, 1, 0, 1, 3);

  Label6 = ui::newLabel(conditions, QStringLiteral("Label6"), QStringLiteral("Data Fatture"));
  MaskEdBox5 = maskBox(conditions, "MaskEdBox5", QStringLiteral("##-##-##"));
  grid->addWidget(Label6, 2, 0);
  grid->addWidget(MaskEdBox5, 2, 1);
  Label7 = ui::newLabel(conditions, QStringLiteral("Label7"), QStringLiteral("Tipo Documento"));
  Label7->hide();
  Combo1 = new QComboBox(conditions);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->addItems({QStringLiteral("Fattura Vendita"), QStringLiteral("Accompagnatoria"),
                    QStringLiteral("D.D.T."), QStringLiteral("Nota di Accredito"),
                    QStringLiteral("Ricevuta Fattura")});
  // Adding items to an empty combo box selects the first one. Clearing that leaves position -1,
  // "no kind chosen", which kindLetters and Combo1_Click treat as a case of its own. It is done
  // before the signal is connected.
  Combo1->setCurrentIndex(-1);
  Combo1->hide();
  // The choice follows the kind once the opener has given the window its mode.
  connect(Combo1, &QComboBox::currentIndexChanged, this, [this](int) {
    if (!ui::Tag(this).isEmpty()) Combo1_Click();
  });
  grid->addWidget(Label7, 3, 0);
  grid->addWidget(Combo1, 3, 1);
  Combo5 = new QComboBox(conditions);
  Combo5->setObjectName(QStringLiteral("Combo5"));
  Combo5->addItems({QStringLiteral("Alla C.A."), QStringLiteral("Alla C.A. Amministrazione"),
                    QStringLiteral("FATTURA COMMERCIALE"), QStringLiteral("STAMPE"),
                    QStringLiteral("Egregio"), QStringLiteral("Ufficio Acquisti")});
  Combo5->hide();
  grid->addWidget(Combo5, 3, 2);
  Image1 = new QLabel(conditions);
  Image1->setObjectName(QStringLiteral("Image1"));
  grid->addWidget(Image1, 4, 2);
  grid->setRowStretch(5, 1);

  // The date boxes select their text on focus; leaving the from-date copies it to the to-date
  // and empties the numbers, leaving the number-from empties the dates.
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox5})
    core::onGotFocus(b, [b] {
      b->setSelStart(0);
      // Eight characters cover a whole date with its two separators, so typing replaces the old
      // date.
      b->setSelLength(8);
    });
  core::onLostFocus(MaskEdBox1, [this] {
    if (boxEmpty(MaskEdBox1)) return;
    // Dates and numbers exclude each other. rangeCondition builds one condition, and a number
    // range left in its boxes would replace the dates just entered.
    MaskEdBox3->setText(QString());
    MaskEdBox4->setText(QString());
    // The to-date is filled just when the check returns -1 and the box is enabled; it is disabled
    // for the customer and supplier registers.
    if (core::VerifMaskData(MaskEdBox1, false, 0, false) == -1 && MaskEdBox2->isEnabled())
      MaskEdBox2->setText(MaskEdBox1->Text());
  });
  for (ui::MaskEdBox* b : {MaskEdBox2, MaskEdBox5})
    core::onLostFocus(b, [b] {
      if (!boxEmpty(b)) core::VerifMaskData(b, false, 0, false);
    });
  core::onLostFocus(MaskEdBox3, [this] {
    if (boxEmpty(MaskEdBox3)) return;
    MaskEdBox1->setText(QString());
    MaskEdBox2->setText(QString());
  });
  auto enableRun = [this] {
    // A click can arrive in the middle of a run, since RunStamp processes events. Enabling the
    // tool then would undo the lock that setCommandsEnabled put on it.
    if (!running_) toolById(kEsegue)->setEnabled(true);
  };
  connect(Check1, &QCheckBox::clicked, this, enableRun);
  connect(Check3, &QCheckBox::clicked, this, enableRun);
  connect(Check2, &QCheckBox::clicked, this, [this, enableRun] {
    // Switching printing on needs a yes to message 505. Taking the tick back with setChecked does
    // not send clicked again, so the question is not repeated.
    if (Check2->isChecked() &&
        ui::Dialogs::msgBox(core::DizionMsg(505), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      Check2->setChecked(false);
    enableRun();
  });

  // Form_Initialize.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Seleziona,Customer"), QStringLiteral("Not,Item1"),
                     QStringLiteral("Annulla,Undo")},
                    2);
    core::ActBarIco(ActiveBarPrc, core::kBand,
                    {QStringLiteral("Simulazione,File"), QStringLiteral("Esegue,Run"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(ActiveBarPrc, core::kBand, {QStringLiteral("Monitor,Work")}, 1);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon24.jpg");
    core::VerifUDF(Image1, folder, file);
    Check11->setChecked(core::session().ValutaCorr);
    ElabFlexGrid();
    // Same names as kindLetters yields for "no kind chosen" outside Auto-Commesse: with the year
    // suffix 24, tbMovFV24 for the heads and tbMovvFV24 for the rows.
    TabTesta = QStringLiteral("tbMovFV") + core::session().AnnoSuff;
    TabRighe = QStringLiteral("tbMovvFV") + core::session().AnnoSuff;
    // The year's delivery-note books, for the delivery notes' position.
    db::ConnectionPtr bolle;
    db::RecordsetPtr none;
    // Without a data control or a query, this call is made for the connection alone. If it does
    // not open, the window still comes up, with the list of books left unfilled.
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathDitta + QStringLiteral("BOLLE.mdf"),
                        QString(), bolle, none) == 0 &&
        bolle) {
      docengine::deliveryBooks(*bolle, core::session().AnnoSuff);
      docengine::ComboToolChooser books(toolById(kBollettari));
      docengine::GestBollett(books, core::session().AnnoSuff);
    }
    // The books concern delivery notes alone; Combo1_Click shows the list again at position 2.
    toolById(kBollettari)->setVisible(false);
  });
}

frmCtFVA::~frmCtFVA() = default;

ui::Tool* frmCtFVA::toolById(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }

int frmCtFVA::documentKindIndex() const { return Combo1->currentIndex(); }

// Empties the customer list down to its header row. One row therefore means "no list", which
// listPasses takes as no restriction and the Annulla tool as nothing to clear.
void frmCtFVA::ElabFlexGrid() {
  FGridFA->Clear();
  FGridFA->setFont(QFont(QStringLiteral("Calibri"), 11));
  // Both captions are cut and padded to a fixed 12 and 68 characters, so the length of a
  // translated caption does not change the header text's width.
  FGridFA->setFormatString(
      QStringLiteral("^") + core::DizionMsg(1142).left(12).leftJustified(12, QLatin1Char(' ')) +
      QStringLiteral("|") + core::DizionMsg(1086).left(68).leftJustified(68, QLatin1Char(' ')));
  FGridFA->setRows(1);
}

// In the print modes the answer is 3, except when the chosen kind reads as message 1073: that
// gives 0, and the Esegue tool then does nothing. Other tags take their code from batchMode.
int frmCtFVA::modeCode() const {
  const QString tag = ui::Tag(this);
  if (tag.left(11) == kPrintTag) return Combo1->currentText() == core::DizionMsg(1073) ? 0 : 3;
  return batchMode(tag).code;
}

// Also called at the end of Combo1_Click, so that the printer follows the document kind and not
// just the opening of the window.
void frmCtFVA::activate() {
  SettaStampante();
  print::StampPredefA(1, ActiveBarPrc);
}

// Enables the mode's tool in the main window again and takes this window out of the register of
// open windows. A tag without a band has no tool to give back.
void frmCtFVA::unload() {
  const BatchMode m = batchMode(ui::Tag(this));
  if (!m.band.isEmpty()) enableMainTool(m.band, m.tool);
  core::formAperti().discard(core::formAperti().keyOf(this), this);
}

// ---- Toolbar ------------------------------------------------------------------------------

void frmCtFVA::ActiveBarPrc_ToolClick(const QString& tool) {
  // The commands wait while a run goes on.
  if (running_) return;
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    // The monitor panel's advice of the mode, posted once per window.
    const int advice = batchMode(ui::Tag(this)).advice;
    if (advice && ui::Tag(ActiveBarPrc).isEmpty()) {
      // The list goes in with one element and the opened window may answer in a second one. If
      // that is missing or false, the toolbar's tag stays empty and the next tool click posts the
      // advice again.
      QVariantList args{advice};
      if (core::openWindow(QStringLiteral("Tasks_Manager_Adv"), args) && args.value(1).toBool())
        ui::SetTag(ActiveBarPrc, QStringLiteral("*"));
    }
    ui::Tool* t = ActiveBarPrc->tool(core::kBand, tool);
    if (!t) return;
    const int id = t->id();
    // A changed simulation or monitor setting makes another run meaningful, so the run tool is
    // switched back on.
    if (id == kSimulazione || id == kMonitor) toolById(kEsegue)->setEnabled(true);
    if (id == kSimulazione && ui::Tag(this) == QLatin1String("Auto-Fatture Diff.")) {
      const bool simulating = t->checked();
      // A simulation of deferred invoices prints nothing, so the tick is removed and both options
      // are locked until the simulation is switched off. Since setChecked sends no clicked signal,
      // message 505 does not appear here.
      if (simulating) Check2->setChecked(false);
      Check2->setEnabled(!simulating);
      Check3->setEnabled(!simulating);
    }
    switch (id) {
      case kSeleziona: {
        const int p = Combo1->currentIndex();
        // Positions 6 and 10 are the supplier kinds, as in counterpartyTable; the picker then
        // searches suppliers ("F") instead of customers ("C").
        const bool suppliers = ui::Tag(this).left(11) == kPrintTag && (p == 6 || p == 10);
        pickers::SeekCF(suppliers ? QStringLiteral("F") : QStringLiteral("C"),
                        batchMode(ui::Tag(this)).picker);
        break;
      }
      case kAnnulla:
        if (FGridFA->Rows() <= 1) {
          ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
        } else if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) ==
                   ui::vbYes) {
          ElabFlexGrid();
        }
        break;
      case kEsegue:
        // A code of 0 means the chosen kind has no run, so the click ends here without a message.
        if (const int mode = modeCode()) ElabAutoRun(mode);
        break;
      case kStampa:
        StampaRisultati();
        break;
      case kUscita:
        Uscita();
        break;
      default:
        break;
    }
  });
}

void frmCtFVA::ActiveBarPrc_ComboSelChange(const QString& tool) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboSelChange()"), [&] {
    SuffBoll.clear();
    ui::Tool* t = ActiveBarPrc->tool(core::kBand, tool);
    if (!t) return;
    if (t->id() == kBollettari) {
      // The first two characters of the entry are the book's code. Book "1" is stored without
      // letters in its table names, so SuffBoll stays empty for it; book "2" makes kindLetters
      // give "2" and the head table begin with tbMov2.
      const QString book = t->text().left(2).trimmed();
      if (book != QLatin1String("1")) SuffBoll = book;
    } else if (t->id() == kStampante) {
      auto& printer = platform::print::currentPrinter();
      if (printer.DeviceName() != t->text()) print::StampPredef(t->text());
    }
  });
}

// Selecting, clearing and running belong to the conditions page, printing the report to the
// results page. The running_ test keeps all four off when the page changes during a run.
void frmCtFVA::SSTab1_Click() {
  const bool first = SSTab1->Tab() == 0;
  for (int id : {kSeleziona, kAnnulla, kEsegue}) toolById(id)->setEnabled(first && !running_);
  toolById(kStampa)->setEnabled(!first && !running_);
}

// Switching off stores each tool's state by its position, and switching on puts those states back
// rather than enabling everything. Calls must come in pairs, off then on: a second "off" would
// store the disabled states in place of the real ones.
void frmCtFVA::setCommandsEnabled(bool on) {
  ui::Band* band = ActiveBarPrc->band(core::kBand);
  if (!on) {
    commandsBefore_.clear();
    for (int i = 0; i < band->toolCount(); ++i) {
      commandsBefore_ << band->toolAt(i)->enabled();
      band->toolAt(i)->setEnabled(false);
    }
    return;
  }
  for (int i = 0; i < band->toolCount() && i < commandsBefore_.size(); ++i)
    band->toolAt(i)->setEnabled(commandsBefore_[i]);
}

void frmCtFVA::StampaRisultati() {
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  ui::Hourglass busy;
  QTextDocument text;
  text.setDefaultFont(QFont(QStringLiteral("Calibri"), 11));
  // The report is printed from a copy in a document of its own, so font and layout on paper do not
  // depend on the text box.
  text.setPlainText(Text1->toPlainText());
  text.print(&platform::print::currentPrinter().qprinter());
}

// ---- Document kind ------------------------------------------------------------------------

QString frmCtFVA::kindDatabase(int position) const {
  // The position is the index in Combo1. The same numbering is used by kindLetters,
  // counterpartyTable, numberColumn, counterpartyColumn and SettaStampante, so a kind inserted in
  // the middle means changing all of them. A negative position falls to the invoices' database.
  switch (position) {
    case 2:
      return QStringLiteral("BOLLE");
    case 5:
    case 6:
    case 7:
      return QStringLiteral("MOVIMENT");
    case 8:
      return QStringLiteral("CONTRATTI");
    case 9:
    case 10:
      return QStringLiteral("CLIENTI");
    default:
      return QStringLiteral("FATTURE");
  }
}

QString frmCtFVA::kindLetters(int position) const {
  static const char* const letters[] = {"FV", "AC", "", "NA", "RF", "OC", "OF", "PR", ""};
  // The delivery notes take the letters of the chosen book, so the empty entry at index 2 of the
  // table is just a placeholder that keeps the later positions aligned.
  if (position == 2) return SuffBoll;
  // The letters become part of the table name: position 3 with the year suffix 24 gives tbMovNA24
  // and tbMovvNA24. Position 8 has no letters, so its table is tbMov and the year.
  if (position >= 0 && position <= 8) return QString::fromLatin1(letters[position]);
  if (position < 0 && ui::Tag(this) == QLatin1String("Auto-Commesse"))
    return Option2->isChecked() ? QStringLiteral("AC") : QStringLiteral("FV");
  // Without a choice the run works on the year's sales invoices.
  return QStringLiteral("FV");
}

QString frmCtFVA::counterpartyTable(int position) const {
  return position == 6 || position == 10 ? QStringLiteral("tbFornitori")
                                         : QStringLiteral("tbClienti");
}

QString frmCtFVA::numberColumn(int position) const {
  // These kinds are numbered by NUMERO_DOC; rangeCondition makes the same distinction when
  // printing. For the registers from position 9 the counterparty's code takes the place of a
  // number.
  if (position >= 5 && position <= 8) return QStringLiteral("NUMERO_DOC");
  if (position >= 9) return QStringLiteral("CODICE");
  return QStringLiteral("NUMERO");
}

QString frmCtFVA::counterpartyColumn(int position) const {
  return position >= 9 ? QStringLiteral("CODICE") : QStringLiteral("CODICE_CF");
}

void frmCtFVA::Combo1_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo1_Click()"), [&] {
    ui::Hourglass busy;
    const int position = Combo1->currentIndex();
    const QString database = kindDatabase(position);
    Label5->setText(core::DizionMsg(position == 6 || position == 10 ? 940 : 939));
    toolById(kBollettari)->setVisible(position == 2);
    toolById(kSeleziona)->setCaption(core::DizionMsg(position == 6 || position == 10 ? 773 : 772));
    const bool registerKind = position == 9 || position == 10;
    QString head, rows;
    if (registerKind) {
      head = counterpartyTable(position);
    } else {
      const QString kind = kindLetters(position);
      // The tables in MOVIMENT are not split by year, so their names carry no suffix: tbMovOC
      // against tbMovFV24.
      const QString year =
          database == QLatin1String("MOVIMENT") ? QString() : core::session().AnnoSuff;
      head = QStringLiteral("tbMov") + kind + year;
      rows = QStringLiteral("tbMovv") + kind + year;
    }
    // Nothing is reopened while the kind stays the same. The test on the recordset is needed for
    // the first call, because the constructor has already set TabTesta to a name that may match
    // although no table is open yet.
    if (head == TabTesta && DatMov->recordset()) return;
    TabTesta = head;
    TabRighe = rows;
    ActiveBarPrc->RecalcLayout();
    const QString path = core::session().PathDitta + database + QStringLiteral(".mdf");
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs) != 0 || !cn) return;
    // LIMIT 0 binds the control to the table without reading rows; RunStamp later queries the rows
    // of each document. The registers have no rows table, so this step is passed over for them.
    if (!rows.isEmpty() && core::ApriDBAdo(this, DatMovv, path,
                                           QStringLiteral("SELECT NUMERO_DOC FROM ") + rows +
                                               QStringLiteral(" LIMIT 0"),
                                           cn, rs) != 0)
      return;
    // Three cases: without a chosen kind the latest document is loaded; a register is loaded whole
    // and in code order, because ElabAutoRun does not query it again; a document kind starts empty
    // and is filled by the run with the user's range.
    QString source;
    if (position < 0)
      source = QStringLiteral("SELECT * FROM ") + head +
               QStringLiteral(" ORDER BY NUMERO DESC, NUMEROBIS DESC LIMIT 1");
    else if (registerKind)
      source = QStringLiteral("SELECT * FROM ") + head + QStringLiteral(" ORDER BY CODICE");
    else
      source = QStringLiteral("SELECT NUMERO_DOC FROM ") + head + QStringLiteral(" LIMIT 0");
    db::ConnectionPtr cnHead = cn;
    db::RecordsetPtr rsHead;
    if (core::ApriDBAdo(this, DatMov, path, source, cnHead, rsHead) != 0) return;
    db::ConnectionPtr cnCF;
    db::RecordsetPtr rsCF;
    // Binds the customers or suppliers table to DatCF, again without rows; the envelope branch of
    // RunStamp asks for one address at a time.
    if (core::ApriDBAdo(this, DatCF, core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE FROM ") + counterpartyTable(position) +
                            QStringLiteral(" LIMIT 0"),
                        cnCF, rsCF) != 0)
      return;
    toolById(kEsegue)->setEnabled(true);
    // A register has neither dates nor document numbers to choose from, and rangeAccepted and
    // rangeCondition leave it unrestricted in the same way.
    for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4})
      b->setEnabled(!registerKind);
    activate();
  });
}

void frmCtFVA::Option1_Click() {
  core::runProcedure(QStringLiteral("Sect. Option1_Click()"), [&] {
    const QString tag = ui::Tag(this);
    const bool printing = tag.left(11) == kPrintTag;
    // In these modes the option has a say in what is loaded or printed: kindLetters reads Option2
    // for Auto-Commesse, and the print modes choose between documents and envelopes.
    if (printing || tag == QLatin1String("Auto-Commesse")) Combo1_Click();
    Combo5->hide();
    if (tag != QLatin1String("Auto-Commesse") && Combo1->count() > 9) {
      // The two registers are offered for envelopes alone. Position 10 goes first, since removing
      // 9 before it would move the last entry down to 9.
      Combo1->removeItem(10);
      Combo1->removeItem(9);
      Combo1->setCurrentIndex(0);
    }
  });
}

void frmCtFVA::Option2_Click() {
  core::runProcedure(QStringLiteral("Sect. Option2_Click()"), [&] {
    const QString tag = ui::Tag(this);
    const bool printing = tag.left(11) == kPrintTag;
    if (printing || tag == QLatin1String("Auto-Commesse")) Combo1_Click();
    if (!printing) return;
    // The heading chosen here is handed to StampBusta with each envelope; the second entry is
    // preselected.
    Combo5->show();
    Combo5->setCurrentIndex(1);
    // The registers join the kinds once, however often envelopes are chosen.
    if (Combo1->count() <= 9) Combo1->addItems({core::DizionMsg(939), core::DizionMsg(940)});
    Combo1->setCurrentIndex(0);
  });
}

void frmCtFVA::SettaStampante() {
  core::runProcedure(QStringLiteral("Sect. SettaStampante()"), [&] {
    // Bank receipts, and the two registers below, keep the printer that is already set.
    if (ui::Tag(this) == QLatin1String("Auto-Ricevute Bancarie")) return;
    const int position = Combo1->currentIndex();
    if (position == 9 || position == 10) return;
    static const char* const letters[] = {"F", "A", "D", "N", "H", "X", "Y", "P", "O"};
    QString letter = QStringLiteral("F");
    // Position 0 and "no kind" share a branch, where Option2 selects the setting "B" instead of
    // "F". The letter is the key CNT1 under which the printer of a kind is stored.
    if (position <= 0)
      letter = Option2->isChecked() ? QStringLiteral("B") : QStringLiteral("F");
    else if (position <= 8)
      letter = QString::fromLatin1(letters[position]);
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf"), QString(), cn,
                        none) != 0 ||
        !cn)
      return;
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT TIPOSTAMP1 FROM tbMConf WHERE MODD = 1 AND CNT1 = ?"), cn,
             db::adOpenForwardOnly, db::adLockReadOnly, {letter});
    // Without a stored setting for the letter, the current printer stays as it is.
    if (!rs->eof()) print::StampPredef(QString(), rs->field(QStringLiteral("TIPOSTAMP1")).Value());
    rs->Close();
  });
}

// ---- The run ------------------------------------------------------------------------------

bool frmCtFVA::listPasses(const QString& code) const {
  // An empty list lets every code pass, whatever the state of the Not tool. With 100 and 205 in
  // the list, 205 passes and 300 does not; with Not checked it is the other way round.
  if (FGridFA->Rows() <= 1) return true;
  bool listed = false;
  for (int r = 1; r < FGridFA->Rows() && !listed; ++r)
    listed = FGridFA->TextMatrix(r, 0).trimmed() == code.trimmed();
  return toolById(kNot)->checked() ? !listed : listed;
}

bool frmCtFVA::rangeAccepted() const {
  // The registers are run without a range, so there is nothing to check.
  if (Combo1->currentIndex() >= 9) return true;
  const bool fromEmpty = boxEmpty(MaskEdBox1) && boxEmpty(MaskEdBox3);
  const bool toEmpty = boxEmpty(MaskEdBox2) && boxEmpty(MaskEdBox4);
  // Both ends are required, each given as a date or as a number. A missing start or end is
  // refused, so a run cannot cover the whole year by oversight.
  bool bad = fromEmpty || toEmpty;
  // An empty end counts as 0, so a start number of 50 with no end number is refused here, just as
  // 50 to 40 is.
  if (!bad && boxNumber(MaskEdBox3) > 0 && boxNumber(MaskEdBox4) < boxNumber(MaskEdBox3))
    bad = true;
  if (!bad && !boxEmpty(MaskEdBox1)) {
    const QString from = isoDate(MaskEdBox1), to = isoDate(MaskEdBox2);
    // Both dates must be real ones and in order; a start date paired with an end number fails
    // because the end date is empty.
    bad = from.isEmpty() || (!to.isEmpty() && from > to) || to.isEmpty();
  }
  if (bad) ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation);
  return !bad;
}

QString frmCtFVA::rangeCondition(int mode) const {
  const int position = Combo1->currentIndex();
  if (position >= 9) return QString();
  QString r;
  // The order passed to ZDATE must be the one isoDate used for the boxes, or the stored dates and
  // the limits would be read differently. Both limits are included by BETWEEN.
  if (!boxEmpty(MaskEdBox1))
    r = QStringLiteral(" AND (ZDATE(DATA, ") +
        db::sql::quoteText(core::session().IsoPaese == QLatin1String("US")
                               ? QStringLiteral("mdy")
                               : QStringLiteral("dmy")) +
        QStringLiteral(") BETWEEN ") + db::sql::quoteText(isoDate(MaskEdBox1)) +
        QStringLiteral(" AND ") + db::sql::quoteText(isoDate(MaskEdBox2));
  if (!boxEmpty(MaskEdBox3)) {
    const QString column = mode == 3 && position >= 5 && position <= 8
                               ? QStringLiteral("NUMERO_DOC")
                               : QStringLiteral("NUMERO");
    // Assigns instead of appending, so a number range takes the place of a date range. Numbers 10
    // to 25 give " AND (NUMERO >= 10 AND NUMERO <= 25)", once the bracket below is closed.
    r = QStringLiteral(" AND (") + column + QStringLiteral(" >= ") +
        QString::number(boxNumber(MaskEdBox3)) + QStringLiteral(" AND ") + column +
        QStringLiteral(" <= ") + QString::number(boxNumber(MaskEdBox4));
  }
  if (!r.isEmpty()) r += QLatin1Char(')');
  return r;
}

void frmCtFVA::addLine(const QString& line) {
  // The cursor may stand wherever the user last clicked, so it is moved to the end before
  // inserting. No line break is added; the caller puts it into the text.
  Text1->moveCursor(QTextCursor::End);
  Text1->insertPlainText(line);
}

void frmCtFVA::ElabAutoRun(int mode) {
  if (running_) return;
  // Step 1: the range and, for bank receipts, the bank.
  if (!rangeAccepted()) return;
  // Bank receipts need a bank, so without a choice in DBCombo1 the run stops before any question
  // is asked.
  if (mode == 2 && DBCombo1->currentIndex() < 0) {
    ui::Dialogs::msgBox(core::DizionMsg(326), ui::vbInformation);
    return;
  }
  // Step 2: confirmation.
  const bool simulating = toolById(kSimulazione)->checked();
  if (ui::Dialogs::msgBox(core::DizionMsg(simulating ? 506 : 3), ui::vbYesNo + ui::vbQuestion) !=
      ui::vbYes)
    return;
  // Mode 1 asks a second question, for a simulation as well.
  if (mode == 1 &&
      ui::Dialogs::msgBox(core::DizionMsg(507), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  // Set after the last early return, so a refused or cancelled run never leaves the window locked.
  running_ = true;
  setCommandsEnabled(false);
  core::runProcedure(QStringLiteral("Sect. ElabAutoRun()"), [&] {
    ui::Hourglass busy;
    Text1->clear();
    // With the monitor off, the results page comes forward at once with message 1011 alone, and
    // RunStamp adds no progress lines to it.
    if (!toolById(kMonitor)->checked()) {
      Text1->setPlainText(core::DizionMsg(1011));
      SSTab1->setTab(1);
    }
    QString r = rangeCondition(mode);
    if (mode == 1 || mode == 4 || mode == 3010) runInvoicing(mode, r);
    if (mode == 2) runBankReceipts(r);
    if (mode == 3) {
      const int position = Combo1->currentIndex();
      if (position <= 8) {
        // The condition opens the filter here, so its leading AND has to go: " AND (NUMERO >= 10
        // ...)" is trimmed and loses four characters, leaving "(NUMERO >= 10 ...)". An empty
        // condition stays empty.
        r = r.trimmed().mid(4);
        // Envelopes are ordered by name so that the records of one counterparty stand next to each
        // other, which the duplicate check in RunStamp depends on.
        QString order =
            Option2->isChecked() ? QStringLiteral("NOMIN_CF") : QStringLiteral("NUMERO_DOC");
        core::QueryDB2(DatMov, TabTesta, r, order);
      }
      const db::RecordsetPtr rs = DatMov->recordset();
      if (rs && rs->isOpen() && !(rs->bof() && rs->eof())) {
        // RunStamp walks on from the current record, so the list has to stand on its first one.
        rs->MoveFirst();
        RunStamp();
      } else {
        ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbInformation);
      }
    }
  });
  // Step 10: the results come forward.
  running_ = false;
  // running_ is already false at this point, because SSTab1_Click below reads it when it sets the
  // tools for the page.
  setCommandsEnabled(true);
  SSTab1->setTab(1);
  // Called directly because the page may already be the results page, in which case no change is
  // signalled. Without it the tools would keep the states restored from before the run.
  SSTab1_Click();
}

// Walks the records of DatMov from the current one and prints either each document or one envelope
// per counterparty, with one progress line for each record handled. Records whose code the
// customer list rejects leave no line.
void frmCtFVA::RunStamp() {
  core::runProcedure(QStringLiteral("Sect. RunStamp()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    const int position = Combo1->currentIndex();
    const bool monitor = toolById(kMonitor)->checked();
    // The first envelope is requested with 3 and the following ones with 4; a value of 0 after the
    // call ends the run.
    int envelope = 3;
    QString lastCode;
    bool first = true;
    // Every document of the run stays: in a file of its own, or all in the one file chosen.
    const platform::print::KeptJobs keep;
    for (; !rs->eof(); rs->MoveNext()) {
      const QString code = field(rs, counterpartyColumn(position)).trimmed();
      if (!listPasses(code)) continue;
      QString line =
          QStringLiteral(" ") + Combo1->currentText().left(7) + QStringLiteral(" ") +
          core::DizionMsg(952) +
          field(rs, numberColumn(position)).trimmed().rightJustified(4, QLatin1Char(' '));
      // The series is present up to position 7 and the date up to position 8; a register line
      // carries just the code.
      if (position <= 7) line += field(rs, QStringLiteral("NUMEROBIS")).trimmed();
      if (position <= 8)
        line += QStringLiteral(" ") + core::DizionMsg(942) + QStringLiteral(" ") +
                maskedDate(field(rs, QStringLiteral("DATA")));
      line += QStringLiteral("  ");
      // Documents are printed unless Option2 is chosen, so "Tutte" counts as documents too.
      if (Option1->isChecked() || !Option2->isChecked()) {
        // NUMERO_DOC ties the rows to their head, and SQZ puts them in order. A head without rows
        // is not printed; its line ends with message 945.
        QString condition = QStringLiteral("NUMERO_DOC = ") +
                            db::sql::quote(rs->field(QStringLiteral("NUMERO_DOC")).Value());
        QString order = QStringLiteral("SQZ");
        core::QueryDB2(DatMovv, TabRighe, condition, order);
        const db::RecordsetPtr rows = DatMovv->recordset();
        if (!rows || rows->eof()) {
          line += core::DizionMsg(945);
        } else {
          line += printDocument(QStringLiteral("W"), rs, rows, 957, 958);
          core::Attendi(2, 0);
          Check600->setChecked(false);
        }
      } else {
        // One envelope per run of records of one counterparty.
        if (!first && code == lastCode) continue;
        QString sql = QStringLiteral(
                          "SELECT NOMINATIVO1, TIPOSEDE, PERS_RIF, PERS_RIF1, NOMINATIVO, "
                          "INDIRIZZO, LOCALITA, PROVINCIA, CAP, NAZIONE1 FROM ") +
                      counterpartyTable(position) + QStringLiteral(" WHERE CODICE = ") +
                      db::sql::quote(rs->field(counterpartyColumn(position)).Value());
        QString none;
        // The table name is left empty because the text passed is a complete SELECT rather than a
        // condition.
        core::QueryDB2(DatCF, QString(), sql, none);
        const db::RecordsetPtr cf = DatCF->recordset();
        if (!cf || cf->eof()) {
          line += core::DizionMsg(945);
        } else {
          print::StampBusta(envelope, 1, DatCF, QString(), Combo5);
          // Leaves the loop at once, so the record at which the run was stopped gets no progress
          // line.
          if (envelope == 0) break;
          envelope = 4;
          line += core::DizionMsg(958);
        }
        first = false;
        // Remembered also when no address was found, so a counterparty missing from the table is
        // reported once for its group of records.
        lastCode = code;
      }
      if (monitor) addLine(QStringLiteral("\n") + line);
      // Lets the new line appear during the run. User events get through here too, which is why
      // the commands are locked and running_ is tested.
      ui::DoEvents();
    }
    ui::DoEvents();
  });
}

void frmCtFVA::setPrinted() { Check600->setChecked(true); }

// Prints one document through StampMod and returns the text for its progress line. The flag and
// the file name are cleared first, so that nothing of the previous document can be taken for this
// one's result. Without a tick on Check600 the outcome is the notPrinted message; otherwise the
// printed message, followed by the file's name if there is one.
QString frmCtFVA::printDocument(const QString& letter, const db::RecordsetPtr& head,
                                const db::RecordsetPtr& rows, int printed, int notPrinted) {
  Check600->setChecked(false);
  printFailed_ = false;
  printedFile_.clear();
  QString kind = letter;
  print::StampMod(kind, QString(), this, head, rows);
  if (!Check600->isChecked()) return core::DizionMsg(notPrinted);
  return core::DizionMsg(printed) +
         (printedFile_.isEmpty() ? QString() : QStringLiteral("  ") + printedFile_);
}

// Ties the class to the name it is opened by, the same name the constructor gives the window.
void registerBatchRunsWindow() { core::registerWindow<frmCtFVA>(QStringLiteral("frmCtFVA")); }

}  // namespace accounting
