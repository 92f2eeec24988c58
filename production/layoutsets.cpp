/*
 * Loads personalised column layouts into fixed 20-entry arrays of the session and applies them to
 * a window's two grids. PersGridCP1 fills a set and PersGridCP2 reads one back, so the session is
 * all they share and loading has to come first. The GRIGLIA number of an entry steers the
 * applying: 1 puts it in the head list, a higher number in the rows grid, and 0 ends the layout.
 * Head entries must therefore stand before the rows entries.
 */
#include "production/layoutsets.h"

#include <array>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "platform/db/recordset.h"
#include "platform/ui/datagrid.h"

namespace production {

namespace {

namespace ui = platform::ui;

// The seven parallel arrays of one set.
struct LayoutSet {
  std::array<int, 20>& griglia;
  std::array<QString, 20>& intest;
  std::array<QString, 20>& campo;
  std::array<bool, 20>& blocc;
  std::array<int, 20>& largh;
  std::array<QString, 20>& formato;
  std::array<int, 20>& allin;
};

LayoutSet firstSet(core::Session& s) {
  return {s.PersGridGriglia, s.PersGridIntest,  s.PersGridCampo, s.PersGridBlocc,
          s.PersGridLargh,   s.PersGridFormato, s.PersGridAllin};
}
LayoutSet cSet(core::Session& s) {
  return {s.PersGridGriglia2, s.PersGridIntest2,  s.PersGridCampo2, s.PersGridBlocc2,
          s.PersGridLargh2,   s.PersGridFormato2, s.PersGridAllin2};
}

// Null, blank or text that is not a whole number gives 0: "12" gives 12, "12.5" gives 0. For
// GRIGLIA that 0 reads as the end of the layout.
int toInt(const QVariant& v) { return v.isNull() ? 0 : v.toString().trimmed().toInt(); }

ui::ColumnAlignment alignment(int code) {
  return code >= ui::dbgLeft && code <= ui::dbgGeneral ? static_cast<ui::ColumnAlignment>(code)
                                                       : ui::dbgGeneral;
}

}  // namespace

long PersGridCP1(const QString& mode, platform::db::Recordset& layoutRows) {
  core::Session& s = core::session();
  const LayoutSet set = mode == QLatin1String("C") ? cSet(s) : firstSet(s);
  // Kept outside the procedure body so that the count survives an error: with 21 rows the bounds
  // check throws at k = 20 and 20 is returned.
  long k = 0;
  core::runProcedure(QStringLiteral("Sect. PersGridCP1()"), [&] {
    for (; !layoutRows.eof(); layoutRows.MoveNext()) {
      auto value = [&](const char* column) {
        return layoutRows.field(QLatin1String(column)).Value();
      };
      // GRIGLIA goes first because its at() is the only bounds check; the other arrays are indexed
      // unchecked with the same k.
      const int griglia = toInt(value("GRIGLIA"));
      set.griglia.at(k) = griglia;  // a 21st row ends the loading here
      set.intest[k] = value("INTESTAZIONE").toString().trimmed();
      set.campo[k] = value("CAMPO").toString().trimmed();
      set.blocc[k] = toInt(value("BLOCCATO")) != 0;
      set.largh[k] = toInt(value("LARGHEZZA"));
      const QVariant format = value("FORMATO");
      if (!format.isNull()) set.formato[k] = format.toString().trimmed();
      set.allin[k] = toInt(value("ALLINEAM"));
      ++k;
    }
  });
  return k;
}

void PersGridCP2(const QString& mode, const LayoutWindow& w) {
  core::Session& s = core::session();
  const bool pMode = mode == QLatin1String("P");
  const bool lMode = mode == QLatin1String("L");
  const bool cMode = mode == QLatin1String("C");
  core::runProcedure(QStringLiteral("Sect. PersGridCP2()"), [&] {
    const LayoutSet set = pMode ? cSet(s) : firstSet(s);
    if (set.griglia[0] == 0) return;  // nothing loaded
    if (w.MaskEdBox40) w.MaskEdBox40->setVisible(false);
    if (w.MaskEdBox20) w.MaskEdBox20->setVisible(false);
    int first = 0;  // the first rows-grid entry
    // In mode "C" a layout that starts with a 2 has no head entries: the head list stays untouched
    // and the rows entries start at 0.
    if (!(cMode && s.PersGridGriglia[0] == 2)) {
      auto& cols = w.GridMov->Columns();
      for (int c = 1; c <= 11; ++c) cols[c].setVisible(false);
      int i = 0;
      for (; i <= 11; ++i) {
        // Mode "L" takes at most five head entries, 0 to 4.
        if (lMode && i == 5) break;
        const int g = set.griglia.at(i);
        if (g == 0 || g > 1) break;
        ui::DataGridColumn& col = cols[i + 1];
        col.setCaption(set.intest[i]);
        col.setDataField(set.campo[i]);
        col.setWidth(set.largh[i]);
        col.setNumberFormat(set.formato[i]);
        col.setAlignment(alignment(set.allin[i]));
        col.setVisible(true);
      }
      first = i;
    }
    if (lMode || (pMode && set.griglia.at(first) == 0)) return;
    s.PersGridAttiva = true;
    const QString discount1 = core::DizionMsg(1210);
    const QString discount2 = core::DizionMsg(1211);
    auto& rows = w.GridMovv->Columns();
    int j = first;
    int i = 0;
    // Grid columns and entries advance together, so entries must follow the grid's column order.
    // With grid fields A, B, C, D and entries A, C: A is styled, B hidden, C styled, and the loop
    // stops at D with i = 3.
    for (; i <= 28; ++i) {
      if (set.griglia.at(j) == 0) break;
      ui::DataGridColumn& col = rows[i + 1];
      if (col.DataField().compare(set.campo[j], Qt::CaseInsensitive) != 0) {
        col.setVisible(false);
        continue;
      }
      col.setCaption(set.intest[j]);
      col.setWidth(set.largh[j]);
      col.setNumberFormat(set.formato[j]);
      col.setAlignment(alignment(set.allin[j]));
      if (set.intest[j] == discount1 || set.intest[j] == discount2) s.PersGridAttiva = false;
      ++j;
    }
    // Hides the columns after the last entry, from column 4 on in that example. With i = 0 there
    // were no rows entries, and the grid keeps its columns.
    if (i > 0)
      for (int c = i + 1; c <= 29; ++c) rows[c].setVisible(false);
  });
}

}  // namespace production
