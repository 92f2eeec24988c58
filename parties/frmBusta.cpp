/*
 * Takes a hand-typed address and prints it on an envelope on behalf of another window. ApriBusta
 * stores the caller's key in the hidden Text1 and registers this window before the user can print.
 * Stampa then finds the caller through that key, takes its data control and salutation list, and
 * passes them to the envelope printer, which reads the address back through envelopeBox and
 * envelopeSalutation. The boxes are emptied after each print, so the window can serve several
 * envelopes in a row.
 */
#include "parties/frmBusta.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/caller.h"
#include "core/windows/formaperti.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "parties/showmodal.h"
#include "platform/db/datacontrol.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "print/stampbusta.h"

namespace parties {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// ApriBusta registers the window under this key, and both unload and the destructor discard it
// with the same one.
const QString kEnvelopeKey = QStringLiteral("Duecento");

}  // namespace

frmBusta::frmBusta(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmBusta"), QStringLiteral("Busta")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(core::kBand, ui::BandKind::ToolBar);
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Print"), .id = 0});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Exit"), .id = 1});
  connect(ActiveBar21, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    core::runTool(t, {{"Stampa", [this] { Stampa(); }}, {"Uscita", [this] {
                                                           ui::restorePointer();
                                                           cancel();
                                                         }}});
  });
  Label2 = ui::newLabel(this, QStringLiteral("Label2"),
                        QStringLiteral("Ditta S.p.A. - Via Roma, 1 - 20100 Milano"));
  layout->addWidget(Label2);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Text2 = ui::newControl<QLineEdit>(this, QStringLiteral("Text2"));
  Text2->setText(QStringLiteral("Spett.le"));
  grid->addWidget(Text2, 0, 0, 1, 2);
  // A row gives the caption, the mask and the maximum length; an empty mask or a length of 0
  // leaves that setting alone. The order fixes the box numbers, since envelopeBox and Stampa go by
  // position.
  const std::tuple<const char*, QString, int> boxes[] = {
      {"Alla c.a.", QString(), 40},
      {"Nominativo", QStringLiteral(">") + QString(40, QLatin1Char('&')), 0},
      {"Indirizzo", QString(), 43},
      {"Cap", QStringLiteral("######"), 0},
      {"Località", QStringLiteral(">") + QString(30, QLatin1Char('&')), 0},
      {"Prov.", QStringLiteral(">") + QString(4, QLatin1Char('&')), 0},
      {"Nazione", QString(), 50}};
  int row = 1;
  for (const auto& [caption, mask, length] : boxes) {
    auto* b = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(row));
    if (!mask.isEmpty()) b->setMask(mask);
    if (length > 0) b->setMaxLength(length);
    grid->addWidget(
        ui::newLabel(this, QStringLiteral("LabelB%1").arg(row), QString::fromUtf8(caption)), row,
        0);
    grid->addWidget(b, row, 1);
    MaskEdBox << b;
    ++row;
  }
  MaskEdBox[6]->setToolTip(QStringLiteral("Nazione"));
  // Never shown: it carries the caller's registry key from ApriBusta to Stampa.
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  Text1->hide();
  Command3 = new QPushButton(this);
  Command3->setObjectName(QStringLiteral("Command3"));
  Command3->hide();
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::ActBarIco(ActiveBar21, core::kBand,
                    {QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
  });
}

// Discards the registration here as well, for a window destroyed without passing through unload.
frmBusta::~frmBusta() { core::formAperti().discard(kEnvelopeKey, this); }

// Numbers start at 1 while the list starts at 0, so 2 reads MaskEdBox[1], the name. A number
// outside 1 to 7 gives an empty text.
QString frmBusta::envelopeBox(int number) const {
  return number >= 1 && number <= MaskEdBox.size() ? MaskEdBox[number - 1]->text() : QString();
}

QString frmBusta::envelopeSalutation() const { return Text2->text(); }

void frmBusta::Stampa() {
  core::runProcedure(QStringLiteral("Sect. Stampa()"), [&] {
    ui::MaskEdBox* name = MaskEdBox[1];
    // The name is the one box that must be filled; without it message 193 is shown, the cursor
    // goes back to the box and nothing is printed.
    if (name->text().trimmed().isEmpty()) {
      core::ListCard::showMessage(193);
      name->setFocus();
      name->setSelection(0, 40);
      return;
    }
    // The key in Text1 must belong to a window that is still open, because its controls are looked
    // up directly.
    QWidget* caller = core::callerWindow(Text1->text().trimmed());
    auto* counterparty = caller->findChild<db::DataControl*>(QStringLiteral("DatCF"));
    auto* salutations = caller->findChild<QComboBox*>(QStringLiteral("Combo5"));
    int mode = 2;
    // The clearing sits in a destructor so that it happens on each way out of the print call, an
    // exception included. It is declared after the check of the name, so a refused print keeps
    // what was typed.
    struct Emptied {
      frmBusta* w;
      ~Emptied() {
        // Emptied whatever the printer did; the salutation stays.
        for (ui::MaskEdBox* b : w->MaskEdBox) b->clear();
      }
    } emptied{this};
    print::StampBusta(mode, 1, counterparty, QString(), salutations);
  });
}

void frmBusta::cancel() { ui::CloseWindow(this); }

// Each activation sets the salutation to message 1507 again, replacing what was typed there.
void frmBusta::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    core::DizionForm(0, objectName(), this);
    Text2->setText(core::DizionMsg(1507));
    if (MaskEdBox[1]->isEnabled()) MaskEdBox[1]->setFocus();
  });
}

void frmBusta::unload() {
  ui::restorePointer();
  core::formAperti().discard(kEnvelopeKey, this);
}

void frmBusta::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    cancel();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The caption, the key and the registration are set in the preparing step given to showPrepared,
// because Stampa and the envelope printer depend on them.
void ApriBusta(frmBusta& w, const QString& caption, const QString& callerKey) {
  showPrepared(w, false, [&] {
    w.setWindowTitle(caption);
    w.Text1->setText(callerKey);
    core::formAperti().Add(&w, kEnvelopeKey);
    return true;
  });
}

}  // namespace parties
