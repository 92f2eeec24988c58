/*
 * Runs the resources window's printing from the choice to the finished output. Stampp checks the
 * current row, finds and reads the agency print file, shows the choice dialog and hands over to a
 * session report, fillRegistrationForm or exportResources. The reports and the export open queries
 * of their own for the listed rows with all columns, and the form gets one row reread by NUMERO.
 * Paths below the shared folder are built with backslashes and pass through
 * platform::fs::nativePath before a file is touched. Errors end in core::runProcedure or, for the
 * export, in its own catch block.
 */
#include "agency/resourceprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSet>
#include <QVariant>

#include "agency/frmPerson.h"
#include "core/data/dbopen.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/ansilines.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/exportformat.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "office/bookmarks.h"
#include "office/manuals.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "print/stamprpt.h"

namespace agency {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Set as the dialog's tag before it runs and compared after it closes, so both places must use
// this one constant.
const QString kPrintTag = QStringLiteral("Stampe Risorse");
// Bounds the lines readPrintFile accepts and the option buttons Stampp fills. Raising it needs as
// many more buttons in the dialog, from options()[3] on.
constexpr int kCompanyReports = 5;

// The company folder of the shared folder: "...\CONDIVISA\DITTA001\".
QString companyFolder() {
  // The last four characters of PathDitta bring the company number together with the closing
  // separator: a path ending in "001\" gives "DITTA001\". Callers can therefore append a file name
  // directly.
  const core::Session& s = core::session();
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4);
}

// A report named by the print file is one file of the reports folder, nothing else.
bool bareFileName(const QString& name) {
  // Trimming serves the test only, so that a name of blanks counts as empty; the caller keeps the
  // name as written. The colon is refused because "C:x.rpt" would name a drive without any slash.
  const QString n = name.trimmed();
  return !n.isEmpty() && !n.contains(QLatin1Char('/')) && !n.contains(QLatin1Char('\\')) &&
         !n.contains(QLatin1Char(':')) && !n.contains(QStringLiteral(".."));
}

// A value as its bookmark receives it: null stays null (nothing written).
QVariant bookmarkDate(const QVariant& value) {
  // A text of blanks is treated like null, so an empty date column leaves its bookmark alone
  // instead of being formatted.
  if (value.isNull() || value.toString().trimmed().isEmpty()) return QVariant();
  return core::Format(value, QStringLiteral("0#-##-##"));
}

// Joins a place and its province for one bookmark: "Roma" and "RM" give "Roma - RM", and a blank
// province leaves "Roma". A null place gives null even when the province is filled.
QVariant placeAndProvince(db::Recordset& row, const char* place, const char* province) {
  const QVariant p = row.field(QLatin1String(place)).Value();
  if (p.isNull()) return QVariant();
  QString text = p.toString().trimmed();
  const QString prov = row.field(QLatin1String(province)).Value().toString().trimmed();
  if (!prov.isEmpty()) text += QStringLiteral(" - ") + prov;
  return text;
}

// The yes/no columns of tbAgPers, which the export writes as "T" and "F".
QSet<QString> booleanColumns() {
  // The names are kept in upper case because exportLine looks them up with campo.toUpper(); the
  // layout may then write them in either case. If the table has no definition the set stays empty
  // and the flags are written by valueText.
  QSet<QString> out;
  if (const auto* def = db::schema::find(QStringLiteral("tbAgPers"), QStringLiteral("CONTRATTI")))
    for (const db::schema::Column& c : def->columns)
      if (c.boolean) out << c.name.toUpper();
  return out;
}

// The text form of a value that is no text: whole numbers as they are, others with the comma.
QString valueText(const QVariant& value) {
  // Fifteen significant digits hide the binary rest of a double, and the 'g' form drops closing
  // zeros: 12.50 becomes "12,5".
  if (value.metaType().id() == QMetaType::Double) {
    QString t = QString::number(value.toDouble(), 'g', 15);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
  }
  return value.toString().trimmed();
}

// One column of the export layout, as read from a tbImExx row.
struct ExportField {
  // Column of tbAgPers to read, or "*****" for a constant that reads no column and takes its text
  // from integrat.
  QString campo;
  // True for the field types "C" and "M": the value is taken as it is, without the flag or number
  // conversion.
  bool text = false;
  // First character of the field in a fixed-width line, counted from 1.
  int colonna = 1;
  int lunghezza = 0;
  // Fixed text put before the value; null means none. It is added after the value was cut, so it
  // comes on top of the field's length.
  QVariant integrat;
  core::LayoutField format;
};

// Builds the line of the current row. In a separated export the fields simply follow one another;
// in a fixed-width one each is laid over a blank line at its own column, so the order of the
// fields matters only where they meet.
QString exportLine(db::Recordset& row, const QList<ExportField>& fields, bool separated,
                   const QString& separator, const QSet<QString>& booleans) {
  QString line = separated ? QString() : QString(200, QLatin1Char(' '));
  for (const ExportField& f : fields) {
    // A separated field has no width of its own and is cut at 100 characters.
    const int width = separated ? 100 : f.lunghezza;
    const bool constant = f.campo == QLatin1String("*****");
    const QVariant v = constant ? QVariant() : row.field(f.campo).Value();
    QString value;
    // A null column becomes blanks and skips both the fixed text and the formatting. In a
    // separated line the blanks are trimmed away below, which leaves an empty field between two
    // separators.
    if (!constant && v.isNull()) {
      value = QString(width, QLatin1Char(' '));
    } else {
      QString t;
      if (f.text)
        t = constant ? QString() : v.toString();
      else if (!constant && booleans.contains(f.campo.toUpper()))
        t = v.toInt() != 0 ? QStringLiteral("T") : QStringLiteral("F");
      else if (!constant)
        t = valueText(v);
      // With truncation on, leftJustified cuts a long value to the width; the padding it gives a
      // short one is removed again by trimmed(). With width 5, "Bologna" becomes "Bolog" and
      // "Bari" stays "Bari".
      value = t.leftJustified(width, QLatin1Char(' '), true).trimmed();
      if (!f.integrat.isNull()) value = f.integrat.toString().trimmed() + value;
      core::VrfFormato(f.format, value);
    }
    if (separated) {
      // The separator follows the last field too: two fields give "A;B;".
      line += value.trimmed() + separator;
    } else {
      // A column of 0 or less counts as 1. Column 11 with length 5 keeps characters 0 to 9, puts
      // the value at 10 and goes on with the old line from 15.
      const int at = qMax(f.colonna, 1) - 1;
      // A value whose length differs from lunghezza shifts whatever already stands to its right. A
      // layout that runs from left to right has only blanks there, so its columns stay in place.
      // The padding lets a field begin beyond the line's present end.
      line = line.left(at).leftJustified(at, QLatin1Char(' ')) + value + line.mid(at + f.lunghezza);
    }
  }
  return line;
}

// Writes one byte for each character and ends every line, the last included, with CR and LF. The
// bytes are built first, so the file is opened only once the whole content is ready.
void writeAnsi(const QString& nativePath, const QStringList& lines) {
  QByteArray bytes;
  for (const QString& l : lines) {
    for (const QChar c : l) bytes.append(char(core::ansiCode(c)));
    bytes.append("\r\n");
  }
  QFile f(nativePath);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
    throw core::RuntimeError(
        75, f.errorString() + QStringLiteral(" [") + nativePath + QLatin1Char(']'));
}

}  // namespace

QList<PrintFileLine> readPrintFile(const QString& nativePath) {
  QList<PrintFileLine> out;
  for (const QString& line : core::readAnsiLines(nativePath)) {
    // Counts accepted lines only: comments and refused names do not use up one of the five places.
    if (out.size() == kCompanyReports) break;
    if (line.startsWith(QLatin1Char('#'))) continue;
    // The first "--" divides the line, so a report name may itself contain "--" but a caption
    // cannot.
    const qsizetype dash = line.indexOf(QStringLiteral("--"));
    if (dash < 0) continue;
    PrintFileLine l{line.left(dash), line.mid(dash + 2)};
    if (!bareFileName(l.report)) continue;
    out << l;
  }
  return out;
}

QString printFilePath(QString* expected) {
  const core::Session& s = core::session();
  const QString suffix = s.IsoPaese == QLatin1String("IT") ? QString() : QStringLiteral("-US");
  const QString first =
      companyFolder() + QStringLiteral("AgenziaPrint") + suffix + QStringLiteral(".ini");
  // Set before looking for the file, so that the caller can name the missing path when neither
  // file exists.
  if (expected) *expected = first;
  if (QFile::exists(platform::fs::nativePath(first))) return first;
  const QString second =
      companyFolder() + QStringLiteral("AgenziaImmobPrint") + suffix + QStringLiteral(".ini");
  if (QFile::exists(platform::fs::nativePath(second))) return second;
  return QString();
}

QString fillRegistrationForm(db::Recordset& row) {
  // The last argument is what runProcedure gives back after an error, hence the empty path. `row`
  // must have all the columns named below, so callers read it with SELECT *.
  return core::runProcedure(
      QStringLiteral("Sect. Stampp() - Ref. Microsoft Word"),
      [&]() -> QString {
        const QString model = platform::fs::nativePath(
            companyFolder() + QStringLiteral("MODELLI\\Registrazione_Candidato.docx"));
        platform::office::DocxDocument document;
        QString error;
        if (!document.open(model, &error))
          throw core::RuntimeError(53, error + QStringLiteral(" [") + model + QLatin1Char(']'));
        auto column = [&](const char* name) { return row.field(QLatin1String(name)).Value(); };
        // Bookmark names of the model with their values. A null value leaves its bookmark
        // unwritten, and a bookmark renamed in the model must be renamed here as well.
        const std::pair<const char*, QVariant> marks[] = {
            {"DataInizRisc", bookmarkDate(column("DATAINIZRISC"))},
            {"Cognome", column("COGNOME")},
            {"Nome", column("NOME")},
            {"Sesso", column("SESSO")},
            {"NatoA", placeAndProvince(row, "LUOGO", "PROV")},
            {"NatoIl", bookmarkDate(column("NATOIL"))},
            {"Età", column("ETA")},
            {"StatoCivile", column("STATOCIVILE")},
            {"Nazionalità", column("NAZIONE")},
            {"CodiceFiscale", column("COD_FISC")},
            {"Patente", column("PATENTE")},
            {"Residenza", column("RESIDENZA")},
            {"CapRes", column("CAPRES")},
            {"LocalitaRes", placeAndProvince(row, "LOCALITARES", "PROVRES")},
            {"Telefono", column("TELEFONO")},
            {"EMail", column("EMAIL")},
        };
        // Some bookmark names have accented letters, so they are read as UTF-8 rather than
        // Latin-1.
        for (const auto& [name, value] : marks)
          office::DocSegnalibro(document, QString::fromUtf8(name), value);
        // The filled form holds a candidate's personal data: it goes into the user's own
        // temporary folder, readable by the owner only.
        const QString path =
            QDir(print::reportPdfFolder())
                .filePath(QStringLiteral("Registrazione_Candidato_") +
                          QString::number(column("NUMERO").toLongLong()) + QStringLiteral(".docx"));
        // The permissions are narrowed before the file is opened in another program. The name
        // holds NUMERO, so printing the same resource again uses the same path.
        if (!document.saveAs(path, &error) ||
            !QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner))
          throw core::RuntimeError(75, error + QStringLiteral(" [") + path + QLatin1Char(']'));
        office::openWithDesktopProgram(path);
        return path;
      },
      QString());
}

void exportResources(const db::RecordsetPtr& list) {
  if (!list || !list->isOpen() || list->RecordCount() <= 0) {
    ui::Dialogs::msgBox(core::DizionMsg(4), ui::vbInformation);
    return;
  }
  // Asked before any database or file work; an answer other than Yes leaves the earlier export as
  // it is.
  if (ui::Dialogs::msgBox(core::DizionMsg(35), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  const core::Session& s = core::session();
  const QString designed = s.PathCondivisa + QStringLiteral("TEMP\\Risorse.txt");
  long written = 0;
  bool done = false;
  // An error tells how many rows were written before it.
  try {
    // The work runs in a lambda so that its early returns still reach the code below, and so that
    // the hourglass is gone before a message box appears.
    [&] {
      ui::Hourglass busy;
      db::ConnectionPtr cn;
      db::RecordsetPtr layout;
      // Only the first layout row is used, the one with the lowest NUMERO. If the opening does not
      // give 0, `done` stays false and the closing message is not shown.
      if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"),
                          QStringLiteral("SELECT * FROM tbImEx WHERE IMPEXP = 'E' AND "
                                         "TIPOTABELLA = 'X' ORDER BY NUMERO"),
                          cn, layout) != 0)
        return;
      QList<ExportField> fields;
      bool separated = false;
      QString separator;
      if (!layout->eof()) {
        separated = layout->field("SEPCAMP").Value().toInt() != 0;
        separator = layout->field("SEPCAMPD").Value().toString();
        // A separator of blanks only falls back to ";". Otherwise it is used untrimmed.
        if (separator.trimmed().isEmpty()) separator = QStringLiteral(";");
        auto rows = db::Recordset::create();
        rows->Open(QStringLiteral("SELECT * FROM tbImExx WHERE NUMERO = ? ORDER BY SQZ"), cn,
                   db::adOpenForwardOnly, db::adLockReadOnly, {layout->field("NUMERO").Value()});
        for (; !rows->eof(); rows->MoveNext()) {
          ExportField f;
          f.campo = rows->field("CAMPO").Value().toString().trimmed();
          const QString type = rows->field("TIPOCAMPO").Value().toString().trimmed().toUpper();
          f.text = type == QLatin1String("C") || type == QLatin1String("M");
          f.colonna = rows->field("COLONNA").Value().toInt();
          f.lunghezza = rows->field("LUNGHEZZA").Value().toInt();
          f.integrat = rows->field("INTEGRAT").Value();
          f.format.FORMATO = rows->field("FORMATO").Value();
          // VrfFormato gets the field's own length in a separated export too, where the cut at 100
          // does not use it.
          f.format.LUNGHEZZA = f.lunghezza;
          fields << f;
        }
      }
      if (fields.isEmpty()) {
        ui::Dialogs::msgBox(core::DizionMsg(608), ui::vbInformation);
        done = true;
        return;
      }
      const QSet<QString> booleans = booleanColumns();
      // The listed rows with every column of the table, which the layout may name.
      auto rows = db::Recordset::create();
      rows->Open(core::QueryAttiva(list, QStringLiteral("*")), list->ActiveConnection(),
                 db::adOpenForwardOnly, db::adLockReadOnly);
      // All lines are gathered before the old file is removed, so an error while reading the rows
      // leaves the previous export on disk.
      QStringList lines;
      for (; !rows->eof(); rows->MoveNext()) {
        lines << exportLine(*rows, fields, separated, separator, booleans);
        ++written;
      }
      rows->Close();
      // This is the window's own recordset: after an export its current row is the first one.
      list->MoveFirst();
      const QString path = platform::fs::nativePath(designed);
      QDir().mkpath(QFileInfo(path).path());
      QFile::remove(path);
      writeAnsi(path, lines);
      done = true;
    }();
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("\n(") + core::DizionMsg(158) +
                                                      QLatin1Char(' ') + QString::number(written) +
                                                      QStringLiteral(")!"));
  }
  if (done)
    ui::Dialogs::msgBox(core::DizionMsg(43) + QStringLiteral(" (") + core::DizionMsg(158) +
                            QLatin1Char(' ') + QString::number(written) + QLatin1Char(' ') +
                            designed + QStringLiteral(")!"),
                        ui::vbInformation);
}

void Stampp(QWidget* window) {
  auto* list = qobject_cast<frmPerson*>(window);
  if (!list) return;
  // Options 2 and later work from the row or the rows of this recordset, so without a current row
  // the dialog is not shown.
  const db::RecordsetPtr rs = list->DatMov->recordset();
  if (!rs || !rs->isOpen() || rs->eof() || rs->bof()) {
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return;
  }
  QString expected;
  const QString file = printFilePath(&expected);
  if (file.isEmpty()) {
    ui::Dialogs::msgBox(
        core::DizionMsg(581) + QStringLiteral("\n\n[") + expected + QLatin1Char(']'),
        ui::vbInformation);
    return;
  }
  QList<PrintFileLine> reports;
  // If the file cannot be read, `reports` stays empty and the dialog still opens, without company
  // reports.
  core::runProcedure(QStringLiteral("Sect. PersStamp()"),
                     [&] { reports = readPrintFile(platform::fs::nativePath(file)); });
  const QString user = core::session().NomeUtente.trimmed().toUpper();
  const bool administrator = user == QLatin1String("ADMIN") || user == QLatin1String("SERVICE");
  pickers::frmSqlXX d(list);
  ui::SetTag(&d, kPrintTag);
  d.vrf->setText(administrator ? QStringLiteral("5001") : QStringLiteral("5000"));
  for (int i = 0; i < kCompanyReports; ++i) {
    // The list of buttons counts from 0 and the chosen option from 1: the first company report has
    // button 3 and comes back as option 4.
    QRadioButton* option = d.options()[3 + i];
    const bool offered = i < reports.size();
    option->setVisible(offered);
    option->setEnabled(offered);
    if (!offered) continue;
    option->setText(reports[i].caption);
    option->setToolTip(reports[i].report);
  }
  d.Label3->setText(QString());
  d.exec();
  // Stands before the tag test so that the focus returns to the grid when nothing is printed as
  // well.
  list->GridMov->setFocus();
  if (ui::Tag(&d) != kPrintTag) return;
  const int chosen = d.chosenOption();
  core::runProcedure(QStringLiteral("Sect. Stampp()"), [&] {
    ui::Hourglass busy;
    core::Session& s = core::session();
    // Opens the listed rows in a new recordset, so a report can move through them without moving
    // the window's current row.
    auto shown = [&] {
      auto rows = db::Recordset::create();
      rows->Open(core::QueryAttiva(rs, QStringLiteral("*")), rs->ActiveConnection(),
                 db::adOpenKeyset, db::adLockReadOnly);
      return rows;
    };
    if (chosen == 1) {
      // The title is put into the session before the report runs; the company reports below set
      // none.
      s.StmpFormule[0] = QStringLiteral("Titolo+'") + core::DizionMsg(1376) + QLatin1Char(' ') +
                         list->windowTitle() + QLatin1Char('\'');
      print::RptData data;
      data.recordset = shown();
      print::runSessionReport(QStringLiteral("AGRisorse.rpt"), 99, data, QString());
    } else if (chosen == 2) {
      auto row = db::Recordset::create();
      row->Open(QStringLiteral("SELECT * FROM tbAgPers WHERE NUMERO = ?"), rs->ActiveConnection(),
                db::adOpenForwardOnly, db::adLockReadOnly, {rs->field("NUMERO").Value()});
      if (!row->eof()) fillRegistrationForm(*row);
    } else if (chosen == 3 && administrator) {
      exportResources(rs);
    } else if (chosen >= 4 && chosen - 4 < reports.size()) {
      print::RptData data;
      data.recordset = shown();
      print::runSessionReport(reports[chosen - 4].report, 99, data, QString());
    }
  });
}

void registerResourcePrint() {
  // Lets other code open the menu by name with the window as first argument. An argument that
  // holds no widget converts to null, which Stampp's cast turns into a plain return.
  core::registerOpener(QStringLiteral("Stampp"), [](QVariantList& args) {
    if (!args.isEmpty()) Stampp(args.first().value<QWidget*>());
  });
}

}  // namespace agency
