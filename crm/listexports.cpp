// The exports of the current list to text files: the mailing list for a fax or e-mail service
// (EstrSQL), optionally split into files of a fixed number of contacts and followed by the
// marking of every exported contact, and the file for route-planning and mapping
// applications through the stored layout of kind "N" (EstrMapApp).
//
// Both files are in the Windows code page with CR LF line ends. The mailing list is never
// quoted, as the service reads it: every field loses its commas, so that no text shifts the
// columns.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "crm/frmCCArea.h"
#include "crm/frmCCAreaMnt.h"
#include "crm/layouts.h"
#include "crm/management.h"
#include "crm/values.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/transaction.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "print/stamprpt.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;
using core::kCrLf;

namespace {

bool exportAsk(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo + ui::vbQuestion) == ui::vbYes;
}

// A text file written line by line in the Windows code page.
class ExportAnsiFile {
 public:
  // Empties an older file of that name on opening. A path that can't be opened throws error 75,
  // which the export's own catch reports.
  explicit ExportAnsiFile(const QString& native) : file_(native) {
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + native);
  }
  // Encodes the text together with its line end and compares the byte count, so a short write
  // reported by QFile stops the export with error 61 instead of passing unnoticed.
  void line(const QString& text) {
    const QByteArray bytes = ansi_(text + kCrLf);
    if (file_.write(bytes) != bytes.size())
      throw core::RuntimeError(61, QStringLiteral("Disk full: ") + file_.fileName());
  }
  void close() { file_.close(); }

 private:
  QFile file_;
  QStringEncoder ansi_{"windows-1252"};
};

// A field of the mailing list: trimmed, its commas blanks.
QString mailField(const QVariant& value) {
  // A null becomes an empty text, so its column keeps its place. " Alfa, Beta " gives "Alfa
  // Beta": the comma turns into a blank beside the one already there.
  QString text = value.toString().trimmed();
  text.replace(QLatin1Char(','), QLatin1Char(' '));
  return text;
}

QString mailLine(std::initializer_list<QVariant> values) {
  QStringList fields;
  for (const QVariant& v : values) fields << mailField(v);
  return fields.join(QLatin1Char(','));
}

// The earlier split files of `table` in `folder` ("EXPORT_" + table + digits + ".CSV") and
// the unsplit one; the files of another table whose name begins the same stay.
void removeSplitFiles(const QString& folder, const QString& table) {
  // For a table tbXA the pattern takes EXPORT_tbXA.CSV and EXPORT_tbXA12.CSV but not
  // EXPORT_tbXAB1.CSV. The name is escaped so that a sign with a meaning in patterns is matched
  // literally.
  const QRegularExpression own(QStringLiteral("^EXPORT_") + QRegularExpression::escape(table) +
                                   QStringLiteral("[0-9]*\\.CSV$"),
                               QRegularExpression::CaseInsensitiveOption);
  for (const QString& name : QDir(folder).entryList(QDir::Files))
    if (own.match(name).hasMatch()) QFile::remove(folder + QLatin1Char('/') + name);
}

// The marking of the exported contacts: contacted today by fax or e-mail, with the note.
void markExported(frmCCArea& area, const db::RecordsetPtr& list, const QString& note,
                  bool currentQuery, int form) {
  // Each contact is opened anew by CODICE, as the changes go through that one-row recordset and
  // not through the list. The caller holds the transaction.
  const core::Session& s = core::session();
  const QString table = area.currentList();
  const db::ConnectionPtr cn = list->ActiveConnection();
  for (list->MoveFirst(); !list->eof(); list->MoveNext()) {
    auto c = db::Recordset::create();
    c->Open(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE CODICE = ?"), cn,
            db::adOpenKeyset, db::adLockOptimistic,
            {list->field(QStringLiteral("CODICE")).Value()});
    if (c->eof()) continue;
    db::Recordset& r = *c;
    r(QStringLiteral("DATACONT")) = s.DataLogin;
    r(QStringLiteral("ULTCONTAT")) = 3;
    // The note goes on a new line below older notes; notes that hold only blanks are replaced.
    // "Called" with the note "Fax sent" becomes two lines.
    const QString before = r(QStringLiteral("NOTE")).Value().toString();
    r(QStringLiteral("NOTE")) = QString(before.trimmed().isEmpty() ? note : before + kCrLf + note);
    // The sending flags are cleared just when the list on screen was exported. Form 0 clears the
    // two fax flags, form 1 none, and every other form the mail flag.
    if (currentQuery && form == 0) {
      r(QStringLiteral("SENDFAXAUTO")) = 0;
      r(QStringLiteral("RESENDFAX")) = 0;
    }
    if (currentQuery && form != 0 && form != 1) r(QStringLiteral("SENDMAIL")) = 0;
    c->Update();
  }
  list->MoveFirst();
}

}  // namespace

// Chooses the rows, writes one or more files, then marks the contacts if a note was given. An
// error is reported with the file or stage held in `step`.
void EstrSQL(frmCCArea& area, frmCCAreaMnt& dialog) {
  QString step;
  try {
    const QString table = area.currentList();
    QString columns = area.StrAdo0;
    if (table.startsWith(QLatin1String("tbXTemp"), Qt::CaseInsensitive))
      columns += QStringLiteral(", FORZORD");
    const bool currentQuery = dialog.Check1->isChecked();
    // With Check1 unticked the list is read anew through the area's own DatF: the contacts with
    // BLOCCATO and INVDOC both 0, by name. The rows are taken from DatF in both cases.
    if (!currentQuery) {
      QString sql = QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                    QStringLiteral(" WHERE BLOCCATO = 0 AND INVDOC = 0 ORDER BY NOMINATIVO");
      QString none;
      core::QueryDB2(area.DatF, QString(), sql, none);
    }
    const db::RecordsetPtr list = area.DatF->recordset();
    if (!list || list->RecordCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbExclamation);
      return;
    }
    if (currentQuery) list->Requery();
    if (!exportAsk(580)) return;
    ui::Hourglass wait;
    mainProgress(50);
    const int form = dialog.Combo1->currentIndex();
    const int perFile = dialog.MaskEdBox1->ClipText().trimmed().toInt();
    const QString folder = print::reportDocumentsFolder();
    const QString nativeFolder = platform::fs::nativePath(folder);
    QDir().mkpath(nativeFolder);
    QString wrong;
    QString last;
    int number = 0;
    list->MoveFirst();
    // Each pass writes one file. With 100 contacts per file, 250 contacts give files 1, 2 and 3
    // with 100, 100 and 50; exactly 200 give two, since the test at the end finds no row left.
    for (;;) {
      if (perFile > 0) ++number;
      const QString name = QStringLiteral("EXPORT_") + table +
                           (perFile > 0 ? QString::number(number) : QString()) +
                           QStringLiteral(".CSV");
      step = name;
      // The clearing belongs before file 1 alone; done on a later pass it would remove the files
      // just written.
      if (perFile > 0 && number == 1) removeSplitFiles(nativeFolder, table);
      const QString native = nativeFolder + QLatin1Char('/') + name;
      if (perFile <= 0 && QFile::exists(native)) QFile::remove(native);
      ExportAnsiFile file(native);
      file.line(QStringLiteral("Company,First Name,E-mail address"));
      int inFile = 0;
      // inFile counts contacts and not lines, so all addresses of one contact stay in the same
      // file.
      while (!list->eof() && (perFile <= 0 || inFile < perFile)) {
        db::Recordset& r = *list;
        const QVariant company = r(QStringLiteral("NOMINATIVO")).Value();
        // An incomplete contact is noted by its code and the loop goes on; a later one overwrites
        // the code, so the message names the last one in this file.
        if (blankValue(company)) {
          wrong = r(QStringLiteral("CODICE")).Value().toString();
        } else if (form == 0) {
          if (blankValue(r(QStringLiteral("TELEFONO")).Value()) ||
              blankValue(r(QStringLiteral("FAX")).Value())) {
            wrong = r(QStringLiteral("CODICE")).Value().toString();
          } else {
            file.line(mailLine({company, r(QStringLiteral("PERS_RIF")).Value(),
                                r(QStringLiteral("TELEFONO")).Value(),
                                r(QStringLiteral("FAX")).Value()}));
            ++inFile;
          }
        } else {
          // A contact gives a line for each filled address, with the person that belongs to it:
          // EMAIL and EMAIL2 filled give two lines but raise inFile by one.
          for (const auto& [address, person] :
               {std::pair{"EMAIL", "PERS_RIF"}, std::pair{"EMAIL1", "PERS_RIF1"},
                std::pair{"EMAIL2", "PERS_RIF2"}}) {
            const QVariant a = r(QLatin1String(address)).Value();
            if (!blankValue(a)) file.line(mailLine({company, r(QLatin1String(person)).Value(), a}));
          }
          ++inFile;
        }
        list->MoveNext();
      }
      file.close();
      last = folder + name;
      // An incomplete contact ends the export here: the files written so far stay, no further file
      // follows and nothing is marked.
      if (!wrong.isEmpty()) {
        ui::Dialogs::msgBox(core::DizionMsg(99) + kCrLf + kCrLf + core::DizionMsg(141) +
                                QLatin1Char(' ') + wrong + QLatin1Char('!'),
                            ui::vbExclamation);
        list->MoveFirst();
        break;
      }
      if (perFile > 0 && !list->eof()) continue;
      mainProgress(100);
      list->MoveFirst();
      const QString note = dialog.MaskEdBox14->Text().trimmed();
      if (!note.isEmpty()) {
        if (!exportAsk(126)) break;
        step = QStringLiteral("Marking ...");
        const db::ConnectionPtr cn = list->ActiveConnection();
        // The commit comes after the last contact, so an exception in the middle leaves before it
        // and reaches the catch below.
        db::TransactionScope tx(cn);
        markExported(area, list, note, currentQuery, form);
        tx.commit();
        list->Requery();
      }
      ui::Dialogs::msgBox(core::DizionMsg(552) + QLatin1Char(':') + kCrLf + kCrLf + last,
                          ui::vbInformation);
      break;
    }
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. EstrSQL()") +
                            (step.isEmpty() ? QString() : QStringLiteral(" - ") + step));
  }
  // The early returns above come before the bar is first moved, so this reset covers every path
  // that has moved it, the catch included.
  mainProgress(0);
}

// Builds each record field by field from the stored layout. `step` follows the stages so that an
// error message names the one that failed.
void EstrMapApp(frmCCAreaMnt& dialog, const db::RecordsetPtr& contacts) {
  QString step = QStringLiteral("Opening db configuration ...");
  const core::Session& s = core::session();
  ui::Hourglass wait;
  try {
    if (!contacts || !contacts->isOpen() || contacts->RecordCount() == 0) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbExclamation);
      return;
    }
    const AreaLayout layout = readAreaLayout(QStringLiteral("N"), QStringLiteral("E"));
    if (layout.fields.size() < 2) {
      ui::Dialogs::msgBox(core::DizionMsg(608), ui::vbExclamation);
      return;
    }
    if (!exportAsk(580)) return;
    step = QStringLiteral("Opening file Ascii ...");
    const QString designed = s.PathCondivisa + QStringLiteral("TEMP\\MappingApps.txt");
    const QString native = platform::fs::nativePath(designed);
    QDir().mkpath(QFileInfo(native).absolutePath());
    if (QFile::exists(native)) QFile::remove(native);
    ExportAnsiFile file(native);
    step = QStringLiteral("Processing loop ...");
    const QString delimiter =
        layout.separator.trimmed().isEmpty() ? QStringLiteral(";") : layout.separator;
    long count = 0;
    contacts->MoveFirst();
    // With Check4 ticked the first pass writes the column names. It neither moves the cursor nor
    // counts, so the first contact is still to come.
    bool head = dialog.Check4->isChecked();
    while (head || !contacts->eof()) {
      QString record = layout.delimited ? QString() : QString(200, QLatin1Char(' '));
      for (const AreaLayoutField& f : layout.fields) {
        const int width = layout.delimited ? 100 : f.length;
        // Starts as blanks of the full width, which is what a null value keeps; a negative length
        // counts as 0.
        QString text(qMax(width, 0), QLatin1Char(' '));
        // A field of kind X or with the column name ***** reads no column: its text stays empty
        // and the output comes from `integrat` and the format.
        const bool readsColumn = f.kind != QLatin1String("X") && f.column != QLatin1String("*****");
        bool asIs = false;
        if (head) {
          text = f.column;
        } else {
          const QVariant value = readsColumn ? contacts->field(f.column).Value() : QVariant();
          if (readsColumn && value.isNull()) {
            asIs = true;
          } else if (f.kind == QLatin1String("X") || f.text()) {
            text = value.toString().left(width);
          } else {
            // Logical values come out as T or F from either the English or the Italian word, in
            // any case; other values are trimmed and cut to the width.
            const QString word = value.toString().trimmed().toUpper();
            if (word == QLatin1String("TRUE") || word == QLatin1String("VERO"))
              text = QStringLiteral("T");
            else if (word == QLatin1String("FALSE") || word == QLatin1String("FALSO"))
              text = QStringLiteral("F");
            else
              text = value.toString().trimmed().left(width);
          }
        }
        // The prefix in `integrat` is added after the cut, so the text can outgrow its width here;
        // heading names pass through the same steps.
        if (!asIs) {
          text = text.trimmed();
          if (!f.integrat.isNull()) text = f.integrat.toString().trimmed() + text;
          core::VrfFormato(f.format, text);
        }
        if (layout.delimited) {
          record += text + delimiter;
        } else if (f.start >= 1 && f.start <= record.size()) {
          // The piece is held to the field's length, its text and the room left, so the record
          // stays at 200 characters: start 196, length 10 and 8 characters of text write min(10,
          // 8, 5) = 5.
          const qsizetype n = qMin<qsizetype>(qMin<qsizetype>(f.length, text.size()),
                                              record.size() - (f.start - 1));
          record.replace(f.start - 1, n, text.left(n));
        }
      }
      file.line(record);
      if (head) {
        head = false;
        continue;
      }
      ++count;
      contacts->MoveNext();
    }
    file.close();
    contacts->MoveFirst();
    ui::Dialogs::msgBox(core::DizionMsg(43) + kCrLf + kCrLf + QStringLiteral(" (") +
                            core::DizionMsg(158) + QLatin1Char(' ') + QString::number(count) +
                            QStringLiteral(" - ") + designed + QStringLiteral(")!"),
                        ui::vbInformation);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. EstrMapApp() - ") + step);
  }
}

}  // namespace crm
