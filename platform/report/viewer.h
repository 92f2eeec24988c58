#pragma once
// The report viewer control: one page of a laid-out report at a time, with zoom, page moves,
// a print tool that asks for the printer, and an information tool whose request the window
// answers. It keeps the template and its rows, so that it can lay the report out again.

#include <QWidget>
#include <memory>

#include "platform/report/render.h"

class QLabel;
class QScrollArea;
class QToolBar;
class QAction;

namespace platform::report {

class PageView;

class ReportViewer : public QWidget {
  Q_OBJECT
 public:
  explicit ReportViewer(QWidget* parent = nullptr);
  ~ReportViewer() override;

  // The report source: the template with its rows and options; shown by Refresh.
  void setReportSource(std::shared_ptr<const Template> report, ReportData rows,
                       RenderOptions options);
  bool hasReportSource() const { return report_ != nullptr; }
  // Lays the report out again and shows its first page (or the page shown, when it still has it).
  void Refresh();
  bool EnableRefreshButton() const { return refreshEnabled_; }
  void setEnableRefreshButton(bool on) { refreshEnabled_ = on; }
  // True while the viewer lays out or prints.
  bool IsBusy() const { return busy_; }

  const Document& document() const { return doc_; }
  int pageCount() const { return doc_.pageCount(); }
  int currentPage() const { return page_; }  // 0-based
  void showPage(int page);
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  // Prints the report on the current printer after the printer set-up; false when the user
  // gave it up.
  bool PrintReport();
  // The page as shown at the zoom, for the window's image.
  QImage pageImage(int page, double zoom) const;

 Q_SIGNALS:
  // The information tool was used.
  void informationRequested();
  void pageShown(int page);
  // The report was laid out again (Refresh).
  void refreshed();
  // The print tool's print failed.
  void printFailed(const QString& why);

 private:
  void updateTools();

  std::shared_ptr<const Template> report_;
  ReportData data_;
  RenderOptions options_;
  Document doc_;
  int page_ = 0;
  double zoom_ = 1.0;
  bool refreshEnabled_ = true;
  bool busy_ = false;
  QToolBar* tools_ = nullptr;
  QLabel* pageLabel_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  PageView* view_ = nullptr;
};

}  // namespace platform::report
