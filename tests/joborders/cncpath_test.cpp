// The choice of a CNC file, mode by mode: where the file dialog starts, which files it offers,
// and where the chosen file (or a cancel) goes; the target is a job order of a new demo
// installation, on both backends.

#include "joborders/cncpath.h"

#include <gtest/gtest.h>

#include <QDir>
#include <optional>

#include "office/docoffice.h"
#include "platform/fs/fs.h"
#include "tests/joborders/job_window.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::boxTexts;

// The cases below fill this struct by position, so a field added or moved here must be added or
// moved in each of them.
struct CncCase {
  const char* name;
  int mode;
  const char* writ;  // the settings' folders below the shared folder ("" none)
  const char* read;
  const char* cnc;
  const char* before;             // CNC0 of the target before
  std::optional<QString> chosen;  // below the shared folder; none: the dialog cancelled
  int answer;                     // to message 985 when it is asked
  bool result;
  // An empty string here means the shared folder itself, not a missing expectation.
  const char* startsIn;
  const char* dialogMode;
  const char* filterBegins;  // "" the dialog's own
  QStringList boxes;
  const char* stored;  // CNC0 in the table afterwards
  const char* file;    // the file argument afterwards
};

class CncPath : public testsupport::JobOrderWindowTest {
 protected:
  // The chooser installed by a test captures that test's locals by reference, so it has to be
  // removed before another test can open a file dialog.
  void TearDown() override {
    office::setFileDialogChooser({});
    JobOrderWindowTest::TearDown();
  }
  // Builds the one-row settings recordset in memory: the fields are appended before Open, and
  // Update completes the added row before it is handed over.
  db::RecordsetPtr settings(const char* writ, const char* read, const char* cnc) const {
    auto rs = db::Recordset::create();
    for (const char* f : {"PATHWRIT", "PATHREAD", "PATHCNC"}) rs->appendField(f);
    rs->Open();
    rs->AddNew();
    const QString shared = core::session().PathCondivisa;
    // An empty name gives a null field instead of a path. Otherwise the name is joined on with no
    // separator in front, so PathCondivisa must already end with one: "WRIT" becomes the shared
    // folder followed by WRIT\.
    auto folder = [&](const char* f) -> QVariant {
      return *f ? QVariant(shared + QLatin1String(f) + "\\") : QVariant();
    };
    rs->field("PATHWRIT").setValue(folder(writ));
    rs->field("PATHREAD").setValue(folder(read));
    rs->field("PATHCNC").setValue(folder(cnc));
    rs->Update();
    return rs;
  }
};

TEST_P(CncPath, EachModeStartsInItsFolderAndHandsTheFileOver) {
  const QString shared = core::session().PathCondivisa;
  const QString geo = "CNC\\PEZZO.Geo";
  // With several folders set, the mode decides which wins: 0 takes WRIT, 1 and 2 take CNC, and 4
  // takes READ even though CNC is there. A cancel in modes 2 and 4 still returns true but empties
  // the file argument, while in mode 0 the answer to message 985 decides the result and whether
  // CNC0 is cleared.
  const std::vector<CncCase> cases = {
      {"SaveIntoTheTarget",
       0,
       "WRIT",
       "READ",
       "CNC",
       "",
       geo,
       0,
       true,
       "WRIT",
       "S",
       "GEO",
       {},
       "CNC\\PEZZO.Geo",
       "IN"},
      {"CancelKeepsTheFileOnNo",
       0,
       "WRIT",
       "",
       "",
       "OLD.Geo",
       std::nullopt,
       ui::vbNo,
       false,
       "WRIT",
       "S",
       "GEO",
       {msg(985)},
       "OLD.Geo",
       "IN"},
      {"CancelClearsTheFileOnYes",
       0,
       "",
       "",
       "",
       "OLD.Geo",
       std::nullopt,
       ui::vbYes,
       true,
       "",
       "S",
       "GEO",
       {msg(985)},
       "",
       "IN"},
      {"UnsavedStartsInTheCncFolder",
       1,
       "WRIT",
       "",
       "CNC",
       "OLD.Geo",
       geo,
       0,
       true,
       "CNC",
       "S",
       "GEO",
       {},
       "OLD.Geo",
       "IN"},
      {"TextFromTheCncFolderBeforeReading",
       2,
       "",
       "READ",
       "CNC",
       "OLD.Geo",
       std::nullopt,
       0,
       true,
       "CNC",
       "O",
       "TXT",
       {},
       "OLD.Geo",
       ""},
      {"AnyFileFromTheCncFolder",
       3,
       "",
       "READ",
       "CNC",
       "",
       geo,
       0,
       true,
       "CNC",
       "O",
       "",
       {},
       "",
       "CNC\\PEZZO.Geo"},
      {"ReadingIgnoresTheCncFolder",
       4,
       "WRIT",
       "READ",
       "CNC",
       "",
       std::nullopt,
       0,
       true,
       "READ",
       "O",
       "TXT",
       {},
       "",
       ""},
  };
  for (const CncCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own job order, so a CNC0 stored by one case can't satisfy the next.
    const qlonglong job = addJobOrder(QStringLiteral("TELAIO"), {{"CNC0", c.before}});
    auto target = db::Recordset::create();
    target->Open("SELECT * FROM " + table("tbCom") + " WHERE NUMERO_DOC = " + QString::number(job),
                 commesse);
    QString startedIn, dialogMode, filter;
    // Takes the place of the file dialog, noting what it was asked for and returning the case's
    // file, or nullopt for a cancel. It is installed anew in each pass because it refers to
    // variables of the loop body.
    office::setFileDialogChooser([&](const QString& mode, const QString& f, const QString&,
                                     const QString& folder) -> std::optional<QString> {
      dialogMode = mode;
      filter = f;
      startedIn = folder;
      if (!c.chosen) return std::nullopt;
      return platform::fs::nativePath(shared + *c.chosen);
    });
    // Boxes left from the previous case would otherwise count in the comparison with this case's
    // list.
    ui::Dialogs::clearShown();
    if (c.answer) ui::Dialogs::queueAnswer(c.answer);
    // A marker that shows whether the argument was touched: it is still IN after modes 0 and 1,
    // empty after a cancel in modes 2 and 4, and the chosen path after mode 3.
    QString file = QStringLiteral("IN");
    EXPECT_EQ(joborders::ElabPathCNC(c.mode, settings(c.writ, c.read, c.cnc), target, file),
              c.result);
    const QString start = *c.startsIn ? shared + QLatin1String(c.startsIn) + "\\" : shared;
    // Both sides are cleaned so that a trailing separator makes no difference.
    EXPECT_EQ(QDir::cleanPath(startedIn), QDir::cleanPath(platform::fs::nativePath(start)));
    EXPECT_EQ(dialogMode, QLatin1String(c.dialogMode));
    if (*c.filterBegins)
      EXPECT_TRUE(filter.startsWith(QLatin1String(c.filterBegins))) << filter.toStdString();
    else
      EXPECT_TRUE(filter.startsWith("Bitmap")) << filter.toStdString();
    EXPECT_EQ(boxTexts(), c.boxes);
    // Read with a query of its own and not from the target recordset, so only what reached the
    // table counts.
    const QString stored =
        read("SELECT CNC0 FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job}).value(0);
    const QString expected = QString(QLatin1String(c.stored)).startsWith("CNC\\")
                                 ? shared + QLatin1String(c.stored)
                                 : QString(QLatin1String(c.stored));
    EXPECT_EQ(stored, expected);
    const QString expectedFile = QString(QLatin1String(c.file)).startsWith("CNC\\")
                                     ? shared + QLatin1String(c.file)
                                     : QString(QLatin1String(c.file));
    EXPECT_EQ(file, expectedFile);
    target->Close();
  }
}

// Without a settings record: message 34 with the file's text, nothing chosen.
TEST_P(CncPath, WithoutSettingsItSays34) {
  // Opened with a field but no AddNew, so the recordset is valid and has no rows.
  auto empty = db::Recordset::create();
  empty->appendField("PATHCNC");
  empty->Open();
  bool asked = false;
  office::setFileDialogChooser([&](const QString&, const QString&, const QString&,
                                   const QString&) -> std::optional<QString> {
    asked = true;
    return std::nullopt;
  });
  ui::Dialogs::clearShown();
  QString file = QStringLiteral("Programma");
  // The target can be null here because the call is expected to stop at the message, before the
  // dialog and before there is a file to store.
  EXPECT_FALSE(joborders::ElabPathCNC(2, empty, nullptr, file));
  EXPECT_EQ(boxTexts(), QStringList{msg(34) + " (Programma)"});
  EXPECT_FALSE(asked);
}

// TEST_P bodies run only when their suite is instantiated, so this line has to stay with the
// fixture.
ZUMEL_BOTH_BACKENDS(CncPath);

}  // namespace
