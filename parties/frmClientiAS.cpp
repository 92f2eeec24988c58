/*
 * Shows one list and one card over a single data control, DatSedi_, and serves several tables with
 * them: sites, e-mail addresses, price list groups, advances and contract rows. The window's Tag
 * decides which, through use(), and the tools, the searches, the new rows and the lock statement
 * branch on it. The constructor lays out and binds the window for sites; setUpSites then opens the
 * rows of one owner, and bind and usePassword adapt the card for the other uses. ListCard moves
 * between list and card and locks the current row with the statement built from table(). The Tag
 * and the letter in SpcTB therefore have to match the open list before a row is locked.
 */
#include "parties/frmClientiAS.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/devices/email.h"
#include "core/session/secrets.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/caller.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "pickers/seekxxx.h"
#include "pickers/seekxxxrs.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

// Lets a recordset pointer travel inside a QVariant, which details() needs for its argument list.
// The macro specialises a Qt template, so it has to stand outside the namespaces below and before
// the first use.
Q_DECLARE_METATYPE(platform::db::RecordsetPtr)

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// These are identities and not display text: use() compares the Tag with them letter by letter, so
// a translated or respelled value would turn the window into Use::Other. The visible title is set
// separately from the message table.
const QString kSites = QStringLiteral("Altre Sedi");
const QString kEmail = QStringLiteral("E-mail");
const QString kToolbar = QStringLiteral("ActiveBar21");
// The two grid error numbers that the error handler in the constructor drops without showing a
// box.
constexpr int kTypeMismatch = 13;
constexpr int kGridDataError = 7007;

// The tools as designed: name, number, caption, tooltip.
struct SitesTool {
  // The key by which toolClick and SSTab1_Click find the tool. It has to stay fixed, while the
  // caption can change at run time, as CliFor() does.
  const char* name;
  int id;
  const char* caption;
  const char* tip;
};
// The order here is the order on the toolbar; the ids are independent of it. Id 6 is tested in the
// constructor to make "CliFor" a check tool, so renumbering that entry means changing the test
// too.
const SitesTool kSitesTools[] = {
    {"Nuova Sede", 0, "Nuovo", "Crea"},
    {"Elimina", 1, "Cancella", "Cancella"},
    {"Stampa", 5, "Stampa", "Stampa"},
    {"Email", 3, "E-mail", "Spedizione E-mail"},
    {"Internet", 4, "www.sito.it", "Connessione a Internet"},
    {"CliFor", 6, "Cliente", ""},
    {"Uscita", 2, "Uscita", "Uscita (Esc)"},
};

// The mask carries both rules of the box: ">" turns what follows into upper case and each "&" is
// one character place. A length of 4 gives ">&&&&", so "rm" is taken as "RM" and a fifth character
// has no place.
ui::MaskEdBox* sitesUpperBox(QWidget* parent, const QString& name, int length) {
  auto* b = new ui::MaskEdBox(parent, name);
  b->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
  return b;
}

// For text whose case must stay as typed, such as street addresses and fax numbers: a length limit
// without a mask.
ui::MaskEdBox* sitesPlainBox(QWidget* parent, const QString& name, int length) {
  auto* b = new ui::MaskEdBox(parent, name);
  b->setMaxLength(length);
  return b;
}

QLineEdit* sitesTextBox(QWidget* parent, const QString& name, int length) {
  auto* t = ui::newControl<QLineEdit>(parent, name);
  t->setMaxLength(length);
  return t;
}

QPushButton* pickerButton(QWidget* parent, const QString& name) {
  auto* b = new QPushButton(QStringLiteral("..."), parent);
  b->setObjectName(name);
  return b;
}

}  // namespace

// Order matters in here: DatSedi_ must exist before the grid and the fields are tied to it, and
// the tabs, the grid and DatSedi_ before card_ is built from them. Other uses change the result
// afterwards, so what is hidden here is still created and bound.
frmClientiAS::frmClientiAS(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmClientiAS"), QStringLiteral("Altre Sedi")) {
  resize(840, 520);
  auto* layout = new QVBoxLayout(this);
  ActiveBar21_ = new ui::ToolBands(this, layout, kToolbar);
  ui::Band* band = ActiveBar21_->addBand(core::kBand, ui::BandKind::ToolBar);
  // "CliFor" is a check tool: a click inverts its checked state.
  for (const SitesTool& t : kSitesTools)
    band->addTool(QString::fromUtf8(t.name),
                  {.caption = QString::fromUtf8(t.caption),
                   .id = t.id,
                   .type = t.id == 6 ? ui::ToolType::Check : ui::ToolType::Button,
                   .toolTip = QString::fromUtf8(t.tip)});
  connect(ActiveBar21_, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatSedi_ = new db::DataControl(this, QStringLiteral("DatSedi"));
  DatSedi_->setCaption(QStringLiteral("    Record  0 / 0"));
  DatAgenti_ = new db::DataControl(this, QStringLiteral("DatAgenti"));
  // Errors of the agents list are reported here and not by the control, hence showBox is cleared
  // first. Number 383 is dropped; another one, say 7, shows the text of message 154 followed by "7
  // - " and the description.
  connect(DatAgenti_, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            showBox = false;
            if (number == 383) return;
            ui::Dialogs::msgBox(core::DizionMsg(154) + QString::number(number) +
                                    QStringLiteral(" - ") + description,
                                ui::vbOKOnly, ui::Dialogs::programTitle());
          });
  // The list is tab 0 and the card tab 1; the tests on SSTab1_->Tab() and isTabVisible(1) further
  // down rest on this.
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1_ = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  // Hidden at first because search() answers just for the e-mail and the groups uses; with sites a
  // text typed here would do nothing.
  MaskEdBox13_ = sitesPlainBox(tabs.list, QStringLiteral("MaskEdBox13"), 60);
  MaskEdBox13_->setToolTip(QStringLiteral("Ricerca per ..."));
  MaskEdBox13_->hide();
  list->addWidget(MaskEdBox13_);
  GridSedi_ = new ui::DataGrid(tabs.list, QStringLiteral("GridSedi"));
  // Field names are plain Latin letters, while the captions are read as UTF-8 because "Località"
  // has an accent. Mixing up the two conversions would garble that heading.
  const std::pair<const char*, const char*> columns[] = {{"NOMINATIVO", "Nominativo"},
                                                         {"INDIRIZZO", "Indirizzo"},
                                                         {"LOCALITA", "Località"},
                                                         {"PROVINCIA", "Prov."}};
  for (int i = 0; i < 4; ++i) {
    GridSedi_->Columns().Add(i).setDataField(QString::fromLatin1(columns[i].first));
    GridSedi_->Columns()[i].setCaption(QString::fromUtf8(columns[i].second));
  }
  GridSedi_->setDataSource(DatSedi_);
  list->addWidget(GridSedi_, 1);

  QWidget* c = tabs.card;
  auto* card = new QGridLayout(c);
  Label11_ = ui::newLabel(c, QStringLiteral("Label11"), QStringLiteral("Nominativo"));
  MaskEdBox55_ = sitesUpperBox(c, QStringLiteral("MaskEdBox55"), 40);
  MaskEdBox56_ = sitesUpperBox(c, QStringLiteral("MaskEdBox56"), 40);
  Label18_ = ui::newLabel(c, QStringLiteral("Label18"), QStringLiteral("Indirizzo"));
  MaskEdBox57_ = sitesPlainBox(c, QStringLiteral("MaskEdBox57"), 60);
  MaskEdBox58_ = sitesUpperBox(c, QStringLiteral("MaskEdBox58"), 6);
  MaskEdBox59_ = sitesUpperBox(c, QStringLiteral("MaskEdBox59"), 30);
  MaskEdBox60_ = sitesUpperBox(c, QStringLiteral("MaskEdBox60"), 4);
  Command5_ = pickerButton(c, QStringLiteral("Command5"));
  Label1_ = ui::newLabel(c, QStringLiteral("Label1"), QStringLiteral("Telefono e Fax"));
  Text21_ = sitesTextBox(c, QStringLiteral("Text21"), 30);
  MaskEdBox64_ = sitesPlainBox(c, QStringLiteral("MaskEdBox64"), 30);
  Label2_ =
      ui::newLabel(c, QStringLiteral("Label2"), QStringLiteral("Referente/Codice Plus o Filiale"));
  Text18_ = sitesTextBox(c, QStringLiteral("Text18"), 50);
  Text16_ = sitesUpperBox(c, QStringLiteral("Text16"), 10);
  Label3_ = ui::newLabel(c, QStringLiteral("Label3"), QStringLiteral("Agente di zona"));
  // Lists the rows of DatAgenti_, showing the name and standing for the agent's code. It stays
  // without entries until setUpSites opens the agents, which it does for customers.
  DBCombo3_ = new docdialogs::DBList(c, QStringLiteral("DBCombo3"), DatAgenti_,
                                     QStringLiteral("NOMINATIVO"), QStringLiteral("CODICE_AG"));
  DBCombo3_->setToolTip(QStringLiteral("Doppio-Click elimina l'Agente dall'anagrafica"));
  Label22_ = ui::newLabel(c, QStringLiteral("Label22"), QStringLiteral("Tipologia Anagrafica"));
  Text22_ = sitesTextBox(c, QStringLiteral("Text22"), 10);
  Command22_ = pickerButton(c, QStringLiteral("Command22"));
  Check16_ = ui::newCheckBox(c, QStringLiteral("Check16"), QStringLiteral("Invio Amministrativo"));
  Check166_ = ui::newCheckBox(c, QStringLiteral("Check166"), QStringLiteral("Invio Documenti"));
  Check1666_ = ui::newCheckBox(c, QStringLiteral("Check1666"), QStringLiteral("PEC"));
  Check17_ = ui::newCheckBox(c, QStringLiteral("Check17"), QStringLiteral("Rif. Ord. Fornitore"));
  for (QCheckBox* b : {Check16_, Check166_})
    b->setToolTip(QStringLiteral("Invio Documenti a mezzo e-mail ..."));
  Label8_ = ui::newLabel(c, QStringLiteral("Label8"), QStringLiteral("N° Descrizione (E-Mail)"));
  Text4_ = sitesTextBox(c, QStringLiteral("Text4"), 10);
  Command1_ = pickerButton(c, QStringLiteral("Command1"));
  // A hidden store for the number of the owner. setUpSites fills it, NuovaRigaAS copies it into
  // CODICE or NUMREG of a new row, and Stampa limits the report by it.
  Text1_ = ui::newControl<QLineEdit>(c, QStringLiteral("Text1"));
  Text1_->hide();
  vrf_ = ui::newLabel(c, QStringLiteral("vrf"), QString());
  vrf_->hide();

  card->addWidget(Label11_, 0, 0);
  card->addWidget(MaskEdBox55_, 0, 1, 1, 3);
  card->addWidget(MaskEdBox56_, 1, 1, 1, 3);
  card->addWidget(Label18_, 2, 0);
  card->addWidget(MaskEdBox57_, 2, 1, 1, 3);
  card->addWidget(MaskEdBox58_, 3, 1);
  card->addWidget(MaskEdBox59_, 3, 2);
  card->addWidget(MaskEdBox60_, 3, 3);
  card->addWidget(Command5_, 3, 4);
  card->addWidget(Label1_, 4, 0);
  card->addWidget(Text21_, 4, 1);
  card->addWidget(MaskEdBox64_, 4, 2);
  card->addWidget(Label2_, 5, 0);
  card->addWidget(Text18_, 5, 1);
  card->addWidget(Text16_, 5, 2);
  card->addWidget(Label3_, 6, 0);
  card->addWidget(DBCombo3_, 6, 1, 1, 2);
  card->addWidget(Label22_, 7, 0);
  card->addWidget(Text22_, 7, 1);
  card->addWidget(Command22_, 7, 2);
  card->addWidget(Check16_, 8, 0);
  card->addWidget(Check166_, 8, 1);
  card->addWidget(Check1666_, 8, 2);
  card->addWidget(Check17_, 8, 3);
  card->addWidget(Label8_, 9, 0);
  card->addWidget(Text4_, 9, 1);
  card->addWidget(Command1_, 9, 2);
  // Row 10 is empty and takes the spare height, so rows 0 to 9 stay together at the top when the
  // window grows.
  card->setRowStretch(10, 1);

  // The sites use as designed: every field bound to the list.
  const std::pair<QWidget*, const char*> bound[] = {{MaskEdBox55_, "NOMINATIVO"},
                                                    {MaskEdBox56_, "NOMINATIVOO"},
                                                    {MaskEdBox57_, "INDIRIZZO"},
                                                    {MaskEdBox58_, "CAP"},
                                                    {MaskEdBox59_, "LOCALITA"},
                                                    {MaskEdBox60_, "PROVINCIA"},
                                                    {Text16_, "CODICEPLUS"},
                                                    {Text18_, "PERS_RIF"},
                                                    {Text21_, "TELEFONO"},
                                                    {MaskEdBox64_, "FAX"},
                                                    {DBCombo3_, "CODICE_AG"},
                                                    {Text22_, "TIPANA"},
                                                    {Check16_, ""},
                                                    {Check166_, ""},
                                                    {Check1666_, ""},
                                                    {Check17_, ""},
                                                    {Text4_, ""}};
  // The field name is stored on the control as well as in the binding, because other code asks the
  // control for it: the towns button passes on the names of three boxes, and NuovaRigaAS tells one
  // variant by the field of Check16_.
  for (const auto& [w, field] : bound) {
    ui::FieldBinding::bind(w, DatSedi_, QString::fromLatin1(field));
    ui::SetDataField(w, QString::fromLatin1(field));
  }
  for (QCheckBox* b : {Check16_, Check166_, Check1666_, Check17_}) {
    ui::TrackChanges(b);
    b->hide();
  }
  for (QWidget* w : {static_cast<QWidget*>(Label8_), static_cast<QWidget*>(Text4_),
                     static_cast<QWidget*>(Command1_), static_cast<QWidget*>(Label22_),
                     static_cast<QWidget*>(Text22_), static_cast<QWidget*>(Command22_)})
    w->hide();

  core::ListCard::Hooks hooks;
  // Built anew at every lock, so it follows the Tag and SpcTB as they are at that moment. For
  // sites with SpcTB "F" it reads SELECT * FROM tbSediF WHERE SQZ = the key of the current row. It
  // reads that key from the list, so a current row is required.
  hooks.lockSql = [this] {
    QString sql = QStringLiteral("SELECT * FROM ");
    sql += table();
    sql += QStringLiteral(" WHERE SQZ = ");
    sql += db::sql::quote(DatSedi_->recordset()->field("SQZ").Value());
    return sql;
  };
  hooks.keyField = [] { return QStringLiteral("SQZ"); };
  hooks.cardTools = [this](bool shown) { cardEntered(shown); };
  // Picking a row has an effect of its own just for contracts, where it opens the detail of the
  // services instead of editing the row here.
  hooks.pick = [this] {
    if (use() == Use::Contracts) details();
  };
  card_ = new core::ListCard(this, SSTab1_, DatSedi_, GridSedi_, hooks);
  // The grid's own errors: a text that is not a number is refused without a word.
  disconnect(GridSedi_, &ui::DataGrid::error, card_, nullptr);
  // Connected after card_ is built and its own handler for this signal removed, otherwise the
  // dropped numbers could still raise a box there. The signal has no flag to give back, hence the
  // local showBox.
  connect(GridSedi_, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == kGridDataError || number == kTypeMismatch) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  GridSedi_->setBeforeColUpdate([this](int col, const QVariant&, const QVariant& value,
                                       bool& cancel) { cellRule(col, value, cancel); });
  connect(GridSedi_, &ui::DataGrid::buttonClick, this, [this](int col) { buttonColumn(col); });

  // Leaving a card field lets the list be chosen again, unless that field holds a change.
  const QList<QWidget*> cardFields{MaskEdBox55_, MaskEdBox56_, MaskEdBox57_, MaskEdBox58_,
                                   MaskEdBox59_, MaskEdBox60_, Text16_,      Text18_,
                                   Text21_,      MaskEdBox64_, DBCombo3_,    Check16_,
                                   Check166_,    Check1666_,   Check17_};
  for (QWidget* w : cardFields)
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1_, w); }, core::FocusRun::AfterMove);
  core::onLostFocus(MaskEdBox55_, [this] {
    if (SSTab1_->Tab() == 1) core::SostApici(MaskEdBox55_);
  });

  // The code comes from the current row of DatAgenti_ and not from the index of the entry. Without
  // an agent row nothing is written, and away from the card the click is ignored, since the site
  // row is meant to change just while its card is open.
  connect(DBCombo3_, &docdialogs::DBList::entryClicked, this, [this](int) {
    core::runProcedure(QStringLiteral("Sect. DBCombo3_Click()"), [&] {
      if (!card_->onCard()) return;
      const db::RecordsetPtr agents = DatAgenti_->recordset();
      if (!agents || agents->eof() || agents->bof()) return;
      DatSedi_->recordset()->field("CODICE_AG") = agents->field("CODICE_AG").Value();
    });
  });
  // The picker gets the site's recordset and the field names read from the three boxes, so it
  // follows whatever fields those boxes are tied to. Its window is created for this one choice and
  // deleted right after it.
  connect(Command5_, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command5_Click()"), [&] {
      auto* towns =
          dynamic_cast<pickers::TownsPicker*>(core::createForm(QStringLiteral("frmAComun"), this));
      if (!towns) return;
      pickers::SeekComune(*towns, DatSedi_->recordset(), ui::DataField(MaskEdBox58_),
                          ui::DataField(MaskEdBox59_), ui::DataField(MaskEdBox60_));
      delete towns->window();
    });
  });
  connect(Command1_, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command1_Click()"), [&] {
      pickers::SeekXXXRs(QStringLiteral("N° Descrizione (E-Mail)"), this, DatSedi_->recordset());
    });
  });
  connect(Command22_, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command22_Click()"), [&] {
      pickers::SeekXXX(QStringLiteral("*Duecento*Tipologie"), this);
      Text22_->setFocus();
    });
  });
  // In password mode the box has no binding, so nothing else would refresh it when the list moves
  // to another row or gets a new recordset. Outside that mode showPassword returns at once.
  connect(DatSedi_, &db::DataControl::moveComplete, this, [this](int) { showPassword(); });
  connect(DatSedi_, &db::DataControl::recordsetChanged, this, [this] { showPassword(); });
  // Qt raises textEdited for typing but not for setText, so the refresh in showPassword does not
  // come back here as a write. Every keystroke stores the sealed form of the whole text, which
  // keeps the typed password out of the field.
  connect(MaskEdBox64_, &QLineEdit::textEdited, this, [this](const QString& text) {
    core::runProcedure(QStringLiteral("Sect. MaskEdBox64_Change()"), [&] {
      if (!password_ || !card_->onCard()) return;
      // The box keeps what is being typed: the write is no new row to show.
      const bool was = typing_;
      // Writing the field can make DatSedi_ signal a change, which would run showPassword in the
      // middle of typing and reset the box and its cursor. The flag holds that off until the write
      // is done.
      typing_ = true;
      DatSedi_->recordset()->field("INTERPASS") = core::sealSecret(text);
      typing_ = was;
    });
  });
  card_->searchOn(MaskEdBox13_, [this] { search(); });
  core::onGotFocus(MaskEdBox13_, [this] {
    if (!MaskEdBox13_->text().isEmpty()) MaskEdBox13_->setText(QString());
  });

  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::ActBarIco(ActiveBar21_, core::kBand,
                    {QStringLiteral("Nuova Sede,New"), QStringLiteral("Elimina,Delete"),
                     QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
                    0);
    core::openWindow(QStringLiteral("ElabCampiCont"));
  });
}

frmClientiAS::~frmClientiAS() = default;

// Worked out from the Tag at each call, so a new Tag takes effect at once. The plain sites Tag
// must match whole, and with a "+" added it means the picker. Advances are known by how the Tag
// begins, so a longer Tag still counts; groups and contracts by how it ends ("Merceologico" is the
// 12 letters compared). An empty or unknown Tag gives Other.
frmClientiAS::Use frmClientiAS::use() const {
  const QString tag = ui::Tag(this);
  if (tag == kSites) return Use::Sites;
  if (tag == kSites + QLatin1Char('+')) return Use::SitesPicker;
  if (tag == kEmail) return Use::Email;
  if (tag.right(12) == QLatin1String("Merceologico")) return Use::Groups;
  if (tag.startsWith(QLatin1String("Dettaglio Anticipi"))) return Use::Advances;
  if (tag.endsWith(QLatin1String("Contratti"))) return Use::Contracts;
  return Use::Other;
}

// The table behind the current use, needed for the lock statement. With SpcTB "C" the e-mail use
// gives tbEmailC and the sites use tbSediC; advances take the session's year suffix instead. A use
// without a case of its own falls to the sites table, so a new use with its own table needs a case
// here.
QString frmClientiAS::table() const {
  switch (use()) {
    case Use::Email:
      return QStringLiteral("tbEmail") + SpcTB;
    case Use::Groups:
      return QStringLiteral("tbListGrp");
    case Use::Advances:
      return QStringLiteral("tbTesorAnt") + core::session().AnnoSuff;
    default:
      return QStringLiteral("tbSedi") + SpcTB;
  }
}

// The edit state has no variable of its own: it is read from the first name box. Disabling that
// box for another reason would also make the window count as read-only.
bool frmClientiAS::editable() const { return MaskEdBox55_->isEnabled(); }

// Sets the tools from the tab now shown; the previous tab is ignored, so it can be called just to
// refresh them. An editable list has New, Delete and Exit on and Print off. A read-only list has
// Print and Exit on. The card has Print alone of these four, so it has to be left before the
// window can be closed by the tool.
void frmClientiAS::SSTab1_Click(int previousTab) {
  Q_UNUSED(previousTab);
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    const bool list = SSTab1_->Tab() == 0;
    const bool flag = list && editable();
    ui::Band* band = ActiveBar21_->band(core::kBand);
    band->tool(QStringLiteral("Nuova Sede"))->setEnabled(flag);
    band->tool(QStringLiteral("Elimina"))->setEnabled(flag);
    band->tool(QStringLiteral("Stampa"))->setEnabled(!flag);
    band->tool(QStringLiteral("Uscita"))->setEnabled(list);
    ActiveBar21_->RecalcLayout();
  });
}

// Opens the sites of one customer or supplier and returns false when the agents or the sites
// cannot be opened. The kind is the third letter of the owner's table name: "tbClienti" gives "C"
// and "tbFornitori" gives "F". A letter other than C is read from the suppliers' sites.
bool frmClientiAS::setUpSites(const QString& owner, qlonglong code, bool editable) {
  const QString letter = owner.mid(2, 1).toUpper();
  const bool customers = letter == QLatin1String("C");
  // The key under which the window is known as open; unload() gives it back. It is taken before
  // the database is opened, so it is held even when this method returns false.
  core::formAperti().Add(this, QStringLiteral("Duecento"));
  ui::SetTag(this, kSites);
  setWindowTitle(core::DizionMsg(1180));
  for (QWidget* w : {static_cast<QWidget*>(Label22_), static_cast<QWidget*>(Text22_),
                     static_cast<QWidget*>(Command22_)})
    w->show();
  const QString clienti = core::session().PathDitta + QStringLiteral("CLIENTI.mdf");
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  if (customers) {
    if (core::ApriDBAdo(this, DatAgenti_, clienti,
                        QStringLiteral("SELECT CODICE_AG, NOMINATIVO FROM tbAgenti ORDER BY "
                                       "NOMINATIVO"),
                        cn, rs) != 0)
      return false;
    // The entries can be read just after the recordset behind DatAgenti_ is open, so the reload
    // follows the opening.
    DBCombo3_->reload();
  }
  DBCombo3_->setEnabled(customers);
  // The same two variables receive the next opening. Clearing them keeps the agents' connection
  // and recordset from being handed in as if they belonged to the sites.
  cn.reset();
  rs.reset();
  // Customer 125, for example, gives SELECT * FROM tbSediC WHERE CODICE = 125 ORDER BY SQZ. An
  // owner without sites gives an empty list, which is not a failure.
  if (core::ApriDBAdo(this, DatSedi_, clienti,
                      QStringLiteral("SELECT * FROM tbSedi") + (customers ? "C" : "F") +
                          QStringLiteral(" WHERE CODICE = ") + db::sql::number(code) +
                          QStringLiteral(" ORDER BY SQZ"),
                      cn, rs) != 0)
    return false;
  // Every field of the card follows the edit flag; the combo only where agents are listed.
  const QList<QWidget*> fields{MaskEdBox55_, MaskEdBox56_, MaskEdBox57_, MaskEdBox58_,
                               MaskEdBox59_, MaskEdBox60_, Text16_,      Text18_,
                               Text21_,      MaskEdBox64_, Text22_,      Command5_,
                               Command22_,   GridSedi_,    MaskEdBox13_};
  // The list includes MaskEdBox55_, and through it this loop also sets what editable() will
  // answer.
  for (QWidget* w : fields) w->setEnabled(editable);
  DBCombo3_->setEnabled(customers && editable);
  core::DizionForm(0, objectName(), this);
  // Has to follow the loop above, because the state of the tools is taken from editable().
  SSTab1_Click(0);
  // Needed from now on by table(), and the code below by NuovaRigaAS, which ties a new site to
  // this owner.
  SpcTB = letter;
  Text1_->setText(QString::number(code));
  return true;
}

void frmClientiAS::toolClick(const QString& tool) {
  core::runTool(
      tool,
      {{"Nuova Sede",
        [this] {
          // A picker turns the tool into its select tool and the contract services into
          // the row's detail; the caption is in the user's language, so the select tool is
          // known by its message and the detail by the window's use.
          const QString caption =
              ActiveBar21_->tool(core::kBand, QStringLiteral("Nuova Sede"))->caption();
          if (caption == core::DizionMsg(953))
            hide();
          else if (use() == Use::Contracts)
            details();
          else
            NuovaRigaAS();
        }},
       {"Elimina", [this] { Elimina(); }},
       {"Stampa", [this] { Stampa(); }},
       {"Email", [this] { core::Email(MaskEdBox55_->text().trimmed(), QString(), QString()); }},
       {"Internet",
        [this] {
          // In the groups use this tool and "CliFor" no longer do what their names say: both open
          // a picker that works on the current row. This one asks for a row first; buttonColumn
          // makes the same check for the other.
          if (use() != Use::Groups) {
            core::BrowserInternet(MaskEdBox57_->text());
          } else if (card_->hasRow()) {
            pickers::SeekXXXRs(QStringLiteral("Gruppi di Listini 1"), this, DatSedi_->recordset());
          }
        }},
       {"CliFor",
        [this] {
          // Switching between customers and suppliers replaces the whole recordset, so it is done
          // just from the list, where no card stands on a row of the old one.
          if (use() == Use::Groups)
            buttonColumn(1);
          else if (SSTab1_->Tab() == 0)
            CliFor();
        }},
       {"Uscita", [this] { cancel(); }}});
}

// Called by ListCard when the card is shown or left. In password mode a stored value that is not
// yet sealed is replaced by its sealed form on entering; an empty one stays empty. The box is then
// refreshed, and the tools are set in both directions.
void frmClientiAS::cardEntered(bool shown) {
  if (shown && password_) {
    const db::RecordsetPtr rs = DatSedi_->recordset();
    const QString stored = rs->field("INTERPASS").Value().toString();
    if (!stored.isEmpty() && !core::isSealedSecret(stored))
      rs->field("INTERPASS") = core::sealSecret(stored);
    showPassword();
  }
  SSTab1_Click(shown ? 0 : 1);
}

// Turns the fax box into a password box on INTERPASS; nothing here turns it back. The binding has
// to go, because it would show the sealed text in the box and write the typed text unsealed into
// the field. The limit of 12 characters applies to the typed password, not to its longer-lived
// stored form.
void frmClientiAS::usePassword(bool editable) {
  password_ = true;
  // Not bound: the box shows the opened value and writes the sealed one itself.
  delete ui::FieldBinding::of(MaskEdBox64_);
  ui::SetDataField(MaskEdBox64_, QStringLiteral("INTERPASS"));
  MaskEdBox64_->setEnabled(editable);
  MaskEdBox64_->setMask(QString());
  MaskEdBox64_->setMaxLength(12);
  MaskEdBox64_->setEchoMode(QLineEdit::Password);
}

// Shows the opened password of the current row, masked by the box. With no recordset, a closed one
// or no current row, the text stays empty and clears the box, so the password of the row before
// does not remain there.
void frmClientiAS::showPassword() {
  if (!password_ || typing_) return;
  const db::RecordsetPtr rs = DatSedi_->recordset();
  QString plain;
  if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
    plain = core::openSecret(rs->field("INTERPASS").Value().toString());
  MaskEdBox64_->setText(plain);
  // Filling the box is not an edit by the user. Left marked as modified, it could count as a
  // pending change when the focus leaves it.
  MaskEdBox64_->setModified(false);
}

// The same seventeen controls that the constructor binds, including those hidden in the sites use.
// A data field added to the card belongs in both places.
QList<QWidget*> frmClientiAS::cardFields() const {
  return {MaskEdBox55_, MaskEdBox56_, MaskEdBox57_, MaskEdBox58_, MaskEdBox59_, MaskEdBox60_,
          Text16_,      Text18_,      Text21_,      MaskEdBox64_, DBCombo3_,    Text22_,
          Text4_,       Check16_,     Check166_,    Check1666_,   Check17_};
}

// Ties a control to another field than the one given at construction. The name is stored on the
// control as well, since NuovaRigaAS and the towns button read it from there.
void frmClientiAS::bind(QWidget* control, const QString& field, bool enabled) {
  core::SettaDataField(control, field, enabled, DatSedi_);
  ui::SetDataField(control, field);
}

// Adds a row, fills in the link to its owner, saves it and brings it into view. The row is saved
// before the user types anything, so the card opens on a record that already exists, and leaving
// the card unchanged still leaves that row in the table.
void frmClientiAS::NuovaRigaAS() {
  core::runProcedure(QStringLiteral("Sect. NuovaRigaAS()"), [&] {
    const db::RecordsetPtr rs = DatSedi_->recordset();
    if (!rs || !rs->isOpen()) return;
    const Use u = use();
    QWidget* owner = nullptr;
    if (u == Use::Groups) owner = core::callerWindow(QStringLiteral("Cinquanta"));
    // Advances have two openers. The exact Tag "Dettaglio Anticipi" means the window under
    // "Trecentodue"; the same words with something after them mean the one under "Settemila".
    if (u == Use::Advances)
      owner = core::callerWindow(ui::Tag(this) == QLatin1String("Dettaglio Anticipi")
                                     ? QStringLiteral("Trecentodue")
                                     : QStringLiteral("Settemila"));
    // A row still being edited is saved first, because reading the list again would refuse or lose
    // its changes.
    if (rs->EditMode() != db::adEditNone) rs->Update();
    rs->Requery();
    int flag = 0;
    // The fields are filled straight after this call with no AddNew of their own, so it is the
    // call that has to provide the new row. A result other than 0 leaves before anything is
    // written.
    if (core::BlockDBAdo(2, rs, QString(), flag) != 0) return;
    db::Recordset& r = *rs;
    if (u == Use::Groups) {
      r("CODICE_CF") = core::callerColumn(owner, QStringLiteral("DatCF"), QStringLiteral("CODICE"));
      r("NOMINATIVO") =
          core::callerColumn(owner, QStringLiteral("DatCF"), QStringLiteral("NOMINATIVO"));
    } else if (u == Use::Advances) {
      r("NUMREG") = Text1_->text().toLongLong();
      r("NUMERO_DOC") = 0;
      // Just the first of the two openers supplies an account and its descriptions; from the other
      // the row starts with the registration number and a document number of 0.
      if (ui::Tag(this) == QLatin1String("Dettaglio Anticipi"))
        for (const char* c : {"NUMCONTO", "DESCR1", "DESCR2"})
          r(c) = core::callerColumn(owner, QStringLiteral("DatPNN"), QLatin1String(c));
    } else {
      r("CODICE") = Text1_->text().toLongLong();
      // Tells the variants apart by the field tied to Check16_ and not by the Tag. Where it is
      // SENDFATMAIL, the new row starts with sending switched on; elsewhere the name gets a preset
      // text.
      if (ui::DataField(Check16_) == QLatin1String("SENDFATMAIL"))
        r("SENDFATMAIL") = 1;
      else
        r("NOMINATIVO") = core::session().AutoCda;
    }
    rs->Update();
    // With the card tab visible the new row opens there; uses without a card edit in the grid, so
    // the list just moves to its last row.
    if (SSTab1_->isTabVisible(1)) {
      if (!card_->showCreated()) return;
      card_->clearBookmark();
      MaskEdBox55_->setFocus();
      // Selects the whole name, up to the 40 characters the box can hold, so the first key typed
      // replaces the preset text.
      MaskEdBox55_->setSelection(0, 40);
    } else {
      rs->MoveLast();
    }
  });
}

void frmClientiAS::Elimina() { card_->remove(); }

// Prints a report for the groups; the other uses print a picture of the window.
void frmClientiAS::Stampa() {
  if (use() != Use::Groups) {
    printImage();
    return;
  }
  ui::Hourglass busy;
  core::Session& s = core::session();
  // The sort order is passed through the session, which StampRpt reads below, so it must be set
  // before that call.
  s.StmpSort[0] =
      s.OrdCd == 1 ? QStringLiteral("tbArticoli+CODICE") : QStringLiteral("tbArticoli+DESCRIZION");
  QString selection;
  // With 125 in Text1_ the selection is "{tbListGrp.Codice_CF} = 125". Zero, or a text that is no
  // number and so converts to 0, leaves the selection empty and the report is not limited to one
  // owner.
  if (Text1_->text().toLongLong() > 0)
    selection =
        QStringLiteral("{tbListGrp.Codice_CF} = ") + QString::number(Text1_->text().toLongLong());
  int modal = -1, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("ListiniGruppi.rpt");
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

// Swaps the e-mail list between customers and suppliers. Checked means message 773 as caption and
// tbEmailF, unchecked means 772 and tbEmailC.
void frmClientiAS::CliFor() {
  ui::Hourglass busy;
  // The click has inverted the tool's checked state.
  ui::Tool* t = ActiveBar21_->tool(core::kBand, QStringLiteral("CliFor"));
  t->setCaption(core::DizionMsg(t->checked() ? 773 : 772));
  ActiveBar21_->RecalcLayout();
  // The letter has to change together with the list: table() uses it for the lock, and with the
  // old letter a row of the other table with the same SQZ would be locked.
  SpcTB = t->checked() ? QStringLiteral("F") : QStringLiteral("C");
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  core::ApriDBAdo(
      this, DatSedi_, core::session().PathDitta + QStringLiteral("CLIENTI.mdf"),
      QStringLiteral("SELECT * FROM tbEmail") + SpcTB + QStringLiteral(" ORDER BY Email"), cn, rs);
}

// Filters the list by the beginning of the e-mail address or the name. Typing "ros" in the e-mail
// use gives EMail LIKE 'ros%'; an empty box leaves '%', which matches every row that has a value.
// It does nothing while the card is shown, because a new query would take the row away from under
// it.
void frmClientiAS::search() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBox13_Change()"), [&] {
    if (SSTab1_->isTabVisible(1) && SSTab1_->Tab() == 1) return;
    QString text = MaskEdBox13_->text();
    core::SostApici(text);
    const Use u = use();
    QString table, condition, order;
    if (u == Use::Email) {
      table = QStringLiteral("tbEmail") + SpcTB;
      condition = QStringLiteral("EMail LIKE ") + db::sql::quoteText(text + QLatin1Char('%'));
      order = QStringLiteral("Email");
    } else if (u == Use::Groups) {
      table = QStringLiteral("tbListGrp");
      condition = QStringLiteral("Nominativo LIKE ") + db::sql::quoteText(text + QLatin1Char('%'));
      order = QStringLiteral("Nominativo, Tipo, Note");
    } else {
      return;
    }
    core::QueryDB2(DatSedi_, table, condition, order);
  });
}

// Opens the services of the current contract row, found by NUMERO_DOC together with SQZ. It is
// reached both by picking a row and by the first tool of the toolbar.
void frmClientiAS::details() {
  core::runProcedure(QStringLiteral("Sect. GridSedi_DblClick()"), [&] {
    const db::RecordsetPtr rs = DatSedi_->recordset();
    if (!card_->hasRow()) return;
    db::ConnectionPtr cn;
    db::RecordsetPtr row;
    if (core::ApriDBAdo(
            nullptr, nullptr, core::session().PathDitta + QStringLiteral("CONTRATTI.mdf"),
            QStringLiteral("SELECT * FROM tbElencoServ WHERE NUMERO_DOC = ") +
                db::sql::quote(rs->field("NUMERO_DOC").Value()) + QStringLiteral(" AND SQZ = ") +
                db::sql::quote(rs->field("SQZ").Value()) + QStringLiteral(" ORDER BY POSIZ, SQZ"),
            cn, row) != 0)
      return;
    // The arguments are read by position, so their order and number must stay as the opener
    // expects them.
    QVariantList args{QVariant::fromValue<QObject*>(nullptr), QVariant::fromValue(rs),
                      QVariant::fromValue(row), 0};
    core::openWindow(QStringLiteral("DettRiga_Mngmt"), args);
    // The connection was opened for this one call and ends as soon as openWindow returns, so the
    // service rows must not be used after that.
    if (cn) cn->Close();
    GridSedi_->setFocus();
  });
}

void frmClientiAS::cancel() { ui::CloseWindow(this); }

// Column 0 picks an account and column 1 a price list group. The "CliFor" tool calls it with 1 in
// the groups use, without a click in the grid. A position of 0 or below means that the recordset
// stands on no row, and then nothing opens.
void frmClientiAS::buttonColumn(int column) {
  core::runProcedure(QStringLiteral("Sect. GridSedi_ButtonClick()"), [&] {
    if (!card_->hasRow() || DatSedi_->recordset()->AbsolutePosition() <= 0) return;
    if (column == 0)
      pickers::SeekXXX(QStringLiteral("Piano dei Conti (Finance)"), this);
    else if (column == 1)
      pickers::SeekXXXRs(QStringLiteral("Gruppi di Listini"), this, DatSedi_->recordset());
    GridSedi_->setFocus();
  });
}

// A text of 30 characters in column 3 passes and one of 31 is refused. cancel is raised but not
// cleared here, so a refusal made earlier stays.
void frmClientiAS::cellRule(int column, const QVariant& value, bool& cancel) {
  // The numbers were read by the grid as numbers (a letter never gets here); a description
  // of an advance longer than its column is refused.
  if (use() == Use::Advances && column == 3 && value.toString().size() > 30) cancel = true;
}

void frmClientiAS::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    if (use() == Use::Contracts) {
      const auto& fields = core::session().CampiContr;
      // The headings go to columns 1 to 5 in this order, leaving out entry 2: column 2 takes entry
      // 1 and column 3 takes entry 3. Column 0 is untouched, a blank heading keeps the present
      // caption, and a grid with fewer columns is not overrun.
      const int entries[] = {0, 1, 3, 4, 5};
      for (int i = 0; i < 5; ++i) {
        const QString heading = fields[size_t(entries[i])].trimmed();
        if (!heading.isEmpty() && i + 1 < GridSedi_->Columns().Count())
          GridSedi_->Columns()[i + 1].setCaption(heading);
      }
    }
    // A window hidden by a pick keeps its list on the chosen row for its opener.
    if (isVisible()) core::AdoFormAct(0, DatSedi_, card_->onCard());
  });
}

void frmClientiAS::keyPressEvent(QKeyEvent* event) {
  // Escape goes back one step: from the card to the list, and from the list out of the window.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    if (SSTab1_->Tab() == 1)
      card_->leaveCard();
    else
      cancel();
    return;
  }
  // The function keys are accepted without any action, so neither the base class nor a parent
  // window gets to act on them.
  if (event->key() >= Qt::Key_F1 && event->key() <= Qt::Key_F12) {
    event->accept();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmClientiAS::closeEvent(QCloseEvent* event) {
  // With an e-mail card open the window refuses to close; the user has to go back to the list
  // first.
  if (use() == Use::Email && SSTab1_->Tab() == 1) {
    event->ignore();
    return;
  }
  // ListCard decides before anything is changed, so when it refuses, the window stays visible with
  // the focus where it was.
  if (!card_->allowClose(event, QString())) return;
  // The design's Tab keystroke: the field being edited is left first, so its checks run and
  // its value reaches the row; then the window hides for its opener.
  if (QWidget* f = focusWidget()) f->clearFocus();
  hide();
  core::DesignedWindow::closeEvent(event);
}

void frmClientiAS::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::runProcedure(QStringLiteral("Sect. Form_Resize()"), [&] {
    core::RidimFinest(this, 12570, 6915, true, GridSedi_, DatSedi_, 900, 2430, nullptr, nullptr,
                      1245, 0);
  });
}

// Gives back the two things the window may still hold, its key among the open windows and the
// card's hold on its row. The key is empty when the window was not registered, and then there is
// nothing to discard.
void frmClientiAS::unload() {
  // "Duecento" (sites, advances) or "Centocinqua" (the second sites picker): the Tag may be
  // gone by now (a cancel), the key the window holds is not.
  const QString key = core::formAperti().keyOf(this);
  if (!key.isEmpty()) core::formAperti().discard(key, this);
  card_->release();
}

// Has to run before the window is asked for by this name, since the factories are looked up by it.
void registerSitesWindow() { core::registerWindow<frmClientiAS>(QStringLiteral("frmClientiAS")); }

}  // namespace parties
