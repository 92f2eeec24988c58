#pragma once
// The posting engine of documents: a sales or purchase document (invoice, accompanying
// invoice, credit note, receipt, self-invoice, daily cash takings) posted to the general
// journal, the VAT registers and the open items. It has no window: a caller creates an
// instance for its run and calls its procedures by name.
//
// A document without an entry gets GestPNota (the entry head from the posting cause, its
// template lines with zero amounts, the VAT protocol) and then GestPNota1 (the entry completed
// from the document). A document posted before gets GestPNota1 alone, which replaces what an
// earlier run generated.
//
// Transactions. The two calls of one document are one transaction across the journal
// (CONTABPN), the open items (ANNI) and the protocol of the document header: a caller that
// holds a transaction reaching those catalogs has the posting write in it (its commit or
// rollback decides); otherwise the instance begins one in GestPNota, keeps it open for the
// GestPNota1 that follows, and commits it when GestPNota1 has written everything (or when the
// instance ends without a GestPNota1). A database error, a refused lock or a missing line to
// complete rolls all of it back, gives the document header its protocol back and returns
// Failed. The VAT protocol is taken inside that transaction, per register and year, so
// postings at the same moment get consecutive numbers and a rolled-back posting gives its
// number back.

#include <QString>
#include <QVariant>
#include <memory>

#include "platform/db/fwd.h"

namespace accounting {

enum class PostingStatus {
  Posted,     // the entry was written
  Unchanged,  // nothing to do: a blocked entry, one printed in the VAT register, cause 34
  Failed,     // stopped (message shown); nothing of the call was kept
};

class frmCtFV {
 public:
  frmCtFV();
  ~frmCtFV();
  frmCtFV(const frmCtFV&) = delete;
  frmCtFV& operator=(const frmCtFV&) = delete;

  // Opens the journal entry of posting cause `ap2` (apX 5: the settlement of a counterparty,
  // cause 3 or 4). `ap0` the document number (-1 or -2 for a bank cause without series),
  // `ap00` the document date, `ap01` the registration date, `totxxx` the amount of a bank or
  // settlement cause (out for causes 9 and 34: 0 when the day's entry existed), `Abbuono` a
  // settlement's rounding discount, `cntrlPC` the account of the first bank line, `Notee` the
  // head's note, `Rettif` an adjustment, `MyrdO` the document header (its NUMEROPROT receives
  // the protocol; the caller saves the header), `DtloginAnn0` the two-digit journal year
  // (empty: the working year).
  PostingStatus GestPNota(qint16& apX, qint32& ap0, QString& ap00, QString& ap01, qint16& ap2,
                          qint32& CodCF, qint32& codpag, double& totxxx, QVariant& Abbuono,
                          QString& cntrlPC, QString& Notee, qint16& Rettif,
                          const platform::db::RecordsetPtr& MyrdO, QString& DtloginAnn0);

  // Completes the entry of the document: the VAT register rows, the amount of every line, the
  // counterparty, withholding, charges, CONAI, deposit and rounding-discount lines, the head's
  // totals and the open items. `totxxx` and `totiva` enter as the document's totals and return
  // the totals posted; for a purchase document the header's NUMEROPROT receives the entry's
  // protocol. The rows recordset is read from its first row and left on it.
  PostingStatus GestPNota1(qint32& ap0, QString& ap00, qint16& ap2, qint32& CodCF, QString& Nomcf,
                           qint32& codpag, double& totxxx, double& totiva,
                           const platform::db::RecordsetPtr& MyrdO,
                           const platform::db::RecordsetPtr& MyrdOO, qint16& apAnaTes,
                           QString& DtloginAnn0);

  // Carries a document's new number `NewNum` or series `NewBis` into what its posting wrote:
  // the journal entry head, the withholding and Intrastat records, the open items and the
  // instalments, after checking the new number against the neighbouring document of the
  // caller's list `MyrdO` (standing on the document; message 114 refuses it, except for the
  // user "SERVICE"). `vrf` is the document type code of the calling window, `Mask0` the
  // caller's number field (given the number the document keeps). One transaction: a row held
  // by another workstation or an error leaves everything as it was. Credit notes ("14") have
  // no Intrastat kind: their Intrastat records keep their number. Returns -1 when the entry
  // is missing (105), printed in the VAT register (107) or an error occurred, else 0.
  qint16 CambNum(qint32& OldNum, qint32& NewNum, QVariant& OldBis, QVariant& NewBis, qint32& CodCF,
                 QString& vrf, const platform::db::RecordsetPtr& MyrdO, QVariant& Mask0);

  struct Run;

 private:
  // GestPNota's transaction, kept open for the GestPNota1 of the same document.
  std::unique_ptr<Run> pending_;
  // The instance's own connection to the journal's catalogs, for the postings of its run.
  platform::db::ConnectionPtr own_;
};

}  // namespace accounting
