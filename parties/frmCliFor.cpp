/*
 * Browses customers or suppliers together with their documents of one kind and year, and lets the
 * current counterparty be locked and edited. Choosing a side runs showKind, ElabCF and
 * openCounterparties; the new recordset then fires DatCF_MoveComplete, which fills the header
 * labels and reads the documents. Changing the option, year or status goes through ElabCF without
 * rebuilding the list. The list's statement and values are kept in listSql_ and listValues_,
 * because an edit replaces the list with the single locked row and openList has to bring it back.
 * A lockFlag_ other than 0 means that such an edit is running.
 */
#include "parties/frmCliFor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/typedsearch.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/text/procedure_extra.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/frmPrdPODC.h"
#include "docdialogs/frmPrdPODP.h"
#include "docengine/documents.h"
#include "office/frmGestDocc.h"
#include "office/frmStatBI.h"
#include "parties/cfsearch.h"
#include "parties/cftools.h"
#include "parties/frmClientiAS.h"
#include "parties/panels.h"
#include "pickers/docnote.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stampmod.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

using cftools::anyChars;
using cftools::cfBox;
using cftools::CfTool;
using cftools::cfToolbar;

// The first text of a row is the name by which tool() and toolClick find the tool, so it has to
// stay the same when the caption changes.
const CfTool kCrmMainTools[] = {
    {"Clienti", 0, "Clienti", "Clienti", "Customer", 2, true},
    {"Fornitori", 1, "Fornitori", "Fornitori", "Supplier", 2, true},
    {"Modifica", 3, "Modifica   ", "Attiva Anagrafica selezionata (F2)", "Edit", 0, true},
    {"Anno", 6, "Anno  ", "Anno", "", 0, false, true},
    {"Evaso", 7, "  Stato  ", "Evaso", "", 0, false, true},
    {"Esegue Query", 4, "  Query  ", "", "Run", 0},
    {"BI", 8, "BI", "Business Intelligence", "BI", 3},
    {"Uscita", 5, "Uscita", "", "Exit", 0},
};

const CfTool kCrmCounterpartyTools[] = {
    {"Documenti Esclusi", 5, "Effetti", "Gestione riservata al Nardel Doc.ti", "File", 0},
    {"Dati Cont.", 0, "A.D.", "Dati contabili", "Data", 0},
    {"Scadenz.", 3, "Pagamenti", "", "Bank", 0},
    {"Partitario", 6, "Pagamenti Contabili", "Partitario", "AddMinus", 0},
    {"Email", 4, "E-mail", "E-mail", "Email", 0},
    {"Contratti", 7, "Contratti", "Gestione Contratti", "Work", 0},
    {"Anagrafica bloccata", 1, "Blocca", "", "Locked", 0, true},
};

// "Clienti" here is another tool than the one of the main toolbar: it stands for the
// counterparty's side against "Ordini" for the documents, and showKind changes its caption for
// suppliers.
const CfTool kCrmDocumentTools[] = {
    {"Allegati", 0, "Add-On", "Documenti allegati", "AddOn", 2},
    {"Ordini", 1, "Ordini, Preventivi", "", "Item1", 2, true},
    {"Clienti", 2, "Clienti", "", "Customer", 2, true},
    {"Anteprima", 3, "Anteprima", "Anteprima", "Preview", 0},
    {"Note", 5, "Note", "Note Cliente/Fornitore", "Default", 0},
};

// Switches a toolbar through its bands' widgets and leaves the tools' own enabled flags alone, so
// "Contratti" stays disabled for suppliers when the bar comes on again. A band without a widget is
// skipped.
void setBarOn(ui::ToolBands* bar, bool on) {
  for (ui::Band* band : bar->bands())
    if (band->widget()) band->widget()->setEnabled(on);
}

// The kinds' own kinds of the grid.
enum class CrmGridShape { Orders, Notes, Invoices, Jobs };

// The tables of a kind for a year and a side (customers or suppliers).
struct CrmTables {
  // `head` holds the documents and `rows` their lines. `key` and `area` do not take part in
  // reading them; they identify the kind when the attachments of a document are opened.
  QString head, rows, key;
  int area = 0;
};

}  // namespace

// One row of the table of document kinds. `option` is the index into Option and the number in the
// radio button's name; `tables` turns a two-digit year and the side into the names to read, so a
// new kind needs a row and such a function.
struct CrmDocKind {
  int option;
  const char* caption;
  const char* database;
  CrmGridShape shape;
  bool suppliers;    // suppliers have it too
  bool causalShown;  // column 4 shows DESC_CAUS
  CrmTables (*tables)(const QString& yy, bool suppliers);
};

namespace {

// For suppliers this gives code 7 with key "OF", for customers code 6 with key "OC". The key
// carries no year, unlike those of the notes and invoices.
CrmTables crmOrders(const QString& yy, bool suppliers) {
  const int code = suppliers ? 7 : 6;
  return {docengine::docTable(code, yy), docengine::docRowTable(code, yy),
          suppliers ? QStringLiteral("OF") : QStringLiteral("OC"), suppliers ? 7 : 6};
}
CrmTables crmQuotes(const QString& yy, bool) {
  return {docengine::docTable(5, yy), docengine::docRowTable(5, yy), QStringLiteral("PR"), 5};
}
// The two sides read different tables. With year "24" suppliers get the receiving notes with key
// "Car24" and area 8, customers the delivery notes with the bare key "24" and area 12.
CrmTables crmDeliveryNotes(const QString& yy, bool suppliers) {
  if (suppliers)
    return {docengine::receivingNoteTable(yy), docengine::receivingNoteRowTable(yy),
            QStringLiteral("Car") + yy, 8};
  return {docengine::deliveryNoteTable(QString(), yy),
          docengine::deliveryNoteRowTable(QString(), yy), yy, 12};
}
// With year "24" the key is "FA24" for suppliers and "FV24" for customers, and the area equals the
// document code, 11 or 10.
CrmTables crmDeferredInvoices(const QString& yy, bool suppliers) {
  const int code = suppliers ? 11 : 10;
  return {docengine::docTable(code, yy), docengine::docRowTable(code, yy),
          (suppliers ? QStringLiteral("FA") : QStringLiteral("FV")) + yy, code};
}
CrmTables crmCreditNotes(const QString& yy, bool) {
  return {docengine::docTable(14, yy), docengine::docRowTable(14, yy), QStringLiteral("NA") + yy,
          14};
}
CrmTables crmAccompanyingInvoices(const QString& yy, bool) {
  return {docengine::docTable(13, yy), docengine::docRowTable(13, yy), QStringLiteral("AC") + yy,
          13};
}
// Production quotes and job orders are not numbered document codes: their tables are named from a
// fixed stem and the year, and their areas are 3001 and 3000.
CrmTables crmProductionQuotes(const QString& yy, bool) {
  return {db::sql::tableName(QStringLiteral("tbPrv"), yy),
          db::sql::tableName(QStringLiteral("tbPrvv"), yy), QStringLiteral("P") + yy, 3001};
}
CrmTables crmJobOrders(const QString& yy, bool) {
  return {db::sql::tableName(QStringLiteral("tbCom"), yy),
          db::sql::tableName(QStringLiteral("tbComm"), yy), QStringLiteral("C") + yy, 3000};
}

// In the order of the options on the window.
const CrmDocKind kCrmDocKinds[] = {
    {3, "Ordini", "MOVIMENT", CrmGridShape::Orders, true, false, crmOrders},
    {4, "Preventivi", "MOVIMENT", CrmGridShape::Orders, false, false, crmQuotes},
    {5, "D.D.T.", "BOLLE", CrmGridShape::Notes, true, true, crmDeliveryNotes},
    {1, "Fatture Diff.", "FATTURE", CrmGridShape::Invoices, true, false, crmDeferredInvoices},
    {8, "Note Accred.", "FATTURE", CrmGridShape::Invoices, false, false, crmCreditNotes},
    {7, "Fatture Acc.", "FATTURE", CrmGridShape::Invoices, false, true, crmAccompanyingInvoices},
    {2, "Prev. Produz.", "COMMESSE", CrmGridShape::Jobs, false, false, crmProductionQuotes},
    {6, "Commesse", "COMMESSE", CrmGridShape::Jobs, false, false, crmJobOrders},
};

// The invoices are never filtered by their status.
bool crmInvoiceKind(int option) { return option == 1 || option == 7 || option == 8; }

// A null column reads as an empty text, so callers need just one isEmpty test before they add a
// part.
QString crmTrimmed(const db::RecordsetPtr& rs, const char* field) {
  return rs->field(QLatin1String(field)).Value().toString().trimmed();
}

}  // namespace

// The data controls are created before the grids that show them, and the toolbars before the
// defaults that look their tools up by name. Form_Initialize comes near the end because it fills
// tools and buttons built above. No list is opened here.
frmCliFor::frmCliFor(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCliFor"), QStringLiteral("CRM")) {
  resize(1000, 667);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = cfToolbar(this, layout, "ActiveBarPrc", kCrmMainTools);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { toolClick(t); });
  connect(ActiveBarPrc, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& t) { toolChange(t); });
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));
  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMovv = new db::DataControl(this, QStringLiteral("DatMovv"));

  auto* searches = new QHBoxLayout;
  MaskEdBox11 = cfBox(this, "MaskEdBox11", QString(6, QLatin1Char('#')), "Ricerca per ...");
  MaskEdBox12 = cfBox(this, "MaskEdBox12", anyChars(40, true), "Ricerca per ...");
  searches->addWidget(MaskEdBox11, 1);
  searches->addWidget(MaskEdBox12, 4);
  layout->addLayout(searches);
  GridCF = new ui::DataGrid(this, QStringLiteral("GridCF"));
  GridCF->setToolTip(QStringLiteral("Doppio-click per attivare ..."));
  const char* const columns[][2] = {{"CODICE", "Cod."},
                                    {"CODICE_MRC", "Mrc."},
                                    {"NOMINATIVO", "Nominativo"},
                                    {"TELEFONO", "Telefono"},
                                    {"PERS_RIF", "Referente"}};
  for (int i = 0; i < 5; ++i) {
    GridCF->Columns().Add(i).setDataField(QLatin1String(columns[i][0]));
    GridCF->Columns()[i].setCaption(QLatin1String(columns[i][1]));
  }
  GridCF->setDataSource(DatCF);
  layout->addWidget(GridCF, 1);
  connect(GridCF, &ui::DataGrid::doubleClicked, this, [this] { toggleEdit(); });

  auto* labels = new QHBoxLayout;
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  labels->addWidget(Image1);
  auto* lines = new QVBoxLayout;
  // Fills three member pointers through their addresses; the object name is derived from which
  // pointer is being filled, so the second one becomes "Label2".
  for (QLabel** label : {&Label1, &Label2, &Label3}) {
    *label = ui::newControl<QLabel>(
        this, QStringLiteral("Label") + QString::number(label == &Label1   ? 1
                                                        : label == &Label2 ? 2
                                                                           : 3));
    lines->addWidget(*label);
  }
  labels->addLayout(lines, 1);
  layout->addLayout(labels);

  SSTab1 = new ui::SSTab(this, QStringLiteral("SSTab1"));
  auto* documents = new QWidget;
  auto* docLayout = new QVBoxLayout(documents);
  auto* options = new QHBoxLayout;
  // The buttons appear in the order of the table but are stored by option number, so the first one
  // shown is Option[3]. The numbers run from 1 to 8.
  for (const CrmDocKind& k : kCrmDocKinds) {
    QRadioButton*& o = Option[k.option];
    o = ui::newControl<QRadioButton>(documents,
                                     QStringLiteral("Option") + QString::number(k.option));
    o->setText(QString::fromUtf8(k.caption));
    options->addWidget(o);
    // Listens to clicked, which Qt emits for the user's click and not for setChecked. showKind and
    // ElabCF can therefore move the choice without starting ElabCF again.
    connect(o, &QRadioButton::clicked, this, [this] { ElabCF(4); });
  }
  docLayout->addLayout(options);
  GridMov = new ui::DataGrid(documents, QStringLiteral("GridMov"));
  // setDocumentColumns addresses these columns by position to change their field, caption or
  // width, so the order must be kept in step with it.
  const char* const docColumns[][2] = {{"NUMERO", "Numero"},     {"NUMERO_DOC", "Rif."},
                                       {"DATA", "Data"},         {"RUNDOC", "Evs."},
                                       {"DESC_CAUS", "Causale"}, {"NOMIN_CF", "Nominativo"},
                                       {"TOTXXX", "Totale"},     {"NOTE", "Note"}};
  for (int i = 0; i < 8; ++i) {
    GridMov->Columns().Add(i).setDataField(QLatin1String(docColumns[i][0]));
    GridMov->Columns()[i].setCaption(QLatin1String(docColumns[i][1]));
  }
  // The leading 0 keeps the first digit of a short number: 50307 shows as 05-03-07.
  GridMov->Columns()[2].setNumberFormat(QStringLiteral("0#-##-##"));
  GridMov->setDataSource(DatMov);
  docLayout->addWidget(GridMov, 1);
  ActiveBar22 = cfToolbar(documents, docLayout, "ActiveBar22", kCrmDocumentTools);
  connect(ActiveBar22, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { documentToolClick(t); });
  SSTab1->addTab(documents, QStringLiteral("Ordini, Preventivi, DDT, Allegati ..."));

  auto* conditions = new QWidget;
  auto* condLayout = new QVBoxLayout(conditions);
  auto* filters = new QHBoxLayout;
  const QString thirty = anyChars(30, true);
  MaskEdBox23 = cfBox(conditions, "MaskEdBox23", thirty);
  MaskEdBox24 = cfBox(conditions, "MaskEdBox24", thirty);
  MaskEdBox1 = cfBox(conditions, "MaskEdBox1", thirty);
  // This array, the captions and the button names run in parallel: position i gives one button,
  // its text, its lookup and its box.
  const std::pair<ui::MaskEdBox*, const char*> lookups[] = {{MaskEdBox23, "Categoria - Comm.le"},
                                                            {MaskEdBox24, "Zona - Comm.le"},
                                                            {MaskEdBox1, "Tipologie - Comm.le"}};
  const char* const captions[] = {"Categoria ...", "Zona ...", "Tipologia ..."};
  const char* const buttons[] = {"Command10", "Command1", "Command2"};
  for (int i = 0; i < 3; ++i) {
    auto* b = ui::newControl<QPushButton>(conditions, QLatin1String(buttons[i]));
    b->setText(QLatin1String(captions[i]));
    const QString lookup = QLatin1String(lookups[i].second);
    // The lookup's name is captured by value, since the loop's variable is gone when the button is
    // clicked.
    connect(b, &QPushButton::clicked, this, [this, lookup] { pickers::SeekXXX(lookup, this); });
    filters->addWidget(b);
    filters->addWidget(lookups[i].first, 1);
  }
  condLayout->addLayout(filters);
  ActiveBar31 = cfToolbar(conditions, condLayout, "ActiveBar31", kCrmCounterpartyTools);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { counterpartyToolClick(t); });
  condLayout->addStretch(1);
  SSTab1->addTab(conditions, QStringLiteral("Condizioni"));
  layout->addWidget(SSTab1, 1);
  core::ApplyGridFonts(GridCF);
  core::ApplyGridFonts(GridMov);

  // A move for which AdoNumRec returns something other than 0 is ignored, so the documents are not
  // read for it.
  connect(DatCF, &db::DataControl::moveComplete, this, [this](int reason) {
    if (core::AdoNumRec(DatCF, reason) != 0) return;
    DatCF_MoveComplete();
  });
  // A list read again (a search, the edit lock taken or released) is a move as well.
  connect(DatCF, &db::DataControl::recordsetChanged, this, [this] { DatCF_MoveComplete(); });

  tool(QStringLiteral("Clienti"))->setChecked(true);
  documentTool(QStringLiteral("Ordini"))->setChecked(true);
  Option[3]->setChecked(true);
  // Both bars start off. The document bar follows the presence of a current counterparty, while
  // the counterparty bar comes on only during an edit.
  setBarOn(ActiveBar31, false);
  setBarOn(ActiveBar22, false);
  core::applyOpenerAvailability(counterpartyTool(QStringLiteral("Contratti")),
                                QStringLiteral("VisElencoContratti"));
  core::applyOpenerAvailability(counterpartyTool(QStringLiteral("Scadenz.")),
                                QStringLiteral("ApriScadenzario"));
  connectSearches();
  Form_Initialize();
  // The view shows itself as it loads.
  show();
}

// Fills the icons, the years and the status list, and derives the year suffix that selects the
// document tables. If the years cannot be filled it stops there, before the status list and the
// suffix.
void frmCliFor::Form_Initialize() {
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    for (const char* b : {"Command10", "Command1", "Command2"})
      core::ActBarIco(findChild<QPushButton*>(QLatin1String(b)), QString(),
                      QStringList{QStringLiteral("Search")}, 11);
    if (core::ActBarAnn(ActiveBarPrc, core::kBand, QStringLiteral("Anno"),
                        core::session().Esercizi) != 0)
      return;
    ui::Tool* status = tool(QStringLiteral("Evaso"));
    core::DizionCmbBx(11, 20, status, true);
    // The empty entry: no filter on the status.
    status->setListIndex(status->listCount() - 1);
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon15.jpg");
    core::VerifUDF(Image1, folder, file);
    const QString year = tool(QStringLiteral("Anno"))->text();
    // The tables are named with two digits: "2024" gives "24". Without a year in the tool the
    // session's own suffix is used.
    yy_ = year.isEmpty() ? core::session().AnnoSuff : year.right(2);
    setBarOn(ActiveBar31, false);
  });
}

frmCliFor::~frmCliFor() = default;

ui::Tool* frmCliFor::tool(const QString& name) const {
  return ActiveBarPrc->tool(core::kBand, name);
}

ui::Tool* frmCliFor::counterpartyTool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

QString frmCliFor::table() const {
  return tool(QStringLiteral("Clienti"))->checked() ? QStringLiteral("tbClienti")
                                                    : QStringLiteral("tbFornitori");
}

// Tells whether a list is open at all, even an empty one; hasRecord asks in addition for a current
// row.
bool frmCliFor::hasQuery() const {
  const db::RecordsetPtr rs = DatCF->recordset();
  return rs && rs->isOpen();
}

bool frmCliFor::hasRecord() const {
  const db::RecordsetPtr rs = DatCF->recordset();
  // hasQuery has to come first: it rules out a null or closed recordset before the row count and
  // the position are read.
  return hasQuery() && rs->RecordCount() > 0 && !rs->bof() && !rs->eof();
}

// Builds a new list from the three filters and at most one search box, where a name takes
// precedence over a code. Zone "NORD" with name "ROSSI" gives WHERE ZONA = ? AND NOMINATIVO LIKE
// ?, with the values NORD and ROSSI%. Values are added in the same order as their placeholders,
// which the binding depends on.
void frmCliFor::EsegueQuery() {
  core::runProcedure(QStringLiteral("Sect. EsegueQuery()"), [&] {
    if (!hasQuery()) return;
    ui::Hourglass hourglass;
    QStringList conditions;
    QVariantList values;
    const std::pair<ui::MaskEdBox*, const char*> filters[] = {
        {MaskEdBox23, "SETTORE"}, {MaskEdBox24, "ZONA"}, {MaskEdBox1, "TIPANA"}};
    for (auto [box, column] : filters) {
      const QString value = box->text().trimmed();
      if (value.isEmpty()) continue;
      conditions << QLatin1String(column) + QStringLiteral(" = ?");
      values << value;
    }
    const QString name = MaskEdBox12->text().trimmed();
    const QString code = MaskEdBox11->text().trimmed();
    if (!name.isEmpty()) {
      conditions << QStringLiteral("NOMINATIVO LIKE ?");
      values << QString(name + QLatin1Char('%'));
    } else if (!code.isEmpty()) {
      conditions << QStringLiteral("CODICE = ?");
      values << code.toLongLong();
    }
    const core::Session& s = core::session();
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + table();
    if (!conditions.isEmpty())
      sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY NOMINATIVO");
    // With both settings on, an unfiltered query opens the list without rows instead of loading
    // the whole table.
    if (conditions.isEmpty() && s.FastExe && s.QrySelCF) sql += QStringLiteral(" LIMIT 0");
    // Kept before the opening, so that the end of an edit can show this same selection again.
    listSql_ = sql;
    listValues_ = values;
    openList();
    // An empty result leaves no counterparty to return to, so the remembered code is dropped.
    if (DatCF->recordset()->RecordCount() == 0) code_ = QVariant();
  });
}

// Typing is followed through textEdited, which Qt emits for the user's changes and not for those
// made by code; emptying the code box below therefore starts no search.
void frmCliFor::connectSearches() {
  const auto ricTab = [] { return core::session().RicTab; };
  // The code searches as it is typed while blank, else when left; the name as it is typed,
  // or when left after a blank code with RicTab.
  connect(MaskEdBox11, &QLineEdit::textEdited, this, [this, ricTab](const QString&) {
    if (cfsearch::blank(MaskEdBox11) && !ricTab()) ElabRic(MaskEdBox11, QStringLiteral("CODICE"));
  });
  core::onLostFocus(MaskEdBox11, [this, ricTab] {
    if (!cfsearch::blank(MaskEdBox11) || ricTab()) ElabRic(MaskEdBox11, QStringLiteral("CODICE"));
  });
  connect(MaskEdBox12, &QLineEdit::textEdited, this, [this, ricTab](const QString&) {
    if (!ricTab()) ElabRic(MaskEdBox12, QStringLiteral("NOMINATIVO"));
  });
  core::onLostFocus(MaskEdBox12, [this, ricTab] {
    if (cfsearch::blank(MaskEdBox11) && ricTab())
      ElabRic(MaskEdBox12, QStringLiteral("NOMINATIVO"));
  });
  // The old code is removed on entry when neither QrySelCF nor RicTab is set, so that typing
  // starts from an empty box.
  core::onGotFocus(MaskEdBox11, [this] {
    const core::Session& s = core::session();
    if (!s.QrySelCF && !s.RicTab) MaskEdBox11->clear();
  });
}

// Searches in one of two ways. With QrySelCF off it works on the list already loaded and leaves
// the kept statement alone; with it on, a new statement is built and opened. Nothing happens on
// the "Condizioni" tab, before a list is open, or when cfsearch::skipped says so.
void frmCliFor::ElabRic(QLineEdit* box, const QString& column) {
  core::runProcedure(QStringLiteral("Sect. ElabRic()"), [&] {
    if (SSTab1->Tab() == 1 || !hasQuery()) return;
    const db::RecordsetPtr list = DatCF->recordset();
    if (cfsearch::skipped(list, box)) return;
    ui::Hourglass hourglass;
    if (!core::session().QrySelCF) {
      core::ElaboraRicerca(list, box, cfsearch::loadedListPrefix(column));
      return;
    }
    // The list's statement is kept, so that the lock's end shows this list again.
    listSql_ = cfsearch::serverStatement(box, column, StrAdo0, table(), QString(), false);
    // This statement is opened without bound values, so those left by an earlier EsegueQuery must
    // go.
    listValues_.clear();
    openList();
  });
}

// Opens the kept statement on the connection of the present recordset, so DatCF must already have
// one. With a code it then walks the rows until CODICE matches; when the code is no longer in the
// list it settles on the first row. A null code skips the walk.
void frmCliFor::openList(const QVariant& code) {
  auto rs = db::Recordset::create();
  rs->Open(listSql_, DatCF->recordset()->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic,
           listValues_);
  DatCF->setRecordset(rs);
  if (code.isNull() || rs->RecordCount() == 0) return;
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
    if (rs->field("CODICE").Value().toLongLong() == code.toLongLong()) return;
  rs->MoveFirst();
}

// Starts afresh on one side: it resets both toolbars and the option to orders, then has ElabCF
// rebuild the list. The two side tools are set here as an opposite pair, which has to hold because
// table() reads "Clienti" and suppliersShown() reads "Fornitori".
void frmCliFor::showKind(bool customers) {
  tool(QStringLiteral("Clienti"))->setChecked(customers);
  tool(QStringLiteral("Fornitori"))->setChecked(!customers);
  documentTool(QStringLiteral("Ordini"))->setChecked(true);
  ui::Tool* side = documentTool(QStringLiteral("Clienti"));
  side->setChecked(false);
  side->setCaption(core::DizionMsg(customers ? 772 : 773));
  core::ActBarIco(
      ActiveBar22, core::kBand,
      QStringList{QStringLiteral("Clienti,") +
                  (customers ? QStringLiteral("Customer") : QStringLiteral("Supplier"))},
      2);
  // The contracts tool is for customers; for them its state depends on whether the opener is
  // available.
  ui::Tool* contracts = counterpartyTool(QStringLiteral("Contratti"));
  if (customers)
    core::applyOpenerAvailability(contracts, QStringLiteral("VisElencoContratti"));
  else
    contracts->setEnabled(false);
  // All options come on first and ElabCF then disables those the side lacks, so this has to
  // precede that call. Orders are chosen next because both sides have them.
  for (const CrmDocKind& k : kCrmDocKinds) Option[k.option]->setEnabled(true);
  Option[3]->setChecked(true);
  ElabCF(customers ? 1 : 2);
  MaskEdBox12->setFocus();
}

const CrmDocKind& frmCliFor::chosenKind() const {
  for (const CrmDocKind& k : kCrmDocKinds)
    if (Option[k.option]->isChecked()) return k;
  // With no option checked, orders are used, so callers get a valid kind in that case too.
  return kCrmDocKinds[0];
}

bool frmCliFor::suppliersShown() const { return tool(QStringLiteral("Fornitori"))->checked(); }

// Accepts 1 to 8 and answers false for other numbers and for a button not yet created.
bool frmCliFor::optionChosen(int option) const {
  return option > 0 && option < 9 && Option[option] && Option[option]->isChecked();
}

// Knows the three checkable tools of the main toolbar named here; an id that belongs to none of
// them gives false.
bool frmCliFor::toolChecked(int id) const {
  for (const char* t : {"Clienti", "Fornitori", "Modifica"})
    if (tool(QLatin1String(t))->id() == id) return tool(QLatin1String(t))->checked();
  return false;
}

ui::Tool* frmCliFor::documentTool(const QString& name) const {
  return ActiveBar22->tool(core::kBand, name);
}

// Reshapes the one grid for the kind shown. Production quotes and job orders hide the number
// column and use columns 4, 6 and 7 for the description, product code and product description.
// Notes and invoices take column 1 from NUMEROBIS, the others from NUMERO_DOC.
void frmCliFor::setDocumentColumns(const CrmDocKind& kind) {
  ui::DataGridColumns& c = GridMov->Columns();
  const bool jobs = kind.shape == CrmGridShape::Jobs;
  const bool numbered = kind.shape == CrmGridShape::Notes || kind.shape == CrmGridShape::Invoices;
  c[0].setVisible(!jobs);
  c[0].setWidth(numbered ? 800 : 1400);
  c[0].setAlignment(numbered ? ui::dbgCenter : ui::dbgLeft);
  c[1].setCaption(core::DizionMsg(numbered ? 1169 : 1249));
  c[1].setDataField(numbered ? QStringLiteral("NUMEROBIS") : QStringLiteral("NUMERO_DOC"));
  c[4].setVisible(jobs || kind.causalShown);
  c[4].setDataField(jobs ? QStringLiteral("DESCRIZIONE") : QStringLiteral("DESC_CAUS"));
  c[6].setWidth(jobs ? 2000 : 1400);
  c[6].setCaption(core::DizionMsg(jobs ? 1084 : 1053));
  c[6].setAlignment(jobs ? ui::dbgLeft : ui::dbgRight);
  c[6].setDataField(jobs ? QStringLiteral("CODPROD") : QStringLiteral("TOTXXX"));
  // Column 6 holds a product code for jobs, so the amount format has to be cleared there and set
  // again for the other kinds.
  c[6].setNumberFormat(jobs ? QString() : QStringLiteral("#,###.#0"));
  c[7].setWidth(jobs ? 3300 : 4000);
  c[7].setCaption(core::DizionMsg(jobs ? 787 : 995));
  c[7].setDataField(jobs ? QStringLiteral("DESPROD") : QStringLiteral("NOTE"));
}

// Brings the window in line with its choices. Modes 1 and 2 change to customers or suppliers and
// rebuild the list; 4, used for a new option, year or status, reopens the document tables; 5, used
// when the document bar changes side, keeps the open recordsets and reads the documents again.
void frmCliFor::ElabCF(int mode) {
  QString phase = QStringLiteral("Phase 1");
  // The section name is produced by a function that sees `phase` by reference, so an error is
  // reported with the step reached and not with "Phase 1".
  core::runProcedureAt([&]() -> QString { return QStringLiteral("Sect. ElabCF() / ") + phase; },
                       [&] {
                         ui::Hourglass hourglass;
                         // A window on which the property was never set gives false, which leaves
                         // options 2 and 6 available to customers.
                         const bool noComm = property("NoComm").toBool();
                         if (mode == 1) {
                           for (int o : {4, 8, 7}) Option[o]->setEnabled(true);
                           for (int o : {2, 6}) Option[o]->setEnabled(!noComm);
                         } else if (mode == 2) {
                           // Orders are chosen before the other options go off, so the checked
                           // option is one that suppliers have.
                           Option[3]->setChecked(true);
                           for (int o : {4, 2, 6, 8, 7}) Option[o]->setEnabled(false);
                         }
                         const bool kindSwitch = mode == 1 || mode == 2;
                         if (kindSwitch) {
                           for (const char* b : {"Command10", "Command1", "Command2"})
                             findChild<QPushButton*>(QLatin1String(b))->setEnabled(true);
                           MaskEdBox11->setEnabled(true);
                           MaskEdBox12->setEnabled(true);
                         }
                         // On the very first choice of a side there is no earlier list to close,
                         // so this block is passed over.
                         if (listOpened_ || !kindSwitch) {
                           phase = QStringLiteral("Phase 2");
                           if (mode != 5) {
                             for (db::DataControl* d : {DatMov, DatMovv}) {
                               const db::RecordsetPtr rs = d->recordset();
                               if (rs && rs->isOpen()) rs->Close();
                             }
                           }
                           if (kindSwitch) {
                             // The lock must be released while the list's recordset is still open,
                             // hence before the Close below; the toolbars then return to their
                             // browsing state.
                             if (lockFlag_ != 0) {
                               releaseLock();
                               showEditState();
                             }
                             const db::RecordsetPtr rs = DatCF->recordset();
                             if (rs && rs->isOpen()) rs->Close();
                             // With the names cleared, readDocuments returns at once should a
                             // later phase fail, instead of reading the other side's tables.
                             database_.clear();
                             headTable_.clear();
                             rowsTable_.clear();
                             attachKey_.clear();
                             attachArea_.clear();
                             for (ui::MaskEdBox* box : {MaskEdBox23, MaskEdBox24, MaskEdBox1})
                               box->setText(QString());
                           }
                         }
                         phase = QStringLiteral("Phase 3");
                         const CrmDocKind& kind = chosenKind();
                         setDocumentColumns(kind);
                         const CrmTables tables = kind.tables(yy_, suppliersShown());
                         const QString database = core::session().PathDitta +
                                                  QLatin1String(kind.database) +
                                                  QStringLiteral(".mdf");
                         if (mode != 5) {
                           phase = QStringLiteral("Phase 4");
                           db::ConnectionPtr cn;
                           db::RecordsetPtr rs;
                           // LIMIT 0 fetches no rows: the statement serves to open the connection
                           // and to find out whether the table can be read. A result other than 0
                           // ends the procedure before the new names are stored.
                           if (core::ApriDBAdo(this, DatMov, database,
                                               QStringLiteral("SELECT NUMERO_DOC FROM ") +
                                                   tables.head + QStringLiteral(" LIMIT 0"),
                                               cn, rs) != 0)
                             return;
                           db::RecordsetPtr rows;
                           // Reuses the connection variable of the first opening, since documents
                           // and lines are in the same database.
                           if (core::ApriDBAdo(this, DatMovv, database,
                                               QStringLiteral("SELECT NUMERO_DOC FROM ") +
                                                   tables.rows + QStringLiteral(" LIMIT 0"),
                                               cn, rows) != 0)
                             return;
                         }
                         // The choice is stored at once, so that the window always works on the
                         // tables of the option shown, a counterparty current or not.
                         phase = QStringLiteral("Phase 5");
                         database_ = database;
                         headTable_ = tables.head;
                         rowsTable_ = tables.rows;
                         attachKey_ = tables.key;
                         attachArea_ = QString::number(tables.area);
                         if (kindSwitch) {
                           // The new list's move reads its first counterparty's documents.
                           listOpened_ = true;
                           openCounterparties();
                           return;
                         }
                         // Without a new list there is no move to trigger the reading, so the
                         // documents of the current counterparty are read here.
                         if (hasRecord()) readDocuments();
                       });
}

// Opens the unfiltered list of the side shown. The connection string is set on first use and kept
// afterwards, as both tables are in the same database. Handing the recordset to DatCF is what
// triggers DatCF_MoveComplete.
void frmCliFor::openCounterparties() {
  if (DatCF->ConnectionString().isEmpty())
    DatCF->setConnectionString(core::connectionStringFor(
        core::session().PathDitta + QStringLiteral("CLIENTI.mdf"), QStringLiteral("CLIENTI")));
  const core::Session& s = core::session();
  listSql_ = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") + table() +
             QStringLiteral(" ORDER BY NOMINATIVO");
  if (s.FastExe && s.QrySelCF) listSql_ += QStringLiteral(" LIMIT 0");
  listValues_.clear();
  // A code remembered from the other side could belong to a different counterparty in this table.
  code_ = QVariant();
  auto rs = db::Recordset::create();
  rs->Open(listSql_, db::Connection::pooled(DatCF->ConnectionString()), db::adOpenKeyset,
           db::adLockOptimistic);
  DatCF->setRecordset(rs);
}

// Reads the documents of the current counterparty from the tables stored by ElabCF; without a
// table name or an opened DatMov it does nothing. For orders of counterparty 15 with status entry
// 1 the condition is RUNDOC = 1 AND CODICE_CF = 15.
void frmCliFor::readDocuments() {
  if (headTable_.isEmpty() || !DatMov->recordset()) return;
  const CrmDocKind& kind = chosenKind();
  QString condition;
  ui::Tool* status = tool(QStringLiteral("Evaso"));
  // The position in the status list is itself the value compared with RUNDOC, so the entries must
  // not be reordered. The blank last entry adds no filter.
  const int entry = status->listIndex();
  if (entry >= 0 && !status->listItem(entry).trimmed().isEmpty() && !crmInvoiceKind(kind.option))
    condition = QStringLiteral("RUNDOC = ") + QString::number(entry) + QStringLiteral(" AND ");
  if (kind.option == 5 && tool(QStringLiteral("Clienti"))->checked())
    condition = QStringLiteral("CF_CAUS = 'C' AND ");
  // Without a current counterparty the query runs with code 0, so the grid is read again rather
  // than left on the previous one's documents.
  const qlonglong code = hasRecord() ? DatCF->recordset()->field("CODICE").Value().toLongLong() : 0;
  condition += QStringLiteral("CODICE_CF = ") + QString::number(code);
  QString order = QStringLiteral("NUMERO_DOC");
  core::QueryDB2(DatMov, headTable_, condition, order);
}

// The labels are cleared before the check, so they stay empty when no counterparty is current. In
// Italy the postcode leads, as in "20100 Via Roma 1, Milano, MI - 01234567890"; in the US it
// follows the province, and elsewhere it is left out. Empty parts are skipped with their
// separator.
void frmCliFor::showHeaderLabels() {
  for (QLabel* l : {Label1, Label2, Label3}) l->clear();
  Label1->setStyleSheet(QString());
  if (!hasRecord()) return;
  const db::RecordsetPtr rs = DatCF->recordset();
  QString name = rs->field("NOMINATIVO").Value().toString();
  const QString second = crmTrimmed(rs, "NOMINATIVOO");
  if (!second.isEmpty()) name += QLatin1Char(' ') + second;
  Label1->setText(name);
  // A suspended counterparty is shown in red; the style was reset above, so the colour does not
  // carry over to the next one.
  if (rs->field("SOSP_CF").Value().toInt() != 0)
    Label1->setStyleSheet(QStringLiteral("color: red;"));
  const QString country = core::session().IsoPaese;
  const QString cap = crmTrimmed(rs, "CAP");
  QString address;
  if (country == QLatin1String("IT") && !cap.isEmpty()) address += cap + QLatin1Char(' ');
  const QString street = crmTrimmed(rs, "INDIRIZZO");
  address += street;
  for (const char* f : {"LOCALITA", "PROVINCIA"}) {
    const QString part = crmTrimmed(rs, f);
    if (!part.isEmpty()) address += QStringLiteral(", ") + part;
  }
  if (country == QLatin1String("US") && !cap.isEmpty())
    address += QLatin1Char(' ') + cap + QLatin1Char(' ');
  const QString vat = crmTrimmed(rs, "PART_IVA");
  if (!vat.isEmpty()) address += QStringLiteral(" - ") + vat;
  Label2->setText(address);
  const QString phone = crmTrimmed(rs, "TELEFONO");
  if (!phone.isEmpty()) Label3->setText(GridCF->Columns()[3].Caption() + QLatin1Char(' ') + phone);
}

// Runs after a move and after the list has been replaced. toggleEdit sets the tag "*" on GridMov
// while it swaps recordsets, which keeps those intermediate changes from reading documents.
void frmCliFor::DatCF_MoveComplete() {
  core::runProcedure(QStringLiteral("Sect. DatCF_MoveComplete()"), [&] {
    // The counterparty is being locked for editing: the list shows it again afterwards.
    if (ui::Tag(GridMov) == QLatin1String("*")) return;
    ui::Hourglass hourglass;
    showHeaderLabels();
    const bool current = hasRecord();
    if (current)
      counterpartyTool(QStringLiteral("Anagrafica bloccata"))
          ->setChecked(DatCF->recordset()->field("SOSP_CF").Value().toInt() != 0);
    // The document tools work on the counterparty (attachments, notes) or tell that no
    // document is there.
    setBarOn(ActiveBar22, current);
    // Called without a current row as well, so that the grid is refreshed for an empty list.
    readDocuments();
  });
}

// Starts or ends an edit. Starting replaces the list with the full row of the current
// counterparty, locked; ending releases the lock and reopens the kept list on the same code. It
// serves the tool, F2 and the double-click alike, and with nothing to lock it shows message 5.
void frmCliFor::toggleEdit() {
  core::runProcedure(QStringLiteral("Sect. GridCF_DblClick()"), [&] {
    if (!hasQuery()) return;
    if (lockFlag_ == 0 && !hasRecord()) {
      core::ListCard::showMessage(5);
      return;
    }
    // Must be set before the lock or its release touches DatCF, and removed before the closing
    // DatCF_MoveComplete, which would otherwise return without refreshing.
    ui::SetTag(GridMov, QStringLiteral("*"));
    if (lockFlag_ == 0) {
      const db::RecordsetPtr rs = DatCF->recordset();
      const QVariant code = rs->field("CODICE").Value();
      commandText_ = DatCF->RecordSource();
      const QString sql = QStringLiteral("SELECT * FROM ") + table() +
                          QStringLiteral(" WHERE CODICE = ") + QString::number(code.toLongLong());
      // Remembered before the lock is tried, since the refusal just below and the later end of the
      // edit both go back to it.
      code_ = code;
      // The lock counts as obtained only when the call returns 0 and the flag is set.
      if (core::BlockRdAdoTB(lockConnection_, DatCF, commandText_, sql, lockFlag_) != 0 ||
          lockFlag_ == 0) {
        // Refused: the list comes back as it was, on the same counterparty.
        lockFlag_ = 0;
        openList(code_);
      }
    } else {
      releaseLock();
      openList(code_);
    }
    ui::SetTag(GridMov, QString());
    showEditState();
    DatCF_MoveComplete();
  });
}

// While a row is locked, the side tools, the query and both search boxes are off, because they
// would replace the recordset being edited. The counterparty tools are the reverse: they come on
// for the edit alone.
void frmCliFor::showEditState() {
  const bool editing = lockFlag_ != 0;
  tool(QStringLiteral("Modifica"))->setChecked(editing);
  for (const char* t : {"Clienti", "Fornitori", "Esegue Query"})
    tool(QLatin1String(t))->setEnabled(!editing);
  MaskEdBox11->setEnabled(!editing);
  MaskEdBox12->setEnabled(!editing);
  setBarOn(ActiveBar31, editing);
}

// Does nothing without a lock, so ElabCF and unload can call it without asking first. It does not
// restore the list: toggleEdit does that with openList, while ElabCF goes on to build a new one.
void frmCliFor::releaseLock() {
  if (lockFlag_ == 0) return;
  // The list is read again by the caller with its own bound values.
  QString nothing = QStringLiteral("*");
  QString position = QStringLiteral("CODICE");
  core::SBlockRdAdoTB(lockConnection_, DatCF, nothing, lockFlag_, position);
  // The flag is zeroed whatever the call above left in it, since the rest of the window takes its
  // editing state from it.
  lockFlag_ = 0;
}

// Sets SOSP_CF in the locked row to 1 for blocked or 0 for free. Blocking first asks question 44;
// on a refusal the tool is unchecked again and the field is not touched.
void frmCliFor::toggleBlocked() {
  if (lockFlag_ == 0 || !hasRecord()) return;
  ui::Tool* blocked = counterpartyTool(QStringLiteral("Anagrafica bloccata"));
  // The tool's state has already flipped with the click: checked now means blocking.
  if (blocked->checked() && !core::ListCard::askMessage(44)) {
    blocked->setChecked(false);
    return;
  }
  DatCF->recordset()->field("SOSP_CF").setValue(blocked->checked() ? 1 : 0);
}

// Dispatches by tool name; names missing from the table, such as the two lists "Anno" and "Evaso",
// are served by toolChange instead.
void frmCliFor::toolClick(const QString& name) {
  core::runTool(name, {{"Clienti", [this] { showKind(true); }},
                       {"Fornitori", [this] { showKind(false); }},
                       {"Modifica", [this] { toggleEdit(); }},
                       {"Esegue Query", [this] { EsegueQuery(); }},
                       {"BI",
                        [] {
                          office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"),
                                                        QString(), QString(),
                                                        QStringLiteral("SW = 4"), QString());
                        }},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          Uscita();
                        }}});
}

void frmCliFor::toolChange(const QString& name) {
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ComboChange()"), [&] {
    if (!hasQuery()) return;
    if (name == QLatin1String("Anno")) {
      // Compares the last two digits, as yy_ holds them: choosing "2024" while yy_ is "24" reads
      // nothing again.
      const QString year = tool(name)->text().right(2);
      if (year == yy_) return;
      yy_ = year;
    } else if (name != QLatin1String("Evaso")) {
      return;
    }
    ElabCF(4);
  });
}

// These tools work on the locked row, so a click without a lock or a current row is dropped. The
// dialogs receive the recordset itself, and the type tells them the side: 51 for suppliers, 50 for
// customers.
void frmCliFor::counterpartyToolClick(const QString& name) {
  if (lockFlag_ == 0 || !hasRecord()) return;
  const int type = suppliersShown() ? 51 : 50;
  const QString who = suppliersShown() ? QStringLiteral("Fornitori") : QStringLiteral("Clienti");
  const db::RecordsetPtr record = DatCF->recordset();
  core::runTool(
      name, {{"Anagrafica bloccata", [this] { toggleBlocked(); }},
             {"Documenti Esclusi", [&] { docdialogs::VisCondComm(*this, type, record, 0, false); }},
             {"Dati Cont.", [&] { docdialogs::VisDatiCont(*this, type, record, 0, false); }},
             {"Scadenz.",
              [&] {
                QVariantList args{QVariant::fromValue(record),
                                  record->field("CODICE").Value().toInt(), who, 0};
                core::openWindow(QStringLiteral("ApriScadenzario"), args);
              }},
             {"Partitario", [] {}},
             {"Email",
              [this] {
                frmClientiAS panel(this);
                ApriEmailCF(panel, DatCF, QStringLiteral("CLIENTI"), table(),
                            tool(QStringLiteral("Modifica"))->checked());
              }},
             {"Contratti", [this] {
                core::openWindow(QStringLiteral("VisElencoContratti"),
                                 QVariantList{DatCF->recordset()->field("CODICE").Value()});
              }}});
  activateWindow();
}

bool frmCliFor::hasDocument() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->bof() && !rs->eof();
}

// "Ordini" and the side tool form a pair of which one is checked, and that pair decides what the
// attachments belong to: the current document or the counterparty.
void frmCliFor::documentToolClick(const QString& name) {
  ui::Tool* orders = documentTool(QStringLiteral("Ordini"));
  ui::Tool* side = documentTool(QStringLiteral("Clienti"));
  // This comes down to two cases that need a current document: the preview, and the attachments
  // while "Ordini" is checked.
  const bool needsDocument = name != QLatin1String("Clienti") && name != QLatin1String("Note") &&
                             !(name == QLatin1String("Allegati") && !orders->checked()) &&
                             name != QLatin1String("Ordini");
  if (needsDocument && !hasDocument()) {
    core::ListCard::showMessage(5);
    return;
  }
  core::runTool(
      name, {{"Allegati",
              [&] {
                if (!hasRecord()) {
                  core::ListCard::showMessage(5);
                  return;
                }
                // For a document the key is its number, with the area, database and kind key
                // stored by ElabCF. For a counterparty the key is its code and the area 50 or 51.
                const bool document = orders->checked();
                QVariant key = document ? DatMov->recordset()->field("NUMERO_DOC").Value()
                                        : DatCF->recordset()->field("CODICE").Value();
                QString area =
                    document ? attachArea_
                             : (suppliersShown() ? QStringLiteral("51") : QStringLiteral("50"));
                QString file = database_;
                QString kindKey = attachKey_;
                // Attachments of a counterparty do not depend on the document kind shown, so the
                // stored database and key are replaced: a supplier gives CLIENTI.mdf with "F", a
                // customer the same file with "C".
                if (area == QLatin1String("50") || area == QLatin1String("51")) {
                  file = core::session().PathDitta + QStringLiteral("CLIENTI.mdf");
                  kindKey = suppliersShown() ? QStringLiteral("F") : QStringLiteral("C");
                }
                bool editable = true;
                office::DocAllegati(area, file, QStringLiteral("tbDoccx"), kindKey, key, QVariant(),
                                    editable);
                activateWindow();
              }},
             {"Ordini",
              [&] {
                // The tool's state has already flipped with the click.
                side->setChecked(!orders->checked());
                ElabCF(5);
              }},
             {"Clienti",
              [&] {
                // With "Ordini" disabled there is nothing to switch to, so a click that would
                // uncheck this tool is undone.
                if (!orders->enabled() && !side->checked()) {
                  side->setChecked(true);
                  return;
                }
                orders->setChecked(!side->checked());
                ElabCF(5);
              }},
             {"Anteprima",
              [&] {
                QString condition =
                    QStringLiteral("NUMERO_DOC = ") +
                    QString::number(DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong());
                QString order = QStringLiteral("SQZ");
                // The lines are read over the documents' connection and before the print call,
                // which receives both recordsets: the document's and that of its lines.
                DatMovv->setConnectionString(DatMov->ConnectionString());
                core::QueryDB2(DatMovv, rowsTable_, condition, order);
                QString letter = QStringLiteral("WW");
                print::StampMod(letter, QString(), this, DatMov->recordset(), DatMovv->recordset());
              }},
             {"Note", [&] {
                if (!hasRecord()) {
                  core::ListCard::showMessage(5);
                  return;
                }
                // The notes are the counterparty's own: written only while the window holds its
                // lock, and saved when the lock is released.
                bool editable = lockFlag_ != 0;
                pickers::DocNote(1, DatCF->recordset(), QString(), nullptr, editable);
                activateWindow();
              }}});
}

db::RecordsetPtr frmCliFor::headerRecordset() { return DatCF->recordset(); }

QString frmCliFor::callerTag() const { return ui::Tag(this); }

void frmCliFor::returnFocus() {
  activateWindow();
  setFocus();
}

// F2 and Esc are handled and accepted here; other keys go to the base class, which decides about
// them itself. Esc returns to the first tab before leaving.
void frmCliFor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    toggleEdit();
  } else if (event->key() == Qt::Key_Escape) {
    SSTab1->setTab(0);
    Uscita();
  } else {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

// The lock goes first, because its release still needs lockConnection_, which is dropped last.
void frmCliFor::unload() {
  releaseLock();
  enableMainTool(QStringLiteral("Contratti"), QStringLiteral("CRM"));
  lockConnection_.reset();
}

void registerCrmView() { core::registerWindow<frmCliFor>(QStringLiteral("frmCliFor")); }

}  // namespace parties
