#pragma once
// The notes editor: one rich-text window for every long free text of a record (notes of a
// counterparty, a contract, a job order, a label layout, a dictionary help text ...), for a
// text the caller passes, for a text file, and for the typed notes that become rows of a
// document. The opener DocNote (pickers/docnote.h) prepares it for one mode and shows it
// modally; other windows may also fill, lock and show it themselves.

#include <QString>
#include <QVariant>
#include <functional>

#include "core/windows/designedwindow.h"

class QLineEdit;
class QPrinter;

namespace platform::ui {
class MaskEdBox;
class RichTextBox;
class ToolBands;
}  // namespace platform::ui

namespace pickers {

class frmVAgend : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmVAgend(QWidget* parent = nullptr);
  ~frmVAgend() override;

  // Controls, with their designed names as objectName.
  platform::ui::RichTextBox* RichTextBox1 = nullptr;
  platform::db::DataControl* DatNote = nullptr;
  QLineEdit* Text7 = nullptr;
  QLineEdit* Text77 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox200 = nullptr;
  platform::ui::ToolBands* ActiveBar31 = nullptr;

  // The window's Tag: "Note Distinta", "Note Documento", "Agenda + Note Doc.ti" or empty.
  QString Tag() const { return tag_; }
  void setTag(const QString& tag);

  // The text file edited in the file modes (the designed path shown in Text7); empty in the
  // other modes. `ansi` tells that the file was read as Windows Western text, so that it is
  // written back the same way when every character fits that code page.
  void setFile(const QString& designedPath, bool ansi);
  QString filePath() const { return file_; }

  // Esc: the window closes and the bound column keeps the value it had when the window
  // opened.
  void reject() override;
  // The toolbar's command by tool name.
  void ActiveBar31_ToolClick(const QString& tool);
  // The selection of the text changed (the formatting tools follow it in bound texts).
  void RichTextBox1_SelChange();
  // Keeps the bound column's value as the window opens, so that Esc can give it back.
  void rememberText();
  // Places the controls for the window's size and Tag.
  void layoutControls();

  // Where "Stampa" prints: the program's printer, given by the executable at start-up
  // (without one, a printer of the system's default).
  using PrinterSource = std::function<QPrinter&()>;
  static void setPrinterSource(PrinterSource source);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The close box writes the text back into the bound column; Esc does not.
  void closeEvent(QCloseEvent* event) override;

 private:
  bool bound() const;
  void printText();
  void search();
  void chooseFont();
  void saveFile();
  void writeBack();
  void checkAlignment();

  QString tag_;
  QString file_;
  bool ansi_ = true;
  bool closeBox_ = false;
  bool remembered_ = false;
  QVariant original_;
};

}  // namespace pickers
