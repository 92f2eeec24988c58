#pragma once
// The main window: a frame with the child-window area, its toolbar bands and status panes.

#include <QMainWindow>
#include <QString>

class QCheckBox;
class QMdiArea;
class QProgressBar;

namespace platform::ui {
class ToolBands;
}

namespace shell {

class PrincCC : public QMainWindow {
  Q_OBJECT

 public:
  explicit PrincCC(QWidget* parent = nullptr);
  ~PrincCC() override;

  QMdiArea* mdiArea() const { return mdi_; }
  platform::ui::ToolBands* ActiveBarPrc;
  QProgressBar* ProgressBar;  // hosted by the tool "PB" of the menu band
  QCheckBox* Check1;          // "Risoluzione schermo": 0 windows at the left edge, 1 centred

  // The window's picture (the background of the child-window area); empty removes it.
  void setPicture(const QString& nativePath);
  QString picture() const { return picture_; }

 private:
  QMdiArea* mdi_;
  QString picture_;
};

}  // namespace shell
