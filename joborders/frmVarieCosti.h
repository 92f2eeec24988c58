#pragma once
// The various costs frmVarieCosti of a job order: the costs that are neither material nor
// labour rows (description, unit, quantity, unit amount, total) in tbCostiVari + yy, as a list
// and a card whose row is locked while the card shows it. Closing writes the sum of the totals
// into the job order's COSTIVARI (asking first when it already holds an amount); opened
// read-only it shows the list alone and writes nothing.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QLineEdit;

namespace core {
class ListCard;
}
namespace platform::db {
class DataControl;
}
namespace platform::ui {
class DataGrid;
class MaskEdBox;
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmVarieCosti : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmVarieCosti(QWidget* parent = nullptr);
  ~frmVarieCosti() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::ui::SSTab* SSTab1;
  platform::ui::DataGrid* GridCV;
  platform::db::DataControl* DatCV;
  platform::ui::MaskEdBox* MaskEdBox1;  // DESCRIZION
  platform::ui::MaskEdBox* MaskEdBox2;  // UNITA_MIS1
  platform::ui::MaskEdBox* MaskEdBox3;  // QUANTITA
  platform::ui::MaskEdBox* MaskEdBox4;  // PREZZ_ACQU
  platform::ui::MaskEdBox* MaskEdBox5;  // PREZZ_VEND

  // Opens the costs of job order `key` of year `yy`; false when they could not be read.
  bool open(const QString& yy, qlonglong key, bool readOnly);
  bool readOnly() const { return readOnly_; }
  int lockFlag() const;

  void Crea();
  void Stampa();
  // "Uscita": the total written into the job order (unless read-only), then closed.
  void Chiudi();
  void cancel() { Chiudi(); }

 protected:
  void unload() override;
  void keyPressEvent(class QKeyEvent* event) override;

 private:
  void toolClick(const QString& tool);
  void amountLeft(platform::ui::MaskEdBox* box);
  void writeTotal();
  QString table() const;

  core::ListCard* card_ = nullptr;
  QString yy_;
  qlonglong key_ = 0;
  bool readOnly_ = false;
  bool totalWritten_ = false;
  QString previous_;
};

// The various costs of job order `key` shown modally (caption 1384) and unloaded; false when
// they could not be opened.
bool VisCostiVari(QWidget* parent, const QString& yy, qlonglong key, bool readOnly);

}  // namespace joborders
