/*
 * Keeps the operators as a list and a card, with a photo whose path is stored in the row's PATHH
 * field. The constructor builds the list, buildCard the bound fields, and a ListCard joins them,
 * calling back for the lock statement, the tools and the report. Showing the card loads the photo,
 * Foto replaces it, and Cancella removes its file after the row is gone. The photo steps share
 * showPhoto, which throws on a bad file, so its callers run it inside runProcedure. Fields are
 * checked as the focus leaves them, most of them after the move is complete.
 */
#include "parties/frmOper.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "parties/boxes.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"
#include "print/stamprpt.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// The photo box, in twips.
constexpr double kPhotoWidth = 1800;
// At 1440 twips to the inch the box measures 1.25 by about 1.54 inches, which is 120 by 148 pixels
// at 96 dpi.
constexpr double kPhotoHeight = 2220;

// The tools by id, in their order on the bar.
enum ToolId { kCrea = 0, kCancella = 1, kStampa = 3, kUscita = 4, kFoto = 5 };

// The native path of the file a designed path names when it lies inside the folder (links
// resolved, no ".." in the path); empty when it lies elsewhere or is no file.
QString fileInsideFolder(const QString& designed, const QString& folder) {
  // Any two dots in a row refuse the path, even within a name such as "a..b.jpg"; the file is then
  // simply left alone by Cancella.
  if (designed.contains(QLatin1String(".."))) return QString();
  const QString native = platform::fs::nativePath(designed);
  if (native.isEmpty()) return QString();
  const QFileInfo file(native);
  if (!file.isFile()) return QString();
  // canonicalFilePath is empty for something that does not exist, so a missing picture folder also
  // gives an empty result.
  const QString inside = QFileInfo(platform::fs::nativePath(folder)).canonicalFilePath();
  const QString canonical = file.canonicalFilePath();
  if (inside.isEmpty() || canonical.isEmpty()) return QString();
  // The added slash makes the match end at a whole folder name: with the folder /x/IMMAGINI, a
  // file in /x/IMMAGINI2 does not pass.
  return canonical.startsWith(inside + QLatin1Char('/')) ? native : QString();
}

// A null field and one holding only blanks both come back empty, which the callers read as no
// photo.
QString trimmedField(const db::RecordsetPtr& rs, const char* field) {
  const QVariant v = rs->field(QLatin1String(field)).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

}  // namespace

frmOper::frmOper(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmOper"), QStringLiteral("Operatori")) {
  resize(640, 520);
  auto* layout = new QVBoxLayout(this);

  ActiveBarPrc = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Crea"), {.caption = QStringLiteral("Crea"), .id = kCrea});
  band->addTool(QStringLiteral("Cancella"),
                {.caption = QStringLiteral("Cancella"), .id = kCancella});
  // Foto stands third on the bar but has id 5, so tools must be looked up by id and not by
  // position. It starts disabled because the window opens without a card; cardShown switches it
  // on.
  band->addTool(QStringLiteral("Foto"), {.caption = QStringLiteral("Foto"),
                                         .id = kFoto,
                                         .toolTip = QStringLiteral("Selezione della foto ..."),
                                         .enabled = false});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa"), .id = kStampa});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita"), .id = kUscita});
  core::ActBarIco(
      ActiveBarPrc, core::kBand,
      {QStringLiteral("Crea,New"), QStringLiteral("Cancella,Delete"), QStringLiteral("Foto,Image")},
      1);
  core::ActBarIco(ActiveBarPrc, core::kBand,
                  {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });

  DatOper = new db::DataControl(this, QStringLiteral("DatOper"));
  const core::ListCardTabs tabs = core::addListCardTabs(this, layout);
  SSTab1 = tabs.tabs;

  auto* list = new QVBoxLayout(tabs.list);
  MaskEdBox6 = upperBox(tabs.list, QStringLiteral("MaskEdBox6"), 40);
  MaskEdBox6->setToolTip(QStringLiteral("Ricerca per ..."));
  list->addWidget(MaskEdBox6);
  GridOper = new ui::DataGrid(tabs.list, QStringLiteral("GridOper"));
  GridOper->Columns().Add(0).setDataField(QStringLiteral("CODICE"));
  GridOper->Columns()[0].setCaption(QStringLiteral("Codice"));
  GridOper->Columns().Add(1).setDataField(QStringLiteral("NOMINATIVO"));
  GridOper->Columns()[1].setCaption(QStringLiteral("Nominativo"));
  GridOper->setDataSource(DatOper);
  list->addWidget(GridOper, 1);
  buildCard(tabs.card);

  core::ListCard::Hooks hooks;
  // Runs each time a lock statement is wanted and reads the code from the current row, so code 7
  // gives SELECT * FROM tbOperat WHERE CODICE = 7. The list must be open and on a row.
  hooks.lockSql = [this] {
    QString sql = QStringLiteral("SELECT * FROM tbOperat WHERE CODICE = ");
    sql += QString::number(DatOper->recordset()->field("CODICE").Value().toLongLong());
    return sql;
  };
  hooks.keyField = [key = QStringLiteral("Codice")] { return key; };
  hooks.cardTools = [this](bool on) { cardShown(on); };
  // The Stampa tool calls card_->print, not Stampa() itself; the report reaches the card through
  // this hook.
  hooks.listReport = [this] { Stampa(); };
  card_ = new core::ListCard(this, SSTab1, DatOper, GridOper, hooks);
  card_->searchOn(MaskEdBox6,
                  [this] { card_->listFilter(MaskEdBox6, QStringLiteral("NOMINATIVO")); });
}

frmOper::~frmOper() = default;

// Needs DatOper, as every field is bound here. card_ is still null at this point, so the handlers
// may use it only when they fire, not while they are being connected.
void frmOper::buildCard(QWidget* tab) {
  auto* grid = new QGridLayout(tab);
  Text2 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text2"));
  Text2->setReadOnly(true);
  MaskEdBox3 = upperBox(tab, QStringLiteral("MaskEdBox3"), 40);
  MaskEdBox4 = upperBox(tab, QStringLiteral("MaskEdBox4"), 20);
  MaskEdBox5 = upperBox(tab, QStringLiteral("MaskEdBox5"), 20);
  MaskEdBox1 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setFormat(QStringLiteral("#,###.#0"));
  MaskEdBox2 = new ui::MaskEdBox(tab, QStringLiteral("MaskEdBox2"));
  MaskEdBox7 = upperBox(tab, QStringLiteral("MaskEdBox7"), 5);
  Text1 = ui::newControl<QLineEdit>(tab, QStringLiteral("Text1"));
  Text1->setToolTip(QStringLiteral("Note varie ..."));
  Check1 = ui::newCheckBox(tab, QStringLiteral("Check1"), QStringLiteral("Mandati Attività"));
  ui::TrackChanges(Check1);
  Label1 =
      ui::newLabel(tab, QStringLiteral("Label1"), QStringLiteral("Codice Risorsa e Matricola"));
  Picture1 = ui::newControl<QLabel>(tab, QStringLiteral("Picture1"));
  Picture1->setToolTip(QStringLiteral("Foto per stampa badge ..."));
  Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Picture1->setFrameShape(QFrame::Box);
  Picture1->setFixedSize(ui::TwipsToPixelsX(kPhotoWidth, this),
                         ui::TwipsToPixelsY(kPhotoHeight, this));

  struct Row {
    const char* label;
    const char* caption;
    QWidget* control;
    const char* field;
  };
  // The order of the entries is the order on the card. An entry without a label gets none of its
  // own: Label1 stands beside MaskEdBox2 and names both that box and MaskEdBox7 below it, while
  // Check1 carries its own caption.
  const Row rows[] = {
      {"Label2", "Codice", Text2, "CODICE"},
      {"Label3", "Nominativo", MaskEdBox3, "NOMINATIVO"},
      {"Label4", "Reparto", MaskEdBox4, "REPARTO"},
      {"Label5", "Qualifica", MaskEdBox5, "QUALIFICA"},
      {"Label6", "Costo/Unità lavoro", MaskEdBox1, "COSTUNIT"},
      {nullptr, nullptr, MaskEdBox2, "CODICERIS"},
      {nullptr, nullptr, MaskEdBox7, "MATRICOLA"},
      {"Label7", "Note", Text1, "NOTE"},
      {nullptr, nullptr, Check1, "MANDATT"},
  };
  int r = 0;
  for (const Row& row : rows) {
    if (row.label)
      grid->addWidget(ui::newLabel(tab, QLatin1String(row.label), QString::fromUtf8(row.caption)),
                      r, 0);
    else if (row.control == MaskEdBox2)
      grid->addWidget(Label1, r, 0);
    // The row number advances only here, after the label has used it, so label and control share a
    // row.
    grid->addWidget(row.control, r++, 1);
    ui::FieldBinding::bind(row.control, DatOper, QLatin1String(row.field));
  }
  // After nine entries r is 9: the photo spans rows 0 to 8 in the third column, and the empty row
  // 9 takes the spare height.
  grid->addWidget(Picture1, 0, 2, r, 1, Qt::AlignTop);
  grid->setRowStretch(r, 1);

  // Names, departments and qualifications take no apostrophes into the data.
  for (ui::MaskEdBox* b : {MaskEdBox3, MaskEdBox4, MaskEdBox5})
    core::onLostFocus(b, [this, b] {
      if (card_->onCard()) core::SostApici(b);
    });
  // The text at entry is kept for two uses: to skip the check when nothing was changed, and to
  // give VerifCampoNum the earlier value.
  core::onGotFocus(MaskEdBox1, [this] { previousCost_ = MaskEdBox1->text(); });
  core::onLostFocus(
      MaskEdBox1,
      [this] {
        if (!card_->onCard() || MaskEdBox1->text() == previousCost_) return;
        // Any result but 0 sends the user back to the cost box. This must run after the focus has
        // moved, or the move under way would take the focus away again.
        if (core::VerifCampoNum(MaskEdBox1, previousCost_) != 0) MaskEdBox1->setFocus();
      },
      core::FocusRun::AfterMove);
  // Text2 is left out because it is read-only. For MaskEdBox1 this is a second handler beside the
  // cost check above.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox1, MaskEdBox2, MaskEdBox3, MaskEdBox4,
                                                    MaskEdBox5, MaskEdBox7, Text1, Check1})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
}

int frmOper::lockFlag() const { return card_->lockFlag(); }

// An id that is not on the bar is passed over without an error.
void frmOper::setTool(int id, bool enabled) {
  if (ui::Tool* t = ActiveBarPrc->toolById(core::kBand, id)) t->setEnabled(enabled);
}

// No separator is added here, so the session paths must bring them. If PathDitta ends with "001/",
// its last four characters give DITTA001/IMMAGINI after the shared path; without that slash the
// two names would run together.
QString frmOper::pictureFolder() {
  const core::Session& s = core::session();
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
         QStringLiteral("IMMAGINI");
}

// Loads the file before touching the box, so a missing file (error 53) or an unreadable one (error
// 481) throws and leaves the old picture in place. An empty path is no error: it clears the box
// and returns false.
bool frmOper::showPhoto(const QString& path) {
  QImage image;
  if (!path.trimmed().isEmpty()) {
    const QString native = platform::fs::nativePath(path.trimmed());
    if (native.isEmpty() || !QFileInfo(native).isFile())
      throw core::RuntimeError(53, QStringLiteral("File not found: ") + path.trimmed());
    if (!image.load(native))
      throw core::RuntimeError(481, QStringLiteral("Invalid picture: ") + path.trimmed());
  }
  // The box keeps its size: a larger photo is shown cut from its top left corner.
  Picture1->setPixmap(QPixmap::fromImage(image));
  Picture1->setFixedSize(ui::TwipsToPixelsX(kPhotoWidth, this),
                         ui::TwipsToPixelsY(kPhotoHeight, this));
  // True when the photo exceeds the box in either direction; an exact fit does not count. At 96
  // dpi a pixel is 15 twips, so a width of 120 pixels gives 1800 and fits, while 121 gives 1815
  // and is too large.
  return ui::PixelsToTwipsX(image.width(), this) > kPhotoWidth ||
         ui::PixelsToTwipsY(image.height(), this) > kPhotoHeight;
}

// Creating and deleting belong to the list and the photo to the card, so the tools switch in
// opposite directions. Going back to the list ends after the tools, and the picture is loaded
// again at the next showing.
void frmOper::cardShown(bool card) {
  setTool(kCrea, !card);
  setTool(kCancella, !card);
  setTool(kFoto, card);
  if (!card) return;
  // A photo that cannot be shown is reported; the card stays open.
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    try {
      // The size result is not used here, so an oversized photo is announced when it is chosen and
      // not at each showing.
      showPhoto(trimmedField(card_->list(), "PATHH"));
    } catch (...) {
      // showPhoto leaves the box as it was when it throws, so without this the previous operator's
      // photo would stay on the new card. The error then goes on to runProcedure.
      Picture1->setPixmap(QPixmap());
      throw;
    }
  });
}

void frmOper::toolClick(const QString& tool) {
  core::runTool(tool, {{"Crea", [this] { Crea(); }},
                       {"Cancella", [this] { Cancella(); }},
                       {"Foto", [this] { Foto(); }},
                       {"Stampa", [this] { card_->print(true); }},
                       {"Uscita", [this] { Uscita(); }}});
}

// Without a new row there is nothing to edit, so a false result ends here. Otherwise the name's
// first 40 characters, the size its box is built with, are selected for overtyping.
void frmOper::Crea() {
  if (!card_->create(QStringLiteral("NOMINATIVO"), core::session().AutoCda)) return;
  card_->clearBookmark();
  MaskEdBox3->setFocus();
  MaskEdBox3->setSelection(0, 40);
}

void frmOper::Cancella() {
  QString photo;
  // The path is read in the callback, while the row can still be read; after the removal the list
  // no longer stands on it. Returning true lets the removal go on.
  const bool deleted = card_->remove({}, [&] {
    photo = trimmedField(card_->list(), "PATHH");
    return true;
  });
  // The photo goes with its operator, once the row is gone, and only from the company's
  // picture folder: a path that leads elsewhere leaves the file where it is.
  if (deleted && !photo.isEmpty()) {
    const QString native = fileInsideFolder(photo, pictureFolder());
    if (!native.isEmpty()) QFile::remove(native);
  }
}

// Works on the card's current row, so it does nothing while the list is shown.
void frmOper::Foto() {
  if (!card_->onCard()) return;
  const QString path = office::DocApriFile(QStringLiteral("O"), QString(),
                                           QStringLiteral("Open Image ..."), pictureFolder(), this);
  bool tooLarge = false;
  core::runProcedure(QString(), [&] {
    // The photo is shown before its path is stored: if it cannot be loaded, the exception skips
    // the assignment and PATHH keeps its old value. An empty path passes and clears both the box
    // and the field.
    tooLarge = showPhoto(path);
    card_->list()->field("PATHH") = path;
  });
  // The message only informs; a photo too large for the box has already been stored and is shown
  // cut.
  if (tooLarge) core::ListCard::showMessage(563);
}

// Prints Operator.rpt with an empty selection, so no operator is singled out. The tables,
// formulas, sort and parameters are handed over as the session holds them at that moment, and
// nothing here resets them.
void frmOper::Stampa() {
  ui::Hourglass busy;
  core::Session& s = core::session();
  int modal = 0, mode = 0, printIt = 0;
  QString path = s.PathStampe + QStringLiteral("Operator.rpt");
  QString selection;
  print::RptData none;
  print::StampRpt(modal, mode, printIt, path, none, s.StmpTabelle, s.StmpFormule, selection,
                  s.StmpSort, s.StmpParam);
}

void frmOper::Form_Activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    core::AdoFormAct(0, DatOper, card_->onCard());
    // Only the first activation moves the focus to the search box, so a user who comes back from
    // another window is not taken out of the field in use.
    if (!focused_) {
      focused_ = true;
      MaskEdBox6->setFocus();
    }
  });
}

void frmOper::unload() { card_->release(); }

void registerOperatorsWindow() { core::registerWindow<frmOper>(QStringLiteral("frmOper")); }

}  // namespace parties
