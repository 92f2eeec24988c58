#pragma once
// The picture window of a record or of a toolbar tool: VisImmagine works out which picture
// file belongs to the current record (or tool), loads it into the picture window, binds the
// window to the record, shows it modally and unloads it when the user has closed it.
//
// The picture window is any dialog with these children (found by object name; a missing one
// is left out): "Text1" and "Text2" (QLineEdit: the path or the tool's tag, and the source
// code "1" pictures table, "2" record, "3" tool), "Picture1" (QLabel), "Check1"
// (QAbstractButton), the tool bands "ActiveBar21" (its first four tools follow the editing
// flag) and the data control "DatSeekImg" (bound to the caller's recordset).
//
// Sources of the path by mode:
// 0  a record with PATHH and RETE: RETE (trimmed) when not null or blank, else UnitaRete +
//    ":", followed by the trimmed PATHH;
// 1  an article record: with ImageArt, PATHH of its row in tbImmagini of the company's
//    ARTICOLI database, after ImageUnit + "\" when ImageUnit is set (a bare drive letter
//    gets its ":"); without ImageArt, PathCondivisa + "DITTA" + the last four characters of
//    PathDitta + "IMMAGINI\" + trimmed CODICE + trimmed IMMAGINE;
// 2  a toolbar tool: PathImmagini + caption + ("-US" outside Italy) + ".Jpg".
// A missing file (modes 0 and 1) shows message 32 and the path; with editing allowed, in
// mode 0 and in mode 1 without ImageArt, the record's picture field is emptied and saved
// under the record lock first (no message when that save fails).

#include <QString>

#include "platform/db/fwd.h"

class QDialog;

namespace platform::ui {
class Tool;
}

namespace core {

// Modes 0 and 1: the picture of the current record of `rs` (nothing is shown without a
// current record). VisImmagine owns `window` from the call on and deletes it before it
// returns. Errors: the common error box; the window is deleted all the same.
void VisImmagine(QDialog* window, const platform::db::RecordsetPtr& rs, int mode, bool editing);
// Mode 2: the picture of a toolbar tool.
void VisImmagine(QDialog* window, platform::ui::Tool* tool, int mode, bool editing);

}  // namespace core
