// The links band of the contracts window over real contracts of either backend: a tool used
// from the list locks the contract for its action, the activity and call windows ask the
// area's right first, and the holder's job orders need a holder.

#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QSqlQuery>
#include <QTest>
#include <QVBoxLayout>

#include "core/text/dizion.h"
#include "core/windows/openers.h"
#include "docengine/handover.h"
#include "docengine/neighbours.h"
#include "docengine/schema.h"
#include "pickers/neighbours.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/contracts/contracts_fixture.h"
#include "tests/support/modal_show.h"
#include "tickets/frmTickets_Ana.h"
#include "tickets/module.h"

namespace {

namespace db = platform::db;
namespace ui = platform::ui;
using testsupport::ContractsTest;

// An open job-order window as its area will bring it: what the hand-over gives it.
class JobOrders : public QDialog, public docengine::HandOverWindow {
 public:
  explicit JobOrders(const char* name = "frmComm") { setObjectName(QLatin1String(name)); }
  int tab(const QString&) const override { return 0; }
  void setTab(const QString&, int) override {}
  void setTabCaption(const QString&, int, const QString&) override {}
  void setText(const QString& box, const QString& text) override { texts[box] = text; }
  void focusText(const QString&, int) override {}
  void setCheck(const QString&, int, const QString&) override {}
  void setComboIndex(const QString&, int) override {}
  void requeryDocuments() override { ++requeries; }
  void modd(bool) override {}
  void setCustomer(const QVariant& code) override { customer = code; }
  void bringToFront() override { ++fronts; }
  QHash<QString, QString> texts;
  QVariant customer;
  int requeries = 0, fronts = 0;
};

class ContractLinksTest : public ContractsTest {
 protected:
  void TearDown() override {
    for (const char* name :
         {"Attivita_Mngmt", "Chiamate_Mngmt", "VisDatiContratto", "ApriGestComm"})
      core::unregisterOpener(QLatin1String(name));
    ContractsTest::TearDown();
  }
  // An opener of a later area that records its arguments and runs `during`.
  void standIn(const char* name, QVariantList& seen, std::function<void()> during = {}) {
    core::registerOpener(QLatin1String(name), [&seen, during](QVariantList& args) {
      seen = args;
      if (during) during();
    });
  }
  ui::Tool* linkTool(const char* name) { return window->linkTool(QString::fromUtf8(name)); }
};

// From the list the action finds the contract locked (another workstation is refused meanwhile)
// and the list is back on it afterwards.
TEST_P(ContractLinksTest, ListToolLocksTheContractForItsAction) {
  const qlonglong first = addContract({{"NOMIN_CF", "ALFA"}});
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  // A third workstation tries the contract while the action runs.
  auto other = otherWorkstation(contratti, "PIETRO@WS-C");
  QVariantList seen;
  bool heldDuring = false;
  standIn("VisDatiContratto", seen, [&] {
    auto rs = db::Recordset::create();
    rs->Open("SELECT * FROM tbContratti WHERE NUMERO_DOC = " + QString::number(n), other,
             db::adOpenKeyset, db::adLockOptimistic);
    int flag = 0;
    heldDuring = core::BlockDBAdo(1, rs, "NUMERO_DOC", flag) != 0;
    if (!heldDuring) core::SBlockDBAdo(rs, false, flag);
  });
  open();
  ASSERT_TRUE(linkTool("Dati Cont.")->enabled());
  moveTo(n);
  testsupport::click(linkTool("Dati Cont."));
  ASSERT_EQ(seen.size(), 2);
  EXPECT_EQ(seen[1].toBool(), true);
  EXPECT_TRUE(heldDuring);
  EXPECT_EQ(window->currentNumber(), n);
  EXPECT_EQ(listed(), (QStringList{"ALFA", "VERDI"}));
  EXPECT_TRUE(linkTool("Dati Cont.")->enabled());
  Q_UNUSED(first);
}

struct RightCase {
  const char* user;
  const char* tool;
  const char* opener;
  bool opened;
};

TEST_P(ContractLinksTest, ActivitiesAndCallsAskTheAreaRightFirst) {
  auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
  ditte->Execute("INSERT INTO tbUtenti (SW, NOMINATIVO, C2) VALUES (4, 'LUCIA', 0)");
  ditte->Execute("INSERT INTO tbUtenti (SW, NOMINATIVO, C2) VALUES (4, 'MARCO', -1)");
  QVariantList activities, calls;
  standIn("Attivita_Mngmt", activities);
  standIn("Chiamate_Mngmt", calls);
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  const std::vector<RightCase> cases = {{"LUCIA", "Attività", "Attivita_Mngmt", false},
                                        {"LUCIA", "Call", "Chiamate_Mngmt", false},
                                        {"MARCO", "Attività", "Attivita_Mngmt", true},
                                        {"MARCO", "Call", "Chiamate_Mngmt", true}};
  for (const RightCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.user << " " << c.tool);
    core::session().NomeUtente = QString::fromLatin1(c.user);
    activities.clear();
    calls.clear();
    ui::Dialogs::clearShown();
    ASSERT_TRUE(linkTool(c.tool)->enabled());
    testsupport::click(linkTool(c.tool));
    const QVariantList& seen =
        QLatin1String(c.opener) == QLatin1String("Attivita_Mngmt") ? activities : calls;
    if (c.opened) {
      EXPECT_TRUE(testsupport::boxTexts().isEmpty());
      ASSERT_EQ(seen.size(), 5);
      EXPECT_EQ(seen[0].toInt(), 1);
      EXPECT_EQ(seen[2].value<QObject*>(), window.get());
    } else {
      EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(140)});
      EXPECT_TRUE(seen.isEmpty());
    }
  }
  core::session().NomeUtente = QStringLiteral("ADMIN").leftJustified(15);
}

TEST_P(ContractLinksTest, JobOrdersOfTheHolderNeedAHolder) {
  QVariantList seen;
  standIn("ApriGestComm", seen);
  const qlonglong none = addContract({{"NOMIN_CF", ""}, {"CODICE_CF", 0}});
  const qlonglong held = addContract({{"NOMIN_CF", "VERDI"}, {"CODICE_CF", 12}});
  open();
  moveTo(none);
  testsupport::click(linkTool("Commesse"));
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(89)});
  EXPECT_TRUE(seen.isEmpty());
  ui::Dialogs::clearShown();
  moveTo(held);
  testsupport::click(linkTool("Preventivi Produz."));
  EXPECT_TRUE(testsupport::boxTexts().isEmpty());
  ASSERT_EQ(seen.size(), 5);
  EXPECT_EQ(seen[0].toString(), "P");
  EXPECT_EQ(seen[1].toInt(), 22);
  EXPECT_EQ(seen[4].toLongLong(), 12);
}

ZUMEL_BOTH_BACKENDS(ContractLinksTest);

// Once given back, the contract held by another workstation stops the next action before it
// runs, with the holder named, and the tool stays usable.
TEST_P(ContractLinksTest, ListToolIsRefusedWhileAnotherWorkstationHoldsTheContract) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  QVariantList seen;
  standIn("VisDatiContratto", seen);
  open();
  moveTo(n);
  testsupport::click(linkTool("Dati Cont."));
  ASSERT_EQ(seen.size(), 2);
  seen.clear();
  auto held = holdElsewhere(otherWorkstation(contratti),
                            "SELECT * FROM tbContratti WHERE NUMERO_DOC = " + QString::number(n),
                            "NUMERO_DOC");
  testsupport::click(linkTool("Dati Cont."));
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_TRUE(testsupport::boxTexts().join("|").contains("ANNA"));
  EXPECT_TRUE(linkTool("Dati Cont.")->enabled());
  EXPECT_EQ(window->currentNumber(), n);
}

// The card's lock given back on the list is refused the next time while another workstation
// holds the contract.
TEST_P(ContractLinksTest, CardLockIsRefusedAgainOnceHeldElsewhere) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  Q_EMIT window->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(window->LockContratto, -1);
  window->SSTab1->setTab(0);
  ASSERT_EQ(window->LockContratto, 0);
  auto held = holdElsewhere(otherWorkstation(contratti),
                            "SELECT * FROM tbContratti WHERE NUMERO_DOC = " + QString::number(n),
                            "NUMERO_DOC");
  window->SSTab1->setTab(1);
  Q_EMIT window->SSTab1->tabBarDoubleClicked(1);
  EXPECT_EQ(window->LockContratto, 0);
}

// An open job-order window receives the holder's name and code and comes to the front; none
// is opened.
TEST_P(ContractLinksTest, OpenJobOrderWindowReceivesTheHolder) {
  QVariantList opened;
  standIn("ApriGestComm", opened);
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}, {"CODICE_CF", 12}});
  JobOrders orders;
  core::formAperti().Add(&orders, QStringLiteral("Tremila"));
  open();
  moveTo(n);
  testsupport::click(linkTool("Commesse"));
  core::formAperti().discard(QStringLiteral("Tremila"), &orders);
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_EQ(orders.texts.value("MaskEdBox11"), "VERDI");
  EXPECT_EQ(orders.customer.toLongLong(), 12);
  EXPECT_EQ(orders.fronts, 1);
}

// The ticket card of a new ticket writes its request number into the edited contract's
// "Rif. Ticket", which the list saves; a read-only card takes none.
TEST_P(ContractLinksTest, NewTicketsRequestNumberComesBackIntoTheEditedCard) {
  QString handed = "0042";
  QVariantList seen;
  core::registerOpener("Tickets_Mngmt_Tck", [&](QVariantList& args) {
    seen = args;
    auto* target = dynamic_cast<contracts::TicketRequestTarget*>(args.value(4).value<QObject*>());
    if (target) target->setTicketRequest(handed);
  });
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  QTest::mouseClick(window->ImageT, Qt::LeftButton);
  ASSERT_EQ(seen.size(), 6);
  EXPECT_EQ(seen[0].toInt(), 4);
  EXPECT_EQ(seen[3].toString(), "600");
  EXPECT_TRUE(window->MaskTickk->text().trimmed().isEmpty());
  Q_EMIT window->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(window->LockContratto, -1);
  QTest::mouseClick(window->ImageT, Qt::LeftButton);
  EXPECT_EQ(window->MaskTickk->text().trimmed(), "0042");
  window->SSTab1->setTab(0);
  EXPECT_EQ(stored(n, "REQNUM").toString(), "0042");
}

// The same on the real ticket card: after its question the card makes a ticket of the
// contract, whose request number the edited contract keeps.
TEST_P(ContractLinksTest, TheTicketPictureMakesATicketOfTheContractOnTheRealCard) {
  docengine::registerSchema();
  docengine::registerNeighbourTables();
  pickers::registerNeighbourTables();
  tickets::registerModule();
  auto ditte = inst->open(core::session().PathAltro + "DITTE.mdf");
  ditte->Execute("INSERT INTO tbUtenti (SW, NOMINATIVO, C11) VALUES (4, 'ANNA', -1)");
  core::session().NomeUtente = QStringLiteral("ANNA");
  const qlonglong n =
      addContract({{"NOMIN_CF", "VERDI"}, {"PERS_RIF", "SIG. NERI"}, {"TIPANA", "T2"}});
  open();
  moveTo(n);
  window->SSTab1->setTab(1);
  Q_EMIT window->SSTab1->tabBarDoubleClicked(1);
  ASSERT_EQ(window->LockContratto, -1);
  ui::Dialogs::queueAnswer(ui::vbYes);
  bool shown = false;
  testsupport::whenModalShown<tickets::frmTickets_Ana>([&](tickets::frmTickets_Ana& c) {
    shown = true;
    c.cancel();
  });
  QTest::mouseClick(window->ImageT, Qt::LeftButton);
  EXPECT_TRUE(shown);
  QSqlQuery q =
      contratti->exec("SELECT REQNUM, CODICE_CT, NOMIN_CF, PERS_RIF, TIPOLOG FROM tbTickets");
  ASSERT_TRUE(q.next()) << testsupport::boxTexts().join(" | ").toStdString();
  const QString reqnum = q.value(0).toString().trimmed();
  EXPECT_FALSE(reqnum.isEmpty());
  EXPECT_EQ(q.value(1).toLongLong(), n);
  EXPECT_EQ(q.value(2).toString(), "VERDI");
  EXPECT_EQ(q.value(3).toString(), "SIG. NERI");
  EXPECT_EQ(q.value(4).toString(), "T2");
  EXPECT_FALSE(q.next());
  EXPECT_EQ(window->MaskTickk->text().trimmed(), reqnum);
  window->SSTab1->setTab(0);
  EXPECT_EQ(stored(n, "REQNUM").toString().trimmed(), reqnum);
  EXPECT_EQ(testsupport::boxTexts(), QStringList{core::DizionMsg(1602)});
  // The ticket card the picture opened goes with the test.
  if (QWidget* card = core::formAperti().find(QStringLiteral("Ottocento"))) ui::CloseWindow(card);
  testsupport::settle();
  EXPECT_FALSE(core::formAperti().contains(QStringLiteral("Ottocento")));
}

// "Tickets" hands the contract to an open ticket list: back to its list, read again, in front.
TEST_P(ContractLinksTest, TicketsHandTheContractToAnOpenTicketList) {
  const qlonglong n = addContract({{"NOMIN_CF", "VERDI"}});
  JobOrders tickets("frmTickets");
  core::formAperti().Add(&tickets, QStringLiteral("Ottocento"));
  // The open list has the main window's "Tickets" off, as its opener leaves it: the link does
  // not open a second list, whatever earlier tests of the process registered.
  QWidget main;
  auto* layout = new QVBoxLayout(&main);
  auto* bar = new ui::ToolBands(&main, layout, QStringLiteral("ActiveBarPrc"));
  bar->addBand(QStringLiteral("Contratti"), ui::BandKind::ToolBar)
      ->addTool(QStringLiteral("Tickets"))
      ->setEnabled(false);
  core::formAperti().Add(&main, QStringLiteral("Zero"));
  open();
  moveTo(n);
  ASSERT_TRUE(linkTool("Tickets")->enabled());
  testsupport::click(linkTool("Tickets"));
  core::formAperti().discard(QStringLiteral("Ottocento"), &tickets);
  core::formAperti().discard(QStringLiteral("Zero"), &main);
  EXPECT_TRUE(testsupport::boxTexts().isEmpty())
      << testsupport::boxTexts().join(" | ").toStdString();
  EXPECT_EQ(tickets.requeries, 1);
  EXPECT_EQ(tickets.fronts, 1);
}

}  // namespace
