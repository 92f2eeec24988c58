#pragma once
// The users window: the built-in administrators keep this program's rows of tbUtenti (SW 4)
// here: new users, passwords, the area rights C1 to C12, the module privileges A1 to A6 and
// the languages of texts and print templates. The opener (ApriUtenti) lets only "ADMIN" and
// "SERVICE" in and binds DatSUT to "SELECT * FROM tbUtenti WHERE SW = 4 ORDER BY NUMERO" on
// DITTE.
//
// States: browsing (after every move: every editing control disabled); adding (after "Nuovo
// Utente": the name and both password boxes open, grid and frames locked until the
// confirmation is saved); changing the password (after "Modifica": the old password, then
// the new one and its confirmation); editing the rights (after a saved confirmation: both
// frames open, the rights frame stays locked for the built-in users).
//
// A right or privilege ticked is saved at once (the rights are read from the database at
// every check); an edit still pending when the window unloads is saved then. A new user whose
// naming is given up (Esc, an empty name, the window closed, the name not saved) is removed.

#include <QString>
#include <array>

#include "core/windows/designedwindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace shell {

class frmSUTCC : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmSUTCC(QWidget* parent = nullptr);
  ~frmSUTCC() override;

  // Controls, named as designed.
  platform::ui::DataGrid* GridSUT;  // NUMERO, NOMINATIVO, DIZIONARIO, STAMPE
  platform::db::DataControl* DatSUT;
  QLabel* lblDatSUT;                    // the data control's caption (record counter)
  QLabel* Label1;                       // "Utente"
  platform::ui::MaskEdBox* MaskEdBox1;  // user name (NOMINATIVO)
  QLabel* Label2;                       // message 910 (password) or 911 (old password)
  QLineEdit* Text1;                     // password entry
  QLabel* Label3;                       // caption of the confirmation
  QLineEdit* Text2;                     // password confirmation, normally hidden
  QGroupBox* Frame1;                    // " Privilegi dell'utente ": C1 to C12
  QGroupBox* Frame2;                    // " Programmi abilitati (utente) ": A1 to A6
  // Check1 .. Check10, Check17, Check16: C1 .. C12; Check11 .. Check15, Check18: A1 .. A6.
  std::array<QCheckBox*, 18> Check{};     // Check[i - 1] is "Check<i>"
  platform::ui::ToolBands* ActiveBarPrc;  // band "Principale"
  QLabel* Image1;

  // The check box of area right `area` (1 to 12) and of module privilege `n` (1 to 6).
  QCheckBox* rightBox(int area) const;
  QCheckBox* moduleBox(int n) const;
  // True while the old password is asked for (Label2 shows message 911).
  bool askingOldPassword() const { return oldPassword_; }

  void Form_Initialize();
  void ActiveBarPrc_ToolClick(const QString& band, const QString& tool);
  void DatSUT_MoveComplete(int reason);
  void DatSUT_Error(int number, const QString& description, bool& showBox);
  void GridSUT_ButtonClick(int colIndex);
  void GridSUT_Error(int dataError, const QString& description);
  void GridSUT_MouseUp(int button, int shift);
  void MaskEdBox1_LostFocus();
  void Text1_LostFocus();
  void Text2_LostFocus();
  void Check_GotFocus(int index);  // Check1 .. Check10

 protected:
  void unload() override;
  void reject() override;

 private:
  void NuovoUtente();
  void Modifica();
  void Cancella();
  void UtentiConnessi();
  void browsing();
  void openForNaming();
  void abandonNaming();
  void deleteCurrentRow();
  bool currentIsBuiltIn() const;
  bool hasCurrentRow() const;
  void saveTicked();

  // While the window changes its own state (disabling a box moves the focus on), it holds a
  // core::QuietFocus: those focus changes are not the user's and run no handler.
  bool oldPassword_ = false;
  // NUMERO of the new user being named (from "Nuovo Utente" to its saved confirmation), or 0.
  qlonglong naming_ = 0;
};

// The users window's factory, registered as "frmSUTCC" (core::createForm).
void registerUsersWindow();

}  // namespace shell
