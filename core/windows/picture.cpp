/*
 * Fills the picture dialog that the caller created, runs it modally and deletes it. Both public
 * overloads pack their arguments into one Request and pass it to run, which calls showPicture
 * under an hourglass. The mode decides where the path comes from: the record, the article data or
 * a toolbar tool. The image is then loaded, the dialog's controls are set and the dialog is
 * executed, so an early return or an error before that point means it never appears.
 */
#include "core/windows/picture.h"

#include <QAbstractButton>
#include <QDialog>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <exception>

#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace ui = platform::ui;
namespace db = platform::db;
namespace fs = platform::fs;

namespace {

// A line edit of that name is preferred; otherwise the text property of whatever widget bears it
// is set. A missing name is ignored.
void setText(QDialog* window, const char* name, const QString& text) {
  if (auto* edit = window->findChild<QLineEdit*>(QLatin1String(name)))
    edit->setText(text);
  else if (auto* other = window->findChild<QWidget*>(QLatin1String(name)))
    other->setProperty("text", text);
}

// A field's text, trimmed; empty for Null.
QString trimmedField(const db::Recordset::Ptr& rs, const char* field) {
  const QVariant v = rs->field(field).Value();
  return v.isNull() ? QString() : v.toString().trimmed();
}

// What one call works with.
struct Request {
  QDialog* window = nullptr;
  db::Recordset::Ptr rs;     // modes 0 and 1
  ui::Tool* tool = nullptr;  // mode 2
  int mode = 0;
  bool editing = false;
};

void showPicture(const Request& r) {
  Session& s = session();
  QDialog* window = r.window;
  db::Connection::Ptr picturesCn;
  db::Recordset::Ptr picturesRs;
  // The pictures table's connection is closed however the call ends.
  struct CloseOnExit {
    // A reference, because the connection is still null here and is opened only in mode 1.
    // Exceptions are swallowed below since one leaving a destructor would end the program.
    db::Connection::Ptr& cn;
    ~CloseOnExit() {
      try {
        if (cn) cn->Close();
      } catch (...) {
      }
    }
  } closeOnExit{picturesCn};

  window->setWindowTitle(DizionMsg(1428));
  if (r.mode == 0 || r.mode == 1) {
    // Modes 0 and 1 need a current record; without one the call ends quietly and no dialog opens.
    if (!r.rs || r.rs->bof() || r.rs->eof()) return;
  } else if (r.mode != 2 || !r.tool) {
    throw RuntimeError(5, QStringLiteral("Invalid procedure call or argument"),
                       QStringLiteral("Zumel"));
  }

  // The path of the picture, and the field emptied when its file is missing.
  QString path;
  const char* pictureField = nullptr;
  bool expected = false;  // a picture was expected (a missing file is reported)
  if (r.mode == 0) {
    setText(window, "Text2", QStringLiteral("2"));
    const QString stored = trimmedField(r.rs, "PATHH");
    if (!stored.isEmpty()) {
      const QString rete = trimmedField(r.rs, "RETE");
      // RETE is used as stored, while UnitaRete gets a colon: F and \foto\a.jpg give
      // F:\foto\a.jpg.
      path = (rete.isEmpty() ? s.UnitaRete + u':' : rete) + stored;
      pictureField = "PATHH";
      expected = true;
      setText(window, "Text1", path);
    }
  } else if (r.mode == 1 && s.ImageArt) {
    setText(window, "Text2", QStringLiteral("1"));
    const QString code = trimmedField(r.rs, "CODICE");
    QString catalog = s.PathDitta + QStringLiteral("ARTICOLI.mdf");
    // The path comes from another table here, so pictureField stays null and a missing file is
    // reported without changing the caller's record.
    if (ApriDBAdo(
            nullptr, nullptr, catalog,
            QStringLiteral("SELECT PATHH FROM tbImmagini WHERE CODICE = ") + db::sql::quote(code),
            picturesCn, picturesRs) != 0)
      return;
    if (!picturesRs->eof()) {
      const QString stored = trimmedField(picturesRs, "PATHH");
      if (!stored.isEmpty()) {
        QString unit = s.ImageUnit.trimmed();
        // A lone drive letter gets its colon: F and foto\a.jpg give F:\foto\a.jpg. An empty unit
        // leaves the stored path as it is.
        if (unit.size() == 1 && unit.at(0).isLetter()) unit += u':';
        path = (unit.isEmpty() ? QString() : unit + u'\\') + stored;
        expected = true;
      }
    }
    picturesRs->Close();
  } else if (r.mode == 1) {
    const QString picture = trimmedField(r.rs, "IMMAGINE");
    if (!picture.isEmpty()) {
      path = s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
             QStringLiteral("IMMAGINI\\") + trimmedField(r.rs, "CODICE") + picture;
      pictureField = "IMMAGINE";
      expected = true;
      setText(window, "Text1", path);
    }
  } else {
    setText(window, "Text2", QStringLiteral("3"));
    setText(window, "Text1", r.tool->tag());
    // Caption Logo gives Logo.Jpg for IT and Logo-US.Jpg for other countries. As expected stays
    // false, a file that does not exist is passed over silently.
    path = s.PathImmagini + r.tool->caption() +
           (s.IsoPaese == QLatin1String("IT") ? QString() : QStringLiteral("-US")) +
           QStringLiteral(".Jpg");
  }

  auto* picture = window->findChild<QLabel*>(QStringLiteral("Picture1"));
  if (r.mode == 2 && picture) picture->setToolTip(r.tool->toolTip());
  if (!path.isEmpty()) {
    const QString native = fs::nativePath(path);
    const auto missing = [&] {
      ui::restorePointer();
      ui::Dialogs::msgBox(DizionMsg(32) + QStringLiteral("\r\n\r\n[ Path -> ") + path.trimmed() +
                              QStringLiteral(" ]"),
                          ui::vbInformation);
      ui::setHourglass();
    };
    // Tested before the file's existence so that an absent drive never empties the field: the
    // stored path may still be valid on other workstations.
    if (native.isEmpty()) {
      // A path on a drive this workstation does not have: the file system refuses it.
      missing();
    } else if (fs::fileExists(path)) {
      QImageReader reader(native);
      reader.setDecideFormatFromContent(true);
      const QImage image = reader.read();
      if (image.isNull())
        throw RuntimeError(481, QStringLiteral("Invalid picture: ") + reader.errorString(),
                           QStringLiteral("Zumel"));
      if (picture) picture->setPixmap(QPixmap::fromImage(image));
    } else if (expected) {
      // The record no longer has its picture: with editing allowed its field is emptied.
      const bool clear = r.editing && pictureField;
      // When the field is to be emptied, the message follows only if AggRecAdo returns 0;
      // otherwise nothing is written and the message comes at once.
      if (!clear || AggRecAdo(0, r.rs, QLatin1String(pictureField), QStringLiteral("")) == 0)
        missing();
    }
  }

  if (auto* check = window->findChild<QAbstractButton*>(QStringLiteral("Check1")))
    check->setChecked(false);
  // The tools are reached by position, so the bar's first four must remain the editing ones.
  if (auto* bar = window->findChild<ui::ToolBands*>(QStringLiteral("ActiveBar21")))
    for (int i = 0; i < 4; ++i) bar->toolAt(i).setEnabled(r.editing);
  if (r.mode != 2)
    if (auto* data = window->findChild<db::DataControl*>(QStringLiteral("DatSeekImg")))
      data->setRecordset(r.rs);
  // exec blocks until the dialog closes, so the pointer must be normal before it.
  ui::restorePointer();
  window->exec();
}

// Takes over the dialog: it must be on the heap and the caller must not use it afterwards. The
// QPointer turns null if the dialog is destroyed meanwhile, which makes the final delete harmless.
void run(const Request& r) {
  QPointer<QDialog> window = r.window;
  if (!window) return;
  {
    ui::Hourglass busy;
    runProcedure(QString(), [&] { showPicture(r); });
  }
  delete window.data();
}

}  // namespace

// Serves modes 0 and 1; mode 2 has no tool here and raises error 5.
void VisImmagine(QDialog* window, const db::Recordset::Ptr& rs, int mode, bool editing) {
  run({window, rs, nullptr, mode, editing});
}

void VisImmagine(QDialog* window, ui::Tool* tool, int mode, bool editing) {
  run({window, nullptr, tool, mode, editing});
}

}  // namespace core
