/*
 * Shows one page of a laid-out report in a scroll area under a tool bar. Setting a source only
 * stores it; Refresh lays it out into the document that screen, print and page image all use. The
 * page widget keeps no state of its own: at each paint it asks the viewer for document, page and
 * zoom. A change of zoom or document must therefore resize the widget as well as repaint it.
 */
#include "platform/report/viewer.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/print/printer.h"

namespace platform::report {

// The page itself, painted at the viewer's zoom on a white sheet.
class PageView : public QWidget {
 public:
  explicit PageView(ReportViewer* viewer) : QWidget(nullptr), viewer_(viewer) {
    setObjectName(QStringLiteral("PageView"));
  }
  double scale() const { return viewer_->zoom() * logicalDpiX() / 1440.0; }
  void resizeToPage() {
    const Document& doc = viewer_->document();
    if (!doc.report) return;
    const PageSetup& p = doc.report->page;
    // At 96 dpi and zoom 1 an A4 page is 11906 * 96 / 1440 = 793.7 pixels wide; the fraction is
    // cut and one pixel added, giving 794.
    setFixedSize(int(p.pageWidth() * scale()) + 1, int(p.pageHeight() * scale()) + 1);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintPage(viewer_->document(), viewer_->currentPage(), p, scale());
  }

 private:
  ReportViewer* viewer_;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tools_ = new QToolBar(this);
  tools_->setObjectName(QStringLiteral("ViewerTools"));
  const auto tool = [this](const char* name, const QString& text, auto slot) {
    QAction* a = tools_->addAction(text);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  // The page tools do no checks of their own: a step before the first page or past the last is
  // dropped by showPage().
  tool("FirstPage", QStringLiteral("|<"), [this] { showPage(0); });
  tool("PreviousPage", QStringLiteral("<"), [this] { showPage(page_ - 1); });
  pageLabel_ = new QLabel(this);
  pageLabel_->setObjectName(QStringLiteral("PageNumber"));
  tools_->addWidget(pageLabel_);
  tool("NextPage", QStringLiteral(">"), [this] { showPage(page_ + 1); });
  tool("LastPage", QStringLiteral(">|"), [this] { showPage(pageCount() - 1); });
  tools_->addSeparator();
  tool("ZoomOut", QStringLiteral("-"), [this] { setZoom(zoom_ / 1.25); });
  tool("ZoomIn", QStringLiteral("+"), [this] { setZoom(zoom_ * 1.25); });
  tools_->addSeparator();
  tool("PrintReport", QStringLiteral("Print"), [this] {
    // A printer that fails is reported by the window; nothing leaves the event loop.
    try {
      PrintReport();
    } catch (const std::exception& e) {
      Q_EMIT printFailed(QString::fromStdString(e.what()));
    }
  });
  tool("ReportInformation", QStringLiteral("?"), [this] { Q_EMIT informationRequested(); });
  layout->addWidget(tools_);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("PageArea"));
  scroll_->setAlignment(Qt::AlignHCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  view_ = new PageView(this);
  // The scroll area takes ownership of the page widget, which was created without a parent.
  scroll_->setWidget(view_);
  layout->addWidget(scroll_, 1);
  updateTools();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(std::shared_ptr<const Template> report, ReportData rows,
                                   RenderOptions options) {
  report_ = std::move(report);
  data_ = std::move(rows);
  options_ = std::move(options);
}

// Keeps the page index if the new document still has it: at index 4 with only 3 pages left, it
// goes back to 0. When the layout throws, the old document stays on show and the exception reaches
// the caller.
void ReportViewer::Refresh() {
  if (!report_) return;
  busy_ = true;
  const int page = page_;
  try {
    // Qualified in full because QWidget::layout() would hide the free function here.
    doc_ = platform::report::layout(report_, data_, options_);
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
  page_ = page < pageCount() ? page : 0;
  view_->resizeToPage();
  updateTools();
  view_->update();
  Q_EMIT refreshed();
}

void ReportViewer::showPage(int page) {
  if (page < 0 || page >= pageCount()) return;
  page_ = page;
  updateTools();
  view_->update();
  Q_EMIT pageShown(page_);
}

void ReportViewer::setZoom(double zoom) {
  // Seven steps up from 1 would reach 4.77, so the last one stops at 4.
  zoom_ = std::clamp(zoom, 0.25, 4.0);
  view_->resizeToPage();
  view_->update();
}

// Also returns false before the first layout and while a layout or print is running. Errors from
// printing pass to the caller once the busy flag is cleared; the print tool turns them into
// printFailed.
bool ReportViewer::PrintReport() {
  if (!doc_.report || busy_) return false;
  if (!platform::print::setUpPrinter(this)) return false;
  busy_ = true;
  try {
    printDocument(doc_, platform::print::currentPrinter());
  } catch (...) {
    busy_ = false;
    throw;
  }
  busy_ = false;
  return true;
}

QImage ReportViewer::pageImage(int page, double zoom) const {
  if (!doc_.report) return QImage();
  const PageSetup& p = doc_.report->page;
  // Uses a fixed 96 dpi instead of the screen's, so the image has the same size everywhere; 3780
  // dots per metre is that same resolution.
  const double scale = zoom * 96 / 1440.0;
  QImage image(int(p.pageWidth() * scale) + 1, int(p.pageHeight() * scale) + 1,
               QImage::Format_RGB32);
  image.setDotsPerMeterX(3780);
  image.setDotsPerMeterY(3780);
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(doc_, page, painter, scale);
  return image;
}

void ReportViewer::updateTools() {
  pageLabel_->setText(pageCount() ? QStringLiteral("%1 / %2").arg(page_ + 1).arg(pageCount())
                                  : QString());
}

}  // namespace platform::report
