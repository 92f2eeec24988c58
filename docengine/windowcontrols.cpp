/*
 * Adapts the toolkit's masked box, combo tools and check tools to the small control interfaces the
 * document rules work on, so the rules can do without the widget types. Calls go straight to the
 * wrapped control, which the adapters hold by plain pointer and do not own, so the controls must
 * outlive them. RowsCommandBar finds its three tools by band and name and hands them out together
 * with itself.
 */
#include "docengine/windowcontrols.h"

#include <QWidget>

#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docengine {

QString MaskedTextBox::text() const { return box_->Text(); }
void MaskedTextBox::setText(const QString& text) { box_->setText(text); }

void ComboToolChooser::clear() { tool_->clearItems(); }
void ComboToolChooser::addItem(const QString& text) { tool_->addItem(text); }
int ComboToolChooser::count() const { return tool_->listCount(); }
int ComboToolChooser::listIndex() const { return tool_->listIndex(); }
void ComboToolChooser::setListIndex(int index) { tool_->setListIndex(index); }
void ComboToolChooser::setEnabled(bool enabled) { tool_->setEnabled(enabled); }
void ComboToolChooser::setVisible(bool visible) { tool_->setVisible(visible); }

// The wrapped tool may be missing, because RowsCommandBar passes on whatever the bar's lookup
// returned; it then reads as not pressed and the setters below do nothing.
bool BarCheckedTool::pressed() const { return tool_ && tool_->checked(); }
void BarCheckedTool::setPressed(bool pressed) {
  if (tool_) tool_->setChecked(pressed);
}
void BarCheckedTool::setEnabled(bool enabled) {
  if (tool_) tool_->setEnabled(enabled);
}

RowsCommandBar::RowsCommandBar(platform::ui::ToolBands& bar, const QString& band)
    : bar_(bar),
      band_(band),
      done_(bar.tool(band, QStringLiteral("Eseguito"))),
      excluded_(bar.tool(band, QStringLiteral("Escluso"))),
      note_(bar.tool(band, QStringLiteral("FE_Note"))) {}

void RowsCommandBar::setFocus() {
  platform::ui::Band* b = bar_.band(band_);
  if (b && b->widget()) b->widget()->setFocus();
}

RowFlagTools RowsCommandBar::tools() {
  auto present = [this](BarCheckedTool& t, const char* name) -> CheckedTool* {
    return bar_.tool(band_, QLatin1String(name)) ? &t : nullptr;
  };
  return {present(done_, "Eseguito"), present(excluded_, "Escluso"), present(note_, "FE_Note"),
          this};
}

}  // namespace docengine
