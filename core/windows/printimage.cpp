#include "core/windows/printimage.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "core/text/dizion.h"
#include "platform/print/printer.h"
#include "platform/ui/dialogs.h"

namespace core {

void PrintWindowImage(QWidget* window, int question) {
  namespace ui = platform::ui;
  if (ui::Dialogs::msgBox(DizionMsg(question), ui::vbYesNo + ui::vbQuestion,
                          QStringLiteral("Zumel")) != ui::vbYes)
    return;
  const QPixmap image = window->grab();
  platform::print::Printer& printer = platform::print::currentPrinter();
  // A job left open by other output is sent first: the image is a job of its own.
  printer.EndDoc();
  printer.paintJob([&](QPainter& painter) {
    const QRect page = painter.viewport();
    QSize size = image.size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
  });
  printer.EndDoc();
}

}  // namespace core
