/*
 * Shows one service row of a contract in a modal card, and lists a customer's rows across all
 * contracts in a separate panel. DettRiga_Mngmt creates the card, enables its inputs or not, fills
 * the coded lists, hands it the caller's own recordset and only then calls refresh(), which needs
 * both. Bound boxes exchange values with that recordset through their field bindings, while the
 * lists and the net price are written by handlers. Almost every writing path first asks
 * editable(), and pending changes are saved when the card is unloaded or its close box is used.
 * VisElencoContratti shares none of this state and opens its own connection.
 */
#include "contracts/frmCCDett.h"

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

#include "contracts/boxes.h"
#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/locks.h"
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
#include "core/windows/formaperti.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/frmPrdPOAL.h"
#include "parties/frmClientiAS.h"
#include "pickers/docnote.h"
#include "pickers/seeka.h"
#include "pickers/seeklookups.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace contracts {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The card is registered under this key when it opens and discarded under the same key in
// unload().
const QString kKey = QStringLiteral("Seicentouno");

// The design captions of the slots of the company's custom captions.
const char* const kSlotCaptions[11] = {
    "Codice",    "Descrizione", "Data Iniz.",           "U.M.",         "Licenze",      "Versione",
    "Matricola", "N° Serie",    "Invio Avviso Rinnovo", "Data Decorr.", "Data Scadenza"};

void info(int message) { ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation); }

}  // namespace

// The controls must exist before connectFields() hooks them and before the lists are filled.
// Combo1 and Combo2 get their entries here, Combo3 and Combo8 only in DettRiga_Mngmt.
frmCCDett::frmCCDett(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCCDett"), QStringLiteral("Dettaglio riga")) {
  build();
  connectFields();
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::ActBarIco(ActiveBar31, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Note,Legend"),
                     QStringLiteral("Altro,Default"), QStringLiteral("Uscita,Exit")},
                    0);
    core::DizionCmbBx(25, 1, Combo1, true);
    core::DizionCmbBx(440, 1, Combo2, true);
    const auto& captions = core::session().CampiContr;
    // An empty custom caption keeps the design caption that build() gave the slot.
    for (int i = 0; i < 11; ++i)
      if (!captions[size_t(i)].isEmpty()) Label[i]->setText(captions[size_t(i)]);
  });
}

frmCCDett::~frmCCDett() = default;

// Creates the controls through small local helpers that also bind each box to its field of DatMov,
// then places them. The lists are created without a binding: refresh() and the list handlers move
// their values instead.
void frmCCDett::build() {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = 0});
  band->addTool(QStringLiteral("Note"), {.caption = QStringLiteral("Note"), .id = 3});
  band->addTool(QStringLiteral("Altro"),
                {.caption = QStringLiteral("Altro"),
                 .id = 2,
                 .toolTip = QStringLiteral(
                     "Campi personaliz. da file (\\VadizA\\Condivisa\\DittaXXX\\QuoteOrder.ini)")});
  band->addTool(
      QStringLiteral("Uscita"),
      {.caption = QStringLiteral("Uscita"), .id = 1, .toolTip = QStringLiteral("Uscita (Esc)")});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatCC = new db::DataControl(this, QStringLiteral("DatCC"));
  for (db::DataControl* d : {DatMov, DatCC})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  connect(DatMov, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMov, reason); });

  auto* body = new QWidget(this);
  layout->addWidget(body, 1);
  auto* grid = new QGridLayout(body);
  // The field name is stored on the control as well as bound, because the lost-focus handler of
  // the prices asks the box itself which field to write.
  auto bind = [this](QWidget* w, const char* field) {
    ui::SetDataField(w, QString::fromLatin1(field));
    ui::FieldBinding::bind(w, DatMov, QString::fromLatin1(field));
  };
  // An empty mask or format is not applied, so such a box keeps its default.
  auto box = [&](QWidget* parent, const char* name, const char* field, const QString& mask,
                 const char* format = "") {
    auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
    if (!mask.isEmpty()) b->setMask(mask);
    if (*format) b->setFormat(QString::fromLatin1(format));
    bind(b, field);
    return b;
  };
  auto date = [&](QWidget* parent, const char* name, const char* field) {
    return box(parent, name, field, QStringLiteral("##-##-##"), "0#-##-##");
  };
  auto amount = [&](QWidget* parent, const char* name, const char* field) {
    return box(parent, name, field, QString(), "#,###.#0");
  };
  auto line = [&](QWidget* parent, const char* name, const char* field) {
    auto* t = ui::newControl<QLineEdit>(parent, QString::fromLatin1(name));
    bind(t, field);
    return t;
  };
  auto check = [&](QWidget* parent, const char* name, const char* caption, const char* field,
                   const char* tip = "") {
    auto* c = ui::newCheckBox(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
    if (*tip) c->setToolTip(QString::fromUtf8(tip));
    ui::TrackChanges(c);
    bind(c, field);
    return c;
  };
  auto list = [&](QWidget* parent, const char* name, const QStringList& items) {
    auto* c = ui::newControl<QComboBox>(parent, QString::fromLatin1(name));
    c->addItems(items);
    return c;
  };
  auto button = [&](QWidget* parent, const char* name, const char* picture, int mode,
                    const char* tip = "") {
    auto* b = ui::newControl<QPushButton>(parent, QString::fromLatin1(name));
    core::ActBarIco(b, QString(), {QString::fromLatin1(picture)}, mode);
    if (*tip) b->setToolTip(QString::fromUtf8(tip));
    return b;
  };
  // Names run one ahead of the index: Label[0] is "Label1" and Label[10] is "Label11". The labels
  // made further down continue from "Label12", so the names stay distinct.
  for (int i = 0; i < 11; ++i)
    Label[i] = ui::newLabel(body, QStringLiteral("Label%1").arg(i + 1),
                            QString::fromUtf8(kSlotCaptions[i]));
  auto label = [&](QWidget* parent, const char* name, const char* caption) {
    return ui::newLabel(parent, QString::fromLatin1(name), QString::fromUtf8(caption));
  };

  MaskEdBox1 = box(body, "MaskEdBox1", "CODICE", upperMask(15));
  Text1 = line(body, "Text1", "DESCRIZION");
  Text2 = line(body, "Text2", "NOTE");
  Text2->setToolTip(QStringLiteral("Note"));
  MaskEdBox2 = date(body, "MaskEdBox2", "DATA");
  MaskEdBox3 = box(body, "MaskEdBox3", "UNITA_MIS1", upperMask(4));
  MaskEdBox4 = box(body, "MaskEdBox4", "QUANTITA", QString(), "#,###");
  Text3 = line(body, "Text3", "VERSIONE");
  MaskEdBox5 = box(body, "MaskEdBox5", "MATRICOLA", upperMask(15));
  MaskEdBox6 = box(body, "MaskEdBox6", "NSERIE", upperMask(15));
  MaskEdBox7 = box(body, "MaskEdBox7", "POSIZ", QStringLiteral("###"));
  MaskEdBox8 = box(body, "MaskEdBox8", "RMA", upperMask(15));
  Check1 = check(body, "Check1", "Lavorazione", "LAVORAZ");
  Check2 = check(body, "Check2", "Attività", "ATTIVITA", "(per Mandati di Attività)");
  Check3 = check(body, "Check3", "Note in fattura", "NOTEINFATT",
                 "Stampa in fattura anche le Note (se presenti)");
  Check4 = check(body, "Check4", "Periodo in fattura", "PERINFATT",
                 "Stampa in fattura anche Periodo Validità (Data decorr. e Data scad.)");
  MaskEdBox9 = box(body, "MaskEdBox9", "REQNUM", upperMask(10));
  MaskEdBox10 = date(body, "MaskEdBox10", "REQNUM_DATA");
  Text4 = line(body, "Text4", "TIPOLOG");
  Combo1 = list(body, "Combo1", {});
  Combo2 = list(body, "Combo2", {});
  Command1 = button(body, "Command1", "Articles", 10, "Inserisce Articolo (F2)");
  Command2 = button(body, "Command2", "Work", 11, "Centro di Costo (F3)");
  Command3 = button(body, "Command3", "Tickets_Princ", 16, "Visualizza Ticket");
  Command4 = button(body, "Command4", "Item1", 12);

  auto* frame1 = new QGroupBox(QStringLiteral(" Dati fatturazione "), body);
  frame1->setObjectName(QStringLiteral("Frame1"));
  auto* g1 = new QGridLayout(frame1);
  Text5 = line(frame1, "Text5", "CODICE_CAT");
  Text6 = line(frame1, "Text6", "TIPOF0");
  // The category is not typed. It comes from the picker behind Command6, and a double click,
  // caught by eventFilter(), empties it.
  Text6->setReadOnly(true);
  Text6->installEventFilter(this);
  MaskEdBox11 = box(frame1, "MaskEdBox11", "PCPART", QStringLiteral("######"));
  MaskEdBox12 = amount(frame1, "MaskEdBox12", "AGENTTOT");
  MaskEdBox13 = amount(frame1, "MaskEdBox13", "AGENTPERC");
  Check5 = check(frame1, "Check5", "Riga da fatturare", "DAFATTUR");
  Check6 = check(frame1, "Check6", "C/to Vendita", "CONTOVEND");
  Check7 = check(frame1, "Check7", "In Prova", "INPROVA");
  Command5 = button(frame1, "Command5", "Legend", 10);
  Command6 = button(frame1, "Command6", "Legend", 10);
  Command7 = button(frame1, "Command7", "Legend", 10);
  int r = 0;
  g1->addWidget(label(frame1, "Label12", "Categoria Articolo"), r, 0);
  g1->addWidget(Text5, r, 1);
  g1->addWidget(Command5, r++, 2);
  g1->addWidget(label(frame1, "Label13", "Categ. Contratto"), r, 0);
  g1->addWidget(Text6, r, 1);
  g1->addWidget(Command6, r++, 2);
  g1->addWidget(label(frame1, "Label14", "Contropartita"), r, 0);
  g1->addWidget(MaskEdBox11, r, 1);
  g1->addWidget(Command7, r++, 2);
  g1->addWidget(label(frame1, "Label15", "Importo Agente"), r, 0);
  g1->addWidget(MaskEdBox12, r++, 1);
  g1->addWidget(label(frame1, "Label16", "% Provvig."), r, 0);
  g1->addWidget(MaskEdBox13, r++, 1);
  g1->addWidget(Check5, r++, 0, 1, 2);
  g1->addWidget(Check6, r++, 0, 1, 2);
  g1->addWidget(Check7, r++, 0, 1, 2);

  auto* frame2 = new QGroupBox(QStringLiteral(" Rata/e pagamento "), body);
  frame2->setObjectName(QStringLiteral("Frame2"));
  auto* g2 = new QGridLayout(frame2);
  QStringList periods{QStringLiteral("Giorno"),    QStringLiteral("Settimana"),
                      QStringLiteral("Mese"),      QStringLiteral("Bimestre"),
                      QStringLiteral("Trimestre"), QStringLiteral("Quadrimestre"),
                      QStringLiteral("Semestre"),  QStringLiteral("Anno")};
  // Adds 18, 24, 30, 36, 42, 48, 54 and 60 months after the eight named periods, which makes
  // sixteen entries.
  for (int months = 18; months <= 60; months += 6) periods << QStringLiteral("%1 Mesi").arg(months);
  Combo3 = list(frame2, "Combo3", periods);
  MaskEdBox14 = amount(frame2, "MaskEdBox14", "PREZZ_ACQU");
  MaskEdBox15 = amount(frame2, "MaskEdBox15", "SCON_RICAR");
  MaskEdBox16 = amount(frame2, "MaskEdBox16", "SCONTO1");
  MaskEdBox17 = amount(frame2, "MaskEdBox17", "SCONTO2");
  MaskEdBox18 = amount(frame2, "MaskEdBox18", "PREZZ_VEND");
  // The net price is worked out by ElabTott() from the list price and the three discounts, so it
  // cannot be typed.
  MaskEdBox18->setReadOnly(true);
  MaskEdBox19 = amount(frame2, "MaskEdBox19", "RATA");
  MaskEdBox19->setToolTip(QString::fromUtf8("Rata se Periodicità diversa da Anno"));
  MaskEdBox20 = date(frame2, "MaskEdBox20", "DATASCADFIN");
  r = 0;
  // The position in this table gives both the row in the frame and the label's name, from
  // "Label20" to "Label27". An entry inserted in the middle renames the labels after it.
  const std::pair<const char*, QWidget*> rates[] = {
      {"Periodicità", Combo3},       {"Listino", MaskEdBox14},  {"Sc. %", MaskEdBox15},
      {"2°Sc. %", MaskEdBox16},      {"3°Sc. %", MaskEdBox17},  {"Totale", MaskEdBox18},
      {"Importo Rata", MaskEdBox19}, {"Data Fine", MaskEdBox20}};
  for (const auto& [caption, w] : rates) {
    g2->addWidget(
        ui::newLabel(frame2, QStringLiteral("Label%1").arg(20 + r), QString::fromUtf8(caption)), r,
        0);
    g2->addWidget(w, r++, 1);
  }

  auto* frame3 = new QGroupBox(QStringLiteral(" Stato "), body);
  frame3->setObjectName(QStringLiteral("Frame3"));
  auto* g3 = new QGridLayout(frame3);
  // The order matters, because Combo8_Click stores the index in STATO0: 0 is "Attivo", 1
  // "Disattivo" and 2 "Sospeso".
  Combo8 = list(frame3, "Combo8",
                {QStringLiteral("Attivo"), QStringLiteral("Disattivo"), QStringLiteral("Sospeso")});
  MaskEdBox21 = date(frame3, "MaskEdBox21", "DATADEC");
  MaskEdBox22 = date(frame3, "MaskEdBox22", "DATASCAD");
  MaskEdBox23 = date(frame3, "MaskEdBox23", "DATAAVV");
  g3->addWidget(label(frame3, "Label17", "Stato Contratto"), 0, 0);
  g3->addWidget(Combo8, 0, 1);
  // These three captions were created on the body with the other slots, but belong beside the
  // dates of this frame. Their slots follow the order of the custom captions, not that of the
  // rows: 9, 10, then 8.
  Label[9]->setParent(frame3);
  Label[10]->setParent(frame3);
  Label[8]->setParent(frame3);
  g3->addWidget(Label[9], 1, 0);
  g3->addWidget(MaskEdBox21, 1, 1);
  g3->addWidget(Label[10], 2, 0);
  g3->addWidget(MaskEdBox22, 2, 1);
  g3->addWidget(Label[8], 3, 0);
  g3->addWidget(MaskEdBox23, 3, 1);

  // The rows of the window, each cell one column unless it spans more.
  struct Cell {
    // Null leaves the place empty but still takes up its columns.
    QWidget* w;
    int span = 1;
  };
  // Each row fills at most six columns. In the second one Label[1] takes column 0 and Text1, with
  // a span of 5, columns 1 to 5.
  const std::vector<std::vector<Cell>> cells = {
      {{Label[0]}, {MaskEdBox1}, {Command1}, {Command2}, {Label[2]}, {MaskEdBox2}},
      {{Label[1]}, {Text1, 5}},
      {{nullptr}, {Text2, 5}},
      {{Label[3]}, {MaskEdBox3}, {Label[4]}, {MaskEdBox4}, {Label[5]}, {Text3}},
      {{Label[6]},
       {MaskEdBox5},
       {Label[7]},
       {MaskEdBox6},
       {label(body, "Label18", "Ordinam.")},
       {MaskEdBox7}},
      {{label(body, "Label19", "R.M.N.")}, {MaskEdBox8}, {Check1}, {Check2}, {Check3}, {Check4}},
      {{label(body, "Label30", "Rif. Ticket")},
       {MaskEdBox9},
       {Command3},
       {label(body, "Label31", "Data Ticket")},
       {MaskEdBox10}},
      {{label(body, "Label32", "Tipologia Ticket")},
       {Text4},
       {Command4},
       {label(body, "Label33", "Priorità")},
       {Combo1}},
      {{nullptr}, {nullptr}, {nullptr}, {label(body, "Label34", "Previsto per ...")}, {Combo2}},
  };
  r = 0;
  for (const std::vector<Cell>& row : cells) {
    int column = 0;
    // The column advances by the span even for an empty cell. In the last row three empty cells
    // fill columns 0 to 2, so the label lands in column 3 and Combo2 in column 4.
    for (const Cell& c : row) {
      if (c.w) grid->addWidget(c.w, r, column, 1, c.span);
      column += c.span;
    }
    ++r;
  }
  // After the nine rows of cells r is 9. The three frames share that row, two columns each, and
  // the picture goes on the row below.
  grid->addWidget(frame1, r, 0, 1, 2);
  grid->addWidget(frame2, r, 2, 1, 2);
  grid->addWidget(frame3, r++, 4, 1, 2);
  Image1 = ui::newLabel(body, QStringLiteral("Image1"), QString());
  grid->addWidget(Image1, r, 0);
}

// The permission to edit is not kept in a field: it is read from Command1, which DettRiga_Mngmt
// enables or disables with the other inputs. Disabling Command1 for another reason, or the whole
// window, would therefore also stop the handlers and saveRow() from writing.
bool frmCCDett::editable() const { return Command1->isEnabled(); }

QString frmCCDett::ticketRequest() const { return MaskEdBox9->ClipText().trimmed(); }

// Writes the number of a ticket request into the current row, cut to the ten characters that
// MaskEdBox9 also allows. Nothing happens when the card is read-only or there is no current row.
void frmCCDett::setTicketRequest(const QString& requestNumber) {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!editable() || !rs || rs->eof() || rs->bof()) return;
  rs->field(QStringLiteral("REQNUM")) = requestNumber.left(10);
  refresh();
  MaskEdBox9->setFocus();
}

// Brings the controls back in line with the current row, and has to follow any change made to the
// record directly instead of through a control. Without a current row the bindings are still told
// to show their value, but the lists keep their selection.
void frmCCDett::refresh() {
  for (auto* b : findChildren<ui::FieldBinding*>())
    if (b->control() == DatMov) b->showValue();
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || rs->eof() || rs->bof()) return;
  // Each list shows the entry of the row's stored text (the lists are named where they are
  // looked up, so that the dictionary's check follows them).
  const auto stored = [&](const char* field) {
    return rs->field(QString::fromLatin1(field)).Value().toString().trimmed();
  };
  // Each list number must be the one the list was filled with: 25, 440, 1 and 3. Setting the index
  // from code does not emit activated, so showing a row does not write it back.
  Combo1->setCurrentIndex(core::FindCoded(Combo1, 25, stored("PRIORITA")));
  Combo2->setCurrentIndex(core::FindCoded(Combo2, 440, stored("PREVISTO")));
  Combo3->setCurrentIndex(core::FindCoded(Combo3, 1, stored("PERIODO")));
  Combo8->setCurrentIndex(core::FindCoded(Combo8, 3, stored("STATO")));
}

// Hooks the checks made when a field loses focus, the writing of the lists and the buttons. The
// handlers ask editable() or call a method that does, because focus still moves through a
// read-only card.
void frmCCDett::connectFields() {
  // The list price and the discounts: a number (0 when not), then the net price again.
  for (ui::MaskEdBox* b : {MaskEdBox14, MaskEdBox15, MaskEdBox16, MaskEdBox17})
    core::onLostFocus(
        b,
        [this, b] {
          if (!editable()) return;
          // The outcome of the check is held until the end: the field is first given the number,
          // or 0 when the text is none, and the total is worked out again. Only then does the
          // focus go back to a wrong box, so the net price always matches what was stored.
          const bool wrong = core::VerifCampoNum(b, QStringLiteral("0")) != 0;
          bool ok = false;
          const double v = core::CDblNum(b->text(), &ok);
          DatMov->recordset()->field(ui::DataField(b)) = ok ? v : 0.0;
          ElabTott();
          if (wrong) b->setFocus();
        },
        core::FocusRun::AfterMove);
  // The instalment and the two agent amounts do not enter the net price, so they are only checked
  // and nothing is recalculated.
  for (ui::MaskEdBox* b : {MaskEdBox19, MaskEdBox12, MaskEdBox13})
    core::onLostFocus(
        b,
        [this, b] {
          if (editable() && core::VerifCampoNum(b, QStringLiteral("0")) != 0) b->setFocus();
        },
        core::FocusRun::AfterMove);
  core::onLostFocus(
      MaskEdBox4,
      [this] {
        // Only a quantity the user has changed is checked and followed by message 539; merely
        // passing through the box shows nothing.
        if (!editable() || !MaskEdBox4->isModified()) return;
        core::VerifCampoNum(MaskEdBox4, QStringLiteral("0"));
        info(539);
      },
      core::FocusRun::AfterMove);
  // Dates: a refused one gives message 222 and the working date (the ticket's date stays).
  for (ui::MaskEdBox* b : {MaskEdBox2, MaskEdBox21, MaskEdBox22, MaskEdBox23, MaskEdBox20})
    core::onLostFocus(
        b,
        [this, b] {
          if (!editable() || !b->isModified()) return;
          // A date may be left blank, except the one in MaskEdBox2, which goes on to the check
          // even when empty.
          if (b != MaskEdBox2 && b->ClipText().trimmed().isEmpty()) return;
          core::VerifMaskData(b, false, 0, true);
        },
        core::FocusRun::AfterMove);
  core::onLostFocus(
      MaskEdBox10,
      [this] {
        if (editable() && MaskEdBox10->isModified() && !MaskEdBox10->ClipText().trimmed().isEmpty())
          core::VerifMaskData(MaskEdBox10, false, 1, true);
      },
      core::FocusRun::AfterMove);
  // Each list comes with its field and the number of characters to store there.
  const std::tuple<QComboBox*, const char*, int> lists[] = {
      {Combo3, "PERIODO", 15}, {Combo1, "PRIORITA", 10}, {Combo2, "PREVISTO", 10}};
  for (const auto& [c, field, width] : lists) {
    const QString name = QLatin1String(field);
    const int w = width;
    // The lambdas outlive the loop, so they hold copies of the list, field name and width; c = c
    // is needed because a structured binding cannot be captured by name in C++17.
    connect(c, qOverload<int>(&QComboBox::activated), this,
            [this, c = c, name, w](int) { ChkCmbBox(c, name, w); });
    // Leaving the list runs the same method as choosing an entry. If the field already holds the
    // entry's text, the second run writes nothing.
    core::onLostFocus(c, [this, c = c, name, w] { ChkCmbBox(c, name, w); });
  }
  // The state has a handler of its own because it fills two fields and may ask for confirmation.
  connect(Combo8, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { Combo8_Click(index); });
  connect(Command1, &QPushButton::clicked, this, [this] { SeekRiga(1); });
  connect(Command2, &QPushButton::clicked, this, [this] { SeekRiga(2); });
  connect(Command4, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command4_Click()"), [&] {
      pickers::SeekXXX(QStringLiteral("Tipologie Tickets (QZ)"), this);
      // The controls are read again from the record once the picker returns, so that a value it
      // put there becomes visible.
      refresh();
      Text4->setFocus();
    });
  });
  connect(Command5, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command5_Click()"), [&] {
      pickers::ElabCampoDoc(6, this, QStringLiteral("CODICE_CAT"));
      refresh();
    });
  });
  connect(Command6, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command6_Click()"), [&] {
      pickers::SeekXXXRs(QStringLiteral("Categorie Contratti"), this, DatMov->recordset());
      refresh();
    });
  });
  connect(Command7, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command7_Click()"), [&] {
      QString selection = QStringLiteral("*");
      // This picker is handed the box itself rather than the window or the recordset, so no
      // refresh() follows.
      pickers::SeekPConti(MaskEdBox11, selection);
    });
  });
  connect(Command3, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command3_Click()"), [&] {
      // Without a ticket number message 24 is shown and no ticket window opens.
      if (MaskEdBox9->text().trimmed().isEmpty()) {
        info(24);
        return;
      }
      // (mode, the card the opener makes, no list grid, no caller code, this window, no ticket)
      QVariantList args{3,         QVariant::fromValue<QObject*>(nullptr), QVariant(),
                        QString(), QVariant::fromValue<QObject*>(this),    QVariant()};
      core::openWindow(QStringLiteral("Tickets_Mngmt_Tck"), args);
    });
  });
}

// Works out the net price from the list price with up to three discounts, each taken on what the
// previous one left. A price of 100 with discounts 10, 5 and 0 goes to 90, then to 85.5, and stays
// there; the result passes through Arrotonda() before it is stored.
void frmCCDett::ElabTott() {
  core::runProcedure(QStringLiteral("Sect. ElabTott()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!rs || rs->eof() || rs->bof()) return;
    double total = rs->field("PREZZ_ACQU").Value().toDouble();
    for (const char* discount : {"SCON_RICAR", "SCONTO1", "SCONTO2"}) {
      // A zero or negative discount is skipped, so it never raises the price.
      const double d = rs->field(QLatin1String(discount)).Value().toDouble();
      if (d > 0) total -= d * total / 100;
    }
    rs->field("PREZZ_VEND") = core::Arrotonda(total);
    // Only the net price box is shown again, not the whole card, so the other boxes are left as
    // the user has them.
    if (auto* b = ui::FieldBinding::of(MaskEdBox18)) b->showValue();
  });
}

// Stores the chosen entry of an unbound list in its field. It does nothing on a read-only card,
// without a current row or with no entry selected, so an empty selection does not erase a stored
// text.
void frmCCDett::ChkCmbBox(QComboBox* list, const QString& field, int width) {
  core::runProcedure(QStringLiteral("Sect. ChkCmbBox()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!editable() || !rs || rs->eof() || rs->bof() || list->currentIndex() < 0) return;
    // The entry's stored form, whatever language the list shows.
    const QString text = ui::currentStored(list);
    // An unchanged text is not written again, which keeps the row from counting as changed when
    // the user only passes through the list.
    if (text == rs->field(field).Value().toString()) return;
    // Trimming comes after the cut, so a cut that falls just behind a space leaves no blank at the
    // end.
    rs->field(field) = text.left(width).trimmed();
  });
}

void frmCCDett::Combo8_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. Combo8_Click()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!editable() || !rs || rs->eof() || rs->bof()) return;
    // Number and text are written together so that they describe the same state; an index below 0
    // counts as 0 in the number.
    rs->field("STATO0") = index < 0 ? 0 : index;
    rs->field("STATO") = ui::storedText(Combo8, index).left(15).trimmed();
    // Choosing state 0 asks for confirmation after both fields are already written. A refusal
    // selects entry 1, whatever the state was before, and both fields are written again by hand,
    // since setCurrentIndex() does not emit activated and so does not run this method.
    if (index == 0 && !core::ListCard::askMessage(3)) {
      Combo8->setCurrentIndex(1);
      rs->field("STATO0") = 1;
      rs->field("STATO") = ui::storedText(Combo8, 1).left(15).trimmed();
    }
  });
}

// Kind 1 opens the article search, any other kind the picker of work centres. Both work on this
// card, and refresh() then shows what the row holds.
void frmCCDett::SeekRiga(int kind, bool message) {
  core::runProcedure(QStringLiteral("Sect. SeekRiga()"), [&] {
    const db::RecordsetPtr rs = DatMov->recordset();
    if (!editable() || !rs || rs->eof() || rs->bof()) return;
    // The code is remembered so that message 539 appears only when the search has really changed
    // it. The F3 key turns the message off altogether.
    const QString before = rs->field("CODICE").Value().toString();
    if (kind == 1)
      pickers::SeekAA(this, QStringLiteral("601"), QString());
    else
      pickers::SeekXXX(QStringLiteral("Centri di Lavoro (Contratti)"), this);
    refresh();
    if (message && rs->field("CODICE").Value().toString() != before) info(539);
  });
}

// Saves the pending changes of the current row. A read-only card, or one without a current row,
// leaves the recordset alone.
void frmCCDett::saveRow() {
  const db::RecordsetPtr rs = DatMov->recordset();
  if (!rs || rs->eof() || rs->bof() || !editable()) return;
  int flag = 0;
  core::BlockDBAdo(1, rs, QString(), flag);
}

void frmCCDett::toolClick(const QString& tool) {
  core::runTool(tool,
                {{"Stampa", [this] { printImage(); }},
                 {"Note",
                  [this] {
                    // The notes and the additional fields open on a read-only card as well; they
                    // receive the permission to edit and are not blocked here.
                    bool enabled = editable();
                    pickers::DocNote(6, DatMov->recordset(), QString(), nullptr, enabled);
                  }},
                 {"Altro", [this] { docdialogs::VisDatiAltro(0, DatMov, editable()); }},
                 {"Uscita", [this] { cancel(); }}},
                QStringLiteral("Sect. ActiveBar31_ToolClick()"));
}

// Only hides the card. The object belongs to DettRiga_Mngmt, which calls Form_Unload() after
// exec() has returned.
void frmCCDett::cancel() {
  ui::restorePointer();
  hide();
}

void frmCCDett::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_F2) {
    SeekRiga(1);
  } else if (key == Qt::Key_F3) {
    SeekRiga(2, false);
  } else if (key == Qt::Key_Escape) {
    // Escape unloads before hiding, and the key is accepted here, so the base class does not
    // handle it a second time.
    Form_Unload();
    hide();
  } else if (key < Qt::Key_F1 || key > Qt::Key_F12) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

void frmCCDett::closeEvent(QCloseEvent* event) {
  // The close box saves what is pending and keeps the window open.
  if (event->spontaneous() && !unloaded()) {
    core::runProcedure(QStringLiteral("Sect. Form_QueryUnload()"), [&] { saveRow(); });
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

// Handles the double click on Text6, for which build() installed this filter. It empties the
// category in the record and shows the card again; the event itself still reaches the base class.
bool frmCCDett::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text6 && event->type() == QEvent::MouseButtonDblClick && editable()) {
    core::runProcedure(QStringLiteral("Sect. Text6_DblClick()"), [&] {
      core::AzzeraCampo(QStringLiteral("TIPOF0"), *DatMov->recordset());
      refresh();
    });
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

void frmCCDett::unload() {
  // Saving comes first, while the card is still registered and its recordset attached.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { saveRow(); });
  core::formAperti().discard(kKey, this);
}

// ---- Opening -------------------------------------------------------------------------------

void DettRiga_Mngmt(QWidget* caller, const db::RecordsetPtr& contract, const db::RecordsetPtr& rows,
                    bool editable) {
  Q_UNUSED(caller);
  // The card edits the current row of an open recordset, so without one nothing opens and no
  // message is shown.
  if (!rows || !rows->isOpen() || rows->eof() || rows->bof()) return;
  // The card lives on the stack for the whole call. Form_Unload() stands after the guarded steps,
  // so it runs before the card is destroyed however it was closed.
  frmCCDett w;
  core::runProcedure(QString(), [&] {
    ui::setHourglass();
    core::formAperti().Add(&w, kKey);
    w.setWindowTitle(core::DizionMsg(1382));
    static const QStringList kept{QStringLiteral("ActiveBar31"), QStringLiteral("DatMov"),
                                  QStringLiteral("Image1")};
    // Switches the text boxes, lists and buttons on or off. Tool bar controls are passed over, so
    // printing, notes and the exit stay usable on a read-only card; unnamed widgets, labels and
    // frames are left alone too.
    for (QWidget* c : w.findChildren<QWidget*>()) {
      const QString name = c->objectName();
      if (name.isEmpty() || kept.contains(name) || name.startsWith(QLatin1String("Label")) ||
          name.startsWith(QLatin1String("Frame")) || contracts::inToolBar(c))
        continue;
      if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c) &&
          !qobject_cast<QAbstractButton*>(c))
        continue;
      // Command1 is among these controls, and its state is what editable() answers from then on.
      c->setEnabled(editable);
    }
    core::DizionForm(4, QStringLiteral("frmCCDett"), &w, QString());
    // Both lists need their entries before refresh() looks up the row's stored texts in them.
    core::DizionCmbBx(1, 1, w.Combo3, false);
    core::DizionCmbBx(3, 1, w.Combo8, false);
    // The card works on the caller's recordset, not on a copy, so what is changed here is changed
    // in the caller's current row.
    w.DatMov->setRecordset(rows);
    if (contract) w.DatCC->setRecordset(contract);
    w.refresh();
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon15.jpg");
    core::VerifUDF(w.Image1, folder, file);
    // The normal pointer must be back before exec(), which returns only when the card is closed.
    ui::restorePointer();
    w.exec();
  });
  w.Form_Unload();
}

// Lists the service rows of all contracts of one customer in the panel borrowed from the parties
// area, with its columns and tools rearranged for the purpose. The database is looked for first,
// so a company without contracts gets a message instead of an empty panel.
void VisElencoContratti(qlonglong customer) {
  core::runProcedure(QString(), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    QString catalog = QStringLiteral("-CONTRATTI");
    db::ConnectionPtr command;
    if (core::S10_ConnettiDBs(catalog, s.PathDitta + QStringLiteral("CONTRATTI"), command, true) !=
        0)
      return;
    // The catalog name goes in with a "-" in front and is expected back with a "+". Any other
    // start gives message 131 and the panel is not created.
    if (!catalog.startsWith(QLatin1Char('+'))) {
      ui::restorePointer();
      info(131);
      return;
    }
    parties::frmClientiAS panel;
    ui::SetTag(&panel, QStringLiteral("Elenco Contratti"));
    panel.setWindowTitle(core::DizionMsg(1173));
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The inner join leaves out contracts without service rows. Rows are ordered by POSIZ and then
    // SQZ, so those of different contracts can stand mixed; NUMERO_DOC is in both tables and needs
    // its table name.
    const QString sql =
        QStringLiteral(
            "SELECT tbContratti.NUMERO_DOC AS NUMERO_DOC, tbElencoServ.SQZ AS SQZ, RIFCONTR, "
            "CODICE,"
            " DESCRIZION, UNITA_MIS1, QUANTITA, VERSIONE, tbElencoServ.STATO, "
            "tbElencoServ.DATASCAD,"
            " tbElencoServ.NOTE, tbElencoServ.DATA, POSIZ, PERINFATT, NOTEINFATT, LAVORAZ,"
            " MATRICOLA, NSERIE, DATAAVV, DATADEC, PREZZ_ACQU, SCON_RICAR, SCONTO1, SCONTO2,"
            " PREZZ_VEND, PERIODO, RATA, tbElencoServ.TIPOF0, tbElencoServ.PCPART, CONTOVEND,"
            " INPROVA, DAFATTUR, AGENTTOT, AGENTPERC FROM tbContratti INNER JOIN tbElencoServ ON"
            " tbContratti.NUMERO_DOC = tbElencoServ.NUMERO_DOC WHERE tbContratti.CODICE_CF = ") +
        QString::number(customer) +
        QStringLiteral(" ORDER BY tbElencoServ.POSIZ, tbElencoServ.SQZ");
    if (core::ApriDBAdo(&panel, panel.DatSedi_, s.PathDitta + QStringLiteral("CONTRATTI.mdf"), sql,
                        cn, rs) != 0) {
      ui::restorePointer();
      info(329);
      return;
    }
    panel.SSTab1()->setTabVisible(1, false);
    panel.GridSedi_->setProperty("Caption", panel.windowTitle());
    struct Column {
      const char* caption;
      const char* field;
      double width;
      ui::ColumnAlignment alignment;
      const char* format;
    };
    // The order here is the order on screen. Each field must be among those the statement selects,
    // which fetches more than these eight columns show.
    const Column columns[] = {
        {"Rif. Contratto", "RIFCONTR", 1750, ui::dbgGeneral, ""},
        {"Codice", "CODICE", 1750, ui::dbgGeneral, ""},
        {"Descrizione Servizio/Articolo", "DESCRIZION", 4450, ui::dbgLeft, ""},
        {"U.M.", "UNITA_MIS1", 650, ui::dbgCenter, ""},
        {"Lic.", "QUANTITA", 980, ui::dbgRight, "#,###.#0"},
        {"Vers.", "VERSIONE", 980, ui::dbgCenter, ""},
        {"Stato", "STATO", 980, ui::dbgGeneral, ""},
        {"Scad.", "DATASCAD", 1050, ui::dbgGeneral, "0#-##-##"},
    };
    auto& grid = panel.GridSedi_->Columns();
    // The panel's own columns are removed first, so that the indexes given to Add() start from 0.
    grid.Clear();
    for (int i = 0; i < int(std::size(columns)); ++i) {
      const Column& c = columns[i];
      ui::DataGridColumn& col = grid.Add(i);
      col.setDataField(QLatin1String(c.field));
      col.setCaption(QString::fromUtf8(c.caption));
      col.setWidth(c.width);
      col.setAlignment(c.alignment);
      // Only the expiry date and the quantity carry a format; the other columns show the value as
      // it comes.
      if (*c.format) col.setNumberFormat(QLatin1String(c.format));
    }
    core::DizionForm(0, QStringLiteral("frmClientiAS"), &panel, QString());
    core::DizionForm(0, QStringLiteral("frmClientiAS"), &panel, QStringLiteral("01173"));
    ui::Band* band = panel.ActiveBar21_->band(core::kBand);
    // The first tool becomes "Details" and the second is hidden, so the band must hold at least
    // two before either is touched.
    if (band && band->tools().size() > 1) {
      ui::Tool* first = band->tools().at(0);
      core::ActBarIco(panel.ActiveBar21_, core::kBand, {first->name() + QStringLiteral(",Details")},
                      2);
      first->setCaption(QStringLiteral("Details"));
      band->tools().at(1)->setVisible(false);
    }
    ui::restorePointer();
    panel.exec();
  });
}

void registerRowDetailOpeners() {
  // The arguments are the caller, the contract, its rows and the permission to edit. A missing one
  // gives an empty QVariant: without rows nothing opens, and without the last one the card is
  // read-only.
  core::registerOpener(QStringLiteral("DettRiga_Mngmt"), [](QVariantList& args) {
    DettRiga_Mngmt(qobject_cast<QWidget*>(args.value(0).value<QObject*>()),
                   args.value(1).value<db::RecordsetPtr>(), args.value(2).value<db::RecordsetPtr>(),
                   args.value(3).toInt() != 0);
  });
  core::registerOpener(QStringLiteral("VisElencoContratti"),
                       [](QVariantList& args) { VisElencoContratti(args.value(0).toLongLong()); });
}

}  // namespace contracts
