#pragma once
// The window controls that document rules read and write, as small interfaces: a document
// window hands its own controls through adapters, and the rules run (and are tested)
// without any window.

#include <QString>
#include <QStringList>

namespace docengine {

// A text box of a window (a masked number box of the totals, a field of the card).
class TextBox {
 public:
  virtual ~TextBox() = default;
  virtual QString text() const = 0;
  virtual void setText(const QString& text) = 0;
};

// The current row of a rows grid, by column position.
class GridRow {
 public:
  virtual ~GridRow() = default;
  virtual QString cellText(int column) const = 0;
};

// A chooser: the combo tool "Deposito" of a command bar, a combo box, a books tool.
class Chooser {
 public:
  virtual ~Chooser() = default;
  virtual void clear() = 0;
  virtual void addItem(const QString& text) = 0;
  virtual int count() const = 0;
  virtual int listIndex() const = 0;  // -1 when nothing is chosen
  virtual void setListIndex(int index) = 0;
  virtual void setEnabled(bool enabled) = 0;
  virtual void setVisible(bool visible) = 0;
};

// A tool with a pressed state ("Eseguito", "Escluso", "FE_Note").
class CheckedTool {
 public:
  virtual ~CheckedTool() = default;
  virtual bool pressed() const = 0;
  virtual void setPressed(bool pressed) = 0;
  virtual void setEnabled(bool enabled) = 0;
};

// A command bar, as the rules that act through its tools use it.
class CommandBar {
 public:
  virtual ~CommandBar() = default;
  virtual void setFocus() = 0;
};

// The rows grid and rows command bar of a document window, as the row rules use them.
class RowsGrid {
 public:
  virtual ~RowsGrid() = default;
  virtual bool isEnabled() const = 0;
  // The field bound to the grid's first column ("TIPO" on windows whose rows have kinds).
  virtual QString firstColumnField() const = 0;
  virtual void setColumn(int column) = 0;
  virtual void setFocus() = 0;
  // Scrolls the grid with the four first-column choices of the grid helper.
  virtual void scroll(int choice1, int choice2, int choice3, int choice4) = 0;
  // The focus to the window's rows command bar.
  virtual void focusRowsBar() = 0;
  // The text of the "UM" tool of the rows command bar (empty when there is none).
  virtual QString unitToolText() const = 0;
};

}  // namespace docengine
