#pragma once
// The log-in window and its builder: at start-up (and in information mode from the main
// toolbar) the user picks the company, the working year and date, types the user name and
// the password, and the builder takes the confirmed choice over into the session.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QTimer;

namespace shell {

class Login : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit Login(QWidget* parent = nullptr);
  ~Login() override;

  // True after a confirmed log-in; false when cancelled.
  bool OK = false;

  // Controls, named as the window's code and the dictionary name them.
  QComboBox* DBCombo1;  // company
  QComboBox* DBCombo2;  // domain (not used: stays disabled)
  platform::ui::MaskEdBox* txtUserName;
  QLineEdit* txtPassword;
  platform::ui::MaskEdBox* MaskEdBox1;  // working date "##-##-##"
  QScrollBar* VScroll1;                 // working year
  QLineEdit* Text1;                     // last two digits of the working year
  platform::db::DataControl* DatUT;
  platform::db::DataControl* DatAZ;
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::ToolBands* ActiveBar32;
  QLabel* picLogo;
  QLabel* Image1;
  QLabel* Label10;  // edition caption; tag = edition code
  QLabel* Label9;   // version
  QLabel* Label7;   // "Authorized Dealer:"
  QLabel* Label8;   // dealer reference
  QLabel* lblWarning;
  QTimer* Timer1;

  // The company code the window's choices stand on ("001" ...).
  QString companyCode() const { return companyCode_; }
  // True once the first tick of the showcase timer has come.
  bool showcaseArmed() const { return armed_; }
  // unloaded(): true when the window was closed by its system button (not hidden by OK or
  // Exit).

  void ElabOK();
  void Form_Initialize();
  // Lists the companies of DatAZ in the company box.
  void fillCompanies();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Activate();
  void DBCombo1_Click(int index);
  void MaskEdBox1_LostFocus();
  void VScroll1_Change(int value);
  void ActiveBar31_ToolClick(const QString& band, const QString& tool);
  void ActiveBar32_ToolClick(const QString& band, const QString& tool);
  QString companyFolder() const;
  int yearOfDateBox() const;

  QString companyCode_ = QStringLiteral("001");
  bool armed_ = false;
  bool activated_ = false;
  bool scrolling_ = false;
};

// Prepares the log-in window, shows it modally and takes a confirmed log-in over into the
// session. 0 for a confirmed log-in, -1 otherwise. `year` in: the year proposed when no
// working date is set yet; out: the four-digit working year. `companyCode` in/out. With
// `inputEnabled` 0 the window only shows the current values (information mode). `userRow`
// receives the users recordset standing on the logged user.
int ElabInfoZumel(QString& caption, QString& year, QString& companyCode, int inputEnabled,
                  platform::db::RecordsetPtr& userRow);

// The edition code of an edition caption ("@/ZUMEL QZ" -> "4").
QString editionCode(const QString& caption);

// Hook for tests: runs with the prepared window right before it is shown modally.
void setLoginShowHook(std::function<void(Login&)> hook);

}  // namespace shell
