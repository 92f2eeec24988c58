#pragma once
// The conversion engine: the non-visual part of the article selection window that turns the
// rows of a source document into rows of a target document and posts their stock effects
// (article stock totals, parcels, dated commitments, last sale prices), marks the source
// rows and header and brings the totals of both documents up to date (MovInvv).
//
// A converting window creates a ConversionEngine, prepares it with ApriSeekA, fills a
// ConversionSource with what it shows and calls MovInvv. A run is one transaction on one
// connection of its own that carries every cursor and write of the run, with the catalogs
// of the source and target attached: either everything the run wrote is committed, or
// nothing is (the error box names the step it stopped at) and the caller saves nothing.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/db/fwd.h"

namespace docengine {

// What a converting window offers the engine, by the names its controls have there.
struct ConversionSource {
  platform::db::DataControl* DatMov = nullptr;    // header; its current record is the source
  platform::db::DataControl* DatMovv = nullptr;   // the rows of that document
  platform::db::DataControl* DatTracc = nullptr;  // traceability rows, where the window has them
  platform::db::DataControl* DatNote = nullptr;
  QString Caption;
  QString Tag;  // the window's mode text ("Ordini Cliente", "Preventivi" ...)
  QString vrf;  // the window's own document type code
  // The entries of the "Deposito" combo of the command bar (band "Principale"), each
  // beginning with the deposit's code; a window without the tool cannot have articles
  // created.
  bool DepositoTool = false;
  QStringList Deposito;
  // Captions of the rows grid's columns (GridMovv), for the dimensions row.
  QStringList GridMovvCaptions;
};

// The windows of new documents that conversions fill: mode 1 the window named "Due", modes 6
// and 7 the window named "Nove". Each offers the engine what a source window offers (its
// current document is converted and the new document is added to its header and rows
// tables) and is reached through the opener registry: its area registers it by name, and
// the engine asks the opener for the window. Without one those modes end in the error box.
void registerNewDocumentWindow(const QString& name, std::function<ConversionSource*()> window);
// The window registered under `name`, or nullptr.
ConversionSource* newDocumentWindow(const QString& name);

// The hidden work instance of the article selection window, as a class of its own.
class ConversionEngine {
 public:
  ConversionEngine();
  ~ConversionEngine();
  ConversionEngine(const ConversionEngine&) = delete;
  ConversionEngine& operator=(const ConversionEngine&) = delete;

  // Prepares the instance: DatSeekA, DatSeekA1 and DatSeekA0 opened on the company's
  // ARTICOLI, the deposit suffix written into vrf8. A non-empty `sql` replaces the
  // one-article statement of DatSeekA (the picker's own hidden instances); `rs` is for the
  // picker's own use. The converting callers pass both empty. Returns 0, or -1 after the
  // failure was reported.
  int ApriSeekA(const QString& suffix, const QString& sql, int mode,
                const platform::db::RecordsetPtr& rs);

  // Finds the article of code `apcod` or creates it, without showing a window. An empty code
  // becomes AutoCda + the highest article number + 1 (after the question of message 3). An
  // existing code: mode 0 false, mode 1 true, mode 2 true after its description became
  // `apdes`. A new article takes the defaults of the session (message 880 as description when
  // `apdes` is empty) and a stock row in the deposit of every row of `Myrd` (CODICE), all in
  // one transaction. `recsetclone` gives the connection (any open recordset on ARTICOLI) and
  // comes back on the article's row. A simulation writes nothing and is true when the article
  // exists in modes 1 and 2 or could be created.
  bool NewArt(int ap0, QString& apcod, const QString& apdes, bool distbase, const QVariant& CodDis,
              const QVariant& Revis, platform::db::RecordsetPtr& recsetclone,
              const platform::db::RecordsetPtr& Myrd, bool Simulaz);

  // Converts the rows of frmX's document into the target (Myrd1 header, Myrd2 rows of the
  // table TabMyrd2 on Mydb). `ap0` comes back rewritten for modes 3, 4, 5 and 41. Returns 0
  // when the run was committed (also when it stopped in an orderly way before writing
  // anything, with its message), -1 when it failed and nothing was written.
  int MovInvv(int& ap0, ConversionSource*& frmX, platform::db::ConnectionPtr& Mydb,
              platform::db::RecordsetPtr& Myrd1, platform::db::RecordsetPtr& Myrd2,
              const QString& TabMyrd2, const platform::db::RecordsetPtr& MyrdT, double coeffmltp,
              int perfcorr, const QString& vrf, int NoteSiNo, int EsclSiNo, int LogFile);

  // The cursors of the window (their recordsets are the run's while a run is under way).
  platform::db::DataControl* DatSeekA;   // article joined with its stock row
  platform::db::DataControl* DatSeekA1;  // parcels
  platform::db::DataControl* DatSeekA0;  // dated commitments
  platform::db::DataControl* DatSeekD;   // bills of materials
  platform::db::DataControl* DatSeekDD;
  QString vrf7;  // customer whose last sale prices are recorded (0 or empty: none)
  QString vrf8;  // deposit suffix
  QString vrf3;  // code written into last sale prices
  QString Tag;   // "0" while a run is under way
  // The check tools of the window's toolbar and its language combo.
  bool Note = false;
  bool Materiali = false;
  bool DistintaBase = false;
  bool ContoLav = false;
  int Lingua = 0;  // "Default", "Inglese", "Francese", "Tedesco", "Spagnolo"
  // The rich text of the window: a long text cut into lines of the given width.
  QString RichTextBox1;
  static QStringList RichTextBox_FrmTxt(const QString& text, int width);
  // The hidden notes editor "Note Distinta" as a line cutter: the text wrapped as
  // RichTextBox_FrmTxt wraps it, to the editor's 58 characters (Courier New 8 in a box 5640
  // twips wide) unless told otherwise, each apostrophe turned into a back-quote, so that no
  // line carries a quote into the statements and prints that read it.
  static constexpr int kNoteLineWidth = 58;
  static QStringList noteLines(const QString& text, int width = kNoteLineWidth);
  // The main window's progress bar (value 0 to 100); not set: no progress shown.
  std::function<void(int)> progress;
  // The step text the run reached (shown by the error box after a failure).
  QString stepText() const;
  // The connection of this instance's stock postings outside a run (openStockPosting), kept
  // from one posting to the next with its attached catalogs and its lock-registry session,
  // so that a window's lines do not open a connection each; `postingKey` is the connection
  // string it was opened with. A posting that failed drops it.
  platform::db::ConnectionPtr postingConnection;
  QString postingKey;
  // The company's ANNI catalog, where a line reads the CONAI materials, kept in the same way;
  // `anniPath` is the file it was opened on.
  platform::db::ConnectionPtr anniConnection;
  QString anniPath;
  // `sql` (none: the catalog only) opened on the kept ANNI connection, which is opened first
  // when it is not. A caller that runs MovInvv inside a transaction of its own opens it before
  // that transaction, so that an unreachable catalog is met while it holds no lock and the run
  // opens no catalog while it holds its write locks. Returns 0, or -1 after the failure was
  // reported (the kept connection dropped).
  int openMaterials(const QString& sql, platform::db::RecordsetPtr& rs);

 private:
  struct Impl;
  std::unique_ptr<Impl> d;
};

}  // namespace docengine
