#pragma once
// The article window: the firm's articles with their stock in the chosen deposit. Tab
// "Elenco" lists the articles joined with the deposit's stock table (GridArt over DatArticol)
// with six search fields; tab "Scheda" shows one article, read without a lock until a
// double-click on the tab switches it to edit mode under the record lock; going back to the
// list saves and releases it. The card holds the five-row price-list block of the ten sale
// lists (articles/priceslots.h).
//
// Main toolbar ActiveBarPrc, band "Principale", tools by id: 0 "Crea", 1 "Cancella",
// 2 "Duplica", 4 "Ricerca", 5 "Calcola", 6 "Stampa", 7 "Exp. Word", 8 "Exp. Excel",
// 9 "Exp. Html", 10 "Uscita", 11 "Deposito" (the deposit combo), 12 "Ordina" (sort toggle),
// 13 "Listini Clienti" (every article's customer price lists with their import).
// The article's bands ActiveBar23 and ActiveBar24 (band "Principale" each) open the windows of
// the current article (articles/artbands.cpp), the tools by name.
// Registered in FormAperti as "Uno" while open.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <initializer_list>

#include "core/windows/designedwindow.h"
#include "core/windows/listwindow.h"
#include "platform/db/fwd.h"

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;

namespace docdialogs {
class DBList;
}
namespace platform::ui {
class SSTab;
class Tool;
}  // namespace platform::ui

namespace articles {

class frmPrdArt : public core::DesignedWindow, public core::ListWindow {
  Q_OBJECT

 public:
  explicit frmPrdArt(QWidget* parent = nullptr);
  ~frmPrdArt() override;

  // Controls, named as designed.
  platform::ui::ToolBands* ActiveBarPrc;
  platform::ui::ToolBands* ActiveBar23;
  platform::ui::ToolBands* ActiveBar24;
  platform::ui::SSTab* SSTab1;
  platform::db::DataControl* DatArticol;
  platform::db::DataControl* DatCateg;
  platform::db::DataControl* DatMarche;
  platform::db::DataControl* DatCodA;
  platform::db::DataControl* DatVar;
  platform::db::DataControl* DatCodQta;
  platform::db::DataControl* DatFor;
  platform::ui::DataGrid* GridArt;
  // Search fields of the list.
  platform::ui::MaskEdBox* MaskEdBox52;  // code
  platform::ui::MaskEdBox* MaskEdBox14;  // second code
  platform::ui::MaskEdBox* MaskEdBox53;  // description
  platform::ui::MaskEdBox* MaskEdBox15;  // code + variant, alternative or quantity code
  platform::ui::MaskEdBox* MaskEdBox1;   // supplier's code
  platform::ui::MaskEdBox* MaskEdBox4;   // drawing code
  QLabel* Label52;
  // The card.
  platform::ui::MaskEdBox* MaskEdBox36;  // CODICE
  platform::ui::MaskEdBox* MaskEdBox37;  // CODICE1
  platform::ui::MaskEdBox* MaskEdBox38;  // DESCRIZION
  platform::ui::MaskEdBox* MaskEdBox3;   // CODDS
  QLineEdit* Text5;                      // NOTE
  docdialogs::DBList* DBCombo5;          // category
  docdialogs::DBList* DBCombo6;          // brand
  QLineEdit* Text3;                      // goods group
  QPushButton* Command13;                // goods-group picker
  platform::ui::MaskEdBox* MaskEdBox33;  // FISSOIVATO
  QCheckBox* Check1;                     // "Auto"
  platform::ui::MaskEdBox* MaskEdBox2;   // length of an automatic code
  QLabel* Stoplight;
  // The price-list block, by row: price, discounts, third discount or mark-up, totals.
  std::array<platform::ui::MaskEdBox*, 5> priceBox{}, firstBox{}, secondBox{}, fourthBox{};
  std::array<platform::ui::MaskEdBox*, 5> netBox{}, vatBox{};
  QScrollBar* VScroll2;
  QRadioButton* Option1;  // "Listini Vendita (Ric.%)"
  QRadioButton* Option2;  // "Listini Vendita (Sc.%)"
  QLabel* Label83;
  QLabel* Label17;
  QLabel* Label3;

  QList<platform::db::DataControl*> dataControls() const override;
  void Form_Activate() override;

  // What the opener prepares: formats, the order, the filter and StrAdo0; the list statement
  // for DatArticol (a code opens the list on that article alone).
  void prepareList(const QString& code);
  QString listSql() const { return listSql_; }
  // After the data controls opened: the work recordset and the composite field's tooltip.
  void opened();
  // Once shown: "Uscita" enabled, the busy mark cleared.
  void shown();

  // The deposit suffix of the deposit combo's current item.
  QString suffix() const;
  platform::ui::Tool* tool(const QString& name) const;
  platform::ui::Tool* toolById(int id) const;

  // The searches (articles/artsearch.cpp).
  void VerSql(QLineEdit* field, const QString& column);
  void VerSqlMask15();
  void MaskEdBox1_LostFocus();
  void CondizArt();
  void ActiveBarPrc_ComboSelChange();
  void Ordina();

  // The card (articles/artcard.cpp).
  void enterCard();
  void leaveCard();
  void OnOff(bool enabled);
  void ElabSSTab();
  bool Semaforo_Mngmt(double quantityInProduction);
  void AzzeraLegame(int message, const QString& kind);
  void ApriCodVari();
  void ApriAcquisto();
  void ApriListCli();
  // The article's stock lots in the chosen deposit (frmSeekSt in its situation mode).
  void ApriSituazione();
  // The customer price lists of every article, where the import runs.
  void ApriListiniClienti();
  // The "Calcola" tool: the inventory totals of the list into Label52, or the refresh of every
  // listed article's goods-group, VAT and brand copies.
  void CalcolaArticoli();
  // The "Stampa" tool: the window's image from the card; from the list, the article listings
  // of the print dialog, among them the inventory at a date (articles/listings.cpp).
  void StampaArticoli();
  // The article bands' tools (articles/artbands.cpp): nothing without a current article; from
  // the list the article is locked while its window is open and saved and released after.
  void ActiveBar23_ToolClick(const QString& tool);
  void ActiveBar24_ToolClick(const QString& tool);
  // True unless the card tab carries the view-mode caption.
  bool editableFlag() const;
  // The article's attached documents (area "1", kind "A").
  void ApriAllegati(bool editable);
  // The label window over the list's articles, while the main window's label tool is enabled.
  void ApriEtichette();
  // The last sale prices of the article, every customer's.
  void ApriUltimiPrezzi();
  // The supplier price lists of the article, read-only unless `editable`.
  void ApriFornitori(bool editable);
  // The bill-of-materials report of an article that heads one.
  void StampaDistinta();
  // The article's notes file in the picture folder, opened with its program; a missing one
  // is created with its ruler line (message 3) from an editable card, message 329 otherwise.
  void ApriNoteArt();
  void VScroll2_Change();
  void ElabVScroll2(int base);
  void Ridis();
  // Leaving one of the price, discount and markup fields: the totals again, then the list tab
  // given back.
  void RidisCampo(QWidget* field);
  bool markupView() const;

  // Article codes (articles/artcodes.cpp).
  void NewArt();
  void CancellaArt();
  void DuplicaArt();
  // The card's code check, the "Auto" box and the length of an automatic code.
  void MaskEdBox36_Validate();
  void Check1_Click();
  void MaskEdBox2_LostFocus();

  bool busy() const;
  void setBusy(bool on);
  // Reopens the list on `condition` with `order` (empty: none) for the chosen deposit,
  // with `limit` rows when not negative.
  void reopenList(const QString& select, const QString& condition, const QString& order,
                  int limit = -1);

  int Bloccato = 0;
  QString TestoCmd;
  QVariant Segnalibro;
  platform::db::ConnectionPtr ConnBlocco;
  platform::db::RecordsetPtr recsetclone;
  qlonglong NumTrovato = 0;
  bool PrimoCodQta = true;

 protected:
  void unload() override;
  void activate() override { Form_Activate(); }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildList(QWidget* tab);
  void buildArticleBands(QBoxLayout* layout);
  void runArticleTool(const QString& name, const QString& section,
                      std::initializer_list<core::ToolHandler> handlers,
                      const QStringList& keepFocus);
  void buildCard(QWidget* tab);
  void buildPriceBlock(QWidget* tab);
  void connectSearches();
  void connectCard();
  void connectCodes();
  // The list on a new article alone, and its card with the code selected (message 187 when
  // the article is not there).
  void showNewArticle(qlonglong number, const QString& code);
  void ActiveBarPrc_ToolClick(const QString& tool);
  void exportList(int mode);
  void SSTab1_Click(int tab);
  void searchMessage(int message, QLineEdit* field);

  QString listSql_;
  int shownTab_ = 0;
  bool switching_ = false;
  double quantityInProduction_ = 0;
};

// Registers the window's factory "frmPrdArt".
void registerArticleWindow();
// Registers the opener "ApriArticoli" (caller, window, code, main window).
void registerArticleOpener();
// Registers the opener "CalcolaArticoli" of the article window's "Calcola" tool.
void registerArticleCalculation();
// Registers the opener "StampaArticoli" of the article window's "Stampa" tool.
void registerArticleListings();
int ApriArticoli(const QString& code);

}  // namespace articles
