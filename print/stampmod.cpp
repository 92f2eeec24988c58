#include "print/stampmod.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <exception>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/doccontent.h"
#include "print/elabprvw.h"
#include "print/fieldoutput.h"
#include "print/layout.h"
#include "print/pdfdriver.h"
#include "print/printers.h"
#include "print/stamprpt.h"
#include "print/textlayout.h"

namespace print {

namespace db = platform::db;
namespace fs = platform::fs;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

// The letters of the batch window's document kinds, by the list index of its Combo1.
constexpr const char* kBatchLetters[] = {"F", "A", "D", "N", "H", "X", "Y", "P", "O"};

// The CRM view's option buttons in the order they are tested (a later one wins) with the
// letter each chooses; Option3 chooses "X" instead when tool 1 of the view's toolbar is
// checked.
struct CrmOption {
  int option;
  const char* letter;
};
constexpr CrmOption kCrmOptions[] = {{4, "P"}, {3, "Y"}, {5, "D"}, {1, "F"},
                                     {2, "M"}, {6, "C"}, {8, "N"}, {7, "A"}};

bool hasColumn(const db::RecordsetPtr& rs, const char* column) {
  return rs && rs->fields().contains(QString::fromLatin1(column));
}

bool hasRows(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !(rs->bof() && rs->eof()); }

// What the content reads of the caller, with the run's own batch mode: a batch run reads the
// contract row even when the caller has no window of its own.
class RunCaller : public PrintCaller {
 public:
  RunCaller(const PrintCaller* caller, bool batch) : caller_(caller), batch_(batch) {}
  bool batchRun() const override { return batch_ || (caller_ && caller_->batchRun()); }
  bool movementsShowSecondColumn() const override {
    return caller_ && caller_->movementsShowSecondColumn();
  }
  QVariant contractColumn(const QString& column) const override {
    return caller_ ? caller_->contractColumn(column) : QVariant();
  }

 private:
  const PrintCaller* caller_;
  bool batch_;
};

// The printer's font and colour, saved before the copies and put back on every way out.
class PrinterFontState {
 public:
  void save() {
    const pp::Printer& p = pp::currentPrinter();
    name_ = p.FontName();
    size_ = p.FontSize();
    bold_ = p.FontBold();
    italic_ = p.FontItalic();
    underline_ = p.FontUnderline();
    strike_ = p.FontStrikethru();
    color_ = p.ForeColor();
    saved_ = true;
  }
  void restore() {
    if (!saved_) return;
    saved_ = false;
    pp::Printer& p = pp::currentPrinter();
    p.setFontName(name_);
    p.setFontSize(size_);
    p.setFontBold(bold_);
    p.setFontItalic(italic_);
    p.setFontUnderline(underline_);
    p.setFontStrikethru(strike_);
    p.setForeColor(color_);
  }

 private:
  bool saved_ = false;
  QString name_;
  double size_ = 0;
  bool bold_ = false, italic_ = false, underline_ = false, strike_ = false;
  QColor color_;
};

// Message: the document was saved as a PDF file (followed by its path).
constexpr int kSavedAsPdfMessage = 9990;

// A file as the person reads it: its designed path when a drive holds it.
QString shownPath(const QString& nativeFile) {
  const QString designed = fs::designedPath(nativeFile);
  return designed.isEmpty() ? nativeFile : designed;
}

// A run's end without an error: the message box already shown, nothing more to report.
struct RunEnd {};

// Shows a box and ends the run.
[[noreturn]] void endWith(const QString& text) {
  ui::Dialogs::msgBox(text, ui::vbOKOnly + ui::vbInformation);
  throw RunEnd{};
}

class ModuleRun {
 public:
  ModuleRun(QString& letter, const QString& optionText, QWidget* window,
            const db::RecordsetPtr& header, const db::RecordsetPtr& rows, const QString& year)
      : letter_(letter),
        optionText_(optionText),
        year_(year.isEmpty() ? core::session().AnnoSuff : year),
        window_(window),
        caller_(dynamic_cast<PrintCaller*>(window)),
        header_(header),
        rows_(rows),
        batchLetter_(letter == QLatin1String("W") || letter == QLatin1String("Z")) {}

  void run() {
    bool ended = true;
    try {
      prepare();
      printCopies();
      step_ = QStringLiteral("End process printing ...");
      font_.restore();
      pp::Printer& printer = pp::currentPrinter();
      printer.EndDoc();
      if (isPdfWriterName(printer.DeviceName())) printedFile_ = printer.lastPdfFile();
      ui::DoEvents();
      if (batchLetter_ && caller_) {
        caller_->setPrinted();
        if (!printedFile_.isEmpty()) caller_->setPrintedFile(shownPath(printedFile_));
      }
    } catch (const RunEnd&) {
      pp::currentPrinter().KillDoc();
    } catch (const pp::PrinterError& e) {
      ended = false;
      fail(e, true);
    } catch (const std::exception& e) {
      ended = false;
      fail(e, false);
    }
    finish();
    if (ended) callerEffects();
    // A document printed into a file of its own: the person is told where it is.
    if (ended && ownFile_ && !batchLetter_ && !printedFile_.isEmpty())
      ui::Dialogs::msgBox(core::DizionMsg(kSavedAsPdfMessage) % core::kCrLf % core::kCrLf %
                              QStringLiteral("[") % shownPath(printedFile_) % QStringLiteral("]"),
                          ui::vbOKOnly + ui::vbInformation);
  }

 private:
  // Letter resolution and steps 1 to 11: the document's values, the module, the printer and
  // the checks.
  void prepare() {
    letter_ = resolveModuleLetter(letter_, caller_, header_);
    moduleLetter_ = letter_ == QLatin1String("Z") ? QStringLiteral("F") : letter_;
    step_ = QStringLiteral("Starting print process ...");
    ui::setHourglass();
    step_ = QStringLiteral("Pre-loading variables ...");
    runCaller_ = std::make_unique<RunCaller>(caller_, batchLetter_);
    content_.letter = letter_;
    content_.header = header_;
    // A service call is its own header, a non-conformity report has no rows area: neither
    // reads rows.
    const bool noRows = cvLetter({"K", "\u00DA"});
    content_.rows = noRows ? db::RecordsetPtr() : rows_;
    content_.caller = runCaller_.get();
    content_.textBox = std::make_unique<TextLayoutBox>();

    step_ = QStringLiteral("Loading variables(1) ...");
    loadDocumentValues(content_, step_);

    step_ = QStringLiteral("Configuration module print ...");
    QString path = cv::companyCatalog("XIMPOSTAZ");
    db::RecordsetPtr none;
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), ximpostaz_, none) != 0 || !ximpostaz_)
      throw RunEnd{};  // the failure has been reported
    const BoundStatement letterSt = letterStatement(moduleLetter_);
    letterSet_ = db::Recordset::create();
    letterSet_->Open(letterSt.sql, ximpostaz_, db::adOpenKeyset, db::adLockOptimistic,
                     letterSt.params);
    totMod_ = 1;
    if (hasRows(letterSet_)) totMod_ = std::max(1, cv::fieldInt(letterSet_, "TOTMOD"));

    const bool corrispett =
        moduleLetter_ == QLatin1String("R") && cv::flag(header_, QStringLiteral("CORRISPETT"));
    const BoundStatement firstSt = firstModuleStatement(moduleLetter_, corrispett);
    firstModule_ = db::Recordset::create();
    firstModule_->Open(firstSt.sql, ximpostaz_, db::adOpenKeyset, db::adLockOptimistic,
                       firstSt.params);
    if (!hasRows(firstModule_))
      endWith(core::DizionMsg(214) % QStringLiteral(" '") % moduleLetter_ % QStringLiteral("')!"));
    module_ = std::max(1, cv::fieldInt(firstModule_, "MODD"));

    choosePrinter();
    nameOwnFile();

    step_ = QStringLiteral("Pre-elaboration module ...");
    readModule();

    // A document without rows prints one page without its rows area where the letter allows
    // it.
    if (!noRows && !hasRows(rows_) && !cvLetter({"O", "P", "U"})) endWith(core::DizionMsg(145));
    orderRows();

    computeDocumentTotals(content_, step_);

    step_ = QStringLiteral("Save printer options ...");
    font_.save();
  }

  bool cvLetter(std::initializer_list<const char*> letters) const {
    return cv::letterIn(letter_, letters);
  }

  // Step 5: the print dialog, or message 3 and the module's printer. A batch run prints on the
  // current printer as its window left it.
  void choosePrinter() {
    if (batchLetter_) return;
    step_ = QStringLiteral("Preview print monitor ...");
    const bool preview = cv::flag(firstModule_, QStringLiteral("PRVW"));
    if (!preview) {
      if (ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbOKCancel) == ui::vbCancel) throw RunEnd{};
    } else if (letter_ != QLatin1String("S")) {
      // The print dialog: module, printer, language, and a PDF for a preview or an e-mail.
      const PrintValues& v = content_.values;
      QString language = v.printLanguage;
      int module = module_;
      if (ElabPrvw(letter_, totMod_, module, v.emails.mid(0, 5), v.contacts.mid(0, 5),
                   v.subjects.mid(0, 5), language, letterSet_, firstModule_, header_, pdfOptions_,
                   pdfDriver_, printerName_, openFlag_) != 0)
        throw RunEnd{};
      module_ = module;
      content_.values.printLanguage = language;
      return;
    }
    StampPredef(QString(), cv::at(firstModule_, QStringLiteral("TIPOSTAMP1")));
  }

  // A document printed on the PDF writer without a file chosen for it (no preview, no e-mail,
  // no file of the printer set-up) becomes a file of its own in the documents folder, named
  // after it: the next document never overwrites it.
  void nameOwnFile() {
    pp::Printer& printer = pp::currentPrinter();
    if (!isPdfWriterName(printer.DeviceName()) || !printer.pdfOutput().isEmpty()) return;
    const QString folder = fs::nativePath(reportDocumentsFolder());
    if (folder.isEmpty()) return;
    QString kind;
    if (hasRows(letterSet_) &&
        letterSet_->fields().contains(languageColumn(core::session().ColLingua)))
      kind =
          letterSet_->field(languageColumn(core::session().ColLingua)).Value().toString().trimmed();
    if (kind.isEmpty()) kind = mailDocumentCode(moduleLetter_);
    printer.setPdfDocument(folder, documentFileName(kind, letter_, header_));
    ownFile_ = true;
  }

  // Step 6: the settings and the field rows of the chosen module.
  void readModule() {
    const BoundStatement ms = moduleStatement(moduleLetter_, module_);
    settings_ = db::Recordset::create();
    settings_->Open(ms.sql, ximpostaz_, db::adOpenForwardOnly, db::adLockReadOnly, ms.params);
    if (!hasRows(settings_))
      endWith(core::DizionMsg(214) % QStringLiteral(" '") % moduleLetter_ % QStringLiteral("')!"));
    content_.settings = readContentSettings(settings_);
    copies_ = std::max(1, cv::fieldInt(settings_, "NUMCOPIE"));
    manualPages_ = cv::flag(settings_, QStringLiteral("SALTOPGMAN"));
    noBackground_ = cv::flag(settings_, QStringLiteral("CNT2"));
    stretchBackground_ = cv::flag(settings_, QStringLiteral("CNT22"));
    const int pollici = cv::fieldInt(settings_, "POLLICI");
    page_.pollici = pollici == 11 ? 11 : 12;
    page_.logo = cv::fieldText(settings_, "LOGOAZIEND").trimmed();
    page_.logo1 = cv::fieldText(settings_, "LOGOAZIEND1").trimmed();
    ordd_ = cv::fieldText(settings_, "ORDD");
    const BoundStatement fs = fieldsStatement(moduleLetter_, module_);
    fields_ = db::Recordset::create();
    fields_->Open(fs.sql, ximpostaz_, db::adOpenKeyset, db::adLockReadOnly, fs.params);
  }

  // Step 8: the rows in the module's order. The rows statement is cut after its ORDER BY and
  // given the order column; a statement without one gets " ORDER BY " and the column.
  void orderRows() {
    if (ordd_.trimmed().isEmpty() || !content_.rows || !rows_->isOpen()) return;
    const QString column = rowOrderColumn(ordd_.trimmed().toUpper());
    const QString source = rows_->Source();
    const qsizetype at = source.indexOf(QLatin1String("ORDER BY"), 0, Qt::CaseInsensitive);
    const QString sql = at >= 0 ? QString(source.left(at + 8) % QLatin1Char(' ') % column)
                                : QString(source % QStringLiteral(" ORDER BY ") % column);
    const db::ConnectionPtr cn = rows_->ActiveConnection();
    const QVariantList params = rows_->parameters();
    const int cursor = rows_->CursorType();
    const int lock = rows_->LockType();
    rows_->Close();
    rows_->Open(sql, cn, cursor, lock, params);
  }

  // Step 12: the copies, and for "U" one pass per listed document.
  void printCopies() {
    page_.letter = letter_;
    page_.header = header_;
    page_.content = &content_;
    page_.taxCode = content_.values.taxCode;
    page_.decimals =
        hasColumn(header_, "NUMDEC") ? cv::at(header_, QStringLiteral("NUMDEC")) : QVariant();
    const bool sheets = letter_ == QLatin1String("U");
    int counter = 1;
    bool firstPass = true;
    while (counter <= copies_) {
      step_ = QStringLiteral("1. Process copies (") % QString::number(counter) %
              QStringLiteral(") ...");
      if (sheets) {
        if (!firstPass) {
          header_->MoveNext();
          if (header_->eof()) return;
        }
        if (!readSheetRows()) return;
      }
      firstPass = false;
      startCopy(content_);
      printPages();
      if (!sheets) {
        ++counter;
      } else if (header_->AbsolutePosition() >= header_->RecordCount() ||
                 (caller_ && caller_->currentTab() > 0)) {
        return;
      }
    }
  }

  // Letter "U": the rows of the current document, re-read from the job-order rows of the year
  // the listed job orders belong to. False when the run ends.
  bool readSheetRows() {
    const QString table = db::sql::tableName(QStringLiteral("tbComm"), year_);
    const QString sql = QStringLiteral("SELECT * FROM ") % table %
                        QStringLiteral(" WHERE NUMERO_DOC = ?") % optionText_ %
                        QStringLiteral(" ORDER BY SQZ");
    const db::ConnectionPtr cn = rows_->ActiveConnection();
    const QVariant number = cv::at(header_, QStringLiteral("NUMERO_DOC"));
    rows_->Close();
    rows_->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, {number});
    if (!hasRows(rows_) && caller_ && caller_->currentTab() > 0) endWith(core::DizionMsg(145));
    return true;
  }

  // Step 12.4: the pages of one copy while rows remain (one page without a rows area).
  void printPages() {
    const bool sheets = letter_ == QLatin1String("U");
    const int tipp = content_.settings.tipp;
    int pageNumber = 1;
    for (;;) {
      step_ = QStringLiteral("2. Process image ...");
      ui::DoEvents();
      if (sheets && tipp > 0) {
        while (hasRows(rows_) && !rows_->eof() &&
               cv::at(rows_, QStringLiteral("TIPP")).toInt() == tipp)
          rows_->MoveNext();
        if (hasRows(rows_) && rows_->eof()) return;
      }
      if (sheets && !hasRows(rows_)) return;  // every row of the document filtered out
      if (manualPages_ &&
          ui::Dialogs::msgBox(core::DizionMsg(215), ui::vbYesNo + ui::vbInformation) == ui::vbNo)
        return;
      breakPage();
      // The page starts here, so that a printer that cannot print ends the run with its
      // message before any field is printed.
      pp::currentPrinter().paintJob([](QPainter&) {});
      startPage(content_);
      page_.page = pageNumber;
      printBackground();
      walkPage();
      pageUsed_ = true;
      if (!rowsRemain(content_)) return;
      ++pageNumber;
    }
  }

  // A new page before the next output, once per printed page.
  void breakPage() {
    if (!pageUsed_) return;
    pp::currentPrinter().NewPage();
    pageUsed_ = false;
  }

  // Step 12.4.5: the letter's background picture, at its own size or over the printable width.
  void printBackground() {
    if (noBackground_ || cvLetter({"S", "T"})) return;
    const QChar letter = letter_ == QLatin1String("Z") ? QLatin1Char('F') : letter_.at(0);
    QString path = backgroundPath(letter);
    if (path.isEmpty()) path = moduleFolder();
    const QImage picture =
        platform::fs::fileExists(path) ? QImage(platform::fs::nativePath(path)) : QImage();
    if (picture.isNull())
      endWith(core::DizionMsg(216) % QStringLiteral("\n\n[") % path % QLatin1Char(']'));
    pp::Printer& printer = pp::currentPrinter();
    if (stretchBackground_)
      printer.PaintPicture(picture, 0, 0, printer.ScaleWidth());
    else
      printer.PaintPicture(picture, 0, 0);
  }

  // Step 12.4.6: the fields of the module; an error names the field kind the walk was in.
  void walkPage() {
    walking_ = true;
    walkModuleFields(page_, fields_);
    walking_ = false;
  }

  void fail(const std::exception& e, bool printerError) {
    pp::currentPrinter().KillDoc();
    ui::restorePointer();
    if (batchLetter_) {
      if (caller_) caller_->setPrintFailed();
    } else if (printerError) {
      ui::Dialogs::msgBox(core::DizionMsg(217), ui::vbOKOnly + ui::vbInformation);
    } else {
      core::MsgErroreSect(core::ErrObject::from(e),
                          QStringLiteral("Sect. StampMod() - ") + (walking_ ? page_.step : step_));
    }
  }

  // Step 14, on every way out: connections closed, the text box gone, the PDF hand-over ended.
  void finish() {
    step_ = QStringLiteral("Close databases ...");
    font_.restore();
    for (db::RecordsetPtr* rs : {&letterSet_, &firstModule_, &settings_, &fields_})
      if (*rs && (*rs)->isOpen()) (*rs)->Close();
    if (ximpostaz_ && ximpostaz_->isOpen()) ximpostaz_->Close();
    content_.lookups.closeAll();
    step_ = QStringLiteral("Download variables ...");
    content_.textBox.reset();
    ui::restorePointer();
    if (ownFile_) pp::currentPrinter().setPdfDocument(QString(), QString());
    DownDriverPDF(pdfOptions_, pdfDriver_, printerName_, openFlag_, window_);
  }

  // What the caller finds after a run that ended without an error.
  void callerEffects() {
    try {
      if (letter_ == QLatin1String("U") && caller_ && caller_->currentTab() > 0 && rows_ &&
          header_ && !header_->eof() && !header_->bof()) {
        const db::ConnectionPtr cn = rows_->ActiveConnection();
        const QVariant number = cv::at(header_, QStringLiteral("NUMERO_DOC"));
        rows_->Close();
        rows_->Open(QStringLiteral("SELECT * FROM ") +
                        db::sql::tableName(QStringLiteral("tbComm"), year_) +
                        QStringLiteral(" WHERE Numero_Doc = ? ORDER BY SQZ"),
                    cn, db::adOpenKeyset, db::adLockOptimistic, {number});
      }
      if (letter_ != QLatin1String("K") && hasRows(rows_)) rows_->MoveFirst();
    } catch (const std::exception& e) {
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. StampMod()"));
    }
  }

  QString& letter_;
  const QString optionText_;
  const QString year_;  // the two digits of the job-order tables letter "U" reads
  QWidget* window_;
  PrintCaller* caller_;
  db::RecordsetPtr header_, rows_;
  const bool batchLetter_;  // "W" or "Z" as passed: no dialog, failures to the window only
  QString moduleLetter_;
  QString step_;
  std::unique_ptr<RunCaller> runCaller_;
  DocumentContent content_;
  ModulePage page_;
  db::ConnectionPtr ximpostaz_;
  db::RecordsetPtr letterSet_, firstModule_, settings_, fields_;
  int totMod_ = 1, module_ = 1, copies_ = 1;
  bool manualPages_ = false, noBackground_ = false, stretchBackground_ = false;
  bool pageUsed_ = false;
  bool walking_ = false;
  QString ordd_;
  PrinterFontState font_;
  // The PDF hand-over of the print dialog, ended on every way out.
  PdfOptionsPtr pdfOptions_;
  PdfDriverPtr pdfDriver_;
  QString printerName_;
  int openFlag_ = 0;
  bool ownFile_ = false;  // the document prints into a PDF file of its own
  QString printedFile_;   // the PDF file the document went to (native)
};

}  // namespace

QString resolveModuleLetter(const QString& letter, const PrintCaller* caller,
                            const db::RecordsetPtr& header) {
  QString out = letter;
  if (out == QLatin1String("W") && caller) {
    const int index = caller->documentKindIndex();
    if (index >= 0 && index < int(std::size(kBatchLetters)))
      out = QString::fromLatin1(kBatchLetters[index]);
  }
  if (out == QLatin1String("F") && hasColumn(header, "RITENUTA") && header->isOpen() &&
      !header->eof() && !header->bof() && cv::flag(header, QStringLiteral("RITENUTA")))
    out = QStringLiteral("G");
  if (out == QLatin1String("WW")) {
    const auto* view =
        dynamic_cast<const PrintCaller*>(core::formAperti().find(QStringLiteral("Cinquantcin")));
    if (view) {
      for (const CrmOption& o : kCrmOptions) {
        if (!view->optionChosen(o.option)) continue;
        out = o.option == 3 && view->toolChecked(1) ? QStringLiteral("X")
                                                    : QString::fromLatin1(o.letter);
      }
    }
  }
  return out;
}

void StampMod(QString& letter, const QString& optionText, QWidget* caller,
              const db::RecordsetPtr& header, const db::RecordsetPtr& rows, const QString& year) {
  ModuleRun(letter, optionText, caller, header, rows, year).run();
}

}  // namespace print
