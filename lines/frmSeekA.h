#pragma once
// The article selection window frmSeekA: the list of the company's articles with their stock
// in the caller's deposit, its searches, variants, quantity, price and discount fields, and
// "OK", which hands the chosen article to the caller found by the caller code
// (pickers/selectionwindow.h for the launchers' side, pickers/selectionhosts.h for the
// callers').
//
// The window is created by newSelectionWindow() (registered as "frmSeekA"), prepared by a
// launcher (pickers::SeekA, SeekAA, ApriSeekA) and shown modally. Its two phases: browsing
// (the list has the focus, "OK" disabled for document codes) and line entry (after the
// quantity was accepted). A hidden instance (Tag "0" or never shown) does nothing of this but
// its start-up; the stock engine it contains serves the posting runs.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <optional>

#include "docengine/linewriter.h"
#include "pickers/selectionhosts.h"
#include "pickers/selectionwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class QTimer;

namespace lines {

class frmSeekA : public pickers::SelectionWindow {
  Q_OBJECT
 public:
  explicit frmSeekA(QWidget* parent = nullptr);
  ~frmSeekA() override;

  // Captions: Label1 the quantity, Label9 the lot or variant, Label10 the article, Label11
  // the article's note, Label14 the tare, Label15 the factor, Label16 the purchase cost and
  // the mark-up over it.
  QLabel* Label1;
  QLabel* Label9;
  QLabel* Label10;
  QLabel* Label11;
  QLabel* Label14;
  QLabel* Label15;
  QLabel* Label16;
  // Search fields: code, description, second code, supplier's code, drawing code (the
  // composite MaskEdBox11 is the launchers').
  platform::ui::MaskEdBox* MaskEdBox6;
  platform::ui::MaskEdBox* MaskEdBox7;
  platform::ui::MaskEdBox* MaskEdBox10;
  platform::ui::MaskEdBox* MaskEdBox16;
  platform::ui::MaskEdBox* MaskEdBox19;
  // Line results and further fields: net unit price, VAT percentage, category, VAT-inclusive
  // net price, mark-up over cost; line total and VAT-inclusive line total.
  platform::ui::MaskEdBox* MaskEdBox5;
  platform::ui::MaskEdBox* MaskEdBox8;
  platform::ui::MaskEdBox* MaskEdBox13;
  platform::ui::MaskEdBox* MaskEdBox14;
  platform::ui::MaskEdBox* MaskEdBox18;
  QLineEdit* Text2;
  QLineEdit* Text3;
  // The unit list ("ACQ.", "VEND." at design) and the price-list numbers.
  QComboBox* Combo1;
  QComboBox* Combo2;
  // The variant-quantity grid and the load check.
  QTableView* GridVar;
  QCheckBox* Check4;
  QWidget* Frame1;
  QTimer* Timer1;
  // Hidden fields: vrf2 "1" when the quantity exceeds the free stock; vrf5 the line's side
  // ("C" purchase, "S" sale); vrf6 the unit of the price ("1" or "2").
  QLabel* vrf2;
  QLabel* vrf5;
  QLabel* vrf6;

  // The variant matrix: a row per second variant, a column per first variant from column 1
  // on (column 0 unused); the rows in use; the grid's column captions (the first variants,
  // blank past the article's) and the rows' second variants.
  QVector<QVector<double>> varMatrix;
  int varRows = 1;
  QStringList varFirsts;
  QStringList varSeconds;
  // The second variants of the article (the first are the launchers' DatSeekVV).
  platform::db::DataControl* DatSeekVV1 = nullptr;

  void MaskEdBox1_GotFocus() override;
  void MaskEdBox1_LostFocus() override;
  void CalcTot() override;

  // The minimum billable quantity: true when the quantity was raised to MINFATTQTA (message
  // 988).
  bool VerifMinFattQta();
  // Focuses the search field that FindA names.
  void PosizRicerca();
  // The toolbar's click on the tool of index `id` (SelectionTool).
  void toolClick(int id);
  // The timer tick: the caption chosen by the interval blinks.
  void Timer1_Timer();
  // The unit and price-list choices, the measure bar.
  void Combo1_Click();
  void Combo2_Click();
  void HScroll1_Change();
  void Command13_Click();
  void Command1_Click();
  // The price converted between the article's two units (FATTMOLTP) when the unit chosen in
  // Combo1 differs from vrf6.
  void CalcUM();
  // The entry fields: the quantity typed, the price, the exchange factor and the order
  // reference left.
  void MaskEdBox1_Change();
  void MaskEdBox2_LostFocus();
  void MaskEdBox4_LostFocus();
  void MaskEdBoxOrd_LostFocus();
  // The mark-up over the cost gives the price; the cost gives the mark-up over it.
  void MaskEdBox18_LostFocus();
  void Text5_LostFocus();
  // The variant preparation of the current article; the acceptance of the variant grid's
  // quantities; the grid's double click (small or large).
  void ElabVariante();
  void ElabVarianteOk();
  void GridVar_DblClick();
  // "OK": the variant grid's acceptance while it is shown, else the confirmation.
  void confirm() override;
  // The confirmation for the callers that take a line or a row (document line, bill header
  // and row, production load, document row of an article with a bill), and "Conto Lav.".
  void Cmd1_Click();
  // The line as the fields show it, for the engine's line writer.
  docengine::LineState lineState() const;
  // The right button released on the list: the search conditions dialog.
  void GridSeekA_MouseUp();
  // The searches: a search field on its column ("CODICE", "DESCRIZION", "CODICE1" or
  // "CODDS"), the composite field MaskEdBox11 by FindA, the supplier's code MaskEdBox16.
  void VerSql(QLineEdit* field, const QString& column);
  void VerSqlMask11();
  void MaskEdBox16_LostFocus();
  // The article the composite search found (0: none).
  qlonglong compositeArticle() const { return compositeArticle_; }

  // The current article is valid: DatSeekA on a row and its position known.
  bool articleValid() const;
  // The registry key of the caller code, empty for none.
  QString callerKeyOfCode() const;

 protected:
  void activate() override;
  void showEvent(QShowEvent* event) override;
  void unload() override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void deliver(const pickers::PickTarget& target) override;

 private:
  void Form_Initialize();
  void Form_Load();
  void DatSeekA_MoveComplete();
  void resortList(const QString& order);
  void buildLineFields();
  bool variantPhase() const;
  void writePickFields(QWidget* caller, const QString& code);
  void syncEngine();
  // The layout of caller code 60, applied when the window is first shown.
  void cashReceiptLayout();
  bool cashLayout_ = false;
  void blink(int interval);
  void connectLineFields();
  // The caller's document header on its current row, or nullptr.
  platform::db::RecordsetPtr documentHeader() const;
  void enableLinePrices(bool on);
  std::optional<double> markupOverCost() const;
  // The quantity's evaluation from the stock checks on (MaskEdBox1_LostFocus).
  void evaluateQuantity(const QString& causal, const QString& side,
                        const platform::db::RecordsetPtr& head, bool secondUnit);
  void connectSearches();
  void connectVariants();
  void GridSeekA_RowColChange();
  void GridSeekA_BeforeColUpdate(int col, const QVariant& oldValue, const QVariant& newValue,
                                 bool& cancel);
  // The list's connection; the list reopened on a statement with bound values (it keeps its
  // rows when the statement fails); rows of a statement on the list's connection.
  platform::db::ConnectionPtr listConnection() const;
  void reopenList(const QString& sql, const QVariantList& values);
  platform::db::RecordsetPtr lookupRows(const QString& sql, const QVariantList& values) const;
  // A pending edit of the list saved, unless the window holds the article's lock.
  void saveListEdit();
  qlonglong compositeArticle_ = 0;
};

// Registers the window "frmSeekA" (the factory of newSelectionWindow).
void registerSelectionWindow();

}  // namespace lines
