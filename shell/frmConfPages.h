#pragma once
// The page "Altro" of the configuration window: the company's integration queries and
// backup procedure, edited on the configuration window's own recordset (the row's edits
// stay pending there and are saved with it). The page exists only while shown modally by
// frmConf::ApriAltro, which unloads it afterwards.
//
// Closing: the user's close (close box, Escape) is refused and the page stays; the tool
// "Uscita" (or a close asked by the program) takes the field being edited over and hides
// the page, which ends its modal show.

#include "core/data/condition.h"
#include "core/windows/designedwindow.h"

class QLineEdit;
class QPlainTextEdit;

namespace shell {

// The integration queries are checked as one condition (core/data/condition.h).
using core::isSingleCondition;

// The message that refuses an integration query that is not a single condition.
inline constexpr int kMsgNotSingleCondition = 9901;

class frmCtConfA : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmCtConfA(QWidget* parent = nullptr);
  ~frmCtConfA() override;

  platform::ui::ToolBands* ActiveBarPrc;  // "Stampa", "Uscita"
  platform::db::DataControl* DatConf1;    // the configuration window's DatConf recordset
  // The company's tbConf1 of ANNI, where the start-up and the lists read the integration
  // queries; opened by ApriAltro, saved when the page ends with "Uscita".
  platform::db::DataControl* DatConf2;
  QLineEdit* Text2;       // SALVATAG
  QPlainTextEdit* Text4;  // QRYINTEGRART (DatConf2)
  QPlainTextEdit* Text5;  // QRYINTEGRDIST (DatConf2)
  QPlainTextEdit* Text6;  // QRYINTEGRCF (DatConf2)
  // MaskEdBox84 .. MaskEdBox89: further procedures (menu entry, procedure path), three
  // pairs; unbound and disabled in this program.
  platform::ui::MaskEdBox* MaskEdBox[6];

  void Form_Initialize();
  void ActiveBarPrc_ToolClick(const QString& band, const QString& tool);
  // `userClose`: a close asked by the user (close box, Escape) rather than by the program.
  void Form_QueryUnload(bool& cancel, bool userClose);
  // Checks the three integration queries and saves them: false (with the message shown, the
  // page left open) when one is not a single condition or the save failed.
  bool saveQueries();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
};

}  // namespace shell
