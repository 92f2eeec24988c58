// The card of the order window: its three toolbars (header, rows, availability) with their
// tools by identifier and name and their pictures, the columns of the rows grid, and what
// differs on them by kind.

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <span>

#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docengine/stock.h"
#include "docengine/windowcontrols.h"
#include "orders/frmPrdPO.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace orders {

namespace ui = platform::ui;

namespace {

// One row of a toolbar table. orderBand turns the rows into tools and setBandTool looks them up
// again by name, so a name must be unique within its table and match the text used in the lookups
// and picture lists.
struct BandTool {
  int id;
  const char* name;
  ui::ToolType type;
  const char* toolTip;
  bool enabled;  // at design
  bool built;    // its command is built: a tool whose command is not stays disabled
};

// The header toolbar, in index order; its commands come with the header dialogs.
constexpr BandTool kHeadTools[] = {
    {0, "Cli.", ui::ToolType::Button, "Clienti", true, true},
    {1, "Altre Sedi", ui::ToolType::Button, "Altre sedi", true, true},
    {2, "Dati Trasp.", ui::ToolType::Button, "Dati trasporto", true, true},
    {3, "Allegati", ui::ToolType::Button, "Documenti Allegati", true, true},
    {4, "For.", ui::ToolType::Button, "Fornitori", true, true},
    {5, "Altro", ui::ToolType::Button, "Altro", false, true},
    {6, "Dati Cont.", ui::ToolType::Button, "Dati contabili", true, true},
    {7, "Altra Destinazione", ui::ToolType::Button, "Altra Destinazione o Mandante", false, true},
    {8, "Scadenz.", ui::ToolType::Button, "Scadenzari", true, true},
    {9, "Sep1", ui::ToolType::Separator, "", true, true},
};

// The row toolbar, in its order on the band.
constexpr BandTool kRowTools[] = {
    {1, "Articoli", ui::ToolType::Button, "Articoli (F2)", true, true},
    {0, "Spazio", ui::ToolType::Button, "Spazio", true, true},
    {2, "Cancella", ui::ToolType::Button, "Cancella", true, true},
    {8, "Dettaglio Riga", ui::ToolType::Button, "Dettaglio Riga", true, true},
    {5, "Auto Art.", ui::ToolType::Check, "Auto Articoli", true, true},
    {6, "Calcola", ui::ToolType::Button, "Calcola Documento", true, true},
    {24, "Sep1", ui::ToolType::Separator, "", true, true},
    {9, "Inverti Q.tà", ui::ToolType::Button,
     "Inversione Valori di Q.tà Cons. (esclusi record evasi)", true, true},
    {11, "Eseguito", ui::ToolType::Check, "Riga Evasa", true, true},
    {12, "Escluso", ui::ToolType::Check, "Riga Esclusa dal Calcolo (Omaggio)", true, true},
    {25, "Sep2", ui::ToolType::Separator, "", true, true},
    {17, "Deposito", ui::ToolType::Combo, "Deposito", true, true},
    {18, "Note", ui::ToolType::Button, "Inserisce note formattate", true, true},
    {19, "Etichette", ui::ToolType::Button, "Stampa Etichette", false, true},
    {26, "FatturaElettronica", ui::ToolType::Button, "Fattura Elettronica", true, true},
    {27, "FE_Note", ui::ToolType::Check, "Riga di note (Fattura Elettronica)", true, true},
};

// The availability toolbar. "Situazione" opens the stock lots of the articles' area and
// "Tracciabilità" the planning detail of production engineering: each stays off until its
// opener is there.
constexpr BandTool kAvailabilityTools[] = {
    {0, "Stampa Disp.", ui::ToolType::Button, "Stampa disponibilità di consegna (Back-Order)",
     false, true},
    {1, "Disponib.", ui::ToolType::Button, "Inserisce disponibilità attuale (Back-Order)", false,
     true},
    {2, "Situazione", ui::ToolType::Button, "Situazione di Carico", false, true},
    {3, "Sep1", ui::ToolType::Separator, "", true, true},
    {4, "Tracciabilità", ui::ToolType::Button, "Dettaglio Tracciabilità Ordini Cliente", false,
     true},
    {5, "Modifica", ui::ToolType::Button, "", false, true},
};

// One column of the rows grid. The position in the table below becomes the column's index, and
// bandLayout and NomiCol address columns by that number, so inserting or moving an entry means
// changing those numbers too.
struct RowColumn {
  const char* caption;
  const char* field;
  bool visible;
};
// The rows grid by index.
constexpr RowColumn kRowColumns[] = {
    {"NUMERO_DOC", "NUMERO_DOC", false},
    {"Cod. Padre", "CODICE1", true},
    {"Codice", "CODICE", true},
    {"Descrizione", "DESCRIZION", true},
    {"U.M.", "UNITA_MIS1", true},
    {"Q.tà-Ord", "QUANTITA2", true},
    {"Residuo", "QUANTITA", true},
    {"Consegn.", "QUANTITA1", true},
    {"Acquisto", "PREZZ_ACQU", true},
    {"Sc.%", "SCON_RICAR", true},
    {"2°Sc.%", "SCONTO1", true},
    {"3°Sc.%", "SCONTO2", true},
    {"F.M.", "FATMLT1", false},
    {"Totale Unit.", "PREZZ_SCONT", true},
    {"Totale", "PREZZ_VEND", true},
    {"Iva", "CODICE_IVA", true},
    {"Totale Ivato", "PREZZ_IVATO", true},
    {"Data Cons.", "DATACONS", true},
    {"Rev.", "REVV", false},
    {"ALIQCOD", "ALIQCOD", false},
    {"NUMERO", "NUMERO", false},
    {"PERC_IND", "PERC_IND", false},
};

// Builds one toolbar with a single band and adds the tools in table order, which sets their place
// on the band; the id plays no part in it. In the row toolbar, for instance, id 1 comes before id
// 0.
ui::ToolBands* orderBand(QWidget* parent, QBoxLayout* layout, const char* name,
                         std::span<const BandTool> tools) {
  auto* bar = new ui::ToolBands(parent, layout, QLatin1String(name));
  ui::Band* band = bar->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const BandTool& t : tools) {
    const QString toolName = QString::fromUtf8(t.name);
    // The name doubles as the caption, which the confirmation questions of the availability
    // commands show. A tool starts enabled only if it is both enabled at design and built.
    band->addTool(toolName, {.caption = toolName,
                             .id = t.id,
                             .type = t.type,
                             .description = QString::fromUtf8(t.toolTip),
                             .toolTip = QString::fromUtf8(t.toolTip),
                             .enabled = t.enabled && t.built});
  }
  return bar;
}

// Finds a table row by tool name, or null when the table has none. The names are decoded as UTF-8
// because some hold accented letters, such as "Tracciabilità"; a Latin-1 comparison would miss
// them.
const BandTool* bandTool(std::span<const BandTool> tools, const QString& name) {
  for (const BandTool& t : tools)
    if (QString::fromUtf8(t.name) == name) return &t;
  return nullptr;
}

// The designed state of a tool, kept off while its command is not built.
void setBandTool(ui::Tool* tool, std::span<const BandTool> tools, bool enabled) {
  // A lookup that found no tool is passed on as null and ignored here, so callers need not test
  // it.
  if (!tool) return;
  const BandTool* t = bandTool(tools, tool->name());
  // The table's enabled column is not consulted, since it gives the state at creation only.
  // "Etichette" is designed off but built, so passing true turns it on. A tool missing from the
  // table follows the argument alone.
  tool->setEnabled(enabled && (!t || t->built));
}

}  // namespace

// Creates the three toolbars side by side in one grid row spanning three columns, then sets their
// pictures and fills the deposit combo. It has to run before headTool, rowTool, availabilityTool
// or bandLayout, which use the bars without a null test.
void frmPrdPO::buildBands(QWidget* tab, QGridLayout* grid, int row) {
  auto* bands = new QHBoxLayout;
  ActiveBar21 = orderBand(tab, bands, "ActiveBar21", kHeadTools);
  ActiveBarPP = orderBand(tab, bands, "ActiveBarPP", kRowTools);
  ActiveBarPP1 = orderBand(tab, bands, "ActiveBarPP1", kAvailabilityTools);
  grid->addLayout(bands, row, 0, 1, 3);

  // Each entry pairs a tool name with a picture name, separated by a comma. The last argument
  // holds for the whole call, so the tools of one bar are spread over several calls by its value.
  core::ActBarIco(ActiveBarPP1, core::kBand,
                  {QStringLiteral("Stampa Disp.,Print"), QStringLiteral("Situazione,Edit"),
                   QStringLiteral("Tracciabilità,Legend")},
                  0);
  core::ActBarIco(ActiveBarPP1, core::kBand,
                  {QStringLiteral("Disponib.,Item1"), QStringLiteral("Modifica,Details")}, 2);
  core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("Dati Trasp.,Transport")}, 1);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Dati Cont.,Data"), QStringLiteral("Scadenz.,Bank"),
                   QStringLiteral("Altre Sedi,File"), QStringLiteral("Altra Destinazione,Legend"),
                   QStringLiteral("Altro,Legend")},
                  0);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Cli.,Customer"), QStringLiteral("For.,Supplier"),
                   QStringLiteral("Allegati,AddOn")},
                  2);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Articoli,Articles"), QStringLiteral("Auto Art.,Testo"),
                   QStringLiteral("Calcola,Calculate"), QStringLiteral("Eseguito,Select"),
                   QStringLiteral("Note,Legend")},
                  0);
  core::ActBarIco(ActiveBarPP, core::kBand,
                  {QStringLiteral("Spazio,Space_Record"), QStringLiteral("Cancella,Delete_Record"),
                   QStringLiteral("Dettaglio Riga,Details"), QStringLiteral("Inverti Q.tà,Undo"),
                   QStringLiteral("Etichette,Barcode"), QStringLiteral("FE_Note,Item1")},
                  2);
  core::ActBarIco(ActiveBarPP, core::kBand, {QStringLiteral("Escluso,New")}, 1);
  core::ActBarIco(ActiveBarPP, core::kBand, {QStringLiteral("FatturaElettronica,FV")}, 3);
  // The article search comes with its own window.
  core::applyOpenerAvailability(rowTool(QStringLiteral("Articoli")), QStringLiteral("frmSeekA"));

  // The deposits the document may move, the main one first.
  docengine::ComboToolChooser deposits(rowTool(QStringLiteral("Deposito")));
  // The chooser wraps the "Deposito" combo tool, so GestDepp works on the toolbar's combo through
  // it. The tool must therefore exist already, which orderBand has seen to above.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] { docengine::GestDepp(deposits); });
}

// Adds the grid columns in table order and gives them their captions, visibility, formats and
// widths. It must run before bandLayout and NomiCol, which adjust columns by index according to
// the kind and the current document.
void frmPrdPO::buildRowColumns() {
  const core::Session& s = core::session();
  int i = 0;
  for (const RowColumn& c : kRowColumns) {
    const QString field = QLatin1String(c.field);
    GridMovv->Columns().Add(i).setDataField(field);
    GridMovv->Columns()[i].setCaption(QString::fromUtf8(c.caption));
    GridMovv->Columns()[i].setVisible(c.visible);
    // The quantity test comes first, so a field that passed both tests would take the quantity
    // format. Quantities and prices have separate decimal settings, NumDecQ and NumDecD; a field
    // that passes neither test gets no format here.
    if (core::IsColonnaQuant(field))
      GridMovv->Columns()[i].setNumberFormat(core::FormatoQuant(s.NumDecQ));
    else if (core::IsColonnaPrezzo(field))
      GridMovv->Columns()[i].setNumberFormat(core::FormatoPrezzi(s.NumDecD));
    ++i;
  }
  // Column 17 is DATACONS. The format splits a number into pairs of digits, so 250131 reads
  // 25-01-31, and the leading 0 keeps a zero in front of a five-digit number.
  GridMovv->Columns()[17].setNumberFormat(QStringLiteral("0#-##-##"));
  // Column 15 is CODICE_IVA, the column whose cells offer a button.
  GridMovv->Columns()[15].setButton(true);
  // Widths come from the session only when positive; otherwise the columns keep the width they
  // have. Columns 1 and 2, the parent code and the code, share one width, and column 3 is the
  // description.
  if (s.DimCod > 0)
    for (int c : {1, 2}) GridMovv->Columns()[c].setWidth(s.DimCod);
  if (s.DimDes > 0) GridMovv->Columns()[3].setWidth(s.DimDes);
  // Cells cannot be edited in the grid itself. Code that changes rows goes through the recordset
  // of DatMovv instead, as ElabDispp does for QUANTITA1.
  GridMovv->setAllowUpdate(false);
  core::ApplyGridFonts(GridMovv);
}

// Adapts the toolbars and columns to one kind of document. It sets most states in both directions,
// on and off, so a call for another kind replaces what an earlier call left. The bars and columns
// must have been built.
void frmPrdPO::bandLayout(const OrderKind& kind, bool nonConformity) {
  const std::span<const BandTool> rowTools(kRowTools), availability(kAvailabilityTools),
      head(kHeadTools);
  // The type and vrf of a kind are separate codes and both are compared with 6 below, so the two
  // tests must not be swapped or merged.
  const int t = kind.type;
  // Supplier orders (7) and requests for offers (4000) form the supplier side, which decides the
  // availability tools and the revision column.
  const bool supplier = kind.vrf == 7 || kind.vrf == 4000;
  setBandTool(rowTool(QStringLiteral("Etichette")), rowTools, kind.vrf == 6 || kind.vrf == 7);
  if (ui::Tool* fe = rowTool(QStringLiteral("FatturaElettronica"))) fe->setVisible(t == 6);
  // The delivery availability commands serve customer documents; on the supplier side they are
  // off, and the traceability commands further down take their place.
  for (const char* name : {"Stampa Disp.", "Disponib."})
    setBandTool(availabilityTool(QString::fromUtf8(name)), availability, !supplier);
  // Switched on first and then checked against its opener. In the reverse order this call would
  // turn the tool back on even without an opener.
  setBandTool(availabilityTool(QStringLiteral("Situazione")), availability, true);
  core::applyOpenerAvailability(availabilityTool(QStringLiteral("Situazione")),
                                QStringLiteral("SeekSt"));
  for (const char* name : {"Tracciabilità", "Modifica"})
    setBandTool(availabilityTool(QString::fromUtf8(name)), availability, supplier);
  // The opener is checked only on the supplier side, so that on a customer document the tool keeps
  // the off state set just above.
  if (supplier)
    core::applyOpenerAvailability(availabilityTool(QStringLiteral("Tracciabilità")),
                                  QStringLiteral("DettPianif"));
  setBandTool(headTool(QStringLiteral("Altra Destinazione")), head, t == 6);

  const core::Session& s = core::session();
  // Column 12 is FATMLT1, hidden in the table; the values 1, 4 and 6 of the session setting bring
  // it into view.
  GridMovv->Columns()[12].setVisible(s.NoFatMlt == 1 || s.NoFatMlt == 4 || s.NoFatMlt == 6);
  GridMovv->Columns()[18].setVisible(supplier);
  if (supplier) {
    GridMovv->Columns()[18].setCaption(QStringLiteral("Rev."));
    GridMovv->Columns()[18].setDataField(QStringLiteral("REVV"));
  }
  // Columns 6 and 7 are the remaining and the delivered quantity. A request for offers hides both
  // and keeps column 5, the ordered quantity.
  for (int c : {6, 7}) GridMovv->Columns()[c].setVisible(kind.vrf != 4000);
  // The row toolbar of a customer order holds the electronic-invoice tools; the others have
  // their designed width.
  if (QWidget* rows = bandWidget(ActiveBarPP); rows && t != 6)
    rows->setFixedWidth(ui::TwipsToPixelsX(kRowToolbarWidth, rows));
  // Visibility depends on the document, while the enabled state set next depends on the opener, so
  // the button can be visible yet disabled.
  Command1->setVisible(kind.vrf == 7 && nonConformity);
  // The non-conformity command serves while the register window is there.
  Command1->setEnabled(core::hasOpener(QStringLiteral("ApriNonConf")));
  // The check tool starts from the session's setting each time the layout is applied, which
  // overrides a change made by hand since then.
  if (ui::Tool* auto_ = rowTool(QStringLiteral("Auto Art."))) auto_->setChecked(s.AutoArtic);
}

// Gives the widget of a bar's band, or null if the bar has no such band. Callers test the result
// before they set focus or width; the bar itself must not be null.
QWidget* bandWidget(ui::ToolBands* bar) {
  ui::Band* band = bar->band(core::kBand);
  return band ? band->widget() : nullptr;
}

// The three lookups differ only in the bar they search. A name is matched as text, so a misspelt
// one shows up only at run time, and callers that use the tool directly test it for null.
ui::Tool* frmPrdPO::headTool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}
ui::Tool* frmPrdPO::rowTool(const QString& name) const {
  return ActiveBarPP->tool(core::kBand, name);
}
ui::Tool* frmPrdPO::availabilityTool(const QString& name) const {
  return ActiveBarPP1->tool(core::kBand, name);
}

}  // namespace orders
