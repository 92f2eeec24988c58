#pragma once
// The open items and credit exposure window "frmClientiSC" of one customer or supplier: its
// open instalments (tbSosp or tbSospA of ANNI) with their total and the part already due, and
// its credit position, the limit FIDO against the exposure of the open instalments, the
// delivery notes not yet invoiced, the orders not yet fulfilled and the open movements, with
// two bars and a stoplight. The limit and the unpaid figures are boxes bound to the caller's
// own counterparty record, editable when the caller allows it.
//
// Toolbar ActiveBar31 by id: 0 "Stampa", 2 "Calcola", 1 "Uscita".

#include <QString>
#include <QTimer>
#include <optional>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
namespace platform::ui {
class DataGrid;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace parties {

class frmClientiSC : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmClientiSC(QWidget* parent = nullptr);
  ~frmClientiSC() override;

  platform::ui::ToolBands* ActiveBar31;
  platform::db::DataControl* DatCF;    // the caller's counterparty record
  platform::db::DataControl* DatScad;  // the open instalments
  platform::ui::DataGrid* GridScad;
  QLabel* Label1;    // the summary: the total, and " - " and the overdue part
  QLineEdit* Text1;  // "Totale:"
  QLineEdit* Text2;  // "DDT (non fatturati)"
  QLineEdit* Text3;  // "Ordini (non evasi)"
  QLineEdit* Text4;  // "Movimenti (sospesi)"
  QLineEdit* Text5;  // "Totale Esposizione"
  QLineEdit* Text6;  // "Fido - Esposizione"
  QLineEdit* Text7;  // "Fido" (FIDO)
  QLineEdit* Text8;  // "Totale Insoluti" (TOTINSOL)
  QLineEdit* Text9;  // "N° Insol." (NUMINSOL)
  QLabel* Label7;    // "Totale Insoluti"
  QLabel* Label8;    // "N° Insol."
  QFrame* Shape1;    // the limit bar
  QFrame* Shape2;    // the exposure bar
  QLabel* Stoplight;
  QSlider* Slider1;
  QLabel* Image1;

  // The opening: the caller's record, the instalments of counterparty `code` of the kind
  // ("Clienti" customers, any other text suppliers), the edit flag on "Calcola" and the three
  // boxes. False when the list did not open (reported).
  bool setUp(const platform::db::RecordsetPtr& record, qlonglong code, const QString& kind,
             int editFlag);

  // The instalments' total and overdue part, the summary, the exposure and the stoplight.
  void Form_Activate();
  void CalcolaTotali();
  void ElabFido();
  void Semaforo();

  // The bars' widths in twips (full length 4000).
  double limitBar() const { return limitBar_; }
  double exposureBar() const { return exposureBar_; }
  bool blinking() const { return blink_.isActive(); }
  platform::ui::Tool* tool(const QString& name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void toolClick(const QString& tool);
  bool customers() const;
  bool hasRecord() const;
  void setBar(QFrame* bar, double& width, double twips);
  void showFigure(QLineEdit* box, const std::optional<double>& value);
  void limitLeft();

  QTimer blink_;
  bool activated_ = false;
  double limitBar_ = 0, exposureBar_ = 0;
  std::optional<double> instalments_, deliveryNotes_, orders_, movements_;
  QString limitShown_;
};

// ApriScadenzario: the window for counterparty `code` of `kind` on the caller's record,
// shown modally and unloaded afterwards.
void ApriScadenzario(QWidget* owner, const platform::db::RecordsetPtr& record, qlonglong code,
                     const QString& kind, int editFlag);

// Registers the window "frmClientiSC" and the opener "ApriScadenzario" (arguments: the
// counterparty recordset, its code, "Clienti" or "Fornitori", the edit flag).
void registerOpenItemsWindow();

}  // namespace parties
