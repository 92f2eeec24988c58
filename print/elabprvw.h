#pragma once
// The print dialog's driver: before a document is printed on its module, ElabPrvw lets the
// user choose the module number, the printer, the language of the descriptions, the copies
// and the manual page break, and then print directly, preview a PDF, or (when the
// counterparty has e-mail addresses) write the PDF into the shared MAIL folder under the
// document's code and number and queue it in tbMail for the mailer outside the program.
//
// The caller prints between ElabPrvw and DownDriverPDF (print/pdfdriver.h) on whatever
// printer is current: the chosen printer for a direct print, the PDF writer for a preview or
// an e-mail.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/fwd.h"
#include "platform/db/schema.h"
#include "print/pdfdriver.h"

namespace print {

// Shows the dialog for the document `header` (NUMERO, DATA, CODICE_CF, NOMIN_CF) printed on
// a module of `letter`. `moduleCount` is TOTMOD of `mconf1` (the caller's tbMConf1 row),
// `mconf` the caller's tbMConf row of the module; `moduleNumber` comes back as the chosen
// module. `addresses`, `contacts` and `subjects` are the counterparty's first five e-mail
// addresses, their contact persons and default subject numbers (empty when none).
// `language` is the document's language code (list 91, RIF2) and comes back as the chosen
// one. For a preview or an e-mail the PDF writer is made ready (`options`, `pdfDriver`,
// `printerName` for DownDriverPDF) and `openFlag` is -1 when the PDF is to be opened after
// printing (a preview without e-mail).
// Returns -1 when nothing is to be printed (the user closed the dialog, or the e-mail could
// not be prepared: its error was shown), else 0.
int ElabPrvw(const QString& letter, int moduleCount, int& moduleNumber,
             const QStringList& addresses, const QStringList& contacts, const QList<int>& subjects,
             QString& language, const platform::db::RecordsetPtr& mconf1,
             const platform::db::RecordsetPtr& mconf, const platform::db::RecordsetPtr& header,
             PdfOptionsPtr& options, PdfDriverPtr& pdfDriver, QString& printerName, int& openFlag);

// The document code of a module letter in tbMail and in the mail file's name ("FTVE" for
// "F" ...); any other letter gives "APPOGGIO" followed by NumUtente.
QString mailDocumentCode(const QString& letter);
// The document number of tbMail and of the mail file's name, from the header's NUMERO (the
// working date for "V"); only letters, digits, "-" and "_" are kept, so that a number never
// names a file outside the MAIL folder.
QString mailDocumentNumber(const QString& letter, const QVariant& numero);
// The name of the mail PDF (without ".PDF"): the code and number, then what tells documents of
// the same number apart, each where the header has it: the series (NUMEROBIS), the year (the
// last two characters of DATA), the counterparty (CODICE_CF) and the document's key
// (NUMERO_DOC); "-" between them.
QString mailFileName(const QString& code, const QString& number,
                     const platform::db::RecordsetPtr& header);
// The name (without ".pdf") of a document's own PDF file: the document kind `kind`, the number
// as mailDocumentNumber gives it with the series (NUMEROBIS) after a "-", and the year of its
// DATA, as in "Fattura 12-A 2026"; a part the header lacks is left out. Only characters that
// every file system takes are kept.
QString documentFileName(const QString& kind, const QString& letter,
                         const platform::db::RecordsetPtr& header);
// The workstation's and user's own folder of previews: PathCondivisa + "TEMP\" + the host
// name + "-" + NumUtente (designed, without the closing "\").
QString previewFolder();

// The e-mail queue tbMail of XIMPOSTAZ, declared by the print engine, which writes it.
QList<platform::db::schema::TableDef> mailTables();

}  // namespace print
