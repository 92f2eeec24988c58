#pragma once
// A processing sheet for the labour-row tests: the controls InsLavCentro prepares and reads,
// registered as "frmComm1" while a test lives (LabourSheetRegistration). A test fills the
// fields once the sheet shows and confirms it (hidden, values kept) or leaves it (unloaded:
// the date box reads empty).
//
//   testsupport::LabourSheetRegistration sheets;
//   testsupport::whenSheetShown([&] { docdialogs::InsLavCentro("602", DatMov, DatMovv); },
//                               [](testsupport::LabourSheet& s) { s.fill(...); s.confirm(); });

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "core/windows/forms.h"
#include "docdialogs/processingsheet.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/flexgrid.h"
#include "platform/ui/maskedbox.h"

namespace testsupport {

class LabourSheet : public QDialog, public docdialogs::ProcessingSheet {
 public:
  explicit LabourSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmComm1"));
    layout_ = new QVBoxLayout(this);
    DatMov = new platform::db::DataControl(this, QStringLiteral("DatMov"));
    Picture1 = add(new QLabel(this), "Picture1");
    MaskEdBox1 = box("MaskEdBox1", QStringLiteral("##-##-##"));
    Text2 = add(new QLineEdit(this), "Text2");
    Combo1 = add(new QComboBox(this), "Combo1");
    Check2 = add(new QCheckBox(this), "Check2");
    MaskEdBox5 = box("MaskEdBox5", upper(50));
    MaskEdBox6 = box("MaskEdBox6");
    Text6 = add(new QLineEdit(this), "Text6");
    Text9 = add(new QLineEdit(this), "Text9");
    Text11 = add(new QLineEdit(this), "Text11");
    MaskEdBox2 = box("MaskEdBox2");
    MaskEdBox4 = box("MaskEdBox4");
    FGridFA = add(new platform::ui::FlexGrid(this, QStringLiteral("FGridFA")), "FGridFA");
    FGridFA->setCols(2);
    FGridFA->setRows(1);
    Text7 = add(new QLineEdit(this), "Text7");
    Text8 = add(new QLineEdit(this), "Text8");
    Text12 = add(new QLineEdit(this), "Text12");
    Text5 = add(new QLineEdit(this), "Text5");
    MaskEdBox8 = box("MaskEdBox8");
    MaskEdBox7 = box("MaskEdBox7");
    MaskDal1 = box("MaskDal1", QStringLiteral("##:##"));
    MaskDal1->setToolTip(QStringLiteral("Dalle"));
    MaskAl1 = box("MaskAl1", QStringLiteral("##:##"));
    MaskAl1->setToolTip(QStringLiteral("alle"));
    MaskEdBox36 = box("MaskEdBox36", upper(15));
    MaskEdBox20 = box("MaskEdBox20", upper(5));
    MaskEdBox21 = box("MaskEdBox21", upper(5));
    Check3 = add(new QCheckBox(this), "Check3");
    Check5 = add(new QCheckBox(this), "Check5");
    MaskEdBox3 = box("MaskEdBox3");
    QRadioButton** options[] = {&Option3, &Option4, &Option5, &Option6,
                                &Option7, &Option8, &Option9};
    int n = 3;
    for (QRadioButton** o : options)
      *o = add(new QRadioButton(this), QByteArray("Option" + QByteArray::number(n++)).constData());
    Check1 = add(new QCheckBox(this), "Check1");
  }

  bool periodicityChecked() const override { return periodicity; }

  // The work centre with its processings and this customer's mark-up or discount (its Tag).
  void centre(const QString& code, const QStringList& processings, int chosen,
              const QString& markup = QString()) {
    Text2->setText(code);
    platform::ui::SetTag(Text2, markup);
    Combo1->clear();
    Combo1->addItems(processings);
    Combo1->setCurrentIndex(chosen);
  }
  // The operator grid: one row per code from row 1.
  void operators(const QStringList& codes) {
    FGridFA->setRows(1 + int(codes.size()));
    for (int i = 0; i < codes.size(); ++i) FGridFA->setTextMatrix(i + 1, 0, codes.at(i));
  }
  // The "Periodicità" tool pressed with `periods` periods of the step `option` (3 "Giorno" ..
  // 9 "Semestre"), "Fine Mese" as given.
  void periods(int periods, int option, bool endOfMonth) {
    periodicity = true;
    MaskEdBox3->setText(QString::number(periods));
    QRadioButton* options[] = {Option3, Option4, Option5, Option6, Option7, Option8, Option9};
    options[option - 3]->setChecked(true);
    Check1->setChecked(endOfMonth);
  }

  // "Conferma": the sheet hides with its values kept.
  void confirm() { hide(); }
  // "Uscita": the sheet is unloaded, so that its date reads empty.
  void leave() {
    MaskEdBox1->setText(QString());
    reject();
  }

  bool periodicity = false;

 private:
  template <class W>
  W* add(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    layout_->addWidget(w);
    return w;
  }
  // The upper-case mask of `n` places the sheet gives its description and drawing codes.
  static QString upper(int n) { return QStringLiteral(">") + QString(n, QLatin1Char('&')); }
  platform::ui::MaskEdBox* box(const char* name, const QString& mask = QString()) {
    auto* b = add(new platform::ui::MaskEdBox(this, QLatin1String(name)), name);
    if (!mask.isEmpty()) b->setMask(mask);
    return b;
  }
  QVBoxLayout* layout_ = nullptr;
};

// The test sheet registered as "frmComm1" while this lives.
class LabourSheetRegistration {
 public:
  LabourSheetRegistration() {
    core::registerForm(QStringLiteral("frmComm1"),
                       [](QWidget* parent) -> QDialog* { return new LabourSheet(parent); });
  }
  ~LabourSheetRegistration() { core::unregisterForm(QStringLiteral("frmComm1")); }
  LabourSheetRegistration(const LabourSheetRegistration&) = delete;
  LabourSheetRegistration& operator=(const LabourSheetRegistration&) = delete;
};

// Runs `open` and gives `act` the sheet once it shows modally; false when none showed. A sheet
// that `act` left open is left afterwards.
inline bool whenSheetShown(const std::function<void()>& open,
                           const std::function<void(LabourSheet&)>& act) {
  struct Watch {
    bool shown = false;
    bool returned = false;
  };
  auto watch = std::make_shared<Watch>();
  auto look = std::make_shared<std::function<void()>>();
  *look = [watch, act, weak = std::weak_ptr<std::function<void()>>(look)] {
    if (watch->returned) return;
    auto* sheet = dynamic_cast<LabourSheet*>(QApplication::activeModalWidget());
    if (!sheet) {
      if (auto again = weak.lock()) QTimer::singleShot(0, [again] { (*again)(); });
      return;
    }
    watch->shown = true;
    act(*sheet);
    if (sheet->isVisible()) sheet->leave();
  };
  QTimer::singleShot(0, [look] { (*look)(); });
  open();
  watch->returned = true;
  QCoreApplication::processEvents();
  return watch->shown;
}

}  // namespace testsupport
