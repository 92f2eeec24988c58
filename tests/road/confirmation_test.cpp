// A supplier's order confirmation walked through the windows of a new demo installation: the
// supplier order typed in its window, the confirmation layout made in the document
// import/export window, the supplier's file of the order put into the documents folder, the
// order's "Importa Conferma d'Ordine" staging it into the staged-documents window's tree, and
// "Esegue" loading it into the order. No row is written but by the windows.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "exchange/dockinds.h"
#include "exchange/frmIEDoc.h"
#include "exchange/frmIEDocDB.h"
#include "exchange/stagedload.h"
#include "platform/fs/fs.h"
#include "platform/ui/maskedbox.h"
#include "tests/exchange/catalogue_clicks.h"
#include "tests/road/road.h"
#include "tests/support/modal_show.h"

namespace road {
namespace {

class ConfirmationRoad : public RoadTest {
 protected:
  // The confirmation layout as a person makes it: fields separated by ";", documents opened
  // by "D", the orders moved, the fields double-clicked in the catalogues.
  void confirmationLayout() {
    mainTool("Impostazioni", "Import/Export Documenti");
    auto* w = main->findChild<exchange::frmIEDoc*>();
    ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
    testsupport::chooseShown(w->Combo1, w->Combo1->itemText(exchange::kDocConfirmation));
    ui::Dialogs::queueAnswer(ui::vbYes);
    testsupport::click(w->toolNumber(3));
    settle();
    ASSERT_TRUE(w->hasLayout());
    // A new layout's configuration is still to be made, as its window says.
    ui::Dialogs::clearShown();
    testsupport::click(w->Check33);
    settle();
    testsupport::click(w->Check1);
    settle();
    fill(w->MaskEdBox1, QStringLiteral(";"));
    testsupport::doubleClickLine(w->FlexTab, QStringLiteral("DATA"));
    for (const char* f : {"DESCRIZION", "UNITA_MIS1", "QUANTITA", "RIFOCF", "PREZZ_ACQU"})
      testsupport::doubleClickLine(w->FlexTab1, QString::fromLatin1(f));
    // The document separator belongs to the first head row: clicked, then typed.
    const QRect first = w->GridCampp->visualRect(w->GridCampp->model()->index(0, 0));
    QTest::mouseClick(w->GridCampp->viewport(), Qt::LeftButton, {}, first.center());
    settle();
    fill(w->MaskEdBox2, QStringLiteral("D"));
    noBoxes("the confirmation layout");
    testsupport::closeAndDelete(w);
  }
};

TEST_P(ConfirmationRoad, ASuppliersConfirmationIsStagedReviewedAndLoadedIntoItsOrder) {
  addSupplier();
  ASSERT_FALSE(HasFatalFailure());
  addArticles();
  ASSERT_FALSE(HasFatalFailure());
  const qlonglong order =
      addOrder("Ordini Fornitore", supplier().name,
               {{QStringLiteral("VITE8"), QStringLiteral("100"), 100, QStringLiteral("1,10")}});
  ASSERT_GT(order, 0);
  const QString number =
      value(company("MOVIMENT.mdf"),
            QStringLiteral("SELECT NUMERO FROM tbMovOF WHERE NUMERO_DOC = ?"), {order})
          .toString()
          .trimmed();
  ASSERT_FALSE(number.isEmpty());
  auto* orderWindow = shown<orders::frmPrdPO>();
  ASSERT_NE(orderWindow, nullptr);
  confirmationLayout();
  ASSERT_FALSE(HasFatalFailure());

  // The supplier's file of the order, in the documents folder: 120 pieces at 2.
  const QString docs = core::session().PathCondivisa + QStringLiteral("DOC2");
  QDir().mkpath(platform::fs::nativePath(docs));
  core::session().PathDoc2 = docs;
  {
    QFile f(
        platform::fs::nativePath(docs + QStringLiteral("\\") + number + QStringLiteral(".txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("D;CONF-7;150326;\r\nVITE8;VITE ACCIAIO M8;PZ;120;" + number.toLatin1() +
            ";2;\r\nD;\r\n");
  }

  // "Importa Conferma d'Ordine" finds the file, stages it and shows it in the review window.
  QStringList tree, rows;
  testsupport::whenModalShown<exchange::frmIEDocDB>(
      [&](exchange::frmIEDocDB& d) {
        QTreeWidgetItem* root = d.TreeView1->topLevelItem(0);
        if (!root) return;
        tree << root->text(0);
        for (int c = 0; c < root->childCount(); ++c) tree << root->child(c)->text(0);
        if (root->childCount() > 0) {
          QTest::mouseClick(d.TreeView1->viewport(), Qt::LeftButton, {},
                            d.TreeView1->visualItemRect(root->child(0)).center());
          settle();
          for (int r = 0; r < d.GridMovv->model()->rowCount(); ++r) {
            QStringList cells;
            // Rif. Ord., codice, descrizion, unita_mis1, quantita (each followed by its flag).
            for (int c : {1, 2, 4, 6, 8})
              cells << d.GridMovv->model()->index(r, c).data().toString().trimmed();
            rows << cells.join(QLatin1Char('|'));
          }
        }
        QTest::keyClick(d.TreeView1, Qt::Key_Escape);
      },
      50);
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  tool(orderWindow->ActiveBarPrc, "ImpExpDoc1", "Principale");
  auto* w = main->findChild<exchange::frmIEDoc*>();
  ASSERT_NE(w, nullptr) << boxTexts().join("|").toStdString();
  EXPECT_EQ(w->kind(), exchange::kDocConfirmation);
  EXPECT_EQ(tree,
            (QStringList{core::DizionMsg(1551), QStringLiteral("False     CONF-7 15/03/26 0000")}))
      << boxTexts().join("|").toStdString();
  EXPECT_EQ(rows, QStringList{QString::number(order) +
                              QStringLiteral("|VITE8|VITE ACCIAIO M8|PZ|120,00")});

  // "Esegue" loads it: the order row takes the supplier's quantity and price and still waits
  // for its 100 pieces.
  ui::Dialogs::clearShown();
  ui::Dialogs::queueAnswer(ui::vbYes);
  ui::Dialogs::queueAnswer(ui::vbYes);
  testsupport::click(w->toolNumber(8));
  settle();
  EXPECT_EQ(boxTexts().value(boxTexts().size() - 1), core::DizionMsg(158) + QStringLiteral(" 1!"))
      << boxTexts().join("|").toStdString();
  const QString orderRow =
      QStringLiteral("SELECT %1 FROM tbMovvOF WHERE NUMERO_DOC = ? AND CODICE = 'VITE8'");
  EXPECT_DOUBLE_EQ(value(company("MOVIMENT.mdf"), orderRow.arg("QUANTITA"), {order}).toDouble(),
                   100);
  EXPECT_DOUBLE_EQ(value(company("MOVIMENT.mdf"), orderRow.arg("QUANTITA1"), {order}).toDouble(),
                   120);
  EXPECT_DOUBLE_EQ(value(company("MOVIMENT.mdf"), orderRow.arg("PREZZ_ACQU"), {order}).toDouble(),
                   2);
  EXPECT_EQ(value(shared("DOCTRANSF.mdf"),
                  QStringLiteral("SELECT RUNDOC FROM tbMovIE WHERE NUMERO = 'CONF-7'"))
                .toInt(),
            exchange::kStagedLoaded);
  // Nothing was received: the stock is as it was.
  EXPECT_DOUBLE_EQ(stock(QStringLiteral("VITE8")), 0);
}

ZUMEL_BOTH_BACKENDS(ConfirmationRoad);

}  // namespace
}  // namespace road
