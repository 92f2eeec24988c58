#pragma once
// StampBusta: the address of a counterparty printed on an envelope, the module letter "B" of
// the module layout tables. The envelope goes through the print dialog like a document
// module (or message 3 when the module asks for no dialog), is moved on the envelope by the
// module's offsets XBUSTA and YBUSTA, turned by ORIENT90, printed over MODBUST.bmp of the
// module folder and ends with the PDF hand-over of a preview.
//
//   int mode = 1;
//   print::StampBusta(mode, 1, DatCF, QString(), Combo5);  // a first call shows Combo5

#include <QString>

class QComboBox;

namespace platform::db {
class DataControl;
}

namespace print {

// Modes: 0 the caller's list (the record read again from `table` by its CODICE), 1 the
// caller's record, 2 the envelope window registered as "Duecento" (print/envelopeform.h),
// 3 the first envelope of a batch run, 4 the following ones (no dialog). In modes 0 to 2 a
// call made while `contacts` is hidden only shows it, for the attention line, and prints
// nothing. A cancelled dialog turns modes 3 and 4 into 0: the batch run stops.
void StampBusta(int& mode, int module, platform::db::DataControl* counterparty,
                const QString& table, QComboBox* contacts);

// Registers the opener "StampBusta" (mode as an int, module, DataControl*, table, QComboBox*;
// the mode comes back in its place) for the counterparty and envelope windows.
void registerEnvelopePrint();

}  // namespace print
