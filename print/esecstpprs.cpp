/*
 * Turns one catalogue report row, its parameter rows and the choices of a print dialog into the
 * texts a report run takes. EsecStpPrs first settles the template path and the two dates, then
 * writes the date formulas, then adds the dialog's conditions, and last walks the parameter rows,
 * whose kind letter decides which array or text each one goes to. The array counters run on
 * through these steps, so formulas from the rows land after the date formulas. The selection text
 * is shared in the same way: dialog conditions come first and those of the rows follow.
 */
#include "print/esecstpprs.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <stdexcept>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "print/rptinputs.h"

namespace print {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// An unfilled date mask holds only separators and placeholders, so the test is for digits. One
// digit is enough to make the date not blank, and catalogueDate then has to accept it.
bool blankDate(const QString& text) {
  for (QChar c : text)
    if (c.isDigit()) return false;
  return true;
}

// A date of the catalogue as typed ("01-02-24", "010224"): read as "##/##/##".
QDate catalogueDate(const QString& text) {
  // Separators are dropped before the parts are put together again, so "01-02-24" and "010224"
  // both become "01/02/24". With any count of digits other than six the date stays invalid and the
  // function throws.
  QString digits;
  for (QChar c : text)
    if (c.isDigit()) digits += c;
  QDate d;
  if (digits.size() == 6)
    d = core::ReadDateText(digits.left(2) + QLatin1Char('/') + digits.mid(2, 2) + QLatin1Char('/') +
                           digits.mid(4, 2));
  if (!d.isValid()) throw std::runtime_error("Type mismatch: " + text.toStdString());
  return d;
}

// The working year moved by an offset, in two digits ("24" and -1: "23"; "10" and -1: "09").
QString offsetYear(int offset) {
  // The remainder of a negative number is negative in C++, hence the added 100 and the second
  // remainder: "00" with offset -1 gives -1, then 99, so "99".
  const int y = ((core::session().AnnoSuff.toInt() + offset) % 100 + 100) % 100;
  return QStringLiteral("%1").arg(y, 2, 10, QLatin1Char('0'));
}

// The conditions chosen in the print dialog, on the table of the calling document type.
void dialogConditions(pickers::frmSqlXX& d, QString& selection) {
  const QString type = d.documentType();
  QString table;
  // The table name must be the one the templates use, because it becomes part of each field name,
  // as in "{tbMov.Codice_CF} = 12".
  if (type == QLatin1String("5") || type == QLatin1String("6") || type == QLatin1String("7"))
    table = QStringLiteral("tbMov");
  else if (type == QLatin1String("3000"))
    table = QStringLiteral("tbCom");
  else if (type == QLatin1String("3001"))
    table = QStringLiteral("tbPrv");
  else
    return;  // No table of another document type is known to the catalogue's templates.
  const QString field = QLatin1Char('{') + table + QLatin1Char('.');
  if (!d.MaskEdBox5->text().trimmed().isEmpty())
    addCondition(selection, field + QStringLiteral("Codice_CF} = ") +
                                QString::number(codeNumber(d.MaskEdBox5->text())));
  if (!d.Text3->text().trimmed().isEmpty())
    addCondition(selection, field + QStringLiteral("Codice_AG} = ") +
                                QString::number(codeNumber(d.Text3->text())));
  // Any other list position, including -1 for no choice, leaves domestic and foreign documents
  // together.
  if (d.Combo3->currentIndex() == 0)
    addCondition(selection, field + QStringLiteral("Estero} = False"));
  else if (d.Combo3->currentIndex() == 1)
    addCondition(selection, field + QStringLiteral("Estero} = True"));
  // The position in the list is itself the RUNDOC value for types 5 and 6. Type 7 shares their
  // table but gets no status condition.
  const int status = d.Combo1->currentIndex();
  if (status < 0) return;
  if (type == QLatin1String("5") || type == QLatin1String("6"))
    addCondition(selection, field + QStringLiteral("RUNDOC} = ") + QString::number(status));
  else if (type == QLatin1String("3000") || type == QLatin1String("3001"))
    // The state in its stored form, whatever language the list shows.
    addCondition(selection,
                 field + QStringLiteral("EVASO} = ") + formulaText(ui::currentStored(d.Combo1)));
}

void information(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, QStringLiteral("Zumel"));
}

}  // namespace

QString catalogueTemplatePath(const QString& storedPath) {
  // Only one leading backslash goes, and nothing is put between the folder and the rest, so
  // PathCondivisa has to end with its own separator: "\RPT\A.rpt" becomes the folder followed by
  // "RPT\A.rpt".
  QString p = storedPath.trimmed();
  if (p.size() >= 2 && p[1] == QLatin1Char(':')) return p;
  if (p.startsWith(QLatin1Char('\\'))) p.remove(0, 1);
  return core::session().PathCondivisa + p;
}

int EsecStpPrs(const db::RecordsetPtr& reports, db::DataControl* parameterRows, QWidget* dialog,
               const QString& yearText, QString& date1, QString& date2, QString& path,
               RptTexts30& tables, RptTexts30& formulas, QString& selection, RptTexts30& sorts,
               RptTexts10& params) {
  (void)sorts;  // The catalogue gives no sorts; the runner keeps the caller's.
  ui::Hourglass hourglass;
  return core::runProcedure(
      QStringLiteral("Sect. EsecStpPrs()"),
      [&]() -> int {
        // FILERPT can be read only from a current row, so a closed set, or one standing before its
        // first or after its last row, ends here with a message.
        if (!reports || !reports->isOpen() || reports->bof() || reports->eof()) {
          information(5);
          return -1;
        }
        const QString file = reports->field("FILERPT").Value().toString().trimmed();
        if (file.isEmpty()) {
          information(512);
          return -1;
        }
        path = catalogueTemplatePath(file);

        // The catalogue window has no date range or choices of its own: its stored dates
        // stand, and it adds no conditions.
        const bool fromCatalogue = dialog && dialog->objectName() == QLatin1String("frmSttp");
        // The cast also gives null for a missing dialog or one of another class. The next test
        // turns that into an error, so past it a null options pointer means the catalogue window
        // alone.
        pickers::frmSqlXX* options =
            fromCatalogue ? nullptr : qobject_cast<pickers::frmSqlXX*>(dialog);
        if (!fromCatalogue && !options)
          throw std::runtime_error("Object doesn't support this property or method");
        // Without DATESTAMP the dates passed in by the caller stay in force, and they can still
        // produce the formulas below.
        if (options && reports->field("DATESTAMP").Value().toInt() != 0) {
          date1 = options->MaskEdBox1->Text();
          date2 = options->MaskEdBox2->Text();
        }

        size_t nTables = 0, nFormulas = 0, nParams = 0;
        // Both ends of the range are needed. If either is blank, neither formula is written and
        // the rows' formulas start at element 0 instead of 2.
        if (!blankDate(date1) && !blankDate(date2)) {
          formulas.at(0) = dateFormula(QStringLiteral("Data1"), catalogueDate(date1));
          formulas.at(1) = dateFormula(QStringLiteral("Data2"), catalogueDate(date2));
          nFormulas = 2;
        }
        if (options) dialogConditions(*options, selection);

        const qlonglong number = reports->field("NUMERO").Value().toLongLong();
        parameterRows->setRecordSource(QStringLiteral("SELECT * FROM tbStampp WHERE NUMERO = ") +
                                       QString::number(number) + QStringLiteral(" ORDER BY SQZ"));
        parameterRows->Refresh();
        const db::RecordsetPtr rows = parameterRows->recordset();
        const QString workingYear = core::session().AnnoSuff;
        QString lastDatabase, lastYear;
        // An empty set is at its beginning and its end at once, and has no first row to move to.
        if (!rows->bof() || !rows->eof()) rows->MoveFirst();
        for (; !rows->eof(); rows->MoveNext()) {
          const QString kind = rows->field("TIPO").Value().toString().trimmed().toUpper();
          const QString value = rows->field("VALORE").Value().toString().trimmed();
          // A row lacking its kind or its name yields nothing and uses up no array element.
          if (kind.isEmpty() || value.isEmpty()) continue;
          QString v;
          int offset = 0;
          const QString value1 = rows->field("VALORE1").Value().toString().trimmed();
          if (!value1.isEmpty()) {
            v = value1;
            // A leading ">" marks a year offset: the number after it moves the working year in the
            // D and P branches below.
            if (v.startsWith(QLatin1Char('>'))) offset = int(codeNumber(v.mid(1)));
            const QString kind1 = rows->field("TIPO1").Value().toString().trimmed().toUpper();
            // An empty TIPO1 or "C" means a text constant, which formulaText turns into a formula
            // literal. Any other kind goes in as written, so it must already be valid in a
            // formula.
            if (kind1.isEmpty() || kind1 == QLatin1String("C")) v = formulaText(v);
            v = QStringLiteral(" = ") + v;
          }
          const bool withYear = rows->field("ANNO").Value().toInt() != 0;
          const QString tbFile = rows->field("TBFILE").Value().toString().trimmed();
          if (kind == QLatin1String("D")) {
            // The year item stands before its table. Two rows in a row on one database with offset
            // 0 in year "24" give "24", table, table. With offset -1 the remembered "23" differs
            // from the working year, so the year is written again before each table.
            if (withYear && (value != lastDatabase || lastYear != workingYear)) {
              const QString year = offsetYear(offset);
              tables.at(nTables++) = yearText.isEmpty() ? year : yearText;
              lastDatabase = value;
              // The computed year is remembered even when yearText was written, since the test
              // above compares with the working year.
              lastYear = year;
            }
            const QString tbFile1 = rows->field("TBFILE1").Value().toString().trimmed();
            // Both file names are needed for the long form, as in "DB+T1+T2". With just one of
            // them the item is VALORE alone.
            tables.at(nTables++) =
                !tbFile.isEmpty() && !tbFile1.isEmpty()
                    ? value + QLatin1Char('+') + tbFile + QLatin1Char('+') + tbFile1
                    : value;
          } else if (kind == QLatin1String("F")) {
            // Without VALORE1 the text v is empty, so VALORE must then hold the complete formula.
            // The same goes for the conditions of kind "S".
            formulas.at(nFormulas++) = value + v;
          } else if (kind == QLatin1String("S")) {
            addCondition(selection, value + v);
          } else if (kind == QLatin1String("P")) {
            QString p = value;
            if (!tbFile.isEmpty()) p += QLatin1Char('+') + tbFile;
            // The year follows without a separator: "X" with TBFILE "T" and offset -1 in year "24"
            // gives "X+T23". yearText has no effect on parameters.
            if (withYear) p += offsetYear(offset);
            params.at(nParams++) = p;
          }
        }
        rows->Requery();
        ui::DoEvents();
        return 0;
      },
      -1);
}

}  // namespace print
