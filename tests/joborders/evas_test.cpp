// "Evasione" of the job-order window on both backends, with the real fulfilment dialog: job
// orders made with "Nuova" fulfilled into delivery notes, invoices, receipts, movements and
// pro-forma invoices, quotes into job orders and customer orders; the entry checks and the
// refusals that write nothing; rows into an existing document; the notes into text rows; the
// postings of a sales invoice; the extra rows of the company's option file; a failure, or the
// program killed halfway, that leaves every catalog as it was; and two workstations, in
// processes of their own, fulfilling at once.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <functional>
#include <iostream>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "docengine/documents.h"
#include "docengine/numbering.h"
#include "docengine/schema.h"
#include "joborders/evascomm.h"
#include "orders/frmEvas.h"
#include "platform/db/connection.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "tests/joborders/job_window.h"
#include "tests/support/child_run.h"
#include "tests/support/locked_elsewhere.h"
#include "tests/support/write_probe.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using joborders::frmComm;
using orders::frmEvas;
using testsupport::boxTexts;

// Set in a child that plays another workstation: the installation's root and PostgreSQL
// database, the workstation's host name (none: this one's), the job order, the option, "at
// once" (wait for the
// word to start) or "killed", the step and the statement of that step to be killed at (a
// number from the step's first, or "COMMIT"), "1" for the journal on, and "quote" when the
// source is a quote; one a line.
constexpr char kWorkstationVariable[] = "ZUMEL_TEST_JOB_EVAS_WORKSTATION";

bool inWorkstation() { return qEnvironmentVariableIsSet(kWorkstationVariable); }

QStringList workstationGiven() {
  return qEnvironmentVariable(kWorkstationVariable).split(QLatin1Char('\n'));
}

class JobOrderEvas : public testsupport::JobOrderWindowTest {
 protected:
  void SetUp() override {
    if (inWorkstation())
      enterParentsInstallation();
    else
      JobOrderWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    core::Session& s = core::session();
    s.PNota = false;
    s.NoScPgCl = false;
    s.FiscMg = false;
    s.NumeroBis.clear();
    fatture = started.inst->open(s.PathDitta + "FATTURE.mdf");
    bolle = started.inst->open(s.PathDitta + "BOLLE.mdf");
    moviment = started.inst->open(s.PathDitta + "MOVIMENT.mdf");
    clienti = started.inst->open(s.PathDitta + "CLIENTI.mdf");
  }
  void TearDown() override {
    joborders::EvasComm::setStepObserver(nullptr);
    joborders::EvasComm::setTotalsHook(nullptr);
    fatture.reset();
    bolle.reset();
    moviment.reset();
    clienti.reset();
    if (!confFile.isEmpty()) QFile::remove(platform::fs::nativePath(confFile));
    JobOrderWindowTest::TearDown();
  }

  // A job order (or quote) made with "Nuova" and left; then the fields the card's customer
  // picker, notes box and totals write.
  qlonglong made(const QVariantMap& fields, const char* tool = "Commesse",
                 const char* key = "Tremila") {
    if (!window) open(tool, key);
    if (!window) return -1;
    if (window->SSTab1->Tab() != 0) clickTab(0);
    testsupport::click(this->tool("Nuova"));
    if (window->SSTab1->Tab() != 1) return -1;
    const qlonglong number = window->currentNumber();
    clickTab(0);
    QVariantMap all{{"CODICE_CF", 2},
                    {"NOMIN_CF", "BIANCHI COSTRUZIONI S.P.A."},
                    {"INDIRIZ_CF", "CORSO FRANCIA 45"},
                    {"CODICE_PAG", 2}};
    for (auto it = fields.begin(); it != fields.end(); ++it) all[it.key()] = it.value();
    QStringList sets;
    QVariantList params;
    for (auto it = all.begin(); it != all.end(); ++it) {
      sets << it.key() + " = ?";
      params << it.value();
    }
    params << number;
    commesse->Execute("UPDATE " + head() + " SET " + sets.join(", ") + " WHERE NUMERO_DOC = ?",
                      params);
    return number;
  }
  QString head() const { return table(window && window->kind() == 3001 ? "tbPrv" : "tbCom"); }
  QString rows() const { return table(window && window->kind() == 3001 ? "tbPrvv" : "tbComm"); }
  // An article row of the demo catalog as the rows grid writes it: the quantity, all of it
  // to deliver, the unit price and the row's amount.
  void row(qlonglong job, int article, const QString& code, double quantity, double price = 0) {
    commesse->Execute("INSERT INTO " + rows() +
                          " (NUMERO_DOC, TIPO, NUMERO, CODICE, DESCRIZION, UNITA_MIS1, QUANTITA, "
                          "QUANTITA1, QUANTITA2, PREZZ_VEND, PREZZ_SCONT, CODICE_IVA, ALIQCOD, "
                          "RUN, ESCL, DATACONS) VALUES (?, 'A', ?, ?, ?, 'NR', ?, ?, ?, ?, ?, 22, "
                          "22, 0, 0, ?)",
                      {job, article, code, code, quantity, quantity, quantity, quantity * price,
                       price, core::session().DataLogin});
  }

  // "Evasione" on the card of `number` (in view mode), the dialog played by `choose` and
  // confirmed with F2.
  void fulfil(qlonglong number, const std::function<void(frmEvas&)>& choose = {},
              bool confirm = true) {
    showCard(number);
    if (HasFatalFailure()) return;
    clickEvasione(choose, confirm);
  }
  // The card of `number` shown, the list read again first.
  void showCard(qlonglong number) {
    window->DatMov->recordset()->Requery();
    moveTo(number);
    clickTab(1);
    ASSERT_EQ(window->SSTab1->Tab(), 1);
    ASSERT_TRUE(tool("Evasione")->enabled());
  }
  void clickEvasione(const std::function<void(frmEvas&)>& choose, bool confirm = true) {
    ui::Dialogs::clearShown();
    shown = false;
    // A refused run shows no dialog: the script then has nothing to do.
    QTimer::singleShot(0, [this, choose, confirm] {
      auto* d = qobject_cast<frmEvas*>(QApplication::activeModalWidget());
      if (!d) return;
      shown = true;
      if (choose) choose(*d);
      QTest::keyClick(d, confirm ? Qt::Key_F2 : Qt::Key_Escape);
    });
    testsupport::click(tool("Evasione"));
    testsupport::settle();
  }
  static void option(frmEvas& d, int n) { testsupport::click(d.Opt(n)); }
  static void check(QCheckBox* box, bool on) {
    if (box->isChecked() != on) testsupport::click(box);
  }
  QStringList rowsOf(const db::ConnectionPtr& cn, const QString& table, qlonglong doc) {
    QSqlQuery q = cn->exec("SELECT CODICE, DESCRIZION, QUANTITA, PREZZ_VEND FROM " + table +
                               " WHERE NUMERO_DOC = ? ORDER BY SQZ",
                           {doc});
    QStringList out;
    while (q.next())
      out << q.value(0).toString().trimmed() + "|" + q.value(1).toString().trimmed() + "|" +
                 QString::number(q.value(2).toDouble()) + "|" +
                 QString::number(q.value(3).toDouble());
    return out;
  }
  QVariant scalar(const db::ConnectionPtr& cn, const QString& sql, const QVariantList& p = {}) {
    QSqlQuery q = cn->exec(sql, p);
    return q.next() ? q.value(0) : QVariant();
  }
  QVariant source(const char* column, qlonglong key) {
    return scalar(commesse, QString("SELECT %1 FROM %2 WHERE NUMERO_DOC = ?").arg(column, head()),
                  {key});
  }
  qlonglong count(const db::ConnectionPtr& cn, const QString& table) {
    return scalar(cn, "SELECT COUNT(*) FROM " + table).toLongLong();
  }
  QString closing(qlonglong number) const {
    return msg(43) + "\n\n" + msg(970) + QString::number(number) + "]";
  }
  QString fv() const { return docengine::docTable(10, yy); }
  QString fvRows() const { return docengine::docRowTable(10, yy); }
  void writeConf(const QString& text) {
    confFile = joborders::confEvasPath();
    QDir().mkpath(QFileInfo(platform::fs::nativePath(confFile)).path());
    QFile f(platform::fs::nativePath(confFile));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
  }

  // The child: the program started on the installation its parent made, logged in as its
  // parent was, on a workstation of its own.
  void enterParentsInstallation() {
    const QStringList given = workstationGiven();
    shell::registerModules();
    started.inst =
        std::make_unique<testsupport::TempInstallation>(GetParam(), given.value(0), given.value(1));
    ui::Dialogs::startScript();
    core::resetSession();
    db::Connection::clearPool();
    started.login.emplace(shell::setLoginShowHook,
                          testsupport::playedLogin(testsupport::confirmLogin));
    ASSERT_TRUE(shell::Main()) << boxTexts().join(" | ").toStdString();
    started.main = shell::mainWindow();
    ASSERT_NE(started.main, nullptr);
    if (!given.value(2).isEmpty()) core::session().NomeHost = given.value(2);
    yy = core::session().AnnoSuff;
    commesse = started.inst->open(core::session().PathDitta + "COMMESSE.mdf");
  }
  // The child's part: the job order's card, "Evasione" into the option with its rows; at once
  // with the other workstations, or killed at the statement given. It tells the boxes shown,
  // where each step began and where the run committed.
  void playWorkstation() {
    const QStringList given = workstationGiven();
    core::session().PNota = given.value(8) == "1";
    if (given.value(9) == QLatin1String("quote"))
      ASSERT_NE(open("Preventivi Produz.", "Tremilauno"), nullptr);
    else
      ASSERT_NE(open(), nullptr);
    showCard(given.value(3).toLongLong());
    ASSERT_FALSE(HasFatalFailure());
    int statements = 0, commitAt = 0;
    QString step, previous;
    const QString killStep = given.value(6), killAt = given.value(7);
    int stepAt = 0;
    joborders::EvasComm::setStepObserver([&](const QString& reached) {
      step = reached;
      std::cout << "STEP " << statements + 1 << ' ' << reached.toStdString() << std::endl;
      if (reached == killStep) stepAt = statements + 1;
    });
    db::setStatementObserver([&](const QString& sql) {
      ++statements;
      const bool commit = sql.trimmed().startsWith(QLatin1String("COMMIT"), Qt::CaseInsensitive);
      // The run's own commit comes after its rows, and is no commit of the lock registry.
      const bool registry = previous.startsWith(QLatin1String("INSERT INTO tbLocks")) ||
                            previous.startsWith(QLatin1String("DELETE FROM tbLocks"));
      if (commit && commitAt == 0 && !registry &&
          (step == "Moviment store ..." || step == "Finantial accounting ..."))
        commitAt = statements;
      previous = sql;
      if (stepAt == 0) return;
      if (killAt == QLatin1String("COMMIT") ? commit && commitAt == statements
                                            : statements == stepAt + killAt.toInt() - 1) {
        std::cout << "KILLED " << statements << ' ' << sql.left(60).toStdString() << std::endl;
        ::raise(SIGKILL);
      }
    });
    if (given.value(5) == QLatin1String("at once")) {
      std::cout << "\nready\n" << std::flush;
      std::string go;
      std::getline(std::cin, go);
    }
    const int option = given.value(4).toInt();
    clickEvasione([option](frmEvas& d) {
      JobOrderEvas::option(d, option);
      check(d.Check(4), true);
    });
    db::setStatementObserver(nullptr);
    joborders::EvasComm::setStepObserver(nullptr);
    std::cout << "COMMIT " << commitAt << '\n';
    for (const QString& text : boxTexts()) std::cout << "BOX " << text.toStdString() << '\n';
    std::cout << "\nfulfilled\n" << std::flush;
  }
  // What a child's run told: where each step began and the boxes it showed.
  static QStringList toldBoxes(const QString& output) {
    QStringList out;
    for (const QString& line : output.split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("BOX "))) out << line.mid(4);
    return out;
  }
  static int toldStep(const QString& output, const QString& step) {
    for (const QString& line : output.split(QLatin1Char('\n')))
      if (line.startsWith(QLatin1String("STEP ")) && line.section(QLatin1Char(' '), 2) == step)
        return line.section(QLatin1Char(' '), 1, 1).toInt();
    return 0;
  }
  // A workstation of its own for this test run again in a child.
  QStringList workstation(const QString& host, qlonglong job, int option, const QString& how,
                          const QString& step = QString(), const QString& at = QString()) const {
    return {started.inst->rootDir(),
            started.inst->pgDatabase(),
            host,
            QString::number(job),
            QString::number(option),
            how,
            step,
            at,
            core::session().PNota ? QStringLiteral("1") : QStringLiteral("0")};
  }
  // Every row of the tables of `cn`'s catalog, in an order of their own.
  QStringList contents(const db::ConnectionPtr& cn) {
    const bool pg = started.inst->backend() == db::Backend::PostgreSQL;
    QStringList tables;
    {
      QSqlQuery q = pg ? cn->exec(
                             "SELECT table_name FROM information_schema.tables WHERE "
                             "table_schema = ? AND table_type = 'BASE TABLE'",
                             {cn->DefaultDatabase().toLower()})
                       : cn->exec(
                             "SELECT name FROM sqlite_master WHERE type = 'table' AND name "
                             "NOT LIKE 'sqlite%'");
      while (q.next()) tables << q.value(0).toString().toLower();
    }
    tables.sort();
    QStringList out;
    for (const QString& table : tables) {
      QSqlQuery q = cn->exec("SELECT * FROM " + table);
      QStringList rowsOf;
      while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
          cells << q.record().fieldName(i).toUpper() + "=" + q.value(i).toString();
        rowsOf << table + ": " + cells.join('|');
      }
      rowsOf.sort();
      out << rowsOf;
    }
    return out;
  }

  db::ConnectionPtr fatture, bolle, moviment, clienti;
  QString confFile;
  bool shown = false;
};

// The road: a job order with two article rows into a delivery note of the main book: the
// note numbered after the last one with the rows and the causal, the stock taken, the job
// order fulfilled with its annotation, and the closing message with the new number.
TEST_P(JobOrderEvas, DeliveryNoteOfTheMainBookTakesTheRowsAndMarksTheJobOrder) {
  const qlonglong job = made({{"ANNOTAZ", "Consegna"}});
  ASSERT_GT(job, 0) << boxTexts().join(" | ").toStdString();
  row(job, 1, "CAVO-3G15", 10, 1.5);
  row(job, 2, "INT-10A", 2, 4.9);
  const QString dn = docengine::deliveryNoteTable(QString(), yy);
  docengine::ensureDeliveryNoteTables(*bolle, QString(), yy);
  bolle->Execute("INSERT INTO " + dn + " (NUMERO, NUMEROBIS, DATA, CODICE_CF) VALUES (7, '', ?, 1)",
                 {core::session().DataLogin});
  const double before = scalar(started.inst->open(core::session().PathDitta + "ARTICOLI.mdf"),
                               "SELECT QUANTITA FROM tbArt WHERE NUMERO = 1")
                            .toDouble();
  fulfil(job, [](frmEvas& d) {
    option(d, 1);
    check(d.Check(4), true);
  });
  ASSERT_TRUE(shown);
  const QStringList told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_EQ(told.last(), closing(8)) << told.join(" | ").toStdString();
  const qlonglong doc =
      scalar(bolle, "SELECT NUMERO_DOC FROM " + dn + " WHERE NUMERO = 8").toLongLong();
  ASSERT_GT(doc, 0);
  EXPECT_EQ(rowsOf(bolle, docengine::deliveryNoteRowTable(QString(), yy), doc),
            (QStringList{"CAVO-3G15|CAVO-3G15|10|15", "INT-10A|INT-10A|2|9.8"}));
  EXPECT_EQ(scalar(bolle, "SELECT CODICE_CAUS FROM " + dn + " WHERE NUMERO_DOC = ?", {doc}).toInt(),
            5);
  EXPECT_EQ(scalar(bolle, "SELECT CODICE_CF FROM " + dn + " WHERE NUMERO_DOC = ?", {doc}).toInt(),
            2);
  EXPECT_EQ(source("RUNDOC", job).toInt(), 1);
  EXPECT_NE(source("CNT", job).toInt(), 0);
  EXPECT_EQ(source("EVASO", job).toString().trimmed(), core::CodedStored(12, 1));
  EXPECT_EQ(source("ANNOTAZ", job).toString(),
            "Consegna" + msg(946) + "8 " + msg(1101) + " " +
                docengine::maskedDate(core::session().DataLogin) + "-");
  const double after = scalar(started.inst->open(core::session().PathDitta + "ARTICOLI.mdf"),
                              "SELECT QUANTITA FROM tbArt WHERE NUMERO = 1")
                           .toDouble();
  EXPECT_DOUBLE_EQ(after, before - 10);
  // Fulfilled, it is refused the next time.
  fulfil(job);
  EXPECT_FALSE(shown);
  EXPECT_EQ(boxTexts(), QStringList{msg(664)});

  // An annotation of 55 characters: the joined text loses everything up to its first "-",
  // and the first 60 characters of the rest are kept.
  const QString x(51, QLatin1Char('x'));
  const qlonglong second = made({{"ANNOTAZ", QString("Rif-" + x)}});
  row(second, 1, "CAVO-3G15", 1, 1.5);
  fulfil(second, [](frmEvas& d) { option(d, 3); });
  EXPECT_EQ(source("ANNOTAZ", second).toString(), x + msg(1328).left(9));
}

// A catalog of the run that cannot be reached (a file gone from the data tree) stops the run
// while it holds nothing: the other workstations keep writing the target's catalog all the
// time the run retries and asks whether to try again, and nothing is written.
TEST_P(JobOrderEvas, AnUnreachableCatalogStopsTheRunBeforeItLocksAnything) {
  if (GetParam() != testsupport::Backend::SQLite)
    GTEST_SKIP() << "a catalog made unreachable by its file";
  const qlonglong job = made({});
  ASSERT_GT(job, 0) << boxTexts().join(" | ").toStdString();
  row(job, 1, "CAVO-3G15", 10, 1.5);
  const QString dn = docengine::deliveryNoteTable(QString(), yy);
  docengine::ensureDeliveryNoteTables(*bolle, QString(), yy);
  const core::Session& s = core::session();
  const QString anniFile = platform::fs::nativePath(s.PathDitta + "ANNI.mdf");
  QFile::remove(anniFile);
  ASSERT_FALSE(QFileInfo::exists(anniFile));
  ASSERT_TRUE(QDir().mkpath(anniFile));
  // Another workstation's writer of the target catalog, which never waits.
  testsupport::WriteProbe probe(platform::fs::nativePath(s.PathDitta + "BOLLE.mdf"),
                                "jobevas-other-writer");
  ASSERT_TRUE(probe.opened());
  probe.start();
  ui::Dialogs::queueAnswer(ui::vbNo);  // not again
  fulfil(job, [](frmEvas& d) { option(d, 1); });
  probe.stop();
  EXPECT_TRUE(shown);
  EXPECT_GT(probe.tries, 0);
  EXPECT_EQ(probe.refused, 0);
  EXPECT_EQ(ui::Dialogs::pendingAnswers(), 0);
  EXPECT_EQ(scalar(bolle, "SELECT COUNT(*) FROM " + dn).toInt(), 0);
  EXPECT_EQ(source("RUNDOC", job).toInt(), 0);
}

// A delivery note in book 2 goes to that book's tables; a cash receipt is numbered after the
// latest-dated receipt, whatever the numbers of the others.
TEST_P(JobOrderEvas, TheBookAndTheNumberOfTheNewDocument) {
  // Book 2 beside the main book of a new installation, as the books window adds it.
  bolle->Execute("INSERT INTO " + docengine::deliveryBooksTable(yy) +
                 " (CODICE, TIPO) VALUES ('2', 'Conto visione')");
  const qlonglong job = made({});
  ASSERT_GT(job, 0);
  row(job, 1, "CAVO-3G15", 1, 1.5);
  fulfil(job, [](frmEvas& d) {
    option(d, 1);
    ui::Tool& books = d.ActiveBarPrc()->band(core::kBand)->at("Bollettari");
    auto* box = qobject_cast<QComboBox*>(books.widget());
    ASSERT_NE(box, nullptr);
    ASSERT_GE(box->count(), 2);
    box->setCurrentIndex(1);
    Q_EMIT box->activated(1);
  });
  const QStringList told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_EQ(told.last(), closing(1)) << told.join(" | ").toStdString();
  EXPECT_EQ(count(bolle, docengine::deliveryNoteTable("2", yy)), 1);
  EXPECT_EQ(count(bolle, docengine::deliveryNoteRowTable("2", yy)), 1);
  db::schema::ensureTable(*bolle, docengine::deliveryNoteTable(QString(), yy));
  EXPECT_EQ(count(bolle, docengine::deliveryNoteTable(QString(), yy)), 0);

  // Receipt 5 is older than receipt 3; the new one has no series, though the others have one
  // and the company gives a default series.
  const QString sc = docengine::docTable(60, yy);
  const QDate today = docengine::documentDate(core::session().DataLogin);
  fatture->Execute(
      "INSERT INTO " + sc + " (NUMERO, NUMEROBIS, DATA) VALUES (5, 'X', ?), (3, 'X', ?)",
      {today.addDays(-20).toString("ddMMyy"), today.addDays(-2).toString("ddMMyy")});
  const qlonglong second = made({});
  row(second, 1, "CAVO-3G15", 1, 1.5);
  core::session().NumeroBis = "B";
  fulfil(second, [](frmEvas& d) { option(d, 7); });
  core::session().NumeroBis.clear();
  EXPECT_EQ(boxTexts().value(0), closing(4)) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(scalar(fatture, "SELECT COALESCE(NUMEROBIS, '') FROM " + sc + " WHERE NUMERO = 4")
                .toString()
                .trimmed(),
            "");
}

// The entry checks: each case is refused with its message before the dialog, or (payment 0
// answered No, the dialog left with Esc) ends with nothing written.
TEST_P(JobOrderEvas, EntryChecksRefuseBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    QVariantMap fields;
    QStringList told;
    bool dialog;
    bool escape;
  };
  const Case cases[] = {
      {"fulfilled", {{"RUNDOC", 1}}, {msg(664)}, false, false},
      {"cancelled", {{"EVASO", "AN"}}, {msg(664)}, false, false},
      {"suspended", {{"EVASO", "SP"}}, {msg(664)}, false, false},
      {"cancelled in English", {{"EVASO", "CN"}}, {msg(664)}, false, false},
      {"no name though fulfilled", {{"RUNDOC", 1}, {"NOMIN_CF", "  "}}, {msg(89)}, false, false},
      {"payment 0 answered No", {{"CODICE_PAG", 0}}, {msg(208) + "\n" + msg(126)}, false, false},
      {"dialog left with Esc", {}, {}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const qlonglong job = made(c.fields);
    ASSERT_GT(job, 0);
    row(job, 1, "CAVO-3G15", 1);
    const qlonglong invoices = count(fatture, fv());
    if (QString(c.name).startsWith("payment")) ui::Dialogs::queueAnswer(ui::vbNo);
    fulfil(
        job, [](frmEvas& d) { option(d, 2); }, !c.escape);
    EXPECT_EQ(shown, c.dialog);
    EXPECT_EQ(boxTexts(), c.told);
    EXPECT_EQ(count(fatture, fv()), invoices);
    EXPECT_EQ(source("RUNDOC", job).toInt(), c.fields.value("RUNDOC").toInt());
    // The source was not locked: a second workstation takes it.
    testsupport::LockedElsewhere other(
        commesse, "SELECT * FROM " + head() + " WHERE NUMERO_DOC = " + QString::number(job));
    EXPECT_TRUE(other.locked());
  }
}

// Notes of three wrapped lines with "Trasferisci Note" and without rows: three text rows, the
// first priced at the quote value with quantity 1, and no job-order rows; the stored notes
// with their apostrophes stay byte for byte and the card's box still shows ANNOTAZ. Without
// notes one priced row of message 880; with both boxes the unpriced notes, an empty row and
// the job order's rows.
TEST_P(JobOrderEvas, NotesBecomeTextRowsOrTheLumpSumRow) {
  const QString notes = QString("Fornitura dell'impianto elettrico completo ") +
                        "per l'edificio di via Roma con quadro generale, " +
                        "collaudo finale e certificazione.";
  struct Case {
    const char* name;
    QString notes;
    bool rows;
    QVariantMap fields;
    QStringList expected;
  };
  const Case cases[] = {
      {"notes, no rows",
       notes,
       false,
       {{"PREVENTIVO", 200}, {"CAMBIO", 1}},
       // Wrapped at the notes box's 58 characters, each row its first 50.
       {"|Fornitura dell`impianto elettrico completo per l`e|1|200",
        "|di via Roma con quadro generale, collaudo finale e|0|0", "|certificazione.|0|0"}},
      {"notes at consumption",
       notes.left(40),
       false,
       {{"PREVENTIVO", 200}, {"PREVCONS", 1}, {"TOTLXXX", 30}, {"TOTXXX", 70}, {"CAMBIO", 2}},
       {"|Fornitura dell`impianto elettrico comple|1|200"}},
      {"no notes",
       QString(),
       false,
       {{"PREVENTIVO", 50}, {"CAMBIO", 1}},
       {"|" + msg(880) + "|1|50"}},
      {"notes and rows",
       notes.left(40),
       true,
       {{"PREVENTIVO", 200}, {"CAMBIO", 1}},
       {"|Fornitura dell`impianto elettrico comple|0|0", "||0|0", "CAVO-3G15|CAVO-3G15|4|6"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QVariantMap fields = c.fields;
    fields["ANNOTAZ1"] = c.notes.isEmpty() ? QVariant() : QVariant(c.notes);
    fields["ANNOTAZ"] = "Nota breve";
    const qlonglong job = made(fields);
    ASSERT_GT(job, 0);
    row(job, 1, "CAVO-3G15", 4, 1.5);
    fulfil(job, [&](frmEvas& d) {
      // The company has no option file: its tool stays off.
      EXPECT_FALSE(d.ActiveBarPrc()->band(core::kBand)->at("NoteCampo").enabled());
      option(d, 2);
      check(d.Check(2), true);
      check(d.Check(4), c.rows);
    });
    const QStringList told = boxTexts();
    ASSERT_FALSE(told.isEmpty());
    ASSERT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
    const qlonglong doc = scalar(fatture, "SELECT MAX(NUMERO_DOC) FROM " + fv()).toLongLong();
    EXPECT_EQ(rowsOf(fatture, fvRows(), doc), c.expected);
    if (!c.notes.isEmpty()) {
      EXPECT_EQ(source("ANNOTAZ1", job).toString(), c.notes);
    }
    // The card's notes box is still bound to the short notes.
    EXPECT_EQ(ui::FieldBinding::of(window->RichTextBox1)->DataField(), "ANNOTAZ");
  }
  // The lump sum is in the invoice's totals.
  const qlonglong first = scalar(fatture, "SELECT MIN(NUMERO_DOC) FROM " + fv()).toLongLong();
  EXPECT_DOUBLE_EQ(
      scalar(fatture, "SELECT TOTXXX FROM " + fv() + " WHERE NUMERO_DOC = ?", {first}).toDouble(),
      200);
}

// After a run that cut the notes into rows (a pro-forma invoice, which leaves the job order
// open), the card's notes box still edits the short notes: typed into and saved, they hold the
// new text, and the long notes with their apostrophes stay byte for byte.
TEST_P(JobOrderEvas, TheCardsNotesBoxStillEditsTheShortNotesAfterARun) {
  const QString notes = QString("L'impianto dell'edificio, con l'apostrofo.");
  const qlonglong job = made({{"ANNOTAZ1", notes}, {"ANNOTAZ", "Nota breve"}});
  ASSERT_GT(job, 0);
  row(job, 1, "CAVO-3G15", 1, 1.5);
  fulfil(job, [](frmEvas& d) {
    option(d, 6);
    check(d.Check(2), true);
    check(d.Check(4), false);
  });
  const QStringList told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  ASSERT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
  ASSERT_EQ(source("RUNDOC", job).toInt(), 0);
  doubleClickTab(1);
  ASSERT_EQ(window->BloccoRec(), -1) << boxTexts().join(" | ").toStdString();
  window->RichTextBox1->setFocus();
  QTest::keyClick(window->RichTextBox1, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(window->RichTextBox1, "Nota nuova");
  clickTab(0);
  EXPECT_EQ(window->BloccoRec(), 0);
  const QString saved = source("ANNOTAZ", job).toString();
  EXPECT_TRUE(saved.contains("Nota nuova")) << saved.toStdString();
  EXPECT_FALSE(saved.contains("Nota breve")) << saved.toStdString();
  EXPECT_EQ(source("ANNOTAZ1", job).toString(), notes);
}

// A job order whose totals are to be recalculated (a header dialog changed it and checked
// "Ricalcolo Mov.to") has them recalculated before it is read: the lump-sum row takes the new
// value.
TEST_P(JobOrderEvas, TotalsToRecalculateAreRecalculatedFirst) {
  const qlonglong job = made({{"PREVENTIVO", 10}, {"CAMBIO", 1}});
  ASSERT_GT(job, 0);
  int calls = 0;
  joborders::EvasComm::setTotalsHook([&](frmComm& w) {
    ++calls;
    commesse->Execute("UPDATE " + head() + " SET PREVENTIVO = 80 WHERE NUMERO_DOC = ?",
                      {w.currentNumber()});
  });
  window->DatMov->recordset()->Requery();
  moveTo(job);
  clickTab(1);
  window->setRecalculate();
  ASSERT_TRUE(tool("Ricalcolo Mov.to")->checked());
  fulfil(job, [](frmEvas& d) {
    option(d, 2);
    check(d.Check(2), true);
    check(d.Check(4), false);
  });
  EXPECT_EQ(calls, 1);
  const qlonglong doc = scalar(fatture, "SELECT MAX(NUMERO_DOC) FROM " + fv()).toLongLong();
  EXPECT_EQ(rowsOf(fatture, fvRows(), doc), QStringList{"|" + msg(880) + "|1|80"});
}

// The targets of the job-order options: each document lands in its table with its number;
// a pro-forma leaves the job order unmarked and a cash receipt has no series and no rows.
TEST_P(JobOrderEvas, EachOptionWritesItsTargetTable) {
  struct Case {
    int option;
    QString database;
    QString headTable;
    bool marked;
  };
  const core::Session& s = core::session();
  const Case cases[] = {
      {2, "FATTURE", docengine::docTable(10, yy), true},
      {3, "MOVIMENT", docengine::movementTable(yy), true},
      {4, "FATTURE", docengine::docTable(13, yy), true},
      {5, "FATTURE", docengine::docTable(33, yy), true},
      {6, "DOCTRANSF", "tbMov", false},
      {7, "FATTURE", docengine::docTable(60, yy), true},
      {8, "FATTURE", docengine::docTable(16, yy), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    auto cn = started.inst->open((c.database == "DOCTRANSF" ? s.PathAltro : s.PathDitta) +
                                 c.database + ".mdf");
    // The pro-forma invoices' tables come with the installation; the others with the run.
    if (c.database != "DOCTRANSF") db::schema::ensureTable(*cn, c.headTable);
    const qlonglong before = count(cn, c.headTable);
    const qlonglong job = made({{"NUMEROBIS", ""}});
    ASSERT_GT(job, 0);
    row(job, 1, "CAVO-3G15", 1, 1.5);
    fulfil(job, [&](frmEvas& d) {
      option(d, c.option);
      check(d.Check(4), false);
      check(d.Check(2), true);
    });
    const QStringList told = boxTexts();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
    EXPECT_EQ(count(cn, c.headTable), before + 1);
    EXPECT_EQ(source("RUNDOC", job).toInt(), c.marked ? 1 : 0);
    if (c.option == 7) {
      const qlonglong doc = scalar(cn, "SELECT MAX(NUMERO_DOC) FROM " + c.headTable).toLongLong();
      EXPECT_EQ(count(cn, docengine::docRowTable(60, yy)), 0);
      EXPECT_TRUE(
          scalar(cn, "SELECT NUMEROBIS FROM " + c.headTable + " WHERE NUMERO_DOC = ?", {doc})
              .toString()
              .trimmed()
              .isEmpty());
    }
  }
}

// An existing target of another customer, "Ultimo Documento" on an empty table, and a date
// before the last delivery note's: refused with their messages, nothing written.
TEST_P(JobOrderEvas, UnfitTargetsAreRefused) {
  const QString dn = docengine::deliveryNoteTable(QString(), yy);
  docengine::ensureDeliveryNoteTables(*bolle, QString(), yy);
  fatture->Execute("DELETE FROM " + fv());
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<void(frmEvas&)> choose;
    int message;
  };
  // An invoice of the customer and payment given, and the dialog choosing it by its number.
  const auto invoice = [this](int number, int customer, int payment) -> std::function<void()> {
    return [this, number, customer, payment] {
      fatture->Execute("INSERT INTO " + fv() +
                           " (NUMERO, NUMEROBIS, DATA, CODICE_CF, CODICE_PAG) VALUES (?, '', ?, "
                           "?, ?)",
                       {number, core::session().DataLogin, customer, payment});
    };
  };
  const auto byNumber = [](int number) -> std::function<void(frmEvas&)> {
    return [number](frmEvas& d) {
      option(d, 2);
      check(d.Check(1), true);
      testsupport::focusAndType(d.MaskEdBox19(), QString::number(number));
    };
  };
  const Case cases[] = {
      {"last document of an empty table", [] {},
       [](frmEvas& d) {
         option(d, 2);
         check(d.Check(1), true);
         check(d.Check(3), true);
       },
       666},
      {"existing of another customer", invoice(4, 1, 2), byNumber(4), 666},
      {"existing of another payment", invoice(5, 2, 7), byNumber(5), 666},
      {"date before the last delivery note",
       [&] {
         // The last delivery note is dated a month after the working date.
         const QDate later = docengine::documentDate(core::session().DataLogin).addDays(30);
         bolle->Execute("INSERT INTO " + dn + " (NUMERO, NUMEROBIS, DATA) VALUES (3, '', ?)",
                        {later.toString("ddMMyy")});
       },
       [](frmEvas& d) { option(d, 1); }, 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    const qlonglong job = made({});
    ASSERT_GT(job, 0);
    row(job, 1, "CAVO-3G15", 1);
    const qlonglong invoices = count(fatture, fv()), notes = count(bolle, dn);
    fulfil(job, c.choose);
    EXPECT_EQ(boxTexts(), QStringList{msg(c.message)});
    EXPECT_EQ(count(fatture, fv()), invoices);
    EXPECT_EQ(count(bolle, dn), notes);
    EXPECT_EQ(source("RUNDOC", job).toInt(), 0);
  }
}

// Rows into an existing invoice of the job order's customer and payment, chosen by its number
// or as the last one: the invoice keeps its header and gains the rows, the closing message
// gives no new number, and the job order is fulfilled with its annotation as it was.
TEST_P(JobOrderEvas, RowsGoIntoAnExistingDocumentOfTheCustomer) {
  fatture->Execute("DELETE FROM " + fv());
  struct Case {
    const char* name;
    std::function<void(frmEvas&)> choose;
  };
  const Case cases[] = {
      {"by its number",
       [](frmEvas& d) {
         testsupport::focusAndType(d.MaskEdBox19(), "9");
         QTest::keyClick(d.MaskEdBox19(), Qt::Key_Tab);
       }},
      {"the last one", [](frmEvas& d) { check(d.Check(3), true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fatture->Execute("DELETE FROM " + fvRows());
    fatture->Execute("DELETE FROM " + fv());
    fatture->Execute("INSERT INTO " + fv() +
                         " (NUMERO, NUMEROBIS, DATA, CODICE_CF, CODICE_PAG, NOTE) VALUES "
                         "(9, '', ?, 2, 2, 'Fattura aperta')",
                     {core::session().DataLogin});
    const qlonglong doc = scalar(fatture, "SELECT NUMERO_DOC FROM " + fv()).toLongLong();
    const qlonglong job = made({{"ANNOTAZ", "Prima"}});
    ASSERT_GT(job, 0);
    row(job, 1, "CAVO-3G15", 2, 1.5);
    fulfil(job, [&](frmEvas& d) {
      option(d, 2);
      check(d.Check(4), true);
      check(d.Check(1), true);
      c.choose(d);
    });
    EXPECT_EQ(boxTexts(), QStringList{closing(0)});
    EXPECT_EQ(count(fatture, fv()), 1);
    EXPECT_EQ(rowsOf(fatture, fvRows(), doc), QStringList{"CAVO-3G15|CAVO-3G15|2|3"});
    EXPECT_EQ(scalar(fatture, "SELECT NOTE FROM " + fv()).toString().trimmed(), "Fattura aperta");
    EXPECT_EQ(source("RUNDOC", job).toInt(), 1);
    EXPECT_EQ(source("ANNOTAZ", job).toString().trimmed(), "Prima");
  }
}

// A customer name not in the customer master: message 70, Yes creates the customer with the
// company's defaults and its code goes on the invoice and on the job order.
TEST_P(JobOrderEvas, AnUnknownCustomerIsCreatedOnYes) {
  const qlonglong job = made({{"CODICE_CF", 0},
                              {"NOMIN_CF", "VERDI D'ANGELO SRL"},
                              {"PARTIVA_CF", "IT12345678901234567"}});
  ASSERT_GT(job, 0);
  row(job, 1, "CAVO-3G15", 1, 1.5);
  ui::Dialogs::queueAnswer(ui::vbYes);
  fulfil(job, [](frmEvas& d) {
    option(d, 2);
    check(d.Check(4), true);
  });
  const QStringList told = boxTexts();
  ASSERT_GE(told.size(), 2) << told.join(" | ").toStdString();
  EXPECT_EQ(told.first(), msg(70));
  const QVariant code =
      scalar(clienti, "SELECT CODICE FROM tbClienti WHERE NOMINATIVO = ?", {"VERDI D'ANGELO SRL"});
  ASSERT_TRUE(code.isValid());
  EXPECT_EQ(scalar(clienti, "SELECT PART_IVA FROM tbClienti WHERE CODICE = ?", {code})
                .toString()
                .trimmed(),
            "IT12345678901234");
  EXPECT_EQ(scalar(clienti, "SELECT GESTPART FROM tbClienti WHERE CODICE = ?", {code}).toInt(), 1);
  const qlonglong doc = scalar(fatture, "SELECT MAX(NUMERO_DOC) FROM " + fv()).toLongLong();
  EXPECT_EQ(scalar(fatture, "SELECT CODICE_CF FROM " + fv() + " WHERE NUMERO_DOC = ?", {doc}),
            code);
  EXPECT_EQ(source("CODICE_CF", job).toLongLong(), code.toLongLong());
}

// A failure after the rows step (a stock row held by another workstation) rolls the whole run
// back: every table the run writes is as before, with the error box naming the step.
TEST_P(JobOrderEvas, AFailureLeavesEveryCatalogAsItWas) {
  const qlonglong job = made({{"ANNOTAZ", "Prima"}});
  ASSERT_GT(job, 0);
  row(job, 1, "CAVO-3G15", 3, 1.5);
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  const auto snapshot = [&] {
    return QStringList{
        QString::number(count(fatture, fv())),
        QString::number(count(fatture, fvRows())),
        source("ANNOTAZ", job).toString(),
        source("RUNDOC", job).toString(),
        scalar(articoli, "SELECT QUANTITA FROM tbArt WHERE NUMERO = 1").toString(),
        scalar(commesse, "SELECT SUM(QUANTITA2) FROM " + rows() + " WHERE NUMERO_DOC = ?", {job})
            .toString()};
  };
  const QStringList before = snapshot();
  {
    testsupport::LockedElsewhere held(articoli, "SELECT * FROM tbArt WHERE NUMERO = 1");
    ASSERT_TRUE(held.locked());
    fulfil(job, [](frmEvas& d) {
      option(d, 2);
      check(d.Check(4), true);
    });
  }
  const QStringList told = boxTexts();
  EXPECT_FALSE(told.isEmpty());
  for (const QString& t : told) EXPECT_FALSE(t.startsWith(msg(43))) << t.toStdString();
  EXPECT_EQ(snapshot(), before);
}

// With the journal on: a sales invoice gets its journal entry, VAT register rows and payment
// schedule in the run; a fiscal receipt gets no schedule; an accompanying invoice with NoScPgCl
// the postings and no schedule.
TEST_P(JobOrderEvas, InvoicesArePostedToTheJournal) {
  core::Session& s = core::session();
  auto pn = started.inst->open(s.PathDitta + "CONTABPN.mdf");
  auto anni = started.inst->open(s.PathDitta + "ANNI.mdf");
  struct Case {
    const char* name;
    int option;
    QString table;
    bool noSchedule;
    bool journal;
    bool schedule;
  };
  // A new company's causal of the fiscal receipts (34) is a document that is not posted.
  const Case cases[] = {
      {"sales invoice", 2, docengine::docTable(10, yy), false, true, true},
      {"fiscal receipt", 8, docengine::docTable(16, yy), false, false, false},
      {"accompanying invoice without schedules", 4, docengine::docTable(13, yy), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.PNota = true;
    s.NoScPgCl = c.noSchedule;
    const qlonglong job = made({});
    ASSERT_GT(job, 0);
    row(job, 1, "CAVO-3G15", 10, 1.5);
    const qlonglong entries = count(pn, "tbPNota" + yy), vat = count(pn, "tbRegIva" + yy),
                    instalments = count(anni, "tbSosp");
    fulfil(job, [&](frmEvas& d) {
      option(d, c.option);
      check(d.Check(4), true);
    });
    s.PNota = false;
    s.NoScPgCl = false;
    const QStringList told = boxTexts();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
    auto fat = fatture;
    const qlonglong doc = scalar(fat, "SELECT MAX(NUMERO_DOC) FROM " + c.table).toLongLong();
    EXPECT_DOUBLE_EQ(
        scalar(fat, "SELECT TOTXXX FROM " + c.table + " WHERE NUMERO_DOC = ?", {doc}).toDouble(),
        15);
    EXPECT_EQ(count(pn, "tbPNota" + yy) > entries, c.journal);
    EXPECT_EQ(count(pn, "tbRegIva" + yy) > vat, c.journal);
    EXPECT_EQ(count(anni, "tbSosp") > instalments, c.schedule);
  }
}

// The company's option file as a table of cases: a line ending right after "--", a line
// without "--", comments, a tenth line.
TEST(JobOrderConfEvas, LinesOfTheOptionFile) {
  const QStringList lines{
      "# comment", "Colore--CNC", "Senza trattini", "Vuoto--", "--SCHEMA1", "e--", "f--", "g--",
      "h--",       "i--",         "decimo--X"};
  const QList<joborders::ConfEvasLine> read = joborders::confEvasLines(lines);
  ASSERT_EQ(read.size(), 9);
  struct Case {
    int n;
    QString caption;
    QString tag;
    bool set;
  };
  const Case cases[] = {{0, "Colore", "CNC", true},
                        {1, "", "", false},
                        {2, "Vuoto", "", true},
                        {3, "", "SCHEMA1", true},
                        {8, "i", "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(read[c.n].caption, c.caption);
    EXPECT_EQ(read[c.n].tag, c.tag);
    EXPECT_EQ(read[c.n].set, c.set);
  }
}

// The option rows: a checked box whose field holds a value adds its row; a field that is Null
// for this job order, or a tag naming no header column, adds none; a line without "--" takes
// its box's place and leaves it as designed.
TEST_P(JobOrderEvas, OptionBoxesAddTheirRows) {
  writeConf(
      "# opzioni\nSchema--SCHEMA1\nSenza trattini\nMatricola--MATRICOLA\nNessuno--NONESISTE; "
      "DROP\nDisegno--SCHEMA2\n");
  const qlonglong job = made({{"SCHEMA1", "S-44"}, {"SCHEMA2", "D-7"}});
  ASSERT_GT(job, 0);
  row(job, 1, "CAVO-3G15", 1, 1.5);
  QStringList captions;
  fulfil(job, [&](frmEvas& d) {
    for (int k = 0; k < 5; ++k) captions << d.Chk(k)->text();
    option(d, 2);
    check(d.Check(4), true);
    testsupport::click(&d.ActiveBarPrc()->band(core::kBand)->at("NoteCampo"));
    for (int k = 0; k < 5; ++k) check(d.Chk(k), true);
  });
  EXPECT_EQ(captions, (QStringList{"Schema", ".", "Matricola", "Nessuno", "Disegno"}));
  const QStringList told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
  const qlonglong doc = scalar(fatture, "SELECT MAX(NUMERO_DOC) FROM " + fv()).toLongLong();
  EXPECT_EQ(rowsOf(fatture, fvRows(), doc),
            (QStringList{"CAVO-3G15|CAVO-3G15|1|1.5", "|Schema S-44|1|0", "|Disegno D-7|1|0"}));
}

// A quote into a job order with its rows: a new job order, the quote's attachments copied with
// "P" turned into "C", QTAPROD 3 tripling every quantity; into a customer order: causal 25 and
// the quote's description as its annotation.
TEST_P(JobOrderEvas, AQuoteBecomesAJobOrderOrACustomerOrder) {
  open("Preventivi Produz.", "Tremilauno");
  ASSERT_NE(window, nullptr);
  // A first quote, so that the quote fulfilled and the job order it makes have other keys.
  ASSERT_GT(made({}, "Preventivi Produz.", "Tremilauno"), 0);
  const qlonglong quote = made({{"QTAPROD", 3},
                                {"DESCRIZIONE", "Quadro elettrico"},
                                {"TOTXXX", 120},
                                {"TOTLXXX", 30},
                                {"BOLLI", 2},
                                {"SPEDIZ", 5}},
                               "Preventivi Produz.", "Tremilauno");
  ASSERT_GT(quote, 0);
  row(quote, 1, "CAVO-3G15", 2, 1.5);
  // The quote's product sheet as its window keeps it.
  commesse->Execute("INSERT INTO " + table("tbListaNote") +
                        " (NUMERO_DOC, TIPO, PEZZI, PREZZ_PROD) VALUES (?, 'P', 4, 12.5)",
                    {quote});
  commesse->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES (?, ?, 'a.pdf')",
                    {QString("P" + yy), quote});
  const QString jobs = table("tbCom");
  const qlonglong before = count(commesse, jobs);
  fulfil(quote, [](frmEvas& d) { option(d, 1); });
  QStringList told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
  EXPECT_EQ(count(commesse, jobs), before + 1);
  const qlonglong job = scalar(commesse, "SELECT MAX(NUMERO_DOC) FROM " + jobs).toLongLong();
  EXPECT_EQ(rowsOf(commesse, table("tbComm"), job), QStringList{"CAVO-3G15|CAVO-3G15|6|9"});
  EXPECT_EQ(read("SELECT TIPOSQL, NUMERO_DOC FROM tbDocc WHERE PATHH = 'a.pdf' ORDER BY SQZ"),
            (QStringList{"P" + yy + "|" + QString::number(quote),
                         "C" + yy + "|" + QString::number(job)}));
  EXPECT_EQ(source("RUNDOC", quote).toInt(), 1);
  EXPECT_EQ(read("SELECT PEZZI, PREZZ_PROD, TOTXXX, TOTLXXX, TOTSXXX FROM " + table("tbListaNote") +
                     " WHERE NUMERO_DOC = ? AND (TIPO IS NULL OR TIPO = '')",
                 {job}),
            QStringList{"4|12.5|120|30|7"});

  const qlonglong second = made({{"DESCRIZIONE", "Impianto"}}, "Preventivi Produz.", "Tremilauno");
  row(second, 1, "CAVO-3G15", 1, 1.5);
  fulfil(second, [](frmEvas& d) { option(d, 2); });
  told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  EXPECT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
  const QString oc = docengine::docTable(6, yy);
  const qlonglong order = scalar(moviment, "SELECT MAX(NUMERO_DOC) FROM " + oc).toLongLong();
  EXPECT_EQ(
      scalar(moviment, "SELECT CODICE_CAUS FROM " + oc + " WHERE NUMERO_DOC = ?", {order}).toInt(),
      25);
  EXPECT_EQ(scalar(moviment, "SELECT ANNOTAZ FROM " + oc + " WHERE NUMERO_DOC = ?", {order})
                .toString()
                .trimmed(),
            "Impianto");
}

// The order window gave a number out to a new customer order not yet saved: a quote fulfilled
// into a customer order meanwhile numbers after it, and the window's next number comes after
// the fulfilment's order.
TEST_P(JobOrderEvas, AQuoteIntoACustomerOrderPassesTheNumberAnOrderWindowGaveOut) {
  const QString oc = docengine::docTable(6, yy);
  db::schema::ensureTable(*moviment, oc);
  db::schema::ensureTable(*moviment, docengine::docRowTable(6, yy));
  // The orders' numbers go with their keys, as on an installation that numbered them alone.
  moviment->Execute("UPDATE " + oc + " SET NUMERO = CAST(NUMERO_DOC AS VARCHAR(20))");
  const qlonglong quote = made({}, "Preventivi Produz.", "Tremilauno");
  ASSERT_GT(quote, 0);
  row(quote, 1, "CAVO-3G15", 1, 1.5);
  const auto windowNumber = [&] {
    return docengine::newOrderNumber(moviment->ConnectionString(), 6).number;
  };
  const qlonglong given = windowNumber();
  ASSERT_GT(given, 0);
  const qlonglong orders = count(moviment, oc);
  fulfil(quote, [](frmEvas& d) { option(d, 2); });
  const QStringList told = boxTexts();
  ASSERT_FALSE(told.isEmpty());
  ASSERT_TRUE(told.last().startsWith(msg(43))) << told.join(" | ").toStdString();
  ASSERT_EQ(count(moviment, oc), orders + 1);
  const QString made =
      scalar(moviment, "SELECT NUMERO FROM " + oc + " ORDER BY NUMERO_DOC DESC LIMIT 1")
          .toString()
          .trimmed();
  EXPECT_NE(made, QString::number(given));
  EXPECT_EQ(made, QString::number(given + 1));
  EXPECT_EQ(windowNumber(), given + 2);
}

// Two workstations, each in a process of its own, fulfil at the same moment: two job orders
// into one target table get two numbers after the last one, each document complete with its
// rows, its stock and its job order's marks; one job order fulfilled by both is done once, the
// other workstation told it is fulfilled or held.
TEST_P(JobOrderEvas, TwoWorkstationsFulfillingAtOnce) {
  if (inWorkstation()) {
    playWorkstation();
    return;
  }
  const QString dn = docengine::deliveryNoteTable(QString(), yy);
  docengine::ensureDeliveryNoteTables(*bolle, QString(), yy);
  const QString sm = docengine::movementTable(yy);
  db::schema::ensureTable(*moviment, sm);
  db::schema::ensureTable(*moviment, docengine::movementRowTable(yy));
  const QString oc = docengine::docTable(6, yy);
  db::schema::ensureTable(*moviment, oc);
  db::schema::ensureTable(*moviment, docengine::docRowTable(6, yy));
  struct Case {
    const char* name;
    bool quotes;
    int option;
    db::ConnectionPtr cn;
    QString head;
    QString rows;
    bool oneJobOrder;
    double moved;  // the stock taken by the two
  };
  const Case cases[] = {
      {"sales invoices", false, 2, fatture, fv(), fvRows(), false, 8},
      {"delivery notes", false, 1, bolle, dn, docengine::deliveryNoteRowTable(QString(), yy), false,
       8},
      {"sale movements", false, 3, moviment, sm, docengine::movementRowTable(yy), false, 8},
      {"one job order", false, 2, fatture, fv(), fvRows(), true, 3},
      {"quotes into job orders", true, 1, commesse, table("tbCom"), table("tbComm"), false, 0},
      {"quotes into customer orders", true, 2, moviment, oc, docengine::docRowTable(6, yy), false,
       0},
  };
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  const auto stock = [&] {
    return scalar(articoli, "SELECT QUANTITA FROM tbArt WHERE NUMERO = 1").toDouble();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const char* tool = c.quotes ? "Preventivi Produz." : "Commesse";
    const char* key = c.quotes ? "Tremilauno" : "Tremila";
    if (window && window->kind() != (c.quotes ? 3001 : 3000)) testsupport::closeAndDelete(window);
    const qlonglong first = made({}, tool, key);
    ASSERT_GT(first, 0);
    row(first, 1, "CAVO-3G15", 3, 1.5);
    qlonglong second = first;
    if (!c.oneJobOrder) {
      second = made({}, tool, key);
      row(second, 1, "CAVO-3G15", 5, 1.5);
    }
    // A quote's document is numbered after the last key, a job order's after the last number.
    const qlonglong last =
        scalar(c.cn,
               QString("SELECT MAX(%1) FROM ").arg(c.quotes ? "NUMERO_DOC" : "NUMERO") + c.head)
            .toLongLong();
    const qlonglong lastKey = scalar(c.cn, "SELECT MAX(NUMERO_DOC) FROM " + c.head).toLongLong();
    const qlonglong documents = count(c.cn, c.head);
    const double before = stock();
    QList<QProcessEnvironment> workstations;
    for (const auto& [host, job] : {std::pair{"WS1", first}, std::pair{"WS2", second}}) {
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      QStringList given = workstation(host, job, c.option, "at once");
      if (c.quotes) given << QStringLiteral("quote");
      env.insert(kWorkstationVariable, given.join(QLatin1Char('\n')));
      workstations << env;
    }
    const QList<QByteArray> told = testsupport::runThisTestAtOnce(workstations, "fulfilled");
    ASSERT_EQ(told.size(), 2);
    QList<QStringList> boxes;
    for (const QByteArray& out : told) boxes << toldBoxes(QString::fromUtf8(out));
    const auto closed = [&](const QStringList& b) {
      return !b.isEmpty() && b.last().startsWith(msg(43));
    };
    if (c.oneJobOrder) {
      // Done once: one closing message, and the other workstation told why not.
      ASSERT_NE(closed(boxes[0]), closed(boxes[1]))
          << boxes[0].join(" | ").toStdString() << " || " << boxes[1].join(" | ").toStdString();
      const QStringList refused = closed(boxes[0]) ? boxes[1] : boxes[0];
      ASSERT_EQ(refused.size(), 1) << refused.join(" | ").toStdString();
      EXPECT_TRUE(refused[0] == msg(664) || refused[0].contains("WS")) << refused[0].toStdString();
      EXPECT_EQ(count(c.cn, c.head), documents + 1);
      EXPECT_EQ(scalar(c.cn, "SELECT MAX(NUMERO) FROM " + c.head).toLongLong(), last + 1);
      EXPECT_DOUBLE_EQ(stock(), before - c.moved);
      EXPECT_EQ(source("RUNDOC", first).toInt(), 1);
      continue;
    }
    for (const QStringList& b : boxes) EXPECT_TRUE(closed(b)) << b.join(" | ").toStdString();
    // Two numbers after the last one, each document with its job order's row, and each job
    // order's annotation naming its own document.
    QSqlQuery q = c.cn->exec(
        "SELECT NUMERO, NUMERO_DOC FROM " + c.head + " WHERE NUMERO_DOC > ? ORDER BY NUMERO",
        {lastKey});
    QList<qlonglong> numbers;
    QStringList rowsMade;
    while (q.next()) {
      numbers << q.value(0).toLongLong();
      const QStringList r = rowsOf(c.cn, c.rows, q.value(1).toLongLong());
      EXPECT_EQ(r.size(), 1) << r.join(" | ").toStdString();
      rowsMade << r;
    }
    EXPECT_EQ(numbers, (QList<qlonglong>{last + 1, last + 2}));
    EXPECT_EQ(count(c.cn, c.head), documents + 2);
    rowsMade.sort();
    EXPECT_EQ(rowsMade, (QStringList{"CAVO-3G15|CAVO-3G15|3|4.5", "CAVO-3G15|CAVO-3G15|5|7.5"}));
    EXPECT_DOUBLE_EQ(stock(), before - c.moved);
    QList<qlonglong> named;
    for (const qlonglong job : {first, second}) {
      EXPECT_EQ(source("RUNDOC", job).toInt(), 1);
      const QString annotation = source("ANNOTAZ", job).toString();
      const QString number = annotation.left(annotation.indexOf(" " + msg(1101)));
      qlonglong n = 0;
      for (qsizetype i = number.size(); i > 0 && number.at(i - 1).isDigit(); --i)
        n = number.mid(i - 1).toLongLong();
      named << n;
    }
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, numbers);
  }
}

// The program of a workstation killed (SIGKILL) in the middle of its run: a job order into a
// sales invoice with the journal on, and a quote into a job order with its attachments; at the
// start of each step after the new document was made, halfway through its rows and stock and
// through its postings, and just before its commit. Every catalog the run writes is as before
// (no document or row, no stock moved, no journal entry, no note record or attachment, the
// source unfulfilled), and the source is then fulfilled on the same workstation, which finds
// the killed process's locks gone.
TEST_P(JobOrderEvas, AWorkstationKilledMidRunLeavesEveryCatalogAsItWas) {
  if (inWorkstation()) {
    playWorkstation();
    return;
  }
  core::Session& s = core::session();
  struct Scenario {
    const char* name;
    bool quotes;
    int option;
    bool journal;
  };
  const Scenario scenarios[] = {
      {"job order into a posted sales invoice", false, 2, true},
      {"quote into a job order with its attachments", true, 1, false},
  };
  const QStringList catalogs{"FATTURE", "ARTICOLI", "COMMESSE", "CLIENTI", "CONTABPN", "ANNI"};
  const auto everything = [&] {
    QStringList out;
    for (const QString& catalog : catalogs)
      out << contents(started.inst->open(s.PathDitta + catalog + ".mdf"));
    return out;
  };
  for (const Scenario& sc : scenarios) {
    SCOPED_TRACE(sc.name);
    s.PNota = sc.journal;
    const char* tool = sc.quotes ? "Preventivi Produz." : "Commesse";
    const char* key = sc.quotes ? "Tremilauno" : "Tremila";
    if (window) testsupport::closeAndDelete(window);
    // A source of the same shape, fulfilled whole in a child, tells how long each step is.
    const auto source = [&](const QVariantMap& fields, double quantity) {
      const qlonglong made_ = made(fields, tool, key);
      row(made_, 1, "CAVO-3G15", quantity, 1.5);
      if (sc.quotes)
        commesse->Execute("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, PATHH) VALUES (?, ?, ?)",
                          {window->TBDocc, made_, QString("q%1.pdf").arg(made_)});
      return made_;
    };
    const auto given = [&](qlonglong from, const QString& how, const QString& step = QString(),
                           const QString& at = QString()) {
      QStringList g = workstation(QString(), from, sc.option, how, step, at);
      if (sc.quotes) g << QStringLiteral("quote");
      return g.join(QLatin1Char('\n'));
    };
    const qlonglong twin = source({}, 3);
    ASSERT_GT(twin, 0);
    const testsupport::ChildRun whole =
        testsupport::runThisTestAsChild(kWorkstationVariable, given(twin, "whole"));
    ASSERT_TRUE(whole.finished) << whole.output.toStdString();
    ASSERT_EQ(whole.status, QProcess::NormalExit) << whole.output.toStdString();
    ASSERT_FALSE(toldBoxes(whole.output).isEmpty()) << whole.output.toStdString();
    ASSERT_TRUE(toldBoxes(whole.output).last().startsWith(msg(43))) << whole.output.toStdString();
    const int rowsAt = toldStep(whole.output, "Moviment store ...");
    const int postingAt = toldStep(whole.output, "Finantial accounting ...");
    const int commitAt =
        QRegularExpression("COMMIT (\\d+)").match(whole.output).captured(1).toInt();
    ASSERT_GT(rowsAt, 0) << whole.output.toStdString();
    ASSERT_EQ(postingAt > 0, sc.journal) << whole.output.toStdString();
    const int rowsEnd = sc.journal ? postingAt : commitAt;
    ASSERT_GT(rowsEnd, rowsAt + 2) << whole.output.toStdString();
    ASSERT_GT(commitAt, std::max(postingAt, rowsAt) + 2) << whole.output.toStdString();

    const qlonglong from = source({{"ANNOTAZ", "Prima"}}, 4);
    ASSERT_GT(from, 0);
    const QStringList before = everything();
    // The twin's document is among the rows compared.
    const QString twinsTable = (sc.quotes ? table("tbCom") : fv()).toLower() + ": ";
    ASSERT_TRUE(std::any_of(before.begin(), before.end(), [&](const QString& line) {
      return line.startsWith(twinsTable);
    })) << before.size();
    QList<std::pair<QString, QString>> kills{
        {"Other operations ...", "1"},
        {"Moviment store ...", "1"},
        {"Moviment store ...", QString::number((rowsEnd - rowsAt) / 2)}};
    if (sc.journal) {
      kills << std::pair<QString, QString>{"Finantial accounting ...", "1"}
            << std::pair<QString, QString>{"Finantial accounting ...",
                                           QString::number((commitAt - postingAt) / 2)};
    }
    kills << std::pair<QString, QString>{
        sc.journal ? "Finantial accounting ..." : "Moviment store ...", "COMMIT"};
    for (const auto& [step, at] : kills) {
      SCOPED_TRACE(QString(step + " " + at).toStdString());
      const testsupport::ChildRun killed =
          testsupport::runThisTestAsChild(kWorkstationVariable, given(from, "killed", step, at));
      ASSERT_TRUE(killed.finished) << killed.output.toStdString();
      ASSERT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
      ASSERT_TRUE(killed.output.contains("KILLED")) << killed.output.toStdString();
      ASSERT_TRUE(testsupport::waitForTheChildsSessions(*started.inst));
      const QStringList after = everything();
      EXPECT_EQ(after, before);
      if (after != before) {
        QStringList gone = before, added = after;
        for (const QString& line : after) gone.removeOne(line);
        for (const QString& line : before) added.removeOne(line);
        for (QStringList* lines : {&gone, &added})
          for (QString& line : *lines) line.truncate(160);
        ADD_FAILURE() << "gone: " << gone.join("\n").toStdString()
                      << "\nadded: " << added.join("\n").toStdString();
      }
    }
    // Nothing is left held: the source is fulfilled here, its rows in the new document.
    fulfil(from, [&](frmEvas& d) {
      option(d, sc.option);
      if (!sc.quotes) check(d.Check(4), true);
    });
    s.PNota = false;
    const QStringList told = boxTexts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(msg(43))) << told[0].toStdString();
    EXPECT_EQ(this->source("RUNDOC", from).toInt(), 1);
    const db::ConnectionPtr cn = sc.quotes ? commesse : fatture;
    const QString head = sc.quotes ? table("tbCom") : fv();
    const qlonglong doc = scalar(cn, "SELECT MAX(NUMERO_DOC) FROM " + head).toLongLong();
    EXPECT_EQ(rowsOf(cn, sc.quotes ? table("tbComm") : fvRows(), doc),
              QStringList{"CAVO-3G15|CAVO-3G15|4|6"});
    if (sc.quotes) {
      EXPECT_EQ(read("SELECT TIPOSQL FROM tbDocc WHERE NUMERO_DOC = ? AND PATHH = ?",
                     {doc, QString("q%1.pdf").arg(from)}),
                QStringList{"C" + yy});
    }
  }
}

ZUMEL_BOTH_BACKENDS(JobOrderEvas);

}  // namespace
