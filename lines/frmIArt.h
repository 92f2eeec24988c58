#pragma once
// The article-line import ("Importazione Articoli"): the layout window frmIArt, which edits
// the company's import layout (tbConf1: the file's path, the fixed columns or the separator,
// the lines to skip, and the stored states of "Cancella File" and "Anche Prezzi"), and
// ImportArt, which reads the file and adds one row per article line to the calling quote or
// request for offers, creating the articles it does not find.

#include <QString>
#include <optional>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace lines {

class frmSeekA;

// ---- the layout of one line ------------------------------------------------------------------

// A layout: INIZRIF, INIZCOD, INIZQTA, INIZDES (nullopt: no description) and SEPARAT. A code
// column of 0 is the separated layout.
struct ImportLayout {
  int reference = 0;
  int code = 0;
  int quantity = 0;
  std::optional<int> description;
  QString separator;
};
// The fields of one file line.
struct ImportFields {
  QString reference, code, quantity, description;
};
// The fields of `line` by the layout. A fixed field ends one column before the next begins;
// a layout whose fields would have a negative length throws (the import stops with its error
// report).
ImportFields importFields(const QString& line, const ImportLayout& layout);
// The leading number of an order reference ("." as decimal point; 0 without one).
double referenceNumber(const QString& text);

// ---- the layout window ---------------------------------------------------------------------

class frmIArt : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmIArt(QWidget* parent = nullptr);
  ~frmIArt() override;

  platform::ui::ToolBands* ActiveBar21;
  platform::db::DataControl* DatConf1;
  QLineEdit* Text1;  // the file's path
  platform::ui::MaskEdBox* MaskEdBox0;
  platform::ui::MaskEdBox* MaskEdBox1;
  platform::ui::MaskEdBox* MaskEdBox2;
  platform::ui::MaskEdBox* MaskEdBox3;
  platform::ui::MaskEdBox* MaskEdBox4;
  platform::ui::MaskEdBox* MaskEdBox5;
  QLabel* Label1;
  QCheckBox* Check5;

  // The on/off tools: "Cancella File", "Anche Prezzi", "Crea Articoli".
  bool toolOn(const QString& name) const;
  // The layout checked; a valid one is saved and the window hidden (the import goes on).
  void ConfermaTracciato();
  // The tools by name.
  void toolClick(const QString& name);

 protected:
  void activate() override;
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void saveLayout();
};

// ImportArt of the selection window: the tool "Import".
void ImportArt(frmSeekA& w);

// Registers the window "frmIArt".
void registerImportWindow();

}  // namespace lines
