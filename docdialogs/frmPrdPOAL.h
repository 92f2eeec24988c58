#pragma once
// The custom fields dialog "Altro ... (campi personalizzabili)": three texts, three numbers
// and six yes/no boxes of a record under the captions that the company writes in its own
// file QuoteOrder.ini (QuoteOrder-US.ini outside Italy), and for documents the product block
// (code, abbreviation, description, quantity). Opened through VisDatiAltro.

#include <QString>
#include <QStringList>

#include "docdialogs/headerdialog.h"

class QCheckBox;
class QLabel;

namespace platform::ui {
class MaskEdBox;
}

namespace docdialogs {

class frmPrdPOAL : public HeaderDialog {
  Q_OBJECT
 public:
  explicit frmPrdPOAL(QWidget* parent = nullptr);
  ~frmPrdPOAL() override;

  // Captions the field labels Label1 to Label6 and the boxes Check7 to Check12 with the
  // lines of the caption file, comment lines ("#" first) not counted.
  void setCaptions(const QStringList& lines);

  platform::ui::MaskEdBox* MaskEdBox1 = nullptr;  // TST1 ... MaskEdBox6 NUM3
  platform::ui::MaskEdBox* MaskEdBox2 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox3 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox4 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox5 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox6 = nullptr;
  QLabel* Label[7] = {};      // Label1 .. Label6 (index 1 to 6)
  QCheckBox* Check[13] = {};  // Check7 .. Check12 (index 7 to 12)
  // The product block: CODPROD, SIGLA, DESPROD, QTAPROD, and its three labels.
  platform::ui::MaskEdBox* MaskEdBox250 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox251 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox252 = nullptr;
  platform::ui::MaskEdBox* MaskEdBox253 = nullptr;
  QLabel* Label250 = nullptr;
  QLabel* Label251 = nullptr;
  QLabel* Label252 = nullptr;
  QLabel* Picture1 = nullptr;

 private:
  void numberLeft(platform::ui::MaskEdBox* box);
};

// The caption file of the current company: PathCondivisa + "DITTA" + the company's number +
// "\QuoteOrder" + ("-US" outside Italy) + ".ini".
QString quoteOrderPath();
// The lines of a caption file's text (Windows-1252 bytes, CR LF or LF line ends), comment
// lines left out, each line whole as read.
QStringList quoteOrderLines(const QByteArray& bytes);

// The custom fields driver: the dialog on the current record of the caller's data control
// `header`, with the product block in mode 1, editable where `enabled` allows.
void VisDatiAltro(int mode, platform::db::DataControl* header, bool enabled);

}  // namespace docdialogs
