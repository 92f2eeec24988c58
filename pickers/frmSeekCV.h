#pragma once
// The variants window, one modal window in two modes chosen by its Tag:
//   - "Codici Vari", from the article card: the article's customer codes (tbCodAlt) and its
//     variants of the first and the second level (tbVarianti, tbVarianti1 of ARTICOLI), with
//     tools that add and delete them, copy the whole variant register of VARIE into the
//     article, and switch the article's flags VARVAR and VARVARQTA. Every change is written
//     at once (the flags into the card's own article row, which the card saves).
//   - "Varianti 1-2", from the article selection window: a pick of one first-level and one
//     second-level variant, written into the caption of the selection window's Command2.
// The opener registers it as "Duecento"; it gives that key up when it unloads.
//
// The openers reach the calling windows by the designed names of their members:
//   the card "Uno": DatArticol (its article), DatCodA (its alternative codes), the tool
//     "Deposito" of band "Principale" of ActiveBarPrc, and tab 1 of SSTab1, captioned
//     CapScheda while the card is being edited;
//   the selection window "Cento": DatSeekA (its article list), MaskEdBox2, MaskEdBox3, vrf and
//     Command2.
//
// As built: ActiveBar21 (band "Principale"), GridCodA on DatCodA and GridVar on DatVar, each
// in a frame that carries the grid's caption, DatArt, the searches MaskEdBox1 and MaskEdBox9.

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QGroupBox;

namespace platform::ui {
class Tool;
}

namespace pickers {

class frmSeekCV : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSeekCV(QWidget* parent = nullptr);
  ~frmSeekCV() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::ui::DataGrid* GridCodA;
  platform::ui::DataGrid* GridVar;
  platform::db::DataControl* DatCodA;
  platform::db::DataControl* DatVar;
  platform::db::DataControl* DatArt;
  platform::ui::MaskEdBox* MaskEdBox1;
  platform::ui::MaskEdBox* MaskEdBox9;
  QGroupBox* FrameCodA;
  QGroupBox* FrameVar;

  platform::ui::Tool* tool(const QString& name) const;
  // The variant level the right list shows (1 or 2) in mode "Codici Vari".
  int level() const;

  // The tools.
  void Clienti_Click();
  void EliminaCodice_Click();
  void TipoVariante_Click();
  void Varianti_Click();
  void EliminaVariante_Click();
  void TutteLeVarianti_Click();
  void VariantiAnagrafica_Click(const QString& flagColumn, const QString& toolName);

  // The article's VARVAR: the register's variants are listed rather than the article's.
  bool registerVariants() const;

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool codiciVari() const;
  QString variantField() const;  // XXX or VAR, by the article's VARVAR
  QVariant articleNumber() const;
  void openVariants();
  void search(platform::db::DataControl* list, platform::ui::MaskEdBox* box, bool left);
};

// Opens the variants window in mode "Codici Vari" for the article card `card`, shows it
// modally and unloads it.
void ApriSeekCV(QWidget* card);
// Opens it in mode "Varianti 1-2" for the article selection window `selection` while its
// MaskEdBox2 or MaskEdBox3 is enabled or its caller code is "400" or "401".
void SeekCV12(QWidget* selection);

void registerVariantPicker();

}  // namespace pickers
