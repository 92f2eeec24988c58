/*
 * Shows one record's attachment rows in a grid and lets the user add, attach, open, print, flag,
 * filter and delete them. DocAllegati builds the window, stores area, table, TIPOSQL and keys in
 * it through setRecord, opens the first query and then shows it; ApriModelliRis does the same for
 * the AGMD rows through an opener shape. From then on the toolbar, grid and option handlers work
 * on the data control's current row, and recordCondition rebuilds the record's WHERE text from
 * that stored state for later queries. A moving row resets the drive list, the file label and the
 * chosen path. Paths, file opening and bulk deletion are left to the office helpers.
 */
#include "office/frmGestDocc.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/session/settingsfile.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "office/docfiles.h"
#include "office/docoffice.h"
#include "office/paths.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace office {

namespace db = platform::db;
namespace fs = platform::fs;
namespace ui = platform::ui;

namespace {

// The position is the kind's number throughout: the index in the "Tipo Doc." tool, the value kept
// in kDocKindProperty, and the n that ElabVis uses for its option buttons. Reordering the list
// changes what DocCmdNew creates and which message a failed start shows.
const QString kKinds[] = {QStringLiteral("Documento"), QStringLiteral("Foglio XLS"),
                          QStringLiteral("Immagine"), QStringLiteral("Disegno"),
                          QStringLiteral("Altro ...")};

// The tools of ActiveBarDocc in their order (a separator before "Apre").
struct DoccTool {
  // Serves as the tool's key and as its caption, and the handlers compare against this exact text.
  // It is null for the separator, so buildToolbar must deal with that row before it reads the
  // name.
  const char* name;
  const char* toolTip;
  ui::ToolType type;
  // The state at creation; Form_Initialize and setRecord change it afterwards for the kind, the
  // area and the editing right.
  bool enabled;
};
// Band order is table order. "Tipo Doc." gets its entries in buildToolbar, while "Tipo Alleg."
// stays empty until DocActComb or DocAllegati fills it.
constexpr DoccTool kDoccTools[] = {
    {"Nuovo", "Crea", ui::ToolType::Button, true},
    {"Tipo Doc.", "Tipo documento", ui::ToolType::Combo, true},
    {"Allega Doc.", " Allega file ...", ui::ToolType::Button, false},
    {"Elimina", "Cancella", ui::ToolType::Button, true},
    {"Sommatoria", "Elimina/Stampa tutti i documenti", ui::ToolType::Check, true},
    {"Stampa", "Stampa Doc.to (solo Microsoft Word)", ui::ToolType::Button, true},
    {"Modelli", "Inserisce Modelli Standard", ui::ToolType::Button, false},
    {"Compila Dati", "Compila dati (solo Microsoft Word)", ui::ToolType::Button, true},
    {"Compila SP", "Per ogni articolo nel doc.to, inserisce doc.to allegato corrisp.",
     ui::ToolType::Button, false},
    {nullptr, nullptr, ui::ToolType::Separator, true},
    {"Apre", "Apre il documento selez.", ui::ToolType::Button, true},
    {"Tipo Alleg.", "Filtro per Tipologia Allegati", ui::ToolType::Combo, true},
    {"Config.", "Configura programmi per aprire gli Allegati", ui::ToolType::Button, true},
    {"Info", "", ui::ToolType::Button, true},
    {"Uscita", "Uscita (Esc)", ui::ToolType::Button, true},
};

// The grid's columns: caption and field.
struct DoccColumn {
  const char* caption;
  // Handlers recognise a column by this field name through columnField, not by its position, so
  // columns can be reordered here without touching them.
  const char* field;
};
constexpr DoccColumn kDoccColumns[] = {
    {"Esegui", "RUN"},       {"Tipo Doc.", "TIPODOC"}, {"...", "RETE"},
    {"Nome File", "PATHH"},  {"Note", "NOTE"},         {"Rif. 1", "CODRIF1"},
    {"Rif. 2", "CODRIF2"},   {"Data", "DATARIF1"},     {"Prot.", "SQZ"},
    {"Sch. Prod.", "RIFSP"}, {"Rif. Ord.", "RIFOCF"},  {"C/NC", "CNC"},
    {"Posiz.", "POSIZIONE"},
};

// The commands of the models area and of the print engine, by tool.
struct WordTool {
  const char* tool;
  const char* opener;
};
// Links a tool to the opener that carries out its command. Form_Initialize and setRecord both go
// through this table, so a tool whose opener is not registered does not get enabled by setRecord.
constexpr WordTool kWordTools[] = {{"Compila Dati", "CompilaDati"},
                                   {"Compila SP", "CompilaDatiSP"},
                                   {"Modelli", "GestDoccModelli"},
                                   {"Stampa", "DocStmpFile"}};

// The numeric value of a text as the conditions use it (Val()).
qlonglong numberOf(const QString& text) {
  // The flag is required by the call but not looked at. Callers for which a missing number
  // matters, such as the supplier code of area 204, test the result for > 0 themselves.
  bool ok = false;
  return qlonglong(core::ValNum(text.trimmed(), &ok));
}

// A numeric key can arrive as a double, and QVariant's own conversion can write a large one with
// an exponent. ShortestDecimal is used for that type so that the key's text can serve in
// conditions and comparisons.
QString keyText(const QVariant& v) {
  if (v.typeId() == QMetaType::Double) return core::ShortestDecimal(v.toDouble());
  return v.toString();
}

// The drive letters of the drive map, as the drive list shows them ("c:").
QStringList mappedDrives() {
  // Letters without a root in the drive map are left out. The entries are lower case, and
  // DocUnitaRete stores their first two characters in capitals: "f:" becomes "F:" in RETE.
  QStringList out;
  for (char16_t c = u'A'; c <= u'Z'; ++c)
    if (!fs::driveRoot(QChar(c)).isEmpty()) out << QString(QChar(c)).toLower() + u':';
  return out;
}

}  // namespace

// The order of construction matters: the toolbar exists before Form_Initialize sets its tools, and
// DatDocc exists before buildGrid binds the grid to it. Form_Initialize comes last because it
// translates and adjusts controls that must already be there.
frmGestDocc::frmGestDocc(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmGestDocc"),
                           QStringLiteral("Documenti Allegati")) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  ActiveBarDocc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarDocc"));
  buildToolbar();

  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("Body"));
  layout->addWidget(body, 1);

  DatDocc = new db::DataControl(this, QStringLiteral("DatDocc"));
  DatDocc->setObjectName(QStringLiteral("DatDocc"));
  GridDocc = new ui::DataGrid(body, QStringLiteral("GridDocc"));
  buildGrid();

  LabelFile1 = ui::newLabel(body, QStringLiteral("LabelFile1"), QString());
  Image1 = ui::newLabel(body, QStringLiteral("Image1"), QString());
  Drive1 = ui::newControl<QComboBox>(body, QStringLiteral("Drive1"));
  Drive1->setToolTip(QStringLiteral("Unità di rete"));
  Drive1->addItems(mappedDrives());
  // Stays disabled until DatDocc_MoveComplete finds a current row in a grid that allows updates.
  Drive1->setEnabled(false);
  MaskEdBox11 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox11"));
  MaskEdBox12 = new ui::MaskEdBox(body, QStringLiteral("MaskEdBox12"));
  // A search box starts empty each time the user enters it, and searches the list by what was
  // typed when the user leaves it.
  for (ui::MaskEdBox* box : {MaskEdBox11, MaskEdBox12}) {
    // The fragment stops just after the opening quote, so it is not a condition by itself;
    // ElaboraRicerca receives it together with the box holding the typed text.
    const QString column =
        box == MaskEdBox11 ? QStringLiteral("SQZ LIKE '") : QStringLiteral("NOTE LIKE '");
    core::onGotFocus(
        box, [box] { box->clear(); }, core::FocusRun::Now);
    core::onLostFocus(box, [this, box, column] {
      if (!box->text().isEmpty()) core::ElaboraRicerca(list(), box, column);
    });
  }
  // The label has no double click signal, so eventFilter supplies one. The grid is watched through
  // its viewport because a scroll area receives its mouse presses there.
  LabelFile1->installEventFilter(this);
  GridDocc->viewport()->installEventFilter(this);

  // Buttons stand in the order of kKinds after "Tutti", which is why Option8 (picture) comes
  // before Option7 (drawing). The names array below is read in step with this one, so a change in
  // one needs the same change in the other.
  const std::pair<QRadioButton**, const char*> options[] = {
      {&Option4, "Tutti"},    {&Option5, "Documento"}, {&Option6, "Foglio Excel"},
      {&Option8, "Immagine"}, {&Option7, "Disegno"},   {&Option9, "Altro ..."}};
  const char* names[] = {"Option4", "Option5", "Option6", "Option8", "Option7", "Option9"};
  int i = 0;
  for (const auto& [member, caption] : options) {
    auto* b = new QRadioButton(QString::fromUtf8(caption), body);
    b->setObjectName(QString::fromLatin1(names[i++]));
    *member = b;
    // clicked is used because it comes from the user alone: the setChecked call below does not
    // emit it, so building the window runs no query, and the button being switched off does not
    // start a second one.
    core::connectProcedure(b, &QRadioButton::clicked, this, QStringLiteral("Sect. ElabVis()"),
                           [this] { ElabVis(QStringLiteral("SQZ")); });
  }
  Option4->setChecked(true);

  // These hidden boxes are the window's memory: TextRif holds the record key, TextRif1 the second
  // key (the supplier in area 204), and TextApri the path picked for the next attachment.
  TextRif = ui::newControl<QLineEdit>(this, QStringLiteral("TextRif"));
  TextRif1 = ui::newControl<QLineEdit>(this, QStringLiteral("TextRif1"));
  TextApri = ui::newControl<QLineEdit>(this, QStringLiteral("TextApri"));
  for (QLineEdit* e : {TextRif, TextRif1, TextApri}) e->hide();

  // Places in twips, as designed; the layout below follows the window's size.
  ui::Move(Image1, 120, 60, 480, 480);
  ui::Move(MaskEdBox11, 700, 150, 900, 315);
  ui::Move(MaskEdBox12, 1700, 150, 2400, 315);
  ui::Move(Drive1, 4300, 150, 1800, 315);
  ui::Move(LabelFile1, 6300, 180, 6000, 255);
  ui::Move(GridDocc, 120, 600, 14400, 5200);

  // activated fires for a choice made by the user, including the entry already shown, so picking
  // the same drive again still reaches DocUnitaRete and can clear RETE.
  core::connectProcedure(Drive1, &QComboBox::activated, this,
                         QStringLiteral("Sect. DocUnitaRete()"), [this] { Drive1_Change(); });
  core::connectProcedure(DatDocc, &db::DataControl::moveComplete, this,
                         QStringLiteral("Sect. DatDocc_MoveComplete()"),
                         [this] { DatDocc_MoveComplete(); });
  connect(DatDocc, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            // The box is shown from here in this window's own wording, so the control's is
            // switched off for every number, including 383, which stays silent.
            showBox = false;
            if (number == 383) return;
            ui::Dialogs::msgBox(QStringLiteral("[DatDocc_Error / Error] ") +
                                    QString::number(number) + QStringLiteral(" - ") + description,
                                ui::vbOKOnly);
          });

  ui::SetWidth(this, 15000);
  ui::SetHeight(this, 8300);
  Form_Initialize();
}

frmGestDocc::~frmGestDocc() = default;

void frmGestDocc::buildToolbar() {
  ui::Band* band = ActiveBarDocc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const DoccTool& t : kDoccTools) {
    // The separator row carries null texts, so it must leave the loop before the name and tooltip
    // are converted.
    if (t.type == ui::ToolType::Separator) {
      band->addSeparator();
      continue;
    }
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.name);
    spec.type = t.type;
    spec.toolTip = QString::fromUtf8(t.toolTip);
    spec.enabled = t.enabled;
    if (QLatin1String(t.name) == QLatin1String("Tipo Doc."))
      for (const QString& k : kKinds) spec.items << k;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  connect(ActiveBarDocc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { ActiveBarDocc_ToolClick(t); });
  connect(ActiveBarDocc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& t) { ActiveBarDocc_ComboSelChange(t); });
}

void frmGestDocc::buildGrid() {
  int i = 0;
  for (const DoccColumn& c : kDoccColumns) {
    // The columns are defined before the data source is set at the end of the set-up, so the grid
    // binds to this fixed list of fields.
    ui::DataGridColumn& col = GridDocc->Columns().Add(i++);
    col.setDataField(QString::fromLatin1(c.field));
    col.setCaption(QString::fromUtf8(c.caption));
  }
  // The results of find are used without a check, so the fields looked up in this method and in
  // setRecord (RUN, CNC, DATARIF1, SQZ, RIFSP) must stay in kDoccColumns.
  ui::DataGridColumn& run = *GridDocc->Columns().find(QStringLiteral("RUN"));
  run.setFalseText(QStringLiteral("Off"));
  run.setTrueText(QStringLiteral("On"));
  // RUN and CNC change through their cell button alone: they are locked against typing, and
  // GridDocc_ButtonClick writes the next value.
  run.setButton(true);
  run.setLocked(true);
  GridDocc->Columns().find(QStringLiteral("CNC"))->setButton(true);
  GridDocc->Columns().find(QStringLiteral("CNC"))->setLocked(true);
  // The pattern splits the digits into pairs and keeps a leading zero: 50324 reads 05-03-24.
  GridDocc->Columns().find(QStringLiteral("DATARIF1"))->setNumberFormat(QStringLiteral("0#-##-##"));
  GridDocc->Columns().find(QStringLiteral("SQZ"))->setLocked(true);
  GridDocc->setDataSource(DatDocc);
  // This one is a callback and not a signal because it has to answer through cancel before the new
  // value is taken.
  GridDocc->setBeforeColUpdate(
      [this](int col, const QVariant& oldValue, const QVariant& newValue, bool& cancel) {
        GridDocc_BeforeColUpdate(col, oldValue, newValue, cancel);
      });
  core::connectProcedure(GridDocc, &ui::DataGrid::afterColUpdate, this,
                         QStringLiteral("Sect. GridDocc_AfterColEdit()"),
                         [this](int col) { GridDocc_AfterColEdit(col); });
  core::connectProcedure(GridDocc, &ui::DataGrid::buttonClick, this,
                         QStringLiteral("Sect. GridDocc_ButtonClick()"),
                         [this](int col) { GridDocc_ButtonClick(col); });
  core::connectProcedure(GridDocc->horizontalHeader(), &QHeaderView::sectionClicked, this,
                         QStringLiteral("Sect. GridDocc_HeadClick()"),
                         [this](int col) { GridDocc_HeadClick(col); });
  core::connectProcedure(GridDocc, &QAbstractItemView::doubleClicked, this,
                         QStringLiteral("Sect. GridDocc_DblClick()"),
                         [this] { GridDocc_DblClick(); });
  // The grid's data error 7007 is not shown; the others as the data control shows them.
  connect(GridDocc, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    ui::Dialogs::msgBox(
        QStringLiteral("[Error] ") + QString::number(number) + QStringLiteral(" - ") + description,
        ui::vbOKOnly);
  });
}

void frmGestDocc::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, QStringLiteral("frmGestDocc"), this);
    core::ActBarIco(ActiveBarDocc, core::kBand,
                    {QStringLiteral("Nuovo,New"), QStringLiteral("Elimina,Delete"),
                     QStringLiteral("Sommatoria,Download"), QStringLiteral("Compila Dati,Work")},
                    1);
    core::ActBarIco(ActiveBarDocc, core::kBand,
                    {QStringLiteral("Allega Doc.,Select"), QStringLiteral("Stampa,Print"),
                     QStringLiteral("Config.,Edit"), QStringLiteral("Info,Default"),
                     QStringLiteral("Uscita,Exit")},
                    0);
    core::ActBarIco(ActiveBarDocc, core::kBand,
                    {QStringLiteral("Modelli,Item1"), QStringLiteral("Compila SP,Delete_Record"),
                     QStringLiteral("Apre,AddOn")},
                    2);
    core::DizionCmbBx(130, 2, tool(QStringLiteral("Tipo Doc.")));
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString picture = QStringLiteral("Icon44.gif");
    core::VerifUDF(Image1, folder, picture);
    tool(QStringLiteral("Nuovo"))->setEnabled(false);
    // The window starts on kind 4, and the neighbouring lines put the tools in the state the combo
    // handler gives that kind: "Nuovo" off, "Allega Doc." on. kindIndex_ must match the list
    // index, since the handler treats an equal index as no change.
    tool(QStringLiteral("Tipo Doc."))->setListIndex(4);
    kindIndex_ = 4;
    // DocOffice reads this property from its owner window to choose the message for a program that
    // does not start, so it must follow the kind shown.
    setProperty(kDocKindProperty, kindIndex_);
    tool(QStringLiteral("Allega Doc."))->setEnabled(true);
    // This text in angle brackets is the "no filter" entry of "Tipo Alleg.". DocActComb puts it
    // first in the list, and the queries and DocCmdNew compare the chosen text with it to skip the
    // type.
    setProperty("RifMsg", QString(u'<' + core::DizionMsg(647) + u'>'));
    // The Word commands and printing belong to other areas: their tools wait for them.
    for (const WordTool& w : kWordTools)
      core::applyOpenerAvailability(tool(QString::fromLatin1(w.tool)),
                                    QString::fromLatin1(w.opener));
  });
}

// ---- State --------------------------------------------------------------------------------

int frmGestDocc::areaCode() const { return ui::Tag(this).trimmed().toInt(); }
// Table, TIPOSQL and the no-filter text are kept as window properties, so ApriModelliRis can set
// the first two on a plain QWidget without calling setRecord. A property that was not set reads as
// empty text.
QString frmGestDocc::RifTabDB() const { return property("RifTabDB").toString(); }
QString frmGestDocc::RifTabSQL() const { return property("RifTabSQL").toString(); }
QString frmGestDocc::RifMsg() const { return property("RifMsg").toString(); }
bool frmGestDocc::editable() const { return editable_; }
// Asks the data control afresh on each call. After a query take the list again, as deleteRows does
// after ElabVis, instead of keeping the earlier pointer.
db::RecordsetPtr frmGestDocc::list() const { return DatDocc->recordset(); }
ui::Tool* frmGestDocc::tool(const QString& name) const {
  return ActiveBarDocc->tool(core::kBand, name);
}
// The live choice in the tool; the member kindIndex_ is the last one the combo handler dealt with,
// and the two differ only while a change is being handled.
int frmGestDocc::kindIndex() const { return tool(QStringLiteral("Tipo Doc."))->listIndex(); }
// The kind in its stored form, whatever language the tool shows.
QString frmGestDocc::kindText() const { return tool(QStringLiteral("Tipo Doc."))->storedText(); }
QString frmGestDocc::typeText() const { return tool(QStringLiteral("Tipo Alleg."))->text(); }

void frmGestDocc::setRecord(int area, const QString& table, const QString& tiposql,
                            const QString& key, const QString& key2, bool editableFlag,
                            bool fillCommands) {
  // Everything recordCondition reads is written here (tag, properties, key boxes), so this must
  // run before the first condition is built. For a read-only record the tools are switched off and
  // nothing here switches them on again, so the method expects a newly built window.
  ui::SetTag(this, QString::number(area));
  setProperty("RifTabDB", table);
  setProperty("RifTabSQL", tiposql);
  TextRif->setText(key);
  TextRif1->setText(key2);
  editable_ = editableFlag;
  GridDocc->setAllowUpdate(editableFlag);
  GridDocc->Columns().find(QStringLiteral("RIFSP"))->setButton(area == 3000);
  if (!editableFlag) {
    for (const char* t : {"Nuovo", "Tipo Doc.", "Allega Doc.", "Elimina", "Config."})
      tool(QString::fromLatin1(t))->setEnabled(false);
    Drive1->setEnabled(false);
  }
  // A command of another area is enabled only while that area serves it.
  auto setCommand = [&](const char* name, bool on) {
    // A request to enable is granted only when the command's opener is registered: for "Compila
    // SP", on = true with no CompilaDatiSP opener leaves the tool disabled.
    for (const WordTool& w : kWordTools)
      if (QLatin1String(w.tool) == QLatin1String(name))
        on = on && core::hasOpener(QString::fromLatin1(w.opener));
    tool(QString::fromLatin1(name))->setEnabled(on);
  };
  // "Modelli" is decided here for area 5001 and "Compila SP" for area 3000; in other areas both
  // keep the state they already had.
  if (area == 5001) setCommand("Modelli", editableFlag);
  setCommand("Compila Dati", fillCommands);
  if (area == 3000) setCommand("Compila SP", fillCommands);
  if (area == 3102) ui::SetHeight(this, 10000);
}

QString frmGestDocc::recordCondition() const {
  // The number or text key is always part of the result, so the condition is never empty. Texts go
  // in through quoteText and numbers through numberOf. Area 204 with TIPOSQL "X", key "15" and
  // supplier "7" gives TIPOSQL = 'X' AND NUMERO_DOC = 15 AND CODICE_CF = 7.
  const int area = areaCode();
  QString w = area == 5001
                  ? QStringLiteral("NUMERO_DOC1 = ") + db::sql::quoteText(TextRif->text())
                  : QStringLiteral("NUMERO_DOC = ") + QString::number(numberOf(TextRif->text()));
  if (area == 204 && numberOf(TextRif1->text()) > 0)
    w += QStringLiteral(" AND CODICE_CF = ") + QString::number(numberOf(TextRif1->text()));
  if (!RifTabSQL().isEmpty())
    w = QStringLiteral("TIPOSQL = ") + db::sql::quoteText(RifTabSQL()) + QStringLiteral(" AND ") +
        w;
  return w;
}

void frmGestDocc::ElabVis(const QString& order) {
  core::runProcedure(QStringLiteral("Sect. ElabVis()"), [&] {
    // The query is rebuilt from the record, then narrowed by the checked kind button and by the
    // type chosen in "Tipo Alleg."; both filters can apply together.
    QString condition = recordCondition();
    // Position n must match kKinds and the coded texts of 130. Option4 ("Tutti") is missing on
    // purpose: when it is checked none of these is, and no kind condition is added.
    const QRadioButton* kinds[] = {Option5, Option6, Option8, Option7, Option9};
    for (int n = 0; n < 5; ++n) {
      if (!kinds[n]->isChecked()) continue;
      QString text;
      if (areaCode() == 3102) {
        text = typeText();
      } else {
        // The stored form is compared, not the translated one on screen, because that is what
        // DocCmdNew writes to TIPODOC. If there is no stored text the built-in name serves: n = 1
        // then gives TIPODOC LIKE 'Foglio XLS%'.
        text = core::CodedStored(130, n);
        if (text.isEmpty()) text = kKinds[n];
      }
      condition += QStringLiteral(" AND TIPODOC LIKE ") + db::sql::quoteText(text + u'%');
    }
    // The type of the list: a type code, or in area 3102 (no record) the type's own text.
    const QString type = typeText();
    // An entry made by DocActComb starts with its code in three places, so " 12.Name" gives
    // left(3) = " 12" and the condition CODICEDOC = 12. This relies on codes of at most three
    // digits.
    if (!type.trimmed().isEmpty() && type != RifMsg()) {
      if (areaCode() == 3102)
        condition += QStringLiteral(" AND TIPODOC = ") + db::sql::quoteText(type);
      else
        condition += QStringLiteral(" AND CODICEDOC = ") + QString::number(numberOf(type.left(3)));
    }
    // QueryDB2 takes its order text as a modifiable argument, so it gets a copy of the constant
    // parameter.
    QString o = order;
    core::QueryDB2(DatDocc, RifTabDB(), condition, o);
  });
}

// ---- Toolbar ------------------------------------------------------------------------------

QString frmGestDocc::allegaFolder() const {
  const core::Session& s = core::session();
  // No separator is added after the last four characters of PathDitta, which ends with its own
  // backslash. A path ending in "001\" gives "Ditta001\Modelli\" below the shared folder, or
  // "Ditta001\Models\" outside Italy.
  if (RifTabSQL() == QLatin1String("AGMD"))
    return s.PathCondivisa + QStringLiteral("Ditta") + s.PathDitta.right(4) +
           (s.IsoPaese == QLatin1String("IT") ? QStringLiteral("Modelli")
                                              : QStringLiteral("Models")) +
           u'\\';
  // This is just where the file dialog starts; the user can choose a file from another folder.
  switch (areaCode()) {
    case 5:
    case 6:
    case 7:
      return s.PathDoc2;
    case 1:
    case 402:
    case 3000:
    case 3001:
      return s.PathDoc3;
    default:
      return s.PathDoc1;
  }
}

void frmGestDocc::ActiveBarDocc_ToolClick(const QString& name) {
  ui::Tool* t = tool(name);
  if (!t) return;
  const db::RecordsetPtr rs = list();
  // A cell edit still pending is saved before the command runs, so the command sees the row as the
  // grid shows it. It has a procedure of its own, apart from the command's, so a failure here is
  // reported separately.
  core::runProcedure(QString(), [&] {
    if (rs && rs->isOpen() && rs->EditMode() != db::adEditNone) rs->Update();
  });
  // These commands can show boxes or windows that keep handling events. Their tool is disabled
  // meanwhile, so a second click cannot start the same command inside the first.
  const bool guarded = name == QLatin1String("Nuovo") || name == QLatin1String("Allega Doc.") ||
                       name == QLatin1String("Elimina") || name == QLatin1String("Stampa") ||
                       name == QLatin1String("Compila Dati") ||
                       name == QLatin1String("Compila SP") || name == QLatin1String("Apre");
  const bool wasEnabled = t->enabled();
  if (guarded) t->setEnabled(false);
  // While busy_ is set DatDocc_MoveComplete does nothing, so a command that walks through the rows
  // does not refresh the label, drive list and file details at each step.
  if (name == QLatin1String("Stampa") || name == QLatin1String("Modelli") ||
      name == QLatin1String("Compila SP"))
    busy_ = true;
  core::runProcedure(QString(), [&] {
    if (name == QLatin1String("Nuovo")) {
      DocCmdNew();
    } else if (name == QLatin1String("Allega Doc.")) {
      // Pictures are limited to bitmaps. For the other kinds the empty filter makes DocApriFile
      // use its own list, with the entry for all files chosen.
      const QString filter = kindIndex() == 2 ? QStringLiteral("Bitmap (*.Bmp)|*.Bmp") : QString();
      TextApri->setText(DocApriFile(QStringLiteral("O"), filter, QString(), allegaFolder(), this));
      // The path reaches DocCmdNew through TextApri. A cancelled dialog returns empty text, so no
      // row is made and an earlier choice is forgotten.
      if (!TextApri->text().isEmpty()) DocCmdNew();
    } else if (name == QLatin1String("Elimina")) {
      deleteRows();
    } else if (name == QLatin1String("Sommatoria")) {
      // The check tool switches itself.
    } else if (name == QLatin1String("Stampa")) {
      printFiles();
    } else if (name == QLatin1String("Modelli")) {
      runWordCommand(QStringLiteral("GestDoccModelli"));
    } else if (name == QLatin1String("Compila Dati")) {
      runWordCommand(QStringLiteral("CompilaDati"));
    } else if (name == QLatin1String("Compila SP")) {
      runWordCommand(QStringLiteral("CompilaDatiSP"));
    } else if (name == QLatin1String("Apre")) {
      DocOffice(this, list());
    } else if (name == QLatin1String("Config.")) {
      const QString path =
          core::session().UnitaProg + QStringLiteral(":\\VadizA\\Altro\\Zumel-CRM.ini");
      QVariantList args{12, path, QVariant(), true};
      core::openWindow(QStringLiteral("DocNote"), args);
      // The pairs the file holds now are the ones the next opening uses.
      core::readCrmIni(path);
      ActiveBarDocc->host()->setFocus();
    } else if (name == QLatin1String("Info")) {
      int number = 21;
      QString text;
      core::DizionMemo(number, text);
    } else if (name == QLatin1String("Uscita")) {
      ui::restorePointer();
      Uscita();
    }
  });
  // The window may have been closed while the command ran, and then its tools are left alone. A
  // tool that was disabled before the click is not enabled by it.
  if (guarded && wasEnabled && !unloaded()) t->setEnabled(true);
  busy_ = false;
}

void frmGestDocc::ActiveBarDocc_ComboSelChange(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarDocc_ComboSelChange()"), [&] {
    if (name == QLatin1String("Tipo Doc.")) {
      const int index = kindIndex();
      // Choosing the same kind again must not clear the path already held in TextApri.
      if (index == kindIndex_) return;
      TextApri->clear();
      // Kinds 2 and 4 attach an existing file, while 0, 1 and 3 create one from a model, so at
      // most one of the two tools is on. DocCmdNew makes the same split, and the two must agree.
      tool(QStringLiteral("Allega Doc."))->setEnabled(editable_ && (index == 2 || index == 4));
      tool(QStringLiteral("Nuovo"))
          ->setEnabled(editable_ && (index == 0 || index == 1 || index == 3));
      kindIndex_ = index;
      setProperty(kDocKindProperty, index);
    } else if (name == QLatin1String("Tipo Alleg.")) {
      // A change of type queries by record and type alone; the kind buttons are applied when
      // ElabVis runs. Area 3102 compares the type's text, the others its code.
      QString condition = recordCondition();
      const QString type = typeText();
      if (!type.trimmed().isEmpty() && type != RifMsg()) {
        if (areaCode() == 3102)
          condition += QStringLiteral(" AND TIPODOC = ") + db::sql::quoteText(type);
        else
          condition +=
              QStringLiteral(" AND CODICEDOC = ") + QString::number(numberOf(type.left(3)));
      }
      QString order = QStringLiteral("SQZ");
      core::QueryDB2(DatDocc, RifTabDB(), condition, order);
    }
  });
}

void frmGestDocc::DocActComb() {
  core::runProcedure(QStringLiteral("Sect. DocActComb()"), [&] {
    ui::Tool* t = tool(QStringLiteral("Tipo Alleg."));
    // The list is filled once. The check also protects area 3102, where DocAllegati has already
    // put in the single type the window was opened for.
    if (t->listCount() > 0) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                        QStringLiteral("SELECT CODICE, XXX FROM tbTipAll ORDER BY XXX"), cn,
                        rs) != 0)
      return;
    // The no-filter entry comes first. If the database cannot be opened the method has already
    // returned, and the list stays empty.
    t->addItem(RifMsg());
    for (; rs && !rs->eof(); rs->MoveNext())
      t->addItem(QString::number(rs->field("CODICE").toLongLong()).rightJustified(3, u' ') + u'.' +
                 rs->field("XXX").toString().trimmed());
  });
}

void frmGestDocc::runWordCommand(const QString& opener) {
  // The window travels as a QWidget pointer, so the opener that receives it needs no knowledge of
  // this class.
  QVariantList args{QVariant::fromValue<QWidget*>(this)};
  core::openWindow(opener, args);
}

void frmGestDocc::printFiles() {
  // The check tool decides both the question asked (59 or 58) and the flag handed over: -1 when it
  // is checked, else 0.
  const bool all = tool(QStringLiteral("Sommatoria"))->checked();
  if (ui::Dialogs::msgBox(all ? core::DizionMsg(59) : core::DizionMsg(58),
                          ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  QVariantList args{QVariant::fromValue(list()), all ? -1 : 0};
  core::openWindow(QStringLiteral("DocStmpFile"), args);
}

// ---- New rows -----------------------------------------------------------------------------

void frmGestDocc::DocCmdNew() {
  // The step text is changed along the way and read when the section is asked for, so an error box
  // names the stage reached. The file is made before its row: a copy without a row can be removed
  // again, as the failure paths below do.
  QString step = QStringLiteral("Starting ...");
  QString madeFile;  // the copy made here, taken back when its row cannot be saved
  auto section = [&]() -> QString { return QStringLiteral("Sect. DocCmdNew() - ") + step; };
  core::runProcedureAt(section, [&] {
    const core::Session& s = core::session();
    const int kind = kindIndex();
    if (kind < 0) {
      ui::Dialogs::msgBox(core::DizionMsg(62), ui::vbInformation);
      return;
    }
    const bool attach = kind == 2 || kind == 4;
    if (attach && TextApri->text().trimmed().isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(12), ui::vbInformation);
      return;
    }
    // Creating a file asks for confirmation unless the session has messages switched off;
    // attaching does not, since choosing the file was already a decision.
    if (!attach && !s.NoMessaggi &&
        ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;

    step = QStringLiteral("Defining variables ...");
    ui::Hourglass hourglass;
    QString rete, pathh;
    if (attach) {
      // The path is copied into locals now because adding the row moves the recordset, and
      // DatDocc_MoveComplete then clears TextApri.
      const QString chosen = TextApri->text();
      // The drive is split off: "F:\Docs\a.bmp" gives PATHH "\Docs\a.bmp" and RETE "F:". RETE is
      // left empty when the first three characters equal the whole shared path, as they can when
      // that path is a bare drive root such as "F:\".
      pathh = chosen.mid(2);
      rete = chosen.left(3).toUpper() == s.PathCondivisa.toUpper() ? QString() : chosen.left(2);
    } else {
      const QString ext = kind == 0   ? QStringLiteral(".DOCX")
                          : kind == 1 ? QStringLiteral(".XLSX")
                                      : QStringLiteral(".DWG");
      const QString model = QStringLiteral("MODELLO") + ext;
      // The name is built from the area's prefix and the record number. The loop tries it without
      // a letter first, then with the letters nextFileLetter hands out, until no file has that
      // name; an empty letter means they have run out, and that ends in error 75.
      const QString base = filePrefix(areaCode()) + fileNumber(TextRif->text());
      QString letter;
      for (;;) {
        const QString name = base + letter + ext;
        step = QStringLiteral("Verifing file ...");
        const QString target = documentsFolder() + name;
        if (!fs::fileExists(target)) {
          const QString source = fs::nativePath(documentsFolder() + model);
          // A missing model is tested for by itself so that it is reported as error 53 with the
          // model's path, not as the access error of a failed copy.
          if (!QFileInfo::exists(source))
            throw core::RuntimeError(
                53, QStringLiteral("File not found: ") + documentsFolder() + model);
          const QString native = fs::nativePath(target);
          // QFile::copy does not overwrite. If another workstation takes the name after the check
          // above, the copy fails and that file stays as it is.
          if (native.isEmpty() || !QFile::copy(source, native))
            throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + target);
          // A copy takes over the permissions of its source, so a read-only model would give a
          // document the user cannot write to.
          QFile::setPermissions(native, QFile::permissions(native) | QFileDevice::WriteOwner);
          // Set only after the copy has succeeded; from here on, a row that cannot be saved must
          // remove this file, and nothing removes a file that was there before.
          madeFile = native;
          pathh = documentsFolderText() + name;
          break;
        }
        letter = nextFileLetter(letter);
        if (letter.isEmpty())
          throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + target);
      }
    }

    step = QStringLiteral("Creating file ...");
    const db::RecordsetPtr rs = list();
    int lockFlag = 0;
    // A result other than 0 means there is no new row to fill, so the method stops and takes its
    // copy back.
    if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) {
      if (!madeFile.isEmpty()) QFile::remove(madeFile);
      return;
    }
    try {
      rs->field("TIPOSQL") = RifTabSQL();
      rs->field("NUMERO_DOC") = numberOf(TextRif->text());
      // The text key of area 5001 goes to NUMERO_DOC1, the column recordCondition searches there.
      // DocAllegati has put the same key into TextRif and TextRif1, so the new row appears in the
      // list.
      if (areaCode() == 5001 && !TextRif1->text().trimmed().isEmpty())
        rs->field("NUMERO_DOC1") = TextRif1->text();
      rs->field("TIPODOC") = areaCode() == 3102 ? typeText() : kindText();
      // A created file leaves RETE unset. The deletion needs it blank before it will treat the
      // file as one the system made.
      if (attach) rs->field("RETE") = rete;
      rs->field("PATHH") = pathh;
      rs->field("DATARIF1") = s.DataLogin;
      const QString type = typeText();
      if (!type.trimmed().isEmpty() && type != RifMsg())
        rs->field("CODICEDOC") = numberOf(type.left(3));
      if (areaCode() == 204 && numberOf(TextRif1->text()) > 0)
        rs->field("CODICE_CF") = numberOf(TextRif1->text());
      rs->field("CNC") = QStringLiteral("C");
      rs->Update();
    } catch (...) {
      // The half-filled row is dropped first so that the recordset is out of its edit, then the
      // copy goes, and the error travels on to runProcedureAt to be shown.
      if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
      if (!madeFile.isEmpty()) QFile::remove(madeFile);
      throw;
    }
    rs->MoveLast();
  });
}

// ---- Deleting -----------------------------------------------------------------------------

void frmGestDocc::deleteRows() {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen() || rs->RecordCount() <= 0) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  // With the check tool on, the whole record is meant, with a second question to confirm it;
  // otherwise just the current row goes.
  const bool all = tool(QStringLiteral("Sommatoria"))->checked();
  if (ui::Dialogs::msgBox(all ? core::DizionMsg(57) : core::DizionMsg(56),
                          ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  const int area = areaCode();
  if (all) {
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    const QString textKey = area == 5001  ? TextRif->text().trimmed()
                            : area == 204 ? TextRif1->text().trimmed()
                                          : QString();
    // The deletion goes by area, TIPOSQL and keys, so the kind and type filters on screen do not
    // limit it. The database file comes from the grid's tag, set when the window was opened. The
    // list is read again only when the result is 0.
    if (DocCmdCancC(QString::number(area), ui::Tag(GridDocc), RifTabDB(), RifTabSQL(),
                    numberOf(TextRif->text()), textKey) == 0)
      ElabVis(QStringLiteral("SQZ"));
    return;
  }
  // The list can hold rows and still have no current one, so the earlier count is not enough here.
  if (rs->bof() || rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  // Only a file the system made for this record goes with its row, once the row is gone.
  const QString recordKey = TextRif->text();
  const QString textKey = area == 5001 ? TextRif->text() : QString();
  QString file;
  {
    // The path and RETE must be read before the deletion, as the row's fields are no longer
    // available after it. A file chosen by the user fails one of these tests and stays on disk.
    QString path;
    if (DocUnitaRetePath(path, 0, 0, rs) == 0 && rs->field("RETE").toString().trimmed().isEmpty() &&
        isSystemMadeFile(path, area, recordKey, textKey))
      file = path;
  }
  // The "X" mark makes the two cell edit handlers return at once, so the deletion does not trigger
  // checks or writes on a row that is going away. It is cleared after the procedure, also when
  // that failed.
  ui::SetTag(ActiveBarDocc, QStringLiteral("X"));
  core::runProcedure(QString(), [&] {
    int lockFlag = 0;
    // If the row could not be deleted, for example because it is held elsewhere, the method ends
    // here and the file stays with it.
    if (core::BlockDBAdo(3, rs, QString(), lockFlag) != 0) return;
    if (!file.isEmpty()) QFile::remove(fs::nativePath(file));
    ElabVis(QStringLiteral("SQZ"));
    const db::RecordsetPtr now = list();
    if (!core::session().FastExe && now && now->RecordCount() > 0) now->MoveLast();
  });
  ui::SetTag(ActiveBarDocc, QString());
}

// ---- Grid ---------------------------------------------------------------------------------

QString frmGestDocc::columnField(int column) const {
  // An index outside the grid gives empty text, which matches none of the field names the handlers
  // compare with, so such a call does nothing to the row.
  if (column < 0 || column >= GridDocc->Columns().Count()) return QString();
  return GridDocc->Columns()[column].DataField().toUpper();
}

void frmGestDocc::GridDocc_BeforeColUpdate(int column, const QVariant&, const QVariant& newValue,
                                           bool& cancel) {
  if (ui::Tag(ActiveBarDocc) == QLatin1String("X")) return;
  core::runProcedure(QStringLiteral("Sect. GridDocc_BeforeColUpdate()"), [&] {
    const QString field = columnField(column);
    // A blank date is accepted and clears the cell; any other text must be readable as a date, or
    // the edit is cancelled and the message shown.
    if (field == QLatin1String("DATARIF1") && !newValue.toString().trimmed().isEmpty() &&
        !core::ReadDateText(newValue.toString().trimmed()).isValid()) {
      ui::Dialogs::msgBox(core::DizionMsg(222), ui::vbInformation);
      cancel = true;
    }
  });
}

void frmGestDocc::GridDocc_AfterColEdit(int column) {
  if (ui::Tag(ActiveBarDocc) == QLatin1String("X")) return;
  const db::RecordsetPtr rs = list();
  if (!rs || rs->bof() || rs->eof()) return;
  // The row's cells within their widths, the drive in capitals.
  auto cut = [&](const char* field, int width) {
    // A null stays null and a text that fits is not written again, so the row is changed only when
    // something has to be cut.
    const QVariant v = rs->field(field).Value();
    if (v.isNull()) return;
    const QString text = v.toString();
    if (text.size() > width) rs->field(field) = text.left(width);
  };
  // The stored drive is two characters in capitals: "f:\docs" becomes "F:". These writes join the
  // row's pending edit; this method does not call Update.
  const QVariant rete = rs->field("RETE").Value();
  if (!rete.isNull() && rete.toString() != rete.toString().left(2).toUpper())
    rs->field("RETE") = rete.toString().left(2).toUpper();
  cut("PATHH", 255);
  cut("NOTE", 20);
  // An empty first reference is stored as 0 and not left null.
  if (rs->field("CODRIF1").isNull()) rs->field("CODRIF1") = 0;
  cut("CODRIF2", 10);
  if (columnField(column) == QLatin1String("POSIZIONE")) cut("POSIZIONE", 3);
}

void frmGestDocc::GridDocc_ButtonClick(int column) {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen() || rs->RecordCount() <= 0 || rs->bof() || rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  // The button of a read-only list does nothing, but a missing row is reported first in either
  // case.
  if (!GridDocc->AllowUpdate()) return;
  const QString field = columnField(column);
  if (field == QLatin1String("RUN")) {
    // RUN is a yes/no number: any value other than 0 becomes 0, and 0 becomes -1. AggRecAdo saves
    // the new value straight away.
    core::AggRecAdo(1, rs, QStringLiteral("RUN"), rs->field("RUN").toLongLong() != 0 ? 0 : -1);
  } else if (field == QLatin1String("RIFSP")) {
    qlonglong value = 0;
    // The button works as a switch. A row that already has a reference gets 0; one without takes
    // the RIFSP of the current row in the open job window, and stays at 0 when that window, its
    // rows or a positive value is missing.
    if (rs->field("RIFSP").toLongLong() == 0) {
      QWidget* job = core::formAperti().find(areaCode() == 3001 ? QStringLiteral("Tremilauno")
                                                                : QStringLiteral("Tremila"));
      auto* rows = job ? job->findChild<db::DataControl*>(QStringLiteral("DatMovv")) : nullptr;
      const db::RecordsetPtr jr = rows ? rows->recordset() : db::RecordsetPtr();
      if (jr && jr->isOpen() && !jr->bof() && !jr->eof() && jr->field("RIFSP").toLongLong() > 0)
        value = jr->field("RIFSP").toLongLong();
    }
    core::AggRecAdo(1, rs, QStringLiteral("RIFSP"), value);
  } else if (field == QLatin1String("CNC")) {
    const QVariant v = rs->field("CNC").Value();
    const QString now = v.toString().trimmed();
    // The button alternates the two values: "C" becomes "NC", and "NC" or a null becomes "C".
    const QString next = now == QLatin1String("C")                  ? QStringLiteral("NC")
                         : v.isNull() || now == QLatin1String("NC") ? QStringLiteral("C")
                                                                    : QString();
    core::AggRecAdo(1, rs, QStringLiteral("CNC"), next);
  }
  GridDocc->setFocus();
}

void frmGestDocc::GridDocc_HeadClick(int column) {
  const QString field = columnField(column);
  if (field == QLatin1String("NOTE")) {
    ElabVis(QStringLiteral("NOTE"));
  } else if (field == QLatin1String("SQZ")) {
    ElabVis(QStringLiteral("SQZ"));
  } else if (field == QLatin1String("RUN")) {
    const db::RecordsetPtr rs = list();
    if (!rs || !rs->isOpen() || rs->RecordCount() <= 0) return;
    // A click on the RUN heading inverts the rows one by one and does not set them alike: Off, On,
    // Off becomes On, Off, On. It stops at the first row that cannot be saved, and the rows before
    // it keep their new value.
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      if (core::AggRecAdo(1, rs, QStringLiteral("RUN"),
                          rs->field("RUN").toLongLong() != 0 ? 0 : -1) != 0)
        break;
    rs->MoveFirst();
  }
}

void frmGestDocc::openCurrent() {
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
  ui::Tool* open = tool(QStringLiteral("Apre"));
  // Called for a double click on the grid or on the file label. "Apre" is off while the file is
  // being opened and then returns to its former state, unless the window was closed meanwhile.
  const bool was = open->enabled();
  open->setEnabled(false);
  DocOffice(this, rs);
  if (!unloaded()) open->setEnabled(was);
}

void frmGestDocc::GridDocc_DblClick() { openCurrent(); }

void frmGestDocc::DatDocc_MoveComplete() {
  if (busy_) return;
  core::AdoNumRec(DatDocc, 0);
  // Everything that belongs to the former row is cleared before the checks, so an empty list or a
  // row without a usable path leaves no stale drive, path, name or tooltip behind.
  Drive1->setEnabled(false);
  TextApri->clear();
  LabelFile1->clear();
  LabelFile1->setToolTip(QString());
  const db::RecordsetPtr rs = list();
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || rs->AbsolutePosition() < 1) return;
  Drive1->setEnabled(GridDocc->AllowUpdate());
  QString path;
  if (DocUnitaRetePath(path, -1, 0, rs) != 0) return;
  LabelFile1->setText(fs::fileName(path));
  const QDateTime written = QFileInfo(fs::nativePath(path)).lastModified();
  // The date takes eight characters and a blank follows, so cutting at nine separates it from the
  // time: "05/03/24 14:20:00" is shown as "05/03/24 - 14:20:00".
  const QString text = core::Format(written.date(), core::session().FmtData8) + u' ' +
                       written.time().toString(QStringLiteral("hh:mm:ss"));
  LabelFile1->setToolTip(core::DizionMsg(935) + u' ' + text.left(9) + QStringLiteral("- ") +
                         text.mid(9));
}

// The chosen drive is not simply stored: a blank RETE takes it, while one that is already filled
// is emptied.
void frmGestDocc::Drive1_Change() { DocUnitaRete(Drive1->currentText(), list()); }

// ---- Window -------------------------------------------------------------------------------

void frmGestDocc::unload() { core::formAperti().discard(QStringLiteral("Duecento"), this); }

void frmGestDocc::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // With a cell editor open Escape does not close the window, so leaving a cell cannot lose the
    // whole form.
    if (GridDocc->isPersistentEditorOpen(GridDocc->currentIndex()) ||
        GridDocc->indexWidget(GridDocc->currentIndex()))
      return;
    event->accept();
    close();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmGestDocc::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  // 15000 by 8300 is the size the constructor gives the window; a change there must be made here
  // too.
  core::RidimFinest(this, 15000, 8300, false, GridDocc, DatDocc, 390, 2885, nullptr, nullptr, 980,
                    0);
  const double bottom = ui::Height(this) - 905;
  double left = 120;
  // The buttons follow the lower edge in a row, 1600 twips apart from 120, so the sixth starts at
  // 8120. The order matches the one used to create them.
  for (QRadioButton* b : {Option4, Option5, Option6, Option8, Option7, Option9}) {
    ui::Move(b, left, bottom - 300, 1500, 285);
    left += 1600;
  }
}

bool frmGestDocc::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LabelFile1 && event->type() == QEvent::MouseButtonDblClick) {
    core::runProcedure(QStringLiteral("Sect. GridDocc_DblClick()"), [&] { openCurrent(); });
    // Returning true ends the event here. The label therefore opens the file just as a double
    // click on the grid does.
    return true;
  } else if (watched == GridDocc->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press with a modifier key goes to AdoGCMouse and is kept from the grid; a plain press
    // falls through and selects a cell as usual.
    if (ui::MouseShift(mouse) != 0) {
      core::AdoGCMouse(DatDocc, ui::MouseButton(mouse), 1);
      return true;
    }
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

// ---- Opening ------------------------------------------------------------------------------

void DocAllegati(const QString& area, const QString& databaseFile, const QString& table,
                 const QString& tiposql, const QVariant& key, const QVariant& key2,
                 bool& editable) {
  // Held outside the procedure so that Form_Unload below also runs after an error or a failed
  // opening. The window is destroyed when this function returns.
  std::unique_ptr<frmGestDocc> w;
  core::runProcedure(QStringLiteral("Sect. DocAllegati()"), [&] {
    ui::setHourglass();
    QWidget* main = core::formAperti().find(QStringLiteral("Zero"));
    w = std::make_unique<frmGestDocc>(main);
    // The same name is used in unload to take the window off the list of open forms.
    core::registerSingleInstance(w.get(), QStringLiteral("Duecento"));
    w->setWindowTitle(core::DizionMsg(1439));

    const int code = area.trimmed().toInt();
    bool fill = editable;
    QString recordKey = keyText(key);
    const QString second = keyText(key2);
    QString extra;
    if (code == 204 && numberOf(second) > 0)
      extra = QStringLiteral(" AND CODICE_CF = ") + QString::number(numberOf(second));
    QString usedTable = table;
    if (code == 5001) {
      // In area 5001 the record is identified by the second key, a text, which therefore replaces
      // the first one before setRecord stores it.
      recordKey = second;
      fill = false;
    }
    // A final "x" is a mark and not part of the table name: "tbDoccx" opens tbDocc with the fill
    // commands disabled.
    if (usedTable.endsWith(QLatin1Char('x'))) {
      usedTable.chop(1);
      fill = false;
    }
    if (code == 3102) {
      // In area 3102 the first key is the text of an attachment type and not a record number. It
      // becomes the sole entry of "Tipo Alleg.", and the kind buttons are hidden. This must happen
      // before recordKey is changed to "0" for TIPOSQL "VR".
      ui::Tool* kinds = w->tool(QStringLiteral("Tipo Doc."));
      kinds->setListIndex(4);
      ui::Tool* types = w->tool(QStringLiteral("Tipo Alleg."));
      types->setItems({recordKey});
      types->setListIndex(0);
      for (QRadioButton* b : w->findChildren<QRadioButton*>())
        if (b->objectName().startsWith(QLatin1String("Option"))) b->hide();
      if (tiposql == QLatin1String("VR")) recordKey = QStringLiteral("0");
      fill = false;
    }
    if (code == 3001) fill = false;
    // The table name is joined into the SQL text as it stands, so it has to be a plain identifier;
    // the check comes after the mark has been removed.
    if (!db::sql::isIdentifier(usedTable))
      throw core::RuntimeError(5, QStringLiteral("Invalid table name: ") + usedTable);

    w->setRecord(code, usedTable, tiposql, recordKey, second, editable, fill);
    // Uses the original key because recordKey may have become "0" by now. The type has to be added
    // here since recordCondition knows nothing of it.
    if (code == 3102) extra = QStringLiteral(" AND TIPODOC = ") + db::sql::quoteText(keyText(key));
    QString where = w->recordCondition();
    if (code == 3102) where += extra;

    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    QString path = databaseFile;
    if (core::ApriDBAdo(w.get(), w->DatDocc, path,
                        QStringLiteral("SELECT * FROM ") + usedTable + QStringLiteral(" WHERE ") +
                            where + QStringLiteral(" ORDER BY SQZ"),
                        cn, rs) != 0) {
      ui::restorePointer();
      return;
    }
    // deleteRows reads this tag to tell DocCmdCancC which database file holds the rows.
    ui::SetTag(w->GridDocc, databaseFile);
    w->DocActComb();
    if (code == 3102) w->tool(QStringLiteral("Tipo Alleg."))->setListIndex(0);
    ui::restorePointer();
    // Comes last, when the record, the rows and the type list are in place, so the window appears
    // complete.
    core::VisFinest(main, w.get(), 99);
  });
  if (w) w->Form_Unload();
}

// The resource models: the attached documents of the agency kept under TIPOSQL "AGMD".
int ApriModelliRis() {
  // The query is described in the shape and not built by setRecord, so the opened step has to
  // supply what the window's later queries and deletions read.
  core::OpenerShape s;
  s.name = QStringLiteral("ApriModelliRis");
  s.right = 6;
  s.window = QStringLiteral("frmGestDocc");
  s.key = QStringLiteral("Duecento");
  s.tag = QStringLiteral("Documenti Allegati");
  s.caption = core::CaptionSource::fromMessage(1439);
  // The table and TIPOSQL written here must stay the same as the two properties set below, or the
  // first refresh would show other rows than the opening did.
  s.data = {
      core::dataOn(QStringLiteral("DatDocc"), QStringLiteral("CONTRATTI.mdf"),
                   QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = 'AGMD' ORDER BY SQZ"))};
  s.opened = [](QWidget* w) {
    w->setProperty("RifTabDB", QStringLiteral("tbDocc"));
    w->setProperty("RifTabSQL", QStringLiteral("AGMD"));
    // Names the database file for deleteRows, as DocAllegati does for its own windows.
    ui::SetTag(core::child<ui::DataGrid>(w, QStringLiteral("GridDocc")),
               core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"));
    ui::SetHeight(w, 10000);
  };
  s.show = core::ShowMode::Modal;
  return core::runOpener(s);
}

void registerAttachmentsWindow() {
  core::registerWindow<frmGestDocc>(QStringLiteral("frmGestDocc"));
  // The opener is called by name with a loose argument list. It is padded to seven so that the
  // indexes below exist; a missing last argument is null and reads as false, which opens the list
  // read-only. The flag is written back for the caller.
  core::registerOpener(QStringLiteral("DocAllegati"), [](QVariantList& args) {
    while (args.size() < 7) args << QVariant();
    bool editable = args[6].toBool();
    DocAllegati(args[0].toString(), args[1].toString(), args[2].toString(), args[3].toString(),
                args[4], args[5], editable);
    args[6] = editable;
  });
  core::registerWindowOpener(QStringLiteral("ApriModelliRis"), QStringLiteral("frmGestDocc"),
                             &ApriModelliRis);
}

}  // namespace office
