#pragma once
// The list windows of other areas that the record-bound launchers show as pickers, as small
// windows with the members the launchers use: the job orders (frmSeekComm) and the last sale
// prices (frmPrdUV); the other sites, the supplier prices, the towns and the bank directory are
// the real windows of parties/ and articles/. Each confirms as the real ones do
// (hidden, its list on the chosen row, its Tag and caller code kept) and cancels by unloading:
// a reloaded window has its design-time values, so it forgets the Tag and the caller code.
// A window gives up its registry key when it unloads.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

#include "core/windows/formaperti.h"
#include "pickers/artmgupv.h"
#include "pickers/seekrecord.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"

namespace testsupport {

namespace tpui = platform::ui;
namespace tpdb = platform::db;

class TestPickerBase : public QDialog {
 public:
  explicit TestPickerBase(const QString& name) {
    setObjectName(name);
    layout_ = new QVBoxLayout(this);
  }
  // The user's choice of the current row, and the exit.
  virtual void confirm() { hide(); }
  void cancel() {
    forget();
    close();
  }

 protected:
  // What a reloaded window no longer has.
  virtual void forget() { tpui::SetTag(this, QString()); }
  void closeEvent(QCloseEvent* event) override {
    const QString key = core::formAperti().keyOf(this);
    if (!key.isEmpty()) core::formAperti().discard(key, this);
    QDialog::closeEvent(event);
  }
  tpdb::DataControl* data(const QString& name) { return new tpdb::DataControl(this, name); }
  tpui::MaskEdBox* box(const QString& name) {
    auto* b = new tpui::MaskEdBox(this, name);
    layout_->addWidget(b);
    return b;
  }
  tpui::ToolBands* bar(const QString& name, const QString& band, const QStringList& tools) {
    auto* b = new tpui::ToolBands(this, layout_, name);
    tpui::Band* bd = b->addBand(band, tpui::BandKind::ToolBar);
    for (const QString& t : tools) bd->addTool(t);
    return b;
  }
  tpui::SSTab* tabs() {
    auto* t = new tpui::SSTab(this);
    t->addTab(new QWidget(t), QStringLiteral("Elenco"));
    t->addTab(new QWidget(t), QStringLiteral("Dettaglio"));
    layout_->addWidget(t);
    return t;
  }
  tpui::DataGrid* grid(const QString& name, tpdb::DataControl* d, const QStringList& fields) {
    auto* g = new tpui::DataGrid(this, name);
    for (int i = 0; i < fields.size(); ++i) g->Columns().Add(i).setDataField(fields[i]);
    g->setDataSource(d);
    layout_->addWidget(g);
    return g;
  }
  QVBoxLayout* layout_;
};

// The year combo (tool 2) lists "2024" and "2025"; choosing one re-reads that year's list.
class JobOrdersTestPicker : public TestPickerBase, public pickers::JobOrdersPicker {
 public:
  JobOrdersTestPicker() : TestPickerBase(QStringLiteral("frmSeekComm")) {
    bar_ = new tpui::ToolBands(this, layout_, QStringLiteral("ActiveBar21"));
    tpui::Band* band = bar_->addBand(QStringLiteral("Principale"), tpui::BandKind::ToolBar);
    band->addTool(QStringLiteral("Conferma"));
    band->addTool(QStringLiteral("Uscita"));
    tpui::ToolSpec combo;
    combo.type = tpui::ToolType::Combo;
    year_ = band->addTool(QStringLiteral("Anno"), combo);
    year_->setItems({QStringLiteral("2025"), QStringLiteral("2024")});
    year_->setText(QStringLiteral("2025"));
    vrf_ = new QLabel(this);
    vrf_->setObjectName(QStringLiteral("vrf"));
    frame_ = new QGroupBox(this);
    frame_->setObjectName(QStringLiteral("Frame1"));
    dat_ = data(QStringLiteral("DatCom"));
  }
  QDialog* window() override { return this; }
  QLabel* vrf() override { return vrf_; }
  QWidget* Frame1() override { return frame_; }
  tpdb::DataControl* DatCom() override { return dat_; }
  tpui::ToolBands* ActiveBar21() override { return bar_; }
  // The user chooses another year in the combo: the list shows that year's open job orders.
  void chooseYear(const QString& year) {
    year_->setText(year);
    dat_->setRecordSource(QStringLiteral("SELECT ") + StrAdo0 + QStringLiteral(" FROM tbCom") +
                          year.right(2) + QStringLiteral(" WHERE RUNDOC = 0"));
    dat_->Refresh();
  }

 protected:
  void forget() override {
    TestPickerBase::forget();
    vrf_->setText(QString());
  }

 private:
  tpui::ToolBands* bar_;
  tpui::Tool* year_;
  QLabel* vrf_;
  QGroupBox* frame_;
  tpdb::DataControl* dat_;
};

// The last sale prices: the grid's sixteen columns (7 to 9 the three factors), the list's
// Tag set once a row is chosen (confirm).
class LastSalesTestPicker : public TestPickerBase, public pickers::LastSalesPicker {
 public:
  LastSalesTestPicker() : TestPickerBase(QStringLiteral("frmPrdUV")) {
    bar_ = new tpui::ToolBands(this, layout_, QStringLiteral("ActiveBarPrc"));
    tpui::Band* band = bar_->addBand(QStringLiteral("Principale"), tpui::BandKind::ToolBar);
    for (const char* t :
         {"Seleziona", "Nomin. Cli.", "Stampa", "Aiuto", "Cancella", "Excel", "Filtro", "Uscita"})
      band->addTool(QString::fromLatin1(t));
    for (const char* n : {"MaskEdBox52", "MaskEdBox53", "MaskEdBox1", "MaskEdBox2"})
      boxes_ << box(QString::fromLatin1(n));
    datUV_ = data(QStringLiteral("DatUV"));
    datCF_ = data(QStringLiteral("DatCF"));
    datPagam_ = data(QStringLiteral("DatPagam"));
    grid_ =
        grid(QStringLiteral("GridUV"), datUV_,
             {QStringLiteral("DATA"), QStringLiteral("X_CODICE_CF"), QStringLiteral("CODICE"),
              QStringLiteral("DESCRIZION"), QStringLiteral("PREZZ_LIST"),
              QStringLiteral("SCON_RICAR"), QStringLiteral("SCONTO1"), QStringLiteral("FATMLT1"),
              QStringLiteral("FATMLT2"), QStringLiteral("FATMLT3"), QStringLiteral("QUANTITA"),
              QStringLiteral("PREZZ_VEND"), QStringLiteral("NUMDOC"), QStringLiteral("VAR"),
              QStringLiteral("VAR1"), QStringLiteral("RICARSCON")});
    for (int i : {7, 8, 9, 15}) grid_->Columns()[i].setVisible(false);
  }
  QDialog* window() override { return this; }
  tpui::DataGrid* GridUV() override { return grid_; }
  tpui::MaskEdBox* MaskEdBox52() override { return boxes_[0]; }
  tpui::MaskEdBox* MaskEdBox53() override { return boxes_[1]; }
  tpui::MaskEdBox* MaskEdBox1() override { return boxes_[2]; }
  tpui::MaskEdBox* MaskEdBox2() override { return boxes_[3]; }
  tpdb::DataControl* DatUV() override { return datUV_; }
  tpdb::DataControl* DatCF() override { return datCF_; }
  tpdb::DataControl* DatPagam() override { return datPagam_; }
  tpui::ToolBands* ActiveBarPrc() override { return bar_; }
  void confirm() override {
    datUV_->setTag(QStringLiteral("1"));
    hide();
  }

 private:
  tpui::ToolBands* bar_;
  QList<tpui::MaskEdBox*> boxes_;
  tpdb::DataControl* datUV_;
  tpdb::DataControl* datCF_;
  tpdb::DataControl* datPagam_;
  tpui::DataGrid* grid_;
};

// Plays the picker of type T once its modal show has started (see modal_show.h).
template <class T>
void whenPickerShown(std::function<void(T&)> act) {
  QTimer::singleShot(0, [act] {
    auto* w = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (!w) {
      ADD_FAILURE() << "no picker shown";
      return;
    }
    act(*w);
    QPointer<QWidget> still(w);
    QTimer::singleShot(0, [still, w] {
      if (still && still->isVisible()) {
        ADD_FAILURE() << "the picker stayed open";
        w->cancel();
      }
    });
  });
}

}  // namespace testsupport
