#pragma once
// The towns window "Comuni": the towns of the installation (tbComuni of VARIE), opened only as
// the towns picker (pickers::SeekComune and callers that prepare it the same way). The
// caller hides the card tab and turns tool 0 into the selection tool; a pick hides the
// window (its list on the picked town, its Tag kept), a cancel (Esc, "Uscita", the close box)
// unloads it and takes the Tag with it.
//
// Tab "Elenco": DatCom, GridCom ("Cod." CODICE, "Comune" COMUNE, "Prov." PROVINCIA) and the
// searches MaskEdBox1 (town) and MaskEdBox7 (postcode), which re-read the list from the
// server (the first 22 towns for an empty box). Tab "Scheda": the town's fields. Toolbar
// ActiveBarPrc, band "Principale": 0 "Nuovo" (the selection tool while picking),
// 1 "Cancella", 2 "Stampa", 3 "Uscita".

#include <QString>

#include "core/windows/designedwindow.h"
#include "pickers/seekrecord.h"

class QKeyEvent;

namespace core {
class ListCard;
}

namespace parties {

class frmAComun : public core::DesignedWindow, public pickers::TownsPicker {
  Q_OBJECT

 public:
  explicit frmAComun(QWidget* parent = nullptr);
  ~frmAComun() override;

  platform::ui::ToolBands* ActiveBarPrc_;
  platform::ui::SSTab* SSTab1_;
  platform::db::DataControl* DatCom_;
  platform::ui::DataGrid* GridCom_;
  platform::ui::MaskEdBox* MaskEdBox1_;  // search by town
  platform::ui::MaskEdBox* MaskEdBox7_;  // search by postcode

  // pickers::TownsPicker
  QDialog* window() override { return this; }
  platform::ui::DataGrid* GridCom() override { return GridCom_; }
  platform::db::DataControl* DatCom() override { return DatCom_; }
  platform::ui::MaskEdBox* MaskEdBox1() override { return MaskEdBox1_; }
  platform::ui::MaskEdBox* MaskEdBox7() override { return MaskEdBox7_; }
  platform::ui::SSTab* SSTab1() override { return SSTab1_; }
  platform::ui::ToolBands* ActiveBarPrc() override { return ActiveBarPrc_; }

  // The search of a box on its column: the towns whose column begins with the text, in that
  // column's order; the first 22 towns (none with FastExe) for an empty box.
  void search(platform::ui::MaskEdBox* box, const QString& column);

  // A pick of the current row (the select tool, F2, a double-click): the window hides, while
  // picking. A cancel (Esc, "Uscita", the close box): the window unloads.
  void pick();
  void cancel();

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void toolClick(const QString& tool);
  bool selectionTool() const;

  core::ListCard* card_ = nullptr;
};

// Registers the window's factory under "frmAComun" (core::registerForm).
void registerTownsWindow();

}  // namespace parties
