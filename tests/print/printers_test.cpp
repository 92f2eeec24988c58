// Printer choice over fixed printer lists: names compared on 50 characters with the last
// match winning, unusable printers skipped, the lists filled and selected, preview drivers.

#include "print/printers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QSignalSpy>

#include "core/text/dizion.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "tests/support/printers.h"

namespace {

namespace pp = platform::print;
namespace ui = platform::ui;

// Exactly as long as the part of a name that is compared, so whatever a test appends to it lies
// beyond the cut.
const QString kLong = QString(50, QLatin1Char('L'));

// By default a usable printer: it has a handle and a driver. Passing false or an empty driver
// makes one that StampPredef must skip.
pp::PrinterEntry entry(const QString& name, bool handle = true, const QString& driver = "drv") {
  return pp::PrinterEntry{name, driver, handle, false, name == QLatin1String("PDFCreator")};
}

// The installed printers of these tests, in the system's order.
QList<pp::PrinterEntry> fixedList() {
  // The tests count on these positions: "Ufficio" 0, the long names 1 and 3, "Fermo" 2,
  // "SenzaDriver" 4, "X" 5 and "PDFCreator" 6. Moving an entry changes the expected indexes.
  return {entry(QStringLiteral("Ufficio")),
          entry(kLong + QStringLiteral(" primo")),
          entry(QStringLiteral("Fermo"), false),
          entry(kLong + QStringLiteral(" secondo")),
          entry(QStringLiteral("SenzaDriver"), true, QString()),
          entry(QStringLiteral("X")),
          entry(QStringLiteral("PDFCreator"))};
}

class PrinterChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    pp::setFixedPrinters(fixedList());
    makeCurrent(QStringLiteral("Ufficio"));
    // From here on message boxes are recorded in shown() instead of waiting for a user, and the
    // list starts empty so that tests can count it.
    ui::Dialogs::startScript();
    ui::Dialogs::clearShown();
  }
  void TearDown() override {
    ui::Dialogs::stopScript();
    // Without a fixed list the machine's own queues are used again. The writer is then selected,
    // so that no printer invented here stays current after the test.
    pp::setFixedPrinters(std::nullopt);
    pp::currentPrinter().select(entry(QStringLiteral("PDFCreator")));
  }
  // Selects an entry made from the name alone, so it works even for a printer that the fixed list
  // does not hold.
  static void makeCurrent(const QString& name) { pp::currentPrinter().select(entry(name)); }
  static QString current() { return pp::currentPrinter().DeviceName(); }
};

struct PredefCase {
  const char* name;
  QString printer;
  // The module's printer, used when the name in `printer` is empty; null and empty text both mean
  // that none is set.
  QVariant tipoStamp1;
  QString expected;
};

// The base fixture is a plain Test shared with the TEST_F cases, so the parameter is added through
// the interface class.
class PrinterPredef : public PrinterChoice, public ::testing::WithParamInterface<PredefCase> {};

TEST_P(PrinterPredef, MakesTheNamedUsablePrinterCurrent) {
  const PredefCase& c = GetParam();
  print::StampPredef(c.printer, c.tipoStamp1);
  EXPECT_EQ(current(), c.expected);
  // A name that is unknown or unusable is passed over without a message; the current printer
  // simply stays.
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterPredef,
    ::testing::Values(PredefCase{"ByName", QStringLiteral("X"), QVariant(), QStringLiteral("X")},
                      // Both long names cut to 50 characters are the same: the later one wins.
                      PredefCase{"LastOfSameFiftyWins", kLong + QStringLiteral(" whatever"),
                                 QVariant(), kLong + QStringLiteral(" secondo")},
                      PredefCase{"ModulePrinter", QString(), QVariant(QStringLiteral("X")),
                                 QStringLiteral("X")},
                      PredefCase{"EmptyModulePrinterChangesNothing", QString(), QVariant(QString()),
                                 QStringLiteral("Ufficio")},
                      PredefCase{"NullModulePrinterChangesNothing", QString(), QVariant(),
                                 QStringLiteral("Ufficio")},
                      PredefCase{"StoppedQueueNeverCurrent", QStringLiteral("Fermo"), QVariant(),
                                 QStringLiteral("Ufficio")},
                      PredefCase{"NoDriverNeverCurrent", QStringLiteral("SenzaDriver"), QVariant(),
                                 QStringLiteral("Ufficio")},
                      PredefCase{"UnknownNameLeavesCurrent", QStringLiteral("Nessuna"), QVariant(),
                                 QStringLiteral("Ufficio")}));

TEST_F(PrinterChoice, ComboListsShortNamesAndSelectsTheCurrentPrinter) {
  QComboBox combo;
  combo.addItem(QStringLiteral("old"));
  makeCurrent(QStringLiteral("X"));
  print::StampPredefC(1, &combo);
  // Seven and not eight: the item "old" was cleared before the list was filled.
  ASSERT_EQ(combo.count(), 7);
  // The combo box shows names cut to 50 characters, so entries 1 and 3 look the same in it.
  EXPECT_EQ(combo.itemText(1), kLong);
  EXPECT_EQ(combo.currentIndex(), 5);
  print::StampPredefC(2, &combo);
  // Mode 2 puts the text of message 1075 in front, which moves "X" from 5 to 6, and it leaves the
  // choice to the user by selecting nothing.
  ASSERT_EQ(combo.count(), 8);
  EXPECT_EQ(combo.itemText(0), core::DizionMsg(1075));
  EXPECT_EQ(combo.itemText(6), QStringLiteral("X"));
  EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(PrinterChoice, ToolbarComboGetsFullNames) {
  QWidget host;
  ui::ToolBands bands(&host, nullptr);
  ui::ToolSpec spec;
  spec.type = ui::ToolType::Combo;
  bands.addBand(QStringLiteral("Principale"), ui::BandKind::ToolBar)
      ->addTool(QStringLiteral("Stampante"), spec);
  makeCurrent(QStringLiteral("PDFCreator"));
  print::StampPredefA(1, &bands);
  ui::Tool* tool = bands.tool(QStringLiteral("Principale"), QStringLiteral("Stampante"));
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(tool->listCount(), 7);
  // Unlike the combo box, the tool keeps the whole name, so the two long printers can be told
  // apart here.
  EXPECT_EQ(tool->listItem(3), kLong + QStringLiteral(" secondo"));
  EXPECT_EQ(tool->listIndex(), 6);
}

TEST_F(PrinterChoice, DefinSelectsEachEntryUntilTheName) {
  QComboBox combo;
  print::StampPredefC(1, &combo);
  QSignalSpy seen(&combo, &QComboBox::currentIndexChanged);
  // StampPredefC has already selected the current printer, entry 0. Going back to -1 makes the
  // later selection of 0 count as a change, and clear() forgets the signal of this step.
  combo.setCurrentIndex(-1);
  seen.clear();
  print::StampDefinC(&combo, QStringLiteral("Fermo"));
  // "Fermo" cannot print but is found all the same: this search goes by the names in the list and
  // not by whether a printer is usable.
  EXPECT_EQ(combo.currentIndex(), 2);
  EXPECT_EQ(seen.count(), 3);  // entries 0, 1, 2 in turn
  EXPECT_TRUE(combo.isEnabled());
  EXPECT_TRUE(ui::Dialogs::shown().empty());
}

TEST_F(PrinterChoice, DefinWithAnUnknownNameShows217AndSelectsNothing) {
  QComboBox combo;
  print::StampPredefC(1, &combo);
  print::StampDefinC(&combo, QStringLiteral("Nessuna"));
  // The search ran through to the last entry without a match, so the selection is taken away again
  // instead of staying there.
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_TRUE(combo.isEnabled());
  ASSERT_EQ(ui::Dialogs::shown().size(), 1u);
  EXPECT_EQ(ui::Dialogs::shown()[0].text, core::DizionMsg(217));
  EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  // Nothing happens with an empty name or an empty combo box.
  QComboBox empty;
  print::StampDefinC(&empty, QStringLiteral("X"));
  print::StampDefinC(&combo, QString());
  // Still the one message from before: both calls return without adding their own.
  EXPECT_EQ(ui::Dialogs::shown().size(), 1u);
}

struct AntCase {
  const char* name;
  QList<pp::PrinterEntry> installed;
  QStringList drivers;
  // -1 when one of the drivers is installed, 0 when none is, and message 19 goes with the 0.
  int result;
  QString current;
  bool message19;
};

class PrinterPreview : public PrinterChoice, public ::testing::WithParamInterface<AntCase> {};

TEST_P(PrinterPreview, FirstInstalledDriverOfTheListWins) {
  const AntCase& c = GetParam();
  // Replaces the list after SetUp, so "Ufficio" stays current even where the new list does not
  // contain it.
  pp::setFixedPrinters(c.installed);
  EXPECT_EQ(print::StampPredefAnt(c.drivers), c.result);
  EXPECT_EQ(current(), c.current);
  EXPECT_EQ(ui::Dialogs::shown().size(), c.message19 ? 1u : 0u);
  if (c.message19) {
    EXPECT_EQ(ui::Dialogs::shown()[0].text, core::DizionMsg(19));
    EXPECT_EQ(ui::Dialogs::shown()[0].icon, ui::vbInformation);
  }
}

// The order of the installed printers decides, not that of the drivers: with "X" installed first,
// "X" wins although "PDFCreator" heads the driver list. When the writer is found first the result
// is also -1, but "Ufficio" stays current.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrinterPreview,
    ::testing::Values(AntCase{"XFirstInPrinterOrder",
                              {entry(QStringLiteral("X")), entry(QStringLiteral("PDFCreator"))},
                              {QStringLiteral("PDFCreator"), QStringLiteral("X")},
                              -1,
                              QStringLiteral("X"),
                              false},
                      AntCase{"PdfFirstLeavesCurrent",
                              {entry(QStringLiteral("PDFCreator")), entry(QStringLiteral("X"))},
                              {QStringLiteral("PDFCreator"), QStringLiteral("X")},
                              -1,
                              QStringLiteral("Ufficio"),
                              false},
                      AntCase{"NoneInstalled",
                              {entry(QStringLiteral("Ufficio"))},
                              {QStringLiteral("PDFCreator"), QStringLiteral("X")},
                              0,
                              QStringLiteral("Ufficio"),
                              true}));

// On the machine's real queues (where it has any): a named real queue that is usable
// becomes current, and the PDF writer is always listed last.
TEST_F(PrinterChoice, RealQueuesFollowTheSameRules) {
  // Drops the fixed list of SetUp, so printers() returns the system's queues with the writer at
  // the end, which also keeps last() valid on a machine without queues.
  pp::setFixedPrinters(std::nullopt);
  const QList<pp::PrinterEntry> list = pp::printers();
  ASSERT_EQ(list.last().deviceName, QStringLiteral("PDFCreator"));
  for (const pp::PrinterEntry& e : list) {
    print::StampPredef(e.deviceName);
    if (e.usable()) {
      // Short names are compared because two queues may share their first 50 characters; the later
      // one is then current, and its full name differs from e.deviceName.
      EXPECT_EQ(print::shortPrinterName(current()), print::shortPrinterName(e.deviceName));
    }
  }
}

}  // namespace
