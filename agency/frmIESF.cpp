/*
 * Moves resources from a branch to the head office through a standalone database file placed in a
 * folder both can reach. One window serves two jobs, and the Tag its opener sets tells them apart:
 * the export writes the company's tables and documents to the head office's folder, the update
 * merges the file found in each active branch's folder into CONTRATTI. ElabEsporta checks the
 * choices, settles the destination and then hands over to ExpDatSede or ImportaFiliali. The export
 * lists each document it copies in a table of the exchange file, and deleteExchange needs that
 * list to clear the folder again. The merge commits one resource at a time, so a stop half way
 * keeps the resources already merged.
 */
#include "agency/frmIESF.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/data/records.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "core/windows/openerparts.h"
#include "core/windows/openershape.h"
#include "core/windows/windows.h"
#include "office/docfiles.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/ops.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;
namespace ops = platform::db::ops;

namespace {

// The exchange file a branch writes and the head office reads.
const QString kExchangeFile = QStringLiteral("CONTRATTI.MDF");
// Its name as a standalone database: no catalog of the installation.
const QString kExchangeName = QStringLiteral("ZUMEL_FILIALE");
// The documents the exchange copied beside its file, by their path below the folder.
const QString kFileList = QStringLiteral("tbXFile");

// The resource's tables that travel, with the column that names the resource.
struct Travelling {
  // The merge selects the branch's rows by `key`, while its DELETE at the head office names CODICE
  // itself; an entry with another key column needs both places changed.
  const char* table;
  const char* key;
};
// Table creation, deletion and copying all loop over this list. tbAgPers and tbDocc stay out of it
// because the merge updates the first in place and filters the second by TIPOSQL. importBranch
// names these tables once more in its check of the branch's file, so a new table has to be added
// there too.
const Travelling kChildren[] = {{"tbAgColloqui", "CODICE"}, {"tbAgSpec", "CODICE"},
                                {"tbAgStudi", "CODICE"},    {"tbAgConosc", "CODICE"},
                                {"tbAgLingue", "CODICE"},   {"tbAgEsper", "CODICE"}};

// A merge that stopped after its step told the user why.
struct MergeStopped {};

// Runs under an hourglass, so the normal pointer is put back before the question. It stays that
// way afterwards: a caller that goes on with long work sets the hourglass again.
bool ask(const QString& text) {
  ui::restorePointer();
  return ui::Dialogs::msgBox(text, ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}
// Takes the number of a dictionary message, not its text. The callers leave their procedure after
// it, so the hourglass is not restored.
void tell(int message) {
  ui::restorePointer();
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation);
}

QString withSlash(const QString& folder) {
  // A trailing "/" counts as well as "\", so "S:\dati" becomes "S:\dati\" and "S:/dati/" stays as
  // it is. An empty folder gives just "\".
  const QString f = folder.trimmed();
  return f.endsWith(QLatin1Char('\\')) || f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('\\');
}

// The installation's documents folder on the shared drive (Italian installations name it in
// Italian).
QString documentsFolder() {
  // Keeps only the drive of PathCondivisa: "F:\Comune" gives "F:\Documenti\" when IsoPaese is IT
  // and "F:\Documents\" for any other country.
  const core::Session& s = core::session();
  return s.PathCondivisa.left(2) + (s.IsoPaese == QLatin1String("IT")
                                        ? QStringLiteral("\\Documenti\\")
                                        : QStringLiteral("\\Documents\\"));
}

// The base name of a path written by another installation ("\" or "/"); empty when it is no
// file name to keep ("", ".", "..").
QString baseName(const QString& path) {
  // lastIndexOf gives -1 for a missing separator, so a bare name is taken whole from position 0.
  // For "C:\Doc\a.pdf" the last separator is at 6 and the name starts at 7, "a.pdf"; a path ending
  // in a separator leaves no name and gives an empty text.
  const QString t = path.trimmed();
  const int at = std::max(t.lastIndexOf(QLatin1Char('\\')), t.lastIndexOf(QLatin1Char('/')));
  const QString name = t.mid(at + 1).trimmed();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return {};
  return name;
}

// A path below `root` (native) named by a relative path of the exchange file, or empty when it
// would leave the folder.
QString inside(const QString& root, const QString& relative) {
  // cleanPath resolves the "." and ".." parts before the tests, so "a\..\..\b" turns into "../b"
  // and is refused. A plain file name that begins with two dots is refused as well.
  const QString clean = QDir::cleanPath(QString(relative).replace(QLatin1Char('\\'), u'/'));
  if (clean.isEmpty() || clean.startsWith(QLatin1String("..")) || clean.startsWith(u'/') ||
      QDir::isAbsolutePath(clean) || clean.contains(QLatin1String("/../")))
    return {};
  const QString full = QDir(root).absoluteFilePath(clean);
  // The slash at the end matters for the comparison: without it a sibling such as "/docs2/x" would
  // count as lying below "/docs".
  const QString base = QDir(root).absolutePath() + u'/';
  return full.startsWith(base) ? full : QString();
}

// The columns a table has in a connection's catalog.
QStringList columnsOf(db::Connection& cn, const QString& table) {
  QStringList out;
  // The condition is never true, so no row is read, yet the result still describes the columns.
  // The names are returned in upper case, and sharedColumns relies on that to compare without
  // regard to case.
  QSqlQuery q = cn.exec(QStringLiteral("SELECT * FROM ") + db::sql::tableName(table) +
                        QStringLiteral(" WHERE 1 = 0"));
  const QSqlRecord r = q.record();
  for (int i = 0; i < r.count(); ++i) out << r.fieldName(i).toUpper();
  return out;
}

// The declared columns of a contracts table that `source` holds too; identity columns only
// with `withIdentity`.
QStringList sharedColumns(db::Connection& source, const QString& table, bool withIdentity) {
  // The declared table leads and the source only narrows it: an extra column in an exchange file
  // is ignored, and a declared column the file lacks is left out of the INSERT instead of making
  // it fail. The result keeps the order of the declaration.
  const db::schema::TableDef* def = db::schema::find(table, QStringLiteral("CONTRATTI"));
  if (!def) throw core::RuntimeError(3265, QStringLiteral("Unknown table ") + table);
  const QStringList present = columnsOf(source, table);
  QStringList out;
  for (const db::schema::Column& c : def->columns) {
    // The merge leaves identity columns out so that the head office's database numbers the rows
    // itself; a branch's numbers could clash with those already there. The export asks for them,
    // which keeps the branch's own numbers in the exchange file.
    if (!withIdentity && c.type == db::schema::ColType::Identity) continue;
    if (present.contains(c.name.toUpper())) out << c.name;
  }
  return out;
}

// Copies the rows `select` gives from `source` into `table` of `target`, the columns named.
int copyRows(db::Connection& source, const QString& select, const QVariantList& params,
             db::Connection& target, const QString& table, const QStringList& columns) {
  // Values are looked up in the SELECT by column name and bound by position, so the column order
  // of the SELECT does not matter. Two columns A and B give "INSERT INTO t (A, B) VALUES (?, ?)".
  // There is no transaction in here: when one insert fails, the rows before it stay until the
  // caller rolls back, so each caller opens a transaction first.
  QStringList marks;
  for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
  const QString insert = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                         marks.join(QStringLiteral(", ")) + QLatin1Char(')');
  QList<QVariantList> rows;
  {
    // The whole result is held in memory and the query ends with this block, so no read is still
    // open on the source when the inserts begin.
    QSqlQuery q = source.exec(select, params);
    while (q.next()) {
      QVariantList values;
      for (const QString& c : columns) values << q.value(c);
      rows << values;
    }
  }
  for (const QVariantList& values : rows) target.Execute(insert, values);
  return int(rows.size());
}

// The tool at `position` of the first band of the window's toolbar ActiveBarPrc.
ui::Tool* exchangeTool(QWidget* w, int position) {
  // Positions follow the order in which the constructor adds the tools; a tool inserted among them
  // changes which one the openers reach. A missing band or position ends in error 35600, so
  // callers use the result without a null test.
  const QList<ui::Band*> bands =
      core::child<ui::ToolBands>(w, QStringLiteral("ActiveBarPrc"))->bands();
  ui::Tool* t = bands.isEmpty() ? nullptr : bands.first()->toolAt(position);
  if (!t)
    throw core::RuntimeError(
        35600, QStringLiteral("Index out of bounds: ActiveBarPrc.") + QString::number(position));
  return t;
}

}  // namespace

// Builds the toolbar and two tabs, the settings and the results. The names given to the controls
// are keys: the openers find the options, frames and DatMail by them, and toolClick and
// ElabEsporta find the tools the same way.
frmIESF::frmIESF(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmIESF"), QStringLiteral("Esporta dati ...")) {
  resize(720, 520);
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("su Vpn"), {.caption = QStringLiteral("Vpn"),
                                           .id = 0,
                                           .type = ui::ToolType::Check,
                                           .toolTip = QStringLiteral("su Vpn"),
                                           .checked = true});
  // No mail transfer of the copy is defined.
  band->addTool(QStringLiteral("su E-mail"), {.caption = QStringLiteral("E-mail"),
                                              .id = 1,
                                              .type = ui::ToolType::Check,
                                              .toolTip = QStringLiteral("su E-mail"),
                                              .enabled = false});
  // Starts disabled because it concerns only the update of the archives. ImportaFiliali reads its
  // check at the end of a merge to decide whether the branches' copies are deleted.
  band->addTool(QStringLiteral("Elimina dati"),
                {.caption = QStringLiteral("Elimina dati"),
                 .id = 2,
                 .type = ui::ToolType::Check,
                 .toolTip = QStringLiteral("Elimina dati dopo la copia nel server"),
                 .enabled = false});
  band->addTool(QStringLiteral("Esporta"), {.caption = QStringLiteral("Esporta"), .id = 3});
  band->addTool(QStringLiteral("Annulla"), {.caption = QStringLiteral("Annulla"), .id = 4});
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("su Vpn,Network"), QStringLiteral("su E-mail,Email"),
                   QStringLiteral("Elimina dati,Delete"), QStringLiteral("Esporta,Download"),
                   QStringLiteral("Annulla,Exit")},
                  0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  SSTab1 = ui::newControl<QTabWidget>(this, QStringLiteral("SSTab1"));
  layout->addWidget(SSTab1, 1);
  auto* page = new QWidget(SSTab1);
  auto* dataLayout = new QVBoxLayout(page);
  auto* direction = new QHBoxLayout;
  dataLayout->addLayout(direction);
  // Qt makes radio buttons exclusive among those with the same parent. Option1 and Option2 sit on
  // the page and Option3 to Option5 in Frame1, so direction and selection are two independent
  // choices.
  Option1 = ui::newControl<QRadioButton>(page, QStringLiteral("Option1"));
  Option1->setText(QStringLiteral("verso la Sede"));
  Option2 = ui::newControl<QRadioButton>(page, QStringLiteral("Option2"));
  Option2->setText(QStringLiteral("verso le Filiali ..."));
  direction->addWidget(Option1);
  direction->addWidget(Option2);
  direction->addStretch(1);
  Frame1 = ui::newControl<QGroupBox>(page, QStringLiteral("Frame1"));
  Frame1->setTitle(QStringLiteral(" Condizioni di Selezione "));
  auto* selection = new QHBoxLayout(Frame1);
  Option3 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option3"));
  Option3->setText(QStringLiteral("Solo Risorse Modificate"));
  Option4 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option4"));
  Option4->setText(QStringLiteral("TUTTE le Risorse"));
  Option5 = ui::newControl<QRadioButton>(Frame1, QStringLiteral("Option5"));
  Option5->setText(QStringLiteral("Da Data ... a ..."));
  MaskEdBox1 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox1"));
  MaskEdBox2 = new ui::MaskEdBox(Frame1, QStringLiteral("MaskEdBox2"));
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2}) box->setMask(QStringLiteral("##-##-##"));
  for (QWidget* w :
       std::initializer_list<QWidget*>{Option3, Option4, Option5, MaskEdBox1, MaskEdBox2})
    selection->addWidget(w);
  // Set before the toggled signals are connected further down. optionChosen would otherwise run
  // now and, for the other group, reach Frame2 and GridMail before they exist.
  Option3->setChecked(true);
  dataLayout->addWidget(Frame1);
  Frame2 = ui::newControl<QGroupBox>(page, QStringLiteral("Frame2"));
  Frame2->setTitle(QStringLiteral(" Filiali "));
  auto* branches = new QVBoxLayout(Frame2);
  // Both openers fill this control by its name with the rows of tbAgEmail. The grid edits them,
  // the button below switches them on and off, and ElabEsporta tests through it that there are
  // branches at all.
  DatMail = new db::DataControl(this, QStringLiteral("DatMail"));
  connect(DatMail, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(DatMail, &db::DataControl::moveComplete, this,
          [this](int reason) { core::AdoNumRec(DatMail, reason); });
  GridMail = new ui::DataGrid(Frame2, QStringLiteral("GridMail"));
  // The order is fixed by the first entry: RUN must stay column 0, because the button is set on
  // that index and the click handler tests for it.
  const std::pair<const char*, const char*> columns[] = {
      {"RUN", ""},
      {"EMAIL", "E-mail"},
      {"VPNFILIALE", "Unità - Vpn"},
      {"PATHDATI", "Path dati filiale ... (for Import)"},
      {"PERS_RIF", "Persona di riferimento"}};
  int c = 0;
  for (const auto& [field, caption] : columns) {
    ui::DataGridColumn& col = GridMail->Columns().Add(c++);
    col.setDataField(QLatin1String(field));
    // Captions hold accented letters such as the one in "Unità", which are two bytes in UTF-8;
    // read as Latin-1 they would show as two characters.
    col.setCaption(QString::fromUtf8(caption));
  }
  GridMail->Columns()[0].setButton(true);
  GridMail->setAllowUpdate(true);
  GridMail->setDataSource(DatMail);
  branches->addWidget(GridMail);
  // The first column's button switches the branch on or off.
  connect(GridMail, &ui::DataGrid::buttonClick, this, [this](int column) {
    core::runProcedure(QStringLiteral("Sect. GridMail_ButtonClick()"), [&] {
      if (column != 0) return;
      const db::RecordsetPtr rs = DatMail->recordset();
      if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) {
        tell(5);
        return;
      }
      // Whatever is not 0 counts as switched on, as ImportaFiliali reads it too. A branch at -1
      // goes to 0, one at 0 goes to -1.
      const int run = rs->field(QStringLiteral("RUN")).Value().toInt();
      core::AggRecAdo(1, rs, QStringLiteral("RUN"), run != 0 ? 0 : -1);
    });
  });
  connect(GridMail, &ui::DataGrid::error, this, [](int number, const QString& description) {
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  GridMail->setKeyPressHook([this](int& key) { core::VerifGrid(GridMail, key); });
  dataLayout->addWidget(Frame2, 1);
  SSTab1->addTab(page, QStringLiteral("Dati ..."));
  Text1 = ui::newControl<QPlainTextEdit>(SSTab1, QStringLiteral("Text1"));
  Text1->setPlainText(QStringLiteral("Risultati dell'elaborazione ..."));
  SSTab1->addTab(Text1, QStringLiteral("Risultati"));
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == 1) Text1->setFocus();
  });

  // A choice makes two buttons toggle, the old one going off and the new one coming on. Only the
  // latter calls optionChosen, so it runs once per choice.
  for (QRadioButton* o : {Option1, Option2, Option3, Option4, Option5})
    connect(o, &QRadioButton::toggled, this, [this](bool on) {
      if (on) optionChosen();
    });
  for (ui::MaskEdBox* box : {MaskEdBox1, MaskEdBox2})
    connect(box, &ui::MaskEdBox::editingFinished, this, [box, this] {
      // The dates count only for the choice by date; for the other two optionChosen has emptied
      // the boxes, and an empty date must not be checked on leaving them.
      if (Option5->isChecked()) core::VerifMaskData(box, false, 0, false);
    });
}

frmIESF::~frmIESF() = default;

// Both groups are looked at on each call, whichever button changed. A change of direction while
// Option5 is on therefore puts the two dates back to their defaults.
void frmIESF::optionChosen() {
  const core::Session& s = core::session();
  if (Option1->isChecked() || Option2->isChecked()) {
    const bool branches = Option2->isChecked();
    Frame2->setEnabled(branches);
    GridMail->setEnabled(branches);
  }
  if (Option3->isChecked() || Option4->isChecked()) {
    MaskEdBox1->setText(QString());
    MaskEdBox2->setText(QString());
  } else if (Option5->isChecked()) {
    // The range proposed runs from the first of January to the working date. With AnnoSuff ending
    // in "24" and DataLogin "150324" the boxes get "01-01-24" and "15-03-24", the dashes matching
    // the boxes' mask.
    MaskEdBox1->setText(QStringLiteral("01-01-") + s.AnnoSuff.right(2));
    const QString d = s.DataLogin;
    MaskEdBox2->setText(d.left(2) + u'-' + d.mid(2, 2) + u'-' + d.mid(4, 2));
  }
}

// The check tools have no entry here: they only hold a state, which is read when a run needs it.
void frmIESF::toolClick(const QString& tool) {
  core::runTool(tool, {{"Esporta", [this] { ElabEsporta(); }}, {"Annulla", [this] { cancel(); }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
}

// `replace` starts a new text at the beginning of a run and so clears the placeholder or the lines
// before it. The work runs in the window's own thread, so DoEvents is what lets each line appear
// while it goes on; clicks are handled then too, and ElabEsporta has disabled "Esporta" before the
// first line is logged.
void frmIESF::log(const QString& line, bool replace) {
  if (replace)
    Text1->setPlainText(line);
  else
    Text1->appendPlainText(line);
  ui::DoEvents();
}

// Changing to the second tab also moves the focus to the text, through the handler of
// currentChanged.
void frmIESF::showResults() { SSTab1->setCurrentIndex(1); }

// Checks first, then one confirmation, then the work. Each check that fails leaves the procedure
// before "Esporta" is disabled, so the user can correct the choice and start again in the same
// window. The Tag is compared as text with the strings the two openers set.
void frmIESF::ElabEsporta() {
  core::Session& s = core::session();
  const QString tag = ui::Tag(this);
  core::runProcedure(QStringLiteral("Sect. ElabEsporta()"), [&] {
    ui::Hourglass busy;
    // ClipText leaves out the dashes of the mask, so an untouched box counts as empty. The choice
    // by date needs both ends of the range.
    if (Option5->isChecked() && (MaskEdBox1->ClipText().trimmed().isEmpty() ||
                                 MaskEdBox2->ClipText().trimmed().isEmpty())) {
      tell(99);
      return;
    }
    QString destination;
    const bool exporting = tag == QLatin1String("Esporta dati ...");
    if (exporting && Option1->isChecked()) {
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                          QStringLiteral("SELECT VPNSEDE, EMAILSEDE FROM tbConf"), cn, rs) != 0)
        return;
      // A tbConf without rows gives empty texts, which the test below answers with message 610 in
      // the same way as empty columns.
      const QString vpn =
          rs->eof() ? QString() : rs->field(QStringLiteral("VPNSEDE")).Value().toString().trimmed();
      const QString mail =
          rs->eof() ? QString() : rs->field(QStringLiteral("EMAILSEDE")).Value().toString();
      rs->Close();
      const bool onVpn = ActiveBarPrc->tool(core::kBand, QStringLiteral("su Vpn"))->checked();
      const bool onMail = ActiveBarPrc->tool(core::kBand, QStringLiteral("su E-mail"))->checked();
      // Without either way there is nowhere to copy to.
      if ((!onVpn && !onMail) || (onVpn && vpn.isEmpty()) || (onMail && mail.trimmed().isEmpty())) {
        tell(610);
        return;
      }
      if (onVpn) {
        destination = vpn;
        // Only a path with a drive letter is accepted: "S:\scambio" has the colon at position 1, a
        // network path such as "\\server\dati" does not and gets message 610.
        if (destination.size() < 2 || destination.at(1) != QLatin1Char(':')) {
          tell(610);
          return;
        }
      }
      if (onMail) destination = mail.trimmed();
      if (onVpn) {
        // The head office's folder may take a moment to answer over the network.
        QElapsedTimer waited;
        waited.start();
        bool answered = false;
        // Asks again for up to 3000 milliseconds, with a new QFileInfo each time so that no
        // earlier answer is reused, and keeps the window alive in between. If the folder stays
        // silent the user decides; a yes goes on, and ExpDatSede then calls makePath for it.
        while (!answered && waited.elapsed() < 3000) {
          answered = QFileInfo(platform::fs::nativePath(destination)).isDir();
          if (!answered) ui::DoEvents();
        }
        if (!answered && !ask(core::DizionMsg(232))) return;
      }
      // An exchange file already there is replaced only with the user's consent. It goes together
      // with the documents it lists, so none of the earlier copy remains beside the new file.
      if (QFileInfo(platform::fs::nativePath(withSlash(destination) + kExchangeFile)).isFile()) {
        if (!ask(core::DizionMsg(611))) return;
        deleteExchange(destination);
      }
    }
    if (tag == QLatin1String("Aggiorna archivi ...")) {
      const db::RecordsetPtr rs = DatMail->recordset();
      if (!rs || !rs->isOpen() || rs->RecordCount() <= 0) {
        tell(612);
        return;
      }
      // Counts all the branches, switched off ones too: a single row whose PATHDATI is null or
      // blank stops the update with message 613.
      QSqlQuery q = rs->ActiveConnection()->exec(QStringLiteral(
          "SELECT COUNT(*) FROM tbAgEmail WHERE PATHDATI IS NULL OR RTRIM(PATHDATI) = ''"));
      if (q.next() && q.value(0).toInt() > 0) {
        tell(613);
        return;
      }
    }
    if (!ask(core::DizionMsg(3))) return;
    // The question just answered has restored the normal pointer, so the hourglass has to be set
    // again for the work.
    ui::setHourglass();
    // One run per opening.
    ActiveBarPrc->tool(core::kBand, QStringLiteral("Esporta"))->setEnabled(false);
    if (exporting && Option1->isChecked()) ExpDatSede(destination);
    if (tag == QLatin1String("Aggiorna archivi ...")) ImportaFiliali();
  });
}

// The list has to be read before the file that holds it is removed, and the file closed before its
// removal, since Windows does not delete an open database. Only files go; subfolders the export
// made stay. A folder without an exchange file is left untouched.
void frmIESF::deleteExchange(const QString& folder) {
  const QString root = platform::fs::nativePath(folder);
  const QString file = platform::fs::nativePath(withSlash(folder) + kExchangeFile);
  if (!QFileInfo(file).isFile()) return;
  QStringList copied;
  try {
    auto x = ops::openStandaloneReadOnly(withSlash(folder) + kExchangeFile, kExchangeName);
    if (core::tablesOfCatalog(x).contains(kFileList, Qt::CaseInsensitive)) {
      QSqlQuery q = x->exec(QStringLiteral("SELECT PATHH FROM ") + kFileList);
      while (q.next()) copied << q.value(0).toString();
    }
    x->Close();
  } catch (const db::DbError&) {
    // A file that is no exchange file lists nothing: only it goes.
  }
  for (const QString& relative : copied) {
    // Paths are stored relative to the folder. One that would lead out of it comes back empty from
    // inside() and is passed over, so the clean-up stays within the exchange folder.
    const QString path = inside(root, relative);
    if (!path.isEmpty()) QFile::remove(path);
  }
  // A journal left beside the database goes first, so that a new file of the same name does not
  // meet the journal of the old one.
  QFile::remove(file + QStringLiteral("-journal"));
  QFile::remove(file);
}

// The tables go first, in one transaction, then the documents. An error in the tables removes the
// new file again; a document that cannot be copied ends the run with message 143 but leaves the
// file, whose list then names the documents copied so far.
void frmIESF::ExpDatSede(const QString& destination) {
  core::Session& s = core::session();
  core::runProcedure(QStringLiteral("Sect. ExpDatSede()"), [&] {
    if (!Option4->isChecked()) {
      // A selective copy is not defined: nothing goes.
      log(QStringLiteral("Operation end!"), true);
      showResults();
      return;
    }
    log(QStringLiteral("Copy databases ..."), true);
    platform::fs::makePath(withSlash(destination));
    db::ConnectionPtr company;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(),
                        company, none) != 0)
      return;
    auto x = ops::openStandalone(withSlash(destination) + kExchangeFile, kExchangeName, true);
    x->BeginTrans();
    try {
      // The person, the six child tables and the documents make eight tables, the same eight
      // importBranch demands before it merges anything.
      QStringList tables{QStringLiteral("tbAgPers")};
      for (const Travelling& t : kChildren) tables << QLatin1String(t.table);
      tables << QStringLiteral("tbDocc");
      for (const QString& t : tables) {
        core::CreaTBAdo(company, t, x, t);
        const QStringList cols = sharedColumns(*company, t, true);
        copyRows(*company,
                 QStringLiteral("SELECT * FROM ") + t +
                     (t == QLatin1String("tbDocc") ? QStringLiteral(" WHERE TIPOSQL = 'AG'")
                                                   : QString()),
                 {}, *x, t, cols);
      }
      x->Execute(QStringLiteral("CREATE TABLE ") + kFileList + QStringLiteral(" (PATHH TEXT)"));
      x->CommitTrans();
    } catch (...) {
      // The level is tested because the error may have come from a step that already ended the
      // transaction. The file must be closed before it can be removed, and the error then goes on
      // to runProcedure.
      if (x->transactionLevel() > 0) x->RollbackTrans();
      x->Close();
      QFile::remove(platform::fs::nativePath(withSlash(destination) + kExchangeFile));
      throw;
    }
    log(QStringLiteral("Copy enclosure documents ..."));
    // The documents folder's content, copied in process with its subfolders; each copy is
    // listed in the exchange file, so that a later clean-up deletes only these.
    const QString from = platform::fs::nativePath(documentsFolder());
    const QString to = platform::fs::nativePath(withSlash(destination));
    // Without a documents folder only the tables travel, and the list of documents stays empty.
    if (QFileInfo(from).isDir()) {
      QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) {
        const QString file = it.next();
        // The path below the documents folder is both the place under the destination and the
        // entry in the list: a file "cv/a.pdf" there is copied to "cv/a.pdf" here, its subfolder
        // being made first.
        const QString relative = QDir(from).relativeFilePath(file);
        const QString target = QDir(to).filePath(relative);
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy does not overwrite, so a file of the same name has to go first.
        QFile::remove(target);
        if (!QFile::copy(file, target)) {
          tell(143);
          x->Close();
          return;
        }
        // Written only after the copy succeeded and outside the tables' transaction, so the list
        // keeps pace with the files even if a later one fails.
        x->Execute(
            QStringLiteral("INSERT INTO ") + kFileList + QStringLiteral(" (PATHH) VALUES (?)"),
            {relative});
      }
    }
    x->Close();
    log(QStringLiteral("Operation end!"));
    showResults();
  });
}

// Merges the branches one after another on a single connection and stops at the first that fails,
// before the clean-up, so no exchange file is deleted after an incomplete run. The order is that
// of SQZ: when two branches hold the same CODICE, the later one's data remain.
void frmIESF::ImportaFiliali() {
  core::Session& s = core::session();
  core::runProcedure(QStringLiteral("Sect. ImportaFiliali()"), [&] {
    log(QStringLiteral("Start import ..."), true);
    db::ConnectionPtr hq;
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("CONTRATTI.mdf"), QString(),
                        hq, none) != 0)
      return;
    log(QStringLiteral("Open 1° database ..."));
    struct Branch {
      QString number;
      QString folder;
    };
    // A branch takes part when it is switched on, has a folder and its exchange file is there; the
    // others are passed over without a message. The list is built anew for the merge and for the
    // clean-up.
    const auto activeBranches = [&] {
      QList<Branch> out;
      QSqlQuery q =
          hq->exec(QStringLiteral("SELECT SQZ, RUN, PATHDATI FROM tbAgEmail ORDER BY SQZ"));
      while (q.next()) {
        const QString folder = q.value(2).toString().trimmed();
        if (q.value(1).toInt() == 0 || folder.isEmpty()) continue;
        if (!QFileInfo(platform::fs::nativePath(withSlash(folder) + kExchangeFile)).isFile())
          continue;
        out.append({q.value(0).toString(), folder});
      }
      return out;
    };
    for (const Branch& b : activeBranches())
      if (!importBranch(hq, b.folder, b.number)) return;
    // Without the check the files stay and the next run merges them again. Known resources are
    // then updated and their child rows replaced, not doubled.
    if (!ActiveBarPrc->tool(core::kBand, QStringLiteral("Elimina dati"))->checked()) {
      log(QStringLiteral("Operation end!"));
      showResults();
      return;
    }
    log(QStringLiteral("Delete date copy ..."));
    for (const Branch& b : activeBranches()) deleteExchange(b.folder);
    DatMail->Refresh();
    log(QStringLiteral("Operation end!"));
    showResults();
  });
}

// Gives false when the merge of this branch was stopped, which makes ImportaFiliali end without
// going to the next one. The branch's file is opened for reading only; what is written goes to
// `hq`.
bool frmIESF::importBranch(const db::ConnectionPtr& hq, const QString& folder,
                           const QString& number) {
  core::Session& s = core::session();
  log(QStringLiteral("N° filial ") + number);
  const auto body = [&] {
    auto branch = ops::openStandaloneReadOnly(withSlash(folder) + kExchangeFile, kExchangeName);
    const QStringList there = core::tablesOfCatalog(branch);
    // Tested before the first write, so a file that is not a complete exchange file changes
    // nothing at the head office.
    for (const char* t : {"tbAgPers", "tbAgColloqui", "tbAgSpec", "tbAgStudi", "tbAgConosc",
                          "tbAgLingue", "tbAgEsper", "tbDocc"})
      if (!there.contains(QLatin1String(t), Qt::CaseInsensitive))
        throw core::RuntimeError(
            3265, QStringLiteral("The branch's file has no table ") + QLatin1String(t));
    log(QStringLiteral("Open 2° database ..."));
    const QStringList personColumns = sharedColumns(*branch, QStringLiteral("tbAgPers"), false);
    // CODICE is what links a branch's resource to the head office's; without it neither the match
    // nor the child rows could be found.
    if (!personColumns.contains(QStringLiteral("CODICE"), Qt::CaseInsensitive))
      throw core::RuntimeError(3265, QStringLiteral("The branch's resources have no CODICE"));
    QStringList codes;
    {
      QSqlQuery q = branch->exec(QStringLiteral("SELECT CODICE FROM tbAgPers ORDER BY NUMERO"));
      while (q.next()) codes << q.value(0).toString();
    }
    // The office's own code is compared with the end of a resource's code: with PostCodice "01"
    // the resource "000701" is skipped and "000702" merged. An empty PostCodice switches the test
    // off.
    const QString own = s.PostCodice.trimmed();
    const QString documents = platform::fs::nativePath(documentsFolder());
    for (const QString& code : codes) {
      // The trimmed text serves only for this test. The queries below bind the code as the branch
      // stored it.
      const QString key = code.trimmed();
      // The head office's own resources are its own to change.
      if (key.isEmpty() || (!own.isEmpty() && key.endsWith(own, Qt::CaseInsensitive))) {
        log(QStringLiteral("Resource skipped - Ref.") + code);
        continue;
      }
      // Names are gathered inside the transaction and the files copied only after its commit, so a
      // resource that fails leaves the documents folder unchanged.
      QList<QPair<QString, QString>> files;
      {
        // One transaction for each resource: its person, child rows and attachments are committed
        // together, or commit is not reached.
        db::TransactionScope tx(hq);
        QSqlQuery found =
            hq->exec(QStringLiteral("SELECT NUMERO FROM tbAgPers WHERE CODICE = ?"), {code});
        const bool known = found.next();
        const qlonglong numero = known ? found.value(0).toLongLong() : 0;
        found.finish();
        QString word;
        if (!known) {
          copyRows(*branch, QStringLiteral("SELECT * FROM tbAgPers WHERE CODICE = ?"), {code}, *hq,
                   QStringLiteral("tbAgPers"), personColumns);
          word = QStringLiteral("Nuova");
        } else {
          QSqlQuery row =
              branch->exec(QStringLiteral("SELECT * FROM tbAgPers WHERE CODICE = ?"), {code});
          if (row.next()) {
            QStringList sets;
            QVariantList values;
            for (const QString& c : personColumns) {
              // CODICE found the row and is not set again. Values follow the order of the SET list
              // with NUMERO last: columns CODICE, A and B give "SET A = ?, B = ? WHERE NUMERO = ?"
              // and three values. The row is addressed by the head office's NUMERO.
              if (c.compare(QLatin1String("CODICE"), Qt::CaseInsensitive) == 0) continue;
              sets << c + QStringLiteral(" = ?");
              values << row.value(c);
            }
            values << numero;
            hq->Execute(QStringLiteral("UPDATE tbAgPers SET ") + sets.join(QStringLiteral(", ")) +
                            QStringLiteral(" WHERE NUMERO = ?"),
                        values);
          }
          word = QStringLiteral("Modif.ta");
          // Child rows are not compared one by one: those at the head office go and the branch's
          // come in their place. A row deleted at the branch so disappears here too, and one added
          // only here is lost.
          for (const Travelling& t : kChildren)
            hq->Execute(QStringLiteral("DELETE FROM ") + QLatin1String(t.table) +
                            QStringLiteral(" WHERE CODICE = ?"),
                        {code});
          // Anything but 0 stops the merge: MergeStopped is thrown before the commit and ends in
          // false, without a second message.
          if (office::DocCmdCancC(QStringLiteral("5001"),
                                  s.PathDitta + QStringLiteral("CONTRATTI.mdf"),
                                  QStringLiteral("tbDocc"), QStringLiteral("AG"), 0, code) != 0)
            throw MergeStopped();
        }
        log(QStringLiteral("Resource ") + word + QStringLiteral(" - Ref.") + code);
        for (const Travelling& t : kChildren) {
          const QString table = QLatin1String(t.table);
          // Inserted in the branch's SQZ order, so that the numbers given by the head office's
          // database keep the order of entry.
          copyRows(*branch,
                   QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") +
                       QLatin1String(t.key) + QStringLiteral(" = ? ORDER BY SQZ"),
                   {code}, *hq, table, sharedColumns(*branch, table, false));
        }
        // The attachments, each file by its own name into the documents folder.
        const QStringList doccColumns = sharedColumns(*branch, QStringLiteral("tbDocc"), false);
        // Read here instead of by copyRows because each row's PATHH is needed as well, for the
        // name of the file to fetch. A row without a usable name is still inserted; it just has no
        // file to copy.
        QSqlQuery docs = branch->exec(
            QStringLiteral(
                "SELECT * FROM tbDocc WHERE NUMERO_DOC1 = ? AND TIPOSQL = 'AG' ORDER BY SQZ"),
            {code});
        QList<QVariantList> rows;
        while (docs.next()) {
          QVariantList values;
          for (const QString& c : doccColumns) values << docs.value(c);
          rows << values;
          const QString name = baseName(docs.value(QStringLiteral("PATHH")).toString());
          if (!name.isEmpty()) files.append({name, name});
        }
        docs.finish();
        QStringList marks;
        for (int i = 0; i < doccColumns.size(); ++i) marks << QStringLiteral("?");
        for (const QVariantList& values : rows)
          hq->Execute(QStringLiteral("INSERT INTO tbDocc (") +
                          doccColumns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                      values);
        tx.commit();
      }
      for (const auto& [name, target] : files) {
        const QString from = inside(platform::fs::nativePath(folder), name);
        const QString to = inside(documents, target);
        // Tested before the old copy is removed: when the branch's folder lacks the file, a
        // document of that name at the head office stays.
        if (from.isEmpty() || to.isEmpty() || !QFileInfo(from).isFile()) continue;
        QDir().mkpath(documents);
        QFile::remove(to);
        QFile::copy(from, to);
      }
    }
    log(QStringLiteral("date imported ..."));
    branch->Close();
    return true;
  };
  try {
    return core::runProcedure(QStringLiteral("Sect. ImportaFiliali()"), body, false);
  } catch (const MergeStopped&) {
    // The attachments' deletion told the user why.
    return false;
  }
}

// "S" means towards the head office; any other text, the empty one included, means towards the
// branches.
int ApriEsportaDati(const QString& direction) {
  const bool toHeadOffice = direction == QLatin1String("S");
  core::OpenerShape s;
  s.name = QStringLiteral("ApriEsportaDati");
  s.right = 8;
  s.pcCheck = 2;
  s.window = QStringLiteral("frmIESF");
  // ElabEsporta compares this text letter by letter to choose the export, so it must change in
  // both places or in neither.
  s.tag = QStringLiteral("Esporta dati ...");
  s.prepare = [toHeadOffice](QWidget* w) {
    const QString to =
        toHeadOffice ? QStringLiteral("per Stazione Sede") : QStringLiteral("per Filiali");
    w->setWindowTitle(
        core::mainTool(QStringLiteral("Agenzia"), QStringLiteral("Esporta dati")).caption() + " (" +
        core::mainTool(QStringLiteral("Esporta dati"), to).caption() + ")");
  };
  // The branches' accounts.
  s.data = {{QStringLiteral("DatMail"), QStringLiteral("CONTRATTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT * FROM tbAgEmail ORDER BY SQZ"))}};
  s.opened = [toHeadOffice](QWidget* w) {
    ui::DoEvents();
    if (toHeadOffice) {
      // Checking the button runs optionChosen, which disables the grid of branches; disabling the
      // other one then fixes the direction.
      core::child<QAbstractButton>(w, QStringLiteral("Option1"))->setChecked(true);
      core::control(w, QStringLiteral("Option2"))->setEnabled(false);
      return;
    }
    // Every resource goes to the branches.
    core::child<QAbstractButton>(w, QStringLiteral("Option2"))->setChecked(true);
    // Disabled controls can still be changed from code: Option4 is checked after this, which turns
    // Option3 off and empties the dates through optionChosen.
    for (const char* name : {"Option1", "Option3", "Option5", "MaskEdBox1", "MaskEdBox2"})
      core::control(w, QString::fromLatin1(name))->setEnabled(false);
    core::child<QAbstractButton>(w, QStringLiteral("Option4"))->setChecked(true);
    exchangeTool(w, 3)->setEnabled(false);
  };
  s.show = core::ShowMode::Modal;
  s.picture = QStringLiteral("Icon14.jpg");
  return core::runOpener(s);
}

// Neither direction is checked in this mode, so optionChosen leaves the grid of branches enabled,
// and the Tag alone leads ElabEsporta to the merge. ImportaFiliali reads none of the selection
// options.
int ApriAggArchivi() {
  core::OpenerShape s;
  s.name = QStringLiteral("ApriAggArchivi");
  s.right = 8;
  s.pcCheck = 2;
  s.window = QStringLiteral("frmIESF");
  s.tag = QStringLiteral("Aggiorna archivi ...");
  s.caption =
      core::CaptionSource::fromTool(QStringLiteral("Agenzia"), QStringLiteral("Aggiorna archivi"));
  // The branches whose copies the head office merges.
  s.data = {{QStringLiteral("DatMail"), QStringLiteral("CONTRATTI.mdf"), false,
             core::fixedSql(QStringLiteral("SELECT * FROM tbAgEmail ORDER BY SQZ"))}};
  s.opened = [](QWidget* w) {
    ui::DoEvents();
    // core::control gives a general widget, so the caption is set as the Qt property "text", and
    // the frame's as "title", without a cast.
    core::control(w, QStringLiteral("Option4"))->setProperty("text", core::DizionMsg(936));
    core::control(w, QStringLiteral("Frame2"))
        ->setProperty("title", QString(" " + core::DizionMsg(937) + " "));
    core::control(w, QStringLiteral("Option2"))->setEnabled(false);
    core::control(w, QStringLiteral("Option1"))->setEnabled(false);
    exchangeTool(w, 2)->setEnabled(true);
  };
  s.show = core::ShowMode::Modal;
  return core::runOpener(s);
}

// The openers name the window by text, so this registration has to come before the first of them
// is called.
void registerExchangeWindow() {
  core::registerWindow<frmIESF>(QStringLiteral("frmIESF"));
  core::registerWindowOpener(
      QStringLiteral("ApriEsportaDati"), QStringLiteral("frmIESF"), [](QVariantList& a) {
        // Called without arguments, the opener gets an empty direction and so opens the export
        // towards the branches.
        return ApriEsportaDati(a.isEmpty() ? QString() : a.first().toString());
      });
  core::registerWindowOpener(QStringLiteral("ApriAggArchivi"), QStringLiteral("frmIESF"),
                             &ApriAggArchivi);
}

}  // namespace agency
