// The line mode's confirmation of the supplier prices (ApplicaListino): the chosen supplier
// row and price level go either into the price fields of the article selection window that
// opened the list for a purchase price, or straight into the current row of the calling
// order, quote or job order, whose supplier (with the row's commitment or ordered quantity)
// may change with them, or, for a pick list, the chosen supplier alone into its current row.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "articles/frmSeekAF.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/controls.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "docengine/supplierchange.h"
#include "docengine/totals.h"
#include "docengine/windowcontrols.h"
#include "pickers/selectionwindow.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

constexpr int kLevelTool = 2;
constexpr int kLastPriceItem = 4;

// The rows grid's columns of the document path: list price, three discounts, net price,
// amount, rate and amount with rate. The order window's grid has its parent code, ordered,
// open and delivered quantities before the prices ("Acquisto" is its column 8); the job-order
// window's has its type and three quantities ("Acquisto" is its column 6).
struct RowColumns {
  int list, first, second, third, net, amount, rate, withRate;
};
constexpr RowColumns kOrderColumns{8, 9, 10, 11, 13, 14, 15, 16};
constexpr RowColumns kJobOrderColumns{6, 7, 8, 9, 11, 12, 13, 14};

// What the document path reaches of the calling window: its header and rows, the rows grid,
// the change marker and the totals (purchase, taxable, VAT, document total).
struct CallerDocument {
  db::DataControl* DatMov = nullptr;
  db::DataControl* DatMovv = nullptr;
  ui::DataGrid* GridMovv = nullptr;
  QCheckBox* Check2 = nullptr;
  QList<ui::MaskEdBox*> totals;
};

// The current row of the document's rows grid as the totals read it.
class RowsGridRow : public docengine::GridRow {
 public:
  explicit RowsGridRow(ui::DataGrid* grid) : grid_(grid) {}
  QString cellText(int column) const override {
    if (!grid_ || column < 0 || column >= grid_->Columns().Count()) return QString();
    return grid_->Columns()[column].Text();
  }

 private:
  ui::DataGrid* grid_;
};

QVariant value(const db::RecordsetPtr& rs, const QString& column) {
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof() || !rs->fields().contains(column))
    return QVariant();
  return rs->field(column).Value();
}

void information(int message) {
  ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbInformation, ui::Dialogs::programTitle());
}

// Writes `v` into the field that grid column `column` shows (left unsaved in the row).
void putColumn(ui::DataGrid* grid, const db::RecordsetPtr& rows, int column, double v) {
  if (!grid || column >= grid->Columns().Count()) return;
  const QString field = grid->Columns()[column].DataField();
  if (field.isEmpty() || !rows->fields().contains(field)) return;
  rows->field(field) = v;
}

double columnNumber(ui::DataGrid* grid, int column) {
  if (!grid || column >= grid->Columns().Count()) return 0;
  return grid->Columns()[column].Value().toDouble();
}

}  // namespace

void frmSeekAF::ApplicaListino() {
  core::ErrObject err;
  std::unique_ptr<docengine::ConversionEngine> engine;
  try {
    ui::Tool* levelTool = ActiveBar21_->band(QStringLiteral("Principale"))->toolAt(kLevelTool);
    const int index = levelTool ? levelTool->listIndex() : -1;
    const QString level = levelTool && index >= 0 ? levelTool->text().trimmed() : QString();
    // The last item is the last purchase price whatever its caption reads.
    if (index < 0 || (level.isEmpty() && index != kLastPriceItem)) {
      information(259);
      return;
    }
    const bool last = index == kLastPriceItem;
    const db::RecordsetPtr rs = list();
    if (!last && !onRow()) {
      information(260);
      return;
    }
    const int n = last ? 0 : level.toInt();
    const QString code = vrf_->text().trimmed();
    const double lastPrice = LabelLast->property("lastPrice").toDouble();
    if (code == QLatin1String("101")) {
      // The purchase price of the selection window's line.
      auto* w =
          qobject_cast<pickers::SelectionWindow*>(core::formAperti().find(QStringLiteral("Cento")));
      if (!w) throw core::RuntimeError(91, QStringLiteral("Object variable not set"));
      if (last) {
        // The article's last purchase price, as the list shows it, without discounts.
        w->MaskEdBox2->setText(core::CStrNum(lastPrice));
        for (ui::MaskEdBox* b : {w->MaskEdBox3, w->MaskEdBox9, w->MaskEdBox12})
          b->setText(QStringLiteral("0"));
      } else {
        docengine::MaskedTextBox price(w->MaskEdBox2), d1(w->MaskEdBox3), d2(w->MaskEdBox9),
            d3(w->MaskEdBox12);
        docengine::GestScont({&price, &d1, &d2, &d3}, *rs, n);
      }
      w->Label2->setText(QStringLiteral("(") + (last ? QStringLiteral("1") : level) +
                         QStringLiteral("°) ") + core::DizionMsg(1114));
      if (onRow()) {
        w->vrf1->setText(value(rs, QStringLiteral("CODICE_CF")).toString());
        const QVariant own = value(rs, QStringLiteral("CODICE1"));
        if (!own.isNull()) w->vrf3->setText(own.toString());
        QString notes;
        const QVariant n1 = value(rs, QStringLiteral("NOTE1"));
        const QVariant n2 = value(rs, QStringLiteral("NOTE2"));
        if (!n1.isNull()) notes = n1.toString().trimmed();
        if (!n2.isNull()) notes += QLatin1Char('+') + n2.toString().trimmed();
        w->vrfdati->setText(notes);
        const QVariant condition = value(rs, QStringLiteral("DLVCND"));
        if (core::session().VarSet == 6 && !condition.isNull())
          w->Text1->setText(condition.toString().trimmed());
      }
    } else {
      const int vrf = code.toInt();
      if (vrf == 3002) {
        // A pick-list row takes the chosen supplier alone: its costs are the row's own.
        QWidget* list = core::formAperti().find(core::codeToKey(vrf));
        db::DataControl* rows =
            list ? list->findChild<db::DataControl*>(QStringLiteral("DatMovv")) : nullptr;
        if (!rows || !rows->recordset())
          throw core::RuntimeError(91, QStringLiteral("Object variable not set"));
        const db::RecordsetPtr row = rows->recordset();
        if (onRow()) {
          const qlonglong chosen = value(rs, QStringLiteral("CODICE_CF")).toLongLong();
          if (chosen != value(row, QStringLiteral("CODICE_CF")).toLongLong())
            core::AggRecAdo(1, row, QStringLiteral("CODICE_CF"), chosen);
        }
        hide();
        return;
      }
      if (vrf != 5 && vrf != 6 && vrf != 7 && vrf != 3000 && vrf != 3001) {
        hide();
        return;
      }
      // The document window's members by their names, as every document window has them.
      QWidget* caller = core::formAperti().find(core::codeToKey(vrf));
      CallerDocument doc;
      if (caller) {
        doc.DatMov = caller->findChild<db::DataControl*>(QStringLiteral("DatMov"));
        doc.DatMovv = caller->findChild<db::DataControl*>(QStringLiteral("DatMovv"));
        doc.GridMovv = caller->findChild<ui::DataGrid*>(QStringLiteral("GridMovv"));
        doc.Check2 = caller->findChild<QCheckBox*>(QStringLiteral("Check2"));
        for (const char* name : {"MaskEdBox5", "MaskEdBox6", "MaskEdBox101", "MaskEdBox100"})
          doc.totals << caller->findChild<ui::MaskEdBox*>(QString::fromLatin1(name));
      }
      if (!doc.DatMov || !doc.DatMovv || !doc.DatMov->recordset() || !doc.DatMovv->recordset())
        throw core::RuntimeError(91, QStringLiteral("Object variable not set"));
      const db::RecordsetPtr head = doc.DatMov->recordset();
      const db::RecordsetPtr row = doc.DatMovv->recordset();
      const RowColumns cols = vrf >= 3000 ? kJobOrderColumns : kOrderColumns;
      // The row's currency factor is kept in single precision.
      const double f = double(float(value(row, QStringLiteral("VALUTA")).toDouble()));
      const qlonglong oldSupplier = value(row, QStringLiteral("CODICE_CF")).toLongLong();
      qlonglong newSupplier = oldSupplier;
      if (value(head, QStringLiteral("DEPOSITO")).toLongLong() > 0)
        vrf8->setText(QString::number(value(head, QStringLiteral("DEPOSITO")).toLongLong() + 1));
      engine = std::make_unique<docengine::ConversionEngine>();
      if (engine->ApriSeekA(vrf8->text(), QString(), 0, nullptr) != 0) {
        hide();
        return;
      }
      double p = 0;
      if (onRow()) {
        newSupplier = value(rs, QStringLiteral("CODICE_CF")).toLongLong();
        p = value(rs, QStringLiteral("PREZZ_ACQU")).toDouble();
      }
      if (n == 1) {
        p = f * value(rs, netColumn(1)).toDouble();
      } else if (n >= 2 && n <= 4) {
        const QVariant net = value(rs, netColumn(n));
        p = net.isNull() ? 0 : f * net.toDouble();
      } else if (last) {
        if (RicarScon) {
          information(261);
          hide();
          return;
        }
        p = lastPrice * f;
        newSupplier = oldSupplier;
      }
      bool moved = true;
      if (vrf == 5 || vrf == 6 || vrf == 7) {
        const bool ask = oldSupplier == newSupplier && !last;
        if (!ask || ui::Dialogs::msgBox(core::DizionMsg(262), ui::vbYesNo + ui::vbQuestion,
                                        ui::Dialogs::programTitle()) == ui::vbYes)
          moved = docengine::CambForn(*engine, vrf, p, oldSupplier, newSupplier) == 0;
      }
      // A failed move leaves the row with its supplier, its lots and its prices.
      if (!moved) {
        hide();
        return;
      }
      if (newSupplier != oldSupplier &&
          core::AggRecAdo(1, row, QStringLiteral("CODICE_CF"), newSupplier) != 0) {
        hide();
        return;
      }
      const QString type = value(head, QStringLiteral("TIPO_CAUS")).toString().trimmed();
      const bool customerDiscounts =
          docengine::flagValue(value(head, QStringLiteral("RICARSCON"))) &&
          value(head, QStringLiteral("CLFR_CAUS")).toString().trimmed() == QLatin1String("C") &&
          (type == QLatin1String("X") || type == QLatin1String("S"));
      if (!customerDiscounts) {
        ui::DataGrid* grid = doc.GridMovv;
        const double oldList = value(row, QStringLiteral("PREZZ_ACQU")).toDouble();
        const double oldAmount = value(row, QStringLiteral("PREZZ_VEND")).toDouble();
        const double quantity = value(row, QStringLiteral("QUANTITA")).toDouble();
        if (RicarScon) {
          // List price and discounts as the supplier keeps them; the net price carries F.
          if (n == 1 || (n >= 2 && n <= 4)) {
            putColumn(grid, row, cols.list, value(rs, listColumn(n)).toDouble());
            putColumn(grid, row, cols.first, value(rs, discountColumn(n, 0)).toDouble());
            putColumn(grid, row, cols.second, value(rs, discountColumn(n, 1)).toDouble());
            putColumn(grid, row, cols.third, value(rs, discountColumn(n, 2)).toDouble());
          }
        } else {
          double list = p;
          if (n == 1) list = value(rs, netColumn(1)).toDouble();
          if (n >= 2 && n <= 4) list = value(rs, netColumn(n)).toDouble();
          putColumn(grid, row, cols.list, list);
          p += p * value(row, QStringLiteral("SCON_RICAR")).toDouble() / 100;
        }
        putColumn(grid, row, cols.net, p);
        const double amount = quantity * p;
        putColumn(grid, row, cols.amount, amount);
        putColumn(grid, row, cols.withRate,
                  docengine::CalcTotIvato(0, amount, columnNumber(grid, cols.rate),
                                          core::session().NumDecD));
        if (vrf == 5 || vrf == 6 || vrf == 7) {
          if (!doc.totals.contains(nullptr)) {
            RowsGridRow current(grid);
            docengine::MaskedTextBox acq(doc.totals[0]), taxable(doc.totals[1]), vat(doc.totals[2]),
                total(doc.totals[3]);
            docengine::CalcTotMov(cols.amount, cols.list, cols.rate, quantity, oldList, oldAmount,
                                  current, *head, *row, acq, taxable, vat, total);
          }
          if (doc.Check2) doc.Check2->setChecked(true);
        }
      }
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
  engine.reset();
  hide();
}

}  // namespace articles
