// The tree of a bill of materials on a new installation, both backends: a table of bills (an
// empty one, four levels, sub-assemblies with and without a bill, the three orders, a work
// centre 0, rows never marked and assemblies) read back as node keys and texts from the
// window the opener shows, and an article without a bill showing nothing.

#include "production/bomtree.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/twips.h"
#include "tests/production/tree_fixture.h"
#include "tests/support/widgets.h"

namespace {

using productiontest::readShownTree;

// Fixture for opening the bill tree of one assembly. The cases are lambdas that receive it as
// BomTree&, so assy must be public: the test classes derived from it could not reach a protected
// member through that reference.
class BomTree : public productiontest::BillTest {
 protected:
  // OrdCd lives in the session, not in the fixture, so an order of 1 set by a case has to be
  // undone here even when an assertion ended the test early.
  void TearDown() override {
    core::session().OrdCd = 0;
    BillTest::TearDown();
  }

 public:
  qlonglong assy = 0;
};

// A component node's text: code in 15, description in 50, unit in 4, the quantity.
QString component(const QString& code, const QString& unit, const QString& quantity) {
  // leftJustified pads but does not cut, so a code over 15 characters would shift the later
  // columns. With a code such as C1 the quantity starts at offset 72: 15 + 1 + 50 + 1 + 4 + 1.
  return code.leftJustified(15) + QLatin1Char(' ') +
         QString(QStringLiteral("DESCR ") + code).leftJustified(50) + QLatin1Char(' ') +
         unit.leftJustified(4) + QLatin1Char(' ') + quantity;
}

// Each entry is key|level|text. The root is level 0 and the two headings are level 1, so
// components and tasks start at level 2.
QStringList head() {
  return {QStringLiteral("A|0|ASSY DISTINTA ASSY"), QStringLiteral("B|1|") + core::DizionMsg(1538),
          QStringLiteral("C|1|") + core::DizionMsg(1566)};
}

TEST_P(BomTree, TheTreeShowsTheBillsLevelsWithTheirKeysAndTexts) {
  struct Case {
    const char* name;
    // Runs after the tables are emptied and ASSY has its bill, so it adds only what the case
    // needs.
    std::function<void(BomTree&)> make;
    QStringList nodes;  // those under the root and its two headings
  };
  const std::vector<Case> cases = {
      {"a bill with no rows and no work card", [](BomTree&) {}, {}},
      {"the fixed columns of a row and of a task",
       [](BomTree& t) {
         // The expected texts of this case are written out in full, which pins the column widths
         // without relying on component().
         t.addRow(t.assy, t.addArticle("C1"), "C1", 4);
         const qlonglong card = t.addCard();
         // No WHERE is needed, as ASSY's is the only bill in the table at this point.
         t.articoli->Execute("UPDATE tbDist SET CODSCH = ?", {card});
         t.addTask(card, 12, "TORNITURA", 2);
       },
       {QStringLiteral("|2|C1              DESCR C1                                           "
                       "PZ   4"),
        QStringLiteral("|2|  12  TORNITURA             H     2")}},
      {"a work centre 0 shows four spaces",
       [](BomTree& t) {
         const qlonglong card = t.addCard();
         t.articoli->Execute("UPDATE tbDist SET CODSCH = ?", {card});
         t.addTask(card, 0, "MONTAGGIO", 3);
       },
       {QStringLiteral("|2|      MONTAGGIO             H     3")}},
      {"four levels: the fourth is not shown, the first sub-assembly without a bill is D0",
       [](BomTree& t) {
         const qlonglong s1 = t.addArticle("S1"), s2 = t.addArticle("S2");
         const qlonglong l2 = t.addArticle("L2"), l3 = t.addArticle("L3");
         const qlonglong l4 = t.addArticle("L4");
         // S1 is marked as a sub-assembly but gets no bill: it still takes the key D0, so S2
         // becomes D1, and nothing appears below it.
         t.addRow(t.assy, s1, "S1", 1, "1");
         // Only this row passes 1 as the sixth argument, and only its expected text ends with
         // message 1190.
         t.addRow(t.assy, s2, "S2", 2, "1", 1);
         t.addBill(s2, "S2");
         t.addRow(s2, t.addArticle("P2"), "P2", 5);
         t.addRow(s2, l2, "L2", 1, "1");
         t.addBill(l2, "L2");
         t.addRow(l2, l3, "L3", 1, "1");
         t.addBill(l3, "L3");
         // L4 is below the depth shown: L3 appears at level 4 with an empty key although it has a
         // bill, and L4 does not appear.
         t.addRow(l3, l4, "L4", 1);
       },
       {QStringLiteral("D0|2|") + component("S1", "PZ", "1"),
        QStringLiteral("D1|2|") + component("S2", "PZ", "2") + QStringLiteral("  (") +
            core::DizionMsg(1190) + QLatin1Char(')'),
        QStringLiteral("|3|") + component("P2", "PZ", "5"),
        QStringLiteral("E0|3|") + component("L2", "PZ", "1"),
        QStringLiteral("|4|") + component("L3", "PZ", "1")}},
      {"a row whose DIST was never set is not shown",
       [](BomTree& t) {
         // A null DIST is not the same as "0": the rows added with "0" in the order cases are
         // shown.
         t.addRow(t.assy, t.addArticle("N1"), "N1", 1, QVariant());
         t.addRow(t.assy, t.addArticle("C1"), "C1", 1);
       },
       {QStringLiteral("|2|") + component("C1", "PZ", "1")}},
      {"SQZ order by default",
       [](BomTree& t) {
         // Insertion gives K2, K1, K3, code order K1, K2, K3 and ORD order K3, K2, K1, so each
         // result shows which order was used.
         for (auto [code, ord] : {std::pair{"K2", 2}, std::pair{"K1", 3}, std::pair{"K3", 1}})
           t.addRow(t.assy, t.addArticle(code), code, 1, QStringLiteral("0"), 0, ord);
       },
       {QStringLiteral("|2|") + component("K2", "PZ", "1"),
        QStringLiteral("|2|") + component("K1", "PZ", "1"),
        QStringLiteral("|2|") + component("K3", "PZ", "1")}},
      {"code order with OrdCd 1",
       [](BomTree& t) {
         core::session().OrdCd = 1;
         for (auto [code, ord] : {std::pair{"K2", 2}, std::pair{"K1", 3}, std::pair{"K3", 1}})
           t.addRow(t.assy, t.addArticle(code), code, 1, QStringLiteral("0"), 0, ord);
       },
       {QStringLiteral("|2|") + component("K1", "PZ", "1"),
        QStringLiteral("|2|") + component("K2", "PZ", "1"),
        QStringLiteral("|2|") + component("K3", "PZ", "1")}},
      {"the head's ORD orders rows and tasks even with OrdCd 1",
       [](BomTree& t) {
         core::session().OrdCd = 1;
         t.articoli->Execute("UPDATE tbDist SET ORD = 1");
         for (auto [code, ord] : {std::pair{"K2", 2}, std::pair{"K1", 3}, std::pair{"K3", 1}})
           t.addRow(t.assy, t.addArticle(code), code, 1, QStringLiteral("0"), 0, ord);
         const qlonglong card = t.addCard();
         t.articoli->Execute("UPDATE tbDist SET CODSCH = ?", {card});
         // The tasks' ORD runs against their insertion and their work centres, so SECONDA with ORD
         // 1 must come before PRIMA with ORD 2.
         t.addTask(card, 1, "PRIMA", 1, 2);
         t.addTask(card, 2, "SECONDA", 1, 1);
       },
       {QStringLiteral("|2|") + component("K3", "PZ", "1"),
        QStringLiteral("|2|") + component("K2", "PZ", "1"),
        QStringLiteral("|2|") + component("K1", "PZ", "1"),
        QStringLiteral("|2|   2  SECONDA               H     1"),
        QStringLiteral("|2|   1  PRIMA                 H     1")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset before make, which may set it to 1 for its own case; the value must hold until the
    // window is opened.
    core::session().OrdCd = 0;
    // All cases share one installation, so rows left by one would show up in the next.
    for (const char* t : {"tbArticoli", "tbDist", "tbDistt", "tbFas", "tbFass"})
      articoli->Execute(QString("DELETE FROM ") + t);
    assy = addArticle("ASSY");
    addBill(assy, "ASSY");
    c.make(*this);
    platform::ui::Dialogs::clearShown();
    const productiontest::ShownTree tree =
        readShownTree([&] { core::openWindow(QStringLiteral("VisDiagrDist"), {assy}); });
    // A failure here ends the whole test, so the remaining cases do not run.
    ASSERT_TRUE(tree.shown) << testsupport::boxTexts().join(" | ").toStdString();
    EXPECT_TRUE(testsupport::boxTexts().isEmpty())
        << testsupport::boxTexts().join(" | ").toStdString();
    // The nodes under the headings.
    QStringList got;
    // Component and task nodes have an empty key or one such as D0 or E0, so these prefixes remove
    // only the root and the headings.
    for (const QString& n : tree.nodes)
      if (!n.startsWith(QLatin1String("A|")) && !n.startsWith(QLatin1String("B|")) &&
          !n.startsWith(QLatin1String("C|")))
        got << n;
    EXPECT_EQ(got, c.nodes);
    // The root and the headings always, the headings in their place.
    ASSERT_GE(tree.nodes.size(), 3);
    EXPECT_EQ(tree.nodes.first(), head().first());
    EXPECT_TRUE(tree.nodes.contains(head()[1]));
    EXPECT_TRUE(tree.nodes.contains(head()[2]));
    EXPECT_EQ(tree.caption, core::DizionMsg(335));
    EXPECT_TRUE(tree.expanded.contains("A") && tree.expanded.contains("B"));
  }
}

// The whole tree of an empty bill, and the window's height.
TEST_P(BomTree, AnEmptyBillShowsTheRootAndItsTwoHeadingsOnly) {
  assy = addArticle("ASSY");
  addBill(assy, "ASSY");
  const productiontest::ShownTree tree =
      readShownTree([&] { core::openWindow(QStringLiteral("VisDiagrDist"), {assy}); });
  ASSERT_TRUE(tree.shown);
  EXPECT_EQ(tree.nodes, head());
  EXPECT_EQ(tree.height, platform::ui::TwipsToPixelsY(8500, nullptr));
}

// An article without a bill: no window and no box.
TEST_P(BomTree, AnArticleWithoutABillShowsNothing) {
  // The article exists but has no row in tbDist, which is the condition under test.
  const qlonglong plain = addArticle("PLAIN");
  platform::ui::Dialogs::clearShown();
  const productiontest::ShownTree tree =
      readShownTree([&] { core::openWindow(QStringLiteral("VisDiagrDist"), {plain}); });
  EXPECT_FALSE(tree.shown);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
}

// The tests are parameterised by backend and need this instantiation to run.
ZUMEL_BOTH_BACKENDS(BomTree);

}  // namespace
