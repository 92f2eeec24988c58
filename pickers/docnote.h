#pragma once
// The notes editor's opener and the writer of document notes.
//
// DocNote(mode, source, header, editable) opens frmVAgend modally for one mode:
//   1 NOTE_VARIE, 2 NOTE1 (saved after closing), 3 NOTE (saved after closing), 5 ANNOTAZ2,
//   6 ANNOTAZ1 (fixed pitch, narrow, no formatting), 7 INFO, 8 a text the caller passes,
//   9 and 14 typed notes that become rows of a document, 10 NOTE_VARIE with ANNOTAZ and
//   ANNOTAZ1, 12 a text file, 15 to 17 TESTO1 to TESTO3, 21 to 24 STRINGA1 to STRINGA4
//   (dictionary long texts, never written back).
// The bound modes show the column of the source recordset's current row; the caller's own
// recordset carries the edit (a pending edit, saved by the caller, or here in modes 2 and 3).
// Modes 6, 8, 9 and 13 to 17 give the editable flag back as false.
//
// The opener "DocNote" of the core's registry takes the same arguments in a list: mode, the
// source (a Recordset::Ptr in a QVariant, or the text or path), the header (a Recordset::Ptr
// or nothing) and the editable flag (missing: false), which comes back in its place.

#include <QString>

#include "platform/db/fwd.h"

namespace platform::ui {
class RichTextBox;
}

namespace pickers {

void DocNote(int mode, const platform::db::RecordsetPtr& source, const QString& text,
             const platform::db::RecordsetPtr& header, bool& editable);

// Writes the text of the box as rows of `rows`, one per displayed line of the box that is
// not blank: NUMERO_DOC from the header, DESCRIZION the line's first 50 characters,
// UNITA_MIS1 empty, CODICE_IVA the header's PERC_IVA, ALIQCOD and PERC_IND the header's, and
// for mode 14 TIPO "V". Each row is saved and becomes the last row; a row the lock layer
// refuses ends the writing.
void DocNote1(int mode, platform::ui::RichTextBox* box, const platform::db::RecordsetPtr& rows,
              const platform::db::RecordsetPtr& header);

// Registers the window "frmVAgend" and the opener "DocNote".
void registerNotesEditor();

}  // namespace pickers
