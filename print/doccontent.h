#pragma once
// The content of a printed document beyond its header columns: the print values read once per
// run (counterparty, addresses, bank, agent, contract, instalments, company data, print
// language), the rows area and the recomputed totals, shared by the kind handlers of the field
// walk ("I" rows area, "V" variables, "M" blocks, "D" text blocks, "C" totals).

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <optional>

#include "platform/db/fwd.h"
#include "print/fieldoutput.h"
#include "print/stampcalc.h"

namespace print {

class TextLayoutBox;

// What the printing reads of the window that prints (the activity report, letter "O").
class PrintCaller {
 public:
  virtual ~PrintCaller() = default;
  // The run prints a series of documents without asking anything.
  virtual bool batchRun() const = 0;
  // The second column of the window's movements grid (GridMov) is shown.
  virtual bool movementsShowSecondColumn() const = 0;
  // A column of the current record of the window's contracts control (DatCC); null when the
  // control has no current record.
  virtual QVariant contractColumn(const QString& column) const = 0;
  // The list index of the window's document kind box (Combo1 of the batch print run, which
  // prints with letter "W"): 0 to 8; -1 when the window has none.
  virtual int documentKindIndex() const { return -1; }
  // Checks the window's failure box (Check600): a print of its batch run ended in an error.
  virtual void setPrintFailed() {}
  // Checks the window's printed box (Check600 of the batch run): a print of its batch run
  // ended without error.
  virtual void setPrinted() {}
  // The PDF file a document of the window's batch run was printed into (a designed path when
  // a drive holds it): the document's own file, or the one file chosen for the whole run.
  virtual void setPrintedFile(const QString& /*file*/) {}
  // The current tab of the window's tab control (SSTab1): 0 the list, above 0 one document.
  virtual int currentTab() const { return 0; }
  // The counterparty CRM view (registered as "Cinquantcin"), read by letter "WW": whether its
  // option button `option` (Option1 to Option8) is chosen, and whether tool `tool` of its
  // toolbar ActiveBarPrc is checked.
  virtual bool optionChosen(int /*option*/) const { return false; }
  virtual bool toolChecked(int /*tool*/) const { return false; }
};

// The connections of the look-ups of one run, opened once per catalog and closed together.
class LookupConnections {
 public:
  ~LookupConnections();
  // A read-only recordset of a bound statement on the catalog of a designed data-file path
  // ("...\ANNI.mdf"); throws when the catalog cannot be opened.
  platform::db::RecordsetPtr query(const QString& path, const QString& sql,
                                   const QVariantList& params = {});
  void closeAll();
  // How many times a statement was asked (each a round trip to the database).
  int asked(const QString& sql) const { return asked_.value(sql); }

 private:
  QHash<QString, platform::db::ConnectionPtr> connections_;
  QHash<QString, int> asked_;
};

// The print values of one document (empty when not found).
struct PrintValues {
  QStringList instalments;  // the lines of tbSosp
  QString companyName, companyAddress, companyPostcode, companyTown, companyProvince, companyVat,
      companyPhone;
  bool companyRead = false;  // the company row has been read (letter "S", or a heading block)
  QString contractCustomer, contractPhone, callType, callCause;
  QString ncType, ncCause;
  QString agent;
  QString iso, nation, exemption, vatNumber, taxCode, phone, fax, iban, notes, secondName,
      destinationSecondName, invoiceOffice;
  int minimumHours = 0;
  QStringList emails, contacts;
  QList<int> subjects;
  QString bankName, bankCab, bankAbi, bankCin, bankAccount, bankIban, bankBic;
  QString printLanguage;
};

// One VAT slot of the printed totals.
struct VatSlot {
  int code = 0;
  double rate = 0;
  double taxable = 0;
  double conai = 0;
  double vat = 0;
  QString typeText;
};

// The totals of a document recomputed from its rows.
struct DocTotals {
  QList<VatSlot> slots;  // every VAT code of the document, in order of appearance
  double firstTaxable = 0, totalTaxable = 0, totalVat = 0, conaiTotal = 0, markupTotal = 0,
         freeGoods = 0, stampDuty = 0, expenses = 0, secondDiscount = 0, invoiceDiscount = 0,
         withholding = 0, welfare = 0, integrative = 0;
  // The charges that make up the expenses, each as it entered them.
  double collection = 0, sundry = 0, shipping = 0, packing = 0;
};

// One column of the rows area.
struct RowsColumn {
  QString campo;
  int column = 0, row = 0, colonne = 0, posiz = 0;
  bool compressed = false;
  QString formato;
  std::optional<FieldFont> font;
};

// The rows area's state over the pages of a copy.
struct RowsAreaState {
  bool built = false;
  QList<RowsColumn> columns;
  int lines = 0;                                       // RIGHE: lines per page
  int lineCount = 1;                                   // the current line of the page's rows area
  double offset = 0;                                   // twips below the first line
  int rowNumber = 1;                                   // the running row number of the copy
  long firstFieldPosition = 0, lastFieldPosition = 0;  // the run's fields in the walk
  bool printedOnPage = false;                          // the page's rows area has been printed
};

// The module settings that the content reads (tbMConf of the chosen module).
struct ContentSettings {
  int tipp = 0;
  bool listDiscounts = false;  // SCONTO1: print the row's two discounts
  bool piva = true, piva1 = true;
  QString testo[3];
};

// Everything one document's content needs over a run.
struct DocumentContent {
  DocumentContent();
  ~DocumentContent();
  QString letter;
  platform::db::RecordsetPtr header, rows;
  PrintCaller* caller = nullptr;
  ContentSettings settings;
  PrintValues values;
  DocTotals totals;
  RowsAreaState area;
  std::unique_ptr<TextLayoutBox> textBox;
  LookupConnections lookups;
  // The article translations and look-ups already read (language code, article number).
  QHash<QString, QString> translations;
  // The type texts of the VAT codes already read (tbAlqIva TIPO, empty when none).
  QHash<int, QString> vatTypes;
};

// Letter sets of the content.
bool isCounterpartyLetter(const QString& letter);
bool hasTotals(const QString& letter);
bool readsPrintLanguage(const QString& letter);
bool isSupplierSide(const QString& letter);  // "Y", "E": the purchase side

// The settings of the chosen module from its tbMConf row (moduleStatement of layout.h).
ContentSettings readContentSettings(const platform::db::RecordsetPtr& module);

// "Loading variables(1) ..." and "Loading variables(2) ...": the print values of the
// document; `step` follows the step texts. Throws on a failed read.
void loadDocumentValues(DocumentContent& content, QString& step);

// "Pre-calculates module(1) ..." and "(2)": the totals of the letters that have them.
// Throws on a failed read.
void computeDocumentTotals(DocumentContent& content, QString& step);

// The start of a copy: rows area counters back to the first row and line.
void startCopy(DocumentContent& content);
// The start of a page: rows area back to its first line.
void startPage(DocumentContent& content);
// Rows remain after the page's rows area (another page follows).
bool rowsRemain(const DocumentContent& content);

// Installs the "I", "V", "M", "D" and "C" handlers of the field walk; they read the content
// of the page (ModulePage::content).
void installContentHandlers();

// Handlers of the single kinds.
void printVariable(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant& value);
void printBlock(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant& value);
void printTextBlock(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant& value);
void printRowsArea(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant& value);
void printTotal(ModulePage& page, const platform::db::RecordsetPtr& fields, QVariant& value);

}  // namespace print

namespace print::cv {

// Values of the current row of a recordset by column name (a missing column throws).
QVariant at(const platform::db::RecordsetPtr& rs, const QString& column);
QString text(const platform::db::RecordsetPtr& rs, const QString& column);  // null: empty
QString trimmed(const platform::db::RecordsetPtr& rs, const QString& column);
double number(const platform::db::RecordsetPtr& rs, const QString& column);  // null: 0
bool flag(const platform::db::RecordsetPtr& rs, const QString& column);
// The text of a field row's column; its number.
QString fieldText(const platform::db::RecordsetPtr& fields, const char* column);
int fieldInt(const platform::db::RecordsetPtr& fields, const char* column);
// A letter among these.
bool letterIn(const QString& letter, std::initializer_list<const char*> letters);
// The font of a field row when its FONTNAME is set.
std::optional<FieldFont> fieldFont(const platform::db::RecordsetPtr& fields);
// Prints a text at a field row's position plus `offset` twips down, with the field's font,
// through StampCalc with the format (empty: none).
void printAt(const ModulePage& page, const platform::db::RecordsetPtr& fields,
             const QVariant& value, const QString& format, double offset);
// The designed data-file path of a company catalog ("ANNI") or of VARIE.
QString companyCatalog(const char* name);
QString varieCatalog();

}  // namespace print::cv
