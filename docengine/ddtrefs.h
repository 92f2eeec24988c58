#pragma once
// Delivery-note references and the source-document chooser: the delivery note of an
// invoice row made from it (ElabDDTRif), and the document picker opened on the open
// documents of one kind (SeekDocEvas), so that the fulfilment dialog can add lines to an
// existing document.

#include <QList>
#include <QString>

#include "platform/db/fwd.h"

class QObject;

namespace platform::db {
class DataControl;
}

namespace docengine {

class Chooser;

// Writes the delivery note's reference (NUMERO, "/" and the series) and date into the
// invoice row's DDT_NUMDOC and DDT_DATA and, when the row has no VAT code, the note's VAT
// code and percentages. The caller saves the row.
void ElabDDTRif(platform::db::Recordset& note, platform::db::Recordset& row);

// One grid column of the picker as the chooser sets it (index from 1).
struct PickerColumn {
  int index = 0;
  QString field;    // bound data field; empty leaves the binding
  QString caption;  // empty leaves the caption
  int width = 0;    // twips; 0 leaves the width
  bool visible = true;
};

// What the chooser prepares in the document picker before showing it.
struct DocumentPickerSetup {
  QString tag;         // the picker's Tag: the kind's name ("Fattura Vendita" ...)
  QString caption;     // message 775 and the subtitle in brackets
  QString callerCode;  // the code box: the caller the choice goes back to
  QString annTb;       // the year of the job-order tables
  QString database;    // designed data file of the list ("FATTURE.mdf")
  QString selectList;  // StrAdo0, the column list (orders and job orders)
  QString listSql;     // the list's statement
  QString rowListSql;  // the row list's statement (delivery notes), else empty
  QStringList tables;  // the document engine's tables the lists read, made when missing
  QString gridTag;     // "X" for the delivery notes of a book
  QList<PickerColumn> columns;
  bool showFirstTool = false;
  bool hideThirdTool = false;
  bool enableThirdTool = false;
  bool showSearch = false;  // the search box: at searchLeft twips, searchMaxLength characters
  int searchLeft = 0;
  int searchMaxLength = 0;
  QString switchCaption;  // band "Principale" tool "Sw": caption and width
  int switchWidth = 0;
  bool books = false;  // the "Sw" tool lists the delivery-note books of the working year
  bool years = false;  // band "Principale" tool "Anno" lists the company's fiscal years
};

// The document picker (frmSeekFF, created by name through core::createForm) as the chooser
// prepares it: the setup applied, its list data controls and its tools.
class DocumentPicker {
 public:
  virtual ~DocumentPicker() = default;
  virtual void applySetup(const DocumentPickerSetup& setup) = 0;
  virtual platform::db::DataControl* listData() = 0;
  virtual platform::db::DataControl* rowListData() = 0;
  virtual Chooser* booksTool() = 0;  // band "Principale" tool "Sw"
  virtual QObject* toolbar() = 0;    // the toolbar whose band "Principale" holds "Anno"
};

// The setup of a kind ("V", "A", "N", "B", "R", "C", a kind ending in "O" or "M") for the
// caller code and the year suffix of the job-order tables; throws std::invalid_argument for a
// kind the chooser does not know or a year that is not two digits.
DocumentPickerSetup documentPickerSetup(const QString& kind, qlonglong callerCode,
                                        const QString& year);
// Shows the document picker modally on the open documents of a kind and unloads it. Nothing
// happens while no picker is registered; a list that cannot be opened unloads it unshown.
void SeekDocEvas(const QString& kind, qlonglong callerCode, const QString& year);

}  // namespace docengine
