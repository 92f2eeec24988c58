// The variants of the selection window's line: the preparation (the variant-quantity grid
// for lines that load stock, the "Variants" button for the others, or the pack quantity),
// the grid as a model over the window's matrix, its acceptance with the availability of the
// variants' lots, and the variant-pair picker.

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "docengine/documents.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "pickers/frmSeekCV.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/twips.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// The variant-quantity grid: column 0 the second variants, columns 1 on a first variant each
// (its caption) with a quantity per row, all read from and written into the window's matrix.
class SeekAVariantModel : public QAbstractTableModel {
 public:
  // The window is both the Qt parent and the data source. The model keeps no quantities of its
  // own, so what is typed in the grid is at once what ElabVarianteOk reads from the matrix.
  explicit SeekAVariantModel(frmSeekA* window) : QAbstractTableModel(window), w_(window) {}

  // Makes the view drop its indexes and read the row and column counts again. ElabVariante calls
  // it once varRows, varFirsts, varSeconds and varMatrix agree with each other, since data()
  // indexes the matrix without a range check.
  void reset() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : w_->varRows;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : int(w_->varFirsts.size());
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    return section < w_->varFirsts.size() ? w_->varFirsts[section] : QString();
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return QVariant();
    if (index.column() == 0) return w_->varSeconds.value(index.row());
    return core::CStrNum(w_->varMatrix[index.row()][index.column()]);
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (index.column() > 0) f |= Qt::ItemIsEditable;
    return f;
  }
  // Text that is no number is stored as 0, and so is whatever is typed under a blank caption. The
  // columns that merely pad the grid therefore stay at 0, which lets ElabVarianteOk stop at the
  // first blank caption. Negative numbers are stored as typed and skipped later.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (!index.isValid() || role != Qt::EditRole || index.column() == 0) return false;
    double quantity = 0;
    const QString text = value.toString().trimmed();
    if (w_->varFirsts.value(index.column()).trimmed().isEmpty()) {
      // No variant over the column: nothing can be entered there.
      if (!text.isEmpty() && text != QLatin1String("0"))
        ui::Dialogs::msgBox(core::DizionMsg(236), ui::vbInformation, ui::Dialogs::programTitle());
    } else {
      bool ok = false;
      quantity = core::CDblNum(text, &ok);
      if (!ok) quantity = 0;
    }
    w_->varMatrix[index.row()][index.column()] = quantity;
    Q_EMIT dataChanged(index, index);
    return true;
  }

 private:
  frmSeekA* w_;
};

// The column counts include column 0, so 10 columns hold 9 first variants and 100 columns hold 99.
constexpr int kVariantColumnsDesign = 10;
constexpr int kVariantColumnsMax = 100;
constexpr int kVariantRowsMax = 30;

QVariant variantColumn(const db::RecordsetPtr& rs, const char* column) {
  const QString name = QString::fromLatin1(column);
  if (!rs || !rs->fields().contains(name)) return QVariant();
  return rs->field(name).Value();
}

// Reads the first column whatever its name, because the two sources call it XXX or VAR. An empty
// or closed recordset gives an empty list; otherwise the cursor is put back on the first row for
// the data control that shares the recordset.
QStringList variantTexts(const db::RecordsetPtr& rs) {
  QStringList out;
  if (!rs || !rs->isOpen() || (rs->bof() && rs->eof())) return out;
  for (rs->MoveFirst(); !rs->eof(); rs->MoveNext()) out << rs->field(0).toString().trimmed();
  rs->MoveFirst();
  return out;
}

}  // namespace

// Must run before ElabVariante, which fills DatSeekVV1 and casts the model of GridVar to the class
// set here.
void frmSeekA::connectVariants() {
  DatSeekVV1 = new db::DataControl(this, QStringLiteral("DatSeekVV1"));
  GridVar->setModel(new SeekAVariantModel(this));
  connect(GridVar, &QTableView::doubleClicked, this, [this] { GridVar_DblClick(); });
  connect(Command2, &QPushButton::clicked, this, [this] { pickers::SeekCV12(this); });
}

// The visibility of GridSeekA is the only record of the grid's size: a double click while the list
// is visible hides it and disables DatSeekA, and the next one brings both back.
void frmSeekA::GridVar_DblClick() {
  core::runProcedure(QStringLiteral("Sect. GridVar_DblClick()"), [&] {
    // Small with the list over it, or large in the list's place.
    const bool large = GridSeekA->isVisible();
    GridSeekA->setVisible(!large);
    DatSeekA->setEnabled(!large);
    GridVar->setFocus();
  });
}

// Prepares the quantity entry for the current article and ends in one of three ways: the variant
// grid, the "Variants" button or a proposed pack quantity. The text in step is updated along the
// way so that an error message tells which phase failed.
void frmSeekA::ElabVariante() {
  QString step = QStringLiteral("Initializing ...");
  core::ErrObject err;
  try {
    const core::Session& s = core::session();
    const QString code = vrf->text();
    QString causal;
    QString side;
    // These callers are handled without a document header: causal and side stay empty, so loads is
    // false for them further down. The others need a causal type, and without one the preparation
    // stops before it touches the controls.
    if (!callerCodeIn(code, {"401", "402", "403", "2003", "2020"})) {
      const db::RecordsetPtr head = documentHeader();
      const QVariant type = variantColumn(head, "TIPO_CAUS");
      if (type.isNull() || type.toString().trimmed().isEmpty()) {
        ui::Dialogs::msgBox(core::DizionMsg(60) + QStringLiteral("\r\n[") + core::DizionMsg(1090) +
                                QStringLiteral(" ... ]"),
                            ui::vbInformation, ui::Dialogs::programTitle());
        return;
      }
      causal = type.toString().trimmed();
      side = variantColumn(head, "CLFR_CAUS").toString().trimmed();
    }
    step = QStringLiteral("Opening db(s) ...");
    // Clears what the previous article left on screen. It comes before the queries because a
    // failed opening returns early, and the list must be usable then too.
    Command2->hide();
    Command2->setEnabled(false);
    GridVar->hide();
    GridSeekA->show();
    GridSeekA->setEnabled(true);
    DatSeekA->setEnabled(true);
    const db::RecordsetPtr art = DatSeekA->recordset();
    const QVariant article = variantColumn(art, "NUMERO");
    // With VARVAR set, the variants are the common lists kept in VARIE.mdf; otherwise they are the
    // rows stored under the article's own NUMERO. Either way DatSeekVV gets the first variants and
    // DatSeekVV1 the second ones.
    if (docengine::flagValue(variantColumn(art, "VARVAR"))) {
      const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      for (auto [control, table] :
           {std::pair{DatSeekVV, "tbVarianti"}, std::pair{DatSeekVV1, "tbVarianti1"}})
        if (core::ApriDBAdo(this, control, varie,
                            QStringLiteral("SELECT XXX FROM ") + QLatin1String(table) +
                                QStringLiteral(" ORDER BY ORD, XXX"),
                            cn, rs) != 0)
          return;
    } else {
      for (auto [control, table] :
           {std::pair{DatSeekVV, "tbVarianti"}, std::pair{DatSeekVV1, "tbVarianti1"}}) {
        db::RecordsetPtr rs = db::Recordset::create();
        rs->Open(QStringLiteral("SELECT VAR FROM ") + QLatin1String(table) +
                     QStringLiteral(" WHERE NUMERO = ? ORDER BY ORD, VAR"),
                 listConnection(), db::adOpenKeyset, db::adLockOptimistic, {article});
        control->setRecordset(rs);
      }
    }
    step = QStringLiteral("Document Ref. ...");
    const QStringList firsts = variantTexts(DatSeekVV->recordset());
    // Type "X" needs the side to decide: "X" with "F" counts as a load, "X" with "C" does not,
    // while "C" loads whatever the side.
    const bool loads = causal == QLatin1String("C") ||
                       (causal == QLatin1String("X") && side == QLatin1String("F"));
    // With VarSet at 2 or more, or an article without first variants, the code falls through to
    // the pack quantity.
    if (s.VarSet < 2 && !firsts.isEmpty()) {
      const bool grid = (s.CarScar || loads) && !callerCodeIn(code, {"401", "402"});
      if (grid) {
        const bool perLine = docengine::flagValue(variantColumn(art, "VARVARQTA"));
        const QStringList seconds = variantTexts(DatSeekVV1->recordset());
        // One column is added for the second variants. Twelve first variants give 13 columns; four
        // give 5, raised to 10, so columns 5 to 9 have blank captions. With VARVARQTA set the
        // width is fixed at 10.
        const int h =
            perLine ? kVariantColumnsDesign
                    : std::clamp(int(firsts.size()) + 1, kVariantColumnsDesign, kVariantColumnsMax);
        // There is at least one row, so an article without second variants still has a place for
        // its quantities. Forty second variants are cut to 30 rows.
        const int m = perLine ? 1 : std::clamp(int(seconds.size()), 1, kVariantRowsMax);
        step = QStringLiteral("DataGrid initializing ...");
        // The empty caption for column 0 keeps the indexes of varFirsts equal to the matrix
        // columns. Past the end of the list value() returns an empty text, which marks a padding
        // column.
        varFirsts = QStringList{QString()};
        for (int i = 1; i < h; ++i) varFirsts << firsts.value(i - 1);
        varSeconds.clear();
        for (int r = 0; r < m; ++r) varSeconds << (perLine ? QString() : seconds.value(r));
        varMatrix = QVector<QVector<double>>(m, QVector<double>(h, 0.0));
        varRows = m;
        static_cast<SeekAVariantModel*>(GridVar->model())->reset();
        GridVar->setColumnWidth(0, ui::TwipsToPixelsX(2000, this));
        step = QStringLiteral("Controls enabling ...");
        GridSeekA->setEnabled(false);
        Frame1->hide();
        // Showing the grid also changes what confirm() does: as long as it is visible, OK goes to
        // ElabVarianteOk.
        GridVar->show();
        GridVar->raise();
        // Column 1 is the first one that can be edited, and it exists because the grid has at
        // least 10 columns.
        GridVar->setCurrentIndex(GridVar->model()->index(0, 1));
        GridVar->setFocus();
        Cmd1->setEnabled(true);
        // A checked Check4 keeps ElabVarianteOk from asking about availability, so loads and type
        // "P" start without that question.
        Check4->setChecked(loads || causal == QLatin1String("P"));
      } else {
        Command2->setText(QStringLiteral("Variants"));
        Command2->show();
      }
      return;
    }
    // Loads and other movements have separate pack sizes. A missing or zero size leaves the
    // quantity already in the box, which is selected so that typing replaces it.
    const double pack = variantColumn(art, loads ? "QTAPACKC" : "QTAPACKS").toDouble();
    if (pack > 0) MaskEdBox1->setText(core::CStrNum(pack));
    MaskEdBox1->selectAll();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  if (err.Number != 0) core::MsgErroreSect(err, QStringLiteral("Sect. ElabVariante() - ") + step);
}

// Adds up the grid, compares the total with what the lots have free and hands the sum to
// MaskEdBox1. The single quantities stay in varMatrix.
void frmSeekA::ElabVarianteOk() {
  core::runProcedure(QStringLiteral("Sect. ElabVarianteOk()"), [&] {
    const core::Session& s = core::session();
    const db::RecordsetPtr art = DatSeekA->recordset();
    const QVariant article = variantColumn(art, "NUMERO");
    const bool perLine = docengine::flagValue(variantColumn(art, "VARVARQTA"));
    const QString lots = docengine::parcelTable(vrf8->text());
    // Sums QUANTITA less IMPEGNATO over the matching lots: lots of 10 with 4 committed and 5 with
    // 5 committed give 6. No matching lot gives 0.
    auto freeOf = [&](const QString& sql, const QVariantList& values) {
      double free = 0;
      const db::RecordsetPtr rs = lookupRows(sql, values);
      for (; !rs->eof(); rs->MoveNext())
        free += rs->field(QStringLiteral("QUANTITA")).toDouble() -
                rs->field(QStringLiteral("IMPEGNATO")).toDouble();
      return free;
    };
    const QString base = QStringLiteral("SELECT QUANTITA, IMPEGNATO FROM ") + lots +
                         QStringLiteral(" WHERE NUMERO = ?");
    // With VARVARQTA set, availability is that of the whole article, read once here; the loop then
    // skips the query per variant so that it is not counted again.
    double available = perLine ? freeOf(base, {article}) : 0;
    double requested = 0;
    bool any = false;
    for (int col = 1; col < varFirsts.size(); ++col) {
      const QString first = varFirsts[col].trimmed();
      if (first.isEmpty()) break;
      for (int row = 0; row < varRows; ++row) {
        const double q = varMatrix[row][col];
        if (q <= 0) continue;
        any = true;
        requested += q;
        if (perLine) continue;
        // With a single row the lots are matched on the first variant alone, so the quantity is
        // compared with those of that variant whatever their VAR1.
        if (varRows > 1)
          available += freeOf(base + QStringLiteral(" AND RTRIM(VAR) = ? AND RTRIM(VAR1) = ?"),
                              {article, first, varSeconds.value(row)});
        else
          available += freeOf(base + QStringLiteral(" AND RTRIM(VAR) = ?"), {article, first});
      }
    }
    if (!any) {
      ui::Dialogs::msgBox(core::DizionMsg(237), ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }
    // The comparison is between totals: 3 and 5 requested against 6 and 1 free is 8 against 7, so
    // the question appears. Any answer but Yes returns with the grid still open and its quantities
    // kept.
    if (requested > available && !Check4->isChecked() && !s.NoMessaggi &&
        ui::Dialogs::msgBox(core::DizionMsg(238), ui::vbYesNo + ui::vbQuestion,
                            ui::Dialogs::programTitle()) != ui::vbYes)
      return;
    GridVar->hide();
    GridSeekA->show();
    GridSeekA->setEnabled(true);
    DatSeekA->setEnabled(true);
    Frame1->show();
    MaskEdBox1->setText(core::CStrNum(requested));
    // Setting the text from code moves no focus, so the handler that normally follows an entry is
    // called by hand.
    MaskEdBox1_LostFocus();
    if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible()) {
      MaskEdBox2->selectAll();
      MaskEdBox2->setFocus();
    }
  });
}

void frmSeekA::confirm() {
  // While the variant grid is shown, "OK" accepts its quantities.
  if (GridVar->isVisible()) {
    ElabVarianteOk();
    return;
  }
  // A code without a role leaves the optional empty. It then equals none of the four roles, and
  // the base class confirms the selection.
  const std::optional<pickers::SelectionRole> role = pickers::selectionRole(vrf->text());
  const bool writes = role == pickers::SelectionRole::Document ||
                      role == pickers::SelectionRole::Bill ||
                      role == pickers::SelectionRole::ProductionLoad ||
                      role == pickers::SelectionRole::BillDocument;
  if (writes) {
    Cmd1_Click();
    return;
  }
  pickers::SelectionWindow::confirm();
}

}  // namespace lines
