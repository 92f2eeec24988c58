// The name-and-address dialog on its callers' records: the address sets the driver shows, the
// read-only rule of fulfilled documents, the checks of a main address, the exit rules and the
// propagation of a customer's new name.

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/windows/forms.h"
#include "docdialogs/addresssets.h"
#include "parties/frmAComun.h"
#include "parties/frmClientiSA.h"
#include "parties/module.h"
#include "pickers/neighbours.h"
#include "platform/db/connection.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "tests/docdialogs/dialog_fixture.h"
#include "tests/support/record_pickers.h"
#include "tests/support/widgets.h"

namespace {

using dialogtest::ControlState;
using dialogtest::DialogState;
using parties::frmClientiSA;
using platform::db::Backend;
using platform::db::DataControl;
namespace ui = platform::ui;

// The parties of the documents and master records of these tests.
const QVariantMap kHeaderParties{{"NOMIN_CF", "ROSSI SPA"},
                                 {"INDIRIZ_CF", "Via Roma 1"},
                                 {"CAP_CF", "20100"},
                                 {"LOCALIT_CF", "MILANO"},
                                 {"PROVINC_CF", "MI"},
                                 {"PARTIVA_CF", "01234567897"},
                                 {"NOMIN_CF1", "ROSSI UFFICI"},
                                 {"NOMIN_CF2", "TRASPORTI BLU"},
                                 {"NOMIN_CF0", "SECONDA RIGA"},
                                 {"PERS_RIF", "Sig. Bruni"},
                                 {"FAX", "02-1"},
                                 {"TELEFONO", "02-2"},
                                 {"TELEFONO_CF2", "02-3"}};

// Common ground of the two fixtures below. A test builds its record with masters() or header(),
// passes the returned data control to open(), and reads the results inside the callback, while the
// dialog still exists, or from the recordset afterwards. The rows sit in the test databases of the
// chosen backend.
class AddressDialogBase : public dialogtest::DialogBase {
 protected:
  void setUpDialog(Backend backend) {
    setUpFor(backend);
    // A skip raised inside setUpFor() ends that function alone, so without this return the set-up
    // would go on without a usable backend.
    if (IsSkipped()) return;
    pickers::registerNeighbourTables();
    parties::registerModule();
    const std::map<int, QString> messages{{155, "Partita IVA o Codice Fiscale non valido!"},
                                          {156, "Partita IVA già presente. Mantenerla?"},
                                          {159, "Dato già presente!"},
                                          {164, "Modificare il nominativo?"},
                                          {791, "Intestatario"},
                                          {1242, "Utilizzatore"},
                                          {1243, "Caricatore o Proprietario Merce"},
                                          {1244, "Altra Destinazione o Mandante"},
                                          {1245, "Sede Legale"},
                                          {1429, "Sede Amministrativa"}};
    // The tests compare captions and boxes with DizionMsg(), so the texts have to be in the
    // message table first. count() matches by prefix, and any string starts with an empty one, so
    // a number counted there needs a text.
    for (const auto& [number, text] : messages)
      core::session().CnDizion->Execute("INSERT INTO tbMessage (NUMERO, STRINGA1) VALUES (?, ?)",
                                        {number, text});
  }
  void TearDown() override {
    // Both fixtures are built on the base's `inst`, so they are released before the base tears
    // itself down.
    others.reset();
    jobOrders.reset();
    DialogBase::TearDown();
  }

  // Rows of a master table (customers 50, suppliers 51, agents 52) and a data control on the
  // row whose key is `current`.
  DataControl* masters(int type, const QList<QVariantMap>& rows, int current) {
    // A type other than 50 or 51 falls through to the agents table, which also has a key column of
    // its own name, CODICE_AG.
    const QString table = type == 50   ? QStringLiteral("tbClienti")
                          : type == 51 ? QStringLiteral("tbFornitori")
                                       : QStringLiteral("tbAgenti");
    const QString key = type == 52 ? QStringLiteral("CODICE_AG") : QStringLiteral("CODICE");
    auto cn = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    // Rows are added to what the table already holds. A test that calls this in a loop must use
    // new keys or empty the table between rounds.
    for (const QVariantMap& row : rows) testsupport::insertRow(*cn, table, row);
    return shown(cn, "SELECT * FROM " + table + " WHERE " + key + " = " + QString::number(current));
  }
  DataControl* shown(const platform::db::ConnectionPtr& cn, const QString& sql) {
    // Replacing the card window destroys the previous one and the data control parented to it, so
    // a pointer returned by an earlier call must not be used after the next.
    cardWindow = std::make_unique<QWidget>();
    auto* dat = new DataControl(cardWindow.get(), QStringLiteral("DatCF"));
    // The connection string and the SQL must both be set before Refresh(), which opens the
    // recordset from them.
    dat->setConnectionString(cn->ConnectionString());
    dat->setRecordSource(sql);
    dat->Refresh();
    return dat;
  }
  // The document header of a type with the parties above (and `extra`).
  DataControl* header(int type, const QVariantMap& extra = {}) {
    QVariantMap v = kHeaderParties;
    // Inserting into the map replaces an equal key, so `extra` can override a default party column
    // as well as add a new one such as RUNDOC.
    for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
    // Contracts live in a database and table of their own. Three of the default columns are taken
    // out before the insert, and the number is fixed at 1, so a test can make one contract per
    // database.
    if (type == 600) {
      auto cn = inst->open(core::session().PathDitta + "CONTRATTI.mdf");
      v.remove("NOMIN_CF0");
      v.remove("NOMIN_CF2");
      v.remove("TELEFONO_CF2");
      v.insert("NUMERO_DOC", 1);
      testsupport::insertRow(*cn, "tbContratti", v);
      return shown(cn, "SELECT * FROM tbContratti WHERE NUMERO_DOC = 1");
    }
    // An order goes through the base's order(), and the control returned belongs to `host`: it is
    // valid only as long as that host is.
    if (type == 6) {
      order(v);
      return host->DatMov;
    }
    // The remaining types, 3000 and 602 in these tests, use a document fixture. It is kept in a
    // member so that its connection outlives this call, and a second call replaces it.
    jobOrders = std::make_unique<testsupport::DocumentFixture>(*inst, type);
    const qlonglong n = jobOrders->addHeader(v);
    return shown(jobOrders->cn,
                 "SELECT * FROM " + jobOrders->head + " WHERE NUMERO_DOC = " + QString::number(n));
  }

  // Runs the driver and gives `act` the shown dialog; fails when none shows.
  void open(int type, QString& set, DataControl* data, bool& enabled,
            const std::function<void(frmClientiSA&)>& act) {
    // The same control serves as both data arguments. `set` and `enabled` are the test's own
    // variables, so what the driver writes back can be read after the call, as when "00" returns
    // as "0". A dialog that does not show fails here but does not stop the test, which is why
    // callers start their result variables at the value that would fail.
    EXPECT_TRUE(
        whenShown<frmClientiSA>([&] { docdialogs::VisAltreSedi(type, set, data, data, enabled); },
                                [&](frmClientiSA& d) {
                                  // Qt gives the keyboard focus only within the active window, and
                                  // the focus checks in the callbacks depend on it.
                                  QApplication::setActiveWindow(&d);
                                  act(d);
                                }))
        << "the name-and-address dialog did not show";
  }

  // The boxes shown with message `message` (followed by what the box adds to it).
  static int count(int message) {
    // The count covers the boxes recorded so far, so a test that loops over cases calls
    // clearShown() before each of them.
    int n = 0;
    const QString text = core::DizionMsg(message);
    for (const ui::ShownBox& b : boxes()) n += b.text.startsWith(text) ? 1 : 0;
    return n;
  }
  static ui::Tool* tool(frmClientiSA& d, const QString& name) { return d.toolBand()->tool(name); }

  // The user renames the customer of `data` on its main address ("Modif. Nom.", Yes), moves
  // on to the address and leaves with "Uscita".
  void rename(DataControl* data, const QString& name) {
    QString set = "0";
    bool enabled = true;
    // The answer is queued before the dialog opens because the question comes up in the middle of
    // the click on the name tool.
    ui::Dialogs::queueAnswer(ui::vbYes);
    open(50, set, data, enabled, [&](frmClientiSA& d) {
      // On an existing customer's main address the name box opens disabled, so the tool has to be
      // clicked and answered with Yes before anything can be typed.
      testsupport::click(tool(d, docdialogs::kNameChangeTool));
      testsupport::type(d.MaskEdBox16, name);
      // The name box is left before "Uscita" is clicked, and the pending events are run so that
      // the focus change has been dealt with by then.
      d.MaskEdBox17->setFocus();
      QCoreApplication::processEvents();
      testsupport::click(tool(d, "Uscita"));
    });
  }
  // A connection of another workstation to the catalog of `cn`.
  static platform::db::ConnectionPtr otherWorkstation(const platform::db::ConnectionPtr& cn) {
    // Only the application name differs from the original connection. Both reach the same
    // database, while a lock taken through this one counts as somebody else's.
    platform::db::ConnectionInfo info = platform::db::ConnectionInfo::parse(cn->ConnectionString());
    info.applicationName = "Zumel/ANNA@WS-B";
    auto other = platform::db::Connection::create();
    other->Open(info.toString());
    return other;
  }
  // Values come back in the order of the query, so a caller expecting several rows needs an ORDER
  // BY. A NULL becomes an empty string and cannot be told from one.
  static QStringList column(platform::db::Connection& cn, const QString& sql) {
    QStringList out;
    QSqlQuery q = cn.exec(sql);
    while (q.next()) out << q.value(0).toString();
    return out;
  }

  std::unique_ptr<testsupport::DocumentFixture> jobOrders;
  std::unique_ptr<testsupport::DocumentFixture> others;
};

// ---- The address sets -------------------------------------------------------------------------

struct SetCase {
  const char* name;
  // Document type, or 50 and 52 for the main record of a customer or an agent; it decides whether
  // the test uses masters() or header().
  int type;
  QString set;
  // What `set` holds once the driver returns. It differs from the set asked for in two situations:
  // "00" becomes "0", and an order's "3" becomes "2".
  QString setAfter;
  QString tag;
  // Number of the message whose text must be the window title.
  int caption;
  std::map<QString, QString> columns;  // control -> bound column ("" unbound)
  // Whether MaskEdBox16, the name, is enabled as the dialog opens, before the name tool is used.
  bool nameEnabled;
  // Expected visibility of Command2, true here for the second party of an order.
  bool supplierButton;
  bool nameTool;
};

// Shared by sets "2" and "3" of an order, which edit the same columns and differ in tag and title.
// An empty column stands for an unbound box, which the test also expects to be disabled.
const std::map<QString, QString> kSecondPartyColumns{{"MaskEdBox16", "NOMIN_CF2"},
                                                     {"MaskEdBox17", "INDIRIZ_CF2"},
                                                     {"MaskEdBox20", "CAP_CF2"},
                                                     {"MaskEdBox18", "LOCALIT_CF2"},
                                                     {"MaskEdBox19", "PROVINC_CF2"},
                                                     {"MaskEdBox8", "PARTIVA_CF2"},
                                                     {"Text5", "TELEFONO_CF2"},
                                                     {"Text3", ""},
                                                     {"Text6", ""},
                                                     {"MaskEdBox53", ""},
                                                     {"Check1", "SEDEAMM"},
                                                     {"Combo4", ""}};

// The name follows a pattern. On the party's own address ("" or "0") it is locked and the name
// tool is offered; on a further address it is open and there is no tool; on a new record ("00") it
// is open and the tool is offered too. The column lists may be partial: controls left out are not
// checked.
const SetCase kSetCases[] = {
    {"OwnCounterpartyOfAnOrder",
     6,
     "",
     "",
     "Sede Legale",
     1245,
     {{"MaskEdBox16", "NOMIN_CF"},
      {"MaskEdBox8", "PARTIVA_CF"},
      {"Text3", "PERS_RIF"},
      {"Text6", "FAX"},
      {"Text5", ""},
      {"Check1", "SEDEAMM"},
      {"MaskEdBox5", ""}},
     false,
     false,
     true},
    {"SecondAddressOfAnOrder",
     6,
     "1",
     "1",
     "",
     1429,
     {{"MaskEdBox16", "NOMIN_CF1"}, {"MaskEdBox17", "INDIRIZ_CF1"}, {"Text3", ""}, {"Text6", ""}},
     true,
     false,
     false},
    {"SecondPartyOfAnOrder", 6, "2", "2", "Caricatore o Proprietario Merce", 1243,
     kSecondPartyColumns, true, true, false},
    {"OtherDestinationEditsTheSecondParty", 6, "3", "2", "Altra Destinazione o Mandante", 1244,
     kSecondPartyColumns, true, true, false},
    {"JobOrderCounterparty",
     3000,
     "",
     "",
     "Sede Legale",
     1245,
     {{"MaskEdBox16", "NOMIN_CF"}, {"MaskEdBox53", "NOMIN_CF0"}, {"Text5", "TELEFONO"}},
     false,
     false,
     true},
    {"ActivityReportHolder",
     602,
     "",
     "",
     "Intestatario",
     791,
     {{"MaskEdBox16", "NOMIN_CF"}, {"Text5", ""}, {"Text3", "PERS_RIF"}},
     false,
     false,
     true},
    {"ContractUser",
     600,
     "1",
     "1",
     "Utilizzatore",
     1242,
     {{"MaskEdBox16", "NOMIN_CF1"}, {"MaskEdBox8", "PARTIVA_CF1"}},
     true,
     false,
     false},
    {"CustomerMainAddress",
     50,
     "0",
     "0",
     "Sede legale",
     1245,
     {{"MaskEdBox16", "NOMINATIVO"},
      {"MaskEdBox53", "NOMINATIVOO"},
      {"Text1", "TELEFONOO"},
      {"Text2", "FAXX"},
      {"Text3", "PERS_RIF"},
      {"Text5", "TELEFONO"},
      {"MaskEdBox8", "PART_IVA"},
      {"MaskEdBox5", "COD_FISC"},
      {"Combo4", ""}},
     false,
     false,
     true},
    {"NewCustomerMainAddress",
     50,
     "00",
     "0",
     "Sede legale",
     1245,
     {{"MaskEdBox16", "NOMINATIVO"}},
     true,
     false,
     true},
    {"NewAgentMainAddress",
     52,
     "00",
     "0",
     "Sede legale",
     1245,
     {{"MaskEdBox16", "NOMINATIVO"},
      {"MaskEdBox53", ""},
      {"Text1", ""},
      {"Text3", ""},
      {"Text5", "TELEFONO"},
      {"Text6", "FAX"}},
     true,
     false,
     true},
    {"CustomerSecondAddress",
     50,
     "1",
     "1",
     "",
     1429,
     {{"MaskEdBox16", "NOMINATIVO1"},
      {"MaskEdBox53", "NOMINATIVO11"},
      {"Text5", "TELEFONO1"},
      {"Text3", "PERS_RIF1"},
      {"Combo4", "TIPOSEDE"}},
     true,
     false,
     false},
};

class AddressSetTest : public AddressDialogBase,
                       public ::testing::WithParamInterface<std::tuple<Backend, SetCase>> {
 protected:
  // Only the backend is needed for the set-up; the address set, the second half of the parameter,
  // is read by the test itself.
  void SetUp() override { setUpDialog(std::get<0>(GetParam())); }
};

TEST_P(AddressSetTest, ShowsTheSetsColumnsUnderItsRole) {
  const SetCase& c = std::get<1>(GetParam());
  // Customers and agents get a master row with key 1, the other types a document header.
  DataControl* data =
      c.type == 50 || c.type == 52
          ? masters(c.type,
                    {{{c.type == 52 ? "CODICE_AG" : "CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}}, 1)
          : header(c.type);
  QString set = c.set;
  bool enabled = true;
  DialogState state;
  QString tag, caption;
  // The read-only flag starts true so that the check for a new record fails if the callback did
  // not run.
  bool supplier = false, nameTool = false, nameReadOnly = true;
  open(c.type, set, data, enabled, [&](frmClientiSA& d) {
    // Everything is copied out here because the dialog is gone when open() returns.
    state = dialogtest::stateOf(&d);
    tag = d.Tag();
    caption = d.windowTitle();
    supplier = d.Command2->isVisible();
    nameTool = tool(d, docdialogs::kNameChangeTool)->visible();
    nameReadOnly = d.MaskEdBox16->isReadOnly();
  });
  EXPECT_EQ(set, c.setAfter);
  EXPECT_TRUE(enabled);
  EXPECT_EQ(tag, c.tag);
  EXPECT_EQ(caption, core::DizionMsg(c.caption));
  for (const auto& [control, column] : c.columns) {
    EXPECT_EQ(state[control].column, column) << control.toStdString();
    // A bound box edits; an unbound one is inert.
    if (control != QLatin1String("MaskEdBox16") && control != QLatin1String("MaskEdBox53")) {
      // The two name boxes are left out because being bound does not decide whether they are
      // enabled: a customer's main address binds NOMINATIVO and still opens with the name
      // disabled.
      EXPECT_EQ(state[control].enabled, !column.isEmpty()) << control.toStdString();
    }
  }
  EXPECT_EQ(state["MaskEdBox16"].enabled, c.nameEnabled);
  if (c.set == QLatin1String("00")) {
    // A box can be enabled and yet read-only, so for a new record both have to be checked before
    // the name counts as editable.
    EXPECT_FALSE(nameReadOnly);
  }
  EXPECT_EQ(supplier, c.supplierButton);
  EXPECT_EQ(nameTool, c.nameTool);
  // The towns window is there: the town picker is available.
  EXPECT_TRUE(state["Command1"].enabled);
}

// Builds names such as Sqlite_ContractUser. GoogleTest accepts only letters, digits and
// underscores here and needs the names to be unique, which binds the `name` of every case in the
// table.
std::string setCaseName(const ::testing::TestParamInfo<AddressSetTest::ParamType>& info) {
  return std::string(std::get<0>(info.param) == Backend::SQLite ? "Sqlite_" : "Pg_") +
         std::get<1>(info.param).name;
}
// Crosses the 11 sets with the two backends, giving 22 tests. A new entry in kSetCases is picked
// up without further changes.
INSTANTIATE_TEST_SUITE_P(Both, AddressSetTest,
                         ::testing::Combine(::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                                            ::testing::ValuesIn(kSetCases)),
                         setCaseName);

// Parameterised by the backend alone; tests with several cases loop over them inside one set-up,
// so rows and shown boxes carry over from case to case unless they are cleared.
class AddressDialogTest : public AddressDialogBase, public ::testing::WithParamInterface<Backend> {
 protected:
  void SetUp() override { setUpDialog(GetParam()); }
};

// A fulfilled document opens read-only (and tells the caller so); an open one and a contract,
// whatever its state, open for editing.
TEST_P(AddressDialogTest, FulfilledDocumentsOpenReadOnly) {
  struct ReadOnlyCase {
    const char* name;
    int type;
    QVariantMap extra;
    bool editable;
  };
  const ReadOnlyCase cases[] = {{"FulfilledOrder", 6, {{"RUNDOC", 1}}, false},
                                {"OpenOrder", 6, {{"RUNDOC", 0}}, true},
                                {"Contract", 600, {}, true}};
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The host of the previous order, together with its data control, is dropped before the next
    // document is built.
    host.reset();
    DataControl* data = header(c.type, c.extra);
    QString set;
    // Starts true, so a false afterwards can only have been written by the driver.
    bool enabled = true;
    DialogState state;
    bool nameTool = true;
    open(c.type, set, data, enabled, [&](frmClientiSA& d) {
      state = dialogtest::stateOf(&d);
      nameTool = tool(d, docdialogs::kNameChangeTool)->visible();
    });
    EXPECT_EQ(enabled, c.editable);
    EXPECT_EQ(nameTool, c.editable);
    for (const char* control :
         {"MaskEdBox17", "MaskEdBox20", "MaskEdBox18", "MaskEdBox8", "Text3", "Text6", "Check1"})
      EXPECT_EQ(state[QLatin1String(control)].enabled, c.editable) << control;
    // The name stays disabled even on an editable document: this is the counterparty's own set,
    // where the name opens through its tool.
    EXPECT_FALSE(state["MaskEdBox16"].enabled);
  }
}

// A caller that shows its record read-only (the ticket analysis on a customer's main address, a
// customer window outside its edit mode) gets a dialog that edits nothing.
TEST_P(AddressDialogTest, AReadOnlyCallerGetsADialogThatEditsNothing) {
  DataControl* data = masters(50, {{{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}}, 1);
  // Both the main address and the second one are tried, since the second normally opens with its
  // name enabled.
  for (const QString& start : {QStringLiteral("0"), QStringLiteral("1")}) {
    SCOPED_TRACE(start.toStdString());
    QString set = start;
    // Here the caller passes false itself, unlike the fulfilled order, where the driver finds it
    // out from the document.
    bool enabled = false;
    DialogState state;
    // Starts true so that the test cannot pass on a dialog that did not show.
    bool nameTool = true;
    open(50, set, data, enabled, [&](frmClientiSA& d) {
      state = dialogtest::stateOf(&d);
      nameTool = tool(d, docdialogs::kNameChangeTool)->visible();
    });
    EXPECT_FALSE(nameTool);
    for (auto it = state.begin(); it != state.end(); ++it)
      if (it.key().startsWith("MaskEdBox") || it.key().startsWith("Text") ||
          it.key().startsWith("Combo") || it.key().startsWith("Command")) {
        EXPECT_FALSE(it.value().enabled) << it.key().toStdString();
      }
  }
}

// ---- The checks of a main address -------------------------------------------------------------

TEST_P(AddressDialogTest, ANameAnotherCustomerHasBecomesAPlaceholder) {
  struct NameCase {
    const char* name;
    QString typed;
    int boxes159;
    QString stored;
  };
  const NameCase cases[] = {{"SecondOfTwoNamesakes", "ROSSI SPA", 1, "NUOVO2"},
                            {"UniqueName", "VERDI SRL", 0, "VERDI SRL"}};
  // Raised before use, so the cases work on customers 2 and 3. The placeholder ends in the
  // customer's code: the first case therefore expects NUOVO2, and moving it down the table would
  // change that text.
  int second = 1;
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    ++second;
    DataControl* data = masters(
        50,
        {{{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}, {{"CODICE", second}, {"NOMINATIVO", "X"}}},
        second);
    ui::Dialogs::clearShown();
    // "00" opens the name for typing at once, without the tool and its question.
    QString set = "00";
    bool enabled = true;
    bool changed = false;
    open(50, set, data, enabled, [&](frmClientiSA& d) {
      // The stored "X" is selected so that the typed name replaces it instead of being added to
      // it.
      d.MaskEdBox16->selectAll();
      testsupport::type(d.MaskEdBox16, c.typed);
      // The duplicate check runs when the box is left, not while typing.
      testsupport::leave(d.MaskEdBox16);
      changed = d.nameChanged();
    });
    EXPECT_EQ(count(159), c.boxes159);
    EXPECT_EQ(data->recordset()->field("NOMINATIVO").Value().toString(), c.stored);
    // The name counts as changed in both cases, also when the placeholder took the place of the
    // typed text.
    EXPECT_TRUE(changed);
    auto cn = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    // Both cases insert customer 1, so the table is emptied to avoid a duplicate key.
    cn->Execute("DELETE FROM tbClienti");
  }
}

// A main address cannot be left with a blank name: the box keeps the focus, and the dialog
// cannot be left meanwhile.
TEST_P(AddressDialogTest, ABlankNameKeepsTheFocus) {
  DataControl* data = masters(50, {{{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}}, 1);
  QString set = "00";
  bool enabled = true;
  bool kept = false, exitTool = true;
  open(50, set, data, enabled, [&](frmClientiSA& d) {
    d.MaskEdBox16->setFocus();
    d.MaskEdBox16->selectAll();
    // With the whole text selected, one Backspace empties the box.
    QTest::keyClick(d.MaskEdBox16, Qt::Key_Backspace);
    d.MaskEdBox17->setFocus();
    // The focus is handed back through events, so they have to run before hasFocus() says where it
    // ended up.
    QCoreApplication::processEvents();
    kept = d.MaskEdBox16->hasFocus();
    exitTool = tool(d, "Uscita")->enabled();
  });
  EXPECT_TRUE(kept);
  EXPECT_FALSE(exitTool);
  // A blank name is refused by holding the focus; it must not be reported as a duplicate as well.
  EXPECT_EQ(count(159), 0);
}

TEST_P(AddressDialogTest, VatNumberAndTaxCodeChecks) {
  struct FiscalCase {
    const char* name;
    int type;
    QVariant iso;
    QString vat;
    QString taxCode;
    int boxes155;
  };
  // Check digit of 0123456789: the digits in odd places add up to 0+2+4+6+8 = 20; those in even
  // places, doubled and less 9 when above 9, give 2+6+1+5+9 = 23. The total of 43 needs 7 to reach
  // the next ten, so the number ending in 7 is valid and the one ending in 0 is not.
  const QString bad = "01234567890";
  const QString good = "01234567897";
  // The country decides: a foreign supplier is not tested, one without a country is tested like an
  // Italian one, and agents are tested without a country being given. A tax code that repeats a
  // valid VAT number is accepted.
  const FiscalCase cases[] = {
      {"ForeignSupplierFailingTheCheckDigit", 51, "DE", bad, "", 0},
      {"ItalianSupplierFailingTheCheckDigit", 51, "IT", bad, "", 1},
      {"SupplierOfNoCountry", 51, QVariant(), bad, "", 1},
      {"AgentIsAlwaysTested", 52, QVariant(), bad, "", 1},
      {"ValidNumber", 51, "IT", good, "", 0},
      {"TaxCodeEqualToTheVatNumber", 51, "IT", good, good, 0},
      {"InvalidTaxCode", 51, "IT", "", "ABCDEF12G34H567I", 1},
      {"ForeignTaxCode", 51, "DE", "", "ABCDEF12G34H567I", 0},
  };
  int code = 0;
  for (const FiscalCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows of earlier cases stay in the tables, so each case takes a new code.
    ++code;
    QVariantMap row{{c.type == 52 ? "CODICE_AG" : "CODICE", code}, {"NOMINATIVO", c.name}};
    // The agent's row is inserted without an ISO value.
    if (c.type != 52) row.insert("ISO", c.iso);
    DataControl* data = masters(c.type, {row}, code);
    ui::Dialogs::clearShown();
    QString set = "0";
    bool enabled = true;
    open(c.type, set, data, enabled, [&](frmClientiSA& d) {
      if (!c.vat.isEmpty()) {
        testsupport::focusAndType(d.MaskEdBox8, c.vat);
        // Leaving the box triggers the check; typing alone would show no message.
        testsupport::leave(d.MaskEdBox8);
      }
      if (!c.taxCode.isEmpty()) {
        testsupport::focusAndType(d.MaskEdBox5, c.taxCode);
        testsupport::leave(d.MaskEdBox5);
      }
    });
    EXPECT_EQ(count(155), c.boxes155);
    // The number is kept either way.
    EXPECT_EQ(data->recordset()->field("PART_IVA").Value().toString(), c.vat);
  }
}

// Another record's VAT number: Yes keeps it, No empties it.
TEST_P(AddressDialogTest, AVatNumberAnotherRecordHasIsKeptOnlyOnYes) {
  for (const int answer : {ui::vbYes, ui::vbNo}) {
    SCOPED_TRACE(answer == ui::vbYes ? "Yes" : "No");
    auto cn = inst->open(core::session().PathDitta + "CLIENTI.mdf");
    // Both rounds insert suppliers 1 and 2, and a number kept after Yes would otherwise still be
    // there in the second round.
    cn->Execute("DELETE FROM tbFornitori");
    // Supplier 1 already has the number; the dialog is opened on supplier 2, where the same number
    // is typed.
    DataControl* data = masters(51,
                                {{{"CODICE", 1}, {"NOMINATIVO", "A"}, {"PART_IVA", "01234567897"}},
                                 {{"CODICE", 2}, {"NOMINATIVO", "B"}}},
                                2);
    ui::Dialogs::clearShown();
    ui::Dialogs::queueAnswer(answer);
    QString set = "0";
    bool enabled = true;
    open(51, set, data, enabled, [&](frmClientiSA& d) {
      testsupport::focusAndType(d.MaskEdBox8, "01234567897");
      testsupport::leave(d.MaskEdBox8);
    });
    EXPECT_EQ(count(156), 1);
    EXPECT_EQ(data->recordset()->field("PART_IVA").Value().toString(),
              answer == ui::vbYes ? "01234567897" : "");
  }
}

// The real towns window: the town picker writes the chosen town into the columns of the shown
// set, here the second party of an order.
TEST_P(AddressDialogTest, TheTownPickerWritesIntoTheShownSet) {
  auto varie = inst->open(core::session().PathAltro + "VARIE.mdf");
  testsupport::insertRow(*varie, "tbComuni",
                         {{"CAP", "10121"}, {"COMUNE", "TORINO"}, {"PROVINCIA", "TO"}});
  DataControl* data = header(6);
  QString set = "2";
  bool enabled = true;
  bool available = false;
  open(6, set, data, enabled, [&](frmClientiSA& d) {
    available = d.Command1->isEnabled();
    // The handler is set up before the click, because the click does not return until the picker
    // has been closed.
    testsupport::whenPickerShown<parties::frmAComun>(
        [](parties::frmAComun& p) { p.ActiveBarPrc()->tool("Principale", "Nuovo")->click(); });
    testsupport::click(d.Command1);
  });
  EXPECT_TRUE(available);
  platform::db::Recordset& h = *data->recordset();
  EXPECT_EQ(h.field("CAP_CF2").Value().toString(), "10121");
  EXPECT_EQ(h.field("LOCALIT_CF2").Value().toString(), "TORINO");
  EXPECT_EQ(h.field("PROVINC_CF2").Value().toString(), "TO");
  // The counterparty's own town must be untouched, which shows that the picker followed the shown
  // set and not the main columns.
  EXPECT_EQ(h.field("LOCALIT_CF").Value().toString(), "MILANO");
}

// ---- Leaving the dialog -----------------------------------------------------------------------

TEST_P(AddressDialogTest, EscAndTheCloseBoxWaitWhileTheVatBoxOfAMainAddressHasTheFocus) {
  DataControl* data = masters(50, {{{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}}, 1);
  QString set = "0";
  bool enabled = true;
  // Each flag starts at the value that would fail its check, so a dialog that does not show cannot
  // pass.
  bool afterEsc = false, afterClose = false, exitTool = true, left = true;
  open(50, set, data, enabled, [&](frmClientiSA& d) {
    d.MaskEdBox8->setFocus();
    QCoreApplication::processEvents();
    exitTool = tool(d, "Uscita")->enabled();
    // Esc and close() are tried one after the other with the focus still in the VAT box; the
    // dialog has to survive both.
    QTest::keyClick(d.MaskEdBox8, Qt::Key_Escape);
    afterEsc = d.isVisible();
    d.close();
    afterClose = d.isVisible();
    // Once the focus is in the address box the same Esc key closes the dialog, so the refusal
    // depends on the focus and does not last.
    d.MaskEdBox17->setFocus();
    QCoreApplication::processEvents();
    QTest::keyClick(d.MaskEdBox17, Qt::Key_Escape);
    left = !d.isVisible();
  });
  EXPECT_FALSE(exitTool);
  EXPECT_TRUE(afterEsc);
  EXPECT_TRUE(afterClose);
  EXPECT_TRUE(left);
}

// ---- A customer's new name --------------------------------------------------------------------

TEST_P(AddressDialogTest, ANewCustomerNameReachesItsCardsAndReceiptsOfTheWorkingYears) {
  // The second customer's card and receipts are there to show that the change is limited to the
  // renamed code.
  DataControl* data = masters(
      50,
      {{{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}, {{"CODICE", 2}, {"NOMINATIVO", "BIANCHI"}}},
      1);
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  const std::pair<int, const char*> cards[] = {{1, "ROSSI SPA"}, {1, "ROSSI SPA"}, {2, "BIANCHI"}};
  for (const auto& [code, name] : cards)
    testsupport::insertRow(*clienti, "tbTess", {{"CODICE", code}, {"NOMINATIVO", name}});
  // Receipts of three years; the company works in 2024 and 2023 (2022 comes after the end of
  // its list of years).
  std::map<QString, std::vector<qlonglong>> receipts;
  std::map<QString, std::unique_ptr<testsupport::DocumentFixture>> years;
  for (const char* yy : {"24", "23", "22"}) {
    years[yy] = std::make_unique<testsupport::DocumentFixture>(*inst, 60, yy);
    for (int code : {1, 1, 2})
      receipts[yy].push_back(years[yy]->addHeader(
          {{"CODICE_CF", code}, {"NOMIN_CF", code == 1 ? "ROSSI SPA" : "BIANCHI"}}));
  }
  // The list ends at its first empty entry, so 2022, which stands after the gap, is not a working
  // year and its receipts keep the old name.
  core::session().Esercizi = QStringList{"2024", "2023", "", "2022", "", "", "", "", "", ""};
  // Another workstation holds the first receipt of 2024.
  auto other = otherWorkstation(years["24"]->cn);
  auto held = platform::db::Recordset::create();
  held->Open("SELECT * FROM tbMovSC24 WHERE NUMERO_DOC = " + QString::number(receipts["24"][0]),
             other, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
  int flag = 0;
  // A return of 0 means the lock was obtained. The test stops here otherwise, since the
  // expectations for the held receipt would mean nothing without it.
  ASSERT_EQ(core::BlockDBAdo(1, held, "NUMERO_DOC", flag), 0);

  rename(data, "ROSSI E FIGLI");
  EXPECT_EQ(count(164), 1);
  EXPECT_EQ(data->recordset()->field("NOMINATIVO").Value().toString(), "ROSSI E FIGLI");
  EXPECT_EQ(column(*clienti, "SELECT NOMINATIVO FROM tbTess ORDER BY SQZ"),
            QStringList({"ROSSI E FIGLI", "ROSSI E FIGLI", "BIANCHI"}));
  // For 2024 the held first receipt keeps the old name while the second changes: a locked receipt
  // is passed over and does not stop the others or the other year.
  const std::map<QString, QStringList> expected{
      {"24", {"ROSSI SPA", "ROSSI E FIGLI", "BIANCHI"}},
      {"23", {"ROSSI E FIGLI", "ROSSI E FIGLI", "BIANCHI"}},
      {"22", {"ROSSI SPA", "ROSSI SPA", "BIANCHI"}}};
  for (const auto& [yy, list] : expected)
    EXPECT_EQ(column(*years[yy]->cn, "SELECT NOMIN_CF FROM tbMovSC" + yy + " ORDER BY NUMERO_DOC"),
              list)
        << yy.toStdString();
  int released = -1;
  // The lock is given back while the other workstation's connection is still open.
  core::SBlockDBAdo(held, false, released);
}

// A card another workstation holds keeps the cards' table from the change: the user is told,
// and neither the cards nor the receipts change; the record keeps its new name for its window.
TEST_P(AddressDialogTest, ACardHeldElsewhereStopsTheNewNameBeforeTheReceipts) {
  DataControl* data = masters(50, {{{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}}}, 1);
  auto clienti = inst->open(core::session().PathDitta + "CLIENTI.mdf");
  // The customer has a single card, and it is the one locked below, so the renaming meets the lock
  // on the cards' table.
  testsupport::insertRow(*clienti, "tbTess", {{"CODICE", 1}, {"NOMINATIVO", "ROSSI SPA"}});
  testsupport::DocumentFixture receipts(*inst, 60, "24");
  receipts.addHeader({{"CODICE_CF", 1}, {"NOMIN_CF", "ROSSI SPA"}});
  core::session().Esercizi = QStringList{"2024", "", "", "", "", "", "", "", "", ""};
  auto other = otherWorkstation(clienti);
  auto card = platform::db::Recordset::create();
  card->Open("SELECT * FROM tbTess", other, platform::db::adOpenKeyset,
             platform::db::adLockOptimistic);
  int flag = 0;
  // The card is locked by its row key SQZ, whereas the receipt in the previous test was locked by
  // its document number.
  ASSERT_EQ(core::BlockDBAdo(1, card, "SQZ", flag), 0);

  rename(data, "ROSSI E FIGLI");
  // A held card is reported, once, and ends the propagation. This is stricter than a held receipt,
  // which is skipped.
  EXPECT_EQ(count(136), 1);
  // The customer's own record was changed in the dialog before the propagation, so it shows the
  // new name although cards and receipts do not.
  EXPECT_EQ(data->recordset()->field("NOMINATIVO").Value().toString(), "ROSSI E FIGLI");
  EXPECT_EQ(column(*clienti, "SELECT NOMINATIVO FROM tbTess"), QStringList{"ROSSI SPA"});
  EXPECT_EQ(column(*receipts.cn, "SELECT NOMIN_CF FROM tbMovSC24"), QStringList{"ROSSI SPA"});
  int released = -1;
  core::SBlockDBAdo(card, false, released);
}

}  // namespace

// TEST_P bodies run only when their fixture is instantiated. AddressSetTest has its own
// instantiation above because its parameter also carries the address set.
ZUMEL_BOTH_BACKENDS(AddressDialogTest);
