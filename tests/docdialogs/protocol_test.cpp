// The shared driver sequence of the header dialogs: the change mark, the enable sweep with its
// exception list, the data-control error display, the hand-over of the caller's own recordset,
// the lookups that suppress a dialog, and the lock around a dialog from a list tab.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/data/locks.h"
#include "docdialogs/caller.h"
#include "docdialogs/dialogdriver.h"
#include "docdialogs/frmPrdPODT.h"
#include "docdialogs/headerdialog.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/support/dialog_host.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/modal_show.h"
#include "tests/support/widgets.h"

namespace {

using docdialogs::HeaderDialog;
using testsupport::Backend;
namespace ui = platform::ui;

// The mark is the title suffix " +++". The first call turns "Dati Contabili" into "Dati Contabili
// +++", and the second finds the mark already there and leaves the title alone.
TEST(DialogChangeMark, AppendedOnceHoweverManyChanges) {
  QWidget dialog;
  dialog.setWindowTitle(QStringLiteral("Dati Contabili"));
  docdialogs::addChangeMark(&dialog);
  docdialogs::addChangeMark(&dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dati Contabili +++"));
  EXPECT_TRUE(docdialogs::hasChangeMark(dialog.windowTitle()));
  // Three plus signs without the space before them also count as the mark, so this title must come
  // back unchanged and not as "Dati+++ +++".
  dialog.setWindowTitle(QStringLiteral("Dati+++"));
  docdialogs::addChangeMark(&dialog);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Dati+++"));
}

// A dialog with a few controls of the designed kinds.
class SweptDialog : public HeaderDialog {
 public:
  // The widget class is chosen from the start of the name. "Label1" matches neither prefix and
  // becomes a QLineEdit, so a sweep that spares it must go by the object name and not by the
  // widget's class.
  SweptDialog() : HeaderDialog(nullptr, QStringLiteral("frmSwept"), QStringLiteral("x"), {}) {
    for (const char* n : {"Text1", "Label1", "Check1", "Command2"}) {
      // The cast to QWidget* gives the inner conditional a common type. QPushButton* and
      // QLineEdit* do not convert to each other, so without it the expression would not compile.
      QWidget* w = QLatin1String(n).startsWith(QLatin1String("Check")) ? new QCheckBox(this)
                   : QLatin1String(n).startsWith(QLatin1String("Command"))
                       ? static_cast<QWidget*>(new QPushButton(this))
                       : new QLineEdit(this);
      // The tests reach these controls through findChild by object name, and the sweep's exception
      // list names them the same way, so the name has to be set before either is used.
      w->setObjectName(QLatin1String(n));
      body()->addWidget(w);
    }
    auto* box = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
    body()->addWidget(box);
  }
};

TEST(DialogSweep, TakesTheFlagExceptLabelsToolbarAndTheList) {
  platform::ui::Dialogs::startScript();
  SweptDialog d;
  // The flag is false, so controls outside the exceptions are disabled. The list spells "command2"
  // in lower case while the button is named "Command2", which makes the test also require that
  // names are matched without regard to case.
  docdialogs::sweep(&d, false, docdialogs::exceptLabelsAnd({QStringLiteral("command2")}));
  EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("Text1"))->isEnabled());
  EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("Check1"))->isEnabled());
  EXPECT_FALSE(d.findChild<QWidget*>(QStringLiteral("MaskEdBox1"))->isEnabled());
  EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("Label1"))->isEnabled());
  EXPECT_TRUE(d.findChild<QWidget*>(QStringLiteral("Command2"))->isEnabled());
  // The exit tool must survive a disabling sweep, or the user would have no tool left to leave a
  // read-only dialog with.
  EXPECT_TRUE(d.toolBand()->tool(QStringLiteral("Uscita"))->enabled());
  platform::ui::Dialogs::stopScript();
}

TEST(DialogDataErrors, ShownAsNumberAndTextExcept383) {
  platform::ui::Dialogs::startScript();
  platform::ui::Dialogs::clearShown();
  SweptDialog d;
  // Error 383 is reported first and must leave no box, so the single box counted below has to come
  // from error 3021. The expected text also fixes the format: "[Error] ", the number, " - " and
  // the message.
  d.DatMov()->reportError(383, QStringLiteral("Property is read-only"));
  d.DatMov()->reportError(3021, QStringLiteral("No current record."));
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(platform::ui::Dialogs::shown()[0].text,
            QStringLiteral("[Error] 3021 - No current record."));
  platform::ui::Dialogs::stopScript();
}

}  // namespace

// ---- The sequence over a real caller ----------------------------------------------------------

namespace {

using docdialogs::DriverCall;
using docdialogs::DriverShape;

// A dialog with the rows data control, as the accounting and commercial dialogs have.
class RowsDialog : public HeaderDialog {
 public:
  // addRowsControl() gives the dialog its second data control, DatMovv, which the driver fills
  // from the caller's rows when the shape has `rows` set. Text1 is there so that the sweep has a
  // control to disable.
  explicit RowsDialog(QWidget* parent)
      : HeaderDialog(parent, QStringLiteral("frmRows"), QStringLiteral("Righe"), {}) {
    addRowsControl();
    auto* box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("Text1"));
    body()->addWidget(box);
  }
};

class DriverSequenceTest : public dialogtest::DialogTest {
 protected:
  // The description of a dialog that runDriver works from. The `react` function captures the
  // fixture and writes to `reacted`, so a shape must not be used after the test object is gone.
  DriverShape shape() {
    DriverShape s;
    s.name = QStringLiteral("VisProva");
    s.create = [](QWidget* owner) -> HeaderDialog* { return new RowsDialog(owner); };
    s.caption = 1431;
    s.rows = true;
    // No control is excepted from the sweep, so with `enabled` false in the call Text1 has to come
    // up disabled.
    s.sweepSkips = [](const QString&, const DriverCall&) { return false; };
    s.react = [this](const QString& caption, const DriverCall&) { reacted = caption; };
    s.focusBack = true;
    return s;
  }
  // The host is dereferenced here, so order() has to run before this. The header recordset and the
  // row count come from that host whatever `type` is passed, which lets the same order stand in
  // for a counterparty when the type is 50.
  DriverCall callFor(int type) {
    DriverCall call;
    call.type = type;
    call.header = host->DatMov->recordset();
    call.caller = host.get();
    call.rowCount = int(host->DatMovv->recordset()->RecordCount());
    call.enabled = false;
    return call;
  }
  // Stays empty until the driver calls `react`, so an empty string after a run proves that the
  // reaction was left out.
  QString reacted;
};

TEST_P(DriverSequenceTest, TheDialogShowsTheCallersOwnRecordsets) {
  order({{"SPEDIZIONE", "Espresso"}}, 2);
  const DriverShape s = shape();
  bool shown =
      whenShown<HeaderDialog>([&] { docdialogs::runDriver(s, callFor(6)); },
                              [&](HeaderDialog& d) {
                                // The recordset pointers themselves are compared. A dialog that
                                // opened its own query on the same document would show equal data
                                // but fail here, and its edits would bypass the caller's
                                // recordset.
                                EXPECT_EQ(d.DatMov()->recordset(), host->DatMov->recordset());
                                EXPECT_EQ(d.DatMovv()->recordset(), host->DatMovv->recordset());
                                EXPECT_EQ(d.vrf()->text(), "6");
                                EXPECT_FALSE(d.findChild<QWidget*>("Text1")->isEnabled());
                                // The mark is added while the dialog is open and must appear in
                                // the caption handed to `react`. That shows the driver passes on
                                // the title as it stood at the end of the dialog, which is how a
                                // caller learns of a change.
                                docdialogs::addChangeMark(&d);
                              });
  EXPECT_TRUE(shown);
  EXPECT_EQ(reacted, "Dati Trasporto +++");
  EXPECT_EQ(host->focusReturns, 1);
  // A counterparty's dialog gets no rows.
  shown = whenShown<HeaderDialog>([&] { docdialogs::runDriver(s, callFor(50)); },
                                  [&](HeaderDialog& d) { EXPECT_FALSE(d.DatMovv()->recordset()); });
  EXPECT_TRUE(shown);
}

// A failed lookup has to stop the sequence before the dialog shows and before `react` runs, while
// the focus still goes back to the caller.
TEST_P(DriverSequenceTest, ALookupThatCannotOpenSuppressesTheDialog) {
  order({});
  DriverShape s = shape();
  // The lookup names a table that does not exist in VARIE.mdf, so opening it fails on either
  // backend.
  s.lookups = {{.control = QStringLiteral("DatNone"),
                .database = QStringLiteral("VARIE.mdf"),
                .installation = true,
                .sql = [](const DriverCall&) -> QString {
                  return QStringLiteral("SELECT * FROM tbNoSuchTable");
                }}};
  EXPECT_FALSE(
      whenShown<HeaderDialog>([&] { docdialogs::runDriver(s, callFor(6)); }, [](HeaderDialog&) {}));
  // The failed read must be reported to the user in a box and not end the command silently.
  EXPECT_FALSE(boxes().empty());
  EXPECT_TRUE(reacted.isEmpty());
  EXPECT_EQ(host->focusReturns, 1);
}

ZUMEL_BOTH_BACKENDS(DriverSequenceTest);

// From the list tab: the record is locked for the dialog and the lock ends with it.
class ListTabLockTest : public dialogtest::DialogTest {
 protected:
  // The host's data control as its list tab shows it: every order, on `current`.
  void showList(qlonglong current) {
    // Refresh opens the new query, and only then can Find move to the wanted order. The tests rely
    // on this position, because they check that the list stands on the same record once the
    // command has ended.
    host->DatMov->setRecordSource("SELECT * FROM " + doc->head + " ORDER BY NUMERO_DOC");
    host->DatMov->Refresh();
    host->DatMov->recordset()->Find("NUMERO_DOC = " + QString::number(current));
  }
  // Opens a further connection to the document's database under another identity. Only the
  // application name differs, in the form "Zumel/ANNA@WS-B", and the refusal message is expected
  // to give that user and host as the lock's holder.
  platform::db::Connection::Ptr workstation(const QString& user, const QString& hostName) const {
    platform::db::ConnectionInfo info =
        platform::db::ConnectionInfo::parse(doc->cn->ConnectionString());
    info.applicationName = "Zumel/" + user + "@" + hostName;
    auto cn = platform::db::Connection::create();
    cn->Open(info.toString());
    return cn;
  }
};

// Two orders are needed: the list holds 2 records outside the lock and must be narrowed to the
// locked one while the dialog runs, so a count of 1 inside and 2 afterwards shows both the
// narrowing and the return.
TEST_P(ListTabLockTest, TheDialogRunsUnderALockTakenBeforeAndReleasedAfter) {
  doc->addHeader({{"SPEDIZIONE", "A"}});
  const qlonglong second = order({{"SPEDIZIONE", "B"}});
  showList(second);
  platform::db::ConnectionPtr cn = workstation("MARIO", "WS-A");
  auto other = workstation("ANNA", "WS-B");
  bool ran = docdialogs::underListTabLock(cn, host->DatMov, doc->head, "NUMERO_DOC", second, [&] {
    EXPECT_EQ(host->DatMov->recordset()->RecordCount(), 1);
    // Another workstation is refused the record while the dialog is open.
    auto theirs = platform::db::Recordset::create();
    theirs->Open("SELECT * FROM " + doc->head + " WHERE NUMERO_DOC = " + QString::number(second),
                 other, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
    int flag = 0;
    // BlockDBAdo returns -1 when another connection holds the record and 0 when the lock was
    // taken, as the same call shows after the release.
    EXPECT_EQ(core::BlockDBAdo(1, theirs, "NUMERO_DOC", flag), -1);
    platform::ui::Dialogs::clearShown();
    whenShown<docdialogs::frmPrdPODT>([&] { docdialogs::VisDatiTrasp(6, host->DatMov, true); },
                                      [](docdialogs::frmPrdPODT& d) {
                                        // The box already holds "B" from the order. Selecting its
                                        // text makes the typed "Corriere" replace it, where plain
                                        // typing would add to it.
                                        d.Text9->setFocus();
                                        d.Text9->selectAll();
                                        QTest::keyClicks(d.Text9, "Corriere");
                                      });
  });
  EXPECT_TRUE(ran);
  // Released: saved, the list again on the record, free for the other workstation.
  platform::db::Recordset& list = *host->DatMov->recordset();
  EXPECT_EQ(list.RecordCount(), 2);
  EXPECT_EQ(list.field("NUMERO_DOC").Value().toLongLong(), second);
  // The value is read with a query of its own, so it proves that the edit reached the table and
  // does not just sit in the list's recordset.
  EXPECT_EQ(testsupport::scalar(
                *doc->cn, "SELECT SPEDIZIONE FROM " + doc->head + " WHERE NUMERO_DOC = ?", {second})
                .toString(),
            "Corriere");
  auto theirs = platform::db::Recordset::create();
  theirs->Open("SELECT * FROM " + doc->head + " WHERE NUMERO_DOC = " + QString::number(second),
               other, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
  int flag = 0;
  EXPECT_EQ(core::BlockDBAdo(1, theirs, "NUMERO_DOC", flag), 0);
  // Gives back the lock that the check itself has just taken. `flag` is the variable BlockDBAdo
  // was called with and has to be passed on to the release.
  core::SBlockDBAdo(theirs, true, flag);
}

TEST_P(ListTabLockTest, ARecordHeldElsewhereEndsTheCommandNamingTheHolder) {
  const qlonglong n = order({});
  showList(n);
  auto other = workstation("ANNA", "WS-B");
  auto theirs = platform::db::Recordset::create();
  theirs->Open("SELECT * FROM " + doc->head + " WHERE NUMERO_DOC = " + QString::number(n), other,
               platform::db::adOpenKeyset, platform::db::adLockOptimistic);
  int flag = 0;
  // The rest of the test means nothing unless ANNA really holds the record, so a failure here ends
  // it at once.
  ASSERT_EQ(core::BlockDBAdo(1, theirs, "NUMERO_DOC", flag), 0);
  platform::db::ConnectionPtr cn = workstation("MARIO", "WS-A");
  bool ran = false;
  // False tells the caller that the command did not run. The body only sets `ran`, so the check
  // below shows that it was skipped and not merely that a failure was returned.
  EXPECT_FALSE(docdialogs::underListTabLock(cn, host->DatMov, doc->head, "NUMERO_DOC", n,
                                            [&] { ran = true; }));
  EXPECT_FALSE(ran);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_TRUE(boxes()[0].text.contains("LoginName: ANNA")) << boxes()[0].text.toStdString();
  EXPECT_TRUE(boxes()[0].text.contains("HostName: WS-B"));
  // The list is shown again on the record.
  EXPECT_EQ(host->DatMov->recordset()->field("NUMERO_DOC").Value().toLongLong(), n);
  core::SBlockDBAdo(theirs, true, flag);
}

ZUMEL_BOTH_BACKENDS(ListTabLockTest);

}  // namespace
