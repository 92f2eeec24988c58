#pragma once
// Printer choice: making a named printer (or a module's configured printer) current, filling
// lists with the installed printers, selecting a module's printer in a list and finding an
// installed preview driver. Printer names are compared on their first 50 characters.

#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;

namespace platform::ui {
class ToolBands;
}

namespace print {

// A printer name as the lists show it and as TIPOSTAMP1 keeps it: its first 50 characters.
QString shortPrinterName(const QString& name);

// Makes the usable printer named `name` current; with an empty name the one named by the
// module's TIPOSTAMP1 (nothing changes when that is empty or null). When several printers
// match, the last one in the system's order stays current; when none does, the current
// printer stays. Error 482 shows message 217; other errors the box of "Sect. StampPredef()".
void StampPredef(const QString& name, const QVariant& tipoStamp1 = QVariant());

// Fills `combo` with the installed printers' shortened names in the system's order. Mode 2
// first adds message 1075 (no printer) and selects nothing; mode 1 selects the current
// printer's entry.
void StampPredefC(int mode, QComboBox* combo);

// Adds the installed printers' full names to the combo tool "Stampante" of `toolbar`; mode 1
// then selects the current printer's position.
void StampPredefA(int mode, platform::ui::ToolBands* toolbar);

// Selects in a filled combo box the entry equal to `name`, one entry after the other from the
// first (the owner's handlers see each selection); when none is equal, no entry stays
// selected and message 217 is shown. Nothing happens for an empty combo box or name.
void StampDefinC(QComboBox* combo, const QString& name);

// Makes the first installed printer whose exact name is in `drivers` current ("PDFCreator"
// excepted, which the PDF set-up makes current itself): -1 when one was found, 0 (after
// message 19) otherwise.
int StampPredefAnt(const QStringList& drivers);

}  // namespace print
