// The batch runs window reached from the started program's main window, on an installation
// the program made, on both backends: each tool of band "Contratti" opens the window in its
// mode (its key, Tag, caption, the controls it shows and the data controls its run reads),
// stays disabled while the window is open and comes back after it; the job orders' tool waits
// for the job-order area with its tooltip in the user's language; and deferred invoicing,
// chosen as a person does, invoices the delivery notes of two customers.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>

#include "accounting/frmCtFVA.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/formaperti.h"
#include "docengine/schema.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "tests/support/main_window.h"
#include "tests/support/widgets.h"

namespace {

namespace ui = platform::ui;
namespace db = platform::db;
using platform::db::Backend;

// One mode's tool: what the window it opens is.
struct ModeTool {
  const char* tool;
  const char* key;
  const char* tag;
  int caption;  // the window's caption message
  QStringList shown, hidden;
  const char* data;  // the data control the run reads, open when the window is
};

const ModeTool kModeTools[] = {
    {"Auto-Fatture Diff.",
     "Diciasette",
     "Auto-Fatture Diff.",
     9980,
     {"Frame2", "Check1", "Check2", "Check3", "Check11", "MaskEdBox5"},
     {"Combo1", "DBCombo1", "Frame3", "Combo5"},
     "DatMov"},
    {"Auto-Ric. Banc.",
     "Diciotto",
     "Auto-Ricevute Bancarie",
     9981,
     {"DBCombo1", "Frame3", "Check1", "MaskEdBox5"},
     {"Combo1", "Check2", "Check3", "Combo5"},
     "DatBanche"},
    {"Auto-Ricev. Fiscali",
     "Ventinove",
     "Auto-Ricev. Fiscali",
     9982,
     {"Frame2", "Check1", "Check2", "MaskEdBox5"},
     {"Combo1", "DBCombo1", "Frame3", "Combo5"},
     "DatMov"},
    {"Auto-Stampe Documenti",
     "Dicianove",
     "Auto-Stampe",
     9984,
     {"Combo1", "Label7", "Frame3", "Option1", "Option2"},
     {"Frame2", "Check11", "DBCombo1", "Option3"},
     "DatMov"},
};

class BatchToolsTest : public testsupport::LoggedInMainTest {
 protected:
  ui::Tool* tool(const char* name) const {
    return main->ActiveBarPrc->tool(QStringLiteral("Contratti"), QString::fromUtf8(name));
  }
  // Clicks the tool as a person does; the window it registered under `key`.
  QPointer<accounting::frmCtFVA> open(const char* name, const char* key) {
    ui::Dialogs::clearShown();
    testsupport::click(tool(name));
    testsupport::settle();
    return qobject_cast<accounting::frmCtFVA*>(core::formAperti().find(QString::fromLatin1(key)));
  }
  static void close(QPointer<accounting::frmCtFVA>& w) {
    ui::CloseWindow(w);
    testsupport::settle();
  }
};

TEST_P(BatchToolsTest, EachModesToolOpensTheWindowInItsModeOnceUntilItCloses) {
  const QString yy = core::session().AnnoSuff;
  for (const ModeTool& m : kModeTools) {
    SCOPED_TRACE(m.tool);
    ASSERT_NE(tool(m.tool), nullptr);
    ASSERT_TRUE(tool(m.tool)->enabled());
    QPointer<accounting::frmCtFVA> w = open(m.tool, m.key);
    ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_EQ(ui::Tag(w), QString::fromUtf8(m.tag));
    EXPECT_EQ(w->windowTitle(), core::DizionMsg(m.caption));
    for (const QString& name : m.shown)
      EXPECT_TRUE(testsupport::child<QWidget>(w, name)->isVisibleTo(w)) << name.toStdString();
    for (const QString& name : m.hidden)
      EXPECT_FALSE(testsupport::child<QWidget>(w, name)->isVisibleTo(w)) << name.toStdString();
    const db::DataControl* data =
        testsupport::child<db::DataControl>(w, QString::fromLatin1(m.data));
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->recordset() && data->recordset()->isOpen());
    if (QLatin1String(m.data) == QLatin1String("DatMov")) {
      // The year's sales invoices: the invoicing runs stand on the last one written.
      EXPECT_EQ(w->TabTesta, "tbMovFV" + yy);
      EXPECT_EQ(w->TabRighe, "tbMovvFV" + yy);
      EXPECT_TRUE(w->DatMovv->recordset() && w->DatMovv->recordset()->isOpen());
    } else {
      for (const char* column : {"RIFBANCA", "NOMINATIVO", "VALRB", "CSTRB"})
        EXPECT_NO_THROW(data->recordset()->field(QLatin1String(column))) << column;
    }
    EXPECT_FALSE(tool(m.tool)->enabled());
    close(w);
    EXPECT_EQ(core::formAperti().find(QString::fromLatin1(m.key)), nullptr);
    EXPECT_TRUE(tool(m.tool)->enabled());
  }
}

// The two printing modes share the window's key: either keeps both tools disabled.
TEST_P(BatchToolsTest, EitherPrintingWindowKeepsBothPrintingToolsDisabled) {
  for (const char* clicked : {"Auto-Stampe", "Auto-Stampe Documenti"}) {
    SCOPED_TRACE(clicked);
    QPointer<accounting::frmCtFVA> w = open(clicked, "Dicianove");
    ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_EQ(ui::Tag(w), QLatin1String(clicked) == QLatin1String("Auto-Stampe")
                              ? QStringLiteral("Auto-Stampe (Attività)")
                              : QStringLiteral("Auto-Stampe"));
    EXPECT_FALSE(tool("Auto-Stampe")->enabled());
    EXPECT_FALSE(tool("Auto-Stampe Documenti")->enabled());
    close(w);
    EXPECT_TRUE(tool("Auto-Stampe")->enabled());
    EXPECT_TRUE(tool("Auto-Stampe Documenti")->enabled());
  }
}

// The job orders' run comes with the job-order area: its tool opens the run's window once,
// in its mode, and another mode's window leaves it as it was.
TEST_P(BatchToolsTest, TheJobOrdersToolOpensItsRunWithTheJobOrderArea) {
  ui::Tool* t = tool("Auto-Commesse");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->enabled());
  QPointer<accounting::frmCtFVA> jobs = open("Auto-Commesse", "Tremiladieci");
  ASSERT_FALSE(jobs.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(ui::Tag(jobs), "Auto-Commesse");
  EXPECT_FALSE(t->enabled());
  close(jobs);
  EXPECT_EQ(core::formAperti().find(QStringLiteral("Tremiladieci")), nullptr);
  EXPECT_TRUE(t->enabled());
  QPointer<accounting::frmCtFVA> w = open("Auto-Fatture Diff.", "Diciasette");
  ASSERT_FALSE(w.isNull());
  close(w);
  EXPECT_TRUE(t->enabled());
}

// A user of the English dictionary reads the tools in English.
class EnglishUserBatchTools : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    ZUMEL_SKIP_WITHOUT_BACKEND(GetParam());
    program.start(GetParam(), [this] {
      // The user's dictionary language, as the users window stores it.
      auto ditte = program.inst->open(core::session().PathAltro + "DITTE.mdf");
      ditte->Execute("UPDATE tbUtenti SET DIZIONARIO = 'English'");
    });
  }
  void TearDown() override { program.stop(); }
  testsupport::LoggedInMain program;
};

TEST_P(EnglishUserBatchTools, CaptionsAreEnglish) {
  ASSERT_NE(program.main, nullptr);
  ui::ToolBands* bar = program.main->ActiveBarPrc;
  const std::pair<const char*, const char*> captions[] = {
      {"Auto-Fatture Diff.", "Deferred Auto-Invoices"},
      {"Auto-Ric. Banc.", "Auto Bank Receipts"},
      {"Auto-Ricev. Fiscali", "Auto-Invoices (Fiscal Receipts)"},
      {"Auto-Commesse", "Auto-Invoices (Job Orders)"},
      {"Auto-Stampe Documenti", "Auto-Prints (Documents)"}};
  for (const auto& [name, caption] : captions)
    EXPECT_EQ(bar->tool("Contratti", QString::fromUtf8(name))->caption(), caption) << name;
  // With the job-order area the job orders' run is there.
  EXPECT_TRUE(bar->tool("Contratti", "Auto-Commesse")->enabled());
}

// ---- Deferred invoicing of two customers' delivery notes ----------------------------------

class DeferredInvoicingFromTheMainWindow : public BatchToolsTest {
 protected:
  QVariant scalar(const db::ConnectionPtr& cn, const QString& sql, const QVariantList& p = {}) {
    return testsupport::scalar(*cn, sql, p);
  }
  // A customer as the customers' window saves one: code, name, payment terms.
  void customer(int code, const QString& name, const QVariant& payment) {
    clienti->Execute(
        "INSERT INTO tbClienti (CODICE, NOMINATIVO, CODICE_PAG, FATTRIEPC) VALUES (?, ?, ?, 0)",
        {code, name, payment});
  }
  // A sale delivery note of the main book with one row at 22 per cent (the rate and the
  // installation's VAT code 22), as a fulfilment writes it; its NUMERO_DOC.
  qlonglong note(int number, int code, const QString& name, const QVariant& payment,
                 const QVariant& causal, double amount) {
    auto h = db::Recordset::create();
    h->Open("SELECT * FROM " + noteTable + " WHERE 1 = 0", bolle, db::adOpenKeyset,
            db::adLockOptimistic);
    h->AddNew();
    const QVariantMap values{
        {"NUMERO", number},      {"NUMEROBIS", ""},  {"DATA", date},
        {"CODICE_CF", code},     {"NOMIN_CF", name}, {"CODICE_PAG", payment},
        {"CODICE_CAUS", causal}, {"TIPO_CAUS", "S"}, {"CLFR_CAUS", "C"},
        {"RUNDOC", 0},           {"TOTXXX", amount}, {"TOTIVA", amount * 0.22}};
    for (auto it = values.begin(); it != values.end(); ++it) h->field(it.key()) = it.value();
    h->Update();
    const qlonglong doc = h->field("NUMERO_DOC").Value().toLongLong();
    bolle->Execute("INSERT INTO " + rowTable +
                       " (NUMERO_DOC, NUMERO, DESCRIZION, QUANTITA, PREZZ_VEND, CODICE_IVA, "
                       "ALIQCOD, PERC_IND, NOFATT) VALUES (?, 0, ?, 1, ?, 22, 22, 0, 0)",
                   {doc, QString("Servizio " + name), amount});
    return doc;
  }

  db::ConnectionPtr bolle, clienti;
  QString noteTable, rowTable, date;
};

TEST_P(DeferredInvoicingFromTheMainWindow, TwoCustomersNotesBecomeAnInvoiceEach) {
  core::Session& s = core::session();
  const QString yy = s.AnnoSuff;
  date = s.DataLogin;
  auto varie = inst->open(s.PathAltro + "VARIE.mdf");
  // What a new installation holds: payment terms and the sale causal of delivery notes.
  const QVariant payment =
      scalar(varie, "SELECT MIN(CODICE_PAG) FROM tbPagam WHERE NUMERO_RATE > 0 AND CODICE_PAG > 0");
  ASSERT_FALSE(payment.isNull()) << "a new installation holds payment terms";
  const QVariant causal = scalar(varie,
                                 "SELECT MIN(CODICE_CAUS) FROM tbCausaliMg WHERE TIPOLOGIA = 'S' "
                                 "AND CLIENT_FORN = 'C' AND CAUSVEND <> 0");
  ASSERT_FALSE(causal.isNull()) << "a new installation holds the sale causal of delivery notes";
  clienti = inst->open(s.PathDitta + "CLIENTI.mdf");
  bolle = inst->open(s.PathDitta + "BOLLE.mdf");
  docengine::ensureDeliveryNoteTables(*bolle, QString(), yy);
  noteTable = "tbMov" + yy;
  rowTable = "tbMovv" + yy;
  customer(7, "Rossi Srl", payment);
  customer(8, "Bianchi Spa", payment);
  const qlonglong rossi = note(1, 7, "Rossi Srl", payment, causal, 100);
  const qlonglong bianchi = note(2, 8, "Bianchi Spa", payment, causal, 200);

  QPointer<accounting::frmCtFVA> w = open("Auto-Fatture Diff.", "Diciasette");
  ASSERT_FALSE(w.isNull()) << testsupport::boxTexts().join(" | ").toStdString();
  // The period typed as a person does: the working day alone, the box left with Tab.
  const QString day = w->MaskEdBox2->Text();
  testsupport::focusAndType(w->MaskEdBox1, w->MaskEdBox2->ClipText());
  QTest::keyClick(w->MaskEdBox1, Qt::Key_Tab);
  EXPECT_EQ(w->MaskEdBox1->Text(), day);
  EXPECT_EQ(w->MaskEdBox2->Text(), day);
  // "Esegue", confirmed twice (the run and the invoicing).
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->toolById(5));
  testsupport::settle();
  EXPECT_EQ(testsupport::boxTexts().size(), 2) << testsupport::boxTexts().join(" | ").toStdString();

  auto fatture = inst->open(s.PathDitta + "FATTURE.mdf");
  QSqlQuery q =
      fatture->exec("SELECT CODICE_CF, NOMIN_CF, CODICE_PAG, TOTXXX, TOTIVA FROM tbMovFV" + yy +
                    " ORDER BY NUMERO");
  QStringList invoices;
  while (q.next())
    invoices << q.value(0).toString() + "|" + q.value(1).toString().trimmed() + "|" +
                    QString::number(q.value(2).toInt() == payment.toInt()) + "|" +
                    QString::number(q.value(3).toDouble()) + "|" +
                    QString::number(q.value(4).toDouble());
  EXPECT_EQ(invoices, (QStringList{"7|Rossi Srl|1|100|22", "8|Bianchi Spa|1|200|44"}))
      << w->Text1->toPlainText().toStdString();
  // The results: a line per note, each with its customer, and the run's total.
  const QStringList lines = w->Text1->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3) << w->Text1->toPlainText().toStdString();
  EXPECT_TRUE(lines[0].contains("Rossi Srl")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].contains("Bianchi Spa")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].endsWith("366,00")) << lines[2].toStdString();
  EXPECT_EQ(scalar(fatture, "SELECT COUNT(*) FROM tbMovvFV" + yy + " WHERE DESCRIZION LIKE ?",
                   {"Servizio %"})
                .toInt(),
            2);
  for (qlonglong doc : {rossi, bianchi})
    EXPECT_EQ(
        scalar(bolle, "SELECT RUNDOC FROM " + noteTable + " WHERE NUMERO_DOC = ?", {doc}).toInt(),
        1)
        << doc;
  close(w);
}

ZUMEL_BOTH_BACKENDS(BatchToolsTest);
ZUMEL_BOTH_BACKENDS(EnglishUserBatchTools);
ZUMEL_BOTH_BACKENDS(DeferredInvoicingFromTheMainWindow);

}  // namespace
