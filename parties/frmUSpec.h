#pragma once
// The specialisations and studies window: tbSpec (name SPECIAL, link tbAgSpec) or tbStudi
// (name TITOLOSTUDIO, type TIPOLOGIA, group GRUPPO, link tbAgStudi) of VARIE, as the hidden
// box Text4 says: the number of the main-window tool that opened it, 63 "Specializzazioni",
// 64 "Studi". The list, the lock and the print take 63 as specialisations and anything else as
// studies; the check of use takes 64 as studies and anything else as specialisations. A delete
// asks message 3 first, then message 614 when a person has the code.
//
// For studies the combos DBCombo1 (types, from DatTip) and DBCombo2 (groups, from DatGrp)
// filter the list; the card shows Text2 TIPOLOGIA and Text3 GRUPPO.

#include "parties/skills.h"

class QComboBox;

namespace parties {

class frmUSpec : public SkillsWindow {
  Q_OBJECT

 public:
  explicit frmUSpec(QWidget* parent = nullptr);
  ~frmUSpec() override;

  platform::db::DataControl* DatSpec;
  platform::ui::DataGrid* GridSpec;
  QLineEdit* Text4;  // the kind mark
  QLineEdit* Text2;  // TIPOLOGIA
  QLineEdit* Text3;  // GRUPPO
  QLabel* Label4;    // "Tipologia"
  QLabel* Label5;    // "Gruppo"
  QComboBox* DBCombo1;
  QComboBox* DBCombo2;
  platform::db::DataControl* DatTip;
  platform::db::DataControl* DatGrp;

  // The type and group filters of studies.
  void DBCombo1_Click();
  void DBCombo2_Click();

 protected:
  SkillKind kind() const override;
  QString useLink() const override;
  bool useCheckFirst() const override { return false; }
  void search() override;
  void activate() override;

 private:
  bool specialisations() const;
  // Fills a combo from its data control (opened on the list's connection when it is not).
  void fillCombo(QComboBox* combo, platform::db::DataControl* data, const QString& sql);
};

void registerSpecialisationsWindow();

}  // namespace parties
