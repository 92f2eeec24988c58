#pragma once
// The main window: the frame of every child window (its QMdiArea), the main toolbar
// ActiveBarPrc with its menu bands, quick toolbar, side bar and status bar, the placement
// kept in the user's settings, the toolbar's command dispatcher and the exit.
//
// Placement: section "Settings" of the user's settings of the program (QSettings of the
// application), values "MainLeft", "MainTop", "MainWidth", "MainHeight" in twips written as
// text; read when the window is created, written when it is unloaded while not minimised.
// Without a kept placement (the first start) the window fills its screen's available area.
//
// Exit: the close box asks message 129 first (Form_QueryUnload); the tool "Uscita" asks
// VerifUscita and then unloads from code (Unload) without a second question. The unload
// closes the child windows, saves the placement and, unless the window's tag is "END",
// closes the shared DITTE connection, the fiscal-warehouse connection and the dictionary.

#include <QMainWindow>
#include <QString>

class QCheckBox;
class QMdiArea;
class QProgressBar;

namespace platform::ui {
class ToolBands;
}

namespace shell {

class PrincCC : public QMainWindow {
  Q_OBJECT

 public:
  // Placement defaults in twips.
  static constexpr int kDefaultLeft = 1000;
  static constexpr int kDefaultTop = 1000;
  static constexpr int kDefaultWidth = 6500;
  static constexpr int kDefaultHeight = 6500;

  explicit PrincCC(QWidget* parent = nullptr);
  ~PrincCC() override;

  QMdiArea* mdiArea() const { return mdi_; }
  platform::ui::ToolBands* ActiveBarPrc;
  QProgressBar* ProgressBar;  // "ProgressBar1", hosted by the tool "PB" of the menu band
  QCheckBox* Check1;          // "Risoluzione schermo": 0 windows at the left edge, 1 centred

  // The window's picture (the background of the child-window area); empty removes it.
  void setPicture(const QString& nativePath);
  // The side bar's captions in the logged user's language (after the log-in).
  void SideBarTexts();
  QString picture() const { return picture_; }

  // The tool-click handler of ActiveBarPrc: the command dispatcher (shell/dispatch.h).
  void ActiveBarPrc_ToolClick(const QString& band, const QString& tool);

  // True when the user confirms the exit (message 129; with the tag "END" the fixed
  // question of the installation's language); on OK the monitor panel is closed first.
  bool VerifUscita(const QString& tag);
  // Unloads the window from code: no question; child windows, placement, shared resources.
  // False when a child window refused to close.
  bool Unload();

  // The printer set-up (other windows call it through the main window).
  void ElabStampante();

  // Addresses of the help tools "Manuale" and "Zumel su Web": values "ManualAddress" and
  // "WebAddress" of the settings section "Settings"; the manual defaults to
  // PathBase + "MANUALI\Manuale.pdf", the web site to none.
  QString manualAddress() const;
  QString webAddress() const;

  // Set while the window is minimised (see Form_Resize and Form_Activate).
  bool minimisedFlag() const { return minimised_; }

  // The designed events, called by the Qt events below.
  void Form_Load();
  // Mode 0: the user closes the window from its control box; any other mode asks nothing.
  // True keeps the window open.
  bool Form_QueryUnload(int unloadMode);
  void Form_Unload();
  void Form_Resize();
  void Form_Activate();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildToolbar();
  void applyOpenerAvailability();

  QMdiArea* mdi_;
  QString picture_;
  bool minimised_ = false;
  bool unloadFromCode_ = false;
};

}  // namespace shell
