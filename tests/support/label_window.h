/*
 * Stands in for the interface through which the label print run reads its input and reports back.
 * A test builds it on an open connection, calls choose() to load the layout, field, paper and
 * barcode rows, and sets the boxes and flags it needs before handing the window over. The run's
 * questions are then answered from the live widgets, the loaded recordsets and the plain flags.
 * What the run reports lands in the labels, in the status list and in the document box flag, where
 * the test can check it afterwards.
 */
#pragma once
// A label window for the tests of the label print run: the boxes, check boxes, status line and
// counters of the label window as real widgets with their designed names, and the layout,
// fields, paper and barcode rows read from the company's XIMPOSTAZ.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "print/labelrun.h"

namespace testsupport {

class TestLabelWindow : public QWidget, public print::LabelWindow {
 public:
  explicit TestLabelWindow(platform::db::Connection::Ptr ximpostaz) : cn_(std::move(ximpostaz)) {
    setObjectName(QStringLiteral("EtichSTMP"));
    // The loop goes over the addresses of the pointers so that it can fill in the members
    // themselves. It has to come first, since the names and texts set below go through those
    // pointers. With this window as parent, Qt deletes the boxes together with it.
    for (QLineEdit** box : {&Text1, &Text2, &Text3, &Text4, &Text5, &MaskEdBox2, &MaskEdBox3})
      *box = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3->setObjectName(QStringLiteral("Text3"));
    Text4->setObjectName(QStringLiteral("Text4"));
    Text5->setObjectName(QStringLiteral("Text5"));
    MaskEdBox2->setObjectName(QStringLiteral("MaskEdBox2"));
    MaskEdBox3->setObjectName(QStringLiteral("MaskEdBox3"));
    Text4->setText(QStringLiteral("1"));
    Text5->setText(QStringLiteral("1"));
    MaskEdBox2->setText(QStringLiteral("1"));
    MaskEdBox3->setText(QStringLiteral("0"));
    // Names count from 1 and the array from 0: checks[0] is "Check1" and checks[4] is "Check5".
    for (int i = 0; i < 5; ++i) {
      checks[i] = new QCheckBox(this);
      checks[i]->setObjectName(QStringLiteral("Check%1").arg(i + 1));
    }
    Combo2 = new QComboBox(this);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    LabelCheck = new QLabel(this);
    LabelCheck->setObjectName(QStringLiteral("LabelCheck"));
    for (QLabel** l : {&Label13, &Label14, &Label15}) *l = new QLabel(QStringLiteral("0"), this);
  }

  // Chooses the layout and the paper by their codes, as the layout and paper boxes do.
  void choose(int layout, int paper) {
    // The layout code selects both the layout row and its fields, the latter in SQZ order, while
    // the barcode rows are read whole whatever the codes. The accessors below hand out these
    // stored recordsets without querying again, so this must run before they are used, and a
    // second call replaces all four.
    layout_ = open("SELECT * FROM tbEtEtic WHERE TIPOCONF = ?", {layout});
    fields_ = open("SELECT * FROM tbEtEticc WHERE TIPOCONF = ? ORDER BY SQZ", {layout});
    paper_ = open("SELECT * FROM tbEtCarta WHERE TIPOCONF = ?", {paper});
    barcode_ = open("SELECT * FROM tbEtBC ORDER BY ID", {});
  }
  // `box` is the number in the widget's name and must be 1 to 5: check(4) ticks checks[3], the box
  // that also receives the duplex tip.
  void check(int box, bool on = true) { checks[box - 1]->setChecked(on); }

  QWidget* labelWidget() override { return this; }
  platform::db::RecordsetPtr layoutRow() override { return layout_; }
  platform::db::RecordsetPtr layoutFields() override { return fields_; }
  platform::db::RecordsetPtr paperRow() override { return paper_; }
  platform::db::RecordsetPtr barcodeRows() override { return barcode_; }
  QString printerBoxText() const override { return Combo2->currentText(); }
  int printerBoxIndex() const override { return Combo2->currentIndex(); }
  bool previewRunning() const override { return preview; }
  QString copiesText() const override { return MaskEdBox2->text(); }
  void setCopiesText(const QString& text) override { MaskEdBox2->setText(text); }
  QString documentText() const override { return MaskEdBox3->text(); }
  void selectDocumentBox() override {
    MaskEdBox3->setSelection(0, 6);
    MaskEdBox3->setFocus();
    // Records the request itself, so a test need not depend on the window really getting the
    // focus. Nothing here sets it back to false.
    documentBoxSelected = true;
  }
  QString sqlText() const override { return Text1->text(); }
  QString codeText() const override { return Text3->text(); }
  QString databaseText() const override { return Text2->text(); }
  QString firstRowText() const override { return Text4->text(); }
  QString firstColumnText() const override { return Text5->text(); }
  bool optionChecked(int box) const override {
    // A number outside 1 to 5 reads as not ticked, and the range test comes first so that the
    // array is not indexed with it.
    return box >= 1 && box <= 5 && checks[box - 1]->isChecked();
  }
  void setDuplexTip(const QString& tip) override { checks[3]->setToolTip(tip); }
  bool landscapePressed() const override { return landscape; }
  void setStatus(const QString& text) override {
    LabelCheck->setText(text);
    // The label keeps just the latest text; the list keeps them all in order, so a test can check
    // the intermediate ones too.
    statuses << text;
  }
  void setCounters(const QString& records, const QString& labels, const QString& pages) override {
    Label13->setText(records);
    Label14->setText(labels);
    Label15->setText(pages);
  }

  QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *MaskEdBox2, *MaskEdBox3;
  QCheckBox* checks[5];
  QComboBox* Combo2;
  QLabel *LabelCheck, *Label13, *Label14, *Label15;
  bool preview = true;  // the test prints on the PDF writer made current beforehand
  bool landscape = false;
  bool documentBoxSelected = false;
  QStringList statuses;

 private:
  // The values in `params` are bound to the question marks of `sql` in order; the barcode query
  // has none and passes an empty list.
  platform::db::RecordsetPtr open(const char* sql, const QVariantList& params) {
    auto rs = platform::db::Recordset::create();
    rs->Open(QLatin1String(sql), cn_, platform::db::adOpenKeyset, platform::db::adLockOptimistic,
             params);
    return rs;
  }

  platform::db::Connection::Ptr cn_;
  platform::db::RecordsetPtr layout_, fields_, paper_, barcode_;
};

}  // namespace testsupport
