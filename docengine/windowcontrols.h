#pragma once
// The real controls of a document window handed to the document rules: a masked box as a
// text box, a check tool of a command bar as a checked tool, and the rows command bar with
// its three row-flag tools ("Eseguito", "Escluso", "FE_Note" in the band "Principale"), and a
// combo tool as a chooser.

#include <QString>

#include "docengine/controls.h"
#include "docengine/rowflags.h"

namespace platform::ui {
class MaskEdBox;
class Tool;
class ToolBands;
}  // namespace platform::ui

namespace docengine {

class MaskedTextBox : public TextBox {
 public:
  explicit MaskedTextBox(platform::ui::MaskEdBox* box) : box_(box) {}
  QString text() const override;
  void setText(const QString& text) override;

 private:
  platform::ui::MaskEdBox* box_;
};

class BarCheckedTool : public CheckedTool {
 public:
  explicit BarCheckedTool(platform::ui::Tool* tool) : tool_(tool) {}
  bool pressed() const override;
  void setPressed(bool pressed) override;
  void setEnabled(bool enabled) override;

 private:
  platform::ui::Tool* tool_;
};

// A combo tool of a command bar as a chooser (the deposits, the delivery-note books).
class ComboToolChooser : public Chooser {
 public:
  explicit ComboToolChooser(platform::ui::Tool* tool) : tool_(tool) {}
  void clear() override;
  void addItem(const QString& text) override;
  int count() const override;
  int listIndex() const override;
  void setListIndex(int index) override;
  void setEnabled(bool enabled) override;
  void setVisible(bool visible) override;

 private:
  platform::ui::Tool* tool_;
};

// The rows command bar of a document window (ActiveBarPP): its row-flag tools, and the focus
// back to the bar once a tool acted. A tool the bar lacks is left out (nullptr in tools()).
class RowsCommandBar : public CommandBar {
 public:
  explicit RowsCommandBar(platform::ui::ToolBands& bar,
                          const QString& band = QStringLiteral("Principale"));
  void setFocus() override;
  // The tools as the row-flag rules take them, this bar among them.
  RowFlagTools tools();

 private:
  platform::ui::ToolBands& bar_;
  QString band_;
  BarCheckedTool done_, excluded_, note_;
};

}  // namespace docengine
