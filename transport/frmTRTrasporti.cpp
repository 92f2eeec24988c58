/*
 * Lists one year's transport jobs in an editable grid and keeps the date, type and weekday above
 * it in step with the current row. The year tool picks the table: its suffix goes through jobTable
 * into TBTrsp, listStatement builds the query, and the result is loaded into DatTrasp, which the
 * grid and date box share. Moves of that recordset reach DatTrasp_MoveComplete; typed cells pass
 * GridTrasp_BeforeColUpdate, while mark buttons and the type list call savePending and then write
 * one field. The constructor's order matters: data control before the grid bound to it, toolbar
 * before fillYears.
 */
#include "transport/frmTRTrasporti.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docengine/documents.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "transport/frmTRDdt.h"
#include "transport/frmTRDettaglio.h"
#include "transport/schema.h"

namespace transport {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One toolbar entry. The type defaults to a button, so just the year's combo has to name its own.
struct RegisterTool {
  const char* name;
  const char* caption;
  ui::ToolType type = ui::ToolType::Button;
};
// The order here is the order on the toolbar, and ids are given out along it. Handlers find the
// tools by name, so these names must match those in ActiveBar31_ToolClick and editTools.
const RegisterTool kTools[] = {
    {"Nuovo", "Nuovo Trasporto"},          {"Cancella", "Cancella Trasporto"},
    {"Disattiva", "Disattiva conferme"},   {"Esegue", "Trasferisce su Ordini Cliente (@/Zumel)"},
    {"DDT", "DDT di Trasporto"},           {"Dettaglio", "Dettaglio Trasporto ..."},
    {"BI", "Business Intelligence"},       {"Stampa", "Stampa"},
    {"Anno", "Anno", ui::ToolType::Combo}, {"Uscita", "Uscita"},
};

// One column of the list. An empty format leaves the column's number format unset.
struct ListColumn {
  const char* caption;
  const char* field;
  const char* format;
};
// The list's columns: the grid's rules address them by their place.
const ListColumn kColumns[] = {
    {"*****", "TIPO", ""},
    {"Data Ord.", "DATAORD", "0#-##-##"},
    {"Cliente", "NOMINATIVO", ""},
    {"Località", "LOCALITA", ""},
    {"U.M.", "UNITA_MIS1", ""},
    {"Q.tà", "QUANTITA", ""},
    {"Colli", "COLLI", ""},
    {"Destinatario", "DESTINATARIO", ""},
    {"Destinazione", "DESTINAZIONE", ""},
    {"Conf.", "ONOFF", ""},
    {"Euro", "TOTALE", "#,###.#0"},
    {"Ok", "FLAGOK", ""},
    {"Ddt", "FLAGDDT", ""},
    {"Esecutore", "ESECUTORE", ""},
    {"Data Cns.", "DATACONS", "0#-##-##"},
    {"Diff. gg.", "DIFFGIORNI", ""},
    {"Num.", "NUMERO", ""},
    {"Contrass.", "CONTRASSEGNO", "#,###.#0"},
    {"^", "SPUNTA", ""},
};

// The kinds of job in the order of the type list; the express one is the window's code.
const char* const kKinds[] = {"C", "R", nullptr, "D"};

ui::MaskEdBox* maskBox(QWidget* parent, const char* name, const QString& mask) {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(mask);
  return b;
}

QLineEdit* readOnlyBox(QWidget* parent, const char* name, const QString& text) {
  auto* b = ui::newControl<QLineEdit>(parent, QLatin1String(name));
  b->setReadOnly(true);
  b->setText(text);
  return b;
}

}  // namespace

// Counts the days from the day after the order up to and including the delivery, leaving out
// Sundays and Mondays. An order on Friday delivered the next Wednesday gives 3: Saturday, Tuesday
// and Wednesday. The same day gives 0. An invalid date gives 0 silently, while an order later than
// its delivery shows message 943 and also gives 0, so callers cannot tell these cases apart by the
// result.
int ElabData(const QDate& orderDate, const QDate& deliveryDate) {
  return core::runProcedure(
      QStringLiteral("Sect. ElabData()"),
      [&] {
        if (!orderDate.isValid() || !deliveryDate.isValid()) return 0;
        if (orderDate > deliveryDate) {
          ui::Dialogs::msgBox(core::DizionMsg(943), ui::vbInformation);
          return 0;
        }
        int days = 0;
        for (QDate d = orderDate.addDays(1); d <= deliveryDate; d = d.addDays(1))
          if (d.dayOfWeek() != Qt::Monday && d.dayOfWeek() != Qt::Sunday) ++days;
        return days;
      },
      0);
}

frmTRTrasporti::frmTRTrasporti(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmTRTrasporti"),
                           QStringLiteral("Gestione Trasporti")) {
  resize(ui::TwipsToPixelsX(14850, this), ui::TwipsToPixelsY(11000, this));
  auto* layout = new QVBoxLayout(this);
  // Created before the grid and the date box, which are bound to it as they are built.
  DatTrasp = new db::DataControl(this, QStringLiteral("DatTrasp"));
  connect(DatTrasp, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  buildTools(layout);
  buildGrid(layout);
  buildPanel(layout);
  // The opening size is also the smallest one: the window can be enlarged but not shrunk below it.
  setMinimumSize(ui::TwipsToPixelsX(14850, this), ui::TwipsToPixelsY(11000, this));
  // The express code is a message text, so it cannot stand in the constant kKinds table. Its slot
  // there is null, and the code that walks the table puts CodEspresso in its place.
  CodEspresso = core::DizionMsg(1065);
  // Comes last because it fills the "Anno" combo, which buildTools has to create first.
  fillYears();
}

frmTRTrasporti::~frmTRTrasporti() = default;

void frmTRTrasporti::buildTools(QBoxLayout* layout) {
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  for (const RegisterTool& t : kTools)
    band->addTool(QLatin1String(t.name), {.caption = QString::fromUtf8(t.caption),
                                          .id = id++,
                                          .type = t.type,
                                          .toolTip = QString::fromUtf8(t.caption)});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Disattiva,Locked")},
                  1);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Esegue,Run"), QStringLiteral("DDT,Data"),
                   QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                  0);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Dettaglio,Details")}, 2);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("BI,BI")}, 3);
  // The goods lines, the detail card, the orders and the prints are the area's windows and
  // steps of their own: a program without them keeps their tools held off.
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar31_ToolClick(name); });
  // Changes of the "Anno" combo arrive by this signal, not as a click, and reload the list.
  connect(ActiveBar31, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) {
            if (name == QLatin1String("Anno")) ActiveBar31_ComboSelChange();
          });
}

void frmTRTrasporti::buildGrid(QBoxLayout* layout) {
  auto* head = new QHBoxLayout;
  layout->addLayout(head);
  auto* dateCaption = ui::newLabel(this, QStringLiteral("Label8"),
                                   QStringLiteral("Giorno                      Data"));
  Label9 = ui::newLabel(this, QStringLiteral("Label9"), QStringLiteral("Lunedì"));
  MaskEdBox4 = maskBox(this, "MaskEdBox4", QStringLiteral("##-##-##"));
  ui::SetDataField(MaskEdBox4, QStringLiteral("DATAORD"));
  ui::FieldBinding::bind(MaskEdBox4, DatTrasp, QStringLiteral("DATAORD"));
  Combo2 = ui::newControl<QComboBox>(this, QStringLiteral("Combo2"));
  // The order must match kKinds, because the index chosen here is used directly to look up the
  // code: index 1, "RITIRO", stores "R".
  Combo2->addItems({QStringLiteral("CONSEGNA"), QStringLiteral("RITIRO"),
                    QStringLiteral("ESPRESSO"), QStringLiteral("DEPOSITO")});
  // No type is shown until a job is current.
  Combo2->setCurrentIndex(-1);
  Command3 = ui::newControl<QPushButton>(this, QStringLiteral("Command3"));
  Command3->setToolTip(QStringLiteral("Inserire/cambiare Cliente"));
  core::ActBarIco(Command3, QString(), {QStringLiteral("Customer")}, 10);
  head->addWidget(dateCaption);
  head->addWidget(Label9);
  head->addWidget(MaskEdBox4);
  head->addWidget(Combo2);
  head->addWidget(Command3);
  head->addStretch(1);

  GridTrasp = new ui::DataGrid(this, QStringLiteral("GridTrasp"));
  GridTrasp->setProperty("Caption", QStringLiteral("E l e n c o   T r a s p o r t i"));
  GridTrasp->setToolTip(QStringLiteral("Doppio-Click per dettaglio D.D.T. (del Trasporto selez.)"));
  // The loop index becomes the column's place, which the rules below and the edit handlers use as
  // a number. Moving an entry in kColumns means changing those numbers too: 9 is ONOFF, 11 FLAGOK,
  // 12 FLAGDDT, 14 DATACONS and 16 NUMERO.
  for (int i = 0; i < int(std::size(kColumns)); ++i) {
    const ListColumn& c = kColumns[i];
    ui::DataGridColumn& column = GridTrasp->Columns().Add(i);
    column.setDataField(QLatin1String(c.field));
    column.setCaption(QString::fromUtf8(c.caption));
    if (*c.format) column.setNumberFormat(QLatin1String(c.format));
  }
  GridTrasp->Columns()[9].setFalseText(QStringLiteral("Off"));
  GridTrasp->Columns()[9].setTrueText(QStringLiteral("On"));
  // The button is how a locked mark is changed: its click goes to GridTrasp_ButtonClick, which
  // flips the stored value.
  GridTrasp->Columns()[9].setButton(true);
  for (int flagColumn : {11, 12}) {
    GridTrasp->Columns()[flagColumn].setFalseText(QStringLiteral("No"));
    GridTrasp->Columns()[flagColumn].setTrueText(QStringLiteral("Yes"));
  }
  GridTrasp->Columns()[11].setButton(true);
  // The marks are changed by their buttons and by the area's steps, the number by the
  // database.
  for (int locked : {9, 11, 12, 16}) GridTrasp->Columns()[locked].setLocked(true);
  GridTrasp->setAllowUpdate(true);
  GridTrasp->setDataSource(DatTrasp);
  core::ApplyGridFonts(GridTrasp);
  layout->addWidget(GridTrasp, 1);
  layout->addWidget(
      ui::newLabel(this, QStringLiteral("Label7"),
                   QStringLiteral("***** C=Consegna  R=Ritiro  E=Espresso  D=Deposito")));

  GridTrasp->setBeforeColUpdate([this](int col, const QVariant&, QVariant& value, bool& cancel) {
    GridTrasp_BeforeColUpdate(col, value, cancel);
  });
  // While a cell is being edited, the tools that would leave or reread the row are off. They come
  // back when the edit ends, and also when the grid loses the focus, in case the end of the edit
  // was not signalled.
  GridTrasp->setBeforeColEdit([this](int, bool&) { editTools(false); });
  connect(GridTrasp, &ui::DataGrid::afterColEdit, this, [this](int) { editTools(true); });
  connect(GridTrasp, &ui::DataGrid::buttonClick, this,
          [this](int col) { GridTrasp_ButtonClick(col); });
  connect(GridTrasp, &ui::DataGrid::change, this, [this](int col, const QString& text) {
    core::runProcedure(QStringLiteral("Sect. GridTrasp_Change()"), [&] {
      // The beep warns while typing in DESTINATARIO or DESTINAZIONE; the text itself is cut to 25
      // characters later, in GridTrasp_BeforeColUpdate.
      if ((col == 7 || col == 8) && text.size() > 25) QApplication::beep();
    });
  });
  GridTrasp->setKeyPressHook([this](int& key) { core::VerifGrid(GridTrasp, key); });
  connect(GridTrasp, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // This one grid error is dropped without a message; the others go to the error box.
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  // The handler sits on the viewport because in a Qt scroll area the viewport, not the outer
  // widget, receives the mouse events over the rows.
  core::onMouseUp(GridTrasp->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatTrasp, button, shift); });
  core::onLostFocus(GridTrasp, [this] {
    core::VerifGridEdt(DatTrasp, GridTrasp);
    editTools(true);
  });
  core::onRowDoubleClick(GridTrasp, [this] { OpenGoodsLines(*this); });
  connect(DatTrasp, &db::DataControl::moveComplete, this,
          [this](int reason) { DatTrasp_MoveComplete(reason); });
  // activated comes from a user's choice only. DatTrasp_MoveComplete can therefore set the index
  // for each row without Combo2_Click writing it back.
  connect(Combo2, qOverload<int>(&QComboBox::activated), this,
          [this](int index) { Combo2_Click(index); });
  core::onLostFocus(MaskEdBox4, [this] { MaskEdBox4_LostFocus(); });
  // The same customer chooser serves two buttons: false for the one beside the current job, true
  // for the one among the search conditions.
  connect(Command3, &QPushButton::clicked, this, [this] { chooseCustomer(false); });
}

void frmTRTrasporti::buildPanel(QBoxLayout* layout) {
  Frame1 = ui::newControl<QGroupBox>(this, QStringLiteral("Frame1"));
  auto* frame1 = new QHBoxLayout(Frame1);
  layout->addWidget(Frame1);
  Frame2 = ui::newControl<QGroupBox>(Frame1, QStringLiteral("Frame2"));
  Frame2->setTitle(QStringLiteral(" E l e n c o   C o n d i z i o n i "));
  frame1->addWidget(Frame2, 1);
  auto* g = new QGridLayout(Frame2);
  auto label = [&](const char* name, const char* caption) {
    return ui::newLabel(Frame2, QLatin1String(name), QString::fromUtf8(caption));
  };
  const QString date = QStringLiteral("##-##-##");
  // The mask takes up to six digits for the shipment number.
  MaskEdBox7 = maskBox(Frame2, "MaskEdBox7", QStringLiteral("######"));
  MaskEdBox7->setToolTip(QStringLiteral("Ricerca per N° Spediz."));
  MaskEdBox1 = maskBox(Frame2, "MaskEdBox1", date);
  MaskEdBox2 = maskBox(Frame2, "MaskEdBox2", date);
  Text1 = readOnlyBox(Frame2, "Text1", QString());
  Text2 = readOnlyBox(Frame2, "Text2", QString());
  Command1 = ui::newControl<QPushButton>(Frame2, QStringLiteral("Command1"));
  core::ActBarIco(Command1, QString(), {QStringLiteral("Customer")}, 10);
  // In the mask, ">" turns what follows into capitals and each "&" stands for one character. The
  // lengths 20 and 25 are those to which the grid cuts ESECUTORE, DESTINATARIO and DESTINAZIONE,
  // so a condition cannot be longer than the values it is meant for.
  const QString upper20 = QStringLiteral(">") + QString(20, QLatin1Char('&'));
  const QString upper25 = QStringLiteral(">") + QString(25, QLatin1Char('&'));
  MaskEdBox3 = maskBox(Frame2, "MaskEdBox3", upper20);
  MaskEdBox5 = maskBox(Frame2, "MaskEdBox5", upper25);
  MaskEdBox6 = maskBox(Frame2, "MaskEdBox6", upper25);
  Command2 = ui::newControl<QPushButton>(Frame2, QStringLiteral("Command2"));
  Command2->setToolTip(QStringLiteral("Esegue le condizioni specificate e ricalcola valori"));
  core::ActBarIco(Command2, QString(), {QStringLiteral("Run")}, 10);
  Command4 = ui::newControl<QPushButton>(Frame2, QStringLiteral("Command4"));
  Command4->setToolTip(QStringLiteral("Annulla condizioni"));
  core::ActBarIco(Command4, QString(), {QStringLiteral("Undo")}, 10);
  g->addWidget(label("Label1", "N° Spedizione"), 0, 0);
  g->addWidget(MaskEdBox7, 1, 0);
  g->addWidget(label("Label2", "Da data"), 0, 1);
  g->addWidget(MaskEdBox1, 1, 1);
  g->addWidget(label("Label3", "a data"), 0, 2);
  g->addWidget(MaskEdBox2, 1, 2);
  g->addWidget(label("Label4", "Cliente"), 0, 3);
  g->addWidget(Text1, 1, 3);
  g->addWidget(Text2, 1, 4);
  g->addWidget(Command1, 1, 5);
  g->addWidget(label("Label5", "Esecutore"), 2, 0);
  g->addWidget(MaskEdBox3, 3, 0, 1, 2);
  g->addWidget(label("Label6", "Destinatario"), 2, 2);
  g->addWidget(MaskEdBox5, 3, 2, 1, 2);
  g->addWidget(label("Label10", "Destinazione"), 2, 4);
  g->addWidget(MaskEdBox6, 3, 4);
  g->addWidget(Command2, 3, 5);
  g->addWidget(Command4, 3, 6);

  auto* totals = new QGridLayout;
  frame1->addLayout(totals);
  // The totals start as a formatted zero, with the decimal sign chosen by the session's country: a
  // point for "US", a comma otherwise.
  const QString zero = core::session().IsoPaese == QLatin1String("US") ? QStringLiteral("0.00")
                                                                       : QStringLiteral("0,00");
  Text3 = readOnlyBox(Frame1, "Text3", zero);
  Text4 = readOnlyBox(Frame1, "Text4", zero);
  Text5 = readOnlyBox(Frame1, "Text5", zero);
  Text6 = readOnlyBox(Frame1, "Text6", QStringLiteral("0"));
  totals->addWidget(ui::newLabel(Frame1, QStringLiteral("Label11"), QStringLiteral("Totale Euro")),
                    0, 0);
  totals->addWidget(Text3, 1, 0);
  totals->addWidget(ui::newLabel(Frame1, QStringLiteral("Label12"), QStringLiteral("Valuta")), 0,
                    1);
  totals->addWidget(Text4, 1, 1);
  totals->addWidget(ui::newLabel(Frame1, QStringLiteral("Label13"), QStringLiteral("Media gg.")), 2,
                    0);
  totals->addWidget(Text6, 3, 0);
  totals->addWidget(ui::newLabel(Frame1, QStringLiteral("Label14"), QStringLiteral("Fatturato")), 2,
                    1);
  totals->addWidget(Text5, 3, 1);

  core::onLostFocus(MaskEdBox7, [this] { MaskEdBox7_LostFocus(); });
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2})
    core::onGotFocus(box, [box] {
      box->setSelStart(0);
      // Eight is the full length of the "##-##-##" mask, separators included, so typing replaces
      // the whole date.
      box->setSelLength(8);
    });
  core::onLostFocus(MaskEdBox1, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox1_LostFocus()"), [&] {
      if (MaskEdBox1->ClipText().trimmed().isEmpty()) return;
      // An accepted start date is copied to the end date, so typing one date gives a one-day
      // range; the end can then be changed. A blank start leaves the end untouched.
      if (core::VerifMaskData(MaskEdBox1, false, 1, true) == -1)
        MaskEdBox2->setText(MaskEdBox1->text());
    });
  });
  core::onLostFocus(MaskEdBox2, [this] {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox2_LostFocus()"), [&] {
      if (!MaskEdBox2->ClipText().trimmed().isEmpty())
        core::VerifMaskData(MaskEdBox2, false, 1, true);
    });
  });
  connect(Command1, &QPushButton::clicked, this, [this] { chooseCustomer(true); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

ui::Tool* frmTRTrasporti::tool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

// The two digits that choose the year's tables: "2024" in the combo gives "24". With fewer than
// two characters there, as when no years were listed, the session's suffix is used.
QString frmTRTrasporti::yearSuffix() const {
  const QString year = tool(QStringLiteral("Anno"))->text().trimmed();
  return year.size() >= 2 ? year.right(2) : core::session().AnnoSuff;
}

db::RecordsetPtr frmTRTrasporti::list() const { return DatTrasp->recordset(); }

// Handlers that read or write a field of the current row ask this first. It is false with no
// recordset, a closed or empty one, or a position off either end.
bool frmTRTrasporti::hasJob() const {
  const db::RecordsetPtr rs = list();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof() && rs->RecordCount() > 0;
}

// Orders by the converted order date, then by number so that jobs of one day keep a fixed order.
// With AccessoRapido both keys are descending, for example " ORDER BY ZDATE(DATAORD, 1) DESC,
// NUMERO DESC" when StileConvert is 1. The leading space matters, as the text is appended straight
// after the table name.
QString frmTRTrasporti::listOrder() const {
  const QString desc = core::session().AccessoRapido ? QStringLiteral(" DESC") : QString();
  return QStringLiteral(" ORDER BY ZDATE(DATAORD, ") +
         QString::number(core::session().StileConvert) + QLatin1Char(')') + desc +
         QStringLiteral(", NUMERO") + desc;
}

// With AccessoRapido the list stops at 26 rows. Because listOrder then sorts descending, those are
// the latest jobs; a limit on the ascending order would keep the oldest.
QString frmTRTrasporti::listStatement() const {
  return QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + TBTrsp + listOrder() +
         (core::session().AccessoRapido ? QStringLiteral(" LIMIT 26") : QString());
}

// Fills the year combo from the names of the existing job tables, then takes the table of the year
// it shows. If there are no years it leaves TBTrsp alone, and Form_Activate sets it from the
// session's suffix.
void frmTRTrasporti::fillYears() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::ELabAnnTbs(QStringLiteral("BOLLE"), QStringLiteral("SubString(Name, 1, 7) = 'tbTrasp'"));
    const QStringList years = core::session().AnniTab;
    // Filling the combo must not count as a choice of year: the toolbar's signals are held so that
    // ActiveBar31_ComboSelChange is not run from here.
    const QSignalBlocker quiet(ActiveBar31);
    ui::Tool* anno = tool(QStringLiteral("Anno"));
    anno->clearItems();
    if (years.isEmpty() || years.first().isEmpty()) return;
    if (core::ActBarAnn(ActiveBar31, core::kBand, QStringLiteral("Anno"), years) != 0) {
      ui::Dialogs::msgBox(core::DizionMsg(135), ui::vbInformation);
      return;
    }
    const QString chosen = anno->text().trimmed();
    if (chosen.size() >= 2) TBTrsp = jobTable(chosen.right(2));
  });
}

void frmTRTrasporti::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // With years in the combo, the table follows the chosen year; resetting it on each activation
    // would undo that choice.
    if (tool(QStringLiteral("Anno"))->items().size() > 0) return;
    TBTrsp = jobTable(core::session().AnnoSuff);
  });
}

void frmTRTrasporti::ActiveBar31_ComboSelChange() {
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ComboSelChange()"), [&] {
    ui::Tool* anno = tool(QStringLiteral("Anno"));
    const db::RecordsetPtr rs = list();
    // Without a chosen year or an already open list there is nothing to reload.
    if (anno->listIndex() < 0 || !rs || !rs->isOpen()) return;
    ui::Hourglass wait;
    // The table name has to change before listStatement is called, because the statement is built
    // from TBTrsp.
    TBTrsp = jobTable(anno->text().trimmed().right(2));
    SqlFAD0 = listStatement();
    QString sql = SqlFAD0, none;
    core::QueryDB2(DatTrasp, QString(), sql, none);
    // The recordset is fetched again after the query, since the data control may hold a different
    // one than before.
    const db::RecordsetPtr reloaded = list();
    if (!core::session().FastExe && reloaded && reloaded->RecordCount() > 0) reloaded->MoveLast();
  });
}

// Brings the fields above the grid in line with the row just reached. It is skipped when AdoNumRec
// returns other than 0, or while suspended_ is set.
void frmTRTrasporti::DatTrasp_MoveComplete(int reason) {
  if (core::AdoNumRec(DatTrasp, reason) != 0) return;
  if (suspended_) return;
  core::runProcedure(QStringLiteral("Sect. DatTrasp_MoveComplete()"), [&] {
    // Enabled first, because the previous position may have been an empty list, which turns both
    // off just below.
    MaskEdBox4->setEnabled(true);
    Combo2->setEnabled(true);
    const db::RecordsetPtr rs = list();
    if (!rs || !rs->isOpen() || rs->eof() || rs->bof() || rs->AbsolutePosition() <= 0) {
      // With no current row there is no job to date or classify, so the controls are cleared and
      // disabled to keep typed input from going nowhere.
      MaskEdBox4->setEnabled(false);
      Label9->clear();
      Combo2->setCurrentIndex(-1);
      Combo2->setEnabled(false);
      return;
    }
    const QString ordered = rs->field("DATAORD").Value().toString().trimmed();
    if (ordered.isEmpty()) return;
    const QDate date = docengine::documentDate(ordered);
    // The weekday list counts from Sunday.
    if (date.isValid()) Label9->setText(core::MonthDayName(94, date.dayOfWeek() % 7 + 1));
    const QString kind = rs->field("TIPO").Value().toString().trimmed();
    for (int i = 0; i < 4; ++i) {
      const QString code = kKinds[i] ? QLatin1String(kKinds[i]) : CodEspresso;
      if (kind == code) {
        Combo2->setCurrentIndex(i);
        break;
      }
    }
  });
}

void frmTRTrasporti::Combo2_Click(int index) {
  core::runProcedure(QStringLiteral("Sect. Combo2_Click()"), [&] {
    if (index < 0 || index > 3 || !hasJob()) return;
    const db::RecordsetPtr rs = list();
    const QString code = kKinds[index] ? QLatin1String(kKinds[index]) : CodEspresso;
    // Choosing the type the job already has writes nothing.
    if (rs->field("TIPO").Value().toString().trimmed() == code) return;
    // Edits pending on the row are stored before the single-field write, so the two do not mix.
    savePending();
    core::AggRecAdo(1, rs, QStringLiteral("TIPO"), code);
  });
}

// When the order date is left, the day count is worked out again from the typed date and the
// stored delivery date. It needs both: a job not yet delivered, or a blank or refused date, keeps
// its DIFFGIORNI.
void frmTRTrasporti::MaskEdBox4_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox4_LostFocus()"), [&] {
    if (!hasJob()) return;
    const db::RecordsetPtr rs = list();
    const QString delivery = rs->field("DATACONS").Value().toString().trimmed();
    const QString typed = MaskEdBox4->ClipText().trimmed();
    if (delivery.isEmpty() || typed.isEmpty()) return;
    if (core::VerifMaskData(MaskEdBox4, false, 1, false) != -1) return;
    const QDate ordered = docengine::documentDate(typed);
    const QDate delivered = docengine::documentDate(delivery);
    if (!ordered.isValid() || !delivered.isValid()) return;
    core::AggRecAdo(1, rs, QStringLiteral("DIFFGIORNI"), ElabData(ordered, delivered));
  });
}

void frmTRTrasporti::editTools(bool enabled) {
  for (const char* name : {"Disattiva", "Dettaglio", "Stampa", "Anno"}) {
    tool(QLatin1String(name))->setEnabled(enabled);
  }
}

// Stores whatever is pending on the current row, passing the window's own LockTr. Callers use it
// before writing a single field and when the window goes; without an open list it does nothing.
void frmTRTrasporti::savePending() {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen()) return;
  QString none;
  core::BlockDBAdo(1, rs, none, LockTr);
}

// Checks and normalises a cell before it reaches the record; setting cancel refuses the edit. The
// order counts: a blank number becomes 0 before it is parsed, and text is cut before NOMINATIVO is
// put in capitals, so that the capitals are made from the shortened text.
void frmTRTrasporti::GridTrasp_BeforeColUpdate(int col, QVariant& value, bool& cancel) {
  if (suspended_) return;
  try {
    const db::RecordsetPtr rs = list();
    QString text = value.isNull() ? QString() : value.toString();
    // These are QUANTITA, TOTALE, DIFFGIORNI and CONTRASSEGNO.
    const bool numeric = col == 5 || col == 10 || col == 15 || col == 17;
    if (numeric && text.trimmed().isEmpty()) {
      value = 0;
      text = QStringLiteral("0");
    }
    // Longest text by column place: a NOMINATIVO of 45 characters, for example, keeps its first
    // 40. Longer text is shortened without refusing the edit.
    static const QHash<int, int> cuts{{2, 40},  {3, 40}, {4, 15}, {6, 20},
                                      {13, 20}, {7, 25}, {8, 25}};
    if (cuts.contains(col) && text.size() > cuts.value(col)) {
      text = text.left(cuts.value(col));
      value = text;
    }
    if (col == 2) value = text.toUpper();
    if (numeric) {
      bool ok = false;
      const double n = value.toDouble(&ok);
      if (!ok) {
        cancel = true;
        return;
      }
      // DIFFGIORNI is a whole number of days, so 2.6 is stored as 3; the other numeric columns
      // keep their decimals.
      value = col == 15 ? QVariant(qRound(n)) : QVariant(n);
    }
    if (col == 14) {
      QString digits = text.trimmed().isEmpty() ? QString() : core::DateCellDigits(text);
      // A date typed without separators is taken as it stands when it has six characters and
      // DateCellDigits returned nothing.
      if (digits.isEmpty() && text.trimmed().size() == 6) digits = text.trimmed();
      if (!text.trimmed().isEmpty() && !core::VerifGridDate(value)) {
        cancel = true;
        return;
      }
      // Clearing the delivery date does not leave it blank: the working date takes its place.
      if (digits.isEmpty()) digits = core::session().DataLogin;
      value = digits;
      const QString ordered = rs->field("DATAORD").Value().toString().trimmed();
      const QString stored = rs->field("DATACONS").Value().toString().trimmed();
      // The day count is updated along with the date when the job has an order date and already
      // had a delivery date. It uses the new digits, since the record still holds the old value at
      // this point.
      if (!ordered.isEmpty() && !stored.isEmpty())
        rs->field("DIFFGIORNI") =
            ElabData(docengine::documentDate(ordered), docengine::documentDate(digits));
    } else if (rs->field("DATACONS").Value().toString().trimmed().isEmpty()) {
      // An edit in another column also gives the job a delivery date, the working date, if it has
      // none.
      rs->field("DATACONS") = core::session().DataLogin;
    }
  } catch (const std::exception& e) {
    // If anything throws, the cell's change is refused before the error is shown, so a
    // half-checked value is not taken.
    cancel = true;
    core::MsgErrore(core::ErrObject::from(e));
  }
}

void frmTRTrasporti::GridTrasp_ButtonClick(int col) {
  core::runProcedure(QStringLiteral("Sect. GridTrasp_ButtonClick()"), [&] {
    // Columns 9 and 11 are the ones with a button; clicks from elsewhere, or without a current
    // job, are ignored.
    if ((col != 9 && col != 11) || !hasJob()) return;
    const QString field = col == 9 ? QStringLiteral("ONOFF") : QStringLiteral("FLAGOK");
    savePending();
    const db::RecordsetPtr rs = list();
    const QVariant v = rs->field(field).Value();
    // Flips the mark: null or 0 becomes 1, and any other value becomes 0.
    core::AggRecAdo(1, rs, field, (!v.isNull() && v.toInt() != 0) ? 0 : 1);
  });
}

void frmTRTrasporti::ActiveBar31_ToolClick(const QString& name) {
  // This tool is handled apart from runTool because it needs steps around the call. With the tool
  // and the grid off, a second click or an edit cannot interfere while Esec works through the
  // jobs.
  if (name == QLatin1String("Esegue")) {
    // The run holds its tool and the list off until it ends, however it ends.
    ui::Tool* run = tool(name);
    run->setEnabled(false);
    GridTrasp->setEnabled(false);
    Esec();
    run->setEnabled(true);
    GridTrasp->setEnabled(true);
    return;
  }
  core::runTool(name, {{"Nuovo", [this] { NuovoTrasporto(); }},
                       {"Cancella", [this] { CancTrasporto(); }},
                       {"Disattiva", [this] { Disattiva(); }},
                       {"DDT", [this] { OpenGoodsLines(*this); }},
                       {"Dettaglio", [this] { OpenJobCard(*this); }},
                       {"Stampa", [this] { Stampa(); }},
                       {"BI",
                        [] {
                          office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"),
                                                        QString(), QString(),
                                                        QStringLiteral("SW = 4"), QString());
                        }},
                       {"Uscita", [this] {
                          // The normal pointer is restored before leaving, so that an hourglass
                          // still showing is not carried into what comes next.
                          ui::restorePointer();
                          Uscita();
                        }}});
}

void frmTRTrasporti::resizeEvent(QResizeEvent* event) { core::DesignedWindow::resizeEvent(event); }

void frmTRTrasporti::unload() {
  // A pending edit of a held row is saved as the window goes.
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (LockTr != 0) savePending();
  });
  // The connection goes after the save above. It may be null, in which case there is nothing to
  // close.
  if (ConnBlocco) ConnBlocco->Close();
  ConnBlocco.reset();
}

// Makes the window known under its name and ties the opener name "ApriTrasporti" to the function
// that opens it, so that it can be reached by name as well as by a direct call.
void registerTransportWindow() {
  core::registerWindow<frmTRTrasporti>(QStringLiteral("frmTRTrasporti"));
  core::registerWindowOpener(QStringLiteral("ApriTrasporti"), QStringLiteral("frmTRTrasporti"),
                             &ApriTrasporti);
}

}  // namespace transport
