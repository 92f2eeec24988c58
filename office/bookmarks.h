#pragma once
// Word model documents filled from records: one bookmark written (DocSegnalibro), the
// attachments window's "Compila Dati" (the current row's document filled from the owning
// window's record) and "Compila SP" (the production-sheet PDFs of a job order's articles
// added as attachment rows), and the bookmark list Segnalibri.ini with the filling rules of
// the resource models.

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

class QLabel;
class QWidget;

namespace platform::db {
class DataControl;
}
namespace platform::office {
class DocxDocument;
}

namespace office {

// Writes `value` (trimmed) over the bookmark `name`: a null value or a missing bookmark
// writes nothing; a value longer than the bookmark's placeholder text is cut to its length,
// so a bookmark that spans no text receives nothing. An error shows the common error box and
// then message 588 with the bookmark's name.
void DocSegnalibro(platform::office::DocxDocument& document, const QString& name,
                   const QVariant& value);

// The FormAperti key of the window that owns the records of an area code (6 -> "Sei"); empty
// for an area code without one.
QString ownerKeyOfArea(int area);

// What the fill commands use of the attachments window: its window, area code, kind code of
// its rows, record key, the texts of its "Tipo Doc." tool, its list and its file label.
struct AttachmentsView {
  QWidget* window = nullptr;
  int area = 0;
  QString rifTabSql;  // TIPOSQL of the rows it adds
  QString textRif;    // the owning record's number
  QString tipoDoc;    // text of the "Tipo Doc." tool
  platform::db::DataControl* datDocc = nullptr;
  QLabel* labelFile1 = nullptr;
};

// "Compila Dati": fills the bookmarks of the current row's Word document (".DOCX") with the
// owning record's values of the columns of the same names (columns beginning with "DATA"
// shaped "0#-##-##"); every bookmark whose name matches a column is filled. Message 60 for
// no current row or a file of another type, 61 asks first, 560 for a missing file.
void CompilaDati(const AttachmentsView& view);

// "Compila SP": for every article row of the open job order ("Tremila"), the production
// sheet (a PDF under PathDoc3) becomes an attachment row. Messages 83, 1577, 126, 145, 560
// with 633, and 96 with the count at the end.
void CompilaDatiSP(const AttachmentsView& view);

// The production-sheet folder of PathDoc3: the folder, then after "--" the prefix length L
// (from the first character), the code mode P (from the fourth) and the marker M (from the
// sixth, trimmed).
struct SheetFolder {
  QString folder;
  int prefixLength = 0;
  int codeMode = 0;
  QString marker;
};
SheetFolder readSheetFolder(const QString& pathDoc3);

// The sub-folder (of `folders`, taken in name order, empty entries ignored) that holds the code
// whose rest after the prefix is `rest`: folder names carry, after the prefix of length L,
// the upper bound of the codes they hold. Empty when none is chosen.
QString chooseSheetFolder(const QStringList& folders, int prefixLength, const QString& rest);

// One entry of Segnalibri.ini: a bookmark and the resource column that fills it.
struct BookmarkEntry {
  QString name;
  QString column;
};
// The designed path of the company's bookmark list: PathCondivisa + "DITTA" + the last four
// characters of PathDitta + "MODELLI\Segnalibri.ini".
QString bookmarkListPath();
// The entries of a bookmark list's text: "#" lines are comments, every other line the next
// entry (at most 90): the name before the first comma, the column after it up to the first
// blank.
QList<BookmarkEntry> readBookmarkList(const QString& text);

// Fills one entry into a resource model by the filling rules: the working date `workingDate`
// (six digits) for the "Stampa..." bookmarks, then by the column and the bookmark's name
// from the resource record `resource`.
void fillResourceBookmark(platform::office::DocxDocument& document, const BookmarkEntry& entry,
                          platform::db::Recordset& resource, const QString& workingDate);

}  // namespace office
