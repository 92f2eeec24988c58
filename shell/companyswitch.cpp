/*
 * Moves the running program to another company, year or date from the configuration window,
 * keeping the session, the window's data controls and the main window's status panes in step. A
 * company change closes the other windows, saves the configuration row, copies the session and
 * then runs switchCompany, whose exceptions make the caller put the copy back. A year change steps
 * one row in the list of years and reloads the year's globals. The switching_ flag keeps the
 * company and year handlers from starting each other, and signal blockers cover values set by
 * code.
 */
#include "shell/companyswitch.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <memory>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/data/yeartables.h"
#include "core/session/configflags.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "core/windows/grids.h"
#include "core/windows/windows.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "shell/companyload.h"
#include "shell/frmConf.h"
#include "shell/princcc.h"
#include "shell/startup.h"

namespace shell {

namespace db = platform::db;
namespace ui = platform::ui;
using core::session;

namespace {

// The program file whose presence on a company's network drive makes that drive the data
// drive (the same file the start-up looks for on the program drive).
const QString kProgramFolder = QStringLiteral("VadizA");
const QString kMainProgramFile = QStringLiteral("ZumelQZ.Exe");

// A failure whose box its own procedure has shown already.
struct AlreadyReported {};

// Null when the lookup gives no PrincCC; the helpers below then do nothing or return empty text.
PrincCC* princ() { return qobject_cast<PrincCC*>(core::formAperti().find(QStringLiteral("Zero"))); }

void setProgress(int value) {
  if (PrincCC* m = princ()) {
    m->ProgressBar->setRange(0, 100);
    m->ProgressBar->setValue(value);
  }
}

// Wraps the toolbar in a view just for this call, the same view class that switchCompany hands to
// the loader.
void setStatusPane(const QString& pane, const QString& text) {
  if (PrincCC* m = princ()) {
    core::ToolBandsMainWindowView view(m, m->ActiveBarPrc);
    view.setStatusPane(pane, text);
  }
}

QString statusPane(const QString& pane) {
  if (PrincCC* m = princ())
    if (ui::Tool* t = m->ActiveBarPrc->tool(QStringLiteral("zStatusBar"), pane)) return t->text();
  return QString();
}

void relayoutMainToolbar() {
  if (PrincCC* m = princ()) m->ActiveBarPrc->RecalcLayout();
}

// The windows of the program in the order they were opened: the main window's child
// windows, then the windows of their own.
QList<QWidget*> programWindows() {
  // For MDI children the list holds the inner widget, not its frame, because name and tag are read
  // from the widget. Hidden top-level windows, and visible ones that are neither a dialog nor a
  // QMainWindow, are left out.
  QList<QWidget*> out;
  if (PrincCC* m = princ())
    for (QMdiSubWindow* sub : m->mdiArea()->subWindowList(QMdiArea::CreationOrder))
      if (sub->widget()) out << sub->widget();
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != princ() && w->isVisible() &&
        (qobject_cast<QDialog*>(w) || qobject_cast<QMainWindow*>(w)))
      out << w;
  return out;
}

// An MDI child is closed through its frame, otherwise the empty frame would stay behind. The
// QPointer tells whether close() has already destroyed the widget; if not, deletion is queued,
// unless the frame deletes itself on close.
void unloadWindow(QWidget* w) {
  QPointer<QWidget> window(w);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
    sub->close();
    if (window && !sub->testAttribute(Qt::WA_DeleteOnClose)) sub->deleteLater();
  } else {
    w->close();
    if (window) w->deleteLater();
  }
}

}  // namespace

void closeOtherWindows() {
  const QList<QWidget*> windows = programWindows();
  // Closing one window may destroy others still in the list; a QPointer turns null then, and the
  // loop skips it.
  QList<QPointer<QWidget>> list;
  for (QWidget* w : windows) list << QPointer<QWidget>(w);
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    QWidget* w = *it;
    if (!w) continue;
    if (ui::Tag(w).startsWith(QLatin1String("@/ZUMEL"))) continue;
    const QString name = w->objectName();
    if (name == QLatin1String("frmConf") || name == QLatin1String("frmTasks")) continue;
    unloadWindow(w);
  }
}

QString workingDateInYear(const QString& dataLogin, int year, const QString& fmt6) {
  const bool monthFirst = fmt6.startsWith(QLatin1String("mm"), Qt::CaseInsensitive);
  QString dayMonth = dataLogin.left(4);
  // Day and month swap places with the format: in "022924" with "mmddyy" the day is at offset 2,
  // in "290224" with "ddmmyy" at offset 0.
  const int day = (monthFirst ? dataLogin.mid(2, 2) : dataLogin.left(2)).toInt();
  const int month = (monthFirst ? dataLogin.left(2) : dataLogin.mid(2, 2)).toInt();
  if (month == 2 && day == 29 && !QDate::isLeapYear(year))
    dayMonth = monthFirst ? QStringLiteral("0228") : QStringLiteral("2802");
  // The year is padded to two digits, so 2005 gives "05". "290224" moved to 2023 becomes "280223",
  // while "150324" becomes "150323".
  return dayMonth + QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
}

int yearOfWorkingDate(const QString& dataLogin) {
  return core::FullYear(dataLogin.mid(4, 2).toInt());
}

// The last four characters of "...\DITTA012\" are "012\", and the first three of those give 12.
// The path must end in its backslash: without it the slice would be "A01", which converts to 0.
int companyOfPath(const QString& pathDitta) { return pathDitta.right(4).left(3).toInt(); }

// ---- Handlers of frmConf ------------------------------------------------------------------

void frmConf::fillCompanies() {
  // Blocked so that filling the list is not taken for a choice by the user.
  const QSignalBlocker block(DBCombo3);
  DBCombo3->clear();
  const db::Recordset::Ptr rs = DatAz->recordset();
  if (!rs || !rs->isOpen()) return;
  const int name = rs->fieldNames().indexOf(QStringLiteral("TIPO"));
  const int code = rs->fieldNames().indexOf(QStringLiteral("CODICE"));
  for (int r = 0; r < rs->visibleRowCount(); ++r)
    DBCombo3->addItem(rs->valueAt(r, name).toString().trimmed(), rs->valueAt(r, code));
  // Items follow the visible rows one to one; DBCombo3_Click relies on this when it turns an item
  // index into a row position.
  DBCombo3->setCurrentIndex(rs->currentVisibleRow());
}

// Brings the year bar, the company list and the date box in line with the session each time the
// window is activated. It only displays: the session is read, not changed.
void frmConf::Form_Activate() {
  activated_ = true;
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    const db::Recordset::Ptr years = DatAnni->recordset();
    if (!years || !years->isOpen() || years->RecordCount() <= 0) return;
    {
      const QSignalBlocker block(VScroll1);
      core::ElabVHScroll(VScroll1, *years, QStringLiteral("ANNO"));
    }
    const core::Session& s = session();
    const int year = yearOfWorkingDate(s.DataLogin);
    // Starts from the first row so the search covers the whole list of years.
    years->MoveFirst();
    years->Find(QStringLiteral("ANNO = ") + QString::number(year));
    // The session's year is not in the list: the last year becomes the current row, and the
    // company list and date box are left as they are.
    if (years->eof()) {
      years->MoveLast();
      ui::Dialogs::msgBox(core::DizionMsg(135), ui::vbInformation, QStringLiteral("Zumel"));
      return;
    }
    {
      // Set silently, since a change signal here could start a year switch.
      const QSignalBlocker block(VScroll1);
      VScroll1->setValue(year);
    }
    const db::Recordset::Ptr companies = DatAz->recordset();
    if (companies && companies->isOpen() && companies->RecordCount() > 0) {
      if (companies->eof() || companies->bof()) companies->MoveFirst();
      companies->Find(QStringLiteral("CODICE = ") + QString::number(companyOfPath(s.PathDitta)));
      if (!companies->eof()) {
        const QSignalBlocker block(DBCombo3);
        DBCombo3->setCurrentIndex(companies->currentVisibleRow());
      }
    }
    MaskEdBox104->setText(s.DataLogin);
  });
}

void frmConf::DBCombo3_Click(int area) {
  // Closing windows and loading data can bring further events; a click arriving during a switch is
  // dropped here.
  if (area != 2 || switching_) return;
  const QScopedValueRollback switching(switching_, true);
  const ui::Hourglass hourglass;
  QString step;
  int cnOpen = 0;
  // Declared outside the try block so they can be closed below on success and on failure alike.
  db::Connection::Ptr cnFlags;
  db::Recordset::Ptr rsFlags, rsFlags2;
  // When false, the handler below shows no box and the progress bar is left where it is.
  bool resetProgress = true;
  try {
    step = QStringLiteral("pre-loading ...");
    const db::Recordset::Ptr companies = DatAz->recordset();
    const int chosen = DBCombo3->currentIndex();
    const QString chosenName = DBCombo3->currentText();
    // The recordset still stands on the company in use, so an equal name means nothing was really
    // changed and no window is closed.
    if (companies && companies->isOpen() && chosen >= 0 && !companies->eof() && !companies->bof() &&
        companies->field("TIPO").toString().trimmed() != chosenName.trimmed()) {
      setProgress(30);
      // Row positions count from 1 and list items from 0: item 0 is row 1.
      companies->setAbsolutePosition(chosen + 1);

      step = QStringLiteral("Closing forms ...");
      // Done while the session still points to the old company, so the windows' unload handlers
      // run against the data they were opened on.
      closeOtherWindows();

      step = QStringLiteral("Paths definition ...");
      setProgress(60);
      const QString code = QStringLiteral("%1").arg(companies->field("CODICE").toLongLong(), 3, 10,
                                                    QLatin1Char('0'));
      // The chosen row may lead to the folder already in use; then nothing is saved or reloaded.
      if (session().PathDitta !=
          session().PathBase + QStringLiteral("DITTE\\DITTA") + code + QStringLiteral("\\")) {
        step = QStringLiteral("Saving data ...");
        int lockFlag = 0;
        const db::Recordset::Ptr conf = DatConf->recordset();
        if (conf && conf->isOpen() && core::BlockDBAdo(1, conf, QString(), lockFlag) != 0) {
          // Nothing of the session has changed yet: the old company stays in every respect.
          resetProgress = false;
          throw std::runtime_error("configuration row not saved");
        }
        // From here on the session changes as a whole or not at all.
        const core::Session before = session();
        try {
          switchCompany(code, companies->field("RETE").toString().trimmed(), step, cnOpen, cnFlags,
                        rsFlags, rsFlags2);
        } catch (...) {
          // Assigning the whole copy also brings back the flags, currency, VAT values and
          // CnFiscMg, not just the paths and date.
          session() = before;
          // The data controls may already show the new company: they stay closed.
          for (db::DataControl* d : {DatMail, DatConf, DatAnni, DatTck})
            if (const db::Recordset::Ptr rs = d->recordset(); rs && rs->isOpen()) rs->Close();
          // Passed on so the outer handlers decide about the box: none for AlreadyReported, one
          // naming the step for other exceptions.
          throw;
        }
      }
    }
  } catch (const AlreadyReported&) {
  } catch (const std::exception& e) {
    if (resetProgress)
      core::MsgErroreSect(core::ErrObject::from(e),
                          QStringLiteral("Sect. DBCombo3_Click() - ") + step);
  }
  // The loader may leave the CONTRATTI row open for its caller.
  if (rsFlags && rsFlags->isOpen()) rsFlags->Close();
  if (rsFlags2 && rsFlags2->isOpen()) rsFlags2->Close();
  // Released after both recordsets have been closed.
  cnFlags.reset();
  if (resetProgress) setProgress(0);
}

// Does the switch proper and reports failure by throwing, at whatever point it stands; it undoes
// nothing itself. The step text is a reference, so the caller's error box names the step that was
// running.
void frmConf::switchCompany(const QString& code, const QString& rete, QString& step, int& cnOpen,
                            db::Connection::Ptr& cnFlags, db::Recordset::Ptr& rsFlags,
                            db::Recordset::Ptr& rsFlags2) {
  core::Session& s = session();
  // Just the first character of RETE is used, as the drive letter: "F:\DATA" gives F. With an
  // empty RETE, or when the check returns 0, the data drive is left alone.
  if (!rete.isEmpty() && VerifUnitaProg(rete.left(1), kProgramFolder, kMainProgramFile) != 0)
    s.setDataDrive(rete.left(1));
  s.setCompany(code);
  // The old company's recordsets are closed before the same controls are opened on the new
  // catalogs.
  for (db::DataControl* d : {DatMail, DatConf, DatAnni, DatTck})
    if (const db::Recordset::Ptr rs = d->recordset(); rs && rs->isOpen()) rs->Close();
  setProgress(90);

  step = QStringLiteral("Opening databases ...");
  const struct {
    db::DataControl* control;
    const char* catalog;
    const char* sql;
  } reopened[] = {
      {DatMail, "CONTRATTI.mdf", "SELECT * FROM tbAgEmail ORDER BY SQZ"},
      {DatConf, "CONTRATTI.mdf", "SELECT * FROM tbConf"},
      {DatAnni, "ANNI.mdf", "SELECT * FROM tbAnni ORDER BY ANNO"},
      // The ticket colours of the legend are the company's own.
      {DatTck, "CONTRATTI.mdf", kTicketColoursSql},
  };
  // The local connection and recordset end with each pass; later code reaches the data through the
  // control, as with DatAnni below. The first failure ends the switch.
  for (const auto& r : reopened) {
    db::Connection::Ptr cn;
    db::Recordset::Ptr rs;
    if (core::ApriDBAdo(this, r.control, s.PathDitta + QLatin1String(r.catalog),
                        QString::fromLatin1(r.sql), cn, rs) != 0)
      throw AlreadyReported();
  }
  const db::Recordset::Ptr years = DatAnni->recordset();
  if (!years || !years->isOpen() || years->RecordCount() <= 0)
    throw std::runtime_error("the new company has no working years");
  {
    // The bar's new range and value belong to the new company and must not be read as a year
    // change.
    const QSignalBlocker block(VScroll1);
    core::ElabVHScroll(VScroll1, *years, QStringLiteral("ANNO"));
    VScroll1->setValue(int(years->field("ANNO").toLongLong()));
  }
  step = QStringLiteral("General settings ...");
  setProgress(100);
  // The rows are sorted by ANNO, so the last one is the latest year.
  years->MoveLast();
  // With "290224" in the session and 2023 as the latest year, DataLogin becomes "280223" and
  // AnnoSuff "23". Both must be set before the tables are made and the year is loaded, as those
  // steps read them.
  s.DataLogin = workingDateInYear(s.DataLogin, int(years->field("ANNO").toLongLong()), s.FmtData6);
  s.AnnoSuff = s.DataLogin.right(2);
  // The new company's working year gets the tables of every area before anything reads them;
  // a failure undoes the whole switch (the caller restores the session).
  if (const QString failed = core::makeYearTables(s.AnnoSuff); !failed.isEmpty())
    throw std::runtime_error(failed.toStdString());
  core::EserciziAzienda(*years, false);
  PrincCC* m = princ();
  std::unique_ptr<core::ToolBandsMainWindowView> view;
  // Without a main window the view stays null and the loader receives a null pointer. The view is
  // held here so that it outlives the loading.
  if (m) view = std::make_unique<core::ToolBandsMainWindowView>(m, m->ActiveBarPrc);
  // Every global of the new company and its year, loaded as the start-up loads them.
  if (loadWorkingCompany(view.get(), step, cnOpen, cnFlags, rsFlags, rsFlags2, [m] {
        // The new company's flags may enable tools of a module the user is not granted.
        if (m) applyModulePrivileges(m->ActiveBarPrc);
        // Nothing here stops the loading, so the year's globals follow.
        return true;
      }) != 0)
    throw AlreadyReported();
  // The fiscal warehouse is the new company's, when its flag is set.
  openFiscalWarehouse();
  s.NomeDitta = DBCombo3->currentText().trimmed();
  const QString sb2 = statusPane(QStringLiteral("SB2"));
  // The pane's text is kept up to the bracket and three characters more, then the name is
  // replaced: in "[001] - OLD" the bracket is at 4, so left(8) keeps "[001] - ". Without a bracket
  // the pane shows the name alone.
  const int close = int(sb2.indexOf(QLatin1Char(']')));
  setStatusPane(QStringLiteral("SB2"),
                (close >= 0 ? sb2.left(close + 3 + 1) : QString()) + s.NomeDitta);
  MaskEdBox104->setText(s.DataLogin);
  relayoutMainToolbar();
  step = QStringLiteral("Operations completed ...");
}

// Acts when the bar leaves the year shown in Text2, which serves as the year in use. The tables
// are made before the session is touched, so a failure there needs only the row and the bar put
// back.
void frmConf::VScroll1_Change() {
  if (switching_) return;
  const db::Recordset::Ptr years = DatAnni->recordset();
  if (!years || !years->isOpen()) return;
  const int shown = Text2->text().trimmed().toInt();
  if (VScroll1->value() == shown) return;
  const QScopedValueRollback switching(switching_, true);
  const ui::Hourglass hourglass;
  core::runProcedure(QStringLiteral("Sect. VScroll1_Change()"), [&] {
    closeOtherWindows();
    // Pending events run here with switching_ already set, so another move of the bar returns at
    // once.
    ui::DoEvents();
    // One row whatever the jump: the next year when the bar went up, the previous one else.
    const QVariant inUse = years->Bookmark();
    // From 2023, a bar dragged to 2026 still goes to the next row only. Past either end the cursor
    // is brought back to the last or first row, as there is no current row to read there.
    if (shown < VScroll1->value()) {
      years->MoveNext();
      if (years->eof()) years->MoveLast();
    } else {
      years->MovePrevious();
      if (years->bof()) years->MoveFirst();
    }
    core::Session& s = session();
    // Taken from the row, not from the bar, because the list may have gaps: with 2021 and 2023,
    // moving the bar to 2022 gives 2023.
    const int year = int(years->field("ANNO").toLongLong());
    // The year's tables of every area first: a year whose tables could not all be made is not
    // switched into (the list and the bar go back to the year in use).
    if (const QString failed =
            core::makeYearTables(QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')));
        !failed.isEmpty()) {
      // DataLogin and AnnoSuff still hold the old year at this point, so the session needs no
      // restoring.
      years->setBookmark(inUse);
      const QSignalBlocker block(VScroll1);
      VScroll1->setValue(shown);
      throw std::runtime_error(failed.toStdString());
    }
    {
      // The bar may stand on a year that was jumped over or does not exist; it is set to the year
      // really reached.
      const QSignalBlocker block(VScroll1);
      VScroll1->setValue(year);
    }
    s.DataLogin = workingDateInYear(s.DataLogin, year, s.FmtData6);
    // Derived from DataLogin wherever the date changes, so the suffix and the date cannot differ.
    s.AnnoSuff = s.DataLogin.right(2);
    core::EserciziAzienda(*years, false);
    // The currency, its decimals and the VAT rate are the new year's, as the start-up loads them.
    loadWorkingYear();
    MaskEdBox104->setText(s.DataLogin);
    // The leading 0 in the pattern keeps the first digit of early days: "050324" shows as
    // 05-03-24.
    setStatusPane(QStringLiteral("SB4"),
                  core::Format(QVariant(s.DataLogin), QStringLiteral("0#-##-##")));
    relayoutMainToolbar();
  });
}

void frmConf::MaskEdBox104_GotFocus() {
  // The text is selected from its start, so typing replaces the old date.
  MaskEdBox104->setSelStart(0);
  MaskEdBox104->setSelLength(8);
}

void frmConf::MaskEdBox104_Validate() {
  core::runProcedure(QString(), [&] {
    core::Session& s = session();
    // ClipText leaves out the mask's separators, which makes it comparable with the six digits of
    // DataLogin.
    const QString typed = MaskEdBox104->ClipText().trimmed();
    // An incomplete date is discarded and the date in use comes back.
    if (typed.size() < 6) {
      MaskEdBox104->setText(s.DataLogin);
      return;
    }
    if (typed == s.DataLogin) return;
    // The last two digits of the year shown, 24 for 2024, go to the check. A result other than -1
    // rejects the date.
    const int yy = Text2->text().trimmed().right(2).toInt();
    if (core::VerifMaskData(MaskEdBox104, true, yy, true) != -1) {
      MaskEdBox104->setText(s.DataLogin);
      return;
    }
    // Read again from the box, so the session gets what the check left there rather than the text
    // typed.
    s.DataLogin = MaskEdBox104->ClipText().trimmed();
    s.AnnoSuff = s.DataLogin.right(2);
    if (const db::Recordset::Ptr years = DatAnni->recordset(); years && years->isOpen()) {
      // The row is put back after the call because VScroll1_Change steps to the next or previous
      // year from wherever the cursor stands.
      const QVariant here = years->Bookmark();
      core::EserciziAzienda(*years, false);
      years->setBookmark(here);
    }
    setStatusPane(QStringLiteral("SB4"),
                  core::Format(QVariant(s.DataLogin), QStringLiteral("0#-##-##")));
  });
}

}  // namespace shell
