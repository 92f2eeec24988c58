#pragma once
// The company's custom fields in a search-conditions dialog: a text field (Label7 with
// MaskEdBox8, on TST1), a number field (Label8 with MaskEdBox9 "#,###.#0", on NUM1) and six
// flags (Check7 to Check12, on SN1 to SN6). Their captions come from the company's caption
// file (docdialogs::quoteOrderPath(): of the lines that are not comments, line 1 for Label7,
// line 4 for Label8, lines 7 to 12 for the flags); without the file they stay ".....". The
// file is only read.
//
//   docdialogs::CustomSearchFields custom;
//   custom.build(this, grid, row);
//   ... pieces of the dialog's own fields ...
//   custom.addConditions(pieces);  // TST1, NUM1, then the flags' group in parentheses

#include <QString>
#include <array>

class QCheckBox;
class QGridLayout;
class QLabel;
class QWidget;

namespace platform::ui {
class MaskEdBox;
}
namespace pickers::sqlcond {
class Pieces;
}

namespace docdialogs {

struct CustomSearchFields {
  QLabel* Label7 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox8 = nullptr;
  QLabel* Label8 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox9 = nullptr;
  std::array<QCheckBox*, 6> Check{};  // Check7 ... Check12

  // Makes the fields in `grid` from `row` on (two rows), captioned from the company's file.
  void build(QWidget* parent, QGridLayout* grid, int row);
  // The captions of the company's file, "....." for the lines it does not have.
  void readCaptions();
  // "TST1 LIKE 'text%'" and "NUM1 = number" of the filled fields, then the ticked flags as
  // one group in parentheses ("(SN1 = 1 OR SN6 = 1)"), each added to `pieces` when there.
  void addConditions(pickers::sqlcond::Pieces& pieces) const;
};

}  // namespace docdialogs
