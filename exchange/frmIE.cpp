/*
 * Lets the user pick a table and a direction, keep the exchange layouts for that pair and run one
 * of them. QueryP puts the matching layouts into DatCamp; DatCamp_MoveComplete shows the current
 * one in the controls and loads its fields into DatCampp. Changes made in the controls go straight
 * into the layout's row, and showing_ keeps the guarded handlers quiet while code fills the
 * controls. The connection cn_ is opened by the first QueryP, so the methods that execute SQL on
 * it depend on that call. A run reads the layout again from the database and hands it to
 * importTable or exportTable.
 */
#include "exchange/frmIE.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/dbops.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/closeothers.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "exchange/engine.h"
#include "exchange/format.h"
#include "exchange/layoutlist.h"
#include "office/docoffice.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/stamprpt.h"

namespace exchange {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// One tool of the toolbar. The number becomes the tool's id and is what toolNumber looks up; the
// name is what toolClick compares and what the icon lists in build pair with a picture, so a
// renamed tool has to change in those places too.
struct ToolRow {
  int number;
  const char* name;
  const char* caption;
  const char* toolTip;
};
const ToolRow kTools[] = {
    {3, "Configurazione", "Nuovo", "Crea Configurazione (per tabella selezionata)"},
    {4, "Cancella", "Cancella", "Cancella Configurazione"},
    {0, "Testo", "Spazio", "Aggiunge un Campo Testo"},
    {1, "Stampa", "Stampa", "Stampa il tracciato record"},
    {2, "Aiuto", "Info", ""},
    {7, "Selezione File", "File", "Selezione del file .txt"},
    {11, "Backup", "Salvataggio", "Salvataggio del database interessato dall'operazione"},
    {8, "Esegue", "Esegue", "Esegue Import o Export"},
    {9, "Uscita", "Uscita", ""},
};

// False for a missing, closed or empty recordset as well as for one moved past either end, so
// callers can read a field or the edit mode right after it.
bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

int msg(int message, int style = ui::vbInformation) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), style);
}
// The second button is the default, so pressing Enter answers No and an operation is not started
// by accident.
bool yes(const QString& text) {
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) ==
         ui::vbYes;
}

// The database of the backup before a run, by choice; empty for none.
QString backupDatabase(int p) {
  // Choices 12, 17 and 25, and -1 for nothing chosen, fall to the default. SalvaDB answers the
  // empty name with message 42 instead of copying.
  switch (p) {
    case 0:
    case 1:
    case 8:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
      return QStringLiteral("CLIENTI");
    case 2:
    case 6:
    case 11:
    case 18:
    case 20:
    case 23:
    case 24:
      return QStringLiteral("ARTICOLI");
    case 3:
    case 4:
    case 5:
    case 7:
    case 22:
      return QStringLiteral("VARIE");
    case 13:
    case 21:
      return QStringLiteral("CONTRATTI");
    case 19:
      return QStringLiteral("DIZIONARI");
    default:
      return {};
  }
}

}  // namespace

// Creates the controls and their connections without running a query of its own; the layouts are
// first read when QueryP runs.
frmIE::frmIE(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmIE"), QStringLiteral("Import/Export")) {
  build();
}

frmIE::~frmIE() = default;

// Builds the controls first and connects them afterwards, since the handlers use controls from the
// whole window. The column names given to boolColumn and textColumn are the tbImEx columns that
// the controls edit.
void frmIE::build() {
  DatCamp = new db::DataControl(this, QStringLiteral("DatCamp"));
  DatCampp = new db::DataControl(this, QStringLiteral("DatCampp"));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const ToolRow& t : kTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.caption);
    spec.toolTip = QString::fromUtf8(t.toolTip);
    spec.id = t.number;
    // A check tool, because its pressed state tells whether a backup was made for the current
    // choice; SalvaDB and Combo1_Click set that state.
    if (t.number == 11) spec.type = ui::ToolType::Check;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Configurazione,New"), QStringLiteral("Cancella,Delete")}, 1);
  core::ActBarIco(
      ActiveBarPrc, core::kBand,
      {QStringLiteral("Testo,Testo"), QStringLiteral("Stampa,Print"), QStringLiteral("Aiuto,Help"),
       QStringLiteral("Selezione File,File"), QStringLiteral("Backup,Save"),
       QStringLiteral("Esegue,Run"), QStringLiteral("Uscita,Exit")},
      0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  auto* grid = new QGridLayout;
  layout->addLayout(grid, 1);
  Combo1 = new QComboBox(this);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  grid->addWidget(Combo1, 0, 0, 1, 2);
  Combo2 = new QComboBox(this);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  // Shown by Combo1_Click for choices 19 and 21, whose table is picked in this second list.
  Combo2->setVisible(false);
  grid->addWidget(Combo2, 0, 2, 1, 2);
  Option1 = new QRadioButton(QStringLiteral("I m p o r t"), this);
  Option1->setObjectName(QStringLiteral("Option1"));
  Option2 = new QRadioButton(QStringLiteral("E x p o r t"), this);
  Option2->setObjectName(QStringLiteral("Option2"));
  // Import is the starting direction, so direction() has a definite answer before the user touches
  // either button.
  Option1->setChecked(true);
  grid->addWidget(Option1, 1, 0);
  grid->addWidget(Option2, 1, 1);

  GridCamp = new ui::DataGrid(this, QStringLiteral("GridCamp"));
  bindLayoutList(GridCamp, DatCamp);
  // Locked until DatCamp_MoveComplete finds a current layout to edit.
  GridCamp->setAllowUpdate(false);
  grid->addWidget(GridCamp, 2, 0, 1, 2);

  FlexTab = new ui::FlexGrid(this, QStringLiteral("FlexTab"));
  grid->addWidget(FlexTab, 2, 2, 1, 2);

  GridCampp = new ui::DataGrid(this, QStringLiteral("GridCampp"));
  addFieldColumns(GridCampp, 6);
  GridCampp->setDataSource(DatCampp);
  GridCampp->setToolTip(QStringLiteral("Doppio-Click per cancellare campo ..."));
  GridCampp->setAllowUpdate(true);
  grid->addWidget(GridCampp, 3, 0, 1, 4);

  Label4 = new QLabel(QStringLiteral("Percorso del file"), this);
  Label4->setObjectName(QStringLiteral("Label4"));
  grid->addWidget(Label4, 4, 0);
  Text1 = new QLineEdit(this);
  Text1->setObjectName(QStringLiteral("Text1"));
  grid->addWidget(Text1, 4, 1, 1, 3);
  auto check = [this](const char* name, const char* caption) {
    auto* c = new QCheckBox(QString::fromUtf8(caption), this);
    c->setObjectName(QString::fromLatin1(name));
    return c;
  };
  Check1 = check("Check1", "Con separatore di campo");
  MaskEdBox1 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setMaxLength(1);
  MaskEdBox2 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  MaskEdBox2->setMask(QStringLiteral("###"));
  Check9 = check("Check9", "1^ record intestato (nomi campi)");
  Check6 = check("Check6", "Sostituisci apici");
  Check2 = check("Check2", "Sincronia");
  Check3 = check("Check3", "Elimina caratteri maggiori ...");
  MaskEdBox3 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox3"));
  MaskEdBox3->setMask(QStringLiteral(">&&&"));
  MaskEdBox3->setToolTip(QStringLiteral("Per Codici di Articoli"));
  MaskEdBox4 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox4"));
  MaskEdBox4->setMask(QStringLiteral(">&&&"));
  MaskEdBox4->setToolTip(QStringLiteral("Per Codici di Articoli"));
  grid->addWidget(Check1, 5, 0);
  grid->addWidget(MaskEdBox1, 5, 1);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label1"), QStringLiteral("Inizia dal campo numero")), 5,
      2);
  grid->addWidget(MaskEdBox2, 5, 3);
  grid->addWidget(Check9, 6, 0);
  grid->addWidget(Check6, 6, 1);
  grid->addWidget(Check2, 6, 2);
  grid->addWidget(Check3, 6, 3);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Pre/Post-fisso ...")), 7, 0);
  grid->addWidget(MaskEdBox3, 7, 1);
  grid->addWidget(MaskEdBox4, 7, 2);

  // Wraps a handler for connect. showing_ is tested when the signal arrives, not when the
  // connection is made, so a signal raised while code fills the controls is dropped; otherwise the
  // body runs under runProcedure with its section name.
  auto guard = [this](const char* section, std::function<void()> body) {
    return [this, section, body] {
      if (showing_) return;
      core::runProcedure(QString::fromLatin1(section), body);
    };
  };
  // activated comes from the user's picks and not from setCurrentIndex. The opener can therefore
  // set index -1, and Combo1_Click can preselect a table in Combo2, without starting these
  // handlers.
  connect(Combo1, QOverload<int>::of(&QComboBox::activated), this,
          guard("Sect. Combo1_Click()", [this] { Combo1_Click(); }));
  connect(Combo2, QOverload<int>::of(&QComboBox::activated), this,
          guard("Sect. Combo2_Click()", [this] { Combo2_Click(); }));
  connect(Option1, &QRadioButton::clicked, this,
          guard("Sect. QueryP()", [this] { Option1_Click(); }));
  connect(Option2, &QRadioButton::clicked, this,
          guard("Sect. QueryP()", [this] { Option2_Click(); }));
  connect(Check1, &QCheckBox::clicked, this,
          guard("Sect. Check1_Click()", [this] { Check1_Click(); }));
  // Runs when the user moves to another layout. QueryP raises showing_ while it replaces the
  // recordset and then calls the method itself, so the layout is not shown twice.
  connect(DatCamp, &db::DataControl::moveComplete, this,
          guard("Sect. DatCamp_MoveComplete()", [this] { DatCamp_MoveComplete(); }));
  // Connected without guard because the handler needs the row of the clicked index.
  connect(FlexTab, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& at) {
    core::runProcedure(QStringLiteral("Sect. FlexTab_DblClick()"),
                       [this, at] { FlexTab_DblClick(at.row()); });
  });
  connect(GridCampp, &QAbstractItemView::doubleClicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. GridCampp_DblClick()"),
                       [this] { GridCampp_DblClick(); });
  });
  // Runs before a cell's new value is accepted: fieldEdited can change the value or refuse it
  // through cancel. The save in afterColUpdate comes later.
  GridCampp->setBeforeColUpdate(
      [this](int col, const QVariant& oldValue, QVariant& value, bool& cancel) {
        fieldEdited(col, oldValue, value, cancel);
      });
  // A cell edited is saved at once, as the data control's row.
  connect(GridCampp, &ui::DataGrid::afterColUpdate, this, [this] {
    core::runProcedure(QStringLiteral("Sect. GridCampp_AfterColUpdate()"), [this] {
      // Update is called only with an edit pending on a current row.
      if (hasField() && fields()->EditMode() != db::adEditNone) fields()->Update();
    });
  });
  // The options are the current layout's columns, written as they change.
  auto boolColumn = [this, guard](QCheckBox* box, const char* column) {
    connect(box, &QCheckBox::clicked, this,
            guard("Sect. ActiveBarPrc_ToolClick()",
                  [this, box, column] { writeLayout(column, box->isChecked() ? 1 : 0); }));
  };
  boolColumn(Check9, "INTESTT");
  boolColumn(Check6, "SOSTAPIC");
  boolColumn(Check2, "SINCRON");
  boolColumn(Check3, "CANCARMAG");
  auto textColumn = [this, guard](QLineEdit* box, const char* column) {
    connect(box, &QLineEdit::editingFinished, this,
            guard("Sect. ActiveBarPrc_ToolClick()", [this, box, column] {
              QVariant v = box->text();
              // INIZCAMP is read back as a number by readLayout, so the box's text is converted;
              // an empty box stores 0.
              if (QLatin1String(column) == QLatin1String("INIZCAMP"))
                v = box->text().trimmed().toInt();
              writeLayout(column, v);
            }));
  };
  textColumn(Text1, "PATHH");
  textColumn(MaskEdBox2, "INIZCAMP");
  textColumn(MaskEdBox3, "PREFIX");
  textColumn(MaskEdBox4, "POSFIX");
  connect(MaskEdBox1, &QLineEdit::editingFinished, this,
          guard("Sect. MaskEdBox1_Validate()", [this] {
            // An empty separator is refused only when the user has emptied the box while the
            // layout is separated. isModified is cleared by setText, so passing through a box that
            // merely shows a stored empty value does not raise message 33. On refusal the focus
            // goes back and nothing is written.
            if (Check1->isChecked() && MaskEdBox1->text().trimmed().isEmpty() &&
                MaskEdBox1->isModified()) {
              msg(33);
              MaskEdBox1->setFocus();
              return;
            }
            writeLayout("SEPCAMPD", MaskEdBox1->text());
          }));
  Form_Initialize();
}

// Null for a number that is not in kTools. Some callers use the result unchecked, so the numbers
// 1, 8 and 11 must stay in the table.
ui::Tool* frmIE::toolNumber(int id) const {
  for (const ToolRow& t : kTools)
    if (t.number == id) return ActiveBarPrc->tool(core::kBand, QString::fromUtf8(t.name));
  return nullptr;
}

// -1 while nothing is chosen; callers pass it to choiceAt and test the result for null.
int frmIE::choice() const { return Combo1->currentIndex(); }
QString frmIE::direction() const {
  return Option1->isChecked() ? QStringLiteral("I") : QStringLiteral("E");
}
db::RecordsetPtr frmIE::layouts() const { return DatCamp->recordset(); }
db::RecordsetPtr frmIE::fields() const { return DatCampp->recordset(); }
bool frmIE::hasLayout() const { return onRow(layouts()); }
bool frmIE::hasField() const { return onRow(fields()); }
// 0 stands for no current layout, which gives reloadFields a value to bind even then.
qlonglong frmIE::layoutNumber() const {
  return hasLayout() ? layouts()->field("NUMERO").toLongLong() : 0;
}
// Counts the rows and ignores the cursor, whereas hasField needs a current row. After a loop that
// ran to the end of the recordset this one still answers correctly.
bool frmIE::layoutHasFields() const {
  const db::RecordsetPtr f = fields();
  return f && f->isOpen() && f->RecordCount() > 0;
}
// For choices 19 and 21 the table is the one picked in Combo2; for the others it is fixed by the
// choice.
QString frmIE::tableChosen() const {
  const Choice* c = choiceAt(choice());
  if (!c) return {};
  if (c->position == 19 || c->position == 21) return Combo2->currentText();
  return c->table;
}

// Brings the field catalogue back to a heading and one blank row. That blank row is the sign of an
// empty catalogue which FlexTab_DblClick tests, and dropping the old rows matters because
// fillCatalogue does not clear any.
void frmIE::Form_Initialize() {
  FlexTab->setCols(4);
  FlexTab->setRows(2);
  FlexTab->setFixedRows(1);
  for (int c = 0; c < 4; ++c) FlexTab->setTextMatrix(1, c, QString());
  // The last argument also cuts a longer text, so the headings are exactly 5 and 33 characters
  // wide in any language.
  FlexTab->setTextMatrix(0, 0, core::DizionMsg(1147).leftJustified(5, u' ', true));
  FlexTab->setTextMatrix(0, 1, core::DizionMsg(1214).leftJustified(33, u' ', true));
  FlexTab->setColAlignment(0, 4);
  QFont font(QStringLiteral("Calibri"), 11);
  FlexTab->setFont(font);
}

void frmIE::activate() {
  core::runProcedure(QStringLiteral("Sect. QueryP()"), [this] { Form_Activate(); });
}

void frmIE::Form_Activate() { QueryP(direction()); }

// Loads the layouts of one direction and the current choice, then shows the current one with its
// fields. It is called again after anything that changes the direction, the choice or the set of
// layouts. The parameter is used for the query, but DatCamp_MoveComplete reads direction(), so the
// radio buttons must already agree with it.
void frmIE::QueryP(const QString& dir) {
  if (!cn_) {
    const QString path = core::session().PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
    cn_ = db::Connection::create();
    cn_->Open(core::connectionStringFor(path, QStringLiteral("XIMPOSTAZ")));
  }
  // Both recordsets are about to be replaced, so an edit still pending in either is saved first or
  // it would be lost.
  for (const db::RecordsetPtr& rs : {layouts(), fields()})
    if (onRow(rs) && rs->EditMode() != db::adEditNone) rs->Update();
  const Choice* c = choiceAt(choice());
  const QString kind = c ? QString(c->kind) : QString();
  auto rs = db::Recordset::create();
  // Keyset and optimistic locking, because the same recordset is later edited, extended by
  // CreaConf and deleted from by CancConf.
  rs->Open(
      QStringLiteral("SELECT * FROM tbImEx WHERE IMPEXP = ? AND TIPOTABELLA = ? ORDER BY NUMERO"),
      cn_, db::adOpenKeyset, db::adLockOptimistic, {dir, kind});
  // Holds back the moveComplete handler during the replacement; the direct call afterwards does
  // its work once, also when the new list is empty.
  showing_ = true;
  DatCamp->setRecordset(rs);
  showing_ = false;
  DatCamp_MoveComplete();
}

// Reads the fields of the current layout again. It is needed after addFieldRow and AggCampoTesto,
// which insert by SQL behind the recordset's back. With `last` the cursor goes to the highest SQZ,
// the place of a field just added; the count test avoids MoveLast on an empty recordset.
void frmIE::reloadFields(bool last) {
  auto rs = db::Recordset::create();
  rs->Open(QStringLiteral("SELECT * FROM tbImExx WHERE NUMERO = ? ORDER BY SQZ"), cn_,
           db::adOpenKeyset, db::adLockOptimistic, {layoutNumber()});
  DatCampp->setRecordset(rs);
  if (last && rs->RecordCount() > 0) rs->MoveLast();
}

// Shows the current layout: the controls are first disabled, then those that suit the direction
// and the choice are enabled and filled from its row. Without a layout they stay disabled and are
// emptied. The fields are reloaded in both cases, so the lower grid does not keep the fields of
// the layout shown before.
void frmIE::DatCamp_MoveComplete() {
  for (QWidget* w :
       std::initializer_list<QWidget*>{Check1, Check6, Check2, Check3, Check9, MaskEdBox1,
                                       MaskEdBox2, MaskEdBox3, MaskEdBox4, Text1})
    w->setEnabled(false);
  GridCamp->setAllowUpdate(false);
  const bool on = hasLayout();
  const int p = choice();
  const bool imp = direction() == QLatin1String("I");
  showing_ = true;
  if (on) {
    db::Recordset& r = *layouts();
    GridCamp->setAllowUpdate(true);
    Check1->setEnabled(true);
    Check6->setEnabled(true);
    Text1->setEnabled(true);
    Check9->setEnabled(imp);
    // Synchronising is offered for imports of choices 0, 1, 3 and 9, the same set as in
    // Option1_Click; a change to one list has to be made in the other.
    Check2->setEnabled(imp && (p == 0 || p == 1 || p == 3 || p == 9));
    // The prefix and suffix boxes serve the import of choice 2 alone.
    MaskEdBox3->setEnabled(imp && p == 2);
    MaskEdBox4->setEnabled(imp && p == 2);
    Check1->setChecked(r.field("SEPCAMP").Value().toInt() != 0);
    Check6->setChecked(r.field("SOSTAPIC").Value().toInt() != 0);
    Check2->setChecked(r.field("SINCRON").Value().toInt() != 0);
    Check3->setChecked(r.field("CANCARMAG").Value().toInt() != 0);
    Check9->setChecked(r.field("INTESTT").Value().toInt() != 0);
    Text1->setText(r.field("PATHH").toString());
    MaskEdBox1->setText(r.field("SEPCAMPD").toString());
    MaskEdBox2->setText(r.field("INIZCAMP").toString());
    MaskEdBox3->setText(r.field("PREFIX").toString());
    MaskEdBox4->setText(r.field("POSFIX").toString());
  } else {
    for (QCheckBox* b : {Check1, Check6, Check2, Check3, Check9}) b->setChecked(false);
    for (QLineEdit* b :
         std::initializer_list<QLineEdit*>{Text1, MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4})
      b->clear();
  }
  showing_ = false;
  // Has to follow the filling, since it decides from the state of Check1, which is stale until
  // then.
  if (on) showLayoutOptions();
  // Without a connection there is nothing to query yet; that is the state before the first QueryP.
  if (cn_) reloadFields(false);
}

// Adapts the window to separated or fixed layouts: grid columns 1 and 2 are hidden for a separated
// one, while the separator, the starting field and Check3 are available just for it.
void frmIE::showLayoutOptions() {
  const bool sep = Check1->isChecked();
  GridCampp->Columns()[1].setVisible(!sep);
  GridCampp->Columns()[2].setVisible(!sep);
  Check3->setEnabled(sep);
  MaskEdBox1->setEnabled(sep);
  MaskEdBox2->setEnabled(sep);
}

void frmIE::writeLayout(const char* column, const QVariant& value) {
  writeLayoutColumn(layouts(), column, value);
}

// SEPCAMP is stored before the options are shown. Turning separation on moves the focus to the
// separator box, because a run with an empty separator is refused with message 33.
void frmIE::Check1_Click() {
  if (!hasLayout()) return;
  writeLayout("SEPCAMP", Check1->isChecked() ? 1 : 0);
  showLayoutOptions();
  if (Check1->isChecked()) MaskEdBox1->setFocus();
}

void frmIE::Option1_Click() {
  QueryP(QStringLiteral("I"));
  // Import is possible for choices marked as `runs`, with 25 excepted; the null test covers the
  // state with nothing chosen.
  if (ui::Tool* run = toolNumber(8))
    run->setEnabled(choice() != 25 && choiceAt(choice()) && choiceAt(choice())->runs);
  if (hasLayout()) {
    Check6->setEnabled(true);
    const int p = choice();
    if (p == 0 || p == 1 || p == 3 || p == 9) {
      Check2->setEnabled(true);
      // A layout whose current field is the code synchronises by it.
      const QString field =
          hasField() ? fields()->field("CAMPO").toString().trimmed().toUpper() : QString();
      if (field == QLatin1String("CODICE") || field == QLatin1String("CODICE_MRC")) {
        // setChecked raises no clicked signal, so the column has to be written by the next line.
        Check2->setChecked(true);
        writeLayout("SINCRON", 1);
      }
    }
  }
}

// Switches to export. The options for apostrophes and synchronising are cleared on screen only:
// setChecked raises no clicked signal, so the stored SOSTAPIC and SINCRON keep their values.
void frmIE::Option2_Click() {
  QueryP(QStringLiteral("E"));
  if (ui::Tool* run = toolNumber(8)) run->setEnabled(choice() >= 0);
  Check6->setEnabled(false);
  Check2->setEnabled(false);
  showing_ = true;
  Check6->setChecked(false);
  Check2->setChecked(false);
  showing_ = false;
}

// Writes the list from row 1 and adds rows as needed: the blank grid has 2 rows, so the second
// field makes it 3. Rows below a shorter list would remain, so Form_Initialize must run before it.
void fillCatalogue(ui::FlexGrid* grid, const QList<CatalogField>& list) {
  int row = 1;
  for (const CatalogField& f : list) {
    if (row >= grid->Rows()) grid->setRows(row + 1);
    grid->setTextMatrix(row, 0, QString::number(row));
    grid->setTextMatrix(row, 1, f.name);
    grid->setTextMatrix(row, 2, f.type);
    grid->setTextMatrix(row, 3, QString::number(f.length));
    ++row;
  }
}

void frmIE::fillFieldList(const QList<CatalogField>& list) { fillCatalogue(FlexTab, list); }

// Sets the window up for the chosen table: the layouts, the allowed directions, the tools and the
// catalogue of fields that can be double-clicked into a layout. The catalogue joins the
// pseudo-fields before, the table's columns and the pseudo-fields after, in that order.
// Form_Activate runs early with the direction as it stands, so branches that force a direction
// call QueryP again.
void frmIE::Combo1_Click() {
  Label4->setText(labelCaption_.isEmpty() ? Label4->text() : labelCaption_);
  const int p = choice();
  const Choice* c = choiceAt(p);
  if (!c) return;
  Form_Activate();
  Form_Initialize();
  Option1->setEnabled(true);
  Option2->setEnabled(true);
  FlexTab->setToolTip(QString());
  Combo2->clear();
  Combo2->setVisible(false);
  toolNumber(8)->setEnabled(true);
  toolNumber(11)->setEnabled(true);
  // A backup counts for the choice it was made for, so a new choice starts without one, even if it
  // uses the same database.
  backupMade_ = false;
  toolNumber(11)->setChecked(false);
  const core::Session& s = core::session();
  QList<CatalogField> list = pseudoFieldsBefore(p);
  // These two choices describe a text file instead of a table: 12 allows export alone and 17
  // import alone. Their fields come from the ini file and the method returns before a database is
  // opened. If the file is missing, the catalogue keeps its blank row.
  if (p == 12 || p == 17) {
    const bool lists = p == 12;
    (lists ? Option2 : Option1)->setChecked(true);
    (lists ? Option1 : Option2)->setEnabled(false);
    toolNumber(8)->setEnabled(false);
    QueryP(direction());
    const QString file = platform::fs::nativePath(
        s.PathCondivisa + (lists ? QStringLiteral("Lists.ini") : QStringLiteral("Transfers.ini")));
    if (!QFileInfo::exists(file)) return;
    fillFieldList(fileFields(core::readAnsiLines(file), lists ? 51 : 12));
    return;
  }
  // Choice 13 is export only, while 18, 20 and 24 below are import only. The other button is
  // disabled so that the forced direction cannot be changed.
  if (p == 13) {
    Option2->setChecked(true);
    Option1->setEnabled(false);
  }
  if (p == 18 || p == 24) {
    Option1->setChecked(true);
    Option2->setEnabled(false);
  }
  if (p == 20) {
    Option1->setChecked(true);
    Option2->setEnabled(false);
  }
  // The layouts loaded at the start may belong to the direction just left, so they are read again
  // for the forced one.
  if (p == 13 || p == 18 || p == 20 || p == 24) QueryP(direction());
  db::ConnectionPtr cn = openChoiceDatabase(c->database);
  QString table = c->table;
  if (p == 19 || p == 21) {
    // The candidates come from the tables that really exist in the catalog. The first one is taken
    // at once, so the field list matches Combo2 before the user picks anything.
    const QStringList tables = subTables(p, core::tablesOfCatalog(cn));
    if (tables.isEmpty()) {
      msg(10);
      return;
    }
    Combo2->addItems(tables);
    Combo2->setCurrentIndex(0);
    Combo2->setVisible(true);
    table = tables.first();
  }
  if (p != 19)
    FlexTab->setToolTip((c->installationWide() ? s.PathAltro : s.PathDitta) + c->database +
                        QStringLiteral(".mdf (") + table + QLatin1Char(')'));
  // Choice 24 has pseudo-fields alone in its catalogue.
  if (p != 24) list += tableFields(cn, table, p);
  list += pseudoFieldsAfter(p);
  fillFieldList(list);
  cn->Close();
  // Replaces the provisional setting made above, now that the direction is final: choice 25 can be
  // exported but not imported.
  toolNumber(8)->setEnabled(c->runs && !(p == 25 && direction() == QLatin1String("I")));
}

// Reloads the catalogue for the table picked under choice 19; under 21 the list stays as it is.
// Fields already in the layout are not touched, and message 275 is shown when there are some.
void frmIE::Combo2_Click() {
  if (choice() != 19) return;
  if (Combo2->currentIndex() < 0) {
    msg(10);
    return;
  }
  db::ConnectionPtr cn = openChoiceDatabase(QStringLiteral("DIZIONARI"));
  Form_Initialize();
  fillFieldList(tableFields(cn, Combo2->currentText(), 19));
  cn->Close();
  if (layoutHasFields()) msg(275);
}

// The field by which an import finds its record: the choice's syncKey when synchronising and one
// is defined, otherwise its normal key.
QString frmIE::keyFieldFor(bool sincron) const {
  const int p = choice();
  const Choice* c = choiceAt(p);
  if (!c) return {};
  if (sincron && !c->syncKey.isEmpty()) return c->syncKey;
  return c->key;
}

// Tells whether a field identifies the records of the current choice, so that GridCampp_DblClick
// can protect it. The name is upper-cased first, so its case does not matter. NOMINATIVOCLI counts
// under every choice, and for choice 21 NOMINATIVO counts on import only.
bool frmIE::isKeyField(const QString& f) const {
  const int p = choice();
  const QString n = f.toUpper();
  if (n == QLatin1String("NOMINATIVOCLI")) return true;
  switch (p) {
    case 2:
    case 6:
    case 11:
      return n == QLatin1String("CODICE");
    case 0:
    case 1:
    case 8:
    case 9:
      return n == QLatin1String("NOMINATIVO");
    case 21:
      return n == QLatin1String("NOMINATIVO") && direction() == QLatin1String("I");
    case 3:
      return n == QLatin1String("TIPO");
    case 4:
    case 7:
      return n == QLatin1String("XXX");
    case 5:
      return n == QLatin1String("CODICE_MARC");
    case 18:
      return n == QLatin1String("NUMERO");
    case 23:
    case 24:
      return n == QLatin1String("COD-ART");
    default:
      return false;
  }
}

// The length goes into both LUNGHEZZA and LUNGREALE, so a new field starts at its full real width.
// The row reaches the grid only after reloadFields.
void frmIE::addFieldRow(const QString& name, const QString& type, int length, int column) {
  cn_->Execute(QStringLiteral("INSERT INTO tbImExx (NUMERO, CAMPO, TIPOCAMPO, COLONNA, LUNGHEZZA,"
                              " LUNGREALE) VALUES (?, ?, ?, ?, ?, ?)"),
               {layoutNumber(), name, type, column, length, length});
}

// Adds the double-clicked catalogue field to the current layout. The first field of an import
// layout must be the key, because importTable finds the record by it; when another field is
// clicked first, the key is inserted ahead of it. On a fixed layout the new field starts where the
// last one ends.
void frmIE::FlexTab_DblClick(int row) {
  // The blank row left by Form_Initialize means that no catalogue is loaded.
  if (FlexTab->Rows() < 2 || FlexTab->TextMatrix(1, 1).trimmed().isEmpty()) {
    msg(13);
    return;
  }
  if (!hasLayout()) {
    msg(28);
    return;
  }
  // Row 0 is the heading, which is no field.
  if (row < 1 || row >= FlexTab->Rows()) return;
  const int p = choice();
  const QString name = FlexTab->TextMatrix(row, 1).trimmed();
  const QString type = FlexTab->TextMatrix(row, 2).trimmed();
  const int length = FlexTab->TextMatrix(row, 3).trimmed().toInt();
  const bool imp = direction() == QLatin1String("I");
  const bool sincron = Check2->isChecked();
  const QString upper = name.toUpper();
  // Outside choices 2, 11, 18 and 20, a user without UtService cannot add a code field to an
  // import that does not synchronise, nor SQZ to a layout of choice 25 in either direction.
  // CODICE_AG is let through for choice 21.
  if (!(p == 2 || p == 11 || p == 18 || p == 20) && !core::session().UtService) {
    const bool code = upper == QLatin1String("CODICE") || upper == QLatin1String("CODICE_MRC") ||
                      (upper == QLatin1String("CODICE_AG") && p != 21);
    if ((code && imp && !sincron) || (p == 25 && upper == QLatin1String("SQZ"))) {
      msg(513);
      return;
    }
  }
  const bool hasFields = layoutHasFields();
  if (hasFields) {
    QStringList present;
    db::RecordsetPtr f = fields();
    for (f->MoveFirst(); !f->eof(); f->MoveNext())
      present << f->field("CAMPO").toString().trimmed();
    // The same field may appear twice in a layout, but only after a confirmation; the comparison
    // ignores case.
    if (present.contains(name, Qt::CaseInsensitive) &&
        !yes(core::DizionMsg(29) + core::kCrLf + core::kCrLf + core::DizionMsg(83)))
      return;
  }
  // Stays true while the layout has no row at all; it then keeps the new field at column 1.
  bool first = !hasFields;
  if (!hasFields && imp) {
    QString key = keyFieldFor(sincron);
    // Choice 25 takes whatever field is clicked first as its key.
    if (p == 25) key = name;
    const bool clickedIsKey = upper == key.toUpper() || p == 25 ||
                              upper == QLatin1String("NOMINATIVOCLI") ||
                              (p == 20 && upper == QLatin1String("CODICE")) ||
                              ((p == 23 || p == 24) && upper == QLatin1String("COD-ART"));
    if (p == 20 && upper == QLatin1String("CODICE")) key = name;
    int keyRow = -1;
    // The key's type and length are taken from the catalogue. The loop does not stop at a match,
    // so with equal names the last row is used.
    for (int r = 1; r < FlexTab->Rows(); ++r)
      if (FlexTab->TextMatrix(r, 1).trimmed().compare(key, Qt::CaseInsensitive) == 0) keyRow = r;
    if (keyRow > 0) {
      addFieldRow(FlexTab->TextMatrix(keyRow, 1).trimmed(),
                  FlexTab->TextMatrix(keyRow, 2).trimmed(),
                  FlexTab->TextMatrix(keyRow, 3).trimmed().toInt(), 1);
      // The key now occupies the start of the line, so the clicked field has to be placed after
      // it.
      first = false;
    }
    // The key row was the one asked for; going on would insert the field a second time.
    if (clickedIsKey) {
      reloadFields(true);
      return;
    }
  }
  int column = 1;
  if (!first && !Check1->isChecked()) {
    // Asks the database and not the grid's recordset, which does not yet hold a key inserted a
    // moment ago. With a key at column 1 and 35 wide, the next field gets column 36. Separated
    // layouts skip this and store 1.
    QSqlQuery q = cn_->exec(QStringLiteral("SELECT COLONNA, LUNGHEZZA FROM tbImExx WHERE NUMERO = ?"
                                           " ORDER BY SQZ DESC LIMIT 1"),
                            {layoutNumber()});
    if (q.next()) column = q.value(0).toInt() + q.value(1).toInt();
  }
  addFieldRow(name, type, length, column);
  reloadFields(true);
}

void frmIE::GridCampp_DblClick() {
  if (!hasField()) {
    msg(5);
    return;
  }
  db::RecordsetPtr f = fields();
  const QString name = f->field("CAMPO").toString().trimmed();
  // The key cannot be removed while other fields remain, as the next field would then become the
  // first and be taken for the key. Users with UtService, and layouts with synchronising on, are
  // exempt; a key standing alone can be deleted.
  if (!core::session().UtService && isKeyField(name) && f->RecordCount() > 1 &&
      !Check2->isChecked()) {
    msg(41);
    return;
  }
  if (!yes(core::DizionMsg(3))) return;
  f->Delete();
  reloadFields(false);
}

// Checks an edited cell before it is stored. Columns 0 to 2 go to editFieldCell; column 4 is
// accepted for type C alone, and columns 4 and 5 are cut to 20 characters. Column 3 passes
// unchecked.
void frmIE::fieldEdited(int col, const QVariant& oldValue, QVariant& value, bool& cancel) {
  db::RecordsetPtr f = fields();
  if (!onRow(f)) return;
  const QString type = f->field("TIPOCAMPO").toString().trimmed().toUpper();
  switch (col) {
    case 0:
    case 1:
    case 2:
      editFieldCell(f, col, value, cancel);
      return;
    case 4:
      if (type != QLatin1String("C")) {
        msg(517);
        cancel = true;
        return;
      }
      value = value.toString().left(20);
      return;
    case 5:
      value = value.toString().left(20);
      // Message 223 only informs: the value is stored all the same.
      if (value.toString().trimmed().startsWith(QLatin1String("#.#"))) msg(223);
      return;
    default:
      Q_UNUSED(oldValue);
  }
}

// Dispatches a toolbar click by the tool's name. The tools in needLayout stop with message 28 when
// no layout is current, so their methods may read the layout's row without testing it.
void frmIE::toolClick(const QString& tool) {
  static const QStringList needLayout{QStringLiteral("Cancella"), QStringLiteral("Testo"),
                                      QStringLiteral("Stampa"), QStringLiteral("Selezione File"),
                                      QStringLiteral("Esegue")};
  core::runProcedure(QStringLiteral("Sect. ActiveBarPrc_ToolClick()"), [&] {
    if (needLayout.contains(tool) && !hasLayout()) {
      msg(28);
      return;
    }
    if (tool == QLatin1String("Configurazione")) CreaConf();
    if (tool == QLatin1String("Cancella")) CancConf();
    if (tool == QLatin1String("Testo")) AggCampoTesto();
    if (tool == QLatin1String("Stampa")) StampTracciato();
    if (tool == QLatin1String("Aiuto")) {
      int memo = 6;
      QString text;
      core::DizionMemo(memo, text);
    }
    if (tool == QLatin1String("Selezione File")) SelezioneFile();
    if (tool == QLatin1String("Backup")) SalvaDB();
    if (tool == QLatin1String("Esegue")) ElabImpExpTab();
    if (tool == QLatin1String("Uscita")) Uscita();
  });
}

void frmIE::CreaConf() {
  const Choice* c = choiceAt(choice());
  if (!c) {
    msg(13);
    return;
  }
  // Some choices allow a single layout per direction; the recordset holds just the current
  // direction and choice, so its count is enough.
  if (c->oneLayout && layouts() && layouts()->RecordCount() > 0) {
    msg(87);
    return;
  }
  if (!yes(core::DizionMsg(3))) return;
  db::RecordsetPtr rs = layouts();
  rs->AddNew();
  rs->field("NOME") = core::session().AutoCda;
  rs->field("IMPEXP") = direction();
  rs->field("TIPOTABELLA") = QString(c->kind);
  rs->Update();
  // Read after Update, once the new row has its number, and kept because QueryP replaces the
  // recordset.
  const qlonglong number = rs->field("NUMERO").toLongLong();
  QueryP(direction());
  db::RecordsetPtr again = layouts();
  // QueryP does not come back on the new layout, so it is looked up by its number. The cursor
  // moved on the recordset itself, hence the explicit DatCamp_MoveComplete to bring the controls
  // into step.
  for (again->MoveFirst(); !again->eof(); again->MoveNext())
    if (again->field("NUMERO").toLongLong() == number) break;
  DatCamp_MoveComplete();
  GridCamp->setCol(1);
  GridCamp->setFocus();
}

// Asks twice, since the layout goes with its fields. The number is taken before anything is
// deleted, and the fields go first so that none is left without its layout. QueryP then shows what
// remains.
void frmIE::CancConf() {
  if (!yes(core::DizionMsg(3)) || !yes(core::DizionMsg(625))) return;
  const qlonglong number = layoutNumber();
  cn_->Execute(QStringLiteral("DELETE FROM tbImExx WHERE NUMERO = ?"), {number});
  layouts()->Delete();
  QueryP(direction());
}

// Adds a fixed text as a placeholder of five asterisks. Type X keeps it a fixed text after CAMPO
// is changed to the wording wanted. It is put at column 1 whatever the layout already holds, so on
// fixed columns its place has to be set in the grid.
void frmIE::AggCampoTesto() {
  cn_->Execute(QStringLiteral("INSERT INTO tbImExx (NUMERO, CAMPO, TIPOCAMPO, COLONNA, LUNGHEZZA,"
                              " LUNGREALE) VALUES (?, '*****', 'X', 1, 5, 50)"),
               {layoutNumber()});
  reloadFields(true);
}

void frmIE::StampTracciato() {
  ui::Tool* t = toolNumber(1);
  // Off while the report runs, so that it cannot be started twice; both ways out turn it on again.
  t->setEnabled(false);
  if (!layoutHasFields()) {
    msg(99);
    t->setEnabled(true);
    return;
  }
  core::Session& s = core::session();
  // The formulas and sort keys belong to the session and are shared with other prints, so values
  // left from an earlier report are cleared first.
  s.StmpFormule.fill(QString());
  s.StmpSort.fill(QString());
  s.StmpFormule[0] =
      QStringLiteral("form1+'") + layouts()->field("NOME").toString() + QLatin1Char('\'');
  const QString separator = layouts()->field("SEPCAMPD").toString();
  if (!separator.trimmed().isEmpty())
    s.StmpFormule[1] = QStringLiteral("form2+'") + separator + QLatin1Char('\'');
  // Limits the report to the fields of the current layout.
  QString selection = QStringLiteral("{tbImExx.Numero} = ") + QString::number(layoutNumber());
  int modal = 0, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("ImpExp.rpt");
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
  t->setEnabled(true);
}

void frmIE::SelezioneFile() {
  const bool imp = direction() == QLatin1String("I");
  const QString path = office::DocApriFile(imp ? QStringLiteral("O") : QStringLiteral("S"),
                                           QStringLiteral("Testo (*.txt)|*.txt|CSV (*.csv)|*.csv"),
                                           QStringLiteral("Zumel"), core::session().PathBase, this);
  // Stored explicitly, because setText does not raise editingFinished and the path would otherwise
  // stay on screen only.
  writeLayout("PATHH", path);
  Text1->setText(path);
}

void frmIE::SalvaDB() {
  ui::Tool* backup = toolNumber(11);
  // The tool shows whether a backup was made for this choice, not the click that pressed it.
  backup->setChecked(backupMade_);
  QString name = backupDatabase(choice());
  // Message 42 covers both a choice that has no database to save and a backup already made for
  // this choice.
  if (name.isEmpty() || backupMade_) {
    msg(42);
    return;
  }
  if (!yes(core::DizionMsg(3) + core::kCrLf + QLatin1Char('[') + name + QLatin1Char(']'))) return;
  // Run is locked during the copy, so that an import cannot change the database while it is being
  // saved.
  toolNumber(8)->setEnabled(false);
  const bool wide = name == QLatin1String("VARIE") || name == QLatin1String("DIZIONARI");
  const core::Session& s = core::session();
  // The current company's catalog: ARTICOLI of company 002 is ARTICOLI002.
  QString catalog = name;
  core::ElabNomeDB(catalog, (wide ? s.PathAltro : s.PathDitta) + name + QStringLiteral(".mdf"));
  bool backupTarget = false;
  QString mode = QStringLiteral("*");
  const int result = core::S10_CopiaDBs(catalog, catalog, QString(), name, backupTarget, mode);
  toolNumber(8)->setEnabled(true);
  // A copy that did not succeed leaves backupMade_ false, so the run will still ask for
  // confirmation.
  if (result != 0) return;
  backupMade_ = true;
  backup->setChecked(true);
  msg(43);
}

// Reads the layout from the database and not from the controls, so whatever is to take effect must
// be saved before the call. Without a current layout the result is an empty Layout.
Layout currentLayout(frmIE& w) {
  std::optional<Layout> l =
      readLayout(w.hasLayout() ? w.DatCamp->recordset()->field("NUMERO").toLongLong() : 0);
  return l ? *l : Layout{};
}

// Checks, confirms and runs the current layout. Pending edits and the path are saved first because
// currentLayout reads them back from the database. The checks come before other windows are
// closed, so a refused run leaves those open.
void frmIE::ElabImpExpTab() {
  db::RecordsetPtr rs = layouts();
  if (onRow(rs) && rs->EditMode() != db::adEditNone) rs->Update();
  const QString path = Text1->text().trimmed();
  if (path.isEmpty()) {
    msg(12);
    return;
  }
  if (!layoutHasFields()) {
    msg(99);
    return;
  }
  const bool imp = direction() == QLatin1String("I");
  // Only an import needs the file to exist; an export creates it.
  if (imp && !QFileInfo::exists(platform::fs::nativePath(path))) {
    msg(32);
    return;
  }
  if (Check1->isChecked() && MaskEdBox1->text().trimmed().isEmpty()) {
    msg(33);
    return;
  }
  // A click on a tool need not take the focus from Text1, so editingFinished may not have stored
  // the path yet.
  writeLayout("PATHH", Text1->text());
  core::closeOtherWindows([](const QString& tag) { return tag == QLatin1String("Import/Export"); });
  if (!yes(core::DizionMsg(35))) return;
  // An extra confirmation when no backup was made for this choice. Any No up to here ends the run
  // with nothing imported or exported.
  if (!backupMade_ && !yes(core::DizionMsg(37))) return;
  if (!yes(core::DizionMsg(126))) return;
  ui::setHourglass();
  // Nothing below turns Run on again. Picking the choice or the direction anew does, which keeps
  // the same file from being imported twice by a second click.
  toolNumber(8)->setEnabled(false);
  Label4->setText(QStringLiteral("wait ..."));
  RunRequest request;
  request.position = choice();
  request.subTable = Combo2->currentText();
  request.layout = currentLayout(*this);
  RunResult result;
  try {
    if (imp)
      importTable(request, result);
    else
      exportTable(request, result);
  } catch (const std::exception& e) {
    // The count is kept up to date during the run, so after an error the user still learns how
    // many lines were done. The normal pointer comes back before the message boxes open.
    ui::restorePointer();
    core::MsgErrore(core::ErrObject::from(e));
    ui::Dialogs::msgBox(core::DizionMsg(158) + QStringLiteral(" N°") +
                        QString::number(result.count));
    return;
  }
  ui::restorePointer();
  // The beep marks a run that handled every line; one that stopped early still gets the message
  // with its count.
  if (result.complete) QApplication::beep();
  ui::Dialogs::msgBox(core::DizionMsg(43) + core::kCrLf + core::kCrLf + QLatin1Char('[') +
                          core::DizionMsg(158) + QLatin1Char(' ') + core::DizionMsg(952) +
                          QString::number(result.count) + QLatin1Char(']'),
                      ui::vbInformation);
  Label4->setText(core::DizionMsg(43));
}

// Saves what is still being edited in either grid and gives the main window its Import/Export tool
// back; the tool's names must match those in ApriImpExp.
void frmIE::unload() {
  for (const db::RecordsetPtr& rs : {layouts(), fields()})
    if (onRow(rs) && rs->EditMode() != db::adEditNone) rs->Update();
  ui::restorePointer();
  enableMainTool(QStringLiteral("Impostazioni"), QStringLiteral("Import/Export"));
}

// ---- The opener ----------------------------------------------------------------------

namespace {

// Describes the window to runOpener. The cast in `prepare` relies on the window name given here
// being registered for frmIE.
int ApriImpExp() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriImpExp");
  s.right = 7;
  s.window = QStringLiteral("frmIE");
  s.tag = QStringLiteral("Import/Export");
  s.caption = core::CaptionSource::fromMessage(1474);
  s.prepare = [](QWidget* w) {
    auto* win = static_cast<frmIE*>(w);
    win->Combo1->addItems(choiceCaptions(0));
    // No table is preselected, so the user's first pick starts Combo1_Click and with it the whole
    // setup.
    win->Combo1->setCurrentIndex(-1);
  };
  // LIMIT 0 gives the two data controls open but empty recordsets until QueryP puts the real ones
  // in place.
  s.data = {{QStringLiteral("DatCampp"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT TIPOCAMPO FROM tbImExx LIMIT 0"))},
            {QStringLiteral("DatCamp"), QStringLiteral("XIMPOSTAZ.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT * FROM tbImEx LIMIT 0"))}};
  s.picture = QStringLiteral("Icon18.jpg");
  s.toolsBack = {{QStringLiteral("Impostazioni"), QStringLiteral("Import/Export")}};
  s.edition = 0;
  s.textVariants = {QString(), QString()};
  return core::runOpener(s);
}

}  // namespace

// Makes the window and its opener known by name; "frmIE" has to be the same here and in
// ApriImpExp.
void registerExchangeWindow() {
  core::registerWindow<frmIE>(QStringLiteral("frmIE"));
  core::registerWindowOpener(QStringLiteral("ApriImpExp"), QStringLiteral("frmIE"),
                             [](QVariantList&) { return ApriImpExp(); });
}

}  // namespace exchange
