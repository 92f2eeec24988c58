#include "shell/princcc.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QPixmap>
#include <QProgressBar>

#include "platform/ui/toolbands.h"

namespace shell {

namespace ui = platform::ui;

PrincCC::PrincCC(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("PrincCC"));
  setWindowTitle(QStringLiteral("@/ZUMEL QZ"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIArea"));
  setCentralWidget(mdi_);

  ActiveBarPrc = new ui::ToolBands(this, QStringLiteral("ActiveBarPrc"));
  ui::Band* menu = ActiveBarPrc->addBand(QStringLiteral("zPrincipale"), ui::BandKind::MenuBar);
  menu->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  ProgressBar = new QProgressBar;
  ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setMaximumWidth(160);
  menu->addTool(QStringLiteral("PB"), {.type = ui::ToolType::Control, .control = ProgressBar});
  ActiveBarPrc->addBand(QStringLiteral("zToolbar1"), ui::BandKind::ToolBar);
  ui::Band* status = ActiveBarPrc->addBand(QStringLiteral("zStatusBar"), ui::BandKind::StatusBar);
  for (const char* pane : {"SB1", "SB2", "SB3", "SB4"})
    status->addTool(QString::fromLatin1(pane), {.type = ui::ToolType::Label});
  Check1 = new QCheckBox(QStringLiteral("Risoluzione schermo"));
  Check1->setObjectName(QStringLiteral("Check1"));
  status->addTool(QStringLiteral("Check1"), {.type = ui::ToolType::Control, .control = Check1});

  connect(ActiveBarPrc, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) {
            if (tool == QLatin1String("Uscita")) close();
          });
  resize(1000, 700);
}

PrincCC::~PrincCC() = default;

void PrincCC::setPicture(const QString& nativePath) {
  picture_ = nativePath;
  const QPixmap pixmap(nativePath);
  mdi_->setBackground(pixmap.isNull() ? palette().brush(QPalette::Dark) : QBrush(pixmap));
}

}  // namespace shell
