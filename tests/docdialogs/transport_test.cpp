// The transport dialog opened by its driver on a real order header or counterparty record:
// the bindings and enabled states by type code and enabled flag, the carrier mode, the
// warehouse causals of customers and suppliers, "Auto Colli/Peso" and the ways out.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <set>

#include "core/windows/formaperti.h"
#include "docdialogs/dblist.h"
#include "docdialogs/frmPrdPODT.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "tests/docdialogs/dialog_fixture.h"

namespace {

using dialogtest::ControlState;
using dialogtest::DialogState;
using docdialogs::frmPrdPODT;
using platform::db::Backend;
namespace ui = platform::ui;

// The columns the driver binds for a type (the layout of the transport data by type), besides
// the port terms, transport mode, shipping, delivery terms and warranty bound at design.
struct TransportCase {
  // Ends up in the test's name, so it has to be unique in the table and made of letters, digits or
  // underscores.
  const char* name;
  int type;
  std::set<QString> columns;
};

// The package counts and weights. COLLPES1 belongs here too: it is the "Auto Colli/Peso" check
// box, which switches the count boxes off.
const std::set<QString> kTransportPackages{"NUMCOLLI", "COLLPES", "PESO", "TARA", "COLLPES1"};
const std::set<QString> kTransportCosts{"COSTOORA", "COSTOTRASF", "OREMINFATT"};
// The three carrier lines stand apart from the other groups because the transport mode enables
// them, not the flag passed to the driver.
const std::set<QString> kTransportCarriers{"VETTORE1", "VETTORE2", "VETTORE3"};

// Joins column groups into one set; a column named in two groups counts once.
std::set<QString> transportColumns(std::initializer_list<std::set<QString>> parts) {
  std::set<QString> all;
  for (const auto& p : parts) all.insert(p.begin(), p.end());
  return all;
}

// Five document types share the full layout. The order confirmation lacks VALIDITA and the costs,
// and the two job-order types keep just TEMPICONS and the packages. Customers and suppliers have
// no packages, delivery time or driver, but add the causal and the default carrier.
const TransportCase kTransportCases[] = {
    {"Quote", 5,
     transportColumns({{"TEMPICONS", "MEZZOTRASP", "AUTISTA", "VALIDITA"},
                       kTransportCarriers,
                       kTransportCosts,
                       kTransportPackages})},
    {"CustomerOrder", 6,
     transportColumns({{"TEMPICONS", "MEZZOTRASP", "AUTISTA", "VALIDITA"},
                       kTransportCarriers,
                       kTransportCosts,
                       kTransportPackages})},
    {"SupplierOrder", 7,
     transportColumns({{"TEMPICONS", "MEZZOTRASP", "AUTISTA", "VALIDITA"},
                       kTransportCarriers,
                       kTransportCosts,
                       kTransportPackages})},
    {"OfferRequest", 4000,
     transportColumns({{"TEMPICONS", "MEZZOTRASP", "AUTISTA", "VALIDITA"},
                       kTransportCarriers,
                       kTransportCosts,
                       kTransportPackages})},
    {"ActivityReport", 602,
     transportColumns({{"TEMPICONS", "MEZZOTRASP", "AUTISTA", "VALIDITA"},
                       kTransportCarriers,
                       kTransportCosts,
                       kTransportPackages})},
    {"OrderConfirmation", 4001,
     transportColumns(
         {{"TEMPICONS", "MEZZOTRASP", "AUTISTA"}, kTransportCarriers, kTransportPackages})},
    {"JobOrder", 3000, transportColumns({{"TEMPICONS"}, kTransportPackages})},
    {"JobOrderQuote", 3001, transportColumns({{"TEMPICONS"}, kTransportPackages})},
    {"Customer", 50,
     transportColumns(
         {kTransportCarriers, kTransportCosts, {"CODICE_CAUS", "CODVETT", "MEZZOTRASP"}})},
    {"Supplier", 51,
     transportColumns(
         {kTransportCarriers, kTransportCosts, {"CODICE_CAUS", "CODVETT", "MEZZOTRASP"}})},
};

// These are bound whatever the type, so the binding test leaves them out of the comparison with a
// case's columns while still checking that they follow the flag.
const std::set<QString> kTransportDesignBound{"PORTO", "TRASPMEZZ", "SPEDIZIONE", "RESA",
                                              "GARANZIA"};

// Supplies the warehouse causals, a record of the wanted type and a call to the driver. A test
// gets its data control from record and hands it to open, keeping it to look at the fields
// afterwards.
class TransportBase : public dialogtest::DialogBase {
 protected:
  void setUpTransport(Backend backend) {
    setUpFor(backend);
    // A fatal failure in setUpFor ends that function but not this one, so both outcomes have to be
    // checked before the database is used.
    if (IsSkipped() || HasFatalFailure()) return;
    auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
    // TIPOLOGIA splits the causals: the two marked "S" are offered to customers, the one marked
    // "C" to suppliers.
    for (const auto& [code, name, kind] :
         {std::tuple{1, "Vendita", "S"}, {2, "Reso da cliente", "S"}, {3, "Acquisto", "C"}})
      testsupport::insertRow(*varie, "tbCausaliMg",
                             {{"CODICE_CAUS", code}, {"DESC_CAUS", name}, {"TIPOLOGIA", kind}});
  }

  // The data control of the record of `type`: an order header with carrier lines and the
  // transport by carrier, or a counterparty with the same.
  platform::db::DataControl* record(int type, const QVariantMap& extra = {}) {
    // The mode defaults to the carrier, so the carrier lines are enabled unless a test passes
    // another mode in extra.
    QVariantMap v{{"TRASPMEZZ", "Vettore"},
                  {"VETTORE1", "Corriere Rapido"},
                  {"VETTORE2", "Via Roma 1"},
                  {"VETTORE3", "Milano"}};
    // Inserting an existing key replaces its value, so extra wins: {"TRASPMEZZ", ""} turns the
    // default carrier mode into an empty one.
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    // Customers and suppliers get a counterparty record. The other types, job orders included,
    // share an order header, so it can hold columns that the dialog does not bind for the type.
    if (docdialogs::isCounterparty(type)) return counterparty(type, v);
    order(v);
    return host->DatMov;
  }

  // Opens the dialog and gives `act` the shown dialog; fails when none shows.
  void open(int type, bool enabled, platform::db::DataControl* header,
            const std::function<void(frmPrdPODT&)>& act) {
    // Does not stop the test when no dialog shows; act has then not run, and whatever it should
    // have filled keeps its initial value.
    EXPECT_TRUE(
        whenShown<frmPrdPODT>([&] { docdialogs::VisDatiTrasp(type, header, enabled); }, act))
        << "the transport dialog did not show";
  }
};

class TransportBindingTest
    : public TransportBase,
      public ::testing::WithParamInterface<std::tuple<Backend, TransportCase>> {
 protected:
  void SetUp() override { setUpTransport(std::get<0>(GetParam())); }
};

// Bound controls take the flag; unbound ones stay off; the carrier lines follow the transport
// mode only (here the carrier, so they are on whenever the type has them).
TEST_P(TransportBindingTest, BindsByTypeAndTakesTheFlag) {
  const TransportCase& c = std::get<1>(GetParam());
  platform::db::DataControl* header = record(c.type);
  for (const bool flag : {true, false}) {
    SCOPED_TRACE(flag ? "enabled" : "read-only");
    DialogState state;
    // Takes a snapshot of the controls while the dialog is up, so the loops below do not touch the
    // dialog itself.
    open(c.type, flag, header, [&](frmPrdPODT& d) { state = dialogtest::stateOf(&d); });
    std::set<QString> bound;
    for (auto it = state.begin(); it != state.end(); ++it) {
      const ControlState& s = it.value();
      const QString& name = it.key();
      // Here bound means that the control can take a column. Such a control with an empty column
      // name is one the type left unconnected, and is handled next.
      if (!s.bound) continue;
      if (s.column.isEmpty()) {
        // Unbound: inert, except the default-carrier box, which documents leave enabled.
        if (name != QLatin1String("Text29")) {
          EXPECT_FALSE(s.enabled) << name.toStdString();
        }
        continue;
      }
      if (!kTransportDesignBound.count(s.column)) bound.insert(s.column);
      const bool carrierLine = kTransportCarriers.count(s.column) > 0;
      // With the flag off a carrier line must still be enabled, since the record's mode is the
      // carrier; any other bound control must be off.
      EXPECT_EQ(s.enabled, carrierLine ? true : flag)
          << name.toStdString() << " on " << s.column.toStdString();
    }
    // Comparing whole sets catches a column bound by mistake as well as a missing one.
    EXPECT_EQ(bound, c.columns);
    // The buttons of the bound fields follow them; the carrier button the transport mode.
    const bool carriers = c.columns.count("VETTORE1") > 0;
    const bool vehicle = c.columns.count("AUTISTA") > 0;
    const bool defaults = docdialogs::isCounterparty(c.type);
    EXPECT_EQ(state["Command9"].enabled, carriers);
    EXPECT_EQ(state["Command14"].enabled, vehicle && flag);
    EXPECT_EQ(state["Command20"].enabled, defaults && flag);
    EXPECT_EQ(state["Command21"].enabled, defaults && flag);
    // These must be off for each type and with either flag.
    for (const char* stamp : {"Command12", "Command13", "MaskEdBox18", "MaskEdBox21", "MaskEdBox2",
                              "MaskEdBox19", "MaskEdBox17", "MaskEdBox3"})
      EXPECT_FALSE(state[QLatin1String(stamp)].enabled) << stamp;
  }
}

// Builds names such as Pg_JobOrder from the backend and the case.
std::string transportCaseName(
    const ::testing::TestParamInfo<TransportBindingTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == Backend::SQLite ? "Sqlite_" : "Pg_") +
         std::get<1>(info.param).name;
}
// Two backends times ten types give twenty tests, each opening the dialog with both flags.
INSTANTIATE_TEST_SUITE_P(Both, TransportBindingTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kTransportCases)),
                         transportCaseName);

class TransportModeTest : public TransportBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpTransport(GetParam()); }
};

// Goes from the carrier to the sender and back. Returning to the carrier enables the lines again
// but does not bring back their texts, so the record ends with mode "Vettore" and three empty
// columns.
TEST_P(TransportModeTest, SenderEmptiesTheCarrierLinesAndCarrierEnablesThem) {
  platform::db::DataControl* header = record(6);
  open(6, true, header, [&](frmPrdPODT& d) {
    d.Combo4->setCurrentIndex(0);  // "Mittente"
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the test emits it to run the dialog's handler.
    Q_EMIT d.Combo4->activated(0);
    for (QLineEdit* line : {d.Text17, d.Text18, d.Text2}) {
      EXPECT_TRUE(line->text().isEmpty()) << line->objectName().toStdString();
      EXPECT_FALSE(line->isEnabled()) << line->objectName().toStdString();
    }
    EXPECT_FALSE(d.Command9->isEnabled());
    d.Combo4->setCurrentIndex(2);  // "Vettore"
    Q_EMIT d.Combo4->activated(2);
    for (QLineEdit* line : {d.Text17, d.Text18, d.Text2}) EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(d.Command9->isEnabled());
  });
  // The caller's own record holds the change; nothing was saved by the dialog.
  platform::db::Recordset& rs = host->header();
  EXPECT_EQ(rs.field("TRASPMEZZ").Value().toString(), "Vettore");
  for (const char* column : {"VETTORE1", "VETTORE2", "VETTORE3"})
    EXPECT_EQ(rs.field(column).Value().toString(), "") << column;
}

// Without a mode the lines behave as with the carrier: enabled, and with their texts kept.
TEST_P(TransportModeTest, AnEmptyModeLeavesTheCarrierLinesEnabled) {
  platform::db::DataControl* header = record(6, {{"TRASPMEZZ", ""}});
  open(6, true, header, [&](frmPrdPODT& d) {
    for (QLineEdit* line : {d.Text17, d.Text18, d.Text2}) EXPECT_TRUE(line->isEnabled());
    EXPECT_EQ(d.Text17->text(), "Corriere Rapido");
  });
}

// Opened with the flag off, as for a fulfilled document: the carrier lines and their button stay
// usable, while the mode box and the other fields are locked.
TEST_P(TransportModeTest, AFulfilledDocumentByCarrierKeepsItsCarrierLinesEditable) {
  platform::db::DataControl* header = record(6, {{"RUNDOC", 1}});
  open(6, false, header, [&](frmPrdPODT& d) {
    for (QLineEdit* line : {d.Text17, d.Text18, d.Text2}) EXPECT_TRUE(line->isEnabled());
    EXPECT_TRUE(d.Command9->isEnabled());
    EXPECT_FALSE(d.Text9->isEnabled());
    EXPECT_FALSE(d.Combo4->isEnabled());
    EXPECT_EQ(d.Text18->text(), "Via Roma 1");
  });
}

TEST_P(TransportModeTest, AJobOrderShowsNoCarrierLinesVehicleOrCosts) {
  platform::db::DataControl* header = record(3000, {{"TEMPICONS", "30 giorni"}, {"NUMCOLLI", "4"}});
  open(3000, true, header, [&](frmPrdPODT& d) {
    EXPECT_EQ(d.Text7->text(), "30 giorni");
    EXPECT_TRUE(d.Combo3->isEnabled());
    EXPECT_TRUE(d.MaskEdBox16->isEnabled());
    // Trimmed because the masked box may surround the value with blanks.
    EXPECT_EQ(d.MaskEdBox16->Text().trimmed(), "4");
    for (QWidget* w : std::initializer_list<QWidget*>{d.Text17, d.Command9, d.Text1, d.Text5,
                                                      d.Command14, d.MaskEdBox47, d.Text4})
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The header does hold "Corriere Rapido" in VETTORE1, from the defaults of record; the box is
    // empty because this type does not bind it.
    EXPECT_TRUE(d.Text17->text().isEmpty());
  });
}

TEST_P(TransportModeTest, CustomersListSaleCausalsAndSuppliersPurchaseCausals) {
  for (const auto& [type, causals] :
       {std::pair{50, QStringList{"Vendita", "Reso da cliente"}}, {51, QStringList{"Acquisto"}}}) {
    SCOPED_TRACE(type);
    // Picks the code of the last causal in the expected list, 3 for "Acquisto" and 2 for "Reso da
    // cliente", so the combo has to show list.last().
    platform::db::DataControl* header =
        record(type, {{"CODICE_CAUS", causals.size() == 1 ? 3 : 2}});
    // The list gets a capture of its own because C++17 does not let a lambda capture a structured
    // binding by its name.
    open(type, true, header, [&, list = causals](frmPrdPODT& d) {
      QStringList items;
      for (int i = 0; i < d.DBCombo5->count(); ++i) items << d.DBCombo5->itemText(i);
      EXPECT_EQ(items, list);
      EXPECT_EQ(d.DBCombo5->currentText(), list.last());
      for (QWidget* w : std::initializer_list<QWidget*>{d.MaskEdBox16, d.MaskEdBox1, d.MaskEdBox20,
                                                        d.MaskEdBox27, d.Check8})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    });
    // Drops this pass's window, so that the supplier does not start with the customer's still
    // there.
    cardWindow.reset();
  }
}

TEST_P(TransportModeTest, ChoosingACausalWritesItsCodeIntoTheRecord) {
  platform::db::DataControl* header = record(50);
  open(50, true, header, [&](frmPrdPODT& d) {
    // Index 1 in the customers' list is "Reso da cliente". What reaches the record is its code 2,
    // not its position or its text.
    d.DBCombo5->setCurrentIndex(1);
    Q_EMIT d.DBCombo5->activated(1);
  });
  EXPECT_EQ(header->recordset()->field("CODICE_CAUS").Value().toInt(), 2);
}

// Starts from a record with the option on, which disables the two count boxes but not MaskEdBox20.
// Unchecking it enables them at once and leaves 0 in the caller's record.
TEST_P(TransportModeTest, AutoPackagesAndWeightsDisablesTheCounts) {
  platform::db::DataControl* header = record(6, {{"COLLPES1", 1}});
  open(6, true, header, [&](frmPrdPODT& d) {
    EXPECT_TRUE(d.Check8->isChecked());
    EXPECT_FALSE(d.MaskEdBox16->isEnabled());
    EXPECT_FALSE(d.MaskEdBox1->isEnabled());
    EXPECT_TRUE(d.MaskEdBox20->isEnabled());
    d.Check8->setChecked(false);
    EXPECT_TRUE(d.MaskEdBox16->isEnabled());
    EXPECT_TRUE(d.MaskEdBox1->isEnabled());
  });
  EXPECT_EQ(host->header().field("COLLPES1").Value().toInt(), 0);
}

TEST_P(TransportModeTest, RegisteredWhileOpenAndLeftByItsWaysOut) {
  platform::db::DataControl* header = record(6);
  open(6, true, header, [&](frmPrdPODT& d) {
    // The dialog is found under the name "Duecento" while it is shown, and the lookup after open
    // must find nothing.
    EXPECT_EQ(core::formAperti().find("Duecento"), &d);
    EXPECT_EQ(d.property("Tag").toString(), "Dati Trasporto");
    EXPECT_EQ(d.windowTitle(), "Dati Trasporto");
    EXPECT_EQ(d.vrf()->text(), "6");
    // "Stampa" asks message 3; No prints nothing.
    ui::Dialogs::queueAnswer(ui::vbNo);
    Q_EMIT d.ActiveBar31()->toolClick("Principale", "Stampa");
    ASSERT_FALSE(boxes().empty());
    EXPECT_EQ(boxes().back().text, "Confermi la cancellazione?");
    // Esc hides the dialog, which ends the show.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so visibility can be checked on the next line
    // and the event can live on the stack.
    QCoreApplication::sendEvent(&d, &esc);
    EXPECT_FALSE(d.isVisible());
  });
  EXPECT_EQ(core::formAperti().find("Duecento"), nullptr);
}

// Type 6 does not bind the causal, yet the dialog still needs the list. When that fails, a message
// is shown and no entry stays among the open windows.
TEST_P(TransportModeTest, ACausalListThatCannotOpenShowsNoDialog) {
  platform::db::DataControl* header = record(6);
  // Dropped only after the record exists, so that opening the causal list is the step that fails.
  inst->open(core::session().PathAltro + "VARIE.mdf")->Execute("DROP TABLE tbCausaliMg");
  EXPECT_FALSE(whenShown<frmPrdPODT>([&] { docdialogs::VisDatiTrasp(6, header, true); },
                                     [](frmPrdPODT&) {}));
  EXPECT_FALSE(boxes().empty());
  EXPECT_EQ(core::formAperti().find("Duecento"), nullptr);
}

ZUMEL_BOTH_BACKENDS(TransportModeTest);

}  // namespace
