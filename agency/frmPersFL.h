#pragma once
// The monthly timesheet "frmPersFL" (FormAperti key "Cinquemiltre"): for one resource, the
// head of each client company in a year (its pay and contribution conditions) and the worked
// days of the chosen month with their hours and the month's totals. Opened modally by
// GestPersFL from the main toolbar (view only, on the register's first resource, another one
// chosen with "Risorse") or from a resource card (the card's resource and edit state).
//
// "Nuovo" adds the row of the working date's day in the shown month for the chosen company
// (the head made first with the year's conditions when the company has none), "Cancella"
// deletes the current row (and the head with it when no month keeps a row of it); each is
// one transaction.

#include <QString>

#include "core/windows/designedwindow.h"
#include "platform/db/fwd.h"

class QCheckBox;
class QLineEdit;

namespace platform::ui {
class Tool;
}

namespace agency {

class frmPersFL : public core::DesignedWindow {
  Q_OBJECT

 public:
  explicit frmPersFL(QWidget* parent = nullptr);
  ~frmPersFL() override;

  platform::db::DataControl* DatMov;   // the resource
  platform::db::DataControl* DatFL;    // the head shown
  platform::db::DataControl* DatFLC;   // the working year's conditions
  platform::db::DataControl* DatFLL;   // the shown month's days of the head
  platform::db::DataControl* DatRiep;  // the month's totals
  platform::ui::ToolBands* ActiveBar31;
  platform::ui::DataGrid* GridFLL;
  QLineEdit* Text1;  // the customer chosen with "Azienda"
  // The totals X_ORESTD .. X_MLT, then the head's RETRIBORASTD, RETRIBORASTR, FERIEANNOPREC,
  // FERIEANNO, SCATTIANZ, CONTRIB1, CONTRIB2, CONTRATTOIMP, then the gross pay (empty).
  QList<platform::ui::MaskEdBox*> boxes;
  QCheckBox* Check1;  // CONTRATTO
  QCheckBox* Check2;  // RATEO
  // The company-list entry that means every company: "<" + message 647 + ">".
  QString RifMsg;

  platform::ui::Tool* tool(const QString& name) const;
  // Fixed at opening: whether the window may change data, and whether it works on a card.
  void setUp(bool editable, bool fromCard);
  // The steps after the data controls opened: the grid's caption, the companies, the month.
  void opened();
  bool editable() const { return editable_; }
  // The resource's number, 0 without one.
  qlonglong resource() const;
  // The two digits of the year shown.
  QString yearShown() const;
  int monthShown() const;  // 1 .. 12, 0 without one

  void NuovoGiorno();
  void CancGiorno();
  void SelezAziend();
  void SelezRisors();
  void Dettagli();
  // Closes the window as "Uscita" does.
  void cancel() { Uscita(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void unload() override;

 private:
  void build();
  void comboChanged(const QString& name);
  void load(bool yearChanged);
  void fillCompanies();
  void ElabTotali();
  void setCaptionFromResource();
  void enableHead();
  void saveHead();
  bool hasHead() const;
  bool hasDay() const;
  platform::db::ConnectionPtr writer();

  bool editable_ = false;
  bool fromCard_ = false;
  bool filling_ = false;
  platform::db::ConnectionPtr cn_;
};

// The opener "GestPersFL" (edit flag, the resource card or none) and the window's factory.
int GestPersFL(bool editable, QWidget* card);
void registerTimesheetWindow();

}  // namespace agency
