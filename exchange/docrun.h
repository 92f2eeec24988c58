#pragma once
// The document exchange run: a stored document layout (tbDImEx with its head fields tbDImExx
// and body fields tbDImExx1) moves documents of one kind between the company's document tables
// and a text file. ElabImpExpDoc makes the set-up checks in their order (each failing one
// shows its message and ends the run) and exports a range of documents; ElabExpDoc (the
// opener of the same name) exports the current supplier order of an orders window.
//
// The file is Windows-1252 with CR LF line ends. A document is a head line, opened by the
// layout's document separator, followed by one line per row; TESTCORP writes the head values
// on every row line instead, INTESTT adds the lines of the field names. A field is written
// only when it names a column of the kind's tables or a pseudo-field: any other stops the run
// before the file is touched (error 3265 naming it).

#include <QString>
#include <QStringList>

#include "exchange/dockinds.h"

class QTextEdit;

namespace platform::db {
class DataControl;
}

namespace exchange {

// The run modes.
constexpr int kRunFromWindow = 0;
constexpr int kRunStagingReload = 1;
constexpr int kRunOneDocument = 7;

struct DocRun {
  int mode = kRunFromWindow;
  bool staging = false;
  bool import = false;
  int kind = -1;
  QTextEdit* status = nullptr;  // run mode 0: the window's status box
  MandatoryLists mandatory;
  PseudoNames names;
  qlonglong documentKey = 0;  // run mode 7
  QString documentNumber;     // run mode 7; the path written when PathDoc2 is set
  qlonglong layout = 0;       // tbDImEx.NUMERO
  QString yy;                 // the working year's two digits
  // The list that the export range is asked on (its rows make the range dialog available).
  platform::db::DataControl* list = nullptr;
};

// What a run did: the lines written, and whether it went through to its end.
struct DocRunResult {
  int lines = 0;
  bool complete = false;
  QString path;  // the file written
};

DocRunResult ElabImpExpDoc(DocRun& run);

// The required names: the count of the layout's fields named by the 20 slots (the body also
// counts every "** RIFOCF **") against the number of non-empty slots; a shortfall shows
// message 38 (head) or 39 (body) with the list and gives -1.
int VerifCmpOb(const QStringList& required, const QStringList& fields);
int VerifCmpOb1(const QStringList& required, const QStringList& fields);

// Registers the opener ElabExpDoc (caller window, kind text).
void registerDocumentRun();

}  // namespace exchange
