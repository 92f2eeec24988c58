/*
 * Runs the print dialog for a business document, hands back the choices made there, and prepares
 * the PDF driver when a preview was asked for. If the preview is to be mailed, the document's code
 * and number are worked out first; they find or start a row in tbMail and also name the PDF in the
 * MAIL folder. That row stays pending in a shared QueueRow until the driver reports the finished
 * PDF, and is stored or dropped then. The naming helpers read the header recordset at its current
 * row and do not move it.
 */
#include "print/elabprvw.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <exception>
#include <memory>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/grids.h"
#include "core/windows/lookups.h"
#include "docengine/schemacolumns.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"
#include "print/frmSModST.h"
#include "print/printers.h"

namespace print {

namespace db = platform::db;
namespace fs = platform::fs;
namespace pp = platform::print;
namespace schema = platform::db::schema;
namespace ui = platform::ui;

namespace {

// Document codes by module letter.
struct MailCode {
  char letter;
  const char* code;
};
// The code is stored in TIPO_DOC and also starts the PDF name. Changing one would stop the seek in
// ElabPrvw from finding rows already queued under the old code.
constexpr MailCode kMailCodes[] = {
    {'F', "FTVE"}, {'G', "FTPR"}, {'A', "FTAC"}, {'D', "DDT"},  {'I', "DDTD"}, {'V', "PART"},
    {'P', "PREV"}, {'X', "OFCL"}, {'Y', "OFFR"}, {'J', "CNFO"}, {'T', "DDTT"}, {'H', "RCFS"},
    {'E', "RCOF"}, {'N', "NTAC"}, {'O', "RAPP"}, {'K', "CHIA"},
};

// Keeps the characters that may stand in a file name of the MAIL folder.
QString fileNameSafe(const QString& text) {
  // Other characters are dropped, not replaced, so "12/A b" becomes "12Ab". Accented letters go
  // too, because of the limit of 128.
  QString out;
  for (const QChar c : text)
    if ((c.isLetterOrNumber() && c.unicode() < 128) || c == u'-' || c == u'_') out += c;
  return out;
}

// Keeps what a file name may hold on every file system: no path separators, no characters that
// Windows refuses, no control characters; runs of blanks become one and the ends are trimmed.
QString fileNamePart(const QString& text) {
  QString out;
  for (const QChar c : text) {
    if (c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c)) continue;
    out += c;
  }
  // The blanks are collapsed after the filter, since a removed character can leave two of them
  // side by side: "a / b" becomes "a b".
  out = out.simplified();
  // A name ending in a dot or beginning with one is a different or hidden file on some systems.
  while (out.endsWith(u'.')) out.chop(1);
  while (out.startsWith(u'.')) out.remove(0, 1);
  // Taking off a dot can expose the blank beside it, as in "Nota .", so the ends are trimmed once
  // more.
  return out.trimmed();
}

}  // namespace

// The match is case-sensitive. A letter without an entry, or text that is not exactly one
// character, gives APPOGGIO plus the user number, for example "APPOGGIO7". TIPO_DOC holds 12
// characters, which leaves four digits for that number.
QString mailDocumentCode(const QString& letter) {
  if (letter.size() == 1)
    for (const MailCode& m : kMailCodes)
      if (letter[0] == QLatin1Char(m.letter)) return QLatin1String(m.code);
  return QStringLiteral("APPOGGIO") + QString::number(core::session().NumUtente);
}

// The letter decides how the number is read: as a whole number, as the full stored text, as the
// login date for V (which ignores numero), or as the first ten characters. The same result goes
// into the seek, into NUMDOC and into the file name, so a change here affects all three together.
QString mailDocumentNumber(const QString& letter, const QVariant& numero) {
  const QString stored = numero.isNull() ? QString() : numero.toString();
  QString number;
  if (letter.size() == 1 && QStringLiteral("PXJYEO").contains(letter[0])) {
    bool ok = false;
    number = QString::number(qlonglong(core::ValNum(stored.trimmed(), &ok)));
  } else if (letter == QLatin1String("I")) {
    number = stored;
  } else if (letter == QLatin1String("V")) {
    number = core::session().DataLogin;
  } else {
    // The cut comes before the trim, so leading blanks count among the ten characters.
    number = stored.left(10);
  }
  return fileNameSafe(number.trimmed());
}

// Without a current header row the name is just code and number. Otherwise the parts that exist
// and are not empty follow, joined by hyphens: FTVE, 15, NUMEROBIS "A", DATA "310124" and
// CODICE_CF 42 give "FTVE15-A-24-42". A column the header lacks is skipped, so headers of
// different layouts can be passed.
QString mailFileName(const QString& code, const QString& number, const db::RecordsetPtr& header) {
  QString name = code + number;
  if (!header || !header->isOpen() || header->bof() || header->eof()) return name;
  const QStringList fields = header->fieldNames();
  const auto part = [&](const char* column) -> QString {
    if (!fields.contains(QLatin1String(column), Qt::CaseInsensitive)) return QString();
    const QVariant v = header->field(QLatin1String(column)).Value();
    return v.isNull() ? QString() : fileNameSafe(v.toString().trimmed());
  };
  const QString date = part("DATA");
  for (const QString& p : {part("NUMEROBIS"), date.size() >= 2 ? date.right(2) : QString(),
                           part("CODICE_CF"), part("NUMERO_DOC")})
    if (!p.isEmpty()) name += u'-' + p;
  return name;
}

// Builds a readable name of kind, number and year, leaving out what is empty: "Fattura", NUMERO
// "15", NUMEROBIS "A" and DATA "31012024" give "Fattura 15-A 2024". Letter V gets a number even
// without a NUMERO column, because its number is the login date.
QString documentFileName(const QString& kind, const QString& letter,
                         const db::RecordsetPtr& header) {
  const bool atRow = header && header->isOpen() && !header->bof() && !header->eof();
  const QStringList fields = atRow ? header->fieldNames() : QStringList();
  const auto column = [&](const char* name) -> QString {
    if (!fields.contains(QLatin1String(name), Qt::CaseInsensitive)) return QString();
    const QVariant v = header->field(QLatin1String(name)).Value();
    return v.isNull() ? QString() : v.toString().trimmed();
  };
  const bool numbered = fields.contains(QStringLiteral("NUMERO"), Qt::CaseInsensitive);
  QString number;
  if (numbered || letter == QLatin1String("V"))
    number = mailDocumentNumber(
        letter, numbered ? header->field(QStringLiteral("NUMERO")).Value() : QVariant());
  const QString series = fileNamePart(column("NUMEROBIS"));
  if (!number.isEmpty() && !series.isEmpty()) number += u'-' + series;
  // The six (or eight) digits of DATA end with the year in every country's order.
  const QString date = column("DATA");
  // The year stays empty when DATA has another length or its last digits do not parse. Two-digit
  // years get their century from core::FullYear.
  QString year;
  bool ok = false;
  if (date.size() == 8) {
    const int yyyy = date.right(4).toInt(&ok);
    if (ok) year = QString::number(yyyy);
  } else if (date.size() == 6) {
    const int yy = date.right(2).toInt(&ok);
    if (ok) year = QString::number(core::FullYear(yy));
  }
  QStringList parts;
  for (const QString& p : {fileNamePart(kind), fileNamePart(number), year})
    if (!p.isEmpty()) parts << p;
  return parts.join(u' ');
}

// Host and user number together keep the previews of different workstations and users apart. The
// path is only composed here, not created, and PathCondivisa must already end with a separator.
QString previewFolder() {
  const core::Session& s = core::session();
  QString host = fileNameSafe(s.NomeHost);
  if (host.isEmpty()) host = QStringLiteral("WS");
  return s.PathCondivisa + QStringLiteral("TEMP\\") + host + u'-' + QString::number(s.NumUtente);
}

// These widths bind the code that fills the row: ElabPrvw cuts the address to the 60 characters of
// EMAIL. SQZ is an identity column, which is why it is absent from the values ElabPrvw collects.
QList<schema::TableDef> mailTables() {
  namespace c = docengine::columns;
  return {c::table(QStringLiteral("XIMPOSTAZ"), QStringLiteral("tbMail"),
                   {c::identity(QStringLiteral("SQZ")), c::text(QStringLiteral("TIPO_DOC"), 12),
                    c::text(QStringLiteral("NUMDOC"), 20), c::integer(QStringLiteral("CODICE_CF")),
                    c::text(QStringLiteral("NOMIN_CF")), c::text(QStringLiteral("DATADOC"), 8),
                    c::text(QStringLiteral("EMAIL"), 60), c::text(QStringLiteral("OGGETTO")),
                    c::text(QStringLiteral("NOTE")), c::integer(QStringLiteral("RUN"))},
                   {QStringLiteral("SQZ")})};
}

namespace {

// The queue row of an e-mail, written once the PDF exists: the row found (locked) or added
// (pending) in `rs`, and the values it takes.
struct QueueRow {
  // The same connection that ElabPrvw opened for the dialog; finish() closes it.
  db::ConnectionPtr cn;
  db::RecordsetPtr rs;
  // Set by BlockDBAdo when the row is locked or added, and passed back when it is stored or
  // released.
  int lockFlag = 0;
  bool added = false;
  QList<std::pair<QString, QVariant>> values;

  // An empty output means that no PDF was made. Both outcomes end by dropping the recordset and
  // closing the connection, so a second call finds nothing left to do.
  void finish(const QString& output) {
    core::runProcedure(QStringLiteral("Sect. ElabPrvw() - 5. Queue row"), [&] {
      // This return leaves only the lambda; the cleanup after runProcedure still runs.
      if (!rs || !rs->isOpen()) return;
      if (output.isEmpty()) {
        // No PDF: the queue keeps no row that points at no file.
        if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
        if (lockFlag != 0) core::SBlockDBAdo(rs, true, lockFlag);
        return;
      }
      for (const auto& [column, value] : values) rs->field(column) = value;
      if (added)
        core::BlockDBAdo(1, rs, QString(), lockFlag);
      else
        core::SBlockDBAdo(rs, true, lockFlag);
    });
    // The recordset is let go before the connection it was opened on is closed.
    rs.reset();
    if (cn) cn->Close();
    cn.reset();
  }
};

// Gives a null value when there is no current row. Unlike the lookups in the file name helpers, it
// does not check that the column exists.
QVariant headerValue(const db::RecordsetPtr& header, const char* column) {
  if (!header || !header->isOpen() || header->bof() || header->eof()) return QVariant();
  return header->field(QLatin1String(column)).Value();
}

bool atRecord(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

// Returns 0 when the caller may go on and -1 when it must stop: dialog dismissed, queue or MAIL
// folder unavailable, row not locked, driver not ready, or an exception. The choices come back
// through moduleNumber, language and printerName; openFlag ends as -1 only for a preview that is
// not mailed.
int ElabPrvw(const QString& letter, int moduleCount, int& moduleNumber,
             const QStringList& addresses, const QStringList& contacts, const QList<int>& subjects,
             QString& language, const db::RecordsetPtr& mconf1, const db::RecordsetPtr& mconf,
             const db::RecordsetPtr& header, PdfOptionsPtr& options, PdfDriverPtr& pdfDriver,
             QString& printerName, int& openFlag) {
  const core::Session& s = core::session();
  // Names the phase in progress, so that the error message in the catch block can tell where an
  // exception arose.
  QString step = QStringLiteral("1. Start Phase");
  std::unique_ptr<frmSModST> w;
  db::ConnectionPtr mailCn;  // XIMPOSTAZ, for the queue row
  // Shared because the driver's completed callback keeps using it after this function has
  // returned.
  auto queue = std::make_shared<QueueRow>();
  int result = 0;
  try {
    openFlag = 0;
    w = std::make_unique<frmSModST>(core::mainWindow());
    w->Text1->setText(letter);
    // V works without the module recordsets: they are not bound, the module list is disabled and
    // moduleNumber is left as it came.
    const bool v = letter == QLatin1String("V");
    if (!v) {
      w->DatConf1->setRecordset(mconf1);
      w->DatConf->setRecordset(mconf);
      if (atRecord(mconf1))
        w->DBCombo1->addItem(
            mconf1->field(QStringLiteral("STRINGA") + s.ColLingua).toString().trimmed());
      {
        // Filling the list would emit index changes; they are held back, and Combo3_Click is
        // called once by hand when the list is ready.
        const QSignalBlocker quiet(w->Combo3);
        for (int i = 1; i <= std::max(moduleCount, 1); ++i) w->Combo3->addItem(QString::number(i));
        // A module number outside the list falls back to 1: 5 with three modules selects the first
        // entry. The list has at least one entry even if moduleCount is 0.
        const int at = moduleNumber >= 1 && moduleNumber <= w->Combo3->count() ? moduleNumber : 1;
        w->Combo3->setCurrentIndex(at - 1);
      }
      ui::SetTag(w->Combo2, QStringLiteral("X"));
      w->Combo3_Click();
      if (atRecord(w->DatConf->recordset()))
        StampPredef(QString(),
                    w->DatConf->recordset()->field(QStringLiteral("TIPOSTAMP1")).Value());
    } else {
      w->DBCombo1->setEnabled(false);
      w->Combo3->setEnabled(false);
    }

    step = QStringLiteral("2. Default Driver");
    // The first address alone decides whether e-mail is offered. Missing entries in the three
    // lists become empty text or 0 through value(i).
    if (!addresses.value(0).isEmpty()) {
      ui::Tool* mail = w->tool(QStringLiteral("E-mail"));
      mail->setEnabled(true);
      mail->setChecked(true);
      w->Combo4->setEnabled(true);
      w->VScroll1->setEnabled(true);
      {
        const QSignalBlocker quiet(w->Combo4);
        for (int i = 0; i < 5; ++i) w->Combo4->addItem(addresses.value(i));
        // No address is preselected, so the mail controls being enabled does not by itself pick a
        // recipient.
        w->Combo4->setCurrentIndex(-1);
      }
      // The arrays use the same index as the entries of Combo4, so their order must stay aligned.
      for (int i = 0; i < 5; ++i) {
        w->arryemail1[i] = contacts.value(i);
        w->arryemail2[i] = subjects.value(i);
      }
      const QString path = s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf");
      // The query returns no rows; it serves to open mailCn, which the tbMailLoc query and the
      // queue row then reuse.
      db::RecordsetPtr probe;
      // Without the queue no e-mail can be prepared: nothing is shown and nothing printed.
      if (core::ApriDBAdo(nullptr, nullptr, path, QStringLiteral("SELECT SQZ FROM tbMail LIMIT 0"),
                          mailCn, probe) != 0)
        return -1;
      db::RecordsetPtr rows;
      if (core::ApriDBAdo(w.get(), w->DatMailLoc, path,
                          QStringLiteral("SELECT SQZ, OGGETTO, NOTE FROM tbMailLoc ORDER BY SQZ"),
                          mailCn, rows) != 0)
        return -1;
      if (rows && rows->RecordCount() > 0) core::ElabVHScroll(w->VScroll1, *rows, QString());
    }

    if (letter == QLatin1String("B") || v) w->Combo1->setEnabled(false);
    {
      QString text, codeText = language;
      int codeNumber = 0;
      // The language code goes in and its list position comes back. A "*" in text is taken as a
      // match, and the position is checked against the list before use.
      core::ElabLingArt(91, text, codeText, codeNumber);
      if (text == QLatin1String("*") && codeNumber >= 0 && codeNumber < w->Combo1->count())
        w->Combo1->setCurrentIndex(codeNumber);
    }
    ui::SetTag(w->Combo2, QString());
    // The tag carries the answer of the dialog. Afterwards it must still begin with "Stampa
    // Modulo", and an ending of "Anteprima" asks for a preview; any other text counts as a cancel.
    ui::SetTag(w.get(), QStringLiteral("Stampa Modulo"));
    w->setWindowTitle(core::DizionMsg(1194));
    w->setModal(true);
    w->exec();

    const QString tag = ui::Tag(w.get());
    if (w->unloaded() || !tag.startsWith(QLatin1String("Stampa Modulo"))) {
      result = -1;
    } else {
      step = QStringLiteral("3. Execute Phase");
      if (!v) moduleNumber = w->Combo3->currentText().toInt();
      {
        QString text, codeText;
        // The reverse of the lookup made before the dialog: position in, code out. Without a match
        // language keeps its incoming value.
        int codeNumber = w->Combo1->currentIndex();
        core::ElabLingArt(91, text, codeText, codeNumber);
        if (text == QLatin1String("*")) language = codeText;
      }
      const QString address = w->tool(QStringLiteral("E-mail"))->checked()
                                  ? w->Combo4->currentText().trimmed()
                                  : QString();
      // Folder and file name for a plain preview; a mailed one replaces both further down.
      QString folder = previewFolder();
      QString file = QStringLiteral("APPOGGIO") + QString::number(s.NumUtente);
      const bool preview = tag.endsWith(QLatin1String("Anteprima"));
      // A direct print makes no queue row, even if an address was chosen.
      if (!address.isEmpty() && preview) {
        const QString code = mailDocumentCode(letter);
        const QString number = mailDocumentNumber(letter, headerValue(header, "NUMERO"));
        // The folder comes first: without it no PDF, and so no queue row, can be made.
        step = QStringLiteral("5. Default Directory");
        const QString mailFolder = s.PathCondivisa + QStringLiteral("MAIL");
        if (!fs::dirExists(mailFolder)) {
          ui::Dialogs::msgBox(core::DizionMsg(10) % QStringLiteral(" [ElabPrvw()]") % core::kCrLf %
                                  core::kCrLf % QStringLiteral("[") % mailFolder %
                                  QStringLiteral("]"),
                              ui::vbOKOnly + ui::vbInformation);
          result = -1;
        } else {
          step = QStringLiteral("4. Seek E-mail: ") + code + u'-' + number;
          QString where = QStringLiteral(" WHERE TIPO_DOC = ") + db::sql::quoteText(code) +
                          QStringLiteral(" AND NUMDOC = ") + db::sql::quoteText(number);
          const QVariant party = headerValue(header, "CODICE_CF");
          if (letter != QLatin1String("I") && letter != QLatin1String("T"))
            where += QStringLiteral(" AND CODICE_CF = ") + QString::number(party.toLongLong());
          queue->cn = mailCn;
          queue->rs = db::Recordset::create();
          queue->rs->Open(QStringLiteral("SELECT * FROM tbMail") + where, mailCn);
          // An existing row for the document is updated instead of adding a second one. The flag
          // also tells finish() which call stores the row.
          queue->added = queue->rs->eof();
          const int locked =
              queue->added ? core::BlockDBAdo(2, queue->rs, QString(), queue->lockFlag)
                           : core::BlockDBAdo(1, queue->rs, QStringLiteral("SQZ"), queue->lockFlag);
          // The refused row stays in queue->rs and is cleaned up by the finish() call after the
          // catch block.
          if (locked != 0) {
            result = -1;
          } else {
            const db::RecordsetPtr subject = w->DatMailLoc->recordset();
            const bool hasSubject = atRecord(subject);
            // The values are gathered now because the dialog, whose current tbMailLoc row supplies
            // subject and note, is unloaded before the row is written.
            queue->values = {
                {QStringLiteral("TIPO_DOC"), code},
                {QStringLiteral("NUMDOC"), number},
                {QStringLiteral("CODICE_CF"), party.isNull() ? QVariant(0) : party},
                {QStringLiteral("NOMIN_CF"), headerValue(header, "NOMIN_CF")},
                {QStringLiteral("DATADOC"),
                 v ? QVariant(s.DataLogin) : headerValue(header, "DATA")},
                {QStringLiteral("EMAIL"), address.left(60)},
                {QStringLiteral("OGGETTO"),
                 hasSubject
                     ? QVariant(subject->field(QStringLiteral("OGGETTO")).toString().trimmed())
                     : QVariant()},
                {QStringLiteral("NOTE"),
                 hasSubject ? subject->field(QStringLiteral("NOTE")).Value() : QVariant()},
                {QStringLiteral("RUN"), 1}};
            step = QStringLiteral("5. Default Directory");
            folder = mailFolder;
            file = mailFileName(code, number, header);
            const QString native = fs::nativePath(folder + u'\\' + file + QStringLiteral(".PDF"));
            // A PDF of the same name from an earlier run is removed before the new one is made.
            if (!native.isEmpty()) QFile::remove(native);
          }
        }
      }
      step = QStringLiteral("6. End Phase");
      if (result == 0 && preview) {
        if (address.isEmpty()) openFlag = -1;
        printerName =
            w->previewPrinter().isEmpty() ? pp::currentPrinter().DeviceName() : w->previewPrinter();
        // A writer that cannot be prepared prints nothing on paper in its place.
        if (ElabPrvwXX(w->Combo2->currentText(), folder, file, options, pdfDriver, 0,
                       printerName) != -1) {
          // ElabPrvwXX reports success with -1, the opposite of this function's own convention, so
          // any other answer is the failure.
          openFlag = 0;
          result = -1;
        } else if (queue->rs) {
          // Capturing the pointer by value keeps the pending row and its connection alive until
          // the PDF job ends.
          pdfDriver->completed = [queue](const QString& output) { queue->finish(output); };
        }
      }
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. ElabPrvw() - ") + step);
    result = -1;
  }
  // A queue row that no PDF job will complete is given up here.
  if (queue->rs && !(pdfDriver && pdfDriver->completed)) queue->finish(QString());
  if (w) w->Form_Unload();
  // With a callback in place the connection must stay open, since finish() still has to write
  // through it and closes it afterwards.
  if (mailCn && !(pdfDriver && pdfDriver->completed)) mailCn->Close();
  return result;
}

}  // namespace print
