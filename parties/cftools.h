#pragma once
// The toolbars and search boxes that the counterparty windows build alike: a toolbar of one
// band "Principale" from a table of tools with their pictures, and masked boxes.

#include <QBoxLayout>
#include <QString>
#include <QStringList>

#include "core/windows/designedwindow.h"
#include "core/windows/windows.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace parties {

namespace cftools {
namespace ui = platform::ui;

struct CfTool {
  const char* name;
  int id;
  const char* caption;
  const char* toolTip;
  const char* picture;
  int list;
  bool check = false;  // a tool that stays pressed until clicked again
  bool combo = false;  // a list of items (no picture)
};

template <size_t N>
inline ui::ToolBands* cfToolbar(QWidget* host, QBoxLayout* layout, const char* name,
                                const CfTool (&tools)[N]) {
  auto* bar = new ui::ToolBands(host, layout, QLatin1String(name));
  ui::Band* band = bar->addBand(core::kBand, ui::BandKind::ToolBar);
  QStringList pictures[4];
  for (const CfTool& t : tools) {
    band->addTool(QLatin1String(t.name), {.caption = QString::fromUtf8(t.caption),
                                          .id = t.id,
                                          .type = t.combo   ? ui::ToolType::Combo
                                                  : t.check ? ui::ToolType::Check
                                                            : ui::ToolType::Button,
                                          .toolTip = QString::fromUtf8(t.toolTip)});
    if (*t.picture)
      pictures[t.list] << QLatin1String(t.name) + QLatin1Char(',') + QLatin1String(t.picture);
  }
  for (int list = 0; list < 4; ++list)
    if (!pictures[list].isEmpty()) core::ActBarIco(bar, core::kBand, pictures[list], list);
  return bar;
}

inline ui::MaskEdBox* cfBox(QWidget* parent, const char* name, const QString& mask,
                            const char* toolTip = "") {
  auto* b = new ui::MaskEdBox(parent, QLatin1String(name));
  b->setMask(mask);
  if (*toolTip) b->setToolTip(QString::fromUtf8(toolTip));
  return b;
}

inline QString anyChars(int length, bool upper) {
  return (upper ? QStringLiteral(">") : QString()) + QString(length, QLatin1Char('&'));
}

}  // namespace cftools

}  // namespace parties
