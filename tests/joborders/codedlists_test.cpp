// The coded items and the serial numbers of job orders as a user reaches them on a demo
// installation of both backends: the job-order card's "Elenco ...", the search dialog's
// coded-item button and the various data's serial list open the list as a picker; keys and
// tools drive it; the job order, the dialog and the tables are read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/data/dbopen.h"
#include "joborders/frmCommVR.h"
#include "joborders/frmSqlComm.h"
#include "joborders/frmVarie.h"
#include "pickers/frmVAgend.h"
#include "platform/fs/fs.h"
#include "platform/report/viewer.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "print/frmSttpV.h"
#include "tests/joborders/job_window.h"
#include "tests/support/language_guard.h"
#include "tests/support/line_entry.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/modal_show.h"
#include "tests/support/shown_reports.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmVarie;
using testsupport::boxTexts;

class CodedLists : public testsupport::JobOrderWindowTest {
 protected:
  void TearDown() override {
    if (list) testsupport::closeAndDelete(list);
    testsupport::JobOrderWindowTest::TearDown();
  }
  qlonglong addJob(QVariantMap more = {}) {
    more.insert("CODICE_CF", 1);
    more.insert("NOMIN_CF", "ROSSI IMPIANTI S.R.L.");
    return addJobOrder(QStringLiteral("TELAIO"), more);
  }
  void addItem(const QString& code, const QString& description) {
    commesse->Execute("INSERT INTO tbVarie (CODDES, DESCRIZIONE, CAMPO1) VALUES (?, ?, 'DATO')",
                      {code, description});
  }
  // The card's "Elenco ..." clicked, the list played by `act`.
  void pickFromCard(const std::function<void(frmVarie&)>& act) {
    testsupport::whenModalShown<frmVarie>(act);
    testsupport::click(window->Command8);
    testsupport::settle();
  }
  static QStringList tools(frmVarie& w, bool (ui::Tool::*state)() const) {
    QStringList out;
    for (const char* t : {"Nuovo", "Elimina", "Note", "Stampa", "Conferma", "Uscita"})
      if ((w.ActiveBar1->tool(core::kBand, QLatin1String(t))->*state)()) out << t;
    return out;
  }
  static QStringList captions(frmVarie& w, int from, int count) {
    QStringList out;
    for (int c = from; c < from + count; ++c) out << w.GridVarie->Columns()[c].Caption();
    return out;
  }
  // The coded list as a maintenance window (no opener of the program shows it so): its list
  // opened the way the openers open it, the window shown.
  frmVarie* openMaintenance() {
    list = new frmVarie;
    list->setAttribute(Qt::WA_DeleteOnClose, false);
    list->StrAdo0 =
        "CODDES, DESCRIZIONE, CAMPO1, CAMPO2, CAMPO3, CAMPO4, CAMPO5, CAMPO6, CAMPO7, "
        "CAMPO8, CAMPO9, CAMPO10, SQZ";
    db::ConnectionPtr cn;
    db::RecordsetPtr rs;
    if (core::ApriDBAdo(list, list->DatVarie, core::session().PathDitta + "COMMESSE.mdf",
                        "SELECT " + list->StrAdo0 + " FROM tbVarie ORDER BY CODDES, SQZ", cn,
                        rs) != 0)
      return nullptr;
    list->show();
    testsupport::activate(list);
    return list;
  }
  void writeCaptionsFile(const QStringList& lines) {
    const core::Session& s = core::session();
    const QString path = platform::fs::nativePath(s.PathCondivisa + "DITTA" + s.PathDitta.right(4) +
                                                  "CommesseConfig.ini");
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(lines.join("\r\n").toLatin1());
  }

  // The notes editor, played by `act` once its modal show has started (the tool's click lets
  // events run before it opens the editor).
  static void whenNotesShown(std::function<void(pickers::frmVAgend&)> act, int passes = 5) {
    QTimer::singleShot(0, [act, passes] {
      if (auto* n = qobject_cast<pickers::frmVAgend*>(QApplication::activeModalWidget()))
        act(*n);
      else if (passes > 0)
        whenNotesShown(act, passes - 1);
      else
        ADD_FAILURE() << "no notes editor shown";
    });
  }

  QPointer<frmVarie> list;
};

// The card's picker: tools and tabs of a picker; Down and F2 copy the chosen item's code and
// description into the header, which the card saves; Esc copies nothing.
TEST_P(CodedLists, TheCardsPickerCopiesCodeAndDescriptionOnlyWhenConfirmed) {
  addItem("BULLONE", "BULLONERIA VARIA");
  addItem("TELAIO-A", "TELAIO ZINCATO");
  struct Case {
    Qt::Key key;
    QString stored;
  };
  const Case cases[] = {{Qt::Key_F2, "TELAIO-A|TELAIO ZINCATO"}, {Qt::Key_Escape, "|TELAIO"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.key));
    const qlonglong job = addJob();
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    ASSERT_TRUE(window->Command8->isEnabled());
    QStringList enabled, visible;
    bool cardTab = true;
    QString title;
    pickFromCard([&](frmVarie& w) {
      enabled = tools(w, &ui::Tool::enabled);
      visible = tools(w, &ui::Tool::visible);
      cardTab = w.SSTab1->isTabVisible(1);
      title = w.windowTitle();
      w.GridVarie->setFocus();
      QTest::keyClick(w.GridVarie, Qt::Key_Down);
      QTest::keyClick(w.GridVarie, c.key);
    });
    EXPECT_EQ(enabled, (QStringList{"Note", "Conferma", "Uscita"}));
    EXPECT_EQ(visible, (QStringList{"Nuovo", "Elimina", "Note", "Stampa", "Conferma", "Uscita"}));
    EXPECT_FALSE(cardTab);
    EXPECT_EQ(title, window->Command8->toolTip() + "+");
    clickTab(0);
    EXPECT_EQ(
        read("SELECT CODDES, DESCRIZIONE FROM " + table("tbCom") + " WHERE NUMERO_DOC = ?", {job}),
        QStringList{c.stored});
    testsupport::closeAndDelete(window);
  }
}

// Confirming with no row shows message 5 and keeps the list open; Esc then closes it.
TEST_P(CodedLists, ConfirmingWithoutARowSays5AndKeepsTheListOpen) {
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  ui::Dialogs::clearShown();
  bool open = false;
  pickFromCard([&](frmVarie& w) {
    QTest::keyClick(w.GridVarie, Qt::Key_F2);
    open = w.isVisible();
    QTest::keyClick(w.GridVarie, Qt::Key_Escape);
  });
  EXPECT_TRUE(open);
  EXPECT_EQ(boxTexts(), QStringList{msg(5)});
}

// The search dialog's coded-item button: the picked code into the dialog's "Elenco ..." field.
// With FastExe and QrySelCF the list starts empty and typing in the code search fills it.
TEST_P(CodedLists, TheSearchDialogsButtonPicksTheCodeIntoItsField) {
  addItem("BULLONE", "BULLONERIA VARIA");
  addItem("VITE-M8", "VITI M8");
  addItem("VITE-M6", "VITI M6");
  struct Case {
    bool fast;
    int first;
    QString typed;
    int found;
    QString picked;
  };
  const Case cases[] = {{false, 3, "", 3, "BULLONE"}, {true, 0, "VITE", 2, "VITE-M8"}};
  ASSERT_NE(open(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fast);
    core::session().FastExe = c.fast;
    core::session().QrySelCF = c.fast;
    int first = -1, found = -1;
    QString field;
    testsupport::whenModalShown<joborders::frmSqlComm>([&](joborders::frmSqlComm& d) {
      testsupport::whenModalShown<frmVarie>([&](frmVarie& w) {
        EXPECT_EQ(w.windowTitle(), msg(1376) + " ...");
        first = int(w.DatVarie->recordset()->RecordCount());
        if (!c.typed.isEmpty()) testsupport::focusAndType(w.MaskEdBox1, c.typed);
        found = int(w.DatVarie->recordset()->RecordCount());
        QTest::keyClick(w.GridVarie, Qt::Key_F2);
      });
      testsupport::click(d.Cmd8);
      field = d.MaskEdBox12->text();
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    testsupport::click(tool("Ricerca"));
    testsupport::settle();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(field, c.picked);
  }
}

// Deleting a coded item: one used by a job order of the working year or by a special-list
// item is refused with 47 and stays; a free one goes after message 3. Without a rows table of
// the working year only the special lists are looked at.
TEST_P(CodedLists, DeletingAnItemInUseIsRefusedWith47) {
  const QString realYear = core::session().AnnoSuff;
  addJob({{"CODDES", "IN-COMMESSA"}});
  commesse->Execute("INSERT INTO tbList (TITOLO) VALUES ('STANDARD')");
  commesse->Execute(
      "INSERT INTO tbListt (NUMERO_DOC, CODDES, CODICE) "
      "VALUES ((SELECT MAX(NUMERO_DOC) FROM tbList), 'IN-LISTA', 'VITE')");
  // A code with an apostrophe reaches the look-up as a value: the first item of the list.
  commesse->Execute(
      "INSERT INTO tbListt (NUMERO_DOC, CODDES, CODICE) "
      "VALUES ((SELECT MAX(NUMERO_DOC) FROM tbList), ?, 'VITE')",
      {"D'ANGOLO"});
  for (const char* code : {"D'ANGOLO", "IN-COMMESSA", "IN-LISTA", "LIBERA"}) addItem(code, "VOCE");
  struct Case {
    const char* year;  // empty: the working year
    const char* code;
    QStringList told;
    bool kept;
  };
  const Case cases[] = {
      {"", "IN-COMMESSA", {msg(47)}, true},   {"", "IN-LISTA", {msg(47)}, true},
      {"", "LIBERA", {msg(3)}, false},        {"89", "IN-LISTA", {msg(47)}, true},
      {"89", "IN-COMMESSA", {msg(3)}, false}, {"", "D'ANGOLO", {msg(47)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.year) + " " + c.code);
    core::session().AnnoSuff = *c.year ? QString::fromLatin1(c.year) : realYear;
    frmVarie* w = openMaintenance();
    ASSERT_NE(w, nullptr);
    if (QLatin1String(c.code) != QLatin1String("D'ANGOLO"))
      testsupport::focusAndType(w->MaskEdBox1, c.code);
    ASSERT_EQ(w->DatVarie->recordset()->field("CODDES").Value().toString(), c.code);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(ui::vbYes);
    QTest::keyClick(w->GridVarie, Qt::Key_F5);
    EXPECT_EQ(boxTexts(), c.told);
    EXPECT_EQ(read("SELECT CODDES FROM tbVarie WHERE CODDES = ?", {c.code}).size(), c.kept ? 1 : 0);
    testsupport::closeAndDelete(list);
  }
  core::session().AnnoSuff = realYear;
}

// "Nuovo" (F4) adds the placeholder code and opens its card with the code selected; what is
// typed there is saved on the way back to the list. "Stampa" prints the list under its title.
TEST_P(CodedLists, NewItemsTakeThePlaceholderAndTheListPrintsUnderItsTitle) {
  frmVarie* w = openMaintenance();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w->GridVarie, Qt::Key_F4);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(read("SELECT CODDES, COALESCE(DESCRIZIONE, '') FROM tbVarie"),
            QStringList{core::session().AutoCda + "|"});
  EXPECT_EQ(QApplication::focusWidget(), w->MaskEdBox3);
  EXPECT_TRUE(w->MaskEdBox3->selectedText().startsWith(core::session().AutoCda))
      << w->MaskEdBox3->selectedText().toStdString();
  testsupport::type(w->MaskEdBox3, "STAFFA");
  QTest::keyClick(w->MaskEdBox3, Qt::Key_Tab);
  testsupport::type(w->MaskEdBox4, "staffa a l");
  QTest::keyClick(w->MaskEdBox4, Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(read("SELECT CODDES, DESCRIZIONE FROM tbVarie"), QStringList{"STAFFA|STAFFA A L"});

  w->setWindowTitle("ELENCO VOCI");
  testsupport::ShownReport shown;
  testsupport::takeModalReportWhenShown(shown);
  QTest::keyClick(w->GridVarie, Qt::Key_F8);
  EXPECT_TRUE(shown.report.endsWith("CommElenc.rpt", Qt::CaseInsensitive))
      << shown.report.toStdString();
  EXPECT_TRUE(shown.texts.contains("ELENCO VOCI")) << shown.texts.join(" | ").toStdString();
  EXPECT_TRUE(shown.texts.contains("STAFFA A L")) << shown.texts.join(" | ").toStdString();
}

// The captions of tbVarieCnf: the trimmed caption line cut at 1, 20, 39, 58 and 77 gives the
// list columns of the technical data their captions as they stand; the frame takes the title.
TEST_P(CodedLists, TheConfiguredCaptionLinesNameTheTechnicalColumns) {
  struct Case {
    QString titleIn, line1, line2;
    QString frame;
    QStringList first, second;
  };
  const QString blank15(15, ' ');
  const Case cases[] = {
      {"  MISURE ",
       "PESO" + QString(15, ' ') + "ALTEZZA" + QString(10, ' '),
       "",
       " MISURE ",
       {"PESO" + QString(11, ' '), "ALTEZZA", "", "", ""},
       {"Campo 6", "Campo 7", "Campo 8", "Campo 9", "Campo 10"}},
      {"",
       "    ALFA" + QString(15, ' ') + "BETA",
       "UNO" + QString(16, ' ') + "DUE",
       " Dati tecnici ... ",
       {"ALFA" + QString(11, ' '), "BETA", "", "", ""},
       {"UNO" + QString(12, ' '), "DUE", "", "", ""}},
  };
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line1.toStdString());
    commesse->Execute("DELETE FROM tbVarieCnf");
    commesse->Execute("INSERT INTO tbVarieCnf (DATITECNICI, STRINGA1, STRINGA2) VALUES (?, ?, ?)",
                      {c.titleIn, c.line1, c.line2});
    QStringList first, second;
    QString frame, line;
    pickFromCard([&](frmVarie& w) {
      first = captions(w, 2, 5);
      second = captions(w, 7, 5);
      frame = w.Frame1->title();
      line = w.Label3->text();
      QTest::keyClick(w.GridVarie, Qt::Key_Escape);
    });
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(frame, c.frame);
    EXPECT_EQ(line, c.line1.trimmed());
  }
}

// The serial list of the various data: a picker without "Nuovo", "Elimina", "Stampa" and
// "Note" whose F4, F5 and F8 do nothing; the captions of lines 11, 12 and 14 of the company's
// captions file, unless a line without "--" ends the reading before them; the chosen serial's
// data into the job order.
TEST_P(CodedLists, TheSerialListPicksIntoTheVariousDataWithTheCompanysCaptions) {
  commesse->Execute(
      "INSERT INTO tbMatricole (MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX) "
      "VALUES ('SN-001', 'MAN-A', 'SCH-1', 'SCH-2', 'PRIMA')");
  commesse->Execute(
      "INSERT INTO tbMatricole (MATRICOLA, MANUALE, SCHEMA1, SCHEMA2, XXX) "
      "VALUES ('SN-002', 'MAN-B', 'SCH-3', 'SCH-4', 'SECONDA')");
  QStringList lines{"# captions"};
  for (int i = 0; i < 11; ++i) lines << "campo--";
  struct Case {
    QStringList file;
    QStringList captions;
  };
  const Case cases[] = {
      {lines + QStringList{"--MATR. INTERNA LUNGA", "--LIBRETTO", "--", "--DISEGNO"},
       {"MATR. INTERN", "LIBRETTO", "DISEGNO", "DISEGNO", "Note"}},
      {QStringList{"--A", "fine"} + lines.mid(3) + QStringList{"--MATR.", "--LIBRETTO"},
       {"Matricola", "Manuale", "Schema 1", "Schema 2", "Note"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captions.join(",").toStdString());
    writeCaptionsFile(c.file);
    const qlonglong job = addJob();
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
    QStringList visible, shown;
    QString serialShown;
    int registered = -1;
    testsupport::whenModalShown<joborders::frmCommVR>([&](joborders::frmCommVR& vr) {
      testsupport::whenModalShown<frmVarie>([&](frmVarie& w) {
        visible = tools(w, &ui::Tool::visible);
        shown = captions(w, 0, 5);
        ui::Dialogs::clearShown();
        for (Qt::Key k : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F8}) QTest::keyClick(w.GridVarie, k);
        EXPECT_EQ(boxTexts(), QStringList{});
        EXPECT_FALSE(w.SSTab1->isTabVisible(1));
        registered = int(w.DatVarie->recordset()->RecordCount());
        QTest::keyClick(w.GridVarie, Qt::Key_Down);
        QTest::keyClick(w.GridVarie, Qt::Key_F2);
      });
      ASSERT_TRUE(vr.Command8->isEnabled());
      testsupport::click(vr.Command8);
      EXPECT_EQ(boxTexts(), QStringList{});
      serialShown = vr.MaskEdBox6->text() + "|" + vr.MaskEdBox7->text();
      testsupport::activate(&vr);
      QTest::keyClick(&vr, Qt::Key_Escape);
    });
    testsupport::click(window->subTool(QStringLiteral("Varie")));
    testsupport::settle();
    EXPECT_EQ(visible, (QStringList{"Conferma", "Uscita"}));
    EXPECT_EQ(shown, c.captions);
    EXPECT_EQ(registered, 2);
    EXPECT_EQ(serialShown, "SN-002|MAN-B");
    clickTab(0);
    EXPECT_EQ(read("SELECT MATRICOLA, MANUALE, SCHEMA1, SCHEMA2 FROM " + table("tbCom") +
                       " WHERE NUMERO_DOC = ?",
                   {job}),
              QStringList{"SN-002|MAN-B|SCH-3|SCH-4"});
    EXPECT_EQ(read("SELECT COUNT(*) FROM tbMatricole"), QStringList{"2"});
    testsupport::closeAndDelete(window);
  }
}

// The searches of the list: with RicTab off every change searches; with RicTab on a search
// runs on leaving the box, and the description only while the code box is empty. With FastExe
// a blank search of a filled list shows the newest items first.
TEST_P(CodedLists, TheSearchesFollowRicTabAndFastExe) {
  addItem("BULLONE", "VITI A TESTA");
  addItem("VITE-M6", "VITI M6");
  addItem("VITE-M8", "VITI M8");
  struct Step {
    bool ricTab, fast;
    const char* code;         // typed into the code box (nullptr: left alone)
    const char* description;  // typed into the description box
    QStringList listed;
  };
  const Step steps[] = {
      {false, false, "VITE", nullptr, {"VITE-M6", "VITE-M8"}},
      {true, false, "BUL", nullptr, {"BULLONE"}},
      {true, false, "BUL", "VITI M", {"BULLONE"}},
      {true, false, nullptr, "VITI M", {"VITE-M6", "VITE-M8"}},
      {false, true, "", nullptr, {"VITE-M8", "VITE-M6", "BULLONE"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.code ? step.code : "-") + "/" +
                 (step.description ? step.description : "-"));
    core::session().RicTab = step.ricTab;
    core::session().FastExe = step.fast;
    frmVarie* w = openMaintenance();
    ASSERT_NE(w, nullptr);
    // An empty text: "V" typed and taken back, so that the box changes to blank.
    auto enter = [&](ui::MaskEdBox* box, const char* text) {
      const qlonglong before = w->DatVarie->recordset()->RecordCount();
      box->setFocus();
      testsupport::type(box, *text ? QString::fromLatin1(text) : QStringLiteral("V"));
      if (!*text) QTest::keyClick(box, Qt::Key_Backspace);
      // With RicTab typing alone searches nothing yet.
      if (step.ricTab) {
        EXPECT_EQ(w->DatVarie->recordset()->RecordCount(), before);
      }
      QTest::keyClick(box, Qt::Key_Tab);
    };
    if (step.code) enter(w->MaskEdBox1, step.code);
    if (step.description) enter(w->MaskEdBox2, step.description);
    QStringList listed;
    const db::RecordsetPtr rs = w->DatVarie->recordset();
    for (rs->MoveFirst(); !rs->eof(); rs->MoveNext())
      listed << rs->field("CODDES").Value().toString().trimmed();
    EXPECT_EQ(listed, step.listed);
    testsupport::closeAndDelete(list);
  }
  core::session().RicTab = false;
  core::session().FastExe = false;
}

// The card of an item holds its row: "Nuovo" and "Elimina" are off while it is shown and back
// on the list; a row another workstation holds keeps the user on the list, told the holder.
TEST_P(CodedLists, TheCardLocksItsRowAndARowHeldElsewhereStaysOnTheList) {
  addItem("STAFFA", "STAFFA");
  addItem("VITE", "VITE");
  frmVarie* w = openMaintenance();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w->GridVarie, Qt::Key_F3);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  EXPECT_EQ(w->lockFlag(), -1);
  // ("Conferma" is enabled but hidden: no opener of this use shows it.)
  EXPECT_EQ(tools(*w, &ui::Tool::enabled), (QStringList{"Note", "Stampa", "Conferma", "Uscita"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  EXPECT_EQ(w->lockFlag(), 0);
  EXPECT_EQ(tools(*w, &ui::Tool::enabled),
            (QStringList{"Nuovo", "Elimina", "Note", "Stampa", "Conferma", "Uscita"}));

  testsupport::LockedElsewhere other(commesse, "SELECT * FROM tbVarie WHERE CODDES = 'VITE'");
  ASSERT_TRUE(other.locked());
  QTest::keyClick(w->GridVarie, Qt::Key_Down);
  ui::Dialogs::clearShown();
  QTest::keyClick(w->GridVarie, Qt::Key_F3);
  EXPECT_EQ(w->SSTab1->Tab(), 0);
  const QString told = boxTexts().join("|");
  EXPECT_TRUE(told.contains("ANNA") && told.contains("WS-B")) << told.toStdString();
}

// The serial list of an English-speaking user: the list's captions in English.
TEST_P(CodedLists, TheSerialListSpeaksTheUsersLanguage) {
  testsupport::LanguageGuard guard;
  testsupport::asUserOf("English");
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  QStringList shown;
  QString noteLabel;
  testsupport::whenModalShown<joborders::frmCommVR>([&](joborders::frmCommVR& vr) {
    testsupport::whenModalShown<frmVarie>([&](frmVarie& w) {
      shown = captions(w, 0, 5);
      noteLabel = w.Label2->text();
      QTest::keyClick(w.GridVarie, Qt::Key_Escape);
    });
    testsupport::click(vr.Command8);
    testsupport::activate(&vr);
    QTest::keyClick(&vr, Qt::Key_Escape);
  });
  testsupport::click(window->subTool(QStringLiteral("Varie")));
  testsupport::settle();
  EXPECT_EQ(shown, (QStringList{"Serial No.", "Manual", "Scheme 1", "Scheme 2", "Notes"}));
  EXPECT_EQ(noteLabel, "Notes");
}

// Mode 2 writes the picked code into the caller's current row and saves it at once.
TEST_P(CodedLists, ModeTwoSavesThePickedCodeIntoTheCallersRow) {
  addItem("STAFFA", "STAFFA");
  commesse->Execute("INSERT INTO tbList (TITOLO) VALUES ('STANDARD')");
  commesse->Execute(
      "INSERT INTO tbListt (NUMERO_DOC, CODDES, CODICE) "
      "VALUES ((SELECT MAX(NUMERO_DOC) FROM tbList), 'VECCHIA', 'VITE')");
  auto rows = db::Recordset::create();
  rows->Open("SELECT * FROM tbListt", commesse, db::adOpenKeyset, db::adLockOptimistic);
  testsupport::whenModalShown<frmVarie>(
      [](frmVarie& w) { QTest::keyClick(w.GridVarie, Qt::Key_F2); });
  EXPECT_TRUE(joborders::RifElenco(2, nullptr, rows));
  rows->Close();
  EXPECT_EQ(read("SELECT CODDES FROM tbListt"), QStringList{"STAFFA"});
}

// "Note" on the card edits the item's notes, saved when the editor closes; on the list it shows
// them read-only.
TEST_P(CodedLists, NotesAreEditedOnTheCardAndOnlyShownFromTheList) {
  addItem("STAFFA", "STAFFA");
  frmVarie* w = openMaintenance();
  ASSERT_NE(w, nullptr);
  QTest::keyClick(w->GridVarie, Qt::Key_F3);
  ASSERT_EQ(w->SSTab1->Tab(), 1);
  bool locked = true;
  whenNotesShown([&](pickers::frmVAgend& n) {
    locked = n.RichTextBox1->Locked();
    n.RichTextBox1->selectAll();
    QTest::keyClicks(n.RichTextBox1, "ZINCATURA A CALDO");
    n.close();
  });
  testsupport::click(w->ActiveBar1->tool(core::kBand, "Note"));
  EXPECT_FALSE(locked);
  testsupport::activate(w);
  QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
  ASSERT_EQ(w->SSTab1->Tab(), 0);
  const QStringList stored = read("SELECT NOTE FROM tbVarie");
  ASSERT_EQ(stored.size(), 1);
  ui::RichTextBox back;
  back.setTextRTF(stored.first());
  EXPECT_EQ(back.toPlainText().trimmed(), "ZINCATURA A CALDO");

  QString shown;
  whenNotesShown([&](pickers::frmVAgend& n) {
    locked = n.RichTextBox1->Locked();
    shown = n.RichTextBox1->toPlainText().trimmed();
    n.close();
  });
  testsupport::click(w->ActiveBar1->tool(core::kBand, "Note"));
  EXPECT_TRUE(locked);
  EXPECT_EQ(shown, "ZINCATURA A CALDO");
}

// Where the focus goes as the list opens (FindA), and the card's list of the newest items
// first with AccessoRapido.
TEST_P(CodedLists, TheFocusFollowsFindAAndAccessoRapidoListsTheNewestFirst) {
  addItem("BULLONE", "BULLONE");
  addItem("VITE", "VITE");
  struct Case {
    int findA;
    bool quick;
    const char* focused;
    const char* first;
  };
  const Case cases[] = {
      {1, false, "MaskEdBox1", "BULLONE"},
      {61, true, "MaskEdBox1", "VITE"},
      {2, false, "MaskEdBox2", "BULLONE"},
  };
  const qlonglong job = addJob();
  ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.findA);
    core::session().FindA = c.findA;
    core::session().AccessoRapido = c.quick;
    QString focused, first;
    pickFromCard([&](frmVarie& w) {
      testsupport::activate(&w);
      focused = w.focusWidget() ? w.focusWidget()->objectName() : "";
      first = w.DatVarie->recordset()->field("CODDES").Value().toString();
      QTest::keyClick(w.GridVarie, Qt::Key_Escape);
    });
    EXPECT_EQ(focused, c.focused);
    EXPECT_EQ(first, c.first);
  }
  core::session().FindA = 2;
  core::session().AccessoRapido = false;
}

// The card's button follows the card: off while the job order is only viewed.
TEST_P(CodedLists, TheCardsButtonIsOffWhileTheJobOrderIsOnlyViewed) {
  const qlonglong job = addJob();
  ASSERT_NE(open(), nullptr);
  moveTo(job);
  clickTab(1);
  EXPECT_FALSE(window->Command8->isEnabled());
  doubleClickTab(1);
  ASSERT_EQ(window->BloccoRec(), -1);
  EXPECT_TRUE(window->Command8->isEnabled());
}

ZUMEL_BOTH_BACKENDS(CodedLists);

}  // namespace
