// The article window's "Calcola" tool: the inventory totals of the listed articles, and the
// refresh of the copies that each listed article keeps of its goods group, VAT rates and brand.
#include <QLabel>
#include <QSqlQuery>

#include "articles/frmPrdArt.h"
#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "core/windows/openers.h"
#include "docengine/documents.h"
#include "pickers/frmSqlXX.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

const QString kGestione = QStringLiteral("Gestione Articoli");

// A 0 counts as a value here; only Null, empty and all-blank text do not, so the code lookups also
// test that the number is above 0.
bool hasValue(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

// The listed articles' lots marked for the inventory, of every date: quantity and value.
void inventoryTotals(const db::RecordsetPtr& list, const QString& suffix, double& quantity,
                     double& value) {
  const QString lots = docengine::parcelTable(suffix);
  const QString sql = QStringLiteral("SELECT L.NUMERO, L.PREZZ_ACQU, L.QUANTITA, L.VALUTA FROM ") +
                      lots +
                      QStringLiteral(
                          " L INNER JOIN tbArticoli A ON L.NUMERO = A.NUMERO WHERE "
                          "L.NUMERO = ? AND A.INVENTARIO = 1 AND L.QUANTITA <> 0 "
                          "ORDER BY L.NUMERO");
  // One query runs per listed article, so the totals follow the list's own rows. The walk leaves
  // the cursor past the last row, and the caller has to bring it back.
  for (list->MoveFirst(); !list->eof(); list->MoveNext()) {
    QSqlQuery q = list->ActiveConnection()->exec(
        sql, {list->field(QStringLiteral("NUMERO")).Value().toLongLong()});
    while (q.next()) {
      const double lotQuantity = q.value(2).toDouble();
      quantity += lotQuantity;
      // A lot of 10 with PREZZ_ACQU 2.5 and VALUTA 1.2 adds 10 * (1.2 * 2.5) = 30. A Null in
      // either column reads as 0, so such a lot adds its quantity but no value.
      value += lotQuantity * (q.value(3).toDouble() * q.value(1).toDouble());
    }
  }
}

}  // namespace

// Asks for the operation in a modal dialog, then walks the window's list: option 1 only shows
// totals, option 2 rewrites the articles one by one. An error on either path is caught and
// reported before the recordset and the connection are closed.
void frmPrdArt::CalcolaArticoli() {
  const db::RecordsetPtr list = DatArticol->recordset();
  if (!list || !list->isOpen() || list->RecordCount() == 0) {
    ui::Dialogs::msgBox(core::DizionMsg(4), ui::vbInformation);
    return;
  }
  pickers::frmSqlXX d(this);
  db::ConnectionPtr varie;
  core::ErrObject err;
  try {
    d.setProperty("Tag", kGestione);
    d.vrf->setText(QStringLiteral("102"));
    d.Opt1_Click();
    if (core::session().QrySel) GridArt->setFocus();
    d.exec();
    // Tag is set before exec and compared after it: the run goes on only if the dialog left it as
    // it was.
    if (d.property("Tag").toString() != kGestione) return;
    ui::Hourglass wait;
    list->MoveFirst();
    if (d.chosenOption() == 1) {
      double quantity = 0, value = 0;
      inventoryTotals(list, suffix(), quantity, value);
      list->MoveFirst();
      // Rounding comes after the sum: three lots worth 0.334 give 1.002, so 1.00 at two decimals,
      // where rounding each lot first would give 0.99.
      value = core::Arrotonda(value, core::session().NumDec);
      Label52->setText(core::Format(quantity, QStringLiteral("#,###.#0")) + QStringLiteral(" - ") +
                       core::Format(value, QStringLiteral("#,###.#0")));
      Label52->show();
    } else if (d.chosenOption() == 2) {
      db::RecordsetPtr none;
      if (core::ApriDBAdo(nullptr, nullptr, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                          QString(), varie, none) != 0)
        return;
      for (; !list->eof(); list->MoveNext()) {
        const qlonglong number = list->field(QStringLiteral("NUMERO")).Value().toLongLong();
        // The recordset is a member, replaced for each article, so the code after the catch can
        // still reach the one in use when an error came.
        recsetclone = db::Recordset::create();
        recsetclone->Open(
            QStringLiteral("SELECT NUMERO, CODICE_MRC, PCPARTA, PCPARTV, CODICE_MRC1, NOFATMLT, "
                           "CODICE_IV1, PERC_IV1, PERC_IN1, CODICE_IVA, PERC_IVA, PERC_IND, "
                           "CODICE_MARC, CODICE_MARC1 FROM tbArticoli WHERE NUMERO = ?"),
            list->ActiveConnection(), db::adOpenKeyset, db::adLockPessimistic, {number});
        // An article removed meanwhile is skipped.
        if (recsetclone->eof()) continue;
        // A nonzero result ends the run for all the remaining articles; those already updated are
        // not undone here.
        if (core::BlockDBAdo(1, recsetclone, QString(), Bloccato) != 0) break;
        db::Recordset& a = *recsetclone;
        const QVariant group = a(QStringLiteral("CODICE_MRC")).Value();
        if (hasValue(group) && group.toLongLong() > 0) {
          QSqlQuery g = varie->exec(QStringLiteral("SELECT PCPARTA, PCPARTV, TIPO, NOFATMLT FROM "
                                                   "tbGrpMrc WHERE CODICE_MRC = ?"),
                                    {group.toLongLong()});
          if (g.next()) {
            // A group without offset accounts leaves the article without them.
            a(QStringLiteral("PCPARTA")) = QVariant();
            a(QStringLiteral("PCPARTV")) = QVariant();
            if (hasValue(g.value(0))) a(QStringLiteral("PCPARTA")) = g.value(0);
            if (hasValue(g.value(1))) a(QStringLiteral("PCPARTV")) = g.value(1);
            a(QStringLiteral("CODICE_MRC1")) = g.value(2);
            a(QStringLiteral("NOFATMLT")) = g.value(3);
          }
        }
        // Each row holds the article's code column, then the columns that receive PERC_IVA and
        // PERC_IND of that code: CODICE_IV1 fills PERC_IV1 and PERC_IN1. A blank or unknown code
        // skips its own pair only.
        const char* const vat[][3] = {{"CODICE_IV1", "PERC_IV1", "PERC_IN1"},
                                      {"CODICE_IVA", "PERC_IVA", "PERC_IND"}};
        for (const auto& v : vat) {
          const QVariant code = a(QString::fromLatin1(v[0])).Value();
          if (!hasValue(code) || code.toLongLong() <= 0) continue;
          QSqlQuery r = varie->exec(
              QStringLiteral("SELECT PERC_IVA, PERC_IND FROM tbAlqIva WHERE CODICE_IVA = ?"),
              {code.toLongLong()});
          if (!r.next()) continue;
          a(QString::fromLatin1(v[1])) = r.value(0);
          a(QString::fromLatin1(v[2])) = r.value(1);
        }
        const QVariant brand = a(QStringLiteral("CODICE_MARC")).Value();
        const db::RecordsetPtr brands = DatMarche->recordset();
        if (hasValue(brand) && brand.toLongLong() > 0 && brands && brands->isOpen()) {
          // Find searches onward from the current row, so without the return to the top a brand
          // lying before the last one found would be missed.
          brands->MoveFirst();
          brands->Find(QStringLiteral("Codice = ") + QString::number(brand.toLongLong()));
          if (!brands->eof())
            a(QStringLiteral("CODICE_MARC1")) =
                brands->field(QStringLiteral("CODICE_MARC")).Value();
        }
        a.Update();
      }
      list->MoveFirst();
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0) core::MsgErrore(err);
  if (recsetclone && recsetclone->isOpen()) {
    // An error between an assignment and Update leaves an edit pending; it is dropped here before
    // the recordset is closed.
    if (recsetclone->EditMode() != db::adEditNone) recsetclone->CancelUpdate();
    recsetclone->Close();
  }
  if (varie) varie->Close();
}

void registerArticleCalculation() {
  core::registerOpener(QStringLiteral("CalcolaArticoli"), [](QVariantList& args) {
    auto* w = qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>());
    // With no arguments value(0) is an invalid QVariant, the cast gives null and the open form
    // found under Uno is used; without that one either, nothing happens.
    if (!w) w = qobject_cast<frmPrdArt*>(core::formAperti().find(QStringLiteral("Uno")));
    if (w) w->CalcolaArticoli();
  });
}

}  // namespace articles
