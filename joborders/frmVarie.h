#pragma once
// The coded lists of job orders frmVarie ("Elenco ..."): one list-and-card window for two
// small lists of the company's COMMESSE database, told apart by its Tag:
//   - "Elenco ...": the coded items tbVarie (a code, a description, ten technical data whose
//     captions come from the first row of tbVarieCnf);
//   - "Matricole, ...": the serial-number register tbMatricole, laid out by
//     setSerialLayout() (the openers of this file do it).
// Every command of the system opens it as a modal picker: the job-order card and the job-order
// search dialog take a coded item, the various data window a serial number. "Conferma" (F2)
// hides the window on the chosen row; "Uscita" (Esc) unloads it and its opener, finding a Tag
// other than its own, takes nothing.

#include <QString>
#include <QStringList>
#include <array>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;

namespace core {
class ListCard;
}
namespace platform::ui {
class DataGrid;
class MaskEdBox;
class SSTab;
class ToolBands;
}  // namespace platform::ui

namespace joborders {

class frmComm;
class frmCommVR;

// The Tags of the two lists.
inline const QString kCodedListTag = QStringLiteral("Elenco ...");
inline const QString kSerialListTag = QStringLiteral("Matricole, ...");

// The five captions of one caption line of tbVarieCnf: the trimmed line cut into 15
// characters at positions 1, 20, 39, 58 and 77, each as it stands.
std::array<QString, 5> captionsOfLine(const QString& line);

class frmVarie : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmVarie(QWidget* parent = nullptr);
  ~frmVarie() override;

  platform::ui::ToolBands* ActiveBar1;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatVarie;
  platform::ui::DataGrid* GridVarie;
  platform::ui::MaskEdBox* MaskEdBox1;             // search by code
  platform::ui::MaskEdBox* MaskEdBox2;             // search by description
  QLabel* Label1;                                  // "Codice"
  platform::ui::MaskEdBox* MaskEdBox3;             // CODDES
  QLabel* Label2;                                  // "Descrizione"
  platform::ui::MaskEdBox* MaskEdBox4;             // DESCRIZIONE (serial numbers: XXX)
  QGroupBox* Frame1;                               // " Dati tecnici ... "
  QLabel* Label3;                                  // caption line of CAMPO1 ... CAMPO5
  QLabel* Label4;                                  // caption line of CAMPO6 ... CAMPO10
  std::array<platform::ui::MaskEdBox*, 10> Campo;  // MaskEdBox5 ... MaskEdBox14
  std::array<QLabel*, 4> LabelMat;  // serial numbers: captions of the four fields left

  QList<platform::db::DataControl*> dataControls() const override { return {DatVarie}; }

  bool serials() const;
  // The serial-number layout: the list's columns and the card's fields over tbMatricole,
  // with the column captions of the company's job-order captions file (lines 11, 12, 14).
  void setSerialLayout();
  // The picker's tools: "Nuovo", "Elimina" and "Stampa" disabled, "Conferma" shown, the card
  // tab hidden.
  void setPicking();
  int lockFlag() const;

  void Nuovo();
  void Elimina();
  void Note();
  void Stampa();
  void Conferma();
  void cancel();

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void toolClick(const QString& tool);
  bool toolOffered(const char* tool) const;
  void search(platform::ui::MaskEdBox* box);
  void changed(platform::ui::MaskEdBox* box);
  void left(platform::ui::MaskEdBox* box);
  void readCaptions();
  bool inUse(const QString& code);
  QString table() const;
  QString keyField() const;

  core::ListCard* card_ = nullptr;
};

// The coded list as a picker (caption 1376 + " ..."). Mode 1: the chosen code, trimmed, into
// the job-order search dialog `caller`'s code condition; mode 2: into CODDES of `rows`'
// current row, saved at once. False when the list could not be opened.
bool RifElenco(int mode, QWidget* caller, const platform::db::RecordsetPtr& rows = {});
// The serial numbers with `caption`: mode 2 is the picker, whose chosen row's MATRICOLA,
// MANUALE, SCHEMA1 and SCHEMA2 go into the header record of the various data window `caller`.
bool RifMatricole(frmCommVR* caller, const QString& caption, int mode);
// The job-order card's "Elenco ...": the coded list as a picker, the chosen row's CODDES and
// DESCRIZIONE copied into the job order's header.
void pickCodedItem(frmComm& job);

}  // namespace joborders
