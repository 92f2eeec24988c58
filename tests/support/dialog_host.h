#pragma once
// The calling window of the header dialogs' tests: an order window as the dialogs see it, with
// its header data control DatMov on one order header, its rows DatMovv, its payment terms
// DatPagam (tbPagam of VARIE), the caption of its card tab, its Tag, its recalculation box
// Check2 and the job-order toolbar ActiveBar22 with tool 9. It implements the drivers' caller
// interface, and is registered in FormAperti under its key while it lives.
//
//   testsupport::DialogHost host(doc, numeroDoc);          // doc: a DocumentFixture
//   docdialogs::VisDatiTrasp(6, host.DatMov, true);
//   EXPECT_EQ(host.header().field("VETTORE1").Value().toString(), "");

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/session/session.h"
#include "core/windows/formaperti.h"
#include "docdialogs/caller.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/toolbands.h"
#include "tests/support/doc_fixture.h"

namespace testsupport {

class DialogHost : public QDialog, public docdialogs::DialogCaller {
 public:
  // The host on document `numeroDoc` of `doc`'s tables, registered under `key` ("Sei" for the
  // customer orders; empty: not registered).
  DialogHost(DocumentFixture& doc, qlonglong numeroDoc, const QString& key = QStringLiteral("Sei"),
             const QString& tag = QString())
      : key_(key), tag_(tag) {
    setObjectName(QStringLiteral("frmPrdPO"));
    auto* layout = new QVBoxLayout(this);
    bar_ = new platform::ui::ToolBands(this, layout, QStringLiteral("ActiveBar22"));
    platform::ui::Band* band =
        bar_->addBand(QStringLiteral("Band0"), platform::ui::BandKind::ToolBar);
    band->addTool(QStringLiteral("Ricalcola"), {.caption = QStringLiteral("Ricalcola"), .id = 9});
    Check2 = new QCheckBox(QStringLiteral("Ricalcola"), this);
    Check2->setObjectName(QStringLiteral("Check2"));
    layout->addWidget(Check2);
    focusBox = new QLineEdit(this);
    focusBox->setObjectName(QStringLiteral("Text1"));
    layout->addWidget(focusBox);
    const QString cs = doc.cn->ConnectionString();
    DatMov =
        open(QStringLiteral("DatMov"), cs,
             "SELECT * FROM " + doc.head + " WHERE NUMERO_DOC = " + QString::number(numeroDoc));
    DatMovv = open(QStringLiteral("DatMovv"), cs,
                   "SELECT * FROM " + doc.rowsTable +
                       " WHERE NUMERO_DOC = " + QString::number(numeroDoc) + " ORDER BY SQZ");
    if (!key_.isEmpty()) core::formAperti().Add(this, key_);
  }
  ~DialogHost() override {
    if (!key_.isEmpty()) core::formAperti().discard(key_, this);
  }

  // The payment terms DatPagam (on a connection to VARIE of the installation).
  void openPaymentTerms(const QString& connectionString) {
    DatPagam = open(QStringLiteral("DatPagam"), connectionString,
                    QStringLiteral("SELECT * FROM tbPagam ORDER BY CODICE_PAG"));
  }

  platform::db::Recordset& header() const { return *DatMov->recordset(); }
  platform::ui::Tool* recalcTool() const { return bar_->toolById(QStringLiteral("Band0"), 9); }

  // DialogCaller
  QWidget* callerForm() override { return this; }
  platform::db::RecordsetPtr headerRecordset() override {
    return DatMov ? DatMov->recordset() : platform::db::RecordsetPtr();
  }
  platform::db::RecordsetPtr rowsRecordset() override {
    return DatMovv ? DatMovv->recordset() : platform::db::RecordsetPtr();
  }
  platform::db::RecordsetPtr paymentTerms() override {
    return DatPagam ? DatPagam->recordset() : platform::db::RecordsetPtr();
  }
  QString cardTabCaption() const override { return cardCaption; }
  QString callerTag() const override { return tag_; }
  void setRecalculate() override { Check2->setChecked(true); }
  void checkRecalcTool() override { recalcTool()->setChecked(true); }
  void returnFocus() override { ++focusReturns; }

  platform::db::DataControl* DatMov = nullptr;
  platform::db::DataControl* DatMovv = nullptr;
  platform::db::DataControl* DatPagam = nullptr;
  QCheckBox* Check2 = nullptr;
  QLineEdit* focusBox = nullptr;
  QString cardCaption = core::session().CapScheda;
  int focusReturns = 0;

 private:
  platform::db::DataControl* open(const QString& name, const QString& cs, const QString& sql) {
    auto* dat = new platform::db::DataControl(this, name);
    dat->setConnectionString(cs);
    dat->setRecordSource(sql);
    dat->Refresh();
    return dat;
  }
  QString key_;
  QString tag_;
  platform::ui::ToolBands* bar_ = nullptr;
};

}  // namespace testsupport
