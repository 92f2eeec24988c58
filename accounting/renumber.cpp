// CambNum: a posted document's new number carried into its entry, withholding and Intrastat
// records, open items and instalments.

#include <QSqlQuery>

#include "accounting/frmCtFV.h"
#include "accounting/postingrun.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "platform/ui/dialogs.h"

namespace accounting {

namespace ui = platform::ui;

namespace {

// What a document type code of the calling window posts: its cause, the kind condition of its
// instalments (the supplier table without one) and its Intrastat kind (none: left alone).
struct DocumentKind {
  // Drives the branches of CambNum: 2 finds the entry by FATTFORN instead of NUMDOC, and 34 skips
  // both the journal entry and the instalments. 0 stands for a code not listed in kindOf.
  int cause = 0;
  QString instalmentKind;  // CNT of tbSosp; empty with `supplier`: tbSospA
  bool supplier = false;
  QString intrastat;
};

// Codes are compared as trimmed text. The result is built on each call because code 38 takes its
// cause from the session rather than a constant.
DocumentKind kindOf(const QString& vrf) {
  const QString v = vrf.trimmed();
  core::Session& s = core::session();
  if (v == QLatin1String("10")) return {1, QStringLiteral("V"), false, QStringLiteral("F.V.")};
  if (v == QLatin1String("33")) return {33, QStringLiteral("R"), false, QStringLiteral("R.F.")};
  if (v == QLatin1String("16")) return {34, QString(), false, QString()};
  if (v == QLatin1String("11")) return {2, QString(), true, QStringLiteral("F.A.")};
  if (v == QLatin1String("14")) return {7, QStringLiteral("N"), false, QString()};
  if (v == QLatin1String("13")) return {8, QStringLiteral("A"), false, QStringLiteral("F.AC.")};
  if (v == QLatin1String("38"))
    return {s.AutoFattCod, QStringLiteral("X"), false, QStringLiteral("A.F.")};
  return {0, QString(), false, QString()};
}

// Null, empty and blank series all become the same empty string, so a change from null to "" does
// not count as a change.
QString seriesText(const QVariant& v) { return v.isNull() ? QString() : v.toString().trimmed(); }

}  // namespace

// Returns 0 when done, but also when nothing changes or the neighbour check refuses the number;
// after a refusal Mask0 still holds OldNum. Returns -1 when the journal entry is missing or
// already printed, or when an exception was caught. MyrdO must stand on the document being
// renumbered, since its columns decide which tables are touched.
qint16 frmCtFV::CambNum(qint32& OldNum, qint32& NewNum, QVariant& OldBis, QVariant& NewBis,
                        qint32& CodCF, QString& vrf, const db::RecordsetPtr& MyrdO,
                        QVariant& Mask0) {
  core::Session& s = core::session();
  // 1. Nothing changes.
  if (NewNum == OldNum && seriesText(NewBis) == seriesText(OldBis)) return 0;
  // Declared outside the try so that the handler can still reach it and roll back.
  std::unique_ptr<Run> run;
  try {
    db::Recordset& list = *MyrdO;
    // 2. The neighbouring document of the caller's list.
    const bool lowered = NewNum<OldNum, raised = NewNum> OldNum;
    // Every move through the list returns to this bookmark, because the later steps read the
    // document's own columns from the current row.
    const QVariant here = list.Bookmark();
    bool last = false;
    // Stepping forward once shows whether this is the last row: a raised number has no following
    // document to collide with, so the check is then skipped.
    list.MoveNext();
    last = list.eof();
    list.setBookmark(here);
    const bool check =
        s.NomeUtente.trimmed().compare(QLatin1String("SERVICE"), Qt::CaseInsensitive) != 0 &&
        list.RecordCount() > 1 && !(raised && last);
    if (check) {
      // Holds the old number until the check passes; NewNum replaces it only then.
      Mask0 = OldNum;
      const QString series = seriesText(list("NUMEROBIS").Value());
      bool found = false;
      qlonglong number = 0;
      QString neighbourSeries;
      // Reads number and series of the adjacent row, then goes back. At either end of the list
      // found is false and number keeps its earlier value, so found must be tested first.
      auto look = [&](bool previous) {
        previous ? list.MovePrevious() : list.MoveNext();
        found = !list.bof() && !list.eof();
        if (found) {
          number = list("NUMERO").toLongLong();
          neighbourSeries = seriesText(list("NUMEROBIS").Value());
        }
        list.setBookmark(here);
      };
      // Example: lowering 12 to 9 is refused if the previous row of the series is 10 (10 >= 9) and
      // accepted if it is 8. Raising 12 to 15 is refused if the next row is 15 (15 <= 15).
      if (lowered) {
        look(true);
      } else if (raised) {
        look(false);
      } else {
        // Only the series changes here: the previous row is kept if it bears the same number,
        // otherwise the next one is taken.
        look(true);
        if (!found || number != OldNum) look(false);
      }
      // A lowered number must stay above the previous document of the series, a raised one
      // below the next one (the same comparison both ways would refuse every raise).
      const bool conflict =
          found && neighbourSeries == series && (raised ? number <= NewNum : number >= NewNum);
      list.setBookmark(here);
      if (conflict) {
        inform(core::DizionMsg(114), ui::vbInformation);
        return 0;
      }
      Mask0 = NewNum;
      // The series stored in the list replaces the caller's value, and the conditions below select
      // rows by it.
      OldBis = series;
    }
    const DocumentKind kind = kindOf(vrf);
    const QString oldSeries = seriesText(OldBis);
    const QString newSeries = seriesText(NewBis);
    const QString seriesCondition =
        oldSeries.isEmpty() ? QString() : QStringLiteral(" AND NUMEROBIS = ?");
    // Must go with seriesCondition: both add something only when the old series is not empty, so
    // placeholders and values stay equal in number. The series is appended last, so its condition
    // has to follow those of the values passed in.
    auto withSeries = [&](QVariantList p) {
      if (!oldSeries.isEmpty()) p << oldSeries;
      return p;
    };
    // A column the list lacks gives a null value, which reads as 0 and so skips the step that
    // depends on it.
    auto header = [&](const char* column) {
      return list.fieldNames().contains(QLatin1String(column), Qt::CaseInsensitive)
                 ? list(column).Value()
                 : QVariant();
    };
    // Opened only after the neighbour check, so a refused number starts no transaction.
    run = std::make_unique<Run>(s.AnnoSuff, own_);
    Run& r = *run;
    // Rewrites the rows of `where` once they are locked for the transaction.
    auto rewrite = [&](const QString& table, const QString& set, const QVariantList& values,
                       const QString& where, const QVariantList& params) {
      // The SET values are bound before the WHERE values, matching the order of the placeholders
      // in the statement.
      core::writeLockedRows(r.cn, table, where, params, [&] {
        r.cn->Execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set +
                          QStringLiteral(" WHERE ") + where,
                      values + params);
      });
    };
    // Stays 0 for cause 34, which looks up no journal entry; its open items are then matched on
    // NUMREG 0.
    qlonglong numreg = 0;
    const bool withJournal = kind.cause != 34 && s.PNota;
    if (withJournal) {
      if (vrf.trimmed() == QLatin1String("12") || vrf.trimmed() == QLatin1String("8")) {
        r.commit();
        return 0;
      }
      // 5. The journal entry.
      const QString by = kind.cause == 2 ? QStringLiteral("NUMCAUS = 2 AND RTrim(FATTFORN) = ?")
                                         : QStringLiteral("NUMCAUS = ? AND RTrim(NUMDOC) = ?");
      // Cause 2 is written into the condition itself, so only the number is bound. For cause 1 and
      // number 57 the values are 1 and "57", the number as text.
      QVariantList params;
      if (kind.cause != 2) params << kind.cause;
      params << QString::number(OldNum);
      QSqlQuery q = r.cn->exec(QStringLiteral("SELECT NUMREG, STAMPIVA FROM ") + r.tPN +
                                   QStringLiteral(" WHERE ") + by + seriesCondition +
                                   QStringLiteral(" ORDER BY NUMREG LIMIT 1"),
                               withSeries(params));
      if (!q.next()) {
        inform(core::DizionMsg(105), ui::vbInformation);
        // Nothing has been written yet; the commit just ends the run before leaving.
        r.commit();
        return -1;
      }
      numreg = q.value(0).toLongLong();
      // A non-zero STAMPIVA blocks the renumbering before any table is changed.
      const bool printed = q.value(1).toLongLong() != 0;
      q.finish();
      if (printed) {
        inform(core::DizionMsg(107), ui::vbQuestion + ui::vbOKOnly);
        r.commit();
        return -1;
      }
      // 6. The entry carries the new number and series.
      if (kind.cause == 2)
        rewrite(r.tPN, QStringLiteral("FATTFORN = ?, NUMDOC = '0', NUMEROBIS = ?"),
                {QString::number(NewNum), newSeries}, QStringLiteral("NUMREG = ?"), {numreg});
      else
        rewrite(r.tPN, QStringLiteral("NUMDOC = ?, NUMEROBIS = ?"),
                {QString::number(NewNum), newSeries}, QStringLiteral("NUMREG = ?"), {numreg});
      // 7. Withholding records of a purchase.
      if (kind.cause == 2 && header("RITENUTA").toInt() != 0)
        rewrite(r.tRitAcc, QStringLiteral("NUMFATT = ?, NUMEROBIS = ?"), {NewNum, newSeries},
                QStringLiteral("MovFatt = ? OR MovPag = ?"), {numreg, numreg});
      // 8. Intrastat records.
      if (header("CEE").toInt() != 0 && header("CODCAUSINT").toInt() != 0 &&
          !kind.intrastat.isEmpty())
        rewrite(r.tIntra, QStringLiteral("NUMDOC = ?, NUMEROBIS = ?"), {NewNum, newSeries},
                QStringLiteral("TipoDoc = ? AND NumDoc = ?") + seriesCondition,
                withSeries({kind.intrastat, OldNum}));
    }
    if (kind.cause == 34 || withJournal) {
      // 9. Open items.
      if (header("GESTPART").toInt() != 0)
        rewrite(r.tPartite, QStringLiteral("NUMDOC = ?, NUMEROBIS = ?"), {NewNum, newSeries},
                QStringLiteral("SOGGETTO = ? AND CODICE_CF = ? AND NUMDOC = ?") + seriesCondition +
                    QStringLiteral(" AND (NUMCAUS = ? OR (NUMCAUS = 0 AND RTrim(NOTE) = ?)) AND "
                                   "NUMREG = ?"),
                withSeries({vrf.trimmed() == QLatin1String("11") ? 1 : 0, CodCF, OldNum}) +
                    QVariantList{kind.cause, core::DizionMsg(1257).trimmed(), numreg});
    }
    // 10. Instalments.
    if (kind.cause != 34) {
      // This step does not depend on withJournal, so instalments are renumbered even when the
      // session keeps no journal.
      const QString table = kind.supplier ? r.tSospA : r.tSosp;
      QString where = QStringLiteral("NUMERO = ?") + seriesCondition;
      QVariantList params = withSeries({OldNum});
      if (!kind.instalmentKind.isEmpty()) {
        where = QStringLiteral("CNT = ? AND ") + where;
        // CNT is put in front of the condition, so its value must come first too. Code 10, number
        // 57, series A gives the values V, 57, A.
        params.prepend(kind.instalmentKind);
      }
      rewrite(table, QStringLiteral("NUMERO = ?, NUMEROBIS = ?"), {NewNum, newSeries}, where,
              params);
    }
    // All the rewrites share this one transaction, so the tables take the new number together or
    // not at all.
    r.commit();
    return 0;
  } catch (const std::exception& e) {
    // Still null if the exception came from the list checks or from opening the run, when there is
    // nothing to roll back.
    if (run) run->fail();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. CambNum()"));
    return -1;
  }
}

}  // namespace accounting
