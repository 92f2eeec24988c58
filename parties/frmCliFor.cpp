#include "parties/frmCliFor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/procedure.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/lookups.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "parties/cftools.h"
#include "parties/frmClientiAS.h"
#include "parties/panels.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

using cftools::anyChars;
using cftools::cfBox;
using cftools::CfTool;
using cftools::cfToolbar;

const CfTool kCrmMainTools[] = {
    {"Clienti", 0, "Customers", "Clienti", "Customer", 0, true},
    {"Fornitori", 1, "Suppliers", "Fornitori", "Supplier", 0, true},
    {"Modifica", 3, "Modify   ", "Attiva Anagrafica selezionata (F2)", "Data", 0, true},
    {"Esegue Query", 4, "  Query  ", "", "Search", 1},
    {"BI", 8, "BI", "Business Intelligence", "Item1", 2},
    {"Uscita", 5, "Exit", "", "Exit", 0},
};

const CfTool kCrmCounterpartyTools[] = {
    {"Documenti Esclusi", 5, "Effects", "Gestione riservata al Nardel Doc.ti", "AddMinus", 2},
    {"Dati Cont.", 0, "A.D.", "Dati contabili", "Data", 0},
    {"Scadenz.", 3, "Payments", "", "Bank", 0},
    {"Partitario", 6, "Accounting Payments", "Partitario", "Item1", 2},
    {"Email", 4, "E-mail", "E-mail", "Email", 1},
    {"Contratti", 7, "Contracts", "Gestione Contratti", "Legend", 0},
    {"Anagrafica bloccata", 1, "Lock", "", "Default", 0, true},
};

const CfTool kCrmDocumentTools[] = {
    {"Allegati", 0, "Allegati", "", "AddOn", 2},
    {"Ordini", 1, "Orders, Quotes", "", "File", 0, true},
    {"Clienti", 2, "Customers", "", "Customer", 0, true},
    {"Anteprima", 3, "Anteprima", "", "Print", 0},
    {"Note", 5, "Note", "", "Default", 0},
};

void setBarOn(ui::ToolBands* bar, bool on) {
  for (ui::Band* band : bar->bands())
    if (band->widget()) band->widget()->setEnabled(on);
}

}  // namespace

frmCliFor::frmCliFor(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmCliFor"), QStringLiteral("CRM")) {
  resize(1000, 667);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = cfToolbar(this, layout, "ActiveBarPrc", kCrmMainTools);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { toolClick(t); });
  DatCF = new db::DataControl(this, QStringLiteral("DatCF"));

  auto* filters = new QHBoxLayout;
  const QString thirty = anyChars(30, true);
  MaskEdBox23 = cfBox(this, "MaskEdBox23", thirty);
  MaskEdBox24 = cfBox(this, "MaskEdBox24", thirty);
  MaskEdBox1 = cfBox(this, "MaskEdBox1", thirty);
  const std::pair<ui::MaskEdBox*, const char*> lookups[] = {{MaskEdBox23, "Categoria - Comm.le"},
                                                            {MaskEdBox24, "Zona - Comm.le"},
                                                            {MaskEdBox1, "Tipologie - Comm.le"}};
  const char* const captions[] = {"Categoria ...", "Zona ...", "Tipologia ..."};
  for (int i = 0; i < 3; ++i) {
    auto* b = ui::newControl<QPushButton>(this, QStringLiteral("Command") + QString::number(i + 1));
    b->setText(QLatin1String(captions[i]));
    const QString lookup = QLatin1String(lookups[i].second);
    connect(b, &QPushButton::clicked, this, [this, lookup] { pickers::SeekXXX(lookup, this); });
    filters->addWidget(b);
    filters->addWidget(lookups[i].first, 1);
  }
  layout->addLayout(filters);
  ActiveBar31 = cfToolbar(this, layout, "ActiveBar31", kCrmCounterpartyTools);
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { counterpartyToolClick(t); });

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
  ActiveBar22 = cfToolbar(this, layout, "ActiveBar22", kCrmDocumentTools);
  core::ApplyGridFonts(GridCF);

  tool(QStringLiteral("Clienti"))->setChecked(true);
  setBarOn(ActiveBar31, false);
  core::applyOpenerAvailability(counterpartyTool(QStringLiteral("Contratti")),
                                QStringLiteral("VisElencoContratti"));
  // The view shows itself as it loads.
  show();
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

bool frmCliFor::hasQuery() const {
  const db::RecordsetPtr rs = DatCF->recordset();
  return rs && rs->isOpen();
}

bool frmCliFor::hasRecord() const {
  const db::RecordsetPtr rs = DatCF->recordset();
  return hasQuery() && rs->RecordCount() > 0 && !rs->bof() && !rs->eof();
}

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
    if (conditions.isEmpty() && s.FastExe && s.QrySelCF) sql += QStringLiteral(" LIMIT 0");
    listSql_ = sql;
    listValues_ = values;
    openList();
    if (DatCF->recordset()->RecordCount() == 0) code_ = QVariant();
  });
}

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

void frmCliFor::showKind(bool customers) {
  tool(QStringLiteral("Clienti"))->setChecked(customers);
  tool(QStringLiteral("Fornitori"))->setChecked(!customers);
  ActiveBar22->tool(core::kBand, QStringLiteral("Ordini"))->setChecked(true);
  ActiveBar22->tool(core::kBand, QStringLiteral("Clienti"))->setChecked(false);
  ui::Tool* contracts = counterpartyTool(QStringLiteral("Contratti"));
  if (customers)
    core::applyOpenerAvailability(contracts, QStringLiteral("VisElencoContratti"));
  else
    contracts->setEnabled(false);
  if (!hasQuery()) {
    // The first choice opens the list on the company's counterparties.
    DatCF->setConnectionString(core::connectionStringFor(
        core::session().PathDitta + QStringLiteral("CLIENTI.mdf"), QStringLiteral("CLIENTI")));
    DatCF->setRecordSource(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM ") +
                           table() + QStringLiteral(" LIMIT 0"));
    DatCF->Refresh();
  }
  EsegueQuery();
  MaskEdBox12->setFocus();
}

void frmCliFor::toggleEdit() {
  core::runProcedure(QStringLiteral("Sect. GridCF_DblClick()"), [&] {
    if (!hasQuery()) return;
    if (lockFlag_ == 0 && !hasRecord()) {
      core::ListCard::showMessage(5);
      return;
    }
    ui::Tool* edit = tool(QStringLiteral("Modifica"));
    if (lockFlag_ == 0) {
      const db::RecordsetPtr rs = DatCF->recordset();
      const QVariant code = rs->field("CODICE").Value();
      commandText_ = DatCF->RecordSource();
      const QString sql = QStringLiteral("SELECT * FROM ") + table() +
                          QStringLiteral(" WHERE CODICE = ") + QString::number(code.toLongLong());
      code_ = code;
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
    const bool editing = lockFlag_ != 0;
    edit->setChecked(editing);
    for (const char* t : {"Clienti", "Fornitori", "Esegue Query"})
      tool(QLatin1String(t))->setEnabled(!editing);
    MaskEdBox11->setEnabled(!editing);
    MaskEdBox12->setEnabled(!editing);
    setBarOn(ActiveBar31, editing);
    if (editing) {
      const db::RecordsetPtr rs = DatCF->recordset();
      counterpartyTool(QStringLiteral("Anagrafica bloccata"))
          ->setChecked(rs->field("SOSP_CF").Value().toInt() != 0);
    }
  });
}

void frmCliFor::releaseLock() {
  if (lockFlag_ == 0) return;
  // The list is read again by the caller with its own bound values.
  QString nothing = QStringLiteral("*");
  QString position = QStringLiteral("CODICE");
  core::SBlockRdAdoTB(lockConnection_, DatCF, nothing, lockFlag_, position);
  lockFlag_ = 0;
}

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

void frmCliFor::toolClick(const QString& name) {
  core::runTool(name, {{"Clienti", [this] { showKind(true); }},
                       {"Fornitori", [this] { showKind(false); }},
                       {"Modifica", [this] { toggleEdit(); }},
                       {"Esegue Query", [this] { EsegueQuery(); }},
                       {"BI", [] {}},
                       {"Uscita", [this] {
                          ui::restorePointer();
                          Uscita();
                        }}});
}

void frmCliFor::counterpartyToolClick(const QString& name) {
  if (lockFlag_ == 0 || !hasRecord()) return;
  core::runTool(name, {{"Anagrafica bloccata", [this] { toggleBlocked(); }},
                       {"Partitario", [] {}},
                       {"Email",
                        [this] {
                          frmClientiAS panel(this);
                          ApriEmailCF(panel, DatCF, QStringLiteral("CLIENTI"), table(),
                                      tool(QStringLiteral("Modifica"))->checked());
                        }},
                       {"Contratti", [this] {
                          core::openWindow(
                              QStringLiteral("VisElencoContratti"),
                              QVariantList{DatCF->recordset()->field("CODICE").Value()});
                        }}});
  activateWindow();
}

void frmCliFor::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    toggleEdit();
  } else if (event->key() == Qt::Key_Escape) {
    Uscita();
  } else {
    core::DesignedWindow::keyPressEvent(event);
    return;
  }
  event->accept();
}

void frmCliFor::unload() {
  releaseLock();
  enableMainTool(QStringLiteral("Contratti"), QStringLiteral("CRM"));
  lockConnection_.reset();
}

void registerCrmView() { core::registerWindow<frmCliFor>(QStringLiteral("frmCliFor")); }

}  // namespace parties
