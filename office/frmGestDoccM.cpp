/*
 * Shows the model documents as a list with an On/Off mark and copies the marked ones into the
 * documents folder for the open resource. A command registered in registerModelCommands turns the
 * calling window into an AttachmentsView, and Modelli opens the "AGMD" rows on this window and
 * runs it. Esegue then works with three recordsets at once: the models here, the resource's
 * current record in "Cinquemiluno" and the attachment rows in "Duecento", so both windows must be
 * open. The RUN field carries the marks: the grid's clicks store them and Esegue reads them after
 * a requery. RifTabSQL must be set before Esegue runs, because it goes into the rows it writes.
 */
#include "office/frmGestDoccM.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "office/paths.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace office {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The tool's name, used for every lookup; its caption is set apart. The table given to runTool
// repeats the same text as a literal, so both must change together.
const QString kModify = QStringLiteral("Modifica Modelli");

// The order of the rows below is the grid's column index. The constructor reaches RUN as column 0
// and DATARIF1 as column 7, so a new column in between shifts those numbers.
struct ModelColumn {
  const char* field;
  const char* caption;
};

// The columns of the models list.
constexpr ModelColumn kModelColumns[] = {
    {"RUN", "Run"},         {"TIPODOC", "Tipo Doc."}, {"RETE", "RETE"},     {"PATHH", "Nome File"},
    {"NOTE", "Note Varie"}, {"CODRIF1", "Rif.1"},     {"CODRIF2", "Rif.2"}, {"DATARIF1", "Data"},
};

// A null counts as off. A number is on when it is not zero, so -1, the value the toggles in this
// file write, gives true and 0 gives false.
bool isOn(const QVariant& value) {
  if (value.isNull()) return false;
  const QString text = value.toString().trimmed();
  return value.toBool() || text == u"-1" || text.compare(u"true", Qt::CaseInsensitive) == 0;
}

// The row of the list whose PATHH is `pathh` (without regard to case); the recordset stays on
// it, or false at its end.
bool findPath(db::Recordset& rs, const QString& pathh) {
  // The search moves the caller's current row. Esegue relies on that: after true, the row it edits
  // is the one found here.
  if (rs.RecordCount() == 0) return false;
  for (rs.MoveFirst(); !rs.eof(); rs.MoveNext()) {
    // The stored path is trimmed but `pathh` is compared as it stands, so the caller must pass it
    // without outer blanks.
    if (rs.field(QStringLiteral("PATHH"))
            .toString()
            .trimmed()
            .compare(pathh, Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

QString readListFile(const QString& nativePath) {
  QFile file(nativePath);
  // The throw ends in the catch of Esegue, which shows the path along with the system's reason.
  if (!file.open(QIODevice::ReadOnly))
    throw core::RuntimeError(53, file.errorString() + " [" + nativePath + "]");
  const QByteArray bytes = file.readAll();
  // Lists written on Windows are Latin-1 ("MobilitàX1"); newer ones UTF-8.
  const QString utf8 = QString::fromUtf8(bytes);
  // One undecodable byte switches the whole text. The Latin-1 "à" is the byte E0, and followed by
  // "X" it is not valid UTF-8, so the decoder leaves a replacement character and the bytes are
  // read again as Latin-1.
  return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : utf8;
}

}  // namespace

// Only controls and connections are made here. The rows come later, when Modelli opens the
// recordset on DatDocc.
frmGestDoccM::frmGestDoccM(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmGestDoccM"), QStringLiteral("Modelli")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Esegue"))->setCaption(QStringLiteral("Run"));
  ui::Tool* modify = band->addTool(kModify);
  modify->setCaption(QStringLiteral("Modify"));
  modify->setToolTip(
      QStringLiteral("(durante la copia dei Modelli, questi vengono compilati ...)"));
  modify->setChecked(false);
  ui::Tool* exit = band->addTool(QStringLiteral("Uscita"));
  exit->setCaption(QStringLiteral("Exit"));
  exit->setToolTip(QStringLiteral("Uscita (Esc)"));
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            core::runTool(tool,
                          {{"Esegue", [this] { Esegue(); }},
                           {"Modifica Modelli",
                            [this] {
                              // The mark is flipped here by hand. Esegue reads it once before its
                              // loop, so a click while the copies run has no effect on that run.
                              ui::Tool* t = ActiveBar21->tool(core::kBand, kModify);
                              t->setChecked(!t->checked());
                            }},
                           {"Uscita", [this] { Uscita(); }}},
                          QStringLiteral("Sect. ActiveBar21_ToolClick()"));
          });

  DatDocc = new db::DataControl(this, QStringLiteral("DatDocc"));
  GridDocc = new ui::DataGrid(this, QStringLiteral("GridDocc"));
  for (int i = 0; i < static_cast<int>(std::size(kModelColumns)); ++i) {
    ui::DataGridColumn& column = GridDocc->Columns().Add(i);
    column.setDataField(QString::fromLatin1(kModelColumns[i].field));
    column.setCaption(QString::fromLatin1(kModelColumns[i].caption));
  }
  GridDocc->Columns()[0].setTrueText(QStringLiteral("On"));
  GridDocc->Columns()[0].setFalseText(QStringLiteral("Off"));
  GridDocc->Columns()[0].setButton(true);
  // The leading 0 keeps a day below ten at two digits: 50324 is shown as 05-03-24.
  GridDocc->Columns()[7].setNumberFormat(QStringLiteral("0#-##-##"));
  GridDocc->setDataSource(DatDocc);
  layout->addWidget(GridDocc, 1);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setValue(0);
  layout->addWidget(ProgressBar1);
  LabelFile1 = new QLabel(this);
  LabelFile1->setObjectName(QStringLiteral("LabelFile1"));
  layout->addWidget(LabelFile1);

  core::connectProcedure(DatDocc, &db::DataControl::moveComplete, this,
                         QStringLiteral("Sect. DatDocc_MoveComplete()"), [this] { rowChanged(); });
  connect(DatDocc, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });
  connect(GridDocc, &ui::DataGrid::error, this, [](int dataError, const QString& description) {
    if (dataError == 7007) return;
    // The grid's signal has no flag to hand back, unlike the data control's, so a local one serves
    // the call and is then dropped.
    bool showBox = true;
    core::DataErrorBox(dataError, description, showBox);
  });
  // A mouse button with Shift on the list re-reads it, as on every list.
  GridDocc->viewport()->installEventFilter(this);
  // A click on any other heading does nothing here; the list keeps the SQZ order of its query.
  core::connectProcedure(GridDocc->horizontalHeader(), &QHeaderView::sectionClicked, this,
                         QStringLiteral("Sect. GridDocc_HeadClick()"), [this](int column) {
                           if (column == 0) invertAllRuns();
                         });
  core::connectProcedure(GridDocc, &ui::DataGrid::buttonClick, this,
                         QStringLiteral("Sect. GridDocc_ButtonClick()"), [this](int column) {
                           if (column == 0) runButton();
                         });

  // The design size in twips, about 667 by 622 pixels at 96 dpi. resizeEvent passes the same two
  // numbers to RidimFinest, so they must change together.
  resize(ui::TwipsToPixelsX(10000, this), ui::TwipsToPixelsY(9330, this));
  core::DizionForm(0, QStringLiteral("frmGestDoccM"), this);
  core::ActBarIco(ActiveBar21, core::kBand, {"Esegue,Run", "Modifica Modelli,Edit", "Uscita,Exit"},
                  0);
}

void frmGestDoccM::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, 10000, 9330, false, GridDocc, DatDocc, 430, 1920, nullptr, nullptr, 980,
                    0);
}

// The label is emptied before any test, so a row without a file, or no row at all, does not keep
// the name of the row shown before.
void frmGestDoccM::rowChanged() {
  LabelFile1->clear();
  LabelFile1->setToolTip(QString());
  const db::RecordsetPtr rs = DatDocc->recordset();
  if (!rs || rs->bof() || rs->eof()) return;
  core::AdoNumRec(DatDocc, 0);
  const QString rete = rs->field(QStringLiteral("RETE")).toString().trimmed();
  // An empty RETE means the shared drive; otherwise RETE itself is the prefix of PATHH. Esegue
  // builds its source path by the same rule.
  const QString path = (rete.isEmpty() ? sharedDrive() : rete) +
                       rs->field(QStringLiteral("PATHH")).toString().trimmed();
  const QFileInfo file(platform::fs::nativePath(path));
  if (!file.exists()) return;
  // Without a backslash lastIndexOf gives -1, and mid(0) then shows the whole path.
  LabelFile1->setText(path.mid(path.lastIndexOf(u'\\') + 1));
  const QString when = core::Format(file.lastModified(), QStringLiteral("dd/mm/yy hh:nn:ss"));
  // The date and its blank take nine characters, so "05/03/24 14:07:09" is split into "05/03/24 "
  // and "14:07:09" and shown as "05/03/24 - 14:07:09".
  LabelFile1->setToolTip(core::DizionMsg(935) + " " + when.left(9) + "- " + when.mid(9));
}

// Each row is flipped by itself, so On, Off, On becomes Off, On, Off; the rows are not set to one
// common value.
void frmGestDoccM::invertAllRuns() {
  const db::RecordsetPtr rs = DatDocc->recordset();
  if (!rs) return;
  rs->Requery();
  if (rs->RecordCount() == 0) return;
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) {
    // The first row that cannot be stored ends the pass. The rows before it keep their new mark,
    // and the list still returns to its first row.
    if (core::AggRecAdo(1, rs, QStringLiteral("RUN"),
                        isOn(rs->field(QStringLiteral("RUN")).Value()) ? 0 : -1) != 0) {
      break;
    }
  }
  rs->MoveFirst();
}

// Flips the mark of the current row alone, and only while the grid allows changes. With no current
// row the user gets a message instead.
void frmGestDoccM::runButton() {
  if (!GridDocc->AllowUpdate()) return;
  const db::RecordsetPtr rs = DatDocc->recordset();
  if (!rs || rs->RecordCount() == 0 || rs->bof() || rs->eof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbOKOnly + ui::vbInformation);
    return;
  }
  core::AggRecAdo(1, rs, QStringLiteral("RUN"),
                  isOn(rs->field(QStringLiteral("RUN")).Value()) ? 0 : -1);
}

// An exception anywhere below ends the run in the single catch, where `step` tells how far it
// came. Files and rows finished before that point stay as they are.
void frmGestDoccM::Esegue() {
  if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  ui::Hourglass hourglass;
  QString step = QStringLiteral("Startup ...");
  try {
    const core::Session& s = core::session();
    QWidget* resourceWindow = core::formAperti().Item(QStringLiteral("Cinquemiluno"));
    QWidget* attachments = core::formAperti().Item(QStringLiteral("Duecento"));
    auto* resourceData = resourceWindow->findChild<db::DataControl*>(QStringLiteral("DatMov"));
    auto* attachmentData = attachments->findChild<db::DataControl*>(QStringLiteral("DatDocc"));
    if (!resourceData || !resourceData->recordset() || !attachmentData ||
        !attachmentData->recordset()) {
      throw core::RuntimeError(91,
                               QStringLiteral("The resource or its attachment list is not open"));
    }
    db::Recordset& resource = *resourceData->recordset();
    const db::RecordsetPtr list = attachmentData->recordset();

    const QString listPath = bookmarkListPath();
    // The bookmark list is needed even when "Modifica Modelli" is off: without it the run stops
    // here, before any file or row is touched.
    if (!platform::fs::fileExists(listPath)) {
      ui::Dialogs::msgBox(core::DizionMsg(32) + " [" + listPath + "]",
                          ui::vbOKOnly + ui::vbInformation);
      ProgressBar1->setValue(0);
      return;
    }
    const QList<BookmarkEntry> entries =
        readBookmarkList(readListFile(platform::fs::nativePath(listPath)));

    const bool modify = ActiveBar21->tool(core::kBand, kModify)->checked();
    const QString folderText = documentsFolderText();
    const db::RecordsetPtr models = DatDocc->recordset();
    // Reads the marks again as they are stored, so the loop does not work from values loaded
    // earlier.
    models->Requery();
    // The maximum is kept at 1 or more because a range of 0 to 0 turns a QProgressBar into a busy
    // indicator.
    ProgressBar1->setRange(0, std::max<int>(1, static_cast<int>(models->RecordCount())));
    ProgressBar1->setValue(0);
    step = QStringLiteral("Start fase of copy ...");
    const QString code = resource.field(QStringLiteral("CODICE")).toString().trimmed();
    int done = 0;
    if (models->RecordCount() > 0) models->MoveFirst();
    for (; !models->eof(); models->MoveNext()) {
      // Counted before the tests that skip a row, so unmarked models move the bar too and it
      // reaches its end.
      ProgressBar1->setValue(++done);
      ui::DoEvents();
      const QString modelPath = models->field(QStringLiteral("PATHH")).toString().trimmed();
      if (!isOn(models->field(QStringLiteral("RUN")).Value()) || modelPath.isEmpty()) continue;
      const QString rete = models->field(QStringLiteral("RETE")).toString().trimmed();
      const QString source = (rete.isEmpty() ? sharedDrive() : rete) + modelPath;
      // A marked model whose file is gone is passed over without a message, and the run goes on.
      if (!platform::fs::fileExists(source)) continue;
      // The copy's name is the model's file name, after its last separator of either kind.
      const qsizetype cut = std::max(source.lastIndexOf(u'\\'), source.lastIndexOf(u'/'));
      // Code R12 and the model Z:\MOD\Contratto.docx give R12-Contratto.docx, so copies of one
      // model for two resources have different names.
      const QString newName = code + "-" + source.mid(cut + 1);
      // A resource code that would lead out of the documents folder names no copy.
      if (code.isEmpty() || code.contains(u'\\') || code.contains(u'/') ||
          code.contains(QStringLiteral(".."))) {
        // This leaves the loop through the catch, so the remaining models are not copied either.
        throw core::RuntimeError(52, "Bad file name [" + newName + "]");
      }
      // The path is kept relative to the shared drive. This text is what findPath looks for and
      // what goes into PATHH.
      const QString pathh = folderText + newName;
      // Whatever the stored texts, the copy lands in the documents folder itself.
      const QString folder = QDir::cleanPath(platform::fs::nativePath(sharedDrive() + folderText));
      // cleanPath folds ".." before the comparison: /srv/doc/R12-a.docx has the parent /srv/doc
      // and passes, while /srv/doc/../a.docx becomes /srv/a.docx and is refused.
      const QString resolved = QDir::cleanPath(platform::fs::nativePath(sharedDrive() + pathh));
      if (folder.isEmpty() || QFileInfo(resolved).absolutePath() != folder)
        throw core::RuntimeError(52, "Bad file name [" + newName + "]");

      // A model copied before for the resource: overwritten on Yes, and its row reused.
      const bool existing = findPath(*list, pathh);
      // Asked before the file is removed, so any answer but Yes leaves both the old copy and its
      // row unchanged.
      if (existing &&
          ui::Dialogs::msgBox(core::DizionMsg(615), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        continue;

      const QString target = platform::fs::nativePath(sharedDrive() + pathh);
      // QFile::copy does not overwrite, so an old target has to go first.
      if (QFile::exists(target) && !QFile::remove(target)) {
        throw core::RuntimeError(75, "Path/File access error [" + target + "]");
      }
      if (!QFile::copy(platform::fs::nativePath(source), target)) {
        throw core::RuntimeError(75, "Path/File access error [" + source + "] -> [" + target + "]");
      }
      // QFile::copy also takes over the model's permissions. A read-only model would give a
      // read-only copy, which the save after the bookmark filling could not write.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);

      // A found row is opened with mode 1 and closed by SBlockDBAdo; a new one is opened with mode
      // 2 and closed by BlockDBAdo with mode 1. Both halves depend on `existing` and share
      // lockFlag, so the pairs must stay matched.
      int lockFlag = 0;
      const int opened = existing ? core::BlockDBAdo(1, list, QStringLiteral("PATHH"), lockFlag)
                                  : core::BlockDBAdo(2, list, QString(), lockFlag);
      // Ends the loop, not just this model; the code after it still re-reads the attachments and
      // closes the window.
      if (opened != 0) break;
      // TIPOSQL and NUMERO_DOC1 tie the row to the resource; NUMERO_DOC is set to 0 here.
      list->field(QStringLiteral("TIPOSQL")).setValue(RifTabSQL);
      list->field(QStringLiteral("NUMERO_DOC")).setValue(0);
      list->field(QStringLiteral("NUMERO_DOC1")).setValue(code);
      for (const char* copied : {"TIPODOC", "NOTE", "CODRIF1", "CODRIF2"}) {
        const QString field = QString::fromLatin1(copied);
        list->field(field).setValue(models->field(field).Value());
      }
      // Blank, because the copy lies on the shared drive whatever network prefix its model had.
      list->field(QStringLiteral("RETE")).setValue(QString());
      list->field(QStringLiteral("PATHH")).setValue(pathh);
      list->field(QStringLiteral("DATARIF1")).setValue(s.DataLogin);
      list->field(QStringLiteral("CNC")).setValue(QStringLiteral("C"));
      const int saved = existing ? core::SBlockDBAdo(list, true, lockFlag)
                                 : core::BlockDBAdo(1, list, QString(), lockFlag);
      if (saved != 0) {
        // Drops the pending edit, so the Requery after the loop does not meet a row that is still
        // being changed.
        if (list->EditMode() != db::adEditNone) list->CancelUpdate();
        break;
      }
      if (!existing) list->MoveLast();
      step = QStringLiteral("Model copied ...");

      if (modify) {
        // The row is stored by now. If filling or saving fails, the copy and its row remain and
        // the run ends.
        platform::office::DocxDocument document;
        QString error;
        if (!document.open(target, &error))
          throw core::RuntimeError(5, error + " [" + target + "]");
        for (const BookmarkEntry& entry : entries) {
          // Set for each bookmark, so the error box names the one that failed.
          step = "Bookmark " + entry.name + "-" + entry.column + " ...";
          fillResourceBookmark(document, entry, resource, s.DataLogin);
        }
        if (!document.save(&error)) throw core::RuntimeError(75, error + " [" + target + "]");
      }
    }
    if (models->RecordCount() > 0) models->MoveFirst();
    // Brings the new rows into the attachments window. The close follows only on this path: after
    // an exception the window stays open with its bar at 0.
    list->Requery();
    close();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), "Sect. Esegue() " + step);
    ProgressBar1->setValue(0);
  }
}

void Modelli(const AttachmentsView& view) {
  auto* models = new frmGestDoccM(view.window);
  // exec returns once the window is closed, and the object is still needed then for Form_Unload
  // and the delete below.
  models->setAttribute(Qt::WA_DeleteOnClose, false);
  models->RifTabSQL = view.rifTabSql;
  core::runProcedure(QStringLiteral("Sect. Modelli()"), [&] {
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    // The window is shown only when the list opened, but the unload and the delete after the
    // procedure run either way.
    if (core::ApriDBAdo(models, models->DatDocc, core::session().PathDitta + "CONTRATTI.mdf",
                        QStringLiteral("SELECT * FROM tbDocc WHERE TIPOSQL = 'AGMD' ORDER BY SQZ"),
                        cn, rs) == 0) {
      models->exec();
    }
  });
  models->Form_Unload();
  delete models;
}

// A control that is not found leaves its member at the default, and a Tag that is not a number
// gives area 0.
AttachmentsView attachmentsViewOf(QWidget* window) {
  AttachmentsView view;
  view.window = window;
  if (!window) return view;
  view.area = ui::Tag(window).trimmed().toInt();
  view.rifTabSql = window->property("RifTabSQL").toString();
  if (auto* key = window->findChild<QLineEdit*>(QStringLiteral("TextRif")))
    view.textRif = key->text();
  if (auto* bands = window->findChild<ui::ToolBands*>(QStringLiteral("ActiveBarDocc"))) {
    const ui::ToolSet kinds = bands->tools(QStringLiteral("Tipo Doc."));
    if (!kinds.isEmpty()) view.tipoDoc = kinds.first()->text();
  }
  view.datDocc = window->findChild<db::DataControl*>(QStringLiteral("DatDocc"));
  view.labelFile1 = window->findChild<QLabel*>(QStringLiteral("LabelFile1"));
  return view;
}

// The adapter reads the window at the moment of the call, so the command sees the keys and kind
// shown then. A call without a window does nothing.
void registerModelCommands() {
  auto command = [](void (*run)(const AttachmentsView&)) {
    return [run](QVariantList& args) {
      QWidget* window = args.isEmpty() ? nullptr : args.first().value<QWidget*>();
      if (window) run(attachmentsViewOf(window));
    };
  };
  core::registerOpener(QStringLiteral("CompilaDati"), command(&CompilaDati));
  core::registerOpener(QStringLiteral("CompilaDatiSP"), command(&CompilaDatiSP));
  core::registerOpener(QStringLiteral("GestDoccModelli"), command(&Modelli));
}

bool frmGestDoccM::eventFilter(QObject* watched, QEvent* event) {
  if (watched == GridDocc->viewport() && event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (ui::MouseShift(mouse) != 0) {
      core::AdoGCMouse(DatDocc, ui::MouseButton(mouse), 1);
      // The press is consumed, so the grid does not also treat it as a click on a cell.
      return true;
    }
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

}  // namespace office
