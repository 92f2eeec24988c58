/*
 * Shows the agency's resources from tbAgPers in a grid with search boxes, a sort choice and a
 * toolbar, from which they are opened, added, duplicated and deleted. GestPers prepares the window
 * and leaves its column list in StrAdo0 and its first statement in SqlFAD0; the typed searches
 * build on the same column list. To open a card, ApriScheda puts one locked row in DatMov in place
 * of the list, shares it with the card and afterwards restores the list. cn_, commandText_,
 * LockRec and bookmark_ carry the state between locking and restoring, so the two calls must stay
 * paired. Adding, duplicating and deleting go through inResourceTransaction, and the list is read
 * again afterwards.
 */
#include "agency/frmPerson.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "activities/atttx.h"
#include "agency/campiag.h"
#include "agency/fields.h"
#include "agency/frmPersSql.h"
#include "agency/frmPerson1.h"
#include "agency/resourceprint.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/data/typedsearch.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docengine/numbering.h"
#include "office/docfiles.h"
#include "office/frmStatBI.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "tickets/taskmanager.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The card's key in FormAperti, distinct from "Cinquemil", under which GestPers opens this window.
const QString kCardKey = QStringLiteral("Cinquemiluno");

// `name` is what ActiveBar21_ToolClick and tool() look a tool up by, so a rename has to be made
// there too; `caption` is only shown.
struct ToolDef {
  const char* name;
  const char* caption;
  ui::ToolType type;
};
// In the order of their positions: the sort combo is tool 7.
const ToolDef kTools[] = {
    {"Nuova", "Crea", ui::ToolType::Button},
    {"Cancella", "Cancella", ui::ToolType::Button},
    {"Duplica", "Duplica", ui::ToolType::Button},
    {"Apri", "Apre ...", ui::ToolType::Button},
    {"Ricerca", "Condizioni di Ricerca", ui::ToolType::Button},
    {"Stampa", "Stampa", ui::ToolType::Button},
    {"BI", "Business Intelligence", ui::ToolType::Button},
    {"Ordina", "Order by", ui::ToolType::Combo},
    {"Uscita", "Uscita", ui::ToolType::Button},
};

// An empty `format` leaves the column without a number format.
struct ColumnDef {
  const char* caption;
  const char* field;
  const char* format;
};
// GestPers addresses these columns by position when it sets the agency's captions (3 MATRICOLA, 5
// AZIENDA, 6 RUOLO, 7 and 8 the risk dates). A column inserted before them would shift the
// captions onto the wrong fields.
const ColumnDef kColumns[] = {
    {"Codice", "CODICE", ""},
    {"Cognome", "COGNOME", ""},
    {"Nome", "NOME", ""},
    {"Matricola", "MATRICOLA", ""},
    {"Telefono", "TELEFONO", ""},
    {"Azienda", "AZIENDA", ""},
    {"Ruolo", "RUOLO", ""},
    {"Data Inizio", "DATAINIZRISC", "0#-##-##"},
    {"Data Fine", "DATAFINERISC", "0#-##-##"},
    {"Cod. Stato", "CODICESTATO", ""},
};

// The child tables of a resource, by its CODICE.
const char* const kChildTables[] = {"tbAgColloqui", "tbAgSpec",   "tbAgStudi",
                                    "tbAgConosc",   "tbAgLingue", "tbAgEsper"};

// The mask is ">" followed by one "&" for each position: length 5 gives ">&&&&&".
ui::MaskEdBox* searchBox(QWidget* parent, const char* name, int length, const char* toolTip) {
  auto* b = new ui::MaskEdBox(parent, QString::fromLatin1(name));
  b->setPromptChar(QLatin1Char('_'));
  b->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  b->setToolTip(QString::fromUtf8(toolTip));
  return b;
}

// Reads the whole row, where the list has only the grid's columns and NUMERO. The number is an
// integer, so it needs no quoting.
QString resourceStatement(qlonglong number) {
  return QStringLiteral("SELECT * FROM tbAgPers WHERE NUMERO = ") + QString::number(number);
}

// The code and placeholder surname of a resource numbered `number`.
void nameResource(db::Recordset& rs, qlonglong number) {
  const core::Session& s = core::session();
  // Number 120 with a PostCodice of "X" gives the code "120X", and the surname becomes AutoCda
  // followed by 120. Only PostCodice is trimmed.
  rs.field("CODICE") = QString(QString::number(number) + s.PostCodice.trimmed());
  rs.field("COGNOME") = QString(s.AutoCda + QString::number(number));
}

// A write of several rows in one transaction on the company's CONTRATTI, holding the resources'
// number row when `numbering`: true when committed.
bool inResourceTransaction(const QString& step, bool numbering,
                           const std::function<bool(const db::ConnectionPtr&)>& work) {
  return activities::runReportTransaction(step, [&](const db::ConnectionPtr& cn) {
    // Held before the work starts, because the work may read the highest number. If it were taken
    // later, two workstations could both read 40 and both give the code 41.
    if (numbering) docengine::holdNumberRow(cn, QStringLiteral("tbAgPers"), QString());
    return work(cn);
  });
}

// Adds a new resource, its code the highest number + 1 taken under the resources' number row
// so that two workstations never give one code twice: its NUMERO, 0 after a failure.
qlonglong addResource() {
  // Stays 0 when the work stops before the new row is stored, which ApriScheda takes as the sign
  // to give up.
  qlonglong number = 0;
  inResourceTransaction(QStringLiteral("New resource"), true, [&](const db::ConnectionPtr& cn) {
    // On an empty table MAX gives null, which reads as 0, so the first resource gets the code of
    // number 1.
    qlonglong highest = 0;
    {
      // The inner block ends the query before the recordset opens on the same connection.
      QSqlQuery q = cn->exec(QStringLiteral("SELECT MAX(NUMERO) FROM tbAgPers"));
      if (q.next()) highest = q.value(0).toLongLong();
    }
    auto rs = db::Recordset::create();
    // The condition is never true: the recordset has the table's columns and no rows, and serves
    // only to add one.
    rs->Open(QStringLiteral("SELECT * FROM tbAgPers WHERE 1 = 0"), cn, db::adOpenKeyset,
             db::adLockOptimistic);
    rs->AddNew();
    nameResource(*rs, highest + 1);
    rs->Update();
    // NUMERO is not set here, so it is read back from the stored row; the caller finds and locks
    // the resource by it.
    number = rs->field("NUMERO").Value().toLongLong();
    rs->Close();
    return true;
  });
  return number;
}

}  // namespace

// Builds the toolbar, the search boxes and the grid and connects their events, but loads no rows:
// the list comes later, from the statement GestPers prepares. The grid reads through DatMov, so
// whatever recordset DatMov holds is what the grid shows.
frmPerson::frmPerson(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPerson"), QStringLiteral("Risorse")) {
  resize(ui::TwipsToPixelsX(13500, this), ui::TwipsToPixelsY(10220, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  // Ids count up from 0 in the order of kTools, which puts "Ordina" at 7.
  int id = 0;
  for (const ToolDef& t : kTools) {
    // The five sort choices stand in the order of resourceOrder's entries, 0 to 4: their position,
    // not their text, decides the order of the list.
    band->addTool(
        QString::fromUtf8(t.name),
        {.caption = QString::fromUtf8(t.caption),
         .id = id++,
         .type = t.type,
         .items =
             t.type == ui::ToolType::Combo
                 ? QStringList{QStringLiteral("Naturale"), QStringLiteral("per Cognome, Nome ..."),
                               QStringLiteral("Matricola"), QStringLiteral("Data Inizio Rischio"),
                               QStringLiteral("Data Fine Rischio")}
                 : QStringList()});
  }
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Nuova,New"), QStringLiteral("Cancella,Delete"),
                   QStringLiteral("Duplica,Duplicate"), QStringLiteral("Ricerca,Search")},
                  1);
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Apri,Select"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  core::ActBarIco(ActiveBar21, core::kBand, {QStringLiteral("BI,BI")}, 3);
  // The full search and the print menu come with their own windows.
  core::applyOpenerAvailability(tool(QStringLiteral("Ricerca")), QStringLiteral("frmPersSql"));
  core::applyOpenerAvailability(tool(QStringLiteral("Stampa")), QStringLiteral("Stampp"));
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { ActiveBar21_ToolClick(name); });
  connect(ActiveBar21, &ui::ToolBands::toolChange, this,
          [this](const QString&, const QString& name) {
            if (name == QLatin1String("Ordina")) ActiveBar21_ComboSelChange();
          });

  auto* boxes = new QGridLayout;
  MaskEdBox1 = searchBox(this, "MaskEdBox1", 10, "Ricerca per ...");
  MaskEdBox2 = searchBox(this, "MaskEdBox2", 25, "Ricerca per ...");
  MaskEdBox4 = searchBox(this, "MaskEdBox4", 25, "Ricerca per ...");
  MaskEdBox5 = searchBox(this, "MaskEdBox5", 5, "Ricerca per ...");
  MaskEdBox3 = searchBox(this, "MaskEdBox3", 40, "Ricerca per Azienda");
  int c = 0;
  // Laid out in the order of the columns they search: code, surname, first name, MATRICOLA,
  // company. The box numbers do not follow it.
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox4, MaskEdBox5, MaskEdBox3})
    boxes->addWidget(b, 0, c++);
  layout->addLayout(boxes);

  DatMov = new db::DataControl(this, QStringLiteral("DatMov"));
  DatMov->setCaption(QStringLiteral("    Record  0 / 0"));
  connect(DatMov, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(DatMov, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMov, reason); });

  GridMov = new ui::DataGrid(this, QStringLiteral("GridMov"));
  GridMov->setProperty("Caption", QStringLiteral("E l e n c o   d a t i"));
  GridMov->setToolTip(QStringLiteral("Doppio-Click per aprire la Risorsa ..."));
  for (int i = 0; i < int(std::size(kColumns)); ++i) {
    const ColumnDef& d = kColumns[i];
    GridMov->Columns().Add(i).setDataField(QString::fromLatin1(d.field));
    GridMov->Columns()[i].setCaption(QString::fromUtf8(d.caption));
    if (*d.format) GridMov->Columns()[i].setNumberFormat(QString::fromLatin1(d.format));
  }
  GridMov->setDataSource(DatMov);
  layout->addWidget(GridMov, 1);
  core::ApplyGridFonts(GridMov);
  core::onRowDoubleClick(GridMov, [this] { ApriScheda(0); });
  core::onMouseUp(GridMov->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatMov, button, shift); });
  connect(GridMov, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });

  // The code box searches as it is left; it starts empty unless the searches keep their text.
  core::onGotFocus(MaskEdBox1, [this] {
    const core::Session& s = core::session();
    if (!s.QrySelCF && !s.RicTab) MaskEdBox1->clear();
  });
  core::onLostFocus(MaskEdBox1, [this] { ElabRic(MaskEdBox1, QStringLiteral("CODICE")); });
  const std::pair<ui::MaskEdBox*, const char*> typed[] = {{MaskEdBox2, "COGNOME"},
                                                          {MaskEdBox4, "NOME"},
                                                          {MaskEdBox5, "MATRICOLA"},
                                                          {MaskEdBox3, "AZIENDA"}};
  for (const auto& [box, column] : typed) {
    const QString name = QLatin1String(column);
    // The setting RicTab decides which of the two handlers acts: without it the list follows each
    // keystroke, with it the search waits until the box is left. textEdited comes only from the
    // user's typing, so a text set by the program starts no search here.
    connect(box, &QLineEdit::textEdited, this, [this, box, name] {
      if (!core::session().RicTab) ElabRic(box, name);
    });
    core::onLostFocus(box, [this, box, name] {
      // A filled code box has precedence: passing through the other boxes then does not replace
      // its result.
      if (core::session().RicTab && MaskEdBox1->text().trimmed().isEmpty()) ElabRic(box, name);
    });
  }
}

frmPerson::~frmPerson() = default;

ui::Tool* frmPerson::tool(const QString& name) const {
  return ActiveBar21->tool(core::kBand, name);
}

// Guards the methods that read the current row: the recordset must exist, be open and stand on a
// row, which an empty list never does.
bool frmPerson::hasRow() const {
  const db::RecordsetPtr rs = DatMov->recordset();
  return rs && rs->isOpen() && !rs->eof() && !rs->bof();
}

// 0 means that there is no current row.
qlonglong frmPerson::currentNumber() const {
  return hasRow() ? DatMov->recordset()->field("NUMERO").Value().toLongLong() : 0;
}

// Searches one column for the text of one box, in two ways. Without QrySelCF the loaded list stays
// and only its position changes; with it the list is replaced by the rows a new query finds.
void frmPerson::ElabRic(ui::MaskEdBox* box, const QString& column) {
  // Cancella disables the grid while it deletes, so a search box losing the focus meanwhile leaves
  // the list alone.
  if (!GridMov->isEnabled()) return;
  core::runProcedure(QStringLiteral("Sect. ElabRic()"), [&] {
    const core::Session& s = core::session();
    const QString text = box->text().trimmed();
    const db::RecordsetPtr list = DatMov->recordset();
    // The search of an empty text under FastExe only yields an empty list, so it is not repeated
    // on a list that is already empty.
    if (text.isEmpty() && s.FastExe && s.QrySelCF && (!list || list->RecordCount() == 0)) return;
    if (!s.QrySelCF) {
      // The loaded list moves to the first match; the code is matched whole.
      core::ElaboraRicerca(list, box,
                           column == QLatin1String("CODICE") ? QStringLiteral("CODICE = '")
                                                             : column + QStringLiteral(" LIKE '"));
      return;
    }
    // The typed text as it stands, apostrophes included, as a quoted literal.
    QString condition = db::sql::typedLike(column, QLatin1Char('%') + text + QLatin1Char('%'));
    // A first name is narrowed by the surname already typed. The searched text may stand anywhere
    // in its column, but the surname must begin its own: "MAR" with surname "ROS" asks for NOME
    // like %MAR% and COGNOME like ROS%.
    const QString surname = MaskEdBox2->text().trimmed();
    if (column == QLatin1String("NOME") && !surname.isEmpty())
      condition += QStringLiteral(" AND ") +
                   db::sql::typedLike(QStringLiteral("COGNOME"), surname + QLatin1Char('%'));
    // StrAdo0 keeps the same columns as the first list, NUMERO included, without which the found
    // rows could not be opened.
    QString sql = QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbAgPers WHERE ") +
                  condition + QStringLiteral(" ORDER BY ") + column;
    // An empty text gives the pattern %%, which would match every row with a value in the column.
    // Under FastExe the query returns no rows instead.
    if (text.isEmpty() && s.FastExe) sql += QStringLiteral(" LIMIT 0");
    QString none;
    // Here the third argument is a whole statement, and the table name is empty;
    // ActiveBar21_ComboSelChange passes the table's name and a bare condition instead.
    core::QueryDB2(DatMov, QString(), sql, none);
  });
}

// Turns a position of the sort combo into an ORDER BY list and, for the two date orders, a
// condition. Both outputs are set for every entry: the condition is cleared first, and an entry
// outside 1 to 4, such as -1 for no selection, sorts by NUMERO.
void resourceOrder(int entry, QString& condition, QString& order) {
  const QString style = QString::number(core::session().StileConvert);
  // The risk dates in their real order, whatever the installation's day-month order.
  auto byDate = [&](const char* column) -> QString {
    // NUMERO as second key gives resources with the same date a fixed order.
    return QStringLiteral("ZDATE(") + QLatin1String(column) + QStringLiteral(", ") + style +
           QStringLiteral("), NUMERO");
  };
  // The date orders also narrow the list: resources without the date are left out, not put first.
  // RTRIM catches a field that holds only blanks.
  auto withDate = [](const char* column) -> QString {
    return QLatin1String(column) + QStringLiteral(" IS NOT NULL AND RTRIM(") +
           QLatin1String(column) + QStringLiteral(") <> ''");
  };
  condition.clear();
  switch (entry) {
    case 1:
      order = QStringLiteral("COGNOME, NOME");
      break;
    case 2:
      order = QStringLiteral("MATRICOLA, COGNOME, NOME");
      break;
    case 3:
      order = byDate("DATAINIZRISC");
      condition = withDate("DATAINIZRISC");
      break;
    case 4:
      order = byDate("DATAFINERISC");
      condition = withDate("DATAFINERISC");
      break;
    default:
      order = QStringLiteral("NUMERO");
      break;
  }
}

// Reads the list again from the table with just the condition of the chosen order, so the
// condition of an earlier search is not carried over.
void frmPerson::ActiveBar21_ComboSelChange() {
  core::runProcedure(QStringLiteral("Sect. ActiveBar21_ComboSelChange()"), [&] {
    ui::Hourglass wait;
    QString condition, order;
    resourceOrder(tool(QStringLiteral("Ordina"))->listIndex(), condition, order);
    core::QueryDB2(DatMov, QStringLiteral("tbAgPers"), condition, order);
  });
}

void frmPerson::ActiveBar21_ToolClick(const QString& name) {
  // The monitor panel's advice of the resources, until it posts one.
  if (ui::Tag(ActiveBar21).isEmpty() && tickets::Tasks_Manager_Adv(95))
    ui::SetTag(ActiveBar21, QStringLiteral("*"));
  // "Ordina" is not in this table because, as a combo, it reports through toolChange.
  core::runTool(name, {{"Nuova", [this] { ApriScheda(1); }},
                       {"Apri", [this] { ApriScheda(0); }},
                       {"Duplica", [this] { Duplica(); }},
                       {"Ricerca", [this] { searchResources(this); }},
                       {"Stampa", [this] { Stampp(this); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"BI",
                        [] {
                          office::Business_Intelligence(nullptr, QStringLiteral("@/ZUMEL QZ"),
                                                        QString(), QString(),
                                                        QStringLiteral("SW = 4"), QString());
                        }},
                       {"Uscita", [this] { Uscita(); }}});
}

// Opens the card on the current row (mode 0) or on a new one (mode 1). The first part locks the
// row and shows the card, the second destroys the card and the third restores the list. The last
// two stand outside the first procedure, so they also run after one of its early returns.
void frmPerson::ApriScheda(int mode) {
  frmPerson1* card = nullptr;
  qlonglong number = 0;
  // Becomes true only once DatMov holds the locked row. Before that the list was not replaced, and
  // there is nothing to restore.
  bool bound = false;
  core::runProcedure(QStringLiteral("Sect. ApriScheda()"), [&] {
    // Optional so that the wait cursor can be ended early, before a message or the card waits for
    // the user.
    std::optional<ui::Hourglass> wait(std::in_place);
    if (mode == 0 && !hasRow()) {
      wait.reset();
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    // A search box that still has the focus loses it here, before DatMov is switched to the card's
    // row.
    GridMov->setFocus();
    card = new frmPerson1(this);
    // The card is deleted by hand below. If closing it deleted it as well, the calls after
    // VisFinest would use a freed window.
    card->setAttribute(Qt::WA_DeleteOnClose, false);
    core::formAperti().Add(card, kCardKey);
    card->setWindowTitle(windowTitle());
    const db::RecordsetPtr list = DatMov->recordset();
    if (mode == 1) {
      // The row is stored before the card opens. On 0 the list has not been touched, and only the
      // card has to be removed.
      number = addResource();
      if (number == 0) return;
      // Requery brings the new row into the list, and MoveFirst is needed because Find searches
      // forward from the current row.
      list->Requery();
      list->MoveFirst();
      list->Find(QStringLiteral("NUMERO = ") + QString::number(number));
      // The list may not contain the new row, for instance when it shows the result of a search;
      // the bookmark is then null.
      bookmark_ = list->eof() ? QVariant() : list->Bookmark();
      commandText_.clear();
      // The new row stays in the register when it cannot be locked; the card is not shown.
      if (core::BlockRdAdoTB(cn_, DatMov, commandText_, resourceStatement(number), LockRec) != 0)
        return;
      bound = true;
      const core::Session& s = core::session();
      // The starting values go into the locked row before the card takes over the recordset, so
      // the card opens on them.
      db::Recordset& row = *DatMov->recordset();
      row.field("DTULTAG") = workingDateValue();
      row.field("SEND") = 1;
      row.field("NAZIONE") = s.Nazione;
      row.field("RISOCCLIB") = 1;
      row.field("RISOCCLIBDT") = s.DataLogin;
      row.field("SCADPERMSOGG") = QString();
      card->DatMov->setEnabled(false);
      card->Check2->setEnabled(false);
      card->varlock = LockRec;
    } else {
      // Number and bookmark belong to the list and must be read before the locking call, which
      // replaces it with the single row.
      number = currentNumber();
      bookmark_ = list->Bookmark();
      commandText_ = QStringLiteral("*");
      if (core::BlockRdAdoTB(cn_, DatMov, commandText_, resourceStatement(number), LockRec) != 0)
        return;
      bound = true;
    }
    card->DatMov->setConnectionString(DatMov->ConnectionString());
    // The card works on the very recordset DatMov holds, not on a copy, so what is edited in it is
    // the locked row.
    card->DatMov->setRecordset(DatMov->recordset());
    if (mode == 0) card->Check2_Click();
    prepareCard(card);
    wait.reset();
    core::VisFinest(core::mainWindow(), card, 99);
  });
  // A card exists also when the new row or the lock failed, so the cleanup tests the pointer and
  // not `bound`. It unloads while it still has its row, then lets go of the shared recordset,
  // which DatMov needs for the unlocking below, and is deleted last.
  if (card) {
    card->Form_Unload();
    card->DatMov->setRecordset(nullptr);
    delete card;
  }
  if (bound) {
    // The list again, on the resource of the card.
    core::runProcedure(QStringLiteral("Sect. ApriScheda()"), [&] {
      // For resource 41 this is "+NUMERO = 41". It goes with the bookmark taken before the lock,
      // so that the list comes back on the same resource.
      QString position = QStringLiteral("+NUMERO = ") + QString::number(number);
      core::SBlockRdAdoTB(cn_, DatMov, commandText_, LockRec, position, bookmark_);
    });
  }
  activateWindow();
}

// Sets the card's texts in layers, and the order matters: first the dictionary's, then the
// captions of the main toolbar's tools, then the agency's own from CampiAg, which replace the
// earlier ones where they are filled in.
void frmPerson::prepareCard(frmPerson1* card) {
  const auto& agency = core::session().CampiAg;
  core::DizionForm(4, QStringLiteral("frmPerson1"), card);
  core::DizionCmbBx(50, 1, card->Combo1);
  core::DizionCmbBx(55, 1, card->Combo2);
  card->detailTool(QStringLiteral("Varie"))->setCaption(core::DizionMsg(1380));
  card->detailTool(QStringLiteral("Esperienze Lav."))->setCaption(core::DizionMsg(1421));
  card->detailTool(QStringLiteral("Contratto Sogg."))->setCaption(core::DizionMsg(1422));
  // The combined tools from the main toolbar's tools of band "Varie": disabled when either is
  // hidden.
  ui::ToolBands* bar = core::mainToolbar();
  // Joins two captions with " + ". A hidden first tool is shown as dots, as in "..... + Lingue",
  // and a hidden second one is left out; either way the tool is disabled. When the toolbar or one
  // of its tools is missing, the card's tool stays as it was.
  auto combined = [&](const char* name, const char* first, const char* second) {
    ui::Tool* a = bar ? bar->tool(QStringLiteral("Varie"), QLatin1String(first)) : nullptr;
    ui::Tool* b = bar ? bar->tool(QStringLiteral("Varie"), QLatin1String(second)) : nullptr;
    if (!a || !b) return;
    QString caption = a->visible() ? a->caption() : QStringLiteral(".....");
    if (b->visible()) caption += QStringLiteral(" + ") + b->caption();
    ui::Tool* t = card->detailTool(QLatin1String(name));
    t->setCaption(caption);
    if (!a->visible() || !b->visible()) t->setEnabled(false);
  };
  combined("Specializz. e Studi", "Specializzazioni", "Studi");
  combined("Conoscenze", "Conoscenze", "Lingue Straniere");
  // The agency's captions of the detail tools: "@" switches a tool off.
  const std::pair<size_t, const char*> slots[] = {
      {2, "Varie"}, {0, "Esperienze Lav."}, {1, "Contratto Sogg."}};
  // An empty slot keeps the caption set above. "@Extra" disables the tool and captions it "Extra";
  // the mark itself is never shown.
  for (const auto& [slot, name] : slots) {
    QString caption = agency[slot];
    if (caption.isEmpty()) continue;
    ui::Tool* t = card->detailTool(QLatin1String(name));
    if (caption.startsWith(QLatin1Char('@'))) {
      t->setEnabled(false);
      caption = caption.mid(1);
    }
    t->setCaption(caption);
  }
  if (!agency[50].isEmpty()) {
    ui::Tool* t = card->detailTool(QStringLiteral("Azienda"));
    t->setCaption(agency[50]);
    t->setToolTip(agency[50]);
  }
  // The third argument goes with the kind of control: 1 for the labels, 2 for the option buttons.
  // Slot 5 also captions the MATRICOLA column and its sort choice in GestPers, so one setting
  // changes all three.
  ElabCampiAg1(agency[52], card->Label6, 1, card);
  ElabCampiAg1(agency[53], card->Label10, 1, card);
  ElabCampiAg1(agency[3], card->Option1, 2, card);
  ElabCampiAg1(agency[4], card->Option2, 2, card);
  ElabCampiAg1(agency[5], card->Label9, 1, card);
  ElabCampiAg1(agency[63], card->Label11, 1, card);
  for (auto [picture, name] : {std::pair{card->Image1, "Icon5.jpg"}, {card->Image2, "Icon6.gif"}}) {
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QString::fromLatin1(name);
    core::VerifUDF(picture, folder, file);
  }
}

// Copies the current resource's own row only: the interviews and the other child tables keep their
// rows for the source alone. The list then moves to the copy.
void frmPerson::Duplica() {
  core::runProcedure(QStringLiteral("Sect. Duplica()"), [&] {
    if (!hasRow()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(989), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    const qlonglong source = currentNumber();
    // Remains 0 when the source is gone or the copying fails, and the list is then left as it is.
    qlonglong copy = 0;
    // The copy's code is its own number: taken under the resources' number row, so that a new
    // resource numbered meanwhile elsewhere cannot take the same code.
    inResourceTransaction(
        QStringLiteral("Sect. Duplica()"), true, [&](const db::ConnectionPtr& cn) {
          auto from = db::Recordset::create();
          // Read again inside the transaction, since the list holds only the grid's columns and
          // may be out of date. If the resource has been deleted meanwhile, nothing is added.
          from->Open(resourceStatement(source), cn, db::adOpenKeyset, db::adLockReadOnly);
          if (from->eof()) return false;
          auto to = db::Recordset::create();
          to->Open(QStringLiteral("SELECT * FROM tbAgPers WHERE 1 = 0"), cn, db::adOpenKeyset,
                   db::adLockOptimistic);
          to->AddNew();
          if (core::CopiaRecord(10, to, from, QStringLiteral("NUMERO"), 0) != 0) return false;
          // Cleared before the first write, so that the copy is never stored with the source's
          // code. Its own code needs NUMERO, which is known only after Update.
          to->field("CODICE") = QVariant();
          to->Update();
          copy = to->field("NUMERO").Value().toLongLong();
          to->Close();
          const core::Session& s = core::session();
          // The second write gives the code and placeholder surname in the pattern of
          // nameResource: copy 57 gets 57 followed by PostCodice, and AutoCda followed by 57.
          cn->Execute(QStringLiteral("UPDATE tbAgPers SET CODICE = ?, COGNOME = "
                                     "? WHERE NUMERO = ?"),
                      {QString(QString::number(copy) + s.PostCodice.trimmed()),
                       QString(s.AutoCda + QString::number(copy)), copy});
          return true;
        });
    if (copy == 0) return;
    const db::RecordsetPtr list = DatMov->recordset();
    list->Requery();
    list->MoveFirst();
    list->Find(QStringLiteral("NUMERO = ") + QString::number(copy));
    // If the current list does not include the copy, the earlier bookmark is kept.
    if (!list->eof()) bookmark_ = list->Bookmark();
  });
}

// Deletes the current resource after a confirmation: first the lock on its row, then the child
// rows, the attachments and last the resource itself. Any step that returns false ends the
// transaction without a commit, and the list is not read again.
void frmPerson::Cancella() {
  core::runProcedure(QStringLiteral("Sect. Cancella()"), [&] {
    if (!hasRow()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
    ui::Hourglass wait;
    const qlonglong number = currentNumber();
    // Taken from the list before the work starts, as the deletes use both: NUMERO for the
    // resource, CODICE for what hangs on it.
    const QVariant code = DatMov->recordset()->field("CODICE").Value();
    // While the grid is disabled, ElabRic returns at once, so no search replaces the list during
    // the delete.
    GridMov->setEnabled(false);
    // The resource with its child rows and attachment rows in one transaction: a row held
    // elsewhere stops it before anything is written; the files go after the commit.
    const bool deleted = inResourceTransaction(
        QStringLiteral("Delete resource"), false, [&](const db::ConnectionPtr& cn) {
          if (core::lockKeysForTransaction(cn, QStringLiteral("tbAgPers"), {number}) != 0)
            return false;
          // The condition and value given to writeLockedRows are the same as those of the DELETE,
          // so the rows it is told of are exactly the rows deleted.
          auto remove = [&](const QString& table, const QString& where, const QVariant& value) {
            core::writeLockedRows(cn, table, where, {value}, [&] {
              cn->Execute(
                  QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE ") + where,
                  {value});
            });
          };
          // Child rows and attachments are found by the code. A null code equals nothing in SQL,
          // so for such a resource only its own row is deleted.
          if (!code.isNull()) {
            for (const char* table : kChildTables)
              remove(QLatin1String(table), QStringLiteral("CODICE = ?"), code);
            // The office layer knows a resource's files by the card's area.
            if (office::DocCmdCancC(QStringLiteral("5001"),
                                    core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
                                    QStringLiteral("tbDocc"), QStringLiteral("AG"), 0,
                                    code.toString().trimmed()) != 0)
              return false;
          }
          remove(QStringLiteral("tbAgPers"), QStringLiteral("NUMERO = ?"), number);
          return true;
        });
    // Enabled again before the result is tested, so that the grid stays usable after a delete that
    // did not go through.
    GridMov->setEnabled(true);
    if (!deleted) return;
    const db::RecordsetPtr list = DatMov->recordset();
    list->Requery();
    // The old bookmark belonged to the deleted row. It is replaced by the current row's, or stays
    // null when the list is now empty.
    bookmark_ = QVariant();
    if (list->RecordCount() > 0 && !list->eof() && !list->bof()) bookmark_ = list->Bookmark();
  });
}

// A minimized window has no useful size to lay the grid out in. 13500 by 10220 is the size the
// constructor gives the window, and the two must change together.
void frmPerson::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  if (isMinimized()) return;
  core::RidimFinest(this, 13500, 10220, false, GridMov, DatMov, 285, 1985, nullptr, nullptr, 0, 0);
}

// A lock still held is released first, because that needs the connection, which is closed right
// after.
void frmPerson::unload() {
  core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] {
    if (LockRec != 0) {
      QString none;
      core::SBlockRdAdoTB(cn_, DatMov, commandText_, LockRec, none);
    }
  });
  if (cn_) cn_->Close();
  cn_.reset();
}

// ---- Opener ------------------------------------------------------------------------------

int GestPers() {
  // Describes the window to the shared opener instead of opening it here. `prepare` gets the
  // window before the data are opened and must fill SqlFAD0, because `data` names that member as
  // the source of DatMov's statement.
  core::OpenerShape s;
  s.name = QStringLiteral("GestPers");
  s.right = 8;
  s.window = QStringLiteral("frmPerson");
  s.key = QStringLiteral("Cinquemil");
  s.tag = QStringLiteral("Risorse");
  s.caption = core::CaptionSource::fromTool(QStringLiteral("Agenzia"), QStringLiteral("GestPers"));
  // The step the error box names.
  auto step = std::make_shared<QString>(QStringLiteral("Starting ..."));
  // The step text is shared between this function and `section`: each holds its own pointer to one
  // string, so `section` reports the last step reached.
  s.prepare = [step](QWidget* w) {
    *step = QStringLiteral("Parameters definition ...(1)");
    // The resources window takes its texts before it is shown.
    core::DizionForm(4, core::FormAperti::windowName(w), w);
    // Fetched by position, so "Ordina" has to remain the eighth entry of kTools.
    ui::Tool* sort = core::toolAt(w, QStringLiteral("ActiveBar21"), 7);
    core::DizionCmbBx(410, 2, sort, false);
    // Read after DizionForm, which may have changed the hint. MaskEdBox3 is left out of the loop
    // because it has a hint of its own, about the company.
    const QString tip = core::control(w, QStringLiteral("MaskEdBox1"))->toolTip();
    if (core::session().IsoPaese.trimmed().toUpper() != QLatin1String("IT"))
      for (const char* box : {"MaskEdBox2", "MaskEdBox4", "MaskEdBox5"})
        core::InsTextTTT(tip, core::control(w, QString::fromLatin1(box)));
    // The agency's own column captions, where it has them.
    const auto& agency = core::session().CampiAg;
    auto* grid = core::child<ui::DataGrid>(w, QStringLiteral("GridMov"));
    // Pairs a grid column with the CampiAg slot of its caption: column 3 is MATRICOLA with slot 5,
    // column 5 AZIENDA with slot 50. An empty slot keeps the column's caption.
    const QList<std::pair<int, size_t>> captions = {{3, 5}, {5, 50}, {6, 26}, {7, 31}, {8, 32}};
    for (const auto& [column, slot] : captions) {
      if (agency[slot].isEmpty()) continue;
      if (grid->Columns().Count() <= column) core::noMember(QStringLiteral("GridMov.Columns"));
      grid->Columns()[column].setCaption(agency[slot]);
    }
    *step = QStringLiteral("Parameters definition ...(2)");
    // One agency caption among the three is enough to rebuild the whole combo. The entries return
    // in the same order, two from the dictionary and three from the slots or their design texts,
    // so that positions 0 to 4 still mean what resourceOrder takes them for.
    if (!agency[5].isEmpty() || !agency[31].isEmpty() || !agency[32].isEmpty()) {
      sort->clearItems();
      for (int code : {0, 1}) {
        QString text, codeText;
        int number = code;
        sort->addItem(core::ElabLingArt(410, text, codeText, number));
      }
      auto orDesign = [&agency](size_t slot, const char* design) -> QString {
        return agency[slot].isEmpty() ? QString::fromUtf8(design) : agency[slot];
      };
      sort->addItem(orDesign(5, "Matricola"));
      sort->addItem(orDesign(31, "Data Inizio Rischio"));
      sort->addItem(orDesign(32, "Data Fine Rischio"));
    }
    core::priceFormats(w, {QStringLiteral("GridMov")});
    *step = QStringLiteral("Databases opening ...");
    // NUMERO is not a column of the grid, but the card, the copy and the delete identify the
    // resource by it, so it is added to the list's fields.
    const QString fields =
        core::gridFields(w, QStringLiteral("GridMov"), QStringLiteral(", NUMERO"));
    core::openedList(w, "StrAdo0").StrAdo0 = fields;
    // Fast access lists the 26 highest numbers, highest first.
    core::openedList(w, "SqlFAD0").SqlFAD0 =
        core::session().AccessoRapido
            ? QString("SELECT " + fields + " FROM tbAgPers ORDER BY NUMERO DESC LIMIT 26")
            : QString("SELECT " + fields + " FROM tbAgPers ORDER BY NUMERO");
  };
  s.data = {
      {QStringLiteral("DatMov"), QStringLiteral("CONTRATTI.mdf"), false, core::fromSqlFAD0()}};
  // "GestPers" in band "Agenzia" and in the side bar.
  s.toolIdsOff = {102, 84};
  s.section = [step](int) -> QString { return "Sect. GestPers() - " + *step; };
  return core::runOpener(s);
}

void registerResourcesWindow() {
  // The window name must match `s.window` in GestPers.
  core::registerWindow<frmPerson>(QStringLiteral("frmPerson"));
  core::registerWindowOpener(QStringLiteral("GestPers"), QStringLiteral("frmPerson"), &GestPers);
}

}  // namespace agency
