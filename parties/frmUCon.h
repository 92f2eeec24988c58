#pragma once
// The foreign languages and computer skills window: tbLingue (name LINGUA, link tbAgLingue)
// when the public text riftb (a window property the opener sets) is "tbLingue", otherwise
// tbConosc (name CONOSC, link tbAgConosc), of VARIE. A delete checks the use first (message
// 614 when a person has the code), then asks message 3.

#include "parties/skills.h"

namespace parties {

class frmUCon : public SkillsWindow {
  Q_OBJECT

 public:
  explicit frmUCon(QWidget* parent = nullptr);
  ~frmUCon() override;

  platform::db::DataControl* DatCon;
  platform::ui::DataGrid* GridCon;

 protected:
  SkillKind kind() const override;
  QString useLink() const override { return kind().link; }
  bool useCheckFirst() const override { return true; }
};

void registerSkillsWindow();

}  // namespace parties
