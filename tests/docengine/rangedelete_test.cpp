// Deletion of documents by range on both backends: fulfilled orders go with their rows and
// attachments while open ones stay with message 256; only files inside the documents folder
// are deleted (a path outside it, with "..", or through a link out is refused and reported);
// the first number missing, an empty range, a quote, an order of unknown fulfilment whose
// stock effects are undone first, and the activity reports of a date-filtered list.

#include "docengine/rangedelete.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <memory>

#include "core/session/session.h"
#include "docengine/conversion.h"
#include "office/schema.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "tests/support/caller_windows.h"
#include "tests/support/conversion_fixture.h"
#include "tests/support/doc_fixture.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/widgets.h"

namespace {

using testsupport::CallerWindow;
using testsupport::ConversionCompany;
using testsupport::insertRow;
using testsupport::scalar;

// Runs deletion by range against a fresh company and checks what is left in the tables, on disk
// and in the message boxes. A test plants documents, attachments and files, opens the caller
// window whose list the deletion works on, and goes through unload, which readies the engine,
// empties the box log and calls EseScarr. Results are read back as "rows/attachments/head" counts,
// committed quantities and box texts. The window has to be open before unload, and the boxes read
// before the next one, since each unload clears them.
class RangeDeleteTest : public testsupport::DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // A skip in the base SetUp returns only from that function, so it is tested again here before
    // anything uses the installation.
    if (IsSkipped()) return;
    office::registerSchema();
    core::session().NomeUtente = "TEST";
    // The expected box texts are built from these entries: entry 256 with number 11 must show as
    // "Documento non evaso (11)!".
    openDictionary({{8, "Il record non esiste"},
                    {43, "Dati salvati."},
                    {87, "Record bloccato"},
                    {136, "Riprovare"},
                    {256, "Documento non evaso"},
                    {1572, "Operazione interrotta"}});
    c = std::make_unique<ConversionCompany>(*inst);
    // Opening a file for writing does not create its folder, so both must exist before makeFile.
    // ALTRO is the place outside the documents folder that no deletion may reach.
    platform::fs::makePath("C:\\DOCUMENTI\\");
    platform::fs::makePath("C:\\ALTRO\\");
  }
  void TearDown() override {
    // The holder goes first, so that its hold on a row has ended before the company's connections
    // are closed. This also covers a test that stopped at a failed ASSERT before releasing it.
    holder.kill();
    c.reset();
    DocumentTest::TearDown();
  }

  // The caller picks the table, tbArt or tbArt2, which lets the held-row test tell the commitments
  // of its two orders apart.
  double committed(const char* table, int article) {
    return scalar(*c->articoli, QString("SELECT IMPEGNATO FROM ") + table + " WHERE NUMERO = ?",
                  {article})
        .toDouble();
  }
  // Dated commitments are tied to their order through RIFORD, so they can be counted per order,
  // while the totals in committed are per article.
  int datedCommitments(qlonglong order) {
    return scalar(*c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE TIPO = 'C' AND RIFORD = ?",
                  {order})
        .toInt();
  }

  // A file on the installation's drive C, with some text in it.
  static QString makeFile(const QString& designed) {
    // Paths are written in the designed "C:\" form and turned into the host's own path here. The
    // file is closed when f goes out of scope, and the returned native name can serve as a link
    // target.
    QFile f(platform::fs::nativePath(designed));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zumel");
    return f.fileName();
  }
  static bool exists(const QString& designed) {
    // This follows links: for a link it answers whether the target exists, so a test about the
    // link itself has to ask isSymLink.
    return QFileInfo::exists(platform::fs::nativePath(designed));
  }

  // The fulfilled value lands in RUNDOC and steers the deletion: 1 goes, 0 stays with message 256,
  // and null means unknown, in which case commitments are undone first.
  void order(qlonglong key, const QVariant& fulfilled, int rows) {
    insertRow(*c->moviment, "tbMovOC",
              {{"NUMERO_DOC", key},
               {"NUMERO", QString::number(key)},
               {"DATA", "010325"},
               {"CODICE_CF", 120},
               {"TIPO_CAUS", "X"},
               {"CLFR_CAUS", "C"},
               {"RUNDOC", fulfilled}});
    // The rows name article 0 with quantity 0, so they add to the row count without committing any
    // stock.
    for (int i = 0; i < rows; ++i)
      insertRow(*c->moviment, "tbMovvOC",
                {{"NUMERO_DOC", key}, {"DESCRIZION", "riga"}, {"NUMERO", 0}, {"QUANTITA", 0}});
  }
  // The path is stored exactly as given, without a drive and with any ".." left in, so the
  // deletion itself has to resolve and judge it.
  void attachment(const platform::db::Connection::Ptr& cn, const QString& kind, qlonglong key,
                  const QString& path, const QVariant& rete = QVariant()) {
    insertRow(*cn, "tbDocc",
              {{"TIPOSQL", kind}, {"NUMERO_DOC", key}, {"PATHH", path}, {"RETE", rete}});
  }
  int count(const platform::db::Connection::Ptr& cn, const QString& sql, qlonglong key) {
    return scalar(*cn, sql, {key}).toInt();
  }
  // "rows/attachments/head" left of a document.
  QString leftOf(qlonglong key, const QString& head = "tbMovOC", const QString& rows = "tbMovvOC",
                 const QString& kind = "OC", platform::db::Connection::Ptr cn = nullptr) {
    // A member cannot be a default argument, so null stands for the company's moviment connection.
    if (!cn) cn = c->moviment;
    return QString("%1/%2/%3")
        .arg(count(cn, "SELECT COUNT(*) FROM " + rows + " WHERE NUMERO_DOC = ?", key))
        .arg(scalar(*cn, "SELECT COUNT(*) FROM tbDocc WHERE TIPOSQL = ? AND NUMERO_DOC = ?",
                    {kind, key})
                 .toInt())
        .arg(count(cn, "SELECT COUNT(*) FROM " + head + " WHERE NUMERO_DOC = ?", key));
  }

  void unload(int code, qlonglong first, qlonglong last) {
    docengine::ConversionEngine engine;
    // A failed ASSERT leaves only this helper, not the calling test, whose own checks still run.
    ASSERT_EQ(engine.ApriSeekA("", "", 0, nullptr), 0);
    // Cleared after the engine is opened and just before the deletion, so the boxes a test reads
    // come from this one call.
    platform::ui::Dialogs::clearShown();
    docengine::EseScarr(engine, code, first, last, 0);
  }

  std::unique_ptr<ConversionCompany> c;
  testsupport::HeldElsewhere holder;
};

TEST_P(RangeDeleteTest, FulfilledOrdersGoWithRowsAndAttachmentsInsideTheDocumentsFolder) {
  order(10, 1, 2);
  order(11, 0, 1);
  order(13, 1, 1);
  makeFile("C:\\DOCUMENTI\\CO0010.DOC");
  const QString secret = makeFile("C:\\ALTRO\\SEGRETO.TXT");
  // The link sits inside the documents folder but points at the file outside it, so comparing the
  // path text alone would let it through.
  QFile::link(secret, platform::fs::nativePath("C:\\DOCUMENTI\\") + "/CO0010A.DOC");
  makeFile("C:\\DOCUMENTI\\CO0013.DOC");
  attachment(c->moviment, "OC", 10, "\\DOCUMENTI\\CO0010.DOC");
  attachment(c->moviment, "OC", 10, "\\ALTRO\\SEGRETO.TXT");
  attachment(c->moviment, "OC", 10, "\\DOCUMENTI\\..\\ALTRO\\SEGRETO.TXT");
  attachment(c->moviment, "OC", 10, "\\DOCUMENTI\\CO0010A.DOC");
  // No such file is created: order 11 is open and must stay, so only its attachment record
  // matters.
  attachment(c->moviment, "OC", 11, "\\DOCUMENTI\\CO0011.DOC");
  // A file referred to over the network keeps its file.
  attachment(c->moviment, "OC", 13, "\\DOCUMENTI\\CO0013.DOC", "X:");
  const QString cs = c->moviment->ConnectionString();
  CallerWindow orders("Sei", {},
                      {{"DatMov", cs, "SELECT * FROM tbMovOC ORDER BY NUMERO_DOC"},
                       {"DatMovv", cs, "SELECT * FROM tbMovvOC ORDER BY SQZ"}});

  // Numbers 12 and 14 to 20 do not exist. Gaps after the first number are passed over without a
  // message.
  unload(6, 10, 20);

  EXPECT_EQ(leftOf(10), "0/0/0");
  EXPECT_EQ(leftOf(11), "1/1/1");
  EXPECT_EQ(leftOf(13), "0/0/0");
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\CO0010.DOC"));
  // Three attachments of order 10 lead to this file: directly, through ".." and through the link.
  // Order 10 still goes, and each refusal shows one box.
  EXPECT_TRUE(exists("C:\\ALTRO\\SEGRETO.TXT"));
  EXPECT_TRUE(QFileInfo(platform::fs::nativePath("C:\\DOCUMENTI\\") + "/CO0010A.DOC").isSymLink());
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\CO0013.DOC"));
  const QStringList boxes = testsupport::boxTexts();
  // Fatal on purpose, as the indexed reads below need all five boxes: three refusals for order 10,
  // one for open order 11, then the final message.
  ASSERT_EQ(boxes.size(), 5) << boxes.join("\n").toStdString();
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(boxes.at(i).contains("outside the documents folder")) << boxes.at(i).toStdString();
  EXPECT_EQ(boxes.at(3), "Documento non evaso (11)!");
  EXPECT_EQ(boxes.at(4), "Dati salvati.");
  // The window's list was read again.
  EXPECT_EQ(orders.dat("DatMov")->recordset()->RecordCount(), 3);
}

TEST_P(RangeDeleteTest, RangesThatDeleteNothing) {
  order(10, 1, 1);
  const QString cs = c->moviment->ConnectionString();
  CallerWindow orders("Sei", {}, {{"DatMov", cs, "SELECT * FROM tbMovOC ORDER BY NUMERO_DOC"}});
  struct Case {
    const char* name;
    qlonglong first, last;
    QStringList boxes;
  };
  // Order 10 lies within 3 to 10 and is fulfilled, yet it stays, because a missing first number
  // stops the whole run. With 10 to 9 the first number exists, but nothing is done and no box
  // appears.
  for (const Case& k : {Case{"first number missing", 3, 10, {"Il record non esiste"}},
                        Case{"first number past the last", 10, 9, {}}}) {
    SCOPED_TRACE(k.name);
    unload(6, k.first, k.last);
    EXPECT_EQ(leftOf(10), "1/0/1");
    EXPECT_EQ(testsupport::boxTexts(), k.boxes);
  }
}

TEST_P(RangeDeleteTest, QuoteGoesWhateverItsFulfilment) {
  const QString cs = c->moviment->ConnectionString();
  CallerWindow quotes("Cinque", {}, {{"DatMov", cs, "SELECT * FROM tbMovPR ORDER BY NUMERO_DOC"}});
  // Checked beforehand so that the zeros after the deletion prove three rows and a head were
  // removed.
  ASSERT_EQ(leftOf(c->quote, "tbMovPR", "tbMovvPR", "PR"), "3/0/1");
  unload(5, c->quote, c->quote);
  EXPECT_EQ(leftOf(c->quote, "tbMovPR", "tbMovvPR", "PR"), "0/0/0");
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Dati salvati."});
}

// An order whose fulfilment is unknown gives back what its open rows commit before it goes.
TEST_P(RangeDeleteTest, OrderOfUnknownFulfilmentGivesItsCommitmentsBackFirst) {
  // A null RUNDOC makes the fulfilment unknown, which is what sends the order through the undoing
  // of its stock effects.
  c->moviment->Execute("UPDATE tbMovOC SET RUNDOC = NULL WHERE NUMERO_DOC = ?", {c->mainOrder});
  const QString cs = c->moviment->ConnectionString();
  CallerWindow orders("Sei", {}, {{"DatMov", cs, "SELECT * FROM tbMovOC ORDER BY NUMERO_DOC"}});
  unload(6, c->mainOrder, c->mainOrder);
  EXPECT_EQ(leftOf(c->mainOrder), "0/0/0");
  // The order commits 4 of the pipe and 10 of the screw, the figures the held-row test finds while
  // it stays, so zero shows both were given back in full.
  EXPECT_EQ(scalar(*c->articoli, "SELECT IMPEGNATO FROM tbArt WHERE NUMERO = ?",
                   {ConversionCompany::kPipe})
                .toDouble(),
            0);
  EXPECT_EQ(scalar(*c->articoli, "SELECT IMPEGNATO FROM tbArt WHERE NUMERO = ?",
                   {ConversionCompany::kScrew})
                .toDouble(),
            0);
  EXPECT_EQ(scalar(*c->articoli, "SELECT COUNT(*) FROM tbSituaz0 WHERE TIPO = 'C' AND RIFORD = ?",
                   {c->mainOrder})
                .toInt(),
            0);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Dati salvati."});
}

// Three orders, the second with a row another workstation holds: the first and third go
// whole, the second stays exactly as it was (its first row and that row's commitment too) with
// the holder's box and no "done" message; deleted again once released, it gives each of its
// commitments back once.
TEST_P(RangeDeleteTest, DocumentWithAHeldRowStaysWholeWhileTheOthersGo) {
  c->moviment->Execute("UPDATE tbMovOC SET RUNDOC = NULL WHERE NUMERO_DOC IN (?, ?)",
                       {c->roadOrder, c->mainOrder});
  // The key right after the main order's places the held document between two that can go, which
  // shows that the run carries on past it.
  const qlonglong third = c->mainOrder + 1;
  order(third, 1, 1);
  makeFile("C:\\DOCUMENTI\\CO0003.DOC");
  attachment(c->moviment, "OC", third, "\\DOCUMENTI\\CO0003.DOC");
  makeFile("C:\\DOCUMENTI\\CO0002.DOC");
  attachment(c->moviment, "OC", c->mainOrder, "\\DOCUMENTI\\CO0002.DOC");
  // The main order's second row (VITE8): its first row (TUBO20) comes before it.
  const qlonglong held =
      scalar(*c->moviment, "SELECT MAX(SQZ) FROM tbMovvOC WHERE NUMERO_DOC = ?", {c->mainOrder})
          .toLongLong();
  // The hold is on the last row, so a deletion working row by row would already have handled the
  // first one when it meets the lock and must take that back.
  ASSERT_TRUE(holder.start(ZUMEL_LOCK_HOLDER, *inst, c->moviment->ConnectionString(),
                           "SELECT * FROM tbMovvOC WHERE SQZ = " + QString::number(held), "SQZ"));
  const QString cs = c->moviment->ConnectionString();
  CallerWindow orders("Sei", {}, {{"DatMov", cs, "SELECT * FROM tbMovOC ORDER BY NUMERO_DOC"}});

  unload(6, c->roadOrder, third);

  EXPECT_EQ(leftOf(c->roadOrder), "0/0/0");
  EXPECT_EQ(leftOf(c->mainOrder), "2/1/1");
  EXPECT_EQ(leftOf(third), "0/0/0");
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\CO0003.DOC"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\CO0002.DOC"));
  // The road order's commitments went back; the main order's stay, dated ones included.
  EXPECT_EQ(committed("tbArt2", ConversionCompany::kScrew), 0);
  EXPECT_EQ(committed("tbArt2", ConversionCompany::kNut), 0);
  EXPECT_EQ(datedCommitments(c->roadOrder), 0);
  EXPECT_EQ(committed("tbArt", ConversionCompany::kPipe), 4);
  EXPECT_EQ(committed("tbArt", ConversionCompany::kScrew), 10);
  EXPECT_EQ(datedCommitments(c->mainOrder), 2);
  const QStringList boxes = testsupport::boxTexts();
  // The single box is the holder's. Although two documents were deleted, the final message is
  // withheld because one could not be.
  ASSERT_EQ(boxes.size(), 1) << boxes.join("\n").toStdString();
  EXPECT_TRUE(boxes.at(0).startsWith("Record bloccato")) << boxes.at(0).toStdString();
  EXPECT_TRUE(boxes.at(0).contains("ANNA")) << boxes.at(0).toStdString();

  holder.quit();
  unload(6, c->mainOrder, c->mainOrder);
  EXPECT_EQ(leftOf(c->mainOrder), "0/0/0");
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\CO0002.DOC"));
  // Had the first attempt already given the pipe's 4 back, this second one would leave -4 instead
  // of 0.
  EXPECT_EQ(committed("tbArt", ConversionCompany::kPipe), 0);
  EXPECT_EQ(committed("tbArt", ConversionCompany::kScrew), 0);
  EXPECT_EQ(datedCommitments(c->mainOrder), 0);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{"Dati salvati."});
}

// The activity reports of a date range: the window's list filtered by date holds three
// reports, one not fulfilled.
TEST_P(RangeDeleteTest, ActivityReportsOfTheFilteredListAreUnloaded) {
  // The reports live in a database of their own, so its tables are made here and the connection is
  // handed to attachment and leftOf in place of the default.
  auto contratti = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
  for (const char* t : {"tbMov25", "tbMovv25", "tbDocc"})
    platform::db::schema::ensureTable(*contratti, t);
  struct Report {
    qlonglong key;
    const char* date;
    int fulfilled;
  };
  // Dates here are day, month and four-digit year, so report 4 is of 15 March and falls outside
  // the list.
  for (const Report& r : {Report{1, "05012025", 1}, Report{2, "10022025", 0},
                          Report{3, "20022025", 1}, Report{4, "15032025", 1}}) {
    insertRow(
        *contratti, "tbMov25",
        {{"NUMERO_DOC", r.key}, {"NUMERO", int(r.key)}, {"DATA", r.date}, {"RUNDOC", r.fulfilled}});
    insertRow(*contratti, "tbMovv25", {{"NUMERO_DOC", r.key}, {"DESCRIZION", "intervento"}});
    // The key is padded to four digits, so report 1 gets AG0001.PDF. The record keeps the path
    // without a drive; "C:" is added only to create the file.
    const QString file = QString("\\DOCUMENTI\\AG%1.PDF").arg(r.key, 4, 10, QChar('0'));
    makeFile("C:" + file);
    attachment(contratti, "25", r.key, file);
  }
  // The list as the range dialog leaves it: the reports of January and February.
  CallerWindow reports("Seicentodue", {},
                       {{"DatMov", contratti->ConnectionString(),
                         "SELECT * FROM tbMov25 WHERE NUMERO_DOC <= 3 ORDER BY NUMERO_DOC"}});
  // The range is 0 to 0 because the window's list makes the selection here. Report 4 is fulfilled
  // but not in the list, so it must stay.
  unload(602, 0, 0);
  const auto left = [&](qlonglong key) {
    return leftOf(key, "tbMov25", "tbMovv25", "25", contratti);
  };
  EXPECT_EQ(left(1), "0/0/0");
  EXPECT_EQ(left(2), "1/1/1");
  EXPECT_EQ(left(3), "0/0/0");
  EXPECT_EQ(left(4), "1/1/1");
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\AG0001.PDF"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\AG0002.PDF"));
  EXPECT_FALSE(exists("C:\\DOCUMENTI\\AG0003.PDF"));
  EXPECT_TRUE(exists("C:\\DOCUMENTI\\AG0004.PDF"));
  // An open report is skipped with its own message and does not hold back the final one, unlike a
  // held row.
  EXPECT_EQ(testsupport::boxTexts(), (QStringList{"Documento non evaso (2)!", "Dati salvati."}));
}

TEST_P(RangeDeleteTest, CodeWithoutItsWindowDeletesNothing) {
  const auto before = c->snapshot();
  unload(4001, 1, 2);
  unload(6, 1, 2);  // the customer orders' window is not open
  EXPECT_EQ(c->snapshot(), before);
  // The second unload cleared the log, so this one box belongs to code 6 without its window; what
  // code 4001 showed is not checked.
  EXPECT_EQ(testsupport::boxTexts().size(), 1u);
}

// The TEST_P cases above run only through this instantiation, once for each backend.
ZUMEL_BOTH_BACKENDS(RangeDeleteTest);

}  // namespace
