#pragma once
// Deletion of documents by number range (EseScarr): the "Scarica" tool of the order and
// quotation window, of the loyalty-card window and of the activity-report window deletes the
// records of a range together with their rows and attachments.
//
// Each document is deleted whole in one transaction or not at all: its head, rows and
// attachment register rows are locked first, then an order of unknown fulfilment gives back
// its open rows' stock effects, then rows, register rows and head go. A record that another
// workstation holds leaves the document exactly as it was, with the holder's box. Its
// attachment files are deleted only after that transaction has committed, and only files that
// lie inside the documents folder of the shared drive: a register row naming a file elsewhere
// (a ".." in its path, another folder, a link leading out) keeps its file, and the refusal is
// reported.

#include <QtGlobal>

namespace docengine {

class ConversionEngine;

// EseScarr on the hidden article selection window `frmX`: `ap1` the code of the calling window
// (5 quotes "Cinque", 6 customer orders "Sei", 7 supplier orders "Sette", 4000 requests for
// supplier offers "Quattromila", 203 loyalty cards "Duecentotre", 602 activity reports
// "Seicentodue"), whose head list DatMov and rows DatMovv are used; `ap11` to `ap12` the range
// of keys (advanced during the run). Code 602 takes the range 0 to 0 and unloads every report
// of the window's list, which its caller has filtered by date. Quotes and cards are always
// deleted; the other documents when fulfilled (RUNDOC set), else they stay with message 256.
// An order whose RUNDOC is NULL has its open rows' stock effects undone (CancArtt) in its
// transaction; it stays whole when an undo is refused. A range in which a document was held
// by another workstation ends without message 43. `ChkIP` has no effect.
void EseScarr(ConversionEngine& frmX, int ap1, qlonglong& ap11, qlonglong ap12, int ChkIP);

}  // namespace docengine
