#pragma once
// The document picker in its job-order mode: the open job orders (RUNDOC 0) of one year,
// from which the fulfilment dialog takes the existing job order that an order's lines go
// into. The document chooser (docengine::SeekDocEvas) creates it by name, prepares it and
// shows it; the picker writes the chosen job order's NUMERO_DOC and NUMEROBIS straight into
// the fulfilment dialog's MaskEdBox19 and MaskEdBox18, hides, and the chooser unloads it.
//
// The fulfilment dialog opens it through pickers::SeekDocEvas, which names the dialog for
// the picker the chooser creates:
//   pickers::SeekDocEvas(*this, "CM", 0, Combo1->currentText().right(2));
//
// As built: GridSeekFF on DatSeekFF with the ten designed columns, the number search
// MaskEdBox11, the name search MaskEdBox12 (hidden until the chooser shows it), the context
// number Text2, and ActiveBarPrc with "Anno", "Conferma" and "Uscita".

#include <QPointer>

#include "docengine/ddtrefs.h"
#include "pickers/fulfilmentdialog.h"
#include "pickers/protocol.h"

class QLineEdit;

namespace platform::ui {
class MaskEdBox;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

class frmSeekFF : public PickerWindow, public docengine::DocumentPicker {
  Q_OBJECT
 public:
  explicit frmSeekFF(QWidget* parent = nullptr);
  ~frmSeekFF() override;

  platform::ui::ToolBands* ActiveBarPrc;
  platform::db::DataControl* DatSeekFF;
  platform::ui::DataGrid* GridSeekFF;
  platform::ui::MaskEdBox* MaskEdBox11;
  platform::ui::MaskEdBox* MaskEdBox12;
  QLineEdit* Text2;

  // The year suffix of the job-order tables and the list's column list.
  QString AnnTb;
  QString StrAdo0;

  // The dialog the confirm writes into (the one that opened the picker).
  FulfilmentDialog* fulfilmentDialog() const { return dialog_; }

  // The name search, the number search when its box is left, and the confirm.
  void VerSql();
  void MaskEdBox11_LostFocus();
  void confirm() override;

  platform::db::DataControl* listControl() const override { return DatSeekFF; }

  // docengine::DocumentPicker
  void applySetup(const docengine::DocumentPickerSetup& setup) override;
  platform::db::DataControl* listData() override { return DatSeekFF; }
  platform::db::DataControl* rowListData() override { return nullptr; }
  docengine::Chooser* booksTool() override { return nullptr; }
  QObject* toolbar() override;

 protected:
  const CallerCodes& callerCodes() const override;
  void deliver(const PickTarget& target) override;
  void activate() override;

 private:
  bool jobOrders() const;
  FulfilmentDialog* dialog_ = nullptr;
  QPointer<QWidget> dialogWindow_;
};

// Opens the document picker of `kind` for `dialog` (docengine::SeekDocEvas with the dialog
// named for the picker it creates).
void SeekDocEvas(FulfilmentDialog& dialog, const QString& kind, qlonglong context,
                 const QString& year);

void registerDocumentPicker();

}  // namespace pickers
