/*
 * Shows one picture and lets the user choose another, store it, delete it or print it. The mode
 * text in the hidden Text2 decides which columns and which folder the tools work on, so it has to
 * be set before any tool runs. ApreFile only displays the chosen file and ticks Check1; Salva
 * turns that choice into field values, and leave offers Salva while Check1 is ticked. Salva, leave
 * and the timer hide the window instead of destroying it, so its controls can still be read
 * afterwards.
 */
#include "articles/frmSeekImg.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "articles/picturefiles.h"
#include "articles/subwindows.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;
namespace fs = platform::fs;

frmSeekImg::frmSeekImg(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmSeekImg"), QStringLiteral("Immagine")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  const char* const tools[][2] = {{"Apre File", "Apre File (F4)"},
                                  {"Salva", "Salva (F3)"},
                                  {"Cancella", "Cancella (F5)"},
                                  {"Stampa", "Stampa (F8)"},
                                  {"Uscita", "Uscita (Esc)"}};
  int id = 0;
  // Ids are given in table order from 0 to 4. "Apre File" has to stay first: keyPressEvent reads
  // the enabled state of the tool at position 0 for all four function keys.
  for (const auto& t : tools)
    band->addTool(
        QString::fromLatin1(t[0]),
        {.caption = QString::fromLatin1(t[0]), .id = id++, .toolTip = QString::fromLatin1(t[1])});
  core::ActBarIco(ActiveBar21, core::kBand,
                  {QStringLiteral("Apre File,File"), QStringLiteral("Salva,Save"),
                   QStringLiteral("Cancella,Delete"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t,
                  {{"Apre File", [this] { ApreFile(); }},
                   {"Salva", [this] { Salva(); }},
                   {"Cancella", [this] { Cancella(); }},
                   {"Stampa", [this] { printImage(); }},
                   {"Uscita", [this] { leave(); }}},
                  QStringLiteral("Sect. ActiveBar21_ToolClick()"));
  });
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->setReadOnly(true);
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Text2->hide();
  Check1 = new QCheckBox(QStringLiteral("Controllo se salvato"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  // Disabled for the user, because the tick is state kept by the code: ApreFile sets it, Salva
  // clears it and leave reads it.
  Check1->setEnabled(false);
  Picture1 = ui::newLabel(this, QStringLiteral("Picture1"), QString());
  Picture1->setAlignment(Qt::AlignCenter);
  // A QLabel has no click signal, so mouse presses on the picture are caught in eventFilter.
  Picture1->installEventFilter(this);
  layout->addWidget(Text1);
  layout->addWidget(Check1);
  layout->addWidget(Picture1, 1);
  DatSeekImg = new db::DataControl(this, QStringLiteral("DatSeekImg"));
  reportDataErrors(this, {DatSeekImg});
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // The timer repeats until it is stopped here. With the 600 ms set in activate, the third tick
  // hides the window after about 1.8 seconds.
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (++ticks_ >= 3) {
      Timer1->stop();
      hide();
    }
  });
  core::DizionForm(0, objectName(), this);
}

frmSeekImg::~frmSeekImg() = default;

QString frmSeekImg::mode() const { return Text2->text().trimmed(); }

// Fits the window to the picture, or to 7080 by 8000 twips when there is none. The picture's
// height always counts, but its width only when it exceeds 2100 twips with the margin, so that a
// narrow picture leaves room for the toolbar. At 96 dpi (15 twips to the pixel) a picture 100
// pixels wide makes 113 with the margin, below the limit of 140, and the window keeps its 472
// pixels.
void frmSeekImg::resizeToPicture() {
  int width = ui::TwipsToPixelsX(7080, this);
  int height = ui::TwipsToPixelsY(8000, this);
  const QPixmap shown = Picture1->pixmap();
  if (!shown.isNull()) {
    if (shown.width() + ui::TwipsToPixelsX(200, this) > ui::TwipsToPixelsX(2100, this))
      width = shown.width() + ui::TwipsToPixelsX(200, this);
    height = shown.height() + ui::TwipsToPixelsY(955 + 250, this);
  }
  resize(width, height);
}

void frmSeekImg::activate() {
  resizeToPicture();
  // Activation can happen more than once while the window is open. A running timer is left alone,
  // so that regaining the focus does not prolong the display; a stopped one starts again from zero
  // ticks.
  if (mode() == QLatin1String("3") && !Timer1->isActive()) {
    ticks_ = 0;
    Timer1->start(600);
  }
}

void frmSeekImg::showFile(const QString& path) {
  const QString native = fs::nativePath(path);
  QImageReader reader(native.isEmpty() ? path : native);
  // The format is taken from the file's content, so a picture with the wrong extension still
  // loads.
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  // Thrown before Picture1 is touched: after a failed load the previous picture is still
  // displayed.
  if (image.isNull())
    throw core::RuntimeError(481, QStringLiteral("Invalid picture: ") + reader.errorString(),
                             QStringLiteral("Zumel"));
  Picture1->setPixmap(QPixmap::fromImage(image));
  resizeToPicture();
}

void frmSeekImg::ApreFile() {
  const core::Session& s = core::session();
  QString folder = pictureFolder();
  // Drops the last character of the picture folder, its closing separator. In mode "1" a
  // configured ImageUnit replaces the folder altogether.
  folder.chop(1);
  if (mode() == QLatin1String("1") && !s.ImageUnit.trimmed().isEmpty())
    folder = s.ImageUnit.trimmed() + QLatin1Char('\\');
  const QString chosen =
      office::DocApriFile(QStringLiteral("O"), QString(), core::DizionMsg(1423), folder, this);
  if (chosen.isEmpty()) return;
  // Has to come before the tick and the path. If the file is no picture, showFile throws and
  // neither Check1 nor Text1 changes, so an unreadable file is never offered for saving.
  showFile(chosen);
  Check1->setChecked(true);
  Text1->setText(chosen);
}

void frmSeekImg::Salva() {
  const QString path = Text1->text().trimmed();
  if (path.isEmpty()) {
    core::ListCard::showMessage(12);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  ui::Hourglass wait;
  const db::RecordsetPtr rs = DatSeekImg->recordset();
  const QString m = mode();
  QString stored = path;
  // An article's own picture: the file is copied into the picture folder, and the record keeps
  // just the ending. The other modes store a path and copy nothing.
  if (m.isEmpty()) {
    if (!onRow(rs)) return;
    // The copy is named by the code a user typed: only a name inside the folder is used.
    const QString code = rs->field(QStringLiteral("CODICE")).Value().toString().trimmed();
    const QString target = articleFilePath(code.toUpper(), path.right(4).toUpper());
    const QString source = fs::nativePath(path);
    if (target.isEmpty() || source.isEmpty() || !QFileInfo(source).isFile())
      throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + path,
                               QStringLiteral("Zumel"));
    // When the user picked the file already in the folder, source and target are the same, and
    // removing the target would destroy the only copy. Otherwise the old target must go first,
    // because QFile::copy does not overwrite.
    if (QFileInfo(source).canonicalFilePath() != QFileInfo(target).canonicalFilePath()) {
      if (QFileInfo::exists(target) && !QFile::remove(target))
        throw core::RuntimeError(70, QStringLiteral("Permission denied: ") + target,
                                 QStringLiteral("Zumel"));
      if (!QFile::copy(source, target))
        throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + target,
                                 QStringLiteral("Zumel"));
    }
    // The ending is stored as chosen, while the copy's name has it in upper case: for "C:\a\b.jpg"
    // the field gets ".jpg" and the file ends in ".JPG".
    stored = path.right(4);
  } else if (m == QLatin1String("2") && onRow(rs)) {
    // Splits the drive from the path. "F:\docs\a.jpg" is stored as "\docs\a.jpg" with "F:" in
    // RETE, or with RETE empty when the session's UnitaRete begins with F in either case. A path
    // without a drive letter is stored whole and RETE stays as it was.
    if (path.size() > 1 && path.at(1) == QLatin1Char(':')) {
      const QString drive = path.left(2);
      const bool network = drive.left(1).compare(core::session().UnitaRete.trimmed().left(1),
                                                 Qt::CaseInsensitive) == 0;
      rs->field(QStringLiteral("RETE")) = network ? QString() : drive;
      stored = path.mid(2);
    }
  }
  if (onRow(rs))
    rs->field(m == QLatin1String("2") ? QStringLiteral("PATHH") : QStringLiteral("IMMAGINE")) =
        stored;
  // Cleared only once the fields are set; every earlier return or error leaves the choice marked
  // as not stored.
  Check1->setChecked(false);
  hide();
}

void frmSeekImg::Cancella() {
  const db::RecordsetPtr rs = DatSeekImg->recordset();
  const QString m = mode();
  const QString column =
      m == QLatin1String("2") ? QStringLiteral("PATHH") : QStringLiteral("IMMAGINE");
  if (!onRow(rs) || rs->field(column).Value().toString().trimmed().isEmpty()) {
    core::ListCard::showMessage(329);
    return;
  }
  if (!core::ListCard::askMessage(3)) return;
  // The file goes before the column is emptied, because its name is built from CODICE and the
  // ending still in IMMAGINE. In the other modes only the reference is dropped and the file stays
  // on disk.
  if (m.isEmpty())
    removeArticleFile(rs->field(QStringLiteral("CODICE")).Value().toString(),
                      rs->field(QStringLiteral("IMMAGINE")).Value().toString());
  else if (m == QLatin1String("2"))
    rs->field(QStringLiteral("RETE")) = QString();
  rs->field(column) = QString();
  Picture1->clear();
  Text1->clear();
}

void frmSeekImg::leave() {
  // The question asked by Salva lets events through, so a second Esc or close could arrive while
  // it is open; the flag turns that one away. The window is hidden even when the user declines to
  // save.
  if (leaving_) return;
  leaving_ = true;
  ui::restorePointer();
  if (Check1->isChecked())
    core::runProcedure(QStringLiteral("Sect. Form_Unload()"), [&] { Salva(); });
  Timer1->stop();
  hide();
  leaving_ = false;
}

void frmSeekImg::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    event->accept();
    leave();
    return;
  }
  // Function keys act by clicking the tool, so they take the same path as the mouse. Escape is
  // handled above and works on a read-only record too.
  const char* tool = key == Qt::Key_F4   ? "Apre File"
                     : key == Qt::Key_F3 ? "Salva"
                     : key == Qt::Key_F5 ? "Cancella"
                     : key == Qt::Key_F8 ? "Stampa"
                                         : nullptr;
  if (tool) {
    event->accept();
    // The keys follow the first tool: a read-only record has none of them.
    if (ActiveBar21->band(core::kBand)->toolAt(0)->enabled())
      ActiveBar21->tool(core::kBand, QString::fromLatin1(tool))->click();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmSeekImg::closeEvent(QCloseEvent* event) {
  // Closing a visible window is turned into leave, which may ask about saving and then hides it.
  // Only a window already hidden is really closed.
  if (isVisible()) {
    event->ignore();
    leave();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

bool frmSeekImg::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Picture1 && event->type() == QEvent::MouseButtonPress &&
      mode() == QLatin1String("3") && !Text1->text().trimmed().isEmpty()) {
    // Stopped first, or the window could hide itself while the document is being opened.
    Timer1->stop();
    ui::SetTag(this, QStringLiteral("Accesso"));
    core::runProcedure(QStringLiteral("Sect. Picture1_Click()"),
                       [&] { office::DocOffice(this, Text1->text().trimmed()); });
    return true;
  }
  return core::DesignedWindow::eventFilter(watched, event);
}

void registerPictureWindow() { core::registerWindow<frmSeekImg>(QStringLiteral("frmSeekImg")); }

}  // namespace articles
