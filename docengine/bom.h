#pragma once
// Bills of materials put into documents, by the article selection window (its hidden work
// instance, ConversionEngine): the components of an article posted as stock movements with a
// row each (EsegueDist), the head of a production movement (EsegueDistMv), the components as
// plain rows without stock effect (MaterDist) and the article's note or its bill's note as
// text rows (NoteDist).
//
// An article's bill is its tbDist head and its tbDistt components (ARTICOLI); a component is
// in force while its DATA2 is blank, and only components in force are read.
//
// Stock postings run on one connection (ARTICOLI, with the catalog of the receiving document
// attached) and its transaction: inside a conversion run on the run's connection, whose
// transaction they join (a failure then ends the run, which takes everything back); called on
// a connection without a transaction, the posting is one transaction of its own, committed at
// its end or taken back whole after the error box.

#include <QString>
#include <QVariant>

#include "platform/db/fwd.h"

namespace docengine {

class ConversionEngine;

// EsegueDist: mode 2 posts every component of the article number `RifArt` (the tool
// "Conto Lav." of the article selection window), mode 10 writes one row of the article whose
// code is `RifArt` without changing stock (the produced article of a production run, with the
// variants of the current row of `MyrdRifVar`), mode 11 unloads every component of the article
// number `RifArt` (the components of the produced article). `Tip` is the stock direction: "C"
// load, "S" unload (assemblies are expanded one level), anything else writes rows without
// changing quantities. `quam` is the quantity of the parent article (of the article itself in
// mode 10). The rows go into `MyrdM2` for the head `MyrdM1` (its NUMERO_DOC and DATA); both
// are written on their own connection, which must be `cn` for them to join the posting.
// `recsetclone` is the work cursor of an assembly's components (opened when not given). `Clf`
// is passed empty. A component whose article is missing is shown (message 253) and skipped.
void EsegueDist(ConversionEngine& frmX, int oprz, const QString& Tip, const QString& Clf,
                double quam, const QVariant& RifArt, const platform::db::RecordsetPtr& MyrdRifVar,
                const platform::db::RecordsetPtr& MyrdM1, const platform::db::RecordsetPtr& MyrdM2,
                platform::db::RecordsetPtr& recsetclone, const platform::db::ConnectionPtr& cn);

// EsegueDistMv: adds the head of a production movement to `MyrdM1` (the movement heads of the
// working year), for the warehouse causal `codcaus` (12 load, 11 unload) and its description,
// dated `DataMv`, on the source document's deposit, referring to the source document `RifMv`
// ("PL" in `RifCL`). The head is numbered after the highest number of the movement table as
// the head's connection sees it, so two heads of one run get two numbers. `rifLotto` has no
// effect. Returns 0 with the recordset on the new head, -1 when it was not written.
int EsegueDistMv(int codcaus, const QString& descaus, const QString& DataMv,
                 const platform::db::RecordsetPtr& MyrdM1, const QVariant& Deposito,
                 const QString& rifLotto, const QString& RifMv, const QString& RifCL);

// MaterDist: writes the components of the article current in frmX.DatSeekA as rows of the
// document (`Myrd` head, `MyrdD` rows), without stock meaning: each component's quantity times
// `parentQuantity` (the QUANTITA of the line the article was written as). `dolly2` -1 inserts
// each row after the current one (the components follow the chosen line in bill order), 0
// appends them. `vrf` is the document type code ("3002" from the conversion engine).
void MaterDist(ConversionEngine& frmX, const platform::db::RecordsetPtr& Myrd,
               const platform::db::RecordsetPtr& MyrdD, int dolly2, const QString& vrf,
               double parentQuantity);

// NoteDist: with the tool "Note" on, the article's NOTE (first 50 characters) as one row;
// otherwise the note of the article's bill in the language of the tool "Lingua", cut into
// lines, one row per line up to the first empty one. The stored note is never changed.
void NoteDist(ConversionEngine& frmX, const platform::db::RecordsetPtr& Myrd,
              const platform::db::RecordsetPtr& MyrdD, int dolly2, const QString& vrf);

// The width of the lines a bill's note is cut into (a row's description).
constexpr int kNoteLineWidth = 50;

}  // namespace docengine

namespace docengine {

// A connection for a stock posting outside a conversion run: the company's ARTICOLI (the
// connection string of frmX.DatSeekA when it has one) with the catalogs of `documents`
// attached, so that stock, parcels, commitments and those documents change in one transaction.
platform::db::ConnectionPtr openStockPosting(ConversionEngine& frmX,
                                             const QList<platform::db::RecordsetPtr>& documents);

// Removes the current parcel of `parcels` when it holds nothing on hand, ordered or
// committed, with its dated commitments (BlockDB0), and reads the parcels again. True when it
// went. A refused commitment write throws conversion::RunStopped (the holder was shown).
bool removeEmptyParcel(const QString& suffix, qlonglong article,
                       const platform::db::ConnectionPtr& cn, platform::db::Recordset& parcels,
                       platform::db::RecordsetPtr& commitments);

// The same table as `rs` writes, named for the posting connection `cn`.
QString postingTable(const platform::db::ConnectionPtr& cn, const platform::db::Recordset& rs);

}  // namespace docengine
