#pragma once
// The maintenance window "Sistemazioni": the administrator's one place to compact and repair
// the installation's catalogs, recalculate the stock, repair orders, delete orphan rows, round
// the accounting amounts and check a date column. The window holds the choices and runs the
// chosen step through "Conferma" in a fixed order (Conferma below).
//
// Controls: the check boxes Check1 (company reset), Check2 (orders), Check3 (stock), Check4
// (weighted-average compression), Check5 to Check8 (attach, detach, backup, restore), Check9
// (orphans), Check10 (accounting rounding), Check11 (date column); Text1 the catalog file or
// the step's parameter; Text2 the console text; MaskEdBox1 the pause of the copies; LabelSez
// the progress line; Label1 the explanation; Command1, Command2, Command22 the server lists.
// Toolbar ActiveBar21, band "Principale": "Seleziona File", "Conferma", "Uscita", "Forza"
// (disabled but for the service user) and "Identity", the last two check tools. Toolbar
// ActiveBar31: the console templates.
//
// Check1 (the company reset) is enabled for the service user only. With one of Check5 to Check8
// checked, "Conferma" runs the attach, the detach, the backup or the restore instead of the
// step runner.

#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace maintenance {

class frmSistmz : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmSistmz(QWidget* parent = nullptr);
  ~frmSistmz() override;

  QCheckBox* Check1;
  QCheckBox* Check2;
  QCheckBox* Check3;
  QCheckBox* Check4;
  QCheckBox* Check5;
  QCheckBox* Check6;
  QCheckBox* Check7;
  QCheckBox* Check8;
  QCheckBox* Check9;
  QCheckBox* Check10;
  QCheckBox* Check11;
  QLineEdit* Text1;
  QPlainTextEdit* Text2;
  platform::ui::MaskEdBox* MaskEdBox1;
  QLabel* LabelSez;
  QLabel* Label1;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command22;
  platform::ui::ToolBands* ActiveBar21;
  platform::ui::ToolBands* ActiveBar31;

  // Set when the user chose the minimum order repair; never set back while the window lives.
  bool RunMin = false;

  // The step runner of the tool "Conferma".
  void Conferma();
  // The compaction of the company's catalogs (and of the shared ones) in their order; the
  // first one that fails ends it. `ditte`: DITTE as well.
  void ComprsDB(const QString& path, bool ditte, bool force, int identityMode);
  // The compaction of this program's own catalogs; module 4: CONTRATTI, then BOLLE again.
  void ComprsDBxx(const QString& path, int module, bool force, int identityMode);
  // The single-catalog mode: the catalog file of Text1 repaired when damaged, compacted and,
  // for the articles, purged of the placeholder articles. False when the run ends without
  // the final message.
  bool singleCatalog(int identityMode);
  // The stock recalculation of the company's articles (Check3, or Check4 for the weighted
  // average): true only when it completed.
  bool SistemaCarichi(const QString& path);
  // The order repair: header and row dates, and the causals without the minimum repair.
  void VerifDat(const QString& path, bool runMin);
  // The orphan rows of the articles, customers and movements catalogs (Text1: one of them),
  // the last sale prices of missing customers, and the monitor panel's tasks.
  void VerifOrfani();
  // The year's accounting amounts rounded at the currency's decimals.
  void VerifManCont();
  // The first invalid date of the column Text1 names ("database file-table-field").
  void VerifCampoData();
  // The console template of a tool of ActiveBar31 for the catalog of Text1 (or the
  // placeholder "File-name"), into Text2 and onto the clipboard; never run.
  void templateClick(const QString& tool);
  // The backup (mode 1) or the restore (mode 2) of the installation's catalogs, or of the
  // current company's catalog named in Text1, through the backup files of the shared TEMP
  // folder.
  void ElabCopieDB(int mode);
  // The quick backup of the listed catalogs; with Check3 each backup file is also restored
  // apart and compared with its catalog. False when it stopped (the error was shown).
  bool CopiaScrz_SP(const QStringList& catalogs);
  // Attaches the installation's catalogs (DITTE first, taken for this workstation) or the one
  // named in Text1; makes none.
  void AgganciaDB();
  // Detaches every catalog (DITTE and DIZIONARI kept on request) or the one named in Text1.
  void SganciaDB();
  // The company reset run by Conferma with Check1: the contracts catalog, then the transport
  // jobs (AzzeraDBxx).
  void resetCompany(bool force);
  // The sessions of the installation (or of the catalog of Text1) in the notes viewer.
  void Command1_Click();
  // The catalogs with their access and state (mode 0) or their storage and size (mode 1).
  void ElabCmd12(int mode);

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void toolClick(const QString& tool);
  void SelezionaFile();
  // At most one of Check1 and Check5 to Check8 stays checked.
  void ElabCheck1567(QCheckBox* clicked);
  // A repair step is chosen alone and confirmed twice.
  void StmzChekk(QCheckBox* clicked, const QString& prompt);
  void checkClicked(QCheckBox* box);
  // The window's closing before a backup, restore, attach or detach: hourglass, its file and
  // confirmation tools off, the other windows closed.
  void closeForCopies();
  // The pause of MaskEdBox1 (hh:mm:ss), waited while the user interface goes on.
  void pause(int times = 1);
  // Closes the other windows of the program, from the last loaded to the second.
  void closeOtherWindows();
  // The progress line, also the error section of the long steps.
  void progress(const QString& text);
  void setProgressBar(int value, int maximum = -1);

  QList<QCheckBox*> checks_;
};

// Registers the window "frmSistmz" and its opener "ApriSistemazioni".
void registerMaintenanceWindow();

// The opener of the main window's tool "Sistemazioni": only "ADMIN" and "SERVICE" pass; the
// service user also gets "Forza" and Check1.
int ApriSistemazioni();

}  // namespace maintenance
