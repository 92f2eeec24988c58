/*
 * Shows one help-desk ticket as a modal card and writes the user's changes to its tbTickets row.
 * Tickets_Mngmt_Tck finds or creates the ticket, opens the customer, operator and card tables
 * beside it, shows the card, then unloads and deletes it. Bound boxes work straight on the row of
 * DatMov; handlers that change the row from code call showFields afterwards. Bloccato decides how
 * changes are saved: while it is non-zero they end with the release of the record lock, otherwise
 * saveUnlocked updates the row. ModMod tells the opener that the caller's list row needs
 * refreshing.
 */
#include "tickets/frmTickets_Ana.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <optional>

#include "contracts/frmCContratti.h"
#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/session/userrights.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docdialogs/addresssets.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"
#include "tickets/frmTickets_Cli.h"
#include "tickets/ticketrules.h"

namespace tickets {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// The key the opener adds the card under in formAperti and unload discards it by; both places must
// use the same one.
const QString kCardKey = QStringLiteral("Ottocentouno");

// True when the recordset exists, is open and stands on a row. The tests run left to right, so a
// null or closed recordset never reaches bof or eof. Handlers call this before touching a field,
// because the card can be without a ticket or a customer row.
bool hasRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

// An amount that is null or empty converts to 0, so it adds nothing to a total.
double amount(db::Recordset& r, const char* column) {
  return r.field(QLatin1String(column)).Value().toDouble();
}

QString fromCustomer(const db::RecordsetPtr& cf, const char* column) {
  return cf->field(QLatin1String(column)).Value().toString();
}

}  // namespace

// Hands over the name with a leading '-' and answers yes when the call returns 0 and the same
// string has come back starting with '+'. The sign has to be read after the call, which the
// left-to-right && guarantees.
bool hasJobOrderCatalog() {
  QString catalog = QStringLiteral("-COMMESSE");
  db::ConnectionPtr none;
  return core::S10_ConnettiDBs(catalog, session().PathDitta + QStringLiteral("COMMESSE"), none,
                               true) == 0 &&
         catalog.startsWith(QLatin1Char('+'));
}

// Limits the box to `length` characters and turns typed text into capitals, so "ab1" becomes
// "AB1". setText emits no textEdited and moves the cursor to the end, so the cursor is put back
// and the signal is sent by hand for the other listeners. That second signal enters this handler
// again, where the text already equals its capitals and the early return ends the recursion.
void upperCaseBox(QLineEdit* box, int length) {
  box->setMaxLength(length);
  QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& text) {
    const QString up = text.toUpper();
    if (up == text) return;
    const int at = box->cursorPosition();
    box->setText(up);
    box->setCursorPosition(at);
    Q_EMIT box->textEdited(up);
  });
}

// The opener stores this list in StrAdo0 and reopenCustomer reuses it, so DatCF has the same
// columns after each reopening. Semaforo reads SOSP_CF from it, and MaskEdBox9_LostFocus reads
// NOMINATIVO, PERS_RIF, TELEFONO, TELEFONOO, TIPANA and SETTORE; a column dropped here would be
// missing there.
QString frmTickets_Ana::customerColumns() {
  return QStringLiteral(
      "CODICE, NOMINATIVO, INDIRIZZO, CAP, LOCALITA, PROVINCIA, PART_IVA, COD_FISC, PERS_RIF, "
      "TELEFONO, FAX, TELEFONOO, FAXX, SOSP_CF, TIPANA, SETTORE");
}

frmTickets_Ana::frmTickets_Ana(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTickets_Ana"), QStringLiteral("Ticket")) {
  build();
}

frmTickets_Ana::~frmTickets_Ana() = default;

// Creates the controls, binds them to the columns of DatMov, lays them out and connects the
// handlers. No recordset is attached yet: the opener sets it after the constructor, when the combo
// boxes already have their lists.
void frmTickets_Ana::build() {
  auto* outer = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, outer, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Modifica"), {.caption = QStringLiteral("Modifica")});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool, {{"Modifica", [this] { Modd(); }},
                                 {"Stampa", [this] { printImage(); }},
                                 {"Uscita", [this] { cancel(); }}});
          });

  // The helper lambdas below bind their boxes to DatMov, so the data controls have to exist before
  // the first box is made.
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));
  DatOper = new db::DataControl(this, QStringLiteral("DatOper"));
  DatTes = new db::DataControl(this, QStringLiteral("DatTes"));

  // A null `field` gives a box without a binding, as for Text24, whose sum is worked out in
  // showTotal and not stored in the row.
  auto line = [this](const char* name, const char* field) {
    auto* e = ui::newControl<QLineEdit>(this, QString::fromLatin1(name));
    if (field) ui::FieldBinding::bind(e, DatMov, QString::fromLatin1(field));
    return e;
  };
  auto date = [this](const char* name, const char* field) {
    auto* d = new ui::MaskEdBox(this, QString::fromLatin1(name));
    d->setMask(QStringLiteral("##-##-##"));
    ui::FieldBinding::bind(d, DatMov, QString::fromLatin1(field));
    core::onGotFocus(d, [d] { d->selectAll(); });
    // The date is checked on leaving the box, and a result of 0 from VerifMaskData sends the focus
    // back into it. A box that was not changed, or that holds nothing but the dashes of the mask,
    // is let go unchecked, so a date can be left blank or emptied.
    core::onLostFocus(d, [d] {
      if (!d->isModified() || d->text().remove(QLatin1Char('-')).trimmed().isEmpty()) return;
      if (core::VerifMaskData(d, false, 1, false) == 0) d->setFocus();
    });
    return d;
  };
  auto button = [this](const char* name, const QString& tip) {
    auto* b = ui::newControl<QPushButton>(this, QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
  };
  auto check = [this](const char* name, const QString& caption, const char* field) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(QString::fromLatin1(name));
    if (field) ui::FieldBinding::bind(c, DatMov, QString::fromLatin1(field));
    return c;
  };
  auto combo = [this](const char* name, const char* field) {
    auto* c = ui::newControl<QComboBox>(this, QString::fromLatin1(name));
    ui::FieldBinding::bind(c, DatMov, QString::fromLatin1(field));
    return c;
  };
  // A label is named by its place: 100 times the number of its frame "FrameN" (none above
  // the frames), plus ten times its row, plus its column; so each has a name of its own that
  // its window text row finds.
  auto label = [this](QGridLayout* g, int row, int col, const QString& text) {
    auto* l = new QLabel(text, this);
    int frame = 0;
    if (QWidget* host = g->parentWidget())
      frame = host->objectName().mid(QLatin1String("Frame").size()).toInt();
    // In Frame3, row 4, column 0 this gives 3 * 100 + 4 * 10 + 0, so "Label340". The `top` grid
    // has no parent widget while its labels are made, so its row 2 gives "Label20". Rows and
    // columns must stay below 10: row 10 of Frame1 would get the number of row 0 in Frame2.
    l->setObjectName(QStringLiteral("Label") + QString::number(frame * 100 + row * 10 + col));
    g->addWidget(l, row, col);
  };

  // " Riferimenti Ticket ".
  auto* frame1 = new QGroupBox(QStringLiteral(" Riferimenti Ticket "), this);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* g1 = new QGridLayout(frame1);
  MaskEdBox1 = date("MaskEdBox1", "DATA");
  MaskEdBox2 = date("MaskEdBox2", "DATA1RISP");
  MaskEdBox3 = date("MaskEdBox3", "DATAULTAG");
  MaskEdBox4 = date("MaskEdBox4", "DATACHIUS");
  MaskEdBox5 = date("MaskEdBox5", "DATASCAD");
  Text1 = line("Text1", "REQNUM");
  upperCaseBox(Text1, 10);
  label(g1, 0, 0, QStringLiteral("Numero"));
  g1->addWidget(Text1, 0, 1);
  const QStringList dateLabels{QStringLiteral("Aperto il"), QStringLiteral("1^ Risposta"),
                               QStringLiteral("Ultimo Aggiorn."), QStringLiteral("Chiuso il"),
                               QStringLiteral("Data Scadenza")};
  // Paired by position with dateLabels, so the two lists must keep the same order and length.
  const QList<ui::MaskEdBox*> dates{MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5};
  for (int i = 0; i < dates.size(); ++i) {
    label(g1, i + 1, 0, dateLabels[i]);
    g1->addWidget(dates[i], i + 1, 1);
  }

  // The requester and the customer.
  auto* top = new QGridLayout;
  label(top, 0, 0, QStringLiteral("Nome Azienda"));
  Text6 = line("Text6", "CODICE_CF");
  Text6->setReadOnly(true);
  Command1 = button("Command1", QStringLiteral("Cliente"));
  Command2 = button("Command2", QStringLiteral("Crea Nominativo ..."));
  TextNom = ui::newControl<QPlainTextEdit>(this, QStringLiteral("TextNom"));
  TextNom->setReadOnly(true);
  TextNom->setToolTip(QStringLiteral("Doppio-click per ..."));
  // A text edit receives its mouse events on the viewport, so the filter for the double click has
  // to sit there and not on TextNom itself.
  TextNom->viewport()->installEventFilter(this);
  // Not bound to the ticket: the number typed here is only a search key, which
  // MaskEdBox9_LostFocus looks up and then clears.
  MaskEdBox9 = ui::newControl<QLineEdit>(this, QStringLiteral("MaskEdBox9"));
  MaskEdBox9->setToolTip(QStringLiteral("Ricerca Tessera"));
  upperCaseBox(MaskEdBox9, 15);
  Text2 = line("Text2", "PERS_RIF");
  Text3 = line("Text3", "EMAIL");
  Text4 = line("Text4", "TELEFONO");
  Text5 = line("Text5", "CELL");
  top->addWidget(Text6, 0, 1);
  top->addWidget(Command1, 0, 2);
  top->addWidget(Command2, 0, 3);
  top->addWidget(MaskEdBox9, 0, 4);
  top->addWidget(TextNom, 1, 0, 1, 5);
  label(top, 2, 0, QStringLiteral("Referente"));
  top->addWidget(Text2, 2, 1, 1, 4);
  label(top, 3, 0, QStringLiteral("E-mail"));
  top->addWidget(Text3, 3, 1, 1, 4);
  label(top, 4, 0, QStringLiteral("Telefono e cellulare"));
  top->addWidget(Text4, 4, 1, 1, 2);
  top->addWidget(Text5, 4, 3, 1, 2);
  Check6 = check("Check6", QStringLiteral("FATTURATO"), "FATTURATO");
  Check7 = check("Check7", QStringLiteral("Mandati di Attività"), "MANDATT");
  top->addWidget(Check6, 5, 1);
  top->addWidget(Check7, 5, 2, 1, 2);

  // " Classificazione ".
  auto* frame2 = new QGroupBox(QStringLiteral(" Classificazione "), this);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* g2 = new QGridLayout(frame2);
  Text7 = line("Text7", "TIPOLOG");
  Text8 = line("Text8", "CATEG1");
  Text9 = line("Text9", "CATEG2");
  Command3 = button("Command3", QStringLiteral("Tipologia Ticket"));
  Command4 = button("Command4", QStringLiteral("Categoria"));
  Command5 = button("Command5", QStringLiteral("Sotto-Categoria"));
  const QList<QLineEdit*> classes{Text7, Text8, Text9};
  const QList<QPushButton*> classButtons{Command3, Command4, Command5};
  const QStringList classLabels{QStringLiteral("Tipologia Ticket"), QStringLiteral("Categoria"),
                                QStringLiteral("Sotto-Categoria")};
  for (int i = 0; i < 3; ++i) {
    classes[i]->setReadOnly(true);
    label(g2, i, 0, classLabels[i]);
    g2->addWidget(classes[i], i, 1);
    g2->addWidget(classButtons[i], i, 2);
  }

  // " Stato, Priorità, Previsto, ... ".
  Frame3 = new QGroupBox(QStringLiteral(" Stato, Priorità, Previsto, ... "), this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  auto* g3 = new QGridLayout(Frame3);
  Combo1 = combo("Combo1", "STATO");
  Combo2 = combo("Combo2", "PRIORITA");
  Combo3 = combo("Combo3", "PREVISTO");
  Combo4 = combo("Combo4", "SOURCE");
  // Unbound because one choice fills two columns: DBComboAg1_Click writes both CODICE_AG and
  // NOMIN_AG.
  DBComboAg1 = ui::newControl<QComboBox>(this, QStringLiteral("DBComboAg1"));
  Text10 = line("Text10", "CODICE_CFF");
  Text10->setToolTip(QStringLiteral("Doppio-click per ..."));
  Stoplight = ui::newControl<QLabel>(this, QStringLiteral("Stoplight"));
  Stoplight->setVisible(false);
  const QStringList stateLabels{QStringLiteral("Stato"), QStringLiteral("Priorità"),
                                QStringLiteral("Previsto per ..."),
                                QStringLiteral("Aperto da ...")};
  const QList<QComboBox*> combos{Combo1, Combo2, Combo3, Combo4};
  for (int i = 0; i < 4; ++i) {
    label(g3, i, 0, stateLabels[i]);
    g3->addWidget(combos[i], i, 1);
  }
  label(g3, 4, 0, QStringLiteral("Assegnato a"));
  g3->addWidget(DBComboAg1, 4, 1);
  label(g3, 5, 0, QStringLiteral("Forn."));
  g3->addWidget(Text10, 5, 1);
  g3->addWidget(Stoplight, 0, 2);
  Text11 = line("Text11", "NOTA_RICH");
  upperCaseBox(Text11, 50);
  Text12 = line("Text12", "NOTA_RISP");
  upperCaseBox(Text12, 50);
  Text13 = ui::newControl<QPlainTextEdit>(this, QStringLiteral("Text13"));
  ui::FieldBinding::bind(Text13, DatMov, QStringLiteral("NOTE_VARIE"));
  label(g3, 6, 0, QStringLiteral("Dettaglio Richiesta"));
  g3->addWidget(Text11, 6, 1, 1, 2);
  label(g3, 7, 0, QStringLiteral("Ultime Note"));
  g3->addWidget(Text12, 7, 1, 1, 2);
  g3->addWidget(Text13, 8, 0, 1, 3);

  // " Visti ... ".
  Frame5 = new QGroupBox(QStringLiteral(" Visti ... "), this);
  Frame5->setObjectName(QStringLiteral("Frame5"));
  auto* g5 = new QHBoxLayout(Frame5);
  Check1 = check("Check1", QStringLiteral("Approvato"), "APPROVATO");
  Check3 = check("Check3", QStringLiteral("Rinviato"), "RINVIATO");
  // "Rigettato" and "CHIUSO" write their fields only once the change is confirmed.
  Check2 = check("Check2", QStringLiteral("Rigettato"), nullptr);
  Check5 = check("Check5", QStringLiteral("CHIUSO"), nullptr);
  for (QCheckBox* c : {Check1, Check3, Check2, Check5}) g5->addWidget(c);

  // " Materiali e lavorazioni ": the links, shown here; they are set by their own pickers.
  auto* frame6 = new QGroupBox(QStringLiteral(" Materiali e lavorazioni "), this);
  frame6->setObjectName(QStringLiteral("Frame6"));
  auto* g6 = new QGridLayout(frame6);
  Text14 = line("Text14", "CODICE_CT");
  Text15 = line("Text15", "CODICE_CH");
  Text16 = line("Text16", "ANNO_CH");
  Text17 = line("Text17", "TOTAL_CH");
  Text18 = line("Text18", "CODICE_AT");
  Text19 = line("Text19", "ANNO_AT");
  Text20 = line("Text20", "TOTAL_AT");
  Text21 = line("Text21", "CODICE_JO");
  Text22 = line("Text22", "ANNO_JO");
  Text23 = line("Text23", "TOTAL_JO");
  Text24 = line("Text24", nullptr);
  Text24->setToolTip(QStringLiteral("Totale Ticket"));
  label(g6, 0, 0, QStringLiteral("Contratto Cliente"));
  g6->addWidget(Text14, 0, 1);
  Command6 = button("Command6", QStringLiteral("Contratto Cliente"));
  g6->addWidget(Command6, 0, 2);
  const QStringList linkLabels{QStringLiteral("Chiamata"), QStringLiteral("Attività"),
                               QStringLiteral("Commessa Lavoro")};
  // The rows follow linkLabels and linkButtons, and the boxes within a row are number, year and
  // amount. The button's row is also the index passed to CollegaDoc: 0 call, 1 activity, 2 job
  // order.
  const QList<QList<QLineEdit*>> links{
      {Text15, Text16, Text17}, {Text18, Text19, Text20}, {Text21, Text22, Text23}};
  for (int i = 0; i < 3; ++i) {
    label(g6, i + 1, 0, linkLabels[i]);
    for (int j = 0; j < 3; ++j) g6->addWidget(links[i][j], i + 1, j + 1);
  }
  Command7 = button("Command7", QStringLiteral("Chiamata"));
  Command8 = button("Command8", QString::fromUtf8("Attività"));
  Command9 = button("Command9", QStringLiteral("Commessa Lavoro"));
  const QList<QPushButton*> linkButtons{Command7, Command8, Command9};
  for (int i = 0; i < 3; ++i) g6->addWidget(linkButtons[i], i + 1, 4);
  Check8 = new QCheckBox(this);
  Check8->setObjectName(QStringLiteral("Check8"));
  Check8->setToolTip(QStringLiteral("Calcola materiali e lavorazioni"));
  g6->addWidget(Check8, 4, 2);
  label(g6, 4, 0, QStringLiteral("Ricavi/Costi"));
  g6->addWidget(Text24, 4, 3);
  // Read-only is separate from enabled: Modd_OnOff enables the link boxes for editing, yet their
  // text still cannot be typed over.
  for (QLineEdit* e :
       {Text14, Text15, Text16, Text17, Text18, Text19, Text20, Text21, Text22, Text23, Text24})
    e->setReadOnly(true);

  auto* columns = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  left->addLayout(top);
  left->addWidget(frame2);
  left->addWidget(Frame5);
  left->addWidget(frame6);
  right->addWidget(frame1);
  right->addWidget(Frame3, 1);
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  outer->addLayout(columns, 1);

  for (db::DataControl* d : {DatMov, DatCF, DatOper, DatTes})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  // Check2 and Check5 have no binding to follow the row, so they are set again both when DatMov
  // gets another recordset and when it moves.
  connect(DatMov, &db::DataControl::recordsetChanged, this, [this] { showChecks(); });
  connect(DatMov, &db::DataControl::moveComplete, this, [this](int) { showChecks(); });
  core::connectProcedure(Command1, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command1_Click()"), [this] { Command1_Click(); });
  core::connectProcedure(Command3, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command3_Click()"), [this] {
                           pickers::SeekXXX(QStringLiteral("Tipologie Tickets"), this);
                           Text7->setFocus();
                         });
  core::connectProcedure(Command4, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command4_Click()"), [this] {
                           pickers::SeekXXXRs(QStringLiteral("Categoria Tickets-1"), this, ticket(),
                                              pickers::SeekCondition::withoutSubcategory());
                         });
  core::connectProcedure(Command5, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command5_Click()"), [this] {
                           pickers::SeekXXXRs(QStringLiteral("Categoria Tickets-2"), this, ticket(),
                                              pickers::SeekCondition::withSubcategory());
                         });
  core::connectProcedure(Command2, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command2_Click()"),
                         [this] { ApriTicketsCli(this, Command2->toolTip()); });
  core::connectProcedure(Command6, &QPushButton::clicked, this,
                         QStringLiteral("Sect. Command6_Click()"), [this] { Command6_Click(); });
  connect(Command7, &QPushButton::clicked, this, [this] { CollegaDoc(0); });
  connect(Command8, &QPushButton::clicked, this, [this] { CollegaDoc(1); });
  connect(Command9, &QPushButton::clicked, this, [this] { CollegaDoc(2); });
  // Only ticking the box starts the calculation. Check8_Click takes the tick away with setChecked,
  // which emits no clicked, so it does not start itself again.
  connect(Check8, &QCheckBox::clicked, this, [this](bool on) {
    if (on) Check8_Click();
  });
  core::onLostFocus(MaskEdBox9, [this] { MaskEdBox9_LostFocus(); });
  // `activated` comes from a choice by the user and not from setCurrentText, so the opener can
  // show the stored name without writing to the ticket.
  connect(DBComboAg1, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { DBComboAg1_Click(index); });
  // `clicked` is used for both boxes because showChecks sets them from the row with setChecked.
  // With `toggled`, merely showing a ticket would run the confirmation and write to the row.
  connect(Check5, &QCheckBox::clicked, this, [this] { Check5_Click(); });
  connect(Check2, &QCheckBox::clicked, this, [this] { Check2_Click(); });

  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Modifica,Edit"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Uscita,Exit")},
                    3);
    core::DizionCmbBx(kStates, 1, Combo1, true);
    core::DizionCmbBx(kPriorities, 1, Combo2, true);
    core::DizionCmbBx(kExpected, 1, Combo3, true);
    core::DizionCmbBx(kSources, 1, Combo4, true);
    Stoplight->setVisible(session().LivSemaforo > 0);
  });
}

// Opens the dialog of VisAltreSedi on a double click in the name block, provided the ticket has a
// customer code above 0. The inner return leaves just the lambda, so the double click is consumed
// even without a customer and the text edit does not select a word. Other events go on to the base
// class.
bool frmTickets_Ana::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TextNom->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    core::runProcedure(QStringLiteral("Sect. TextNom_DblClick()"), [&] {
      const db::RecordsetPtr rs = ticket();
      if (!hasRow(rs) || rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong() <= 0) return;
      int type = 50;
      QString set = QStringLiteral("0");
      bool enabled = false;
      docdialogs::VisAltreSedi(type, set, DatCF, DatCF, enabled);
    });
    return true;
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// Makes each bound control read its column again. It is needed after code has written to the
// recordset directly, since such a write is not what the user typed into a box. Widgets without a
// binding are passed over, and showChecks then covers the two unbound boxes.
void frmTickets_Ana::showFields() {
  for (QWidget* w : findChildren<QWidget*>())
    if (ui::FieldBinding* b = ui::FieldBinding::of(w)) b->showValue();
  showChecks();
}

// Copies the stored flags into the two boxes, which also takes back a tick the row did not accept.
// With no current row the boxes keep their state.
void frmTickets_Ana::showChecks() {
  const db::RecordsetPtr rs = ticket();
  if (!hasRow(rs)) return;
  Check2->setChecked(rs->field(QStringLiteral("RIGETTATO")).Value().toBool());
  Check5->setChecked(rs->field(QStringLiteral("CHIUSO")).Value().toBool());
}

// Read from DatMov at each use and not kept in a member, because taking or releasing the lock can
// leave another recordset there. The result may be null, so callers test it with hasRow.
db::RecordsetPtr frmTickets_Ana::ticket() const { return DatMov->recordset(); }

// Needs a current row, as it reads SQZ without a test; Modd checks that first. The statement
// selects the same single ticket as the one the opener shows.
QString frmTickets_Ana::lockStatement() const {
  return QStringLiteral("SELECT * FROM tbTickets WHERE SQZ = ") +
         QString::number(ticket()->field(QStringLiteral("SQZ")).Value().toLongLong());
}

// Writes a pending edit when no lock is held. It returns true also when there is nothing to do:
// the lock is held, there is no row, or the row is not being edited. False means that the update
// failed, and Modd then does not go on to take the lock.
bool frmTickets_Ana::saveUnlocked() {
  const db::RecordsetPtr rs = ticket();
  if (Bloccato != 0 || !hasRow(rs) || rs->EditMode() == db::adEditNone) return true;
  return core::runProcedureBox(QStringLiteral("Sect. Modd()"), [&] {
           rs->Update();
           return 0;
         }) == 0;
}

// Switches between viewing and editing under the record lock. With Bloccato set it releases the
// lock; otherwise it saves what is pending and takes it. The lock calls report through Bloccato,
// and everything after them depends on that value and not on which way the user meant to switch.
void frmTickets_Ana::Modd() {
  core::runProcedure(QStringLiteral("Sect. Modd()"), [&] {
    const db::RecordsetPtr rs = ticket();
    if (Bloccato != 0 || !hasRow(rs)) {
      QString position = QStringLiteral("SQZ");
      // If the release returns an error the method stops here, so the fields stay enabled and the
      // tool stays pressed, in line with the lock that is still held.
      if (Bloccato != 0 &&
          core::SBlockRdAdoTB(ConnBlocco, DatMov, TestoCmd, Bloccato, position, Segnalibro) != 0)
        return;
    } else {
      // What was typed into a new ticket before the lock: the lock reads the row again.
      if (!saveUnlocked()) return;
      // The position is kept before the lock replaces what DatMov shows; the release, here or in
      // unload, is handed this bookmark.
      Segnalibro = rs->Bookmark();
      TestoCmd.clear();
      core::BlockRdAdoTB(ConnBlocco, DatMov, TestoCmd, lockStatement(), Bloccato);
      if (Bloccato != 0) ModMod = true;
    }
    // Both follow Bloccato: when the lock was not obtained the fields are switched off and the
    // tool springs back, although the user has just pressed it.
    Modd_OnOff(Bloccato != 0);
    ActiveBar21->tool(core::kBand, QStringLiteral("Modifica"))->setChecked(Bloccato != 0);
    if (Bloccato != 0) {
      // Fetched again because `rs` was taken before the lock read the row anew. The first-reply
      // date is filled once, when it is still blank, while the last-update date is overwritten
      // each time the lock is taken, even if the user then changes nothing. showFields brings both
      // into their boxes.
      const db::RecordsetPtr locked = ticket();
      const QString today = session().DataLogin;
      if (locked->field(QStringLiteral("DATA1RISP")).Value().toString().trimmed().isEmpty())
        locked->field(QStringLiteral("DATA1RISP")) = today;
      locked->field(QStringLiteral("DATAULTAG")) = today;
      showFields();
    }
  });
}

void frmTickets_Ana::Modd_OnOff(bool on) {
  core::runProcedure(QStringLiteral("Sect. Modd_OnOff()"), [&] {
    // Everything the user edits; the customer code and block, the stoplight, "Mandati di
    // Attività" and the total stay as they are.
    const QList<QWidget*> switched{
        MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4, MaskEdBox5, Text1,    Text2,   Text3,
        Text4,      Text5,      MaskEdBox9, Command1,   Command2,   Text7,    Text8,   Text9,
        Command3,   Command4,   Command5,   Combo1,     Combo2,     Combo3,   Combo4,  DBComboAg1,
        Text10,     Text11,     Text12,     Text13,     Check1,     Check3,   Check2,  Check5,
        Check6,     Text14,     Text15,     Text16,     Text17,     Text18,   Text19,  Text20,
        Text21,     Text22,     Text23,     Command6,   Command7,   Command8, Command9};
    for (QWidget* w : switched) w->setEnabled(on);
    // The sign-off boxes also need right C12. This runs after the loop, which would otherwise
    // switch the four boxes on again for a user without the right.
    Frame5->setEnabled(session().UtC12);
    if (!session().UtC12)
      for (QCheckBox* c : {Check1, Check3, Check2, Check5}) c->setEnabled(false);
    if (!TextNom->toPlainText().trimmed().isEmpty()) Command2->setEnabled(false);
  });
}

// Fills the name block and the total, neither of which is bound. With a customer code above 0 the
// name comes from DatCF, so DatCF must already stand on that customer; if it has no row the block
// stays empty. Without a code the name typed on the ticket itself, NOMIN_CF, is shown, cut to 45
// characters.
void frmTickets_Ana::Vis_Dati() {
  core::runProcedure(QStringLiteral("Sect. Vis_Dati()"), [&] {
    const db::RecordsetPtr rs = ticket();
    if (!hasRow(rs)) return;
    const db::RecordsetPtr cf = DatCF->recordset();
    TextNom->clear();
    if (rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong() > 0) {
      if (hasRow(cf)) docdialogs::VisNominativo(DatCF, TextNom, 45, QStringLiteral("*"), QString());
    } else if (!rs->field(QStringLiteral("NOMIN_CF")).isNull()) {
      TextNom->setPlainText(rs->field(QStringLiteral("NOMIN_CF")).Value().toString().left(45));
    }
    showTotal();
  });
}

// Picks the stoplight from the customer and the three combo boxes; it does nothing when
// LivSemaforo is 0 or less. Green is the starting value and stays when there is no customer row or
// no combo has a value. A suspended customer gives red at once, without looking at the ticket's
// state.
void frmTickets_Ana::Semaforo() {
  core::runProcedure(QStringLiteral("Sect. Semaforo()"), [&] {
    if (session().LivSemaforo <= 0) return;
    QString picture = QStringLiteral("SLGreen");
    QString message;
    const db::RecordsetPtr cf = DatCF->recordset();
    if (hasRow(cf)) {
      if (cf->field(QStringLiteral("SOSP_CF")).Value().toBool()) {
        picture = QStringLiteral("SLRed");
        message = core::DizionMsg(203);
      } else {
        const QString state = ui::currentStored(Combo1);
        const QString priority = ui::currentStored(Combo2);
        const QString expected = ui::currentStored(Combo3);
        // One filled combo is enough for yellow, with the frame's caption in the message. The next
        // test can raise that to red and replaces the message too, so the order of the two blocks
        // matters.
        if (!state.isEmpty() || !priority.isEmpty() || !expected.isEmpty()) {
          picture = QStringLiteral("SLYellow");
          message = core::DizionMsg(1454) + QStringLiteral(" (") + Frame3->title().trimmed() +
                    QStringLiteral(")");
        }
        // Texts are compared with entries of the legend lists: state 3, priorities 1 and 4,
        // expected time 0. For example, a ticket with priority entry 2 and nothing else set stays
        // yellow, and changing it to entry 4 makes it red. The isEmpty tests keep a blank combo
        // from matching a blank list text.
        if ((!state.isEmpty() && state == listText(kStates, 3)) ||
            (!priority.isEmpty() &&
             (priority == listText(kPriorities, 1) || priority == listText(kPriorities, 4))) ||
            (!expected.isEmpty() && expected == listText(kExpected, 0))) {
          picture = QStringLiteral("SLRed");
          message = core::DizionMsg(1454) + QStringLiteral("!");
        }
      }
    }
    core::ActBarIco(Stoplight, QString(), {QStringLiteral(",") + picture}, 5);
    Stoplight->setProperty("picture", picture);
    Stoplight->setToolTip(message);
  });
}

// Points DatCF at another customer and tells whether that customer exists. DatCF is requeried in
// either case, so after false it no longer shows the former customer and the caller has to bring
// that one back. StrAdo0 must have been set by the opener. The code goes into the statement as a
// number; a null becomes 0.
bool frmTickets_Ana::reopenCustomer(const QVariant& code) {
  QString condition = QStringLiteral("SELECT ") + StrAdo0 +
                      QStringLiteral(" FROM tbClienti WHERE CODICE = ") +
                      QString::number(code.toLongLong());
  QString order;
  core::QueryDB2(DatCF, QString(), condition, order);
  return hasRow(DatCF->recordset());
}

// Lets the user pick another customer. The question comes before the picker, when the ticket is
// linked to a contract, call, activity or job order, because a new customer drops those links. The
// picker's outcome is seen by comparing CODICE_CF before and after; as numbers, null and 0 count
// as the same, so cancelling changes nothing.
void frmTickets_Ana::Command1_Click() {
  const db::RecordsetPtr rs = ticket();
  if (!hasRow(rs)) return;
  bool linked = false;
  for (const char* c : {"CODICE_CT", "CODICE_CH", "CODICE_AT", "CODICE_JO"})
    linked = linked || rs->field(QLatin1String(c)).Value().toLongLong() > 0;
  if (linked &&
      ui::Dialogs::msgBox(core::DizionMsg(1537), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  const QVariant before = rs->field(QStringLiteral("CODICE_CF")).Value();
  pickers::SeekCF(QStringLiteral("C"), QStringLiteral("801"));
  const QVariant after = rs->field(QStringLiteral("CODICE_CF")).Value();
  if (after.toLongLong() == before.toLongLong()) return;
  Modd_AzzDat(false);
  showFields();
  // DatCF has to be moved to the new customer before Vis_Dati, which takes the name from it.
  reopenCustomer(after);
  Vis_Dati();
}

// Clears links that no longer fit, together with their years and amounts. After a change of
// customer (false) all four go. After a change of contract (true) the new contract and the job
// order with its amount are kept, and only the call and the activity are cleared. The changes stay
// in the row's edit buffer; nothing is saved here.
void frmTickets_Ana::Modd_AzzDat(bool keepContract) {
  core::runProcedure(QStringLiteral("Sect. Modd_AzzDat()"), [&] {
    const db::RecordsetPtr rs = ticket();
    if (!hasRow(rs)) return;
    db::Recordset& r = *rs;
    if (!keepContract) r("CODICE_CT") = 0;
    r("CODICE_CH") = 0;
    r("ANNO_CH") = QString();
    r("CODICE_AT") = 0;
    r("ANNO_AT") = QString();
    if (!keepContract) {
      r("CODICE_JO") = 0;
      r("ANNO_JO") = QString();
      r("TOTAL_JO") = 0;
    }
    r("TOTAL_CH") = 0;
    r("TOTAL_AT") = 0;
    showFields();
  });
}

// Adds the amounts of the three linked documents: 100 for the call, 25.5 for the activity and an
// empty job order give 125.5. Text24 is unbound, so this has to be called whenever one of the
// amounts changes.
void frmTickets_Ana::showTotal() {
  const db::RecordsetPtr rs = ticket();
  if (!hasRow(rs)) return;
  const double total = amount(*rs, "TOTAL_CH") + amount(*rs, "TOTAL_AT") + amount(*rs, "TOTAL_JO");
  Text24->setText(core::Format(total, QStringLiteral("#,###.#0")));
}

// Reads the current total of each linked document into the ticket and shows the sum. The amounts
// are fetched only while the lock is held; without it the sum of the stored amounts is shown
// again. The box acts as a push button: it is disabled during the run, then unticked and enabled.
void frmTickets_Ana::Check8_Click() {
  core::runProcedure(QStringLiteral("Sect. Check8_Click()"), [&] {
    const ui::Hourglass hourglass;
    Check8->setEnabled(false);
    const db::RecordsetPtr rs = ticket();
    if (Bloccato != 0 && hasRow(rs)) {
      struct Link {
        const char* code;
        const char* year;
        const char* total;
        const char* table;
        const char* key;
        const char* database;
      };
      // One entry per link: the ticket's three columns, then the table, its key column and the
      // catalog holding it. Calls are found by SQZ, activities and job orders by NUMERO_DOC.
      static const Link links[] = {
          {"CODICE_CH", "ANNO_CH", "TOTAL_CH", "tbChiam", "SQZ", "CONTRATTI"},
          {"CODICE_AT", "ANNO_AT", "TOTAL_AT", "tbMov", "NUMERO_DOC", "CONTRATTI"},
          {"CODICE_JO", "ANNO_JO", "TOTAL_JO", "tbCom", "NUMERO_DOC", "COMMESSE"}};
      for (const Link& l : links) {
        const qlonglong code = rs->field(QLatin1String(l.code)).Value().toLongLong();
        if (code == 0) continue;
        const QString database = QLatin1String(l.database);
        // Without the company's job-order catalog the job order keeps its amount.
        if (database == QLatin1String("COMMESSE") && !hasJobOrderCatalog()) continue;
        const QString year = rs->field(QLatin1String(l.year)).Value().toString().trimmed();
        db::ConnectionPtr cn;
        db::RecordsetPtr total;
        // The documents are kept in one table per year, named by the last two digits. With
        // CODICE_CH 12 and ANNO_CH "24" the statement is "SELECT TOTXXX FROM tbChiam24 WHERE SQZ =
        // 12".
        const int opened = core::ApriDBAdo(
            nullptr, nullptr, session().PathDitta + database + QStringLiteral(".mdf"),
            QStringLiteral("SELECT TOTXXX FROM ") + QLatin1String(l.table) + year.right(2) +
                QStringLiteral(" WHERE ") + QLatin1String(l.key) + QStringLiteral(" = ") +
                QString::number(code),
            cn, total);
        // A failed open ends the loop: the links after it are not tried, while amounts already
        // read stay in the row.
        if (opened != 0) break;
        // A document that is not found or has no total leaves the amount on the ticket as it was,
        // and does not set it to 0.
        if (hasRow(total) && !total->field(QStringLiteral("TOTXXX")).isNull())
          rs->field(QLatin1String(l.total)) = total->field(QStringLiteral("TOTXXX")).Value();
        total->Close();
        cn->Close();
      }
      showFields();
    }
    showTotal();
  });
  // Outside the guarded block, so the box is usable again also after an error reported inside it.
  Check8->setChecked(false);
  Check8->setEnabled(true);
}

// Links the ticket to a contract. The question is asked only for a linked call or activity,
// because these are what Modd_AzzDat(true) clears; the job order survives a change of contract.
// With a customer on the ticket the picker offers that customer's open contracts, otherwise it
// gets no condition.
void frmTickets_Ana::Command6_Click() {
  const db::RecordsetPtr rs = ticket();
  if (!hasRow(rs)) return;
  if ((rs->field(QStringLiteral("CODICE_CH")).Value().toLongLong() > 0 ||
       rs->field(QStringLiteral("CODICE_AT")).Value().toLongLong() > 0) &&
      ui::Dialogs::msgBox(core::DizionMsg(1537), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  const qlonglong before = rs->field(QStringLiteral("CODICE_CT")).Value().toLongLong();
  const qlonglong customer = rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong();
  pickers::SeekXXXRs(
      QStringLiteral("Contratti Tickets"), this, rs,
      customer > 0 ? pickers::SeekCondition::openContractsOf(customer) : pickers::SeekCondition());
  if (rs->field(QStringLiteral("CODICE_CT")).Value().toLongLong() != before) Modd_AzzDat(true);
  showFields();
}

// Finds the customer of a card number and copies that customer onto the ticket. An empty box ends
// it at once, so the user can leave the field without searching. An unknown number, or one whose
// customer cannot be opened, shows message 193.
void frmTickets_Ana::MaskEdBox9_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox9_LostFocus()"), [&] {
    const QString number = MaskEdBox9->text().trimmed();
    MaskEdBox9->setText(number);
    if (number.isEmpty()) return;
    const db::RecordsetPtr rs = ticket();
    if (!hasRow(rs)) return;
    const db::RecordsetPtr cards = DatTes->recordset();
    qlonglong code = 0;
    if (cards) {
      // DatTes was opened without rows and serves here for its connection alone. The number is
      // passed as a parameter, and `code` stays 0 when no card has it.
      const db::RecordsetPtr found = db::Recordset::create();
      found->Open(QStringLiteral("SELECT CODICE FROM tbTess WHERE NUMTESS = ?"),
                  cards->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly, {number});
      if (!found->eof()) code = found->field(QStringLiteral("CODICE")).Value().toLongLong();
    }
    // The card belongs to the customer already on the ticket, so the contact data, which may have
    // been edited by hand, is not overwritten.
    if (code != 0 && code == rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong()) return;
    if (code != 0 && reopenCustomer(code)) {
      // Taken after reopenCustomer, so these are the new customer's values. Besides the name and
      // contact, the customer's TIPANA and SETTORE become the ticket's type and first category.
      const db::RecordsetPtr cf = DatCF->recordset();
      rs->field(QStringLiteral("CODICE_CF")) = code;
      rs->field(QStringLiteral("NOMIN_CF")) = fromCustomer(cf, "NOMINATIVO");
      rs->field(QStringLiteral("PERS_RIF")) = fromCustomer(cf, "PERS_RIF");
      rs->field(QStringLiteral("TELEFONO")) = fromCustomer(cf, "TELEFONO");
      rs->field(QStringLiteral("CELL")) = fromCustomer(cf, "TELEFONOO");
      rs->field(QStringLiteral("TIPOLOG")) = fromCustomer(cf, "TIPANA");
      rs->field(QStringLiteral("CATEG1")) = fromCustomer(cf, "SETTORE");
      showFields();
      MaskEdBox9->clear();
      Vis_Dati();
      return;
    }
    // The failed attempt has already moved DatCF, so it is set back to the ticket's own customer.
    if (code != 0) reopenCustomer(rs->field(QStringLiteral("CODICE_CF")).Value());
    ui::Dialogs::msgBox(core::DizionMsg(193), ui::vbExclamation);
    // Emptied before the focus returns: leaving the box again without typing then passes the empty
    // test and the message does not repeat.
    MaskEdBox9->clear();
    MaskEdBox9->setFocus();
  });
}

// Assigns the ticket to the operator chosen. The code comes from the item's data, not its text, so
// two operators of the same name stay distinct; code and name are then both copied from the
// operator's row. If the row is not found the ticket keeps its former operator.
void frmTickets_Ana::DBComboAg1_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. DBComboAg1_Click()"), [&] {
    const db::RecordsetPtr ops = DatOper->recordset();
    const db::RecordsetPtr rs = ticket();
    if (!ops || !hasRow(rs) || index < 0) return;
    const QVariant code = DBComboAg1->itemData(index);
    // Filling the combo ran this recordset to its end, and Find needs a current row to start from.
    ops->MoveFirst();
    ops->Find(QStringLiteral("CODICE = ") + QString::number(code.toLongLong()), 0,
              db::adSearchForward, db::adBookmarkFirst);
    if (ops->eof()) return;
    rs->field(QStringLiteral("CODICE_AG")) = ops->field(QStringLiteral("CODICE")).Value();
    rs->field(QStringLiteral("NOMIN_AG")) = ops->field(QStringLiteral("NOMINATIVO")).Value();
  });
}

// Closes or reopens the ticket once VrfCheckBox has accepted the change; 0 from it means nothing
// is written. Three columns move together: closing sets CHIUSO to 1, the state to list entry 5 and
// the closing date to the login date, while reopening sets 0, entry 0 and a blank date. showFields
// is needed because the state combo and date box are changed through the row.
void frmTickets_Ana::Check5_Click() {
  core::runProcedure(QStringLiteral("Sect. Check5_Click()"), [&] {
    const db::RecordsetPtr rs = ticket();
    if (!hasRow(rs)) return;
    if (core::VrfCheckBox(Check5, QStringLiteral("CHIUSO"), 3, *rs) == 0) return;
    focusNextChild();
    const bool closed = Check5->isChecked();
    rs->field(QStringLiteral("CHIUSO")) = closed ? 1 : 0;
    rs->field(QStringLiteral("STATO")) = listText(kStates, closed ? 5 : 0);
    rs->field(QStringLiteral("DATACHIUS")) = closed ? session().DataLogin : QString();
    showFields();
  });
}

// Like Check5_Click, but only the flag RIGETTATO changes; state and dates stay as they are.
void frmTickets_Ana::Check2_Click() {
  core::runProcedure(QStringLiteral("Sect. Check2_Click()"), [&] {
    const db::RecordsetPtr rs = ticket();
    if (!hasRow(rs)) return;
    if (core::VrfCheckBox(Check2, QStringLiteral("RIGETTATO"), 3, *rs) == 0) return;
    rs->field(QStringLiteral("RIGETTATO")) = Check2->isChecked() ? 1 : 0;
    focusNextChild();
  });
}

// The card is hidden and not destroyed, because Tickets_Mngmt_Tck still uses it afterwards to
// unload it, read the ticket again and refresh the caller's list.
void frmTickets_Ana::cancel() { hide(); }

// Takes the card off the list of open windows and settles the ticket: with the lock held it is
// released with the kept statement and bookmark, otherwise a pending edit is written.
void frmTickets_Ana::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    core::formAperti().discard(kCardKey, this);
    if (Bloccato != 0) {
      QString position = QStringLiteral("SQZ");
      core::SBlockRdAdoTB(ConnBlocco, DatMov, TestoCmd, Bloccato, position, Segnalibro);
    } else {
      saveUnlocked();
    }
  });
}

// ---- The opener -----------------------------------------------------------------------------

namespace {

// The caller's list row takes what the card shows of the ticket.
void refreshCallerRow(QObject* grid, db::Recordset& r) {
  // A null grid, or an object that is no FlexGrid, fails the cast and is ignored, so callers
  // without a list can pass nothing. Row 0 holds the headings and is not written.
  auto* flex = qobject_cast<ui::FlexGrid*>(grid);
  if (!flex || flex->Row() < 1) return;
  // The order is that of the list's columns, shifted by one: SQZ goes to column 1, and STATO,
  // PRIORITA and PREVISTO at places 8 to 10 go to columns 9 to 11, the ones the list colours. The
  // loop limit 11 is the length of this array, so the two change together.
  static const char* const columns[] = {"SQZ",    "REQNUM",   "DATAULTAG", "TIPOLOG",
                                        "CATEG1", "CATEG2",   "NOTA_RICH", "NOTA_RISP",
                                        "STATO",  "PRIORITA", "PREVISTO"};
  for (int c = 0; c < 11; ++c) {
    db::Field f = r.field(QLatin1String(columns[c]));
    // A null column leaves the old text in the cell.
    if (f.isNull()) continue;
    QString text = f.Value().toString();
    // Place 2 is DATAULTAG. Six characters get the dashes of the date mask, so "010203" becomes
    // "01-02-03"; text of another length is copied unchanged.
    if (c == 2 && text.trimmed().size() == 6)
      text = text.left(2) + QLatin1Char('-') + text.mid(2, 2) + QLatin1Char('-') + text.mid(4, 2);
    flex->setTextMatrix(flex->Row(), c + 1, text);
  }
}

}  // namespace

// Opens the card and returns when it is done with: 0 if it was shown, -1 if not. Mode 2 starts
// editable, mode 3 looks the ticket up by the caller's request number and cannot be edited, mode 4
// creates a ticket from the caller's record; in other modes the ticket `sqz` opens for viewing.
// Each early return leaves only the lambda, so the cleanup below it still runs. `cn` is declared
// outside so that it outlives the card.
int Tickets_Mngmt_Tck(int mode, QObject* grid, const QString& callerCode, QWidget* caller,
                      qlonglong sqz) {
  int result = -1;
  frmTickets_Ana* card = nullptr;
  db::ConnectionPtr cn;
  // Null when the caller is not such a window. Mode 3 then searches for an empty request number,
  // and mode 4 creates a ticket without copied data.
  auto* target = dynamic_cast<contracts::TicketRequestTarget*>(caller);
  core::runProcedure(QStringLiteral("Sect. Tickets_Mngmt_Tck()"), [&] {
    // Tickets are area 11, whichever window opens the card.
    if (!core::VerifAreaUt(11)) return;
    // Asked before the card or the ticket exists, so a refusal leaves nothing to undo.
    if (mode == 4 &&
        ui::Dialogs::msgBox(core::DizionMsg(1602), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    // Held in an optional so that it can be ended before the card is shown, instead of lasting
    // until the end of the block.
    std::optional<ui::Hourglass> hourglass(std::in_place);
    card = new frmTickets_Ana;
    // The card is deleted at the end of this function; deletion on close as well would destroy it
    // twice.
    card->setAttribute(Qt::WA_DeleteOnClose, false);
    core::formAperti().Add(card, kCardKey);
    card->mode = mode;
    // These modes start editable without taking the record lock, so what is typed is saved by
    // saveUnlocked.
    if (mode == 2 || mode == 4) {
      card->ActiveBar21->tool(core::kBand, QStringLiteral("Modifica"))->setChecked(true);
      card->ModMod = true;
    }
    const core::Session& s = session();
    db::RecordsetPtr rs;
    // Opens the connection to CONTRATTI with no statement; the recordsets below are then opened on
    // `cn` as each mode needs them.
    if (core::ApriDBAdo(card, card->DatMov, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                        QString(), cn, rs) != 0)
      return;
    rs = db::Recordset::create();
    if (mode == 3) {
      // The ticket of the caller's request number, read-only.
      const QString number = target ? target->ticketRequest() : QString();
      rs->Open(QStringLiteral("SELECT SQZ FROM tbTickets WHERE REQNUM = ?"), cn,
               db::adOpenForwardOnly, db::adLockReadOnly, {number});
      if (rs->eof()) {
        ui::Dialogs::msgBox(
            core::DizionMsg(1601) + QStringLiteral(" (") + number + QStringLiteral(")"),
            ui::vbExclamation);
        return;
      }
      sqz = rs->field(QStringLiteral("SQZ")).Value().toLongLong();
      card->ActiveBar21->tool(core::kBand, QStringLiteral("Modifica"))->setEnabled(false);
      rs = db::Recordset::create();
    } else if (mode == 4) {
      // A new ticket made from the caller's record.
      const db::RecordsetPtr source = target ? target->ticketSource() : nullptr;
      // The condition matches no row: the recordset is wanted only as something updatable to add
      // the new ticket to.
      rs->Open(QStringLiteral("SELECT * FROM tbTickets WHERE 1 = 0"), cn, db::adOpenKeyset,
               db::adLockOptimistic);
      // NuovoTicket calls the lambda to fill the new row from the caller. Caller "604" contributes
      // the call, whose year is cut to two digits, "2024" to "24", the form Check8_Click appends
      // to the table names. Caller "600" contributes its document number as the contract. Without
      // a source row only the call link can be set.
      const int made = NuovoTicket(rs, [&](db::Recordset& r) {
        if (callerCode == QLatin1String("604") && target) {
          // The call, with the two digits of the year its window shows.
          r.field(QStringLiteral("CODICE_CH")) = target->ticketCall();
          r.field(QStringLiteral("ANNO_CH")) = target->ticketCallYear().trimmed().right(2);
        }
        if (!hasRow(source)) return;
        db::Recordset& from = *source;
        r.field(QStringLiteral("CODICE_CF")) = from.field(QStringLiteral("CODICE_CF")).Value();
        r.field(QStringLiteral("NOMIN_CF")) = from.field(QStringLiteral("NOMIN_CF")).Value();
        r.field(QStringLiteral("PERS_RIF")) = from.field(QStringLiteral("PERS_RIF")).Value();
        r.field(QStringLiteral("TIPOLOG")) = from.field(QStringLiteral("TIPANA")).Value();
        if (callerCode == QLatin1String("600"))
          r.field(QStringLiteral("CODICE_CT")) = from.field(QStringLiteral("NUMERO_DOC")).Value();
      });
      if (made != 0) return;
      sqz = rs->field(QStringLiteral("SQZ")).Value().toLongLong();
      // The caller gets the request number before the card is shown. The ticket already exists at
      // this point, whatever the user does on the card.
      if (target) target->setTicketRequest(rs->field(QStringLiteral("REQNUM")).Value().toString());
      rs = db::Recordset::create();
    }
    // A statement of its own key, which the lock's release shows again.
    rs->Open(QStringLiteral("SELECT * FROM tbTickets WHERE SQZ = ") + QString::number(sqz), cn,
             db::adOpenKeyset, db::adLockOptimistic);
    if (rs->eof()) {
      ui::Dialogs::msgBox(
          core::DizionMsg(1601) + QStringLiteral(" (") + QString::number(sqz) + QStringLiteral(")"),
          ui::vbExclamation);
      return;
    }
    // Must be set before the user can reach the handlers that call reopenCustomer, which builds
    // its statement from it.
    card->StrAdo0 = frmTickets_Ana::customerColumns();
    db::ConnectionPtr other;
    db::RecordsetPtr opened;
    const QString customer =
        QStringLiteral("SELECT ") + card->StrAdo0 +
        QStringLiteral(" FROM tbClienti WHERE CODICE = ") +
        QString::number(rs->field(QStringLiteral("CODICE_CF")).Value().toLongLong());
    if (core::ApriDBAdo(card, card->DatCF, s.PathDitta + QStringLiteral("CLIENTI.mdf"), customer,
                        other, opened) != 0)
      return;
    // The operators are in another catalog, so the next open starts from an empty connection and
    // not from the one to CLIENTI.
    other.reset();
    if (core::ApriDBAdo(
            card, card->DatOper, s.PathDitta + QStringLiteral("ARTICOLI.mdf"),
            QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbOperat ORDER BY NOMINATIVO"), other,
            opened) != 0)
      return;
    // The operator's code is stored as the item's data, where DBComboAg1_Click looks for it.
    for (; hasRow(opened); opened->MoveNext())
      card->DBComboAg1->addItem(opened->field(QStringLiteral("NOMINATIVO")).Value().toString(),
                                opened->field(QStringLiteral("CODICE")).Value());
    other.reset();
    // No rows are wanted: this gives DatTes the connection on which MaskEdBox9_LostFocus searches
    // the cards.
    if (core::ApriDBAdo(card, card->DatTes, s.PathDitta + QStringLiteral("CLIENTI.mdf"),
                        QStringLiteral("SELECT CODICE FROM tbTess LIMIT 0"), other, opened) != 0)
      return;
    card->DatMov->setConnectionString(cn->ConnectionString());
    // Attaching the recordset comes after the customer and operator data are open; the change
    // signal also sets the two unbound boxes through showChecks.
    card->DatMov->setRecordset(rs);
    card->DBComboAg1->setCurrentText(rs->field(QStringLiteral("NOMIN_AG")).Value().toString());
    card->Modd_OnOff(mode == 2 || mode == 4);
    card->Vis_Dati();
    // Precedes Semaforo, whose message quotes the caption of Frame3 and so takes the translated
    // text.
    core::DizionForm(4, card->objectName(), card);
    card->Semaforo();
    hourglass.reset();
    if (core::VisFinest(core::mainWindow(), card, 99) != 0) return;
    result = 0;
    // The caller's row is refreshed only if the card was editable at some time, and not for a
    // ticket made in mode 4. Form_Unload comes first, because it writes the pending edit or
    // releases the lock; Requery then reads what was really stored. The second hasRow covers a
    // ticket that is gone by then.
    if (card->ModMod && mode != 4) {
      card->Form_Unload();
      const db::RecordsetPtr shown = card->DatMov->recordset();
      if (hasRow(shown)) {
        shown->Requery();
        if (hasRow(shown)) refreshCallerRow(grid, *shown);
      }
    }
  });
  // Reached on every path, including the early returns. The card is null only when the area check
  // or the question stopped the opening, or creating it failed. The recordset is detached before
  // the delete, and showChecks, which runs on that change, accepts a null recordset.
  if (card) {
    card->Form_Unload();
    card->DatMov->setRecordset(nullptr);
    delete card;
  }
  return result;
}

void registerTicketCard() {
  core::registerWindow<frmTickets_Ana>(QStringLiteral("frmTickets_Ana"));
  core::registerWindowOpener(
      QStringLiteral("Tickets_Mngmt_Tck"), QStringLiteral("frmTickets_Ana"),
      [](QVariantList& args) {
        // The arguments are taken by position: 0 mode, 2 grid, 3 caller code, 4 caller window, 5
        // ticket number; position 1 is not read. Missing ones turn into 0, an empty string or
        // null, as `value` returns an empty QVariant beyond the end of the list.
        return Tickets_Mngmt_Tck(
            args.value(0).toInt(), args.value(2).value<QObject*>(), args.value(3).toString(),
            qobject_cast<QWidget*>(args.value(4).value<QObject*>()), args.value(5).toLongLong());
      });
}

}  // namespace tickets
