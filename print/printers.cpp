/*
 * Matches printer names against the installed list, then changes the program's current printer or
 * fills and positions lists on screen. The routines that need the installed printers ask
 * pp::printers() on every call, so nothing is kept between calls. StampPredef and StampPredefC
 * work with names cut by shortPrinterName, while the toolbar and StampPredefAnt use full ones, so
 * a long name from one need not equal its counterpart in the other. Exceptions raised in the
 * routines end in a message box.
 */
#include "print/printers.h"

#include <QComboBox>
#include <exception>

#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace print {

namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

constexpr int kPrinterNameLength = 50;

void showPrinterError() {
  ui::Dialogs::msgBox(core::DizionMsg(217), ui::vbOKOnly + ui::vbInformation);
}

// The position of the current printer among the installed ones (from 0), -1 when absent.
int currentPosition(const QList<pp::PrinterEntry>& list) {
  // Compares full names, and the result is an index into the list passed in, so it fits a control
  // only if that was filled in the same order from its first row.
  const QString current = pp::currentPrinter().DeviceName();
  for (int i = 0; i < list.size(); ++i)
    if (list[i].deviceName == current) return i;
  return -1;
}

}  // namespace

QString shortPrinterName(const QString& name) { return name.left(kPrinterNameLength); }

void StampPredef(const QString& name, const QVariant& tipoStamp1) {
  try {
    QString wanted = shortPrinterName(name);
    if (wanted.isEmpty()) {
      if (tipoStamp1.isNull()) return;
      wanted = shortPrinterName(tipoStamp1.toString());
      if (wanted.isEmpty()) return;
    }
    pp::Printer& printer = pp::currentPrinter();
    // A printer that already matches is not selected again.
    if (shortPrinterName(printer.DeviceName()) == wanted) return;
    const QList<pp::PrinterEntry> list = pp::printers();
    // Points into list, which therefore has to live until select() has been called.
    const pp::PrinterEntry* chosen = nullptr;
    // The loop has no break on purpose of the last match: with matches at positions 1 and 3, the
    // one at 3 is chosen.
    for (const pp::PrinterEntry& e : list)
      if (e.usable() && shortPrinterName(e.deviceName) == wanted) chosen = &e;
    if (chosen) printer.select(*chosen);
  } catch (const pp::PrinterError&) {
    // PrinterError is caught ahead of the general handler, so it gets the plain message without a
    // section name.
    showPrinterError();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampPredef()"));
  }
}

void StampPredefC(int mode, QComboBox* combo) {
  // Declared outside the try so that the error box can show the driver and handle of the last
  // printer read.
  QString driver, handle;
  try {
    combo->clear();
    // This row shifts the printers down by one: the first printer is at index 1 in mode 2, but at
    // 0 otherwise.
    if (mode == 2) combo->addItem(core::DizionMsg(1075));
    const QList<pp::PrinterEntry> list = pp::printers();
    for (const pp::PrinterEntry& e : list) {
      driver = e.driverName;
      handle = e.handle ? QStringLiteral("1") : QStringLiteral("0");
      combo->addItem(shortPrinterName(e.deviceName));
    }
    // The -1 is needed because a combo box selects its first row by itself when filled. In mode 1
    // there is no extra row, so positions in list and combo agree.
    combo->setCurrentIndex(mode == 1 ? currentPosition(list) : -1);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampPredefC()") %
                                                      core::kCrLf % driver % core::kCrLf % handle);
  }
}

void StampPredefA(int mode, ui::ToolBands* toolbar) {
  try {
    const QList<pp::PrinterEntry> list = pp::printers();
    const QList<ui::Tool*> tools = toolbar->tools(QStringLiteral("Stampante")).list();
    for (ui::Tool* tool : tools) {
      // Entries are added to what the tool already holds, so the position set below fits only a
      // tool that was empty before.
      for (const pp::PrinterEntry& e : list) tool->addItem(e.deviceName);
      if (mode == 1) tool->setListIndex(currentPosition(list));
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampPredefA()"));
  }
}

void StampDefinC(QComboBox* combo, const QString& name) {
  try {
    if (combo->count() == 0 || name.isEmpty()) return;
    // The box is disabled while the search moves through the rows; each way out below enables it
    // again.
    combo->setEnabled(false);
    bool found = false;
    for (int i = 0; i < combo->count() && !found; ++i) {
      combo->setCurrentIndex(i);
      // The rows hold shortened names, so a longer name has to be shortened by the caller to be
      // found.
      found = combo->currentText() == name;
    }
    if (!found) {
      combo->setCurrentIndex(-1);
      showPrinterError();
    }
    combo->setEnabled(true);
  } catch (const std::exception& e) {
    combo->setEnabled(true);
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampDefinC()"));
  }
}

int StampPredefAnt(const QStringList& drivers) {
  try {
    const QList<pp::PrinterEntry> list = pp::printers();
    // Printers form the outer loop, so the system's order decides and not the order of drivers:
    // with X and Y installed, the list Y, X still picks X.
    for (const pp::PrinterEntry& e : list) {
      for (const QString& driver : drivers) {
        // Empty entries are passed over, as DriverAnteprima leaves the rows it did not fill empty.
        if (driver.isEmpty() || driver != e.deviceName) continue;
        if (e.deviceName != QLatin1String(pp::kPdfDriverName)) pp::currentPrinter().select(e);
        return -1;
      }
    }
    ui::Dialogs::msgBox(core::DizionMsg(19), ui::vbOKOnly + ui::vbInformation);
    return 0;
  } catch (const pp::PrinterError&) {
    showPrinterError();
    return 0;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampPredefAnt()"));
    return 0;
  }
}

}  // namespace print
