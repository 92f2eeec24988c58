// The back-order row dialog on a job order's rows, on the job-order window in edit, both
// backends: the supplier order named by the row shown beside it (and another one once the
// reference changes), a description row with its general supplier picker and the supplier
// chosen there saved into the row, the fields locked without the edit flag, and nothing at all
// on an empty row list.

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "joborders/frmDetRigBO.h"
#include "pickers/frmSeekCF.h"
#include "platform/ui/maskedbox.h"
#include "tests/joborders/job_window.h"
#include "tests/joborders/row_insert.h"
#include "tests/support/line_entry.h"
#include "tests/support/modal_show.h"
#include "tests/support/supplier_prices.h"

namespace {

namespace ui = platform::ui;
using joborders::frmDetRigBO;
using testsupport::boxTexts;
using testsupport::JobOrderWindowTest;

class BackOrderDialog : public JobOrderWindowTest {
 protected:
  void SetUp() override {
    JobOrderWindowTest::SetUp();
    if (IsSkipped()) return;
    moviment = started.inst->open(core::session().PathDitta + "MOVIMENT.mdf");
  }
  void TearDown() override {
    moviment.reset();
    JobOrderWindowTest::TearDown();
  }
  // A supplier order head as the supplier-order window saves one; its NUMERO_DOC.
  qlonglong supplierOrder(const QString& name, const QString& town) {
    moviment->Execute(
        "INSERT INTO tbMovOF (NUMERO, DATA, DATACONS, NOMIN_CF, INDIRIZ_CF, CAP_CF, LOCALIT_CF, "
        "PROVINC_CF, CODICE_CF, RUNDOC) VALUES (7, '100125', '200125', ?, 'VIA ROMA 1', '20100', "
        "?, 'MI', 2, 0)",
        {name, town});
    QSqlQuery q = moviment->exec("SELECT MAX(NUMERO_DOC) FROM tbMovOF");
    return q.next() ? q.value(0).toLongLong() : -1;
  }
  // A job order with one row of these values, shown on its card in edit.
  void withRow(const QVariantMap& values) {
    const qlonglong job = addJobOrder("ACQUISTI", {{"CODICE_CF", 1}});
    QVariantMap row{{"NUMERO_DOC", job},
                    {"TIPO", "A"},
                    {"CODICE", "ART1"},
                    {"DESCRIZION", "VITE"},
                    {"QUANTITA", 5}};
    row.insert(values);
    testsupport::insertJobRow(*commesse, table("tbComm"), row);
    ASSERT_NE(openForEditing(job), nullptr) << boxTexts().join(" | ").toStdString();
  }
  void play(const std::function<void(frmDetRigBO&)>& act, bool editable = true) {
    testsupport::whenModalShown<frmDetRigBO>([&](frmDetRigBO& d) {
      testsupport::activate(&d);
      act(d);
      if (d.isVisible()) d.cancel();
    });
    joborders::VisDettRigaBO(*window, QStringLiteral("3000"), window->DatMovv, editable);
    testsupport::settle();
  }

  platform::db::ConnectionPtr moviment;
};

TEST_P(BackOrderDialog, TheRowsSupplierOrderIsShownAndFollowsTheReference) {
  const qlonglong first = supplierOrder("BIANCHI FORNITURE", "MILANO");
  const qlonglong second = supplierOrder("VERDI METALLI", "TORINO");
  withRow({{"NUMERO", 12}, {"RIFOF", first}});
  play([&](frmDetRigBO& d) {
    EXPECT_FALSE(d.LabelDescr->isVisible());
    EXPECT_TRUE(d.TextNom->toPlainText().contains("BIANCHI FORNITURE"));
    EXPECT_EQ(d.TextNumero->text().trimmed(), "7");
    testsupport::typeAndTab(d.MaskRifOF, QString::number(second));
    EXPECT_TRUE(d.TextNom->toPlainText().contains("VERDI METALLI"))
        << d.TextNom->toPlainText().toStdString();
    testsupport::typeAndTab(d.MaskRifOF, "0");
    EXPECT_TRUE(d.TextNom->toPlainText().trimmed().isEmpty());
    EXPECT_TRUE(d.TextNumero->text().trimmed().isEmpty());
  });
  EXPECT_EQ(read("SELECT RIFOF FROM " + table("tbComm")), QStringList{"0"});
}

TEST_P(BackOrderDialog, ADescriptionRowOpensTheGeneralSupplierPicker) {
  withRow({{"NUMERO", 0}});
  bool picker = false;
  play([&](frmDetRigBO& d) {
    EXPECT_TRUE(d.LabelDescr->isVisible());
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [&](pickers::frmSeekCF& p) {
          picker = true;
          p.cancel();
        },
        20);
    testsupport::click(d.Command1);
  });
  EXPECT_TRUE(picker);
}

// The supplier chosen for a description row goes into the row and is saved; the dialog stays
// open on it.
TEST_P(BackOrderDialog, TheSupplierChosenForADescriptionRowIsSavedIntoTheRow) {
  started.inst->open(core::session().PathDitta + "CLIENTI.mdf")
      ->Execute(
          "INSERT INTO tbFornitori (CODICE, NOMINATIVO, LOCALITA) VALUES (9071, "
          "'FERRAMENTA NORD', 'BERGAMO')");
  withRow({{"NUMERO", 0}, {"CODICE_CF", 0}});
  ui::Dialogs::clearShown();
  bool open = false;
  play([&](frmDetRigBO& d) {
    testsupport::whenModalShown<pickers::frmSeekCF>(
        [](pickers::frmSeekCF& p) {
          const platform::db::RecordsetPtr rs = p.DatSeekCF->recordset();
          rs->Find("CODICE = 9071", 0, platform::db::adSearchForward,
                   platform::db::adBookmarkFirst);
          ASSERT_FALSE(rs->eof());
          QTest::keyClick(p.MaskEdBox2, Qt::Key_F2);
        },
        20);
    testsupport::click(d.Command1);
    testsupport::settle();
    open = d.isVisible();
  });
  EXPECT_TRUE(open);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(read("SELECT CODICE_CF FROM " + table("tbComm")), QStringList{"9071"});
}

// On an article row the supplier button lists the article's suppliers; the one confirmed there
// with its first price level becomes the row's supplier with that price.
TEST_P(BackOrderDialog, AnArticleRowTakesTheSupplierChosenFromItsSupplierPrices) {
  auto articoli = started.inst->open(core::session().PathDitta + "ARTICOLI.mdf");
  articoli->Execute("INSERT INTO tbArticoli (CODICE, DESCRIZION) VALUES ('VITE6', 'VITE M6')");
  QSqlQuery q = articoli->exec("SELECT NUMERO FROM tbArticoli WHERE CODICE = 'VITE6'");
  ASSERT_TRUE(q.next());
  const qlonglong article = q.value(0).toLongLong();
  q.finish();
  articoli->Execute("INSERT INTO tbArt (NUMERO, QUANTITA, QTAPROD) VALUES (?, 0, 0)", {article});
  articoli->Execute(
      "INSERT INTO tbArtForn (NUMERO, CODICE_CF, NOMINATIVO, CODICE_CFC, PREZZ_LIST, SCONTO, "
      "PREZZ_ACQU) VALUES (?, 2, 'ROSSI FORNITURE', 0, 4, 25, 3), (?, 3, 'VERDI METALLI', 0, 5, "
      "0, 5)",
      {article, article});
  withRow({{"NUMERO", article}, {"CODICE", "VITE6"}, {"CODICE_CF", 0}, {"VALUTA", 1}});
  ui::Dialogs::clearShown();
  bool prices = false;
  play([&](frmDetRigBO& d) {
    testsupport::whenSupplierPricesShown("VERDI METALLI", 0, prices);
    testsupport::click(d.Command1);
    testsupport::settle();
  });
  EXPECT_TRUE(prices);
  EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(" | ").toStdString();
  EXPECT_EQ(read("SELECT CODICE_CF, PREZZ_ACQU FROM " + table("tbComm")), QStringList{"3|5"});
}

TEST_P(BackOrderDialog, WithoutTheEditFlagOnlyTheSecondNoteLineIsOpen) {
  withRow({{"NUMERO", 12}});
  play(
      [](frmDetRigBO& d) {
        for (QWidget* w : std::initializer_list<QWidget*>{d.MaskPos, d.MaskNote, d.MaskVar,
                                                          d.MaskVar1, d.MaskData, d.MaskRifOF,
                                                          d.MaskTipp, d.MaskQta, d.Command1})
          EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        EXPECT_TRUE(d.MaskNote1->isEnabled());
      },
      false);
}

TEST_P(BackOrderDialog, AnEmptyRowListOpensNothing) {
  const qlonglong job = addJobOrder("VUOTA", {{"CODICE_CF", 1}});
  ASSERT_NE(openForEditing(job), nullptr);
  bool shown = false;
  QTimer::singleShot(0, [&] {
    if (auto* d = qobject_cast<frmDetRigBO*>(QApplication::activeModalWidget())) {
      shown = true;
      d->cancel();
    }
  });
  joborders::VisDettRigaBO(*window, QStringLiteral("3000"), window->DatMovv, true);
  testsupport::settle();
  EXPECT_FALSE(shown);
}

// The card's "Back-Order" opens the dialog on the rows grid's current row.
TEST_P(BackOrderDialog, TheRowsToolbarsBackOrderOpensTheDialog) {
  withRow({});
  window->DatMovv->recordset()->MoveFirst();  // the row the user clicks on
  window->GridMovv->setFocus();
  window->GridMovv->setCurrentIndex(window->GridMovv->model()->index(0, 2));
  testsupport::settle();
  bool shown = false;
  testsupport::whenModalShown<frmDetRigBO>([&](frmDetRigBO& d) {
    shown = true;
    d.cancel();
  });
  testsupport::click(window->rowTool("Back-Order"));
  testsupport::settle();
  EXPECT_TRUE(shown) << boxTexts().join(" | ").toStdString();
}

ZUMEL_BOTH_BACKENDS(BackOrderDialog);

}  // namespace
