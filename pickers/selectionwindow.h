#pragma once
// The article selection window as its launchers and the pickers that write into it see it.
//
// The window (frmSeekA, defined by the line-entry area) is a picker around the non-visual
// stock engine (docengine::ConversionEngine): DatSeekA, DatSeekA1 and DatSeekA0 are the
// engine's own data controls, so a hidden instance prepared with ApriSeekA mode 0 is the
// engine host that the fulfilment and posting runs and the range unload (EseScarr) use.
//
// What the launchers rely on:
//   - a window is created anew for each use (newSelectionWindow), shown modally (pick()) and
//     discarded by its launcher;
//   - for the caller codes of selectionHidesOnConfirm (the opener codes of the caller table:
//     "57", "58", "601", "8000", "68", "00", "000", "999", "2003", "2010" ...) a confirm only hides
//     the window with the chosen article current on DatSeekA, and the launcher reads it (outcome
//     Confirmed);
//   - for the other codes the window writes the confirmed article into the caller found by
//     the code's registry key (selectionCallerCodes) and closes (outcome Delivered), or stays
//     open for the next article when the setting MagOpen is on;
//   - Esc, "Uscita" and the close box close it without writing (Cancelled).
//
// The window's controls are created here with their designed names, so every implementation
// offers the same surface; an implementation lays them out and gives them their behaviour.

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "pickers/protocol.h"
#include "platform/db/fwd.h"
#include "platform/ui/toolbands.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace docengine {
class ConversionEngine;
}
namespace platform::ui {
class MaskEdBox;
class DataGrid;
}  // namespace platform::ui

namespace pickers {

// The caller codes whose confirm hides the window for its launcher.
bool selectionHidesOnConfirm(const QString& code);

// What a caller code makes of a confirmed article.
enum class SelectionRole {
  Document,        // a line of the caller's document (DatMovv)
  PickOnly,        // the code into the caller's fields; quantity disabled, "OK" enabled
  Fields,          // the code (and description) into named fields of a dialog
  Bill,            // 400 the article of a new bill of materials, 401 a component row
  ProductionLoad,  // 402 a row of a production load
  BillDocument,    // 403 a document row of an article with a bill of materials
  Opener,          // the window hides and its opener reads the chosen row
};

// One caller code: its text, the registry key of its caller (empty: none) and its role.
struct SelectionCallerCode {
  const char* code;
  const char* key;
  SelectionRole role;
};
// Every caller code the window knows.
const QList<SelectionCallerCode>& selectionCallerTable();
// The role of `code`; nullopt for a code the window does not know.
std::optional<SelectionRole> selectionRole(const QString& code);
// The registry keys of the callers (the codes of selectionCallerTable that have one).
const CallerCodes& selectionCallerCodes();

// The ids of the tools of ActiveBar21 that callers address.
enum SelectionTool : int {
  kToolOrdinaCodice = 0,
  kToolOrdinaDescrizione = 1,
  kToolGiu = 2,
  kToolSu = 3,
  kToolOrdinatoFornitori = 4,
  kToolImmagine = 5,
  kToolImport = 6,
  kToolUscita = 8,
  kToolUltimiPVend = 11,
  kToolNote = 13,
  kToolMateriali = 14,
  kToolDistintaBase = 15,
  kToolContoLav = 16,
  kToolAllegati = 17,
  kToolLingua = 19,
  kSelectionToolCount = 20,
};

class SelectionWindow : public PickerWindow {
  Q_OBJECT
 public:
  explicit SelectionWindow(QWidget* parent = nullptr);
  ~SelectionWindow() override;

  // Hidden fields: vrf (the caller code) is the picker protocol's; vrf4 the sort indicator
  // ("D" description, "C" code); vrf7 the customer of the last-sale-prices tool; vrf8 the
  // deposit suffix of tbArt and tbSituaz.
  QLabel* vrf4;
  QLabel* vrf7;
  QLabel* vrf8;
  // Filled by the stock-lot choice: vrf1 the chosen lot's supplier, vrf3 and vrfdati the
  // line-entry area's own markers of a chosen lot.
  QLabel* vrf1;
  QLabel* vrf3;
  QLabel* vrfdati;
  // The document's price mode: true markup, false discount.
  bool RicarScon = false;
  // Set while the window holds the record lock of DatSeekA's current article row; a writer of
  // that row then saves it without locking it again.
  bool articleLocked = false;

  // Labels: Label2 and Label3 the price captions, Label8 and Label12 those of the second and
  // third discount, LabelDt the delivery date, LabelOrd the order reference.
  QLabel* Label2;
  QLabel* Label3;
  QLabel* Label8;
  QLabel* Label12;
  QLabel* LabelDt;
  QLabel* LabelOrd;
  // Line fields.
  platform::ui::MaskEdBox* MaskEdBox1;    // quantity
  platform::ui::MaskEdBox* MaskEdBox2;    // list price
  platform::ui::MaskEdBox* MaskEdBox3;    // discount or markup
  platform::ui::MaskEdBox* MaskEdBox4;    // exchange factor of the purchase price
  platform::ui::MaskEdBox* MaskEdBox9;    // second discount
  platform::ui::MaskEdBox* MaskEdBox11;   // search by code and variant
  platform::ui::MaskEdBox* MaskEdBox12;   // third discount
  platform::ui::MaskEdBox* MaskEdBox15;   // multiplying factor
  platform::ui::MaskEdBox* MaskEdBox17;   // tare
  platform::ui::MaskEdBox* MaskEdBoxDT;   // delivery date
  platform::ui::MaskEdBox* MaskEdBoxOrd;  // order reference
  QLineEdit* Text1;                       // first variant (read-only: locked)
  QLineEdit* Text4;                       // second variant
  QLineEdit* Text5;                       // cost (purchase price of the line)
  // Buttons: Cmd1 confirms, Command1 "[DB]", Command2 "Variants" (its caption receives the
  // chosen variant codes), Command13.
  QPushButton* Cmd1;
  QPushButton* Command1;
  QPushButton* Command2;
  QPushButton* Command13;
  QScrollBar* HScroll1;
  // The toolbar, one band "Principale" with the tools addressed by id (SelectionTool); an id
  // that no tool carries gives an empty set.
  platform::ui::ToolBands* ActiveBar21;
  platform::ui::ToolSet tool(int index) const;
  // The article list; its sixth column (index 5) is unbound and hidden when article lists
  // are limited.
  platform::ui::DataGrid* GridSeekA;

  // Data controls: the article list (tbArticoli joined with the deposit's tbArt), the stock
  // lots, the dated commitments (the engine's three), the group discounts, the variants,
  // the alternative codes, the price lists or traced customer orders, the article codes.
  platform::db::DataControl* DatSeekA;
  platform::db::DataControl* DatSeekA1;
  platform::db::DataControl* DatSeekA0;
  platform::db::DataControl* DatSeekAL;
  platform::db::DataControl* DatSeekVV;
  platform::db::DataControl* DatSeekCodA;
  platform::db::DataControl* DatListP;
  platform::db::DataControl* DatCodQta;

  // The stock engine the window contains.
  docengine::ConversionEngine& engine() const { return *engine_; }

  platform::db::DataControl* listControl() const override { return DatSeekA; }

  // The public routines of the quantity field and of the line totals: availability and
  // units for the quantity when it gets and leaves the focus; the line recomputed from the
  // quantity and the prices.
  virtual void MaskEdBox1_GotFocus() = 0;
  virtual void MaskEdBox1_LostFocus() = 0;
  virtual void CalcTot() = 0;

  // Deletes the caller's records of a range with their rows and attachments (docengine's
  // EseScarr on the window's engine, prepared with ApriSeekA mode 0 first).
  void EseScarr(int ap1, qlonglong& ap11, qlonglong ap12, int ChkIP);

  // Hides for the hiding codes; otherwise delivers into the caller and closes, or stays open
  // for the next article with MagOpen.
  void confirm() override;

 protected:
  // The line fields' grid: captions on rows 0, 2 and 4 over the fields of rows 1, 3 and 5.
  QGridLayout* lineFields = nullptr;

  const CallerCodes& callerCodes() const override;
  bool closesOnEmptyConfirm() const override { return false; }

 private:
  std::unique_ptr<docengine::ConversionEngine> engine_;
};

// A new article selection window from the factory the line-entry area registers under
// "frmSeekA" (core::registerForm); nullptr when none is registered.
std::unique_ptr<SelectionWindow> newSelectionWindow(QWidget* parent = nullptr);

}  // namespace pickers
