#pragma once
// The configuration window: the company's set-up row tbConf of CONTRATTI (options, decimals,
// search and cursor defaults, background colour and logo) on its general page, and the
// switch of the working company, year and date (shell/companyswitch.cpp). The opener
// (ApriConfigura) binds the data controls; mode 2 (from the status pane "SB2") shows only
// the general page and no "Info Tecniche" tool.
//
// Bound edits stay pending in DatConf's recordset until the window closes (or the company
// switch saves them); the number boxes are checked when they lose the focus and set their
// program-wide flag at once, as do the check boxes Check9, Check7 and Check6.

#include <QColor>
#include <QString>
#include <functional>
#include <optional>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace platform::ui {
class SSTab;
}

namespace shell {

// The record source of DatTck until a ticket entry is chosen: no rows.
inline constexpr const char* kTicketColoursSql = "SELECT SQZ FROM tbTicketsColors LIMIT 0";

class frmConf : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmConf(QWidget* parent = nullptr);
  ~frmConf() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;  // band "Principale"
  platform::ui::SSTab* SSTab1;            // "Generale", " Agenzia, Tickets"
  platform::db::DataControl* DatAz;       // tbDitte of DITTE
  platform::db::DataControl* DatMail;     // tbAgEmail of CONTRATTI
  platform::db::DataControl* DatConf;     // tbConf of CONTRATTI
  platform::db::DataControl* DatAnni;     // tbAnni of ANNI
  platform::db::DataControl* DatTck;      // tbTicketsColors of CONTRATTI
  QCheckBox* Check9;                      // MESSAGGI
  QCheckBox* Check2;                      // CONTRATTONOTE (rebound by the opener)
  QCheckBox* Check1;                      // AREACOMORD (rebound by the opener)
  QCheckBox* Check4;                      // BACKLOGO
  QCheckBox* Check7;                      // FrzRic, not stored
  QCheckBox* Check6;                      // RICTAB, hidden by the opener
  QCheckBox* Check5;                      // hidden by the opener
  platform::ui::MaskEdBox* MaskEdBox1;    // RITARDO, unbound and hidden by the opener
  platform::ui::MaskEdBox* MaskEdBox2;    // NUMDECD
  platform::ui::MaskEdBox* MaskEdBox4;    // NUMDECQ
  platform::ui::MaskEdBox* MaskEdBox3;    // FINDA
  platform::ui::MaskEdBox* MaskEdBox8;    // PRDFCOD
  platform::ui::MaskEdBox* MaskEdBox16;
  platform::ui::MaskEdBox* MaskEdBox17;
  platform::ui::MaskEdBox* MaskEdBox18;
  platform::ui::MaskEdBox* MaskEdBox180;
  platform::ui::MaskEdBox* MaskEdBox36;
  QLabel* Label10;
  QLabel* Label1;
  QPushButton* Command4;                  // "Sfondo": BACKCOLOR
  QPushButton* Command5;                  // logo file: PATHLOGO
  QGroupBox* Frame1;                      // " Azienda e Esercizio "
  QComboBox* DBCombo3;                    // companies (TIPO of DatAz)
  QLineEdit* Text2;                       // ANNO of DatAnni
  QScrollBar* VScroll1;                   // working year
  platform::ui::MaskEdBox* MaskEdBox104;  // working date "##-##-##"
  QLabel* Image1;

  // Second page " Agenzia, Tickets" (shell/frmConfPages.cpp).
  QRadioButton* Option1;                 // "Sede": SEDEFILIALE 0
  QRadioButton* Option2;                 // "Filiale": SEDEFILIALE 1
  QLineEdit* Text1;                      // EMAILSEDE
  platform::ui::MaskEdBox* MaskEdBox12;  // POSTCODICE
  platform::ui::MaskEdBox* MaskEdBox13;  // VPNSEDE
  platform::ui::ToolBands* ActiveBar21;  // "Nuovo", "Modifica", "Elimina" of the accounts
  platform::ui::DataGrid* GridMail;      // branch e-mail accounts of DatMail
  QLabel* lblDatMail;                    // DatMail's caption (the record counter)
  QGroupBox* Frame2;                     // " Gestione Tickets, Tasks "
  QComboBox* Combo1;                     // ticket states (coded list 438)
  QComboBox* Combo2;                     // priorities (coded list 25)
  QComboBox* Combo3;                     // planned-for values (coded list 440)
  QLabel* Label50;                       // "Stato"
  QLabel* Label51;                       // "Priorità"
  QLabel* Label52;                       // "Previsto per ..."
  QPushButton* Command3;                 // colour of the chosen ticket entry
  platform::ui::MaskEdBox* MaskEdBox20;  // "Liv. Semaforo": LIVSEMAF

  // Placeholder domain of new branch account addresses (AutoCda + "@" + domain).
  static QString mailDomain();
  // The colour shown by Command3 (invalid: the system colour of buttons).
  QColor ticketColor() const { return tckColor_; }

  // Designed handlers of the agency and ticket page.
  void AggSedeFiliale(int value);
  void NuovaEmail();
  void ModificaEmail();
  void EliminaEmail();
  void ElabColTck(QComboBox* combo);
  void Command3_Click();
  void MaskEdBox20_Validate();
  void MaskEdBox20_LostFocus();
  void ActiveBar21_ToolClick(const QString& band, const QString& tool);
  void GridMail_AfterColUpdate(int colIndex);
  void GridMail_BeforeColUpdate(int colIndex, const QVariant& oldValue, const QVariant& newValue,
                                bool& cancel);
  void GridMail_ButtonClick(int colIndex);
  void GridMail_KeyPress(int& keyAscii);
  void GridMail_MouseUp(int button, int shift);
  void GridMail_Error(int dataError, const QString& description);
  void DatMail_MoveComplete(int reason);

  // Further pages and the technical sheet (toolbar tools "Other", "ToDoList", "Info
  // Tecniche").
  void ApriAltro();
  void ApriToDoList();
  void InfoTecniche();
  // The text of the technical information sheet, built from the current paths. Throws when
  // the program file cannot be read.
  static QString InfoTecnicheText();

  // The colour shown by Command4 (invalid: none).
  QColor buttonColor() const { return color_; }
  void setButtonColor(const QColor& color);

  // Designed handlers of the general page.
  void Form_Load();
  void ActiveBarPrc_ToolClick(const QString& band, const QString& tool);
  void MaskEdBox2_Validate();
  void MaskEdBox4_Validate();
  void MaskEdBox3_Validate();
  void MaskEdBox8_Validate();
  void MaskEdBox17_Validate();
  void MaskEdBox18_Validate();
  void MaskEdBox180_Validate();
  void Check9_Click();
  void Check7_Click();
  void Check6_Click();
  void Command4_Click();
  void Command5_Click();
  // Error events of the data controls (core::DataErrorBox).
  void DatAz_Error(int number, const QString& description, bool& showBox);
  void DatMail_Error(int number, const QString& description, bool& showBox);
  void DatConf_Error(int number, const QString& description, bool& showBox);
  void DatTck_Error(int number, const QString& description, bool& showBox);

  // Company, year and working date (shell/companyswitch.cpp).
  void Form_Activate();
  // `area` 2: a company picked from the list part of the combo; any other area does nothing.
  void DBCombo3_Click(int area);
  void VScroll1_Change();
  void MaskEdBox104_GotFocus();
  void MaskEdBox104_Validate();
  // Lists the companies of DatAz in DBCombo3 (CODICE as item data), in the recordset's order.
  void fillCompanies();
  // True once Form_Activate ran at least once.
  bool activated() const { return activated_; }

  // The choosers of the colour and logo buttons (the main window's common dialogs). Tests
  // replace them; nullopt is a cancelled dialog. The logo chooser gets the initial folder
  // (a designed path) and gives back a designed path.
  using ColorChooser = std::function<std::optional<QColor>(const QColor& initial)>;
  using FileChooser =
      std::function<std::optional<QString>(const QString& title, const QString& folder)>;
  static void setColorChooser(ColorChooser chooser);
  static void setLogoChooser(FileChooser chooser);
  // Where the technical sheet goes instead of the notes editor ("DocNote"), for tests.
  // Empty: the notes editor, or a plain text window of its own when none is registered.
  using SheetViewer = std::function<void(const QString& text)>;
  static void setSheetViewer(SheetViewer viewer);

 protected:
  void unload() override;
  void activate() override;

 private:
  // Checks a number box by its rule; the corrected value is written back to the box and,
  // when bound, to the configuration row's field. Gives the box's value after the check.
  int checkNumberBox(platform::ui::MaskEdBox* box, const core::RangeRule& rule);
  void setBoxValue(platform::ui::MaskEdBox* box, int value);
  void buildAgencyPage(QWidget* page);
  // The main window's colour dialog (nullopt: cancelled).
  static std::optional<QColor> chooseColor(const QColor& initial);
  // The head office/branch option shown for the configuration row (0: "Sede").
  void showSedeFiliale();
  void setTicketColor(const QColor& color);
  bool mailHasCurrent() const;
  // The company part of the switch, after the configuration row was saved: the session's
  // paths, the window's data, the year and every global of the company and year move to
  // company `code`. Throws on a failure; the caller puts the session back as it was.
  void switchCompany(const QString& code, const QString& rete, QString& step, int& cnOpen,
                     platform::db::ConnectionPtr& cnFlags, platform::db::RecordsetPtr& rsFlags,
                     platform::db::RecordsetPtr& rsFlags2);

  QColor color_;
  QColor tckColor_;
  bool activated_ = false;
  bool switching_ = false;
};

// The configuration window's factory, registered as "frmConf" (core::createForm).
void registerConfigWindow();

}  // namespace shell
