/*
 * Fills Word bookmarks from database records and attaches production-sheet files to job orders.
 * The record filler and the resource filler both end in DocSegnalibro, which handles Null values,
 * length and errors for one bookmark, so a bad bookmark does not stop the rest. Dates pass through
 * one mask first and are read back from it when day, month or year is wanted alone. The sheet
 * command works on its own path: it derives a code from an article row, picks a folder, looks for
 * the file and adds a row through the lock layer. User messages and the step text report where a
 * run stopped.
 */
#include "office/bookmarks.h"

#include <QLabel>
#include <QTextBoundaryFinder>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/texthelpers.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/windows/formaperti.h"
#include "office/paths.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"
#include "platform/ui/dialogs.h"

namespace office {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Shared by the record dates and the working date, so both reach readMasked in the same shape.
const QString kDateMask = QStringLiteral("0#-##-##");

// The key is a plain C string so that the table below can be constexpr; ownerKeyOfArea turns it
// into a QString on lookup.
struct OwnerKey {
  int area;
  const char* key;
};

// The window that owns the records of each area code.
constexpr OwnerKey kOwnerKeys[] = {
    {1, "Uno"},
    {2, "Due"},
    {5, "Cinque"},
    {6, "Sei"},
    {7, "Sette"},
    {8, "Otto"},
    {10, "Dieci"},
    {11, "Undici"},
    {12, "Dodici"},
    {13, "Tredici"},
    {14, "Quattordici"},
    {16, "Sedici"},
    {33, "Trentatre"},
    {50, "Cinquanta"},
    {51, "Cinquantuno"},
    {302, "Trecentodue"},
    {400, "Quattrocento"},
    {402, "Quattrocdue"},
    {600, "Seicento"},
    {602, "Seicentodue"},
    {3000, "Tremila"},
    {3001, "Tremilauno"},
};

// Treats Null, an empty text and a text of blanks alike. Where Null and blank must differ, the
// callers test isNull() instead.
bool isBlank(const QVariant& value) {
  return value.isNull() || value.toString().trimmed().isEmpty();
}

// A value through the date mask: a six-digit date text "161226" becomes "16-12-26"; a value
// the database gives as a date is written the same way.
QString maskedDate(const QVariant& value) {
  // Null becomes an empty text here, which is no longer Null for DocSegnalibro. A caller that
  // wants the placeholder kept has to test for Null before calling.
  if (value.isNull()) return {};
  // Real date values are handled before the mask, which expects digits. Both ways give a two-digit
  // year, so 16 December 2026 is "16-12-26" from either kind of column.
  if (value.metaType().id() == QMetaType::QDate || value.metaType().id() == QMetaType::QDateTime) {
    return core::Format(value.toDate(), QStringLiteral("dd-mm-yy"));
  }
  return core::Format(value, kDateMask);
}

// A masked date text read as a date ("16-12-26" -> 16 December 2026).
QDate readMasked(const QString& masked) { return core::ReadDateText(masked); }

// An unreadable date yields an empty text, as it does in the three functions that follow, so a
// bookmark filled from it gets no half-formed date.
QString dayOf(const QDate& date) {
  return date.isValid() ? core::Format(date, QStringLiteral("dd")) : QString();
}
QString monthOf(const QDate& date) {
  return date.isValid() ? core::Format(date, QStringLiteral("mm")) : QString();
}
QString monthNameOf(const QDate& date) {
  return date.isValid() ? core::Format(date, QStringLiteral("mmmm")) : QString();
}
QString yearOf(const QDate& date) {
  return date.isValid() ? core::Format(date, QStringLiteral("yyyy")) : QString();
}

// The number written at the start of a text: blanks skipped, then the digits up to the first
// other character (0 when none).
int leadingNumber(const QString& text) {
  // " 050B" gives 50 and "B050" gives 0. A run of digits too long for an int also gives 0, because
  // toInt() returns 0 when it fails.
  const QString rest = text.trimmed();
  int digits = 0;
  while (digits < rest.size() && rest.at(digits).isDigit()) ++digits;
  return rest.left(digits).toInt();
}

// The field of a recordset's current row by name, Null when the recordset has no such column.
QVariant columnValue(db::Recordset& rs, const QString& column) {
  // The column test lets an entry name a column that the recordset lacks: the Null returned makes
  // DocSegnalibro leave the bookmark alone.
  if (column.isEmpty() || !rs.fields().contains(column)) return {};
  return rs.field(column).Value();
}

// Adds a row to the attachment list through the lock layer and saves it; false when the row
// could not be added or saved (the failure was shown).
template <class Fill>
bool addAttachmentRow(const db::RecordsetPtr& rs, Fill&& fill) {
  // The lock layer is called twice, with 2 to start the new row and with 1 to save it, and a
  // result other than 0 means failure. The fields may be set only between the two calls.
  int lockFlag = 0;
  if (core::BlockDBAdo(2, rs, QString(), lockFlag) != 0) return false;
  fill(*rs);
  if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0) {
    // A failed save can leave the new row pending in the recordset; it is cancelled so that later
    // work on the list does not start with a half-made row.
    if (rs->EditMode() != db::adEditNone) rs->CancelUpdate();
    return false;
  }
  return true;
}

// How much of `text` fits in `width` UTF-16 units without splitting a character: a character
// of two units (an emoji) or a letter with its combining accents goes whole or not at all.
qsizetype wholeCharactersWithin(const QString& text, qsizetype width) {
  // With "ab" followed by a two-unit emoji and a width of 3, position 3 lies inside the emoji; the
  // walk goes back to boundary 2 and only "ab" is kept. If the emoji comes first and the width is
  // 1, the result is 0.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  graphemes.setPosition(int(width));
  if (graphemes.isAtBoundary()) return width;
  const qsizetype before = graphemes.toPreviousBoundary();
  return before < 0 ? 0 : before;
}

}  // namespace

void DocSegnalibro(platform::office::DocxDocument& document, const QString& name,
                   const QVariant& value) {
  try {
    // Null means "leave the placeholder", whereas an empty text goes on and is typed over it. The
    // rules in fillResourceBookmark rely on this difference.
    if (value.isNull() || !document.hasBookmark(name)) return;
    QString text = value.toString().trimmed();
    // The room is measured before writing, from the text now in the bookmark: a placeholder of
    // five characters turns "Milano" into "Milan". Models must therefore hold placeholders as long
    // as the longest expected value.
    const qsizetype width = document.bookmarkText(name).size();
    if (!text.isEmpty() && text.size() > width)
      text = text.left(wholeCharactersWithin(text, width));
    document.typeOver(name, text);
  } catch (const std::exception& e) {
    // The error ends here and is not passed on, so the loops that call this function go on with
    // their next bookmark.
    core::MsgErrore(core::ErrObject::from(e));
    ui::Dialogs::msgBox(core::DizionMsg(588) + " " + name, ui::vbOKOnly);
  }
}

QString ownerKeyOfArea(int area) {
  // An unlisted code falls through to an empty text, which CompilaDati turns into an error of its
  // own.
  for (const OwnerKey& item : kOwnerKeys) {
    if (item.area == area) return QString::fromLatin1(item.key);
  }
  return {};
}

void CompilaDati(const AttachmentsView& view) {
  const db::RecordsetPtr rs = view.datDocc ? view.datDocc->recordset() : nullptr;
  // The order matters: the recordset must exist and be open before its position is asked, and a
  // field may be read only when there is a current row.
  const bool hasRow = rs && rs->isOpen() && !rs->bof() && !rs->eof();
  // A row with no path yet is left silently, while a missing row or another file type gets message
  // 60 below.
  if (hasRow && isBlank(rs->field(QStringLiteral("PATHH")).Value())) return;
  if (!hasRow ||
      !rs->field(QStringLiteral("PATHH")).toString().trimmed().toUpper().endsWith(u".DOCX")) {
    ui::Dialogs::msgBox(core::DizionMsg(60), ui::vbOKOnly + ui::vbInformation);
    return;
  }
  if (ui::Dialogs::msgBox(core::DizionMsg(61), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) return;
  // Lives until the function is left, so the early returns and the error path also end the wait
  // cursor.
  ui::Hourglass hourglass;
  platform::office::DocxDocument document;
  try {
    const QString key = ownerKeyOfArea(view.area);
    if (key.isEmpty()) {
      throw core::RuntimeError(
          5, QStringLiteral("No window owns the records of area %1").arg(view.area));
    }
    QWidget* owner = core::formAperti().Item(key);
    auto* header = owner->findChild<db::DataControl*>(QStringLiteral("DatMov"));
    if (!header || !header->recordset()) {
      throw core::RuntimeError(91, QStringLiteral("The window %1 shows no record").arg(key));
    }
    db::Recordset& record = *header->recordset();
    QString path;
    // A result other than 0 ends the command before the document is opened, so the file stays as
    // it was.
    if (DocUnitaRetePath(path, -1, 560, rs) != 0) return;
    QString error;
    if (!document.open(platform::fs::nativePath(path), &error)) {
      throw core::RuntimeError(5, error + " [" + path + "]");
    }
    // Every bookmark whose name is a column of the record is filled; the others stay.
    const QStringList names = document.bookmarks();
    const QStringList columns = record.fieldNames();
    for (const QString& name : names) {
      for (const QString& column : columns) {
        // Names are matched without regard to case, and the break after the first matching column
        // means a bookmark is written once.
        if (column.compare(name.toUpper(), Qt::CaseInsensitive) != 0) continue;
        const QVariant value = record.field(column).Value();
        // Only columns whose name begins with DATA are masked: "161226" in DATACONS is written as
        // "16-12-26". A Null is passed on unmasked, since maskedDate would make it an empty text
        // and wipe the placeholder.
        DocSegnalibro(document, name,
                      column.toUpper().startsWith(u"DATA") && !value.isNull()
                          ? QVariant(maskedDate(value))
                          : value);
        break;
      }
    }
    // The document is saved once, after all bookmarks. An exception that reaches the handler below
    // before this point leaves the file on disk unchanged.
    if (!document.save(&error)) throw core::RuntimeError(75, error + " [" + path + "]");
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. CompilaDati()"));
  }
}

// For "D:\SCHEDE--03 2 DIS" the folder is "D:\SCHEDE", the prefix length 3, the code mode 2 and
// the marker "DIS". The positions are fixed, and the third character must not be a digit, or it
// would be read into the prefix length. The first "--" splits the text, so the folder itself
// cannot contain one.
SheetFolder readSheetFolder(const QString& pathDoc3) {
  SheetFolder out;
  const qsizetype dashes = pathDoc3.indexOf(QStringLiteral("--"));
  // Without parameters the prefix length and code mode stay 0, and CompilaDatiSP then searches the
  // base folder by plain article code.
  if (dashes < 0) {
    out.folder = pathDoc3;
    return out;
  }
  out.folder = pathDoc3.left(dashes);
  const QString parameters = pathDoc3.mid(dashes + 2);
  out.prefixLength = leadingNumber(parameters);
  out.codeMode = leadingNumber(parameters.mid(3));
  out.marker = parameters.mid(5).trimmed();
  return out;
}

QString chooseSheetFolder(const QStringList& folders, int prefixLength, const QString& rest) {
  QStringList listed;
  for (const QString& folder : folders) {
    if (!folder.isEmpty()) listed.append(folder);
  }
  // The walk needs the bounds in ascending order, as the folder listing of the original file
  // system gave them; a Linux listing comes in no order.
  listed.sort(Qt::CaseInsensitive);
  // A single folder is taken without looking at its bound, so a code above that bound still lands
  // in it.
  if (listed.size() <= 1) return listed.isEmpty() ? QString() : listed.first();
  const int wanted = leadingNumber(rest);
  // Take A100, A200 and A300 with prefix length 1: a rest of 150 gives A200, 200 gives A200, 50
  // gives A100 and 350 gives A300. The sort is by text, so the bounds must have the same number of
  // digits; A1000 would stand before A200.
  auto bound = [&](int i) { return leadingNumber(listed.at(i).mid(prefixLength)); };
  for (int i = 0; i < listed.size(); ++i) {
    const int upper = bound(i);
    if (i == 0 && upper >= wanted) return listed.at(0);
    if (upper == wanted) return listed.at(i);
    // Below the wanted number, the last folder takes whatever lies beyond its bound; otherwise the
    // next one is right if its bound is higher. An equal next bound is caught on the next pass.
    if (upper < wanted) {
      if (i + 1 == listed.size()) return listed.at(i);
      if (bound(i + 1) > wanted) return listed.at(i + 1);
    }
  }
  return {};
}

void CompilaDatiSP(const AttachmentsView& view) {
  // Declared outside the try block so that the handler can name the stage that failed.
  QString step = QStringLiteral("Starting ...");
  auto show = [&view](const QString& text) {
    if (view.labelFile1) view.labelFile1->setText(text);
    ui::DoEvents();
  };
  try {
    const db::RecordsetPtr list = view.datDocc ? view.datDocc->recordset() : nullptr;
    if (!list) throw core::RuntimeError(91, QStringLiteral("The attachment list is not open"));
    // Asks only when the list already holds rows, because the command adds to them and does not
    // replace them.
    if (list->RecordCount() > 0 &&
        ui::Dialogs::msgBox(core::DizionMsg(83), ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
      return;
    }
    const core::Session& s = core::session();
    if (s.PathDoc3.trimmed().isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(1577), ui::vbOKOnly + ui::vbInformation);
      return;
    }
    if (ui::Dialogs::msgBox(core::DizionMsg(126), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
      return;
    ui::Hourglass hourglass;
    step = QStringLiteral("Directories processing ...");
    show(step);
    QWidget* jobOrder = core::formAperti().Item(QStringLiteral("Tremila"));
    auto* jobRows = jobOrder->findChild<db::DataControl*>(QStringLiteral("DatMovv"));
    if (!jobRows) throw core::RuntimeError(91, QStringLiteral("The job order shows no rows"));
    // The rows are read again before they are counted, so the test below sees the current state of
    // the job order.
    jobRows->Refresh();
    if (!jobRows->recordset() || jobRows->recordset()->RecordCount() == 0) {
      if (view.labelFile1) view.labelFile1->clear();
      ui::Dialogs::msgBox(core::DizionMsg(145), ui::vbOKOnly + ui::vbInformation);
      return;
    }
    // Trailing backslashes are cut from the base because the code below adds its own separator.
    const SheetFolder sheets = readSheetFolder(s.PathDoc3);
    QString base = sheets.folder.trimmed();
    while (base.endsWith(u'\\')) base.chop(1);

    step = QStringLiteral("Query processing ...");
    db::RecordsetPtr rows;
    // The last two characters of rifTabSql choose the year's table. The number passes through
    // toLongLong(), so a text that is not a number becomes 0 and cannot enter the SQL. Sorting by
    // CODICE tends to bring equal prefixes together, which saves folder listings.
    QString sql = "SELECT CODICE, DESCRIZION, RIFSP, CODDS, CODDSSP, CODDSVR FROM tbComm" +
                  view.rifTabSql.right(2) +
                  " WHERE NUMERO_DOC = " + QString::number(view.textRif.trimmed().toLongLong()) +
                  " AND NUMERO > 0 ORDER BY CODICE";
    QString order;
    core::QueryDB3(jobRows->ConnectionString(), rows, QString(), sql, order, -1);

    int count = 0;
    QString previous;
    bool listedOnce = false;
    QStringList folders;
    QString rest;
    const qlonglong number = view.textRif.trimmed().toLongLong();
    for (; !rows->eof(); rows->MoveNext()) {
      QString code = rows->field(QStringLiteral("CODICE")).toString().trimmed();
      // CODDS takes precedence and is joined with CODDSSP and CODDSVR; next comes the description,
      // if the parameters ask for it; otherwise the article code stays.
      if (!isBlank(rows->field(QStringLiteral("CODDS")).Value())) {
        code = rows->field(QStringLiteral("CODDS")).toString().trimmed() +
               rows->field(QStringLiteral("CODDSSP")).toString().trimmed() +
               rows->field(QStringLiteral("CODDSVR")).toString().trimmed();
      } else if (sheets.codeMode > 1 && !sheets.marker.isEmpty() &&
                 !isBlank(rows->field(QStringLiteral("DESCRIZION")).Value())) {
        // With the marker "DIS", the description "Flangia DIS 4512/2" gives "4512/2" and, cut at
        // the slash, "4512". If the marker is absent, the article code remains but is still cut at
        // its first slash.
        const QString description = rows->field(QStringLiteral("DESCRIZION")).toString();
        const qsizetype at = description.indexOf(sheets.marker);
        if (at >= 0) code = description.mid(at + sheets.marker.size());
        code = code.trimmed();
        const qsizetype slash = code.indexOf(u'/');
        if (slash >= 0) code = code.left(slash);
      }
      step = "Article [" + code + "] ...";
      show(step);

      // With a prefix length the sheets lie in sub-folders named by prefix and upper bound;
      // without one, in the base folder itself.
      QString folder = base + "\\";
      if (sheets.prefixLength > 0) {
        // The folders are listed again only when the prefix changes: with length 1, A120 and A150
        // share one listing and B010 needs another. A result other than -1 ends the loop, and the
        // rows added so far stay.
        if (!listedOnce || code.left(sheets.prefixLength) != previous.left(sheets.prefixLength)) {
          if (core::SSTStrngDir(folders, base + "\\", code.left(sheets.prefixLength)) != -1) break;
          listedOnce = true;
        }
        previous = code;
        rest = code.mid(sheets.prefixLength);
        // No suitable sub-folder leaves the folder empty, which skips the search and leads to the
        // missing-file question below.
        const QString sub = chooseSheetFolder(folders, sheets.prefixLength, rest);
        folder = sub.isEmpty() ? QString() : base + "\\" + sub + "\\";
      }

      step = "Document pre-loading ... [" + code + "] ...";
      QString found;
      if (!folder.isEmpty()) core::SSTStrngFil(folder, code, found);
      if (!found.isEmpty() && platform::fs::fileExists(found)) {
        // The path is stored in two parts: "M:\SCHEDE\4512.pdf" becomes "M:" and
        // "\SCHEDE\4512.pdf". If its first three characters are the shared path, the drive stays
        // empty. A doubled backslash after a stored drive is reduced to one.
        QString drive = found.left(2);
        if (found.left(3).toUpper() == s.PathCondivisa.toUpper()) drive.clear();
        QString pathh = found.mid(2);
        if (!drive.isEmpty() && pathh.startsWith(QStringLiteral("\\\\"))) pathh = pathh.mid(1);
        step = "Document loading [" + code + "] ...";
        const QVariant rifsp = rows->field(QStringLiteral("RIFSP")).Value();
        const bool added = addAttachmentRow(list, [&](db::Recordset& row) {
          row.field(QStringLiteral("TIPOSQL")).setValue(view.rifTabSql);
          row.field(QStringLiteral("NUMERO_DOC")).setValue(number);
          row.field(QStringLiteral("TIPODOC")).setValue(view.tipoDoc);
          row.field(QStringLiteral("RETE")).setValue(drive);
          row.field(QStringLiteral("PATHH")).setValue(pathh);
          row.field(QStringLiteral("DATARIF1")).setValue(s.DataLogin);
          row.field(QStringLiteral("CNC")).setValue(QStringLiteral("C"));
          row.field(QStringLiteral("RIFSP")).setValue(rifsp);
        });
        // The failure was already shown by the lock layer, so the loop just ends; the rows saved
        // before it are kept and counted.
        if (!added) break;
        ++count;
        continue;
      }
      const QString shown = !found.isEmpty() ? found : folder + "....pdf (" + code + ")";
      // Yes goes on with the next article, and another answer stops the run. In both cases the
      // article is not counted.
      if (ui::Dialogs::msgBox(core::DizionMsg(560) + "!" + core::kCrLf + "[" + shown + "]" +
                                  core::kCrLf + core::kCrLf + core::DizionMsg(633),
                              ui::vbYesNo + ui::vbQuestion) != ui::vbYes) {
        break;
      }
    }
    // Reached after a complete run and after a break alike, so the list shows the rows that were
    // added.
    view.datDocc->recordset()->Requery();
    if (view.labelFile1) view.labelFile1->clear();
    ui::Dialogs::msgBox(core::DizionMsg(96) + QString::number(count) + "!",
                        ui::vbOKOnly + ui::vbInformation);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), "Sect. CompilaDatiSP() - " + step);
  }
  if (view.labelFile1) view.labelFile1->clear();
}

QString bookmarkListPath() {
  const core::Session& s = core::session();
  // The four characters taken from PathDitta must end in a backslash, because MODELLI follows
  // without a separator: "001\" gives "DITTA001\MODELLI\Segnalibri.ini".
  return s.PathCondivisa + "DITTA" + s.PathDitta.right(4) + "MODELLI\\Segnalibri.ini";
}

QList<BookmarkEntry> readBookmarkList(const QString& text) {
  QList<BookmarkEntry> out;
  for (QString line : text.split(u'\n')) {
    if (line.endsWith(u'\r')) line.chop(1);
    if (line.startsWith(u'#')) continue;
    // Blank lines and lines without a comma count towards the 90 as well, since they become empty
    // entries; comment lines do not.
    if (out.size() == 90) break;
    BookmarkEntry entry;
    // "NatoIl,NATOIL nascita" gives the name "NatoIl" and the column "NATOIL". A line without a
    // comma yields an entry with no name, which fillResourceBookmark skips.
    const qsizetype comma = line.indexOf(u',');
    if (comma >= 0) {
      entry.name = line.left(comma);
      const QString after = line.mid(comma + 1);
      const qsizetype blank = after.indexOf(u' ');
      entry.column = blank < 0 ? after : after.left(blank);
    }
    out.append(entry);
  }
  // The last line break ends the last line; it starts no entry of its own.
  if (!out.isEmpty() && text.endsWith(u'\n') && out.last().name.isEmpty() &&
      out.last().column.isEmpty()) {
    out.removeLast();
  }
  return out;
}

// Works in two stages: the working-date bookmarks, which need no column, and then one branch
// chosen by bookmark name or column. The order of the branches counts, because the first match
// wins and the last one is the plain copy.
void fillResourceBookmark(platform::office::DocxDocument& document, const BookmarkEntry& entry,
                          db::Recordset& resource, const QString& workingDate) {
  const QString& n = entry.name;
  const QString k = entry.column.toUpper();
  if (n.isEmpty()) return;
  auto write = [&document](const QString& name, const QVariant& value) {
    DocSegnalibro(document, name, value);
  };
  auto text = [&resource](const char* column) {
    return columnValue(resource, QString::fromLatin1(column)).toString().trimmed();
  };

  const QString w = core::Format(QVariant(workingDate), kDateMask);
  const QDate wDate = readMasked(w);
  // A prefix test, so StampaData1 and StampaData2 are filled too; the other working-date names
  // must match in full.
  if (n.startsWith(u"StampaData", Qt::CaseInsensitive)) write(n, w);
  if (n.compare(u"StampaMese", Qt::CaseInsensitive) == 0) write(n, monthOf(wDate));
  if (n.compare(u"StampaMeseEsteso", Qt::CaseInsensitive) == 0) write(n, monthNameOf(wDate));
  if (n.compare(u"StampaGiorno", Qt::CaseInsensitive) == 0) write(n, dayOf(wDate));
  if (n.compare(u"StampaAnno", Qt::CaseInsensitive) == 0) write(n, yearOf(wDate));
  if (k.isEmpty()) return;

  const QVariant v = columnValue(resource, entry.column);
  // The names are read as UTF-8 because some contain an accented letter, such as MobilitàDal.
  auto is = [&n](const char* name) {
    return n.compare(QString::fromUtf8(name), Qt::CaseInsensitive) == 0;
  };
  auto has = [&n](const char* part) {
    return n.contains(QString::fromUtf8(part), Qt::CaseInsensitive);
  };
  // Joins town and province, "Roma" and "RM" giving "Roma - RM"; without a province the dash is
  // left out. The columns are fixed by the branch, whatever column the entry names.
  auto place = [&](const char* name, const char* province) {
    QString out = text(name);
    if (!text(province).isEmpty()) out += " - " + text(province);
    return out;
  };

  if (is("NatoA")) {
    // A Null birth date fails this test and ends in the last branch, where writing Null leaves the
    // placeholder in place.
    write(n, place("LUOGO", "PROV"));
  } else if (k == u"NATOIL" && !v.isNull()) {
    const QString t = maskedDate(v);
    const QDate date = readMasked(t);
    if (is("NatoIl")) write(n, t);
    if (is("GiornoNatoIl")) write(n, dayOf(date));
    if (is("MeseNatoIl")) write(n, monthOf(date));
    if (is("AnnoNatoIl")) write(n, yearOf(date));
  } else if (is("LocalitaRes")) {
    write(n, place("LOCALITARES", "PROVRES"));
  } else if (is("LocalitaDom")) {
    write(n, place("LOCALITADOM", "PROVDOM"));
  } else if (is("StatoCivile1")) {
    write(n, v.isNull() ? QVariant() : QVariant(v.toString().left(1)));
  } else if (k == u"SESSO" && !v.isNull()) {
    // The two tick boxes have fixed names and are written whatever the entry is called, so one
    // entry for SESSO serves both. A value other than M or F ticks neither.
    if (is("Sesso")) write(n, v);
    const QString sex = v.toString().trimmed().toUpper();
    if (sex == u"M") write(QStringLiteral("SessoX1"), QStringLiteral("X"));
    if (sex == u"F") write(QStringLiteral("SessoX2"), QStringLiteral("X"));
  } else if ((k == u"DATAINIZRISC" || k == u"DATAFINERISC") && !isBlank(v)) {
    const QString t = maskedDate(v);
    const QDate date = readMasked(t);
    if (has("Data")) write(n, t);
    if (has("Gior")) write(n, dayOf(date));
    // Matched in full, so that a name such as MeseInizRiscEsteso gets the month's name from the
    // next line and not its number first.
    if (is("MeseInizRisc") || is("MeseFineRisc")) write(n, monthOf(date));
    if (has("RiscEsteso")) write(n, monthNameOf(date));
    if (has("Anno")) write(n, yearOf(date));
  } else if (k == u"RETRIBUZIONE" && !v.isNull()) {
    write(n, core::Format(v, QStringLiteral("#,###.#0")));
  } else if ((k == u"INIZPASS" || k == u"SCADPASS" || k == u"INIZPERMSOGG" ||
              k == u"SCADPERMSOGG" || k == u"DATAMOBILITA" || k == u"DATARACC") &&
             !isBlank(v)) {
    const QString t = maskedDate(v);
    const QDate date = readMasked(t);
    if (has("Giorno")) write(n, dayOf(date));
    if (has("Mese")) write(n, monthOf(date));
    if (has("Anno")) write(n, yearOf(date));
    if (is("MobilitàDal")) write(n, t);
    if (n.startsWith(u"DataRacc", Qt::CaseInsensitive)) write(n, t);
  } else if (k == u"PASSAPORTO") {
    // The single blank is not Null, so DocSegnalibro does not skip it: it is trimmed to an empty
    // text and clears the placeholder. A Null here would leave the model's text standing.
    write(QStringLiteral("Passaporto"), isBlank(v) ? QStringLiteral(" ") : QStringLiteral("X"));
  } else if (k == u"MOBILITA") {
    // One of the two boxes is ticked in either case; a Null converts to false and ticks
    // MobilitàX2.
    const bool on = v.toBool() || v.toString().trimmed() == u"-1";
    write(on ? QStringLiteral("MobilitàX1") : QStringLiteral("MobilitàX2"), QStringLiteral("X"));
  } else {
    write(n, v);
  }
}

}  // namespace office
