#pragma once
// The resource card's dialogs over the card's own row: "frmPersVAR" (caption "Varie": the
// availability, contract, facilitated categories, end of a previous employment and free
// texts) and "frmPersCT" (caption "Contratto Soggiorno": residence permit, passport and
// registered letter). Both edit the row through the card's recordset, so their edits are saved
// with the card's (committed when the card leaves modify mode or closes); in read mode every
// field is disabled. On every activation they take the agency's captions of their labels and
// check boxes; leaving a field by closing the dialog stores it first.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QGridLayout;
class QComboBox;
class QLabel;

namespace platform::ui {
class MaskEdBox;
}

namespace agency {

class frmPersDialog : public core::DesignedWindow {
  Q_OBJECT

 public:
  // `toolbar`: the name of the dialog's own toolbar ("Stampa", "Uscita").
  frmPersDialog(QWidget* parent, const QString& name, const QString& caption,
                const QString& toolbar = QStringLiteral("ActiveBar21"));

  platform::db::DataControl* DatMov;
  platform::ui::ToolBands* ActiveBar21;  // the dialog's own toolbar
  QLabel* Image1;

  // Closes the dialog as "Uscita" does.
  void cancel() { Uscita(); }

  // The controls that take an agency caption: the slot, the control, the mode of ElabCampiAg1.
  struct Slotted {
    size_t slot;
    QWidget* control;
    int mode;
  };
  QList<Slotted> slotted;
  // Every editable control gets `editable`, but the toolbar, the labels and the controls
  // whose names begin with `keptPrefix`.
  void setEditable(bool editable, const QString& keptPrefix);

 protected:
  void activate() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Further steps of the activation.
  virtual void activated() {}

  QGridLayout* grid;
};

// A row of a dialog: a caption (label or check box) and its entry field.
struct Entry {
  enum Kind { Check, Box, Date, Combo, Memo };
  Kind kind;
  const char* name;   // the field's control
  const char* field;  // the column of tbAgPers
  QString mask;
  const char* label;    // the caption's label (a check box is its own caption)
  const char* caption;  // designed caption
  int slot;             // agency slot of the caption, -1 none
  int maxLength = 0;    // combos
  QStringList items = {};
};

// Builds the entries into the dialog, two to a row, bound to `data`'s fields: the captions
// with an agency slot into the dialog's `slotted`, a date checked as it is left.
void buildEntries(frmPersDialog* d, QGridLayout* grid, platform::db::DataControl* data,
                  const std::vector<Entry>& entries);

class frmPersVAR : public frmPersDialog {
  Q_OBJECT

 public:
  explicit frmPersVAR(QWidget* parent = nullptr);

  platform::ui::MaskEdBox* MaskEdBox40;  // PT1, the part-time percentage
  platform::ui::MaskEdBox* MaskEdBox2;   // PT2, the weekly hours
  platform::ui::MaskEdBox* MaskEdBox22;  // INVALIDITA
  QCheckBox* Check4;                     // PT
  QComboBox* Combo4;                     // PATENTE
  QComboBox* Combo3;                     // MEZZITRASP

 protected:
  void activated() override;

 private:
  void MaskEdBox40_Validate();
  QString previous_;
};

class frmPersCT : public frmPersDialog {
  Q_OBJECT

 public:
  explicit frmPersCT(QWidget* parent = nullptr);
};

// Shows the dialog that `make` makes for the card `card` (a frmPerson1) modally over the
// card's recordset: its dictionary texts, the caption of message `caption`, `prepare`
// (false: the dialog is not shown), with the hourglass while it is prepared when `hourglass`;
// afterwards it is unloaded and the card shows its photo again.
void showOverCard(QWidget* card, const std::function<frmPersDialog*(QWidget*)>& make, int caption,
                  bool hourglass, const std::function<bool(frmPersDialog*)>& prepare);

// Opens the dialogs over the card `card` (a frmPerson1) with the card's editable flag.
void openVarie(QWidget* card, bool editable);
void openPermit(QWidget* card, bool editable);

void registerResourceDialogs();

}  // namespace agency
