// The article of a code found or created for the imports (ConversionEngine::NewArt).
#include <QSqlQuery>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// Both the lookup and the empty recordset used for the insert select these columns, so a field
// that NewArt sets or reads back must be listed here.
const QString kArticleColumns = QStringLiteral(
    "NUMERO, CODICE, DESCRIZION, DATA_ACQUI, QUANT_RIOR, DIST, REVV, VALUTA_TIP, INVENTARIO, "
    "UNITA_MIS0, UNITA_MIS1, FATTMOLTP, UNITA_MIS2, CODICE_IVA, PERC_IVA, CODICE_IV1, PERC_IV1, "
    "VALUTA, CODDS, CODDSSP, CODDSVR, LARGHEZZA, PROFONDITA, ALTEZZA, PESOLORDO");

// The article of `code` read into `rs` on `cn` (at its end when there is none).
void readArticle(const db::ConnectionPtr& cn, db::RecordsetPtr& rs, const QString& code) {
  // The pointer is the caller's own, so a recordset created here is handed back, and an open one
  // is closed before it is used for the new query.
  if (!rs) rs = db::Recordset::create();
  if (rs->isOpen()) rs->Close();
  rs->Open(QStringLiteral("SELECT ") + kArticleColumns +
               QStringLiteral(" FROM tbArticoli WHERE CODICE = ") + db::sql::quoteText(code) +
               QStringLiteral(" LIMIT 1"),
           cn, db::adOpenKeyset, db::adLockPessimistic);
}

bool onRow(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->bof() && !rs->eof(); }

}  // namespace

// True means the code can be used, false that it was refused, declined or failed. An empty apcod
// is replaced by a generated code, which stays in it even when the result is false. For an
// existing article, ap0 0 refuses it, 2 also rewrites its description, and other values accept it
// as it is.
bool ConversionEngine::NewArt(int ap0, QString& apcod, const QString& apdes, bool distbase,
                              const QVariant& CodDis, const QVariant& Revis,
                              db::RecordsetPtr& recsetclone, const db::RecordsetPtr& Myrd,
                              bool Simulaz) {
  ui::Hourglass busy;
  try {
    const core::Session& s = core::session();
    // The connection comes from recsetclone, so the caller must pass a recordset that already
    // exists.
    const db::ConnectionPtr cn = recsetclone->ActiveConnection();
    bool generated = false;
    if (apcod.trimmed().isEmpty()) {
      QSqlQuery q = cn->exec(QStringLiteral("SELECT MAX(NUMERO) AS MAXNUMERO FROM tbArticoli"));
      // On an empty table MAX yields NULL, which converts to 0. With a highest NUMERO of 41 and
      // the prefix "A" the code becomes "A42"; with no articles it is "A1".
      const qlonglong highest = q.next() ? q.value(0).toLongLong() : 0;
      apcod = s.AutoCda + QString::number(highest + 1);
      generated = true;
    }
    readArticle(cn, recsetclone, apcod);
    if (onRow(recsetclone)) {
      if (generated)
        ui::Dialogs::msgBox(core::DizionMsg(159), ui::vbInformation, ui::Dialogs::programTitle());
      if (ap0 == 0) return false;
      if (ap0 == 2 && !Simulaz &&
          core::AggRecAdo(1, recsetclone, QStringLiteral("DESCRIZION"), apdes) != 0)
        return false;
      return true;
    }
    // A simulation ends before the question and the insert, so it returns true with recsetclone on
    // no row.
    if (Simulaz) return true;
    if (generated && ui::Dialogs::msgBox(core::DizionMsg(3), ui::vbYesNo + ui::vbQuestion,
                                         ui::Dialogs::programTitle()) != ui::vbYes)
      return false;
    // The article and its stock rows are written together or not at all.
    QStringList suffixes;
    if (Myrd && Myrd->isOpen() && Myrd->RecordCount() > 0)
      for (Myrd->MoveFirst(); !Myrd->eof(); Myrd->MoveNext()) {
        const QString code = Myrd->field(QStringLiteral("CODICE")).toString().trimmed();
        // Code "1" becomes the empty suffix and the others stay as they are: rows "1" and "2" give
        // "" and "2". Without rows in Myrd the list stays empty.
        suffixes << (code == QLatin1String("1") ? QString() : code);
      }
    qlonglong number = 0;
    {
      db::TransactionScope tx(cn);
      auto rs = db::Recordset::create();
      // LIMIT 0 fetches no article but still supplies the columns that AddNew fills.
      rs->Open(
          QStringLiteral("SELECT ") + kArticleColumns + QStringLiteral(" FROM tbArticoli LIMIT 0"),
          cn, db::adOpenKeyset, db::adLockOptimistic);
      rs->AddNew();
      db::Recordset& r = *rs;
      r(QStringLiteral("CODICE")) = apcod;
      r(QStringLiteral("DESCRIZION")) = apdes.isEmpty() ? core::DizionMsg(880) : apdes;
      r(QStringLiteral("DATA_ACQUI")) = s.DataLogin;
      r(QStringLiteral("QUANT_RIOR")) = 1;
      r(QStringLiteral("VALUTA_TIP")) = s.ValutaPrdf.left(12).trimmed();
      r(QStringLiteral("INVENTARIO")) = 1;
      r(QStringLiteral("DIST")) = distbase ? QStringLiteral("1") : QStringLiteral("0");
      for (const char* unit : {"UNITA_MIS0", "UNITA_MIS1", "UNITA_MIS2"})
        r(QString::fromLatin1(unit)) = s.UmArt.left(4);
      r(QStringLiteral("FATTMOLTP")) = 1;
      r(QStringLiteral("CODICE_IVA")) = s.IvaCod;
      r(QStringLiteral("CODICE_IV1")) = s.IvaCod;
      r(QStringLiteral("PERC_IVA")) = double(s.PercIva);
      r(QStringLiteral("PERC_IV1")) = double(s.PercIva);
      r(QStringLiteral("VALUTA")) = 1;
      r(QStringLiteral("CODDS")) = CodDis;
      r(QStringLiteral("REVV")) = Revis;
      rs->Update();
      // NUMERO is not assigned above, so it is read back after Update and before Close; the stock
      // rows need it.
      number = r(QStringLiteral("NUMERO")).toLongLong();
      rs->Close();
      addStockRows(*cn, suffixes, number);
      tx.commit();
    }
    // The insert used its own recordset, so recsetclone is read again to stand on the new article.
    readArticle(cn, recsetclone, apcod);
    return true;
  } catch (const std::exception& e) {
    core::MsgErrore(core::ErrObject::from(e));
    return false;
  }
}

}  // namespace docengine
