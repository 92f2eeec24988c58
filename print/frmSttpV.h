#pragma once
// The report viewer window: the viewer control CARViewer1, the template's path in lower case
// in Text1, the data control DatCryst through which the listing templates get their lines,
// and NumTent (1 once the runner has shown it). Several may be open, each on its template.

#include <QString>

#include "core/windows/designedwindow.h"

class QLineEdit;

namespace platform::db {
class DataControl;
}
namespace platform::report {
class ReportViewer;
}

namespace print {

class frmSttpV : public core::DesignedWindow {
  Q_OBJECT
 public:
  explicit frmSttpV(QWidget* parent = nullptr);
  ~frmSttpV() override;

  platform::report::ReportViewer* CARViewer1;
  QLineEdit* Text1;
  platform::db::DataControl* DatCryst;
  int NumTent = 0;

  // The information box of the viewer's request: message 960 with the path and the file's
  // last modification.
  void CARViewer1_ShowInformation();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void unload() override;
};

}  // namespace print
