#pragma once
// The two dialogs of the planning window over its own record of the selected contact: the
// commercial conditions "Condizioni Commerciali" (frmCCPlann0) and the meeting "Meeting ..."
// (frmCCPlann1). Their DatF is given the window's contact recordset, so that every change goes
// into the contact row, which the window's edit mode holds locked and saves when it ends; the
// meeting's history rows go into the window's history recordset (DatData) and are saved one by
// one at once.
//
// The check boxes and the date box are bound to DatF; the option groups are set from the row
// by Ridis and write their column when one is clicked, only when the value changes.

#include <QString>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QTextEdit;

namespace platform::ui {
class Tool;
}

namespace crm {

// What both dialogs show of the contact: the interest, the call-back state and what is sent,
// and the two frames that only the conditions dialog has.
class PlanningConditions : public core::DesignedWindow {
  Q_OBJECT

 public:
  PlanningConditions(QWidget* parent, const QString& name, const QString& caption, bool full);

  platform::db::DataControl* DatF;
  platform::ui::ToolBands* ActiveBar31;
  QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5;
  // " INTERESSE ": Molto, Poco, Nulla, Altro (INTDIM 1 to 4).
  QRadioButton *Option3, *Option4, *Option5, *Option12;
  // " DA RISENTIRE ": Si, No (DARISENT 1, 2).
  QRadioButton *Option6, *Option7;
  QCheckBox *Check20, *Check11, *Check4;  // ABREVE, PIUTARDI, BLOCCATO
  platform::ui::MaskEdBox* MaskEdBox18;   // DATARICH
  // "ULTIMO/PROS. CONTATTO" (conditions only): Nessuno, Telefono, Incontro, Fax/E-mail.
  QRadioButton *Option9 = nullptr, *Option1 = nullptr, *Option2 = nullptr, *Option8 = nullptr;

  // The frames that hold the contact's values, enabled only in the edit mode.
  QList<QGroupBox*> frames() const;
  void Ridis();
  void ElabOpt34512(int value);
  void ElabOpt67(int value);
  void ElabOpt9128(int value);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void writeOption(const char* field, int value);
};

class frmCCPlann0 : public PlanningConditions {
  Q_OBJECT

 public:
  explicit frmCCPlann0(QWidget* parent = nullptr);
};

class frmCCPlann1 : public PlanningConditions {
  Q_OBJECT

 public:
  explicit frmCCPlann1(QWidget* parent = nullptr);

  platform::db::DataControl* DatData;
  platform::ui::ToolBands* ActiveBar32;  // Email, Doc.to, Cancella
  QGroupBox* FrameText;                  // " Attività ... "
  QTextEdit* RichTextBox1;
  QRadioButton *OptMet1, *OptMet2;  // "Incontro fatto", "Schedulato per ..."
  platform::ui::MaskEdBox* MaskSch;
  QLabel* Image1;

  void OptMet_Click();
  void TextTool(const QString& name);
  // Records the meeting: up to five lines of the text as history rows.
  void ElabMeeting();

 protected:
  void activate() override;
};

// Registers the windows "frmCCPlann0" and "frmCCPlann1".
void registerPlanningDialogs();

}  // namespace crm
