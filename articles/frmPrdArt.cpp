/*
 * Builds the article window (toolbar, list tab, card tab) and opens it through an opener
 * description filled with callbacks. prepareList composes the list statement into listSql_, the
 * opener's DatArticol entry reads it back through listSql, opened then needs DatArticol's
 * recordset, and shown ends the busy state that prepareList began. Grid and card both work on
 * DatArticol, so moving in the list changes the article on the card. Toolbar clicks are dispatched
 * by tool name, with wrappers that mark the window busy or hold off the clicked tool and the grid
 * while the action runs. unload undoes what opening set up: the record lock, the connections and
 * the main-window tools switched off.
 */
#include "articles/frmPrdArt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "core/data/condition.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docengine/controls.h"
#include "docengine/stock.h"
#include "docengine/windowcontrols.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/captions.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// One toolbar button. `list` is the index into the constructor's pictures[4] and also the list
// number handed to core::ActBarIco, so it must stay within 0 to 3.
struct ArticleTool {
  const char* name;
  int id;
  const char* toolTip;
  const char* picture;
  int list;
};
// The names double as keys: ActiveBarPrc_ToolClick dispatches on them and tool() looks them up, so
// renaming one here means renaming it there too. Ids are given explicitly and need not be
// consecutive; 3 is not used.
const ArticleTool kArticleTools[] = {
    {"Crea", 0, "Crea (F4)", "New", 1},
    {"Cancella", 1, "Cancella", "Delete", 1},
    {"Duplica", 2, "Duplica Articolo", "Duplicate", 1},
    {"Ricerca", 4, "Condizioni di Ricerca", "Search", 1},
    {"Calcola", 5, "Calcola", "Calculate", 0},
    {"Stampa", 6, "Stampa (F8)", "Print", 0},
    {"Exp. Word", 7, "Esporta in formato Word", "Word", 3},
    {"Exp. Excel", 8, "Esporta in formato Excel", "Excel", 3},
    {"Exp. Html", 9, "Esporta in formato Html", "Internet", 1},
    {"Uscita", 10, "", "Exit", 0},
};

// One list column: heading, field of the list statement, number format. An empty format leaves the
// column's number format unset.
struct GridColumnDef {
  const char* caption;
  const char* field;
  const char* format;
};
// Code and description have to stay first: buildList applies the session widths DimCod and DimDes
// to columns 0 and 1 by position. Captions are read as UTF-8 because of the accented letters,
// field names as Latin-1.
const GridColumnDef kGridColumns[] = {
    {"Codice", "CODICE", ""},
    {"Descrizione", "DESCRIZION", ""},
    {"U.M.", "UNITA_MIS1", ""},
    {"Q.tà", "QUANTITA", "#,###.#0"},
    {"Ord.to", "ORDINATO", "#,###.#0"},
    {"Impegn.", "IMPEGNATO", "#,###.#0"},
    {"Q.tà Prd.", "QTAPROD", "#,###.#0"},
};

// Makes an edit box whose mask turns input to capitals and limits its length: a length of 3 gives
// the mask ">&&&", one placeholder for each character.
ui::MaskEdBox* upperBox(QWidget* parent, const char* name, int length, const char* toolTip = "") {
  auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  b->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  if (*toolTip) b->setToolTip(QString::fromUtf8(toolTip));
  return b;
}

// The filter of the configuration: one condition as the configuration window accepts it.
QString configuredFilter() {
  // The file name is appended directly, so PathDitta has to end with its own separator.
  QString path = core::session().PathDitta + QStringLiteral("ANNI.mdf");
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // When the configuration database can't be opened the result is an empty filter, and the list
  // opens unrestricted instead of failing.
  if (core::ApriDBAdo(nullptr, nullptr, path, QString(), cn, rs) != 0 || !cn) return QString();
  QString text;
  {
    // The query has its own block so that it is destroyed before the connection under it is
    // closed.
    QSqlQuery q = cn->exec(QStringLiteral("SELECT QRYINTEGRART FROM tbConf1"));
    if (q.next()) text = q.value(0).toString().trimmed();
  }
  cn->Close();
  // The text goes into the SQL as it stands, so anything isSingleCondition refuses is dropped and
  // the list is left unfiltered. An accepted "QUANTITA > 0" comes back as " WHERE QUANTITA > 0",
  // with the leading blank needed for joining it to the statement.
  if (text.isEmpty() || !core::isSingleCondition(text)) return QString();
  return QStringLiteral(" WHERE ") + text;
}

}  // namespace

// The order of construction matters: the data controls must exist before buildList and buildCard,
// which attach the grid and the fields to them, and the connect methods come after both tabs are
// built. The deposit combo is filled last, once its tool is on the band.
frmPrdArt::frmPrdArt(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPrdArt"), QStringLiteral("Articoli")) {
  // The design size in twips. resizeEvent passes the same two numbers to core::RidimFinest, so
  // they have to change together.
  resize(ui::TwipsToPixelsX(14050, this), ui::TwipsToPixelsY(9270, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  // Collects "tool,picture" pairs by list number; "Crea", for example, adds "Crea,New" to list 1.
  // The icons are applied only after every tool has been added and the pairs of the later tools
  // appended.
  QStringList pictures[4];
  for (const ArticleTool& t : kArticleTools) {
    const QString name = QString::fromUtf8(t.name);
    band->addTool(name, {.caption = name, .id = t.id, .toolTip = QString::fromUtf8(t.toolTip)});
    pictures[t.list] << name + QLatin1Char(',') + QLatin1String(t.picture);
  }
  band->addTool(QStringLiteral("Deposito"), {.caption = QStringLiteral("Deposito"),
                                             .id = 11,
                                             .type = ui::ToolType::Combo,
                                             .toolTip = QStringLiteral("Deposito")});
  band->addTool(QStringLiteral("Ordina"),
                {.caption = QStringLiteral("Ordina"),
                 .id = 12,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Ordina per Codice/Descrizione")});
  band->addTool(QStringLiteral("Listini Clienti"),
                {.caption = core::DizionMsg(9960), .id = 13, .toolTip = core::DizionMsg(9961)});
  // The sort toggle starts with the picture that matches the session's saved order: "Due" for
  // order 2, "Uno" for any other value.
  pictures[2] << (core::session().OrdCd == 2 ? QStringLiteral("Ordina,Due")
                                             : QStringLiteral("Ordina,Uno"));
  pictures[1] << QStringLiteral("Listini Clienti,Download");
  for (int list = 0; list < 4; ++list)
    core::ActBarIco(ActiveBarPrc, core::kBand, pictures[list], list);
  // The mass updates come with their own procedure: until it is there the tool is held off.
  core::applyOpenerAvailability(band->tool(QStringLiteral("Calcola")),
                                QStringLiteral("CalcolaArticoli"));
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBarPrc_ToolClick(name); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) {
            // The band reports changes of other tools through the same signal, so only the deposit
            // combo is let through.
            if (name == QLatin1String("Deposito")) ActiveBarPrc_ComboSelChange();
          });

  // The article's own windows.
  buildArticleBands(layout);

  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatCateg = new db::DataControl(this, QStringLiteral("DatCateg"));
  DatMarche = new db::DataControl(this, QStringLiteral("DatMarche"));
  DatCodA = new db::DataControl(this, QStringLiteral("DatCodA"));
  DatVar = new db::DataControl(this, QStringLiteral("DatVar"));
  DatCodQta = new db::DataControl(this, QStringLiteral("DatCodQta"));
  DatFor = new db::DataControl(this, QStringLiteral("DatFor"));
  // Needs all seven controls created, since dataControls() reads the member pointers directly.
  // They share one error handler, which can change showBox through its reference.
  for (db::DataControl* d : dataControls()) {
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
  }
  // After each completed move the record counter is brought up to date and the totals in Label52
  // are hidden, so that figures calculated earlier don't stay beside a list that has moved on.
  connect(DatArticol, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatArticol, reason);
    Label52->hide();
  });

  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;
  SSTab1->setTabCaption(1, core::session().CapSchedaDc);
  buildList(tabs.list);
  buildCard(tabs.card);
  connectSearches();
  connectCard();
  connectCodes();

  // The deposits, the main one chosen.
  docengine::ComboToolChooser deposits(tool(QStringLiteral("Deposito")));
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    docengine::GestDepp(deposits);
    // A catalog without deposits has nothing to choose.
    if (deposits.count() > 0) docengine::GestDeppOnOff(deposits, nullptr, nullptr, true);
  });
  core::ApplyGridFonts(GridArt);
}

frmPrdArt::~frmPrdArt() = default;

// A control missing from this list gets no error handler in the constructor. The pointers have no
// default value, so this must not be called before the constructor has assigned them all.
QList<db::DataControl*> frmPrdArt::dataControls() const {
  return {DatArticol, DatCateg, DatMarche, DatCodA, DatVar, DatCodQta, DatFor};
}

ui::Tool* frmPrdArt::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

ui::Tool* frmPrdArt::toolById(int id) const { return ActiveBarPrc->toolById(core::kBand, id); }

// Worked out from the combo's current text at each call and not stored, so a statement built after
// a change of deposit uses the new one.
QString frmPrdArt::suffix() const { return suffixOfItem(tool(QStringLiteral("Deposito"))->text()); }

// The busy state has no member of its own: it is the mark "X" in the grid's tag, so other code
// must not use that tag for anything else.
bool frmPrdArt::busy() const { return ui::Tag(GridArt) == QLatin1String("X"); }

// The mark is not counted: one setBusy(false) ends the busy state however many times it was
// switched on.
void frmPrdArt::setBusy(bool on) { ui::SetTag(GridArt, on ? QStringLiteral("X") : QString()); }

// Lays out the search fields above the grid and attaches the grid to DatArticol. Positions are in
// twips; the session's DimCod and DimDes replace the design widths when greater than zero.
void frmPrdArt::buildList(QWidget* tab) {
  MaskEdBox52 = upperBox(tab, "MaskEdBox52", 15, "Ricerca per Codice");
  MaskEdBox14 = upperBox(tab, "MaskEdBox14", 15, "Ricerca per 2°Codice");
  MaskEdBox53 = upperBox(tab, "MaskEdBox53", 50, "Ricerca per Descrizione");
  MaskEdBox15 = upperBox(tab, "MaskEdBox15", 20, "Ricerca composta per Codice + Variante");
  MaskEdBox1 = upperBox(tab, "MaskEdBox1", 20, "Ricerca per Codice Fornitore");
  MaskEdBox4 = upperBox(tab, "MaskEdBox4", 20, "Ricerca per Codice Disegno");
  const core::Session& s = core::session();
  double codeWidth = 1700;
  double composite = 5900;
  ui::Move(MaskEdBox52, 120, 60, codeWidth, 315);
  ui::Move(MaskEdBox14, 1850, 60, codeWidth, 315);
  ui::Move(MaskEdBox53, 3600, 60, 2250, 315);
  ui::Move(MaskEdBox15, composite, 60, 2100, 315);
  ui::Move(MaskEdBox1, 8030, 60, 2100, 315);
  ui::Move(MaskEdBox4, 10160, 60, 2100, 315);
  if (s.DimCod > 0) {
    // The difference from the design width, negative when the session asks for a wider code field.
    // With DimCod 1500 it is 200, so the composite field moves from 5900 to 5700 and the supplier
    // field to 5700 + 2100 + 30 = 7830.
    const double change = codeWidth - s.DimCod;
    codeWidth = s.DimCod;
    ui::SetWidth(MaskEdBox52, codeWidth);
    ui::SetWidth(MaskEdBox14, codeWidth);
    composite -= change;
    ui::SetLeft(MaskEdBox15, composite);
    ui::SetLeft(MaskEdBox1, composite + ui::Width(MaskEdBox15) + 30);
    ui::SetLeft(MaskEdBox53, composite);
  }
  if (s.DimDes > 0) ui::SetWidth(MaskEdBox53, s.DimDes);
  Label52 = ui::newLabel(tab, QStringLiteral("Label52"), QString());
  Label52->setToolTip(QStringLiteral("Totale Q.tà e Prezzo Acquisto reale"));
  Label52->hide();
  ui::Move(Label52, 12300, 60, 1500, 315);

  GridArt = new ui::DataGrid(tab, QStringLiteral("GridArt"));
  for (int i = 0; i < int(std::size(kGridColumns)); ++i) {
    const GridColumnDef& c = kGridColumns[i];
    GridArt->Columns().Add(i).setDataField(QString::fromLatin1(c.field));
    GridArt->Columns()[i].setCaption(QString::fromUtf8(c.caption));
    if (*c.format) GridArt->Columns()[i].setNumberFormat(QString::fromLatin1(c.format));
  }
  // The same widths as the search fields above, so columns and fields follow one setting.
  if (s.DimCod > 0) GridArt->Columns()[0].setWidth(s.DimCod);
  if (s.DimDes > 0) GridArt->Columns()[1].setWidth(s.DimDes);
  GridArt->setDataSource(DatArticol);
  ui::Move(GridArt, 120, 420, 13500, 6000);
  // A double-click leads to the card only while the card tab is visible; otherwise it does
  // nothing.
  core::onRowDoubleClick(GridArt, [this] {
    if (SSTab1->isTabVisible(1)) SSTab1->setTab(1);
  });
  // A scroll area receives its mouse events on the viewport, so the hook goes there and not on the
  // grid itself.
  core::onMouseUp(GridArt->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatArticol, button, shift); });
  connect(GridArt, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // This error number is dropped without a message; every other one goes to the common error
    // box.
    if (number == 7007) return;
    // The grid's signal has no flag for suppressing the box, so a local one stands in for the
    // reference DataErrorBox expects.
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
}

// Creates the card's fields and binds them to DatArticol's current record. The price block is
// built halfway through because the captions at the end refer to its total boxes.
void frmPrdArt::buildCard(QWidget* tab) {
  // Names the column twice: once as the box's data field and once in the binding that ties it to
  // DatArticol.
  auto bound = [this](ui::MaskEdBox* b, const char* field) {
    ui::SetDataField(b, QString::fromLatin1(field));
    ui::FieldBinding::bind(b, DatArticol, QString::fromLatin1(field));
  };
  MaskEdBox36 = upperBox(tab, "MaskEdBox36", 15);
  MaskEdBox37 = upperBox(tab, "MaskEdBox37", 15);
  MaskEdBox38 = upperBox(tab, "MaskEdBox38", 50);
  MaskEdBox3 = upperBox(tab, "MaskEdBox3", 15, "Codice Disegno");
  bound(MaskEdBox36, "CODICE");
  bound(MaskEdBox37, "CODICE1");
  bound(MaskEdBox38, "DESCRIZION");
  bound(MaskEdBox3, "CODDS");
  // The code starts disabled, so typing on the card can't alter the CODICE of an existing article
  // until other code enables the box.
  MaskEdBox36->setEnabled(false);
  ui::Move(MaskEdBox36, 2400, 120, 1700, 315);
  ui::Move(MaskEdBox37, 4200, 120, 1700, 315);
  ui::Move(MaskEdBox38, 2400, 500, 4300, 315);
  ui::Move(MaskEdBox3, 8100, 500, 1700, 315);
  Text5 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text5"));
  ui::SetDataField(Text5, QStringLiteral("NOTE"));
  ui::FieldBinding::bind(Text5, DatArticol, QStringLiteral("NOTE"));
  ui::Move(Text5, 2400, 880, 7400, 315);
  DBCombo5 = new docdialogs::DBList(tab, QStringLiteral("DBCombo5"), DatCateg,
                                    QStringLiteral("XXX"), QStringLiteral("CODICE"));
  DBCombo6 = new docdialogs::DBList(tab, QStringLiteral("DBCombo6"), DatMarche,
                                    QStringLiteral("MARCA"), QStringLiteral("CODICE"));
  // The choices come from DatCateg and DatMarche, but the chosen value belongs to the article: the
  // combos are bound to its CODICE_CAT and CODICE_MARC.
  for (auto [combo, field] :
       {std::pair{DBCombo5, "CODICE_CAT"}, std::pair{DBCombo6, "CODICE_MARC"}}) {
    ui::SetDataField(combo, QString::fromLatin1(field));
    ui::FieldBinding::bind(combo, DatArticol, QString::fromLatin1(field));
    combo->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
  }
  ui::Move(DBCombo5, 2400, 1260, 2500, 315);
  ui::Move(DBCombo6, 5900, 1260, 2500, 315);
  Text3 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text3"));
  ui::SetDataField(Text3, QStringLiteral("CODICE_MRC1"));
  ui::FieldBinding::bind(Text3, DatArticol, QStringLiteral("CODICE_MRC1"));
  // The group can't be typed; the field only displays what is in CODICE_MRC1.
  Text3->setReadOnly(true);
  Text3->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
  ui::Move(Text3, 2400, 1640, 2500, 315);
  Command13 = ui::newControl<QPushButton>(tab, QStringLiteral("Command13"));
  ui::Move(Command13, 4950, 1640, 400, 315);
  core::ActBarIco(Command13, QString(), {QStringLiteral("Legend")}, 10);

  // Must run before the captions of the totals below, which take their boxes from netBox and
  // vatBox.
  buildPriceBlock(tab);
  MaskEdBox33 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox33"));
  bound(MaskEdBox33, "FISSOIVATO");
  MaskEdBox33->setToolTip(QStringLiteral("(per Vendita con Scontrini)"));
  MaskEdBox33->setFormat(QStringLiteral("#,##0.00"));
  ui::Move(MaskEdBox33, 10500, 2700, 1300, 315);

  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"), QStringLiteral("Auto"));
  Check1->setToolTip(QStringLiteral("Attiva autocodifica ..."));
  ui::Move(Check1, 6000, 120, 1000, 330);
  MaskEdBox2 = ui::newNumberBox(tab, QStringLiteral("MaskEdBox2"), 2);
  ui::Move(MaskEdBox2, 7000, 120, 500, 315);
  MaskEdBox2->hide();
  const QString autoCda = core::session().AutoCda;
  // Looks at the ten characters after the first five. If any of them is not blank the "Auto" box
  // is hidden; a setting of five characters or fewer yields an empty piece and leaves the box
  // visible.
  if (!autoCda.mid(5, 10).trimmed().isEmpty()) Check1->hide();
  Stoplight = ui::newLabel(tab, QStringLiteral("Stoplight"), QString());
  ui::Move(Stoplight, 12500, 120, 500, 500);
  Stoplight->hide();

  // Each field's caption on its line before it; the totals and the fixed price under their
  // headings.
  struct Beside {
    const char* name;
    const char* caption;
    // An initializer_list only refers to its elements. Those written in the table below live as
    // long as the table, so an entry must not be kept beyond this method.
    std::initializer_list<QWidget*> fields;
  };
  // The first field of each entry is the one the caption is placed beside, so its position in the
  // braces matters. "Label36" covers both code boxes but stands before MaskEdBox36.
  const Beside beside[] = {{"Label36", "Codice ..... 2° Codice", {MaskEdBox36, MaskEdBox37}},
                           {"Label38", "Descrizione", {MaskEdBox38}},
                           {"Label39", "Cod. Disegno", {MaskEdBox3}},
                           {"Label40", "Note", {Text5}},
                           {"Label41", "Categoria", {DBCombo5}},
                           {"Label42", "Marca", {DBCombo6}},
                           {"Label43", "Gruppo Mrc.", {Text3}}};
  for (const Beside& b : beside)
    ui::PlaceBeside(
        ui::newCaption(tab, QString::fromLatin1(b.name), QString::fromUtf8(b.caption), b.fields),
        *b.fields.begin());
  QLabel* total = ui::newCaption(tab, QStringLiteral("Label84"), QStringLiteral("Totale"),
                                 {netBox[0], netBox[1], netBox[2], netBox[3], netBox[4]});
  QLabel* withVat = ui::newCaption(tab, QStringLiteral("Label85"), QStringLiteral("Totale Ivato"),
                                   {vatBox[0], vatBox[1], vatBox[2], vatBox[3], vatBox[4]});
  QLabel* fixed =
      ui::newCaption(tab, QStringLiteral("Label86"), QStringLiteral("Fisso Ivato"), {MaskEdBox33});
  ui::PlaceAbove(total, netBox[0]);
  ui::PlaceAbove(withVat, vatBox[0]);
  ui::PlaceAbove(fixed, MaskEdBox33);
}

// Builds five rows of six boxes: price, three percentages and two totals. Five rows serve ten sale
// lists, so the scroll bar's two positions stand for two pages.
void frmPrdArt::buildPriceBlock(QWidget* tab) {
  // The array index is the row on screen, while the designed names run downwards: row 0 is
  // MaskEdBox66 and row 4 is MaskEdBox48. Code should go through the row arrays and not work a row
  // out from a name.
  const char* prices[] = {"MaskEdBox66", "MaskEdBox65", "MaskEdBox64", "MaskEdBox49",
                          "MaskEdBox48"};
  const char* firsts[] = {"MaskEdBox71", "MaskEdBox70", "MaskEdBox69", "MaskEdBox68",
                          "MaskEdBox67"};
  const char* seconds[] = {"MaskEdBox99", "MaskEdBox98", "MaskEdBox97", "MaskEdBox96",
                           "MaskEdBox95"};
  const char* fourths[] = {"MaskEdBox113", "MaskEdBox112", "MaskEdBox111", "MaskEdBox110",
                           "MaskEdBox109"};
  const char* nets[] = {"MaskEdBox81", "MaskEdBox80", "MaskEdBox79", "MaskEdBox78", "MaskEdBox77"};
  const char* vats[] = {"MaskEdBox76", "MaskEdBox75", "MaskEdBox74", "MaskEdBox73", "MaskEdBox72"};
  for (size_t r = 0; r < 5; ++r) {
    // Rows are 360 twips apart: row 0 starts at 2700 and row 4 at 2700 + 4 * 360 = 4140. With
    // boxes 315 high that leaves a gap of 45.
    const double top = 2700 + 360.0 * double(r);
    auto make = [&](const char* name, double left, double width, const char* format) {
      auto* b = new ui::MaskEdBox(tab, QString::fromLatin1(name));
      b->setFormat(QString::fromLatin1(format));
      ui::Move(b, left, top, width, 315);
      return b;
    };
    // The discount and mark-up columns start where their heading stands in each view.
    priceBox[r] = make(prices[r], 2900, 1400, "#,##0.00");
    firstBox[r] = make(firsts[r], 4365, 750, "##.00");
    secondBox[r] = make(seconds[r], 5160, 750, "##.00");
    fourthBox[r] = make(fourths[r], 5960, 750, "##.00");
    netBox[r] = make(nets[r], 7250, 1300, "#,##0.00");
    vatBox[r] = make(vats[r], 8600, 1300, "#,##0.00");
    // Only the columns the user fills in are tied to DatArticol. The two totals are left out and
    // made read-only, as they show results and not stored values.
    for (ui::MaskEdBox* b : {priceBox[r], firstBox[r], secondBox[r], fourthBox[r]})
      ui::FieldBinding::bind(b, DatArticol, QString());
    netBox[r]->setReadOnly(true);
    vatBox[r]->setReadOnly(true);
  }
  VScroll2 = ui::newControl<QScrollBar>(tab, QStringLiteral("VScroll2"));
  VScroll2->setOrientation(Qt::Vertical);
  // Position 1 is the first page of five lists, position 2 the second.
  VScroll2->setRange(1, 2);
  VScroll2->setValue(1);
  // The height of 1800 is five rows of 360, so the bar runs alongside the whole block.
  ui::Move(VScroll2, 9950, 2700, 255, 1800);
  Option2 = ui::newControl<QRadioButton>(tab, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("Listini Vendita (Sc.%)"));
  // Radio buttons with the same parent exclude each other, so the card starts in the discount view
  // and checking Option1 clears this one.
  Option2->setChecked(true);
  Option1 = ui::newControl<QRadioButton>(tab, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("Listini Vendita (Ric.%)"));
  ui::Move(Option2, 2400, 2030, 2500, 315);
  ui::Move(Option1, 5000, 2030, 2500, 315);
  // The headings of the price and discount columns, and the list numbers of the page beside
  // the rows, one a line.
  Label83 = ui::newCaption(tab, QStringLiteral("Label83"), QStringLiteral("Listino"),
                           {priceBox[0], priceBox[1], priceBox[2], priceBox[3], priceBox[4]});
  Label17 =
      ui::newCaption(tab, QStringLiteral("Label17"), QStringLiteral("Sc.% ... 2°Sc. ... 3°Sc."),
                     {firstBox[0], firstBox[1], firstBox[2], firstBox[3], firstBox[4]});
  // Label17 heads three columns, so the boxes of the second and third are attached to it after
  // creation.
  ui::SetCaption(Label17, {secondBox[0], secondBox[1], secondBox[2], secondBox[3], secondBox[4]});
  ui::SetCaption(Label17, {fourthBox[0], fourthBox[1], fourthBox[2], fourthBox[3], fourthBox[4]});
  Label3 = ui::newCaption(tab, QStringLiteral("Label3"), QStringLiteral("1 2 3 4 5"),
                          {priceBox[0], priceBox[1], priceBox[2], priceBox[3], priceBox[4]});
  ui::Move(Label83, 2900, 2420, 1400, 255);
  ui::Move(Label17, 4365, 2420, 2500, 255);
  ui::Move(Label3, 2600, 2700, 250, 1800);
}

// Prepares formats, order, filter and row limit before the data is opened. A code selects that
// article alone, with no order and no limit. Without a code, the configured filter applies when
// QrySel is off; with QrySel on there is no filter, and FastExe decides whether the list starts
// empty or complete.
void frmPrdArt::prepareList(const QString& code) {
  core::Session& s = core::session();
  QString format;
  for (QWidget* w : {static_cast<QWidget*>(MaskEdBox33)}) core::GestNumDecD(w, format);
  for (size_t r = 0; r < 5; ++r)
    for (QWidget* w : {static_cast<QWidget*>(priceBox[r]), static_cast<QWidget*>(netBox[r]),
                       static_cast<QWidget*>(vatBox[r])})
      core::GestNumDecD(w, format);
  QString order = listOrder();
  QString filter;
  if (code.isEmpty() && !s.QrySel) filter = configuredFilter();
  if (!code.isEmpty()) {
    // The code comes from the caller, so it is inserted as a quoted literal and not as raw text.
    filter = QStringLiteral(" WHERE CODICE = ") + db::sql::quoteText(code);
    order.clear();
  }
  // Stays on through the whole opening; shown() switches it off.
  setBusy(true);
  // NUMERO is not among the grid's columns, so it is added to the selected fields by hand. StrAdo0
  // keeps the field list for later statements.
  StrAdo0 = core::CampiGrid(GridArt) + QStringLiteral(", tbArticoli.NUMERO");
  // The condition covers all three tests before the "?": 0 rows only when there is no code and
  // both FastExe and QrySel are on, otherwise -1, which means no limit.
  const int limit = code.isEmpty() && s.FastExe && s.QrySel ? 0 : -1;
  listSql_ = listStatement(StrAdo0, QString(), filter, order, limit);
}

// Runs once the data controls are open, because the work recordset borrows DatArticol's connection
// without testing for a recordset. LIMIT 0 opens it with no rows.
void frmPrdArt::opened() {
  recsetclone = db::Recordset::create();
  recsetclone->Open(QStringLiteral("SELECT NUMERO FROM tbArticoli LIMIT 0"),
                    DatArticol->recordset()->ActiveConnection(), db::adOpenForwardOnly,
                    db::adLockReadOnly);
  MaskEdBox15->setToolTip(core::DizionMsg(core::session().FindA == 4 ? 902 : 901));
}

// Ends the busy state begun in prepareList and puts the cursor in the preferred search field:
// FindA 1 is the code, 2 the description, 3 the second code, and any other value the composite
// field.
void frmPrdArt::shown() {
  tool(QStringLiteral("Uscita"))->setEnabled(true);
  setBusy(false);
  QLineEdit* focus = MaskEdBox15;
  switch (core::session().FindA) {
    case 1:
      focus = MaskEdBox52;
      break;
    case 2:
      focus = MaskEdBox53;
      break;
    case 3:
      focus = MaskEdBox14;
      break;
    default:
      break;
  }
  focus->setFocus();
}

// Builds a new statement for the deposit chosen at this moment and runs it on DatArticol. listSql_
// is not touched: it keeps the statement the window was opened with.
void frmPrdArt::reopenList(const QString& select, const QString& condition, const QString& order,
                           int limit) {
  QString sql = listStatement(select, suffix(), condition, order, limit);
  QString none;
  core::QueryDB2(DatArticol, QString(), sql, none);
}

void frmPrdArt::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    // Activation may come before the data is open; without a recordset there is nothing to
    // refresh.
    if (!DatArticol->recordset()) return;
    core::AdoFormAct(0, DatArticol, Bloccato != 0);
    // Reads the rows again on each activation, but only when the session asks for it and the
    // recordset is open.
    if (core::session().RiDisArt && DatArticol->recordset()->isOpen())
      DatArticol->recordset()->Requery();
  });
}

void frmPrdArt::ActiveBarPrc_ToolClick(const QString& name) {
  // Keeps the busy mark on exactly as long as the action runs; the action must therefore finish
  // before returning.
  auto marked = [this](const std::function<void()>& run) {
    setBusy(true);
    run();
    setBusy(false);
  };
  // Holds off the clicked tool and the grid during the action, so that neither a second click nor
  // a change of row can interfere with it.
  auto guarded = [this, name](const std::function<void()>& run) {
    ui::Tool* t = tool(name);
    // Taking the focus away from the current field lets its leaving code run before the action
    // starts.
    setFocus();
    t->setEnabled(false);
    GridArt->setEnabled(false);
    core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), run);
    t->setEnabled(true);
    GridArt->setEnabled(true);
  };
  // Several handlers capture marked and guarded by reference. They are valid only while this
  // method is running, so they must not be stored for later use.
  core::runTool(name, {{"Crea", [this] { NewArt(); }},
                       {"Cancella", [&] { guarded([this] { CancellaArt(); }); }},
                       {"Duplica", [&] { guarded([this] { DuplicaArt(); }); }},
                       {"Ricerca", [&] { marked([this] { CondizArt(); }); }},
                       {"Calcola",
                        [&] {
                          guarded([this] {
                            QVariantList args{QVariant::fromValue<QObject*>(this)};
                            core::openWindow(QStringLiteral("CalcolaArticoli"), args);
                          });
                        }},
                       {"Stampa",
                        [&] {
                          marked([this] {
                            QVariantList args{QVariant::fromValue<QObject*>(this)};
                            core::openWindow(QStringLiteral("StampaArticoli"), args);
                          });
                        }},
                       {"Exp. Word", [this] { exportList(1); }},
                       {"Exp. Excel", [this] { exportList(2); }},
                       {"Exp. Html", [this] { exportList(3); }},
                       {"Uscita", [this] { Uscita(); }},
                       {"Ordina", [this] { Ordina(); }},
                       {"Listini Clienti", [&] { guarded([this] { ApriListiniClienti(); }); }}});
}

// The mode follows the toolbar: 1 Word, 2 Excel, 3 Html. The report is given the same data control
// the grid shows, together with the session's print settings.
void frmPrdArt::exportList(int mode) {
  core::Session& s = core::session();
  int modal = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("Articoli.rpt");
  QString selection;
  print::RptData list;
  list.control = DatArticol;
  print::StampRpt(modal, mode, printIt, path, list, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Esc closes the window from the list and returns to the list from the card, unless the list tab
// is disabled, in which case it does nothing. F4 and F8 act as their tools. The other keys from F1
// to F12 are swallowed, and everything else goes to the base class.
void frmPrdArt::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    if (SSTab1->Tab() == 0)
      Uscita();
    else if (SSTab1->isTabEnabled(0))
      SSTab1->setTab(0);
  } else if (key == Qt::Key_F4) {
    ui::Tool* create = tool(QStringLiteral("Crea"));
    // Tested here so that the shortcut does nothing while the button itself is held off.
    if (create->enabled()) create->click();
  } else if (key == Qt::Key_F8) {
    tool(QStringLiteral("Stampa"))->click();
  } else if (key < Qt::Key_F1 || key > Qt::Key_F12) {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

void frmPrdArt::closeEvent(QCloseEvent* event) {
  // The close box on the card goes back to the list; "Uscita" and Esc come from the list.
  if (event->spontaneous() && SSTab1->Tab() == 1) {
    event->ignore();
    if (SSTab1->isTabEnabled(0)) SSTab1->setTab(0);
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

void frmPrdArt::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, 14050, 9270, true, GridArt, DatArticol, 780, 2925, nullptr, nullptr, 1215,
                    0);
}

// The order counts: the description is treated while the card is still showing, and the record
// lock is released through ConnBlocco before that connection is closed.
void frmPrdArt::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (SSTab1->Tab() == 1) core::SostApici(MaskEdBox38);
  });
  // The counterpart of toolsOff in ApriArticoli: a main tool added there must be enabled again
  // here, or it stays off after closing.
  enableMainTool(QStringLiteral("Anagrafiche"), QStringLiteral("Articoli"));
  enableMainTool(QStringLiteral("zToolbar1"), QStringLiteral("Articoli"));
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    // Nonzero means that this window still holds the record lock.
    if (Bloccato != 0) {
      QString position;
      core::SBlockRdAdoTB(ConnBlocco, DatArticol, TestoCmd, Bloccato, position, QVariant());
    }
  });
  // Both pointers are tested because the window can be unloaded without either having been set.
  if (recsetclone && recsetclone->isOpen()) recsetclone->Close();
  if (ConnBlocco) ConnBlocco->Close();
  ConnBlocco.reset();
}

// ---- Opening -------------------------------------------------------------------------------

int ApriArticoli(const QString& code) {
  using core::DataOpen;
  // Describes the opening as data and callbacks, which core::runOpener carries out. The casts to
  // frmPrdArt rely on the window name below being registered with that class by
  // registerArticleWindow.
  core::OpenerShape s;
  s.name = QStringLiteral("ApriArticoli");
  s.window = QStringLiteral("frmPrdArt");
  s.key = QStringLiteral("Uno");
  s.tag = QStringLiteral("Articoli di magazzino");
  s.caption = core::CaptionSource::fromMessage(1393);
  // The code is captured by value, so the callback doesn't depend on the caller's string.
  s.prepare = [code](QWidget* w) { static_cast<frmPrdArt*>(w)->prepareList(code); };
  // Keeps only the pointer, so it must be given string literals and not a temporary buffer.
  auto fixed = [](const char* sql) { return [sql](QWidget*) { return QString::fromLatin1(sql); }; };
  const QString articoli = QStringLiteral("ARTICOLI.mdf");
  const QString varie = QStringLiteral("VARIE.mdf");
  // DatArticol's statement is fetched by a callback because prepareList has not composed it yet
  // when this table is built. The statements with LIMIT 0 open their controls without rows; the
  // categories are restricted to those whose SOTTOCATEGORIA is null or blank.
  s.data = {
      {QStringLiteral("DatArticol"), articoli, false,
       [](QWidget* w) { return static_cast<frmPrdArt*>(w)->listSql(); }},
      {QStringLiteral("DatCateg"), varie, true,
       fixed("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NULL OR RTrim(SOTTOCATEGORIA) = '' "
             "ORDER BY XXX")},
      {QStringLiteral("DatMarche"), varie, true, fixed("SELECT * FROM tbMarche ORDER BY MARCA")},
      {QStringLiteral("DatCodA"), articoli, false, fixed("SELECT * FROM tbCodAlt LIMIT 0")},
      {QStringLiteral("DatVar"), articoli, false,
       fixed("SELECT * FROM tbVarianti ORDER BY VAR LIMIT 0")},
      {QStringLiteral("DatCodQta"), articoli, false, fixed("SELECT * FROM tbCodici LIMIT 0")},
      {QStringLiteral("DatFor"), articoli, false, fixed("SELECT NUMERO FROM tbArtForn LIMIT 0")}};
  s.opened = [](QWidget* w) { static_cast<frmPrdArt*>(w)->opened(); };
  s.toolsOff = {{QStringLiteral("Anagrafiche"), QStringLiteral("Articoli")},
                {QStringLiteral("zToolbar1"), QStringLiteral("Articoli")}};
  s.edition = 0;
  s.shown = [](QWidget* w) { static_cast<frmPrdArt*>(w)->shown(); };
  return core::runOpener(s);
}

// Has to run before ApriArticoli is used, as the opener refers to the window by this name.
void registerArticleWindow() { core::registerWindow<frmPrdArt>(QStringLiteral("frmPrdArt")); }

void registerArticleOpener() {
  // The article code is the third argument. If the list is shorter, value(2) gives an invalid
  // variant and so an empty code, which opens the general list.
  core::registerWindowOpener(
      QStringLiteral("ApriArticoli"), QStringLiteral("frmPrdArt"),
      [](QVariantList& args) { return ApriArticoli(args.value(2).toString()); });
}

}  // namespace articles
