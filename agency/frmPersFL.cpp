/*
 * Shows a resource's monthly timesheet: a head per company with pay conditions, a grid of its days
 * and a row of monthly totals. GestPersFL opens the window on one resource with empty heads and
 * days, and opened() then picks the month, which triggers load. Load is the centre: it saves the
 * head, reads the head for the chosen year and company, then its days for the month, then the
 * totals. DatMov holds the resource, DatFL the head, DatFLL the days, DatRiep the totals and
 * DatFLC the conditions copied into new records. Adding or deleting a day goes through a separate
 * connection from writer(), so the data controls must be requeried afterwards.
 */
#include "agency/frmPersFL.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "agency/frmPersFL1.h"
#include "agency/frmPerson1.h"
#include "agency/timesheetprint.h"
#include "agency/worktimes.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "pickers/seekcf.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kSheetNumbers = QStringLiteral("#,###.#0");

struct SheetTool {
  const char* name;
  const char* caption;
  ui::ToolType type = ui::ToolType::Button;
};
// The names are keys: tool() finds a tool by them and build() maps the button names to their
// actions, so a renamed entry must be changed there too. The combos have no action in that map;
// they report through toolChange.
const SheetTool kSheetTools[] = {
    {"Nuovo", "Ore lavoro ..."},
    {"Cancella", "Cancella ..."},
    {"Dettagli", "Dettagli ..."},
    {"Azienda", "Seleziona Azienda (Cliente)"},
    {"Elenco Aziende", "Elenco Aziende", ui::ToolType::Combo},
    {"Anno", "Anno", ui::ToolType::Combo},
    {"Mese", "Mese", ui::ToolType::Combo},
    {"Risorse", "Seleziona Risorsa"},
    {"RifRisorsa", "", ui::ToolType::Label},
    {"Stampa", "Stampa"},
    {"Uscita", "Uscita"},
};

struct SheetColumn {
  const char* field;
  const char* caption;
  bool number;
};
// Columns appear in this order, and those marked as numbers get the shared number format. GIORNO
// is the day number that NuovoGiorno searches by; GIORNOEST is the weekday text.
const SheetColumn kSheetColumns[] = {
    {"GIORNO", "", false},
    {"GIORNOEST", "Giorno", false},
    {"ORESTD", "Ore  Ordinarie", true},
    {"ORELAV", "Ore  Lavorate", true},
    {"OREFESTNOGOD", "gg/h festivi non goduti", true},
    {"OREFESTNOGODREC", "gg/h festivi non goduti recup.", true},
    {"ORERIPOSONOGOD", "Ore Riposo non goduto infraset.", true},
    {"ASPETTATIVA", "Aspettativa", true},
    {"FERIEGODUTE", "Ferie godute", true},
    {"MALATTIA", "Malattia", true},
};

struct SheetBox {
  const char* field;  // nullptr: unbound
  const char* caption;
  bool total;
};
// The order fixes both the control names (MaskEdBox1 onwards) and the position on the panel, where
// the first eight fill the left column. Totals bind to DatRiep, so their X_ names must match the
// aliases in ElabTotali; the other named fields bind to the head in DatFL.
const SheetBox kSheetBoxes[] = {
    {"X_ORESTD", "Ore Ordinarie", true},
    {"X_ORELAV", "Ore Lavorate", true},
    {"X_OREFSTNG", "gg/h festivi non goduti", true},
    {"X_OREFSTNGR", "gg/h festivi non goduti recup.", true},
    {"X_ORERPNG", "Ore Riposo non goduto infraset.", true},
    {"X_ASPET", "Aspettativa", true},
    {"X_FERGOD", "Ferie godute", true},
    {"X_MLT", "Giorni di Malattia nel mese", true},
    {"RETRIBORASTD", "Retribuzione oraria", false},
    {"RETRIBORASTR", "Retribuz. straordin.", false},
    {"FERIEANNOPREC", "Ferie residue anno precedente", false},
    {"FERIEANNO", "Ferie residue anno corrente", false},
    {"SCATTIANZ", "Scatti anzianità maturati", false},
    {"CONTRIB1", "Contributo <= 24 ore settim.", false},
    {"CONTRIB2", "Contributo > 24 ...", false},
    {"CONTRATTOIMP", "Importo", false},
    {nullptr, "Retribuzione lorda", false},
};

// The condition columns a new head takes from the year's conditions.
const char* const kConditionColumns[] = {"RETRIBORASTD", "RETRIBORASTR", "FERIEANNOPREC",
                                         "FERIEANNO",    "CONTRIB1",     "CONTRIB2",
                                         "RATEO",        "CONTRATTO",    "CONTRATTOIMP"};

// True only with a row to read: a null, closed or empty recordset, or one standing before the
// first or after the last row, gives false. Field reads in this window are guarded by it.
bool hasCurrent(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && rs->RecordCount() > 0 && !rs->eof() && !rs->bof();
}

// Needs a current row; a null column comes back as an empty string.
QString sheetText(const db::RecordsetPtr& rs, const QString& field) {
  return rs->field(field).Value().toString().trimmed();
}

// The day of the month of the working date.
int workingDayNumber() {
  const QString date = core::session().DataLogin;
  return (usInstallation() ? date.mid(2, 2) : date.left(2)).toInt();
}

// QueryDB2 is handed local, modifiable strings, so the caller's statement stays as it was.
void requery(db::DataControl* data, const QString& statement) {
  QString sql = statement, none;
  core::QueryDB2(data, QString(), sql, none);
}

}  // namespace

frmPersFL::frmPersFL(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPersFL"),
                           QStringLiteral("Foglio Lavoro (Cartellino Presenze)")) {
  resize(ui::TwipsToPixelsX(13000, this), ui::TwipsToPixelsY(9000, this));
  // The placeholder entry of the company list, in angle brackets to set it apart from a company
  // name. Load compares the combo's text with it and then applies no company filter.
  RifMsg = QLatin1Char('<') + core::DizionMsg(647) + QLatin1Char('>');
  build();
}

frmPersFL::~frmPersFL() = default;

ui::Tool* frmPersFL::tool(const QString& name) const {
  return ActiveBar31->tool(core::kBand, name);
}

// Creates the controls and their connections before any data is opened. The data controls come
// first because the grid, the boxes and the event handlers refer to them.
void frmPersFL::build() {
  auto* layout = new QVBoxLayout(this);
  auto control = [this](const char* name) {
    auto* d = new db::DataControl(this, QLatin1String(name));
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });
    return d;
  };
  DatMov = control("DatMov");
  DatFL = control("DatFL");
  DatFLC = control("DatFLC");
  DatFLL = control("DatFLL");
  DatRiep = control("DatRiep");
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  // Ids are given in table order from 0, and the caption doubles as tool tip.
  for (const SheetTool& t : kSheetTools)
    band->addTool(QLatin1String(t.name), {.caption = QString::fromUtf8(t.caption),
                                          .id = id++,
                                          .type = t.type,
                                          .toolTip = QString::fromUtf8(t.caption)});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Nuovo,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Risorse,Find")},
                  1);
  core::ActBarIco(ActiveBar31, core::kBand, {QStringLiteral("Dettagli,Details")}, 2);
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Azienda,Data"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  ui::Tool* mese = tool(QStringLiteral("Mese"));
  // Adds January first, so list index 0 is month 1; monthShown() and opened() rely on this offset.
  for (int m = 1; m <= 12; ++m) mese->addItem(core::MonthDayName(95, m));
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) {
            core::runTool(name, {{"Nuovo", [this] { NuovoGiorno(); }},
                                 {"Cancella", [this] { CancGiorno(); }},
                                 {"Dettagli", [this] { Dettagli(); }},
                                 {"Azienda", [this] { SelezAziend(); }},
                                 {"Risorse", [this] { SelezRisors(); }},
                                 {"Stampa", [this] { StampaFL(*this); }},
                                 {"Uscita", [this] { Uscita(); }}});
          });
  connect(ActiveBar31, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) { comboChanged(name); });

  GridFLL = new ui::DataGrid(this, QStringLiteral("GridFLL"));
  for (int i = 0; i < int(std::size(kSheetColumns)); ++i) {
    ui::DataGridColumn& column = GridFLL->Columns().Add(i);
    column.setDataField(QLatin1String(kSheetColumns[i].field));
    column.setCaption(QString::fromUtf8(kSheetColumns[i].caption));
    if (kSheetColumns[i].number) column.setNumberFormat(kSheetNumbers);
  }
  GridFLL->setAllowUpdate(false);
  GridFLL->setDataSource(DatFLL);
  core::ApplyGridFonts(GridFLL);
  layout->addWidget(GridFLL, 1);
  // Error 7007 of the grid is dropped silently; other errors go to the common error box.
  connect(GridFLL, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  core::onRowDoubleClick(GridFLL, [this] { Dettagli(); });
  core::onMouseUp(GridFLL->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatFLL, button, shift); });
  connect(DatFLL, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatFLL, reason); });
  // Whenever the head recordset moves, the head's fields are enabled or disabled again, so they
  // can be edited only while a head row is current.
  connect(DatFL, &db::DataControl::moveComplete, this, [this](int) { enableHead(); });

  auto* panel = new QGridLayout;
  layout->addLayout(panel);
  panel->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Riepiloghi mensili")), 0, 0, 1,
      2);
  int at = 0;
  for (const SheetBox& b : kSheetBoxes) {
    auto* box = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(at + 1));
    // SCATTIANZ alone keeps the box's default format; the other boxes, including the unbound one,
    // show numbers.
    if (!b.field || QLatin1String(b.field) != QLatin1String("SCATTIANZ"))
      box->setFormat(kSheetNumbers);
    if (b.field) {
      ui::SetDataField(box, QLatin1String(b.field));
      ui::FieldBinding::bind(box, b.total ? DatRiep : DatFL, QLatin1String(b.field));
    }
    // Totals are computed by the query and the last box has no field, so neither accepts typing.
    if (b.total || !b.field) box->setReadOnly(true);
    boxes << box;
    // Two columns of label and box pairs. Box 0 lands in row 1 on the left, box 7 in row 8, box 8
    // in row 1 on the right and box 16 in row 9, which leaves rows 10 and 11 of the right side for
    // the two check boxes.
    const int row = at < 8 ? at + 1 : at - 7;
    const int col = at < 8 ? 0 : 2;
    panel->addWidget(
        ui::newLabel(this, QStringLiteral("Label%1").arg(at + 2), QString::fromUtf8(b.caption)),
        row, col);
    panel->addWidget(box, row, col + 1);
    // Only the editable head fields are checked on leaving. When VerifCampoNum returns non-zero
    // the focus goes back to the box; this runs after the focus has moved, so the return is not
    // undone by the move itself.
    if (!b.total && b.field)
      core::onLostFocus(
          box,
          [box] {
            if (!box->isReadOnly() && box->isEnabled() &&
                core::VerifCampoNum(box, QStringLiteral("0")) != 0)
              box->setFocus();
          },
          core::FocusRun::AfterMove);
    ++at;
  }
  Check1 =
      ui::newCheckBox(this, QStringLiteral("Check1"), QStringLiteral("Contratto a costo fisso"));
  Check2 = ui::newCheckBox(this, QStringLiteral("Check2"), QStringLiteral("Rateo tredicesima"));
  ui::SetDataField(Check1, QStringLiteral("CONTRATTO"));
  ui::SetDataField(Check2, QStringLiteral("RATEO"));
  ui::FieldBinding::bind(Check1, DatFL, QStringLiteral("CONTRATTO"));
  ui::FieldBinding::bind(Check2, DatFL, QStringLiteral("RATEO"));
  panel->addWidget(Check2, 10, 2, 1, 2);
  panel->addWidget(Check1, 11, 2, 1, 2);
  // The customer picker writes the chosen name here.
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->setVisible(false);

  // The toolChange connection already exists here, so a selection made while filling the years can
  // reach comboChanged, which returns because DatMov has no recordset yet.
  fillTimesheetYears(ActiveBar31);
}

// Must run before opened(), which reads editable_. A window opened from a resource card stays on
// that resource, so the tools for choosing another are hidden.
void frmPersFL::setUp(bool editable, bool fromCard) {
  editable_ = editable;
  fromCard_ = fromCard;
  tool(QStringLiteral("Risorse"))->setVisible(!fromCard);
  tool(QStringLiteral("RifRisorsa"))->setVisible(!fromCard);
}

// Returns 0 when no resource row is current; the queries then simply use NUMERO = 0.
qlonglong frmPersFL::resource() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return hasCurrent(rs) ? rs->field("NUMERO").Value().toLongLong() : 0;
}

// Falls back to the session's year suffix while the year combo holds fewer than two characters.
// The result picks the year's tables through yearTable.
QString frmPersFL::yearShown() const {
  const QString year = tool(QStringLiteral("Anno"))->text().trimmed();
  return year.size() >= 2 ? yearDigits(year) : core::session().AnnoSuff;
}

// Gives 1 to 12, or 0 when nothing is selected (index -1); callers treat 0 as no month.
int frmPersFL::monthShown() const { return tool(QStringLiteral("Mese"))->listIndex() + 1; }

bool frmPersFL::hasHead() const { return hasCurrent(DatFL->recordset()); }
bool frmPersFL::hasDay() const { return hasCurrent(DatFLL->recordset()); }

// Builds a text such as "* Matricola 12 - COGNOME NOME *", leaving out null parts; without a
// current resource only the asterisks remain.
void frmPersFL::setCaptionFromResource() {
  const db::RecordsetPtr rs = DatMov->recordset();
  QString caption = QStringLiteral("* ");
  if (hasCurrent(rs)) {
    const QVariant matricola = rs->field("MATRICOLA").Value();
    if (!matricola.isNull())
      caption +=
          QStringLiteral("Matricola ") + matricola.toString().trimmed() + QStringLiteral(" - ");
    const QVariant surname = rs->field("COGNOME").Value();
    if (!surname.isNull()) caption += surname.toString().trimmed();
    const QVariant name = rs->field("NOME").Value();
    if (!name.isNull()) caption += QLatin1Char(' ') + name.toString().trimmed();
  }
  caption += QStringLiteral(" *");
  GridFLL->setProperty("Caption", caption);
  GridFLL->setToolTip(caption);
}

// Rebuilds the company list from the heads of the resource in the year shown, with the placeholder
// at index 0. Needs DatMov on the right resource and the year combo already set.
void frmPersFL::fillCompanies() {
  ui::Tool* list = tool(QStringLiteral("Elenco Aziende"));
  // Clearing and refilling would otherwise raise toolChange and start a load on a half-filled
  // list.
  const QSignalBlocker quiet(ActiveBar31);
  list->clearItems();
  list->addItem(RifMsg);
  // DISTINCT because a resource can have several heads for the same company; heads without a
  // company are left out and can be reached only through the placeholder.
  QSqlQuery q = writer()->exec("SELECT DISTINCT NOMIN_CF FROM " +
                                   yearTable(QStringLiteral("tbAgMov"), yearShown()) +
                                   " WHERE NUMERO = ? AND NOMIN_CF IS NOT NULL ORDER BY NOMIN_CF",
                               {resource()});
  while (q.next()) {
    const QString name = q.value(0).toString().trimmed();
    if (!name.isEmpty()) list->addItem(name);
  }
}

// Runs once the data controls are open. The companies are filled before the month is set, since
// selecting the month starts the load that reads the company combo.
void frmPersFL::opened() {
  setCaptionFromResource();
  fillCompanies();
  // The month of the working date loads the rows.
  const QString date = core::session().DataLogin;
  // The working date starts with day and month, two digits each and no separator, month first on a
  // US installation. A date beginning 3108 gives month 8, and setListIndex then gets 7.
  const int month = (usInstallation() ? date.left(2) : date.mid(2, 2)).toInt();
  tool(QStringLiteral("Mese"))->setListIndex(month - 1);
  for (const char* t : {"Nuovo", "Cancella", "Azienda"})
    tool(QLatin1String(t))->setEnabled(editable_);
  enableHead();
}

// Head fields need both an editable window and a current head. The totals and the unbound box are
// skipped, as they are read-only already.
void frmPersFL::enableHead() {
  const bool on = editable_ && hasHead();
  for (ui::MaskEdBox* box : boxes) {
    const QString field = box->DataField();
    if (field.isEmpty() || field.startsWith(QLatin1String("X_"))) continue;
    box->setEnabled(on);
  }
  Check1->setEnabled(on);
  Check2->setEnabled(on);
}

// Opens the connection on first use and keeps it until unload, reopening it if it was closed. It
// never returns null: a failed opening throws ADO's error 3704, so callers can use the result
// directly.
db::ConnectionPtr frmPersFL::writer() {
  if (!cn_ || !cn_->isOpen()) {
    db::RecordsetPtr none;
    cn_.reset();
    if (core::ApriDBAdo(nullptr, nullptr,
                        core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(), cn_,
                        none) != 0 ||
        !cn_)
      throw core::RuntimeError(
          3704, QStringLiteral("Operation is not allowed when the object is closed."),
          QStringLiteral("Zumel"));
  }
  return cn_;
}

// Passes the current head row to BlockDBAdo. Callers run it before DatFL is requeried, before a
// day is added or deleted and on unload, while the edited row is still the current one. A
// read-only window or a missing head makes it do nothing.
void frmPersFL::saveHead() {
  const db::RecordsetPtr rs = DatFL->recordset();
  if (!editable_ || !hasCurrent(rs)) return;
  int none = 0;
  core::BlockDBAdo(1, rs, QString(), none);
}

void frmPersFL::comboChanged(const QString& name) {
  if (name != QLatin1String("Anno") && name != QLatin1String("Mese") &&
      name != QLatin1String("Elenco Aziende"))
    return;
  // Ignores a combo without a selection and events raised before the resource recordset exists, as
  // happens while the window is being built.
  if (tool(name)->listIndex() < 0 || !DatMov->recordset()) return;
  core::runProcedure(QStringLiteral("Sect. ActiveBar31_ComboSelChange()"),
                     [&] { load(name == QLatin1String("Anno")); });
}

// Reloads head, days and totals in that order, because the days and the totals both take their SQZ
// from the head just read.
void frmPersFL::load(bool yearChanged) {
  if (monthShown() <= 0) return;
  ui::Hourglass wait;
  // Must come before DatFL is requeried, since the requery replaces the row the boxes are bound
  // to.
  saveHead();
  const QString yy = yearShown();
  const qlonglong n = resource();
  QString cond = QStringLiteral("NUMERO = ") + QString::number(n);
  const QString company = tool(QStringLiteral("Elenco Aziende"))->text().trimmed();
  // After a change of year the combo still shows a company of the previous year, so the filter is
  // dropped; fillCompanies below rebuilds the list. The name comes from data and is quoted for the
  // statement.
  if (!yearChanged && !company.isEmpty() && company != RifMsg)
    cond += QStringLiteral(" AND NOMIN_CF = ") + db::sql::quoteText(company);
  requery(DatFL, "SELECT * FROM " + yearTable(QStringLiteral("tbAgMov"), yy) + " WHERE " + cond +
                     " ORDER BY SQZ");
  const db::RecordsetPtr head = DatFL->recordset();
  // The recordset stands on its first row, so with several matching heads the lowest SQZ is shown.
  // Without a head the days are asked for with SQZ 0.
  const qlonglong sqz = hasCurrent(head) ? head->field("SQZ").Value().toLongLong() : 0;
  requery(DatFLL, "SELECT * FROM " + yearTable(QStringLiteral("tbAgMovv"), yy) +
                      " WHERE NUMERO = " + QString::number(n) +
                      " AND SQZ = " + QString::number(sqz) +
                      " AND MESE = " + QString::number(monthShown()) + " ORDER BY GIORNO");
  if (yearChanged) fillCompanies();
  ElabTotali();
  enableHead();
}

// Sums the day rows of the resource for the head and month shown. Without GROUP BY the query
// returns one row even when no day matches, with null sums. The aliases are the field names the
// total boxes are bound to.
void frmPersFL::ElabTotali() {
  core::runProcedure(QStringLiteral("Sect. ElabTotali()"), [&] {
    QString sql =
        "SELECT SUM(ORESTD) AS X_ORESTD, SUM(ORELAV) AS X_ORELAV, SUM(OREFESTNOGOD) AS "
        "X_OREFSTNG, SUM(OREFESTNOGODREC) AS X_OREFSTNGR, SUM(ORERIPOSONOGOD) AS X_ORERPNG, "
        "SUM(ASPETTATIVA) AS X_ASPET, SUM(FERIEGODUTE) AS X_FERGOD, SUM(MALATTIA) AS X_MLT FROM " +
        yearTable(QStringLiteral("tbAgMovv"), yearShown()) +
        " WHERE NUMERO = " + QString::number(resource());
    if (hasHead())
      sql += " AND SQZ = " + QString::number(DatFL->recordset()->field("SQZ").Value().toLongLong());
    if (monthShown() > 0) sql += " AND MESE = " + QString::number(monthShown());
    requery(DatRiep, sql);
  });
}

// Adds the working date's day number to the month and year shown. It settles on a head (an
// existing one for the company, the one shown, or a new one), writes the day, then reloads and
// opens its detail. All checks and questions come before the transaction starts.
void frmPersFL::NuovoGiorno() {
  core::runProcedure(QStringLiteral("Sect. NuovoGiorno()"), [&] {
    const QString company = tool(QStringLiteral("Elenco Aziende"))->text().trimmed();
    if (company.isEmpty() &&
        ui::Dialogs::msgBox(core::DizionMsg(89) + QStringLiteral("\r\n") + core::DizionMsg(3),
                            ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    const int month = monthShown();
    if (month <= 0) return;
    const QString yy = yearShown();
    const int day = workingDayNumber();
    // The working date's day must be a day of the month shown (no 31 April, no 29 February of a
    // common year): its weekday is read from that date.
    const QDate date = monthDay(day, month, yy);
    if (!date.isValid()) {
      ui::Dialogs::msgBox(core::DizionMsg(222), ui::vbInformation);
      return;
    }
    const QString heads = yearTable(QStringLiteral("tbAgMov"), yy);
    const QString days = yearTable(QStringLiteral("tbAgMovv"), yy);
    const qlonglong n = resource();
    db::ConnectionPtr cn = writer();
    ui::Hourglass wait;
    saveHead();
    qlonglong sqz = 0;
    QVariant code, name;
    bool makeHead = false;
    if (!company.isEmpty()) {
      // Looks for an existing head in the tables, not on screen, so a second head is not made for
      // a company that already has one; the lowest SQZ wins.
      QSqlQuery q =
          cn->exec("SELECT SQZ FROM " + heads + " WHERE NUMERO = ? AND NOMIN_CF = ? ORDER BY SQZ",
                   {n, company});
      if (q.next()) {
        sqz = q.value(0).toLongLong();
      } else {
        // A company without a head this year must exist in the customer archive, which supplies
        // the code and name stored in the new head. An unknown name ends the operation before
        // anything is written.
        db::ConnectionPtr clienti;
        db::RecordsetPtr none;
        if (core::ApriDBAdo(nullptr, nullptr,
                            core::session().PathDitta + QStringLiteral("CLIENTI.mdf"), QString(),
                            clienti, none) != 0)
          return;
        QSqlQuery c = clienti->exec(
            QStringLiteral("SELECT CODICE, NOMINATIVO FROM tbClienti WHERE NOMINATIVO = ?"),
            {company});
        const bool found = c.next();
        if (found) {
          code = c.value(0);
          name = c.value(1);
        }
        // The query is finished before its connection closes, so no active statement is left on
        // it; the values were copied out above.
        c.finish();
        clienti->Close();
        if (!found) {
          ui::restorePointer();
          ui::Dialogs::msgBox(core::DizionMsg(89), ui::vbInformation);
          return;
        }
        makeHead = true;
      }
    } else if (hasHead()) {
      // No company chosen but a head on screen: the day is added to that head. With neither, a
      // head without company code and name is created.
      sqz = DatFL->recordset()->field("SQZ").Value().toLongLong();
    } else {
      makeHead = true;
    }
    // Allows one row per day, month and head. A new head has no days yet, so only an existing one
    // is checked.
    if (!makeHead) {
      QSqlQuery q = cn->exec(
          "SELECT SQZ FROM " + days + " WHERE NUMERO = ? AND SQZ = ? AND MESE = ? AND GIORNO = ?",
          {n, sqz, month, day});
      if (q.next()) {
        ui::restorePointer();
        ui::Dialogs::msgBox(core::DizionMsg(991), ui::vbInformation);
        return;
      }
    }
    // The head (when new) and the day are written together or not at all.
    const db::RecordsetPtr conditions = DatFLC->recordset();
    const bool withConditions = hasCurrent(conditions);
    db::TransactionScope tx(cn);
    if (makeHead) {
      auto head = db::Recordset::create();
      // The condition matches no row on purpose: the recordset is opened only to append, without
      // reading the table.
      head->Open("SELECT * FROM " + heads + " WHERE 1 = 0", cn, db::adOpenKeyset,
                 db::adLockOptimistic);
      head->AddNew();
      head->field("NUMERO") = n;
      if (!company.isEmpty()) {
        head->field("CODICE_CF") = code;
        head->field("NOMIN_CF") = name;
      }
      // Without a conditions row each of these columns starts at 0 instead of null.
      for (const char* c : kConditionColumns)
        head->field(QLatin1String(c)) =
            withConditions ? conditions->field(QLatin1String(c)).Value() : QVariant(0);
      head->Update();
      // SQZ is not assigned here; it is read after Update, when the row exists, and links the day
      // row below to this head.
      sqz = head->field("SQZ").Value().toLongLong();
      head->Close();
    }
    auto row = db::Recordset::create();
    row->Open("SELECT * FROM " + days + " WHERE 1 = 0", cn, db::adOpenKeyset, db::adLockOptimistic);
    row->AddNew();
    row->field("NUMERO") = n;
    row->field("SQZ") = sqz;
    row->field("MESE") = month;
    row->field("GIORNO") = day;
    row->field("GIORNOEST") = weekdayName(date);
    // QDate counts from 1 for Monday to 7 for Sunday, and this digit ends the names of the
    // condition columns. For a Wednesday the first pair is read from ENTRATA13 and USCITA13, and
    // the second from ENTRATA23 and USCITA23.
    const QString w = QString::number(date.dayOfWeek());
    const QChar sep = usInstallation() ? QLatin1Char(':') : QLatin1Char('.');
    int minutes = 0;
    for (int pair = 1; pair <= 2; ++pair) {
      QString times[2];
      int k = 0;
      for (const char* t : {"ENTRATA", "USCITA"}) {
        const QString from = QLatin1String(t) + QString::number(pair) + w;
        const QString text = withConditions ? sheetText(conditions, from) : QString();
        // Only filled times are copied, so an unset time keeps the column's initial value in the
        // new row. The text is still passed on to pairMinutes, empty or not.
        if (!text.isEmpty()) row->field(QLatin1String(t) + QString::number(pair)) = text;
        times[k++] = text;
      }
      // Adds up both pairs in minutes before converting: 8 to 12 and 14 to 18 give 240 + 240 =
      // 480, which hoursOf turns into the value stored.
      minutes += pairMinutes(times[0], times[1], sep);
    }
    // Ordinary and worked hours start out equal.
    row->field("ORESTD") = hoursOf(minutes);
    row->field("ORELAV") = hoursOf(minutes);
    row->Update();
    row->Close();
    tx.commit();

    // Show the company's head and the new row.
    ui::Tool* list = tool(QStringLiteral("Elenco Aziende"));
    // Puts the company in the combo with signals blocked, so the selection does not start a load
    // of its own; the single load below then filters on it.
    if (!company.isEmpty() && company != RifMsg) {
      int index = list->items().indexOf(company);
      if (index < 0) {
        const QSignalBlocker quiet(ActiveBar31);
        list->addItem(company);
        index = list->listCount() - 1;
      }
      const QSignalBlocker quiet(ActiveBar31);
      list->setListIndex(index);
    }
    load(false);
    const db::RecordsetPtr shown = DatFLL->recordset();
    // Goes back to the first row so that the search covers the whole month, then stops on the new
    // day: Dettagli opens the row that is current.
    if (shown && shown->RecordCount() > 0) {
      shown->MoveFirst();
      shown->Find("GIORNO = " + QString::number(day));
    }
    // The hourglass is still in scope, so the normal pointer is restored before the detail window
    // appears.
    ui::restorePointer();
    Dettagli();
  });
}

// Deletes the current day and, when it was the head's last, the head too, then brings the company
// list and the grid into line.
void frmPersFL::CancGiorno() {
  core::runProcedure(QStringLiteral("Sect. CancGiorno()"), [&] {
    if (!hasDay()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    const QString yy = yearShown();
    const QString heads = yearTable(QStringLiteral("tbAgMov"), yy);
    const QString days = yearTable(QStringLiteral("tbAgMovv"), yy);
    const db::RecordsetPtr rows = DatFLL->recordset();
    // The keys and the company name are read now, because after the deletion and the reload these
    // rows are no longer available.
    const qlonglong riga = rows->field("RIGA").Value().toLongLong();
    const qlonglong sqz = rows->field("SQZ").Value().toLongLong();
    const qlonglong n = resource();
    QString company;
    if (hasHead()) company = sheetText(DatFL->recordset(), QStringLiteral("NOMIN_CF"));
    saveHead();
    db::ConnectionPtr cn = writer();
    bool headGone = false;
    {
      // The row and, when no month keeps a row of it, its head go together.
      db::TransactionScope tx(cn);
      cn->Execute("DELETE FROM " + days + " WHERE RIGA = ?", {riga});
      // Counts over the whole year, without the month. If the deleted day was the only one in
      // March but April still has one, the count is 1 and the head stays; at 0 the head goes too.
      QSqlQuery left =
          cn->exec("SELECT COUNT(*) FROM " + days + " WHERE NUMERO = ? AND SQZ = ?", {n, sqz});
      const bool none = left.next() && left.value(0).toLongLong() == 0;
      // Ends the counting query before the next statement and the commit use the same connection.
      left.finish();
      if (none) {
        cn->Execute("DELETE FROM " + heads + " WHERE SQZ = ?", {sqz});
        headGone = true;
      }
      tx.commit();
    }
    if (headGone) {
      ui::Tool* list = tool(QStringLiteral("Elenco Aziende"));
      const int index = company.isEmpty() ? -1 : list->items().indexOf(company);
      // Index 0 is the placeholder and -1 means not listed, so only a real company entry is
      // removed.
      if (index > 0) {
        QStringList items = list->items();
        items.removeAt(index);
        const QSignalBlocker quiet(ActiveBar31);
        list->setItems(items);
      }
      if (list->listCount() > 0) {
        const QSignalBlocker quiet(ActiveBar31);
        list->setListIndex(0);
      }
      // The head shown no longer exists, so everything is read again, starting from the
      // placeholder's unfiltered view.
      load(false);
    } else {
      // The head is unchanged here, so refreshing the days and their totals is enough; the grid
      // then stands on the month's last row.
      DatFLL->recordset()->Requery();
      ElabTotali();
      const db::RecordsetPtr shown = DatFLL->recordset();
      if (shown && shown->RecordCount() > 0) shown->MoveLast();
    }
  });
}

// Lets the user bring in a company that has no head yet.
void frmPersFL::SelezAziend() {
  core::runProcedure(QStringLiteral("Sect. SelezAziend()"), [&] {
    // Cleared first, so that an empty text after the picker means nothing was chosen, not a name
    // left from an earlier call.
    Text1->clear();
    pickers::SeekCF(QStringLiteral("C"), QStringLiteral("5003"));
    const QString name = Text1->text().trimmed();
    if (name.isEmpty()) return;
    ui::Tool* list = tool(QStringLiteral("Elenco Aziende"));
    if (list->items().contains(name)) return;
    {
      const QSignalBlocker quiet(ActiveBar31);
      // The new name is selected with signals blocked and loaded once below. If it has no head,
      // the grid comes up empty, and NuovoGiorno creates the head with the first day.
      list->addItem(name);
      list->setListIndex(list->listCount() - 1);
    }
    load(false);
  });
}

// Switches the window to another resource; the picker leaves its choice in the RifRisorsa tool,
// which is emptied beforehand to tell a cancelled choice from a new one.
void frmPersFL::SelezRisors() {
  core::runProcedure(QStringLiteral("Sect. SelezRisors()"), [&] {
    ui::Tool* chosen = tool(QStringLiteral("RifRisorsa"));
    chosen->setCaption(QString());
    pickers::SeekXXX(QStringLiteral("Risorse"), this);
    if (chosen->caption().trimmed().isEmpty()) return;
    bool ok = false;
    const qlonglong number = chosen->text().trimmed().toLongLong(&ok);
    // Comes before DatMov moves, while the head on screen still belongs to the resource shown.
    saveHead();
    requery(DatMov,
            QStringLiteral("SELECT NUMERO, COGNOME, NOME, COD_FISC, MATRICOLA FROM tbAgPers WHERE "
                           "NUMERO = ") +
                QString::number(ok ? number : -1));
    if (!hasCurrent(DatMov->recordset())) {
      ui::Dialogs::msgBox(core::DizionMsg(193), ui::vbInformation);
      chosen->setCaption(QString());
      return;
    }
    setCaptionFromResource();
    // The list holds the companies of the resource now shown.
    fillCompanies();
    {
      const QSignalBlocker quiet(ActiveBar31);
      // Selects the placeholder silently, so that the one load below shows the new resource
      // without a company filter.
      tool(QStringLiteral("Elenco Aziende"))->setListIndex(0);
    }
    load(false);
  });
}

// Serves the toolbar, the grid's double click and NuovoGiorno, always on the current day. In an
// editable window the detail may have changed the row, so days and totals are read again
// afterwards.
void frmPersFL::Dettagli() {
  core::runProcedure(QStringLiteral("Sect. GridFLL_DblClick()"), [&] {
    if (!hasDay()) return;
    showDayDetail(*this);
    if (editable_) {
      DatFLL->recordset()->Requery();
      ElabTotali();
    }
  });
}

void frmPersFL::keyPressEvent(QKeyEvent* event) {
  if (!escapeCloses(event, [this] { Uscita(); })) core::DesignedWindow::keyPressEvent(event);
}

// The head is saved before the writing connection is closed and released; a later call to writer()
// would open a new one.
void frmPersFL::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { saveHead(); });
  if (cn_) cn_->Close();
  cn_.reset();
}

// Opens the timesheet modally. With a resource card it shows the card's resource; otherwise it
// starts on the lowest NUMERO in the register. Returns -1 without opening when the card has no
// current row, the register is empty or its file cannot be opened.
int GestPersFL(bool editable, QWidget* card) {
  auto* resourceCard = qobject_cast<frmPerson1*>(card);
  qlonglong number = 0;
  if (resourceCard) {
    const db::RecordsetPtr rs = resourceCard->DatMov->recordset();
    if (!hasCurrent(rs)) return -1;
    number = rs->field("NUMERO").Value().toLongLong();
  }
  if (!resourceCard) {
    // An empty register: nothing to show a timesheet of.
    bool any = false;
    // The variable any stays false on each early exit, so a failed opening and an empty register
    // end the same way; the message appears only for the empty register.
    core::runProcedure(QStringLiteral("Sect. GestPersFL()"), [&] {
      db::ConnectionPtr cn;
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr,
                          core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(),
                          cn, none) != 0)
        return;
      QSqlQuery q = cn->exec(QStringLiteral("SELECT NUMERO FROM tbAgPers ORDER BY NUMERO LIMIT 1"));
      any = q.next();
      q.finish();
      cn->Close();
      if (!any) ui::Dialogs::msgBox(core::DizionMsg(1070), ui::vbInformation);
    });
    if (!any) return -1;
  }
  const QString yy = core::session().AnnoSuff;
  core::OpenerShape s;
  s.name = QStringLiteral("GestPersFL");
  s.window = QStringLiteral("frmPersFL");
  s.key = QStringLiteral("Cinquemiltre");
  s.caption = core::CaptionSource::fromMessage(1523);
  s.prepare = [editable, resourceCard](QWidget* w) {
    qobject_cast<frmPersFL*>(w)->setUp(editable, resourceCard != nullptr);
  };
  auto table = [yy](const char* base) { return yearTable(QLatin1String(base), yy); };
  const QString resourceSql =
      QStringLiteral("SELECT NUMERO, COGNOME, NOME, COD_FISC, MATRICOLA FROM tbAgPers ") +
      (resourceCard ? QStringLiteral("WHERE NUMERO = ") + QString::number(number)
                    : QStringLiteral("ORDER BY NUMERO LIMIT 1"));
  // Heads, days and totals open on statements that return no rows. This gives the controls a
  // recordset to start from, and the load started by opened() then puts in the real statements.
  const QString heads = "SELECT * FROM " + table("tbAgMov") + " WHERE 1 = 0";
  const QString days = "SELECT * FROM " + table("tbAgMovv") + " WHERE 1 = 0";
  const QString conditions = "SELECT * FROM " + table("tbAgMovCnd");
  const QString file = QStringLiteral("CONTRATTI.mdf");
  // Wraps a ready statement in the callback form the opener expects; the text is captured by
  // value, so it does not depend on this function's local variables.
  auto fixed = [](const QString& sql) { return [sql](QWidget*) { return sql; }; };
  s.data = {{QStringLiteral("DatMov"), file, false, fixed(resourceSql)},
            {QStringLiteral("DatFL"), file, false, fixed(heads)},
            {QStringLiteral("DatFLL"), file, false, fixed(days)},
            {QStringLiteral("DatRiep"), file, false, fixed(days)},
            {QStringLiteral("DatFLC"), file, false, fixed(conditions)}};
  s.opened = [](QWidget* w) { qobject_cast<frmPersFL*>(w)->opened(); };
  s.show = core::ShowMode::Modal;
  s.edition = 4;
  s.section = [](int) -> QString { return QStringLiteral("Sect. GestPersFL()"); };
  return core::runOpener(s);
}

void registerTimesheetWindow() {
  core::registerWindow<frmPersFL>(QStringLiteral("frmPersFL"));
  core::registerWindowOpener(
      QStringLiteral("GestPersFL"), QStringLiteral("frmPersFL"), [](QVariantList& args) {
        // A missing argument yields an invalid QVariant, hence a null card and a false editable
        // flag: the window then opens read-only on the first resource.
        QObject* card = args.value(1).value<QObject*>();
        return GestPersFL(args.value(0).toBool(), qobject_cast<QWidget*>(card));
      });
}

}  // namespace agency
