#pragma once
// The code-table picker: one modal list window through which the user picks a row of a code
// table or of a small master table (zones, categories, goods groups, currencies, typologies,
// agents, accounts, work centres, articles ...). Its launcher names the lookup in the Tag,
// opens the list on DatXXX, sets the grid's columns and the search fields and the caller
// code; the window searches as the user types and, on confirm, hides for its launcher (code
// "00") or writes the row into the calling window by its Tag.
//
// As built: GridXXX on DatXXX with two columns, the search field MaskEdBox1 shown and
// MaskEdBox2 hidden, the order options Frame1 (Check1 "No Predef.", Option1 "Numero",
// Option2 "Per ...") hidden, the caller code vrf hidden ("Label1"), the toolbar ActiveBar21
// with "Conferma" and "Uscita".

#include "core/windows/listwindow.h"
#include "pickers/protocol.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QRadioButton;

namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

class frmSeekXXX : public PickerWindow, public core::ListWindow {
  Q_OBJECT
 public:
  explicit frmSeekXXX(QWidget* parent = nullptr);
  ~frmSeekXXX() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatXXX;
  platform::ui::DataGrid* GridXXX;
  platform::ui::MaskEdBox* MaskEdBox1;
  platform::ui::MaskEdBox* MaskEdBox2;
  QGroupBox* Frame1;
  QCheckBox* Check1;
  QRadioButton* Option1;
  QRadioButton* Option2;

  QList<platform::db::DataControl*> dataControls() const override { return {DatXXX}; }
  platform::db::DataControl* listControl() const override { return DatXXX; }

  // The searches of the two fields, the article search on a column, the re-query of the
  // accounting lists (true when it re-read the list) and the re-order by a column.
  void VerSqlMsk1();
  void VerSqlMsk2();
  void VerSqlMg(platform::ui::MaskEdBox* field, const QString& column);
  bool ElabQrySel1(const QString& text, const QString& column);
  void OrdPer(const QString& column);
  void Check1_Click();

  // The window's caller codes: code text -> registry key.
  static const CallerCodes& codeTable();
  // The condition the first field's typed search uses for a Tag (empty: the text alone).
  static QString searchCondition(const QString& tag);

 protected:
  const CallerCodes& callerCodes() const override { return codeTable(); }
  void deliver(const PickTarget& target) override;
  void activate() override;

 private:
  void searchTriggers(platform::ui::MaskEdBox* field, void (frmSeekXXX::*search)());
  void orderOption(const QString& column);
};

void registerSeekWindow();

}  // namespace pickers
