/*
 * Prints one counterparty address on an envelope, driven by layout rows read from the settings
 * catalog. A call goes through one EnvelopeRun object, which checks the record, may stop to let
 * the person choose the attention line, opens the settings, lets the module row decide about the
 * dialog and then prints the picture and fields for each copy. Printer font and orientation are
 * shared with the rest of the program, so they are saved before printing and put back at the end.
 * A cancelled dialog reaches the caller through the mode reference.
 */
#include "print/stampbusta.h"

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QRegularExpression>
#include <exception>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"
#include "print/doccontent.h"
#include "print/elabprvw.h"
#include "print/envelopeform.h"
#include "print/layout.h"
#include "print/pdfdriver.h"
#include "print/printers.h"
#include "print/stampcalc.h"

namespace print {

namespace db = platform::db;
namespace pp = platform::print;
namespace ui = platform::ui;

namespace {

// The address boxes of the envelope window by the caption of the field that prints them.
struct EnvelopeBox {
  // Stored as UTF-8 and compared after QString::fromUtf8(), which the accented caption needs.
  const char* caption;
  int box;
};
constexpr EnvelopeBox kEnvelopeBoxes[] = {{"Nominativo", 2},    {"Indirizzo", 3}, {"Cap", 4},
                                          {"Localit\u00e0", 5}, {"Provincia", 6}, {"Nazione", 7}};

// True only when the recordset stands on a row; a null, closed or empty one gives false, so
// callers can test the result of a query directly.
bool envelopeRow(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// A missing row or column gives a null value instead of an error, so optional columns can be asked
// for without a check first.
QVariant envelopeValue(const db::RecordsetPtr& rs, const QString& column) {
  if (!envelopeRow(rs) || !rs->fields().contains(column)) return {};
  return rs->field(column).Value();
}

// A table name the caller passes for mode 0: a plain name, never a statement of its own.
bool plainTableName(const QString& table) {
  // A table name cannot be bound as a statement parameter, so it is joined into the SQL and has to
  // pass this pattern; an empty name or one with a space does not.
  static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  return name.match(table).hasMatch();
}

// The end of an envelope without an error of its own (a box was shown, or nothing to print).
struct EnvelopeEnd {};

// The state of one call: it is built, run once and dropped. The mode is held by reference because
// choose() may change it for the caller.
class EnvelopeRun {
 public:
  EnvelopeRun(int& mode, int module, db::DataControl* counterparty, const QString& table,
              QComboBox* contacts)
      : mode_(mode),
        module_(module),
        counterparty_(counterparty),
        table_(table),
        contacts_(contacts) {}

  void run() {
    try {
      record_ = counterparty_ ? counterparty_->recordset() : db::RecordsetPtr();
      // Only modes 0 and 1 insist on a current record here; in mode 2 the text comes from the
      // envelope window.
      if ((mode_ == 0 || mode_ == 1) && !envelopeRow(record_)) {
        ui::Dialogs::msgBox(core::DizionMsg(4), ui::vbInformation, QStringLiteral("Zumel"));
        return;
      }
      // The two early returns skip finish(), which is right because nothing has been opened or
      // changed on the printer yet. prepareAttention() shows the combo, so the next call passes
      // this test and prints.
      if (mode_ <= 2 && contacts_ && contacts_->isHidden()) {
        prepareAttention();
        return;
      }
      const ui::Hourglass hourglass;
      // The record is read again before the address is chosen, because alternativeAddress() looks
      // at the columns of record_.
      if (mode_ == 0) rereadRecord();
      alternative_ = alternativeAddress();
      openSettings();
      if (choose()) printEnvelope();
    } catch (const EnvelopeEnd&) {
    } catch (const std::exception& e) {
      // The unfinished document is dropped before the message box appears.
      pp::currentPrinter().KillDoc();
      core::MsgErrore(core::ErrObject::from(e));
    }
    // Reached after a print, a refusal, an EnvelopeEnd or a reported error, so what was opened is
    // closed in each case.
    finish();
  }

 private:
  // The attention line is chosen first: the contact combo comes up on its first entry (in
  // mode 1 on the record's contact person) and the next call prints.
  void prepareAttention() {
    contacts_->show();
    if (contacts_->count() > 0) contacts_->setCurrentIndex(0);
    if (mode_ == 1) {
      // With the alternative address in use this asks for PERS_RIF1, and falls back to PERS_RIF
      // when the table has no such column.
      QString column = QStringLiteral("PERS_RIF") + suffixOf();
      if (!record_->fields().contains(column)) column = QStringLiteral("PERS_RIF");
      const QString person = envelopeValue(record_, column).toString().trimmed();
      if (!person.isEmpty()) {
        // A person who is not in the list can only be shown by an editable combo; otherwise the
        // first entry stays selected.
        const int at = contacts_->findText(person);
        if (at >= 0)
          contacts_->setCurrentIndex(at);
        else if (contacts_->isEditable())
          contacts_->setEditText(person);
      }
    }
    if (QLineEdit* edit = contacts_->lineEdit()) edit->selectAll();
    contacts_->setFocus();
  }

  // Gives "1" for the alternative address and an empty text for the main one. Both NOMINATIVO1 and
  // TIPOSEDE must be filled, and the seat must be a coded entry of list 100.
  QString suffixOf() const {
    const QString seat = envelopeValue(record_, QStringLiteral("TIPOSEDE")).toString().trimmed();
    const QString name = envelopeValue(record_, QStringLiteral("NOMINATIVO1")).toString().trimmed();
    if (name.isEmpty() || seat.isEmpty()) return QString();
    // The entry of list 100 in whatever language the site type was set.
    return core::IsCodedText(100, 1, seat) ? QStringLiteral("1") : QString();
  }

  bool alternativeAddress() const { return !suffixOf().isEmpty(); }

  // Replaces record_ with a fresh row from the table, found by CODICE on the connection of the
  // caller's recordset. A refused table name or a code without a row ends the run with no message.
  void rereadRecord() {
    if (!plainTableName(table_)) throw EnvelopeEnd{};
    const QVariant code = envelopeValue(record_, QStringLiteral("CODICE"));
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT * FROM ") + table_ + QStringLiteral(" WHERE CODICE = ?"),
             record_->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly, {code});
    if (!envelopeRow(rs)) throw EnvelopeEnd{};
    record_ = rs;
  }

  void openSettings() {
    QString path = cv::companyCatalog("XIMPOSTAZ");
    db::RecordsetPtr none;
    // Any result but 0, or a missing connection, ends the run here, since each later step reads
    // this catalog.
    if (core::ApriDBAdo(nullptr, nullptr, path, QString(), ximpostaz_, none) != 0 || !ximpostaz_)
      throw EnvelopeEnd{};
  }

  // The module row decides the dialog; false when nothing is to be printed.
  bool choose() {
    // Without a contact to offer, the dialog and module checks are skipped and the module number
    // passed by the caller is printed.
    const bool contacts =
        contacts_ && (contacts_->count() > 0 || !contacts_->currentText().isEmpty());
    if (!contacts) return true;
    const BoundStatement letterSt = letterStatement(QStringLiteral("B"));
    letterSet_ = db::Recordset::create();
    letterSet_->Open(letterSt.sql, ximpostaz_, db::adOpenKeyset, db::adLockOptimistic,
                     letterSt.params);
    int total = 1;
    // The total handed to the dialog is at least 1, also when the letter has no row or TOTMOD is
    // 0.
    if (envelopeRow(letterSet_)) total = std::max(1, cv::fieldInt(letterSet_, "TOTMOD"));
    const BoundStatement firstSt = firstModuleStatement(QStringLiteral("B"));
    firstModule_ = db::Recordset::create();
    firstModule_->Open(firstSt.sql, ximpostaz_, db::adOpenKeyset, db::adLockOptimistic,
                       firstSt.params);
    if (!envelopeRow(firstModule_)) {
      ui::Dialogs::msgBox(core::DizionMsg(161), ui::vbInformation, QStringLiteral("Zumel"));
      return false;
    }
    // With PRVW off the person only confirms with yes or no, and the module stays the one passed
    // in.
    if (!cv::flag(firstModule_, QStringLiteral("PRVW"))) {
      return ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbInformation,
                                 QStringLiteral("Zumel")) == ui::vbYes;
    }
    // Later envelopes of a batch print without asking; dialogShown_ stays false, so
    // printEnvelope() selects the module's printer itself.
    if (mode_ == 4) return true;
    QString language;
    int module = module_;
    if (ElabPrvw(QStringLiteral("B"), total, module, {}, {}, {}, language, letterSet_, firstModule_,
                 db::RecordsetPtr(), pdfOptions_, pdfDriver_, printerName_, openFlag_) != 0) {
      // A cancelled batch run stops.
      if (mode_ > 2) mode_ = 0;
      return false;
    }
    // The dialog may have changed the module, and the settings and field rows are read by this
    // number.
    dialogShown_ = true;
    module_ = module;
    return true;
  }

  void printEnvelope() {
    const QString m = QString::number(module_);
    settings_ = db::Recordset::create();
    settings_->Open(
        QStringLiteral("SELECT XBUSTA, YBUSTA, TIPOSTAMP1, ORIENT90, NUMCOPIE, TIPP, SALTOPGMAN, "
                       "CNT2, CNT22, ORDD, POLLICI, SCONTO1, PIVA, PIVA1, LOGOAZIEND, "
                       "LOGOAZIEND1, TESTO1, TESTO2, TESTO3 FROM tbMConf WHERE MODD = ? AND "
                       "CNT1 = 'B'"),
        ximpostaz_, db::adOpenForwardOnly, db::adLockReadOnly, {module_});
    const BoundStatement fs = fieldsStatement(QStringLiteral("B"), module_);
    fields_ = db::Recordset::create();
    fields_->Open(fs.sql, ximpostaz_, db::adOpenKeyset, db::adLockReadOnly, fs.params);
    const QVariant xb = envelopeValue(settings_, QStringLiteral("XBUSTA"));
    const QVariant yb = envelopeValue(settings_, QStringLiteral("YBUSTA"));
    // Both offsets must be filled: a module without a settings row, or with either one null,
    // prints nothing.
    if (xb.isNull() || yb.isNull()) return;
    const int dx = xb.toInt();
    const int dy = yb.toInt();

    pp::Printer& printer = pp::currentPrinter();
    // Saved before any field sets a font of its own; fontSaved_ tells restoreFont() there is
    // something to put back.
    fontName_ = printer.FontName();
    fontSize_ = printer.FontSize();
    fontSaved_ = true;
    // The dialog has made its printer current (the writer of a preview); else the module's.
    if (!dialogShown_)
      StampPredef(QString(), envelopeValue(settings_, QStringLiteral("TIPOSTAMP1")));
    // Read after the printer has been chosen, so that the saved value belongs to the printer that
    // finish() resets.
    orientation_ = printer.Orientation();
    if (cv::flag(settings_, QStringLiteral("ORIENT90")))
      printer.setOrientation(pp::Printer::vbPRORLandscape);

    const int copies = std::max(1, cv::fieldInt(settings_, "NUMCOPIE"));
    const QString logo = cv::text(settings_, QStringLiteral("LOGOAZIEND")).trimmed();
    const QString background = moduleFolder() + QStringLiteral("MODBUST.bmp");
    for (int copy = 1; copy <= copies; ++copy) {
      // Each copy after the first starts a new page, so three copies make one document of three
      // pages.
      if (copy > 1) printer.NewPage();
      if (!envelopeRow(fields_)) break;
      fields_->MoveFirst();
      // The picture is placed at the first field row, moved by the module's offsets. With
      // INIZIO_COL 10 and XBUSTA 5 it starts at 120 * 15 = 1800 twips.
      const double x = 120.0 * (cv::fieldInt(fields_, "INIZIO_COL") + dx);
      const double y = 240.0 * (cv::fieldInt(fields_, "INIZIO_RIG") + dy);
      // The picture file must exist even when CNT2 keeps it from being drawn; without it the
      // document is dropped.
      if (!platform::fs::fileExists(background)) {
        ui::Dialogs::msgBox(core::DizionMsg(216), ui::vbOKOnly);
        printer.KillDoc();
        return;
      }
      // An empty job starts the page, so a printer that cannot print fails here, before anything
      // is drawn.
      printer.paintJob([](QPainter&) {});
      if (!cv::flag(settings_, QStringLiteral("CNT2"))) {
        const QImage picture(platform::fs::nativePath(background));
        if (cv::flag(settings_, QStringLiteral("CNT22")))
          printer.PaintPicture(picture, x, y, printer.ScaleWidth());
        else
          printer.PaintPicture(picture, x, y);
      }
      // The walk leaves the recordset past its last row; MoveFirst() above brings it back for the
      // next copy.
      for (; !fields_->eof(); fields_->MoveNext()) printField(dx, dy, logo);
    }
    restoreFont();
    printer.EndDoc();
  }

  // Finds the value of one layout row and prints it at its cell. The caption "Riferimento" is
  // tested before the kind, then "E" is an address column, "L" the logo, and any other kind prints
  // CAMPO as fixed text.
  void printField(int dx, int dy, const QString& logo) {
    const QString kind = cv::fieldText(fields_, "CNT3").trimmed();
    const QString caption = cv::fieldText(fields_, "STRINGA1").trimmed();
    const QString campo = cv::fieldText(fields_, "CAMPO").trimmed();
    const bool printed = cv::flag(fields_, QStringLiteral("CNT2"));
    const int column = cv::fieldInt(fields_, "INIZIO_COL") + dx;
    const int line = cv::fieldInt(fields_, "INIZIO_RIG") + dy;
    QVariant value;
    if (caption == QLatin1String("Riferimento")) {
      value = attentionLine(campo);
    } else if (kind == QLatin1String("E")) {
      value = addressValue(caption, campo);
    } else if (kind == QLatin1String("L")) {
      // A logo is a picture and never reaches StampCalc(), so the return below applies whether it
      // was drawn or not.
      if (printed && logo.size() > 1 && platform::fs::fileExists(logo))
        pp::currentPrinter().PaintPicture(QImage(platform::fs::nativePath(logo)), 120.0 * column,
                                          240.0 * line);
      return;
    } else {
      value = campo;
      // In mode 2 the fixed text equal to message 1507 gives way to the salutation of the envelope
      // window, if that window is open.
      if (mode_ == 2 && campo == core::DizionMsg(1507))
        if (const EnvelopeForm* form = envelopeForm()) value = form->envelopeSalutation();
    }
    if (!printed || value.isNull() || value.toString().isEmpty()) return;
    QString format = cv::fieldText(fields_, "FORMATO");
    // A numeric zero prints as nothing unless the format begins with "Z". The page is passed as 0
    // within 0 to 999, so the page range never holds a field back.
    int zeroFlag = -1;
    StampCalc(value, format, column, line, 0, cv::flag(fields_, QStringLiteral("COMPRESSO")),
              zeroFlag, kPrintOnly, nullptr, 0, QVariant(), 0, 999, cv::fieldFont(fields_));
  }

  // Null when the window is not open or is of another type, so callers must test the result.
  static const EnvelopeForm* envelopeForm() {
    return dynamic_cast<const EnvelopeForm*>(core::formAperti().find(QStringLiteral("Duecento")));
  }

  QVariant attentionLine(const QString& campo) const {
    if (mode_ == 2) {
      const EnvelopeForm* form = envelopeForm();
      return form ? form->envelopeBox(1) : QString();
    }
    if (!contacts_) return QString();
    // From mode 3 on, the first combo entry stands for the record's own person, read from the
    // column in CAMPO; any other choice prints as shown in the combo.
    if (mode_ >= 3 && contacts_->currentIndex() == 0 && !campo.isEmpty())
      return envelopeValue(record_, campo);
    return contacts_->currentText();
  }

  // In mode 2 the caption picks a box of the envelope window, and a caption outside the table
  // prints itself. In the other modes CAMPO names a record column: INDIRIZZO becomes INDIRIZZO1
  // when the alternative address is used and that column exists.
  QVariant addressValue(const QString& caption, const QString& campo) const {
    if (mode_ == 2) {
      for (const EnvelopeBox& b : kEnvelopeBoxes)
        if (caption == QString::fromUtf8(b.caption)) {
          const EnvelopeForm* form = envelopeForm();
          return form ? form->envelopeBox(b.box) : QString();
        }
      return caption;
    }
    QString column = campo;
    // The alternative address: the same columns with the suffix "1"; NAZIONE1 takes none.
    // A column that the alternative address does not have keeps the record's own.
    if (alternative_ && campo.compare(QLatin1String("NAZIONE1"), Qt::CaseInsensitive) != 0 &&
        record_->fields().contains(campo + QStringLiteral("1")))
      column += QStringLiteral("1");
    return record_->fields()[column].Value();
  }

  // Does its work once per save, so the call in finish() after a completed print changes nothing.
  void restoreFont() {
    if (!fontSaved_) return;
    fontSaved_ = false;
    pp::Printer& printer = pp::currentPrinter();
    printer.setFontName(fontName_);
    printer.setFontSize(fontSize_);
  }

  void finish() {
    restoreFont();
    // Zero means the run ended before the orientation was read.
    if (orientation_ != 0) pp::currentPrinter().setOrientation(orientation_);
    // Recordsets are closed before the connection they were opened on. record_ is left open
    // because it may be the caller's own recordset.
    for (db::RecordsetPtr* rs : {&letterSet_, &firstModule_, &settings_, &fields_})
      if (*rs && (*rs)->isOpen()) (*rs)->Close();
    if (ximpostaz_ && ximpostaz_->isOpen()) ximpostaz_->Close();
    // Called after EndDoc() or KillDoc(), so the hand-over finds the document already ended.
    DownDriverPDF(pdfOptions_, pdfDriver_, printerName_, openFlag_, nullptr);
  }

  int& mode_;
  int module_;
  db::DataControl* counterparty_;
  QString table_;
  QComboBox* contacts_;
  // The caller's recordset, or in mode 0 the row read again by rereadRecord().
  db::RecordsetPtr record_;
  bool alternative_ = false;
  bool dialogShown_ = false;
  db::ConnectionPtr ximpostaz_;
  db::RecordsetPtr letterSet_, firstModule_, settings_, fields_;
  QString fontName_;
  double fontSize_ = 0;
  bool fontSaved_ = false;
  int orientation_ = 0;
  PdfOptionsPtr pdfOptions_;
  PdfDriverPtr pdfDriver_;
  QString printerName_;
  int openFlag_ = 0;
};

}  // namespace

// The mode may come back as 0, so the caller has to look at it before going on with a batch.
void StampBusta(int& mode, int module, db::DataControl* counterparty, const QString& table,
                QComboBox* contacts) {
  EnvelopeRun(mode, module, counterparty, table, contacts).run();
}

void registerEnvelopePrint() {
  core::registerOpener(QStringLiteral("StampBusta"), [](QVariantList& args) {
    // The mode is copied into a local variable for the reference parameter and written back to the
    // list afterwards.
    int mode = args.value(0).toInt();
    StampBusta(mode, args.value(1).toInt(), args.value(2).value<db::DataControl*>(),
               args.value(3).toString(), args.value(4).value<QComboBox*>());
    if (!args.isEmpty()) args[0] = mode;
  });
}

}  // namespace print
