#pragma once
// The detail card of one transport job ("Dettaglio Trasporto", caption message 1412): every
// field of the job, the consignee's street and telephone among them. It opens read-only from
// the register's "Dettaglio"; a double-click on its picture locks the job and makes the
// fields editable, a second one saves and releases it. "Nuovo" adds a job dated with the
// working date and edits it; the caption then ends with "+", and the register reads its list
// again when the card closes.
//
// Toolbar ActiveBar31, band "Principale", by name: "Nuovo", "Stampa" (the card's image),
// "Uscita".

#include <QList>
#include <QString>
#include <QVariant>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace platform::ui {
class Tool;
}

namespace transport {

class frmTRTrasporti;

class frmTRDettaglio : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmTRDettaglio(QWidget* parent = nullptr);
  ~frmTRDettaglio() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatTrasp;
  QLabel* Image1;
  QLineEdit* Text1;                      // TIPO
  QLineEdit* Text2;                      // CODICE_CF
  QLineEdit* Text3;                      // NOMINATIVO
  QLineEdit* Text4;                      // NUMERO
  platform::ui::MaskEdBox* MaskEdBox1;   // DATAORD
  platform::ui::MaskEdBox* MaskEdBox2;   // LOCALITA
  platform::ui::MaskEdBox* MaskEdBox3;   // UNITA_MIS1
  platform::ui::MaskEdBox* MaskEdBox4;   // QUANTITA
  platform::ui::MaskEdBox* MaskEdBox5;   // DESTINATARIO
  platform::ui::MaskEdBox* MaskEdBox6;   // DESTINAZIONE
  platform::ui::MaskEdBox* MaskEdBox7;   // TOTALE
  platform::ui::MaskEdBox* MaskEdBox8;   // FLAGOK
  platform::ui::MaskEdBox* MaskEdBox9;   // FLAGDDT
  platform::ui::MaskEdBox* MaskEdBox10;  // ESECUTORE
  platform::ui::MaskEdBox* MaskEdBox11;  // DATACONS
  platform::ui::MaskEdBox* MaskEdBox12;  // DIFFGIORNI
  platform::ui::MaskEdBox* MaskEdBox13;  // CONTRASSEGNO
  platform::ui::MaskEdBox* MaskEdBox14;  // ONOFF
  platform::ui::MaskEdBox* MaskEdBox15;  // COLLI
  platform::ui::MaskEdBox* MaskEdBox16;  // DESTINATARIOTEL
  platform::ui::MaskEdBox* MaskEdBox17;  // DESTINATARIOVIA
  QCheckBox* Check1;                     // SPUNTA

  platform::ui::Tool* tool(const QString& name) const;
  // -1 while the card holds the job locked (edit mode).
  int LockTr = 0;
  QVariant Segnalibro;
  QString QueryLista;
  platform::db::ConnectionPtr ConnBlocco;

  // A double-click on the picture: edit mode on (job locked) or off (job saved, released).
  void Image1_DblClick();
  void Nuovo();
  void cancel() { hide(); }

 protected:
  void unload() override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ActiveBar31_ToolClick(const QString& name);
  void editFields(bool enabled);
  // Check1 from the job's stored SPUNTA.
  void showTick();
  QList<QWidget*> editable_;
  bool spuntaShown_ = false;
};

// The register's "Dettaglio": the current job read and shown in the card, modally; the
// register's list read again after a new job, refreshed otherwise. Message 5 without a job.
void OpenJobCard(frmTRTrasporti& reg);

// Registers the window "frmTRDettaglio".
void registerJobCardWindow();

}  // namespace transport
