/*
 * Carries the chosen row of the last-sales list into the line fields of the article selection
 * window. Depending on the session's NoFatMlt, the quantity is first multiplied by the factors in
 * the grid, and those factors are saved into the article row. The window's own quantity handlers
 * run next, then the values of the sale are written over the boxes, and CalcTot comes last so that
 * it works on the final values. The list's recordset must already stand on the chosen row.
 */
#include "pickers/artmgupv_write.h"

#include <QLabel>
#include <QLineEdit>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "docengine/documents.h"
#include "pickers/artmgupv.h"
#include "pickers/selectionwindow.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The grid columns of the three factors and the article columns they are kept in.
struct FactorColumn {
  int column;
  const char* articleField;
};
const FactorColumn kFactorColumns[] = {{7, "VALORE1"}, {8, "VALORE2"}, {9, "PESONETTO"}};

// Text that does not convert to a number counts as 0 instead of stopping the transfer.
double boxNumber(const ui::MaskEdBox* box) {
  bool ok = false;
  const double v = core::CDblNum(box->Text().trimmed(), &ok);
  return ok ? v : 0;
}

// The factors saved into the article row: through the list's recordset when it writes back
// to tbArticoli, as one UPDATE of the article otherwise (a list joined with the stock
// totals). The window's own lock on the row leaves the values pending for its save.
void saveFactors(SelectionWindow& w, const QList<std::pair<QString, double>>& values,
                 int& lockFlag) {
  const db::RecordsetPtr art = w.DatSeekA->recordset();
  if (art->isUpdatable()) {
    const bool locked = w.articleLocked || lockFlag != 0;
    int flag = 0;
    // A refused lock drops the factors here; the caller is not told and still goes on with the
    // multiplied quantity.
    if (!locked && core::BlockDBAdo(1, art, QString(), flag) != 0) return;
    for (const auto& [field, value] : values) (*art)(field) = value;
    if (!locked) {
      art->Update();
      core::BlockDBAdo(1, art, QString(), flag);
    }
    return;
  }
  QStringList sets;
  QVariantList params;
  // Placeholders and parameters must keep the same order, with the article number last. Factors 2
  // and 0.5 for VALORE1 and PESONETTO give "VALORE1 = ?, PESONETTO = ?" with the parameters 2,
  // 0.5, NUMERO.
  for (const auto& [field, value] : values) {
    sets << field + QStringLiteral(" = ?");
    params << value;
  }
  const QVariant article = art->field(QStringLiteral("NUMERO")).Value();
  params << article;
  const db::ConnectionPtr cn = db::Connection::pooled(w.DatSeekA->ConnectionString());
  core::writeLockedRows(
      cn, QStringLiteral("tbArticoli"), QStringLiteral("NUMERO = ?"), {article}, [&] {
        cn->Execute(QStringLiteral("UPDATE tbArticoli SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE NUMERO = ?"),
                    params);
      });
}

}  // namespace

void writeLastSale(LastSalesPicker& p, QWidget* selection, bool markup, int& lockFlag) {
  auto* w = dynamic_cast<SelectionWindow*>(selection);
  // Checked first, so a window of another type raises error 438 before a field or row is touched.
  if (!w)
    throw core::RuntimeError(438, QStringLiteral("Object doesn't support this property or method"));
  const core::Session& s = core::session();
  const ui::Hourglass hourglass;
  const db::RecordsetPtr uv = p.DatUV()->recordset();
  auto sold = [&](const char* column) { return uv->field(QString::fromLatin1(column)).Value(); };
  const ui::DataGridColumns& grid = p.GridUV()->Columns();
  // An empty quantity ends the whole call, not just this block: no price is copied either.
  if (s.NoFatMlt < 2) {
    // The quantity times the factors of the sale (1 with a tare), plus the tare.
    if (w->MaskEdBox1->Text().trimmed().isEmpty()) return;
    // Quantity 10 with factors 2 and 3 gives 60. With a tare of 5 the typed quantity is replaced
    // by 1, which gives 1 x 2 x 3 + 5 = 11. A hidden MaskEdBox17 counts as no tare.
    const bool tare = w->MaskEdBox17->isVisibleTo(w) && boxNumber(w->MaskEdBox17) > 0;
    double q = tare ? 1 : boxNumber(w->MaskEdBox1);
    QList<std::pair<QString, double>> factors;
    for (const FactorColumn& f : kFactorColumns) {
      const QVariant v = grid[f.column].Value();
      // Skipping a null, blank or zero factor amounts to a factor of 1; a 0 let through would turn
      // the product into 0 and be saved into the article.
      if (v.isNull() || v.toString().trimmed().isEmpty() || v.toDouble() == 0) continue;
      factors << std::pair{QString::fromLatin1(f.articleField), v.toDouble()};
      q *= v.toDouble();
    }
    if (!factors.isEmpty()) saveFactors(*w, factors, lockFlag);
    if (tare) q += boxNumber(w->MaskEdBox17);
    w->MaskEdBox1->setText(core::CStrNum(q));
  }
  // The handlers run before the prices are written, so whatever they put into those boxes is
  // replaced by the values of the sale. The second one is called only while the article list
  // stands on a row.
  w->MaskEdBox1_GotFocus();
  const db::RecordsetPtr art = w->DatSeekA->recordset();
  if (art && !art->bof() && !art->eof()) w->MaskEdBox1_LostFocus();
  w->MaskEdBox2->setText(core::CStrNum(sold("PREZZ_LIST").toDouble()));
  w->MaskEdBox3->setText(core::CStrNum(sold("SCON_RICAR").toDouble()));
  if (markup) {
    w->MaskEdBox9->setText(core::CStrNum(sold("SCONTO1").toDouble()));
    w->MaskEdBox12->setText(core::CStrNum(sold("SCONTO2").toDouble()));
  }
  if (s.VarSet == 4 || s.VarSet == 5 || s.VarSet == 6) {
    // A read-only box, or a null in the sale, keeps the text already in the window.
    if (!w->Text1->isReadOnly() && !sold("VAR").isNull())
      w->Text1->setText(sold("VAR").toString().trimmed());
    if (s.VarSet == 4 && !w->Text4->isReadOnly() && !sold("VAR1").isNull())
      w->Text4->setText(sold("VAR1").toString().trimmed());
  }
  // With NoFatMlt 1 the article's own flag decides. That setting has also passed through the
  // quantity block above, while 6 has not.
  const bool articleFactor = art && !art->bof() && !art->eof() &&
                             docengine::flagValue(art->field(QStringLiteral("NOFATMLT")).Value());
  if ((s.NoFatMlt == 6 || (s.NoFatMlt == 1 && articleFactor)) && !sold("FATMLT1").isNull())
    w->MaskEdBox15->setText(core::CStrNum(sold("FATMLT1").toDouble()));
  w->CalcTot();
}

}  // namespace pickers
