/*
 * Turns a template and its rows into a Document of positioned page items, then paints those items
 * on a painter, into a PDF or on a printer. Layout walks the rows once, stacking areas down the
 * page in template units (twips, 1440 to the inch) and breaking pages as it goes. Texts are
 * settled at that stage, except page numbers and the page count, which are finished when painting.
 * The three outputs share one painting routine and differ only in scale, paper setup and how they
 * advance pages. Items point into the template, so the Document holds a shared pointer to it.
 */
#include "platform/report/render.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>

#include "platform/db/criteria.h"
#include "platform/print/printer.h"
#include "platform/report/expr.h"

namespace platform::report {

namespace {

QString plainText(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// The areas of one kind and group, suppressed ones left out.
struct AreaSet {
  const Area* reportHeader = nullptr;
  const Area* pageHeader = nullptr;
  const Area* details = nullptr;
  const Area* pageFooter = nullptr;
  const Area* reportFooter = nullptr;
  std::vector<const Area*> groupHeaders, groupFooters;  // by group - 1

  AreaSet(const Template& t)
      : groupHeaders(size_t(t.groups.size()), nullptr),
        groupFooters(size_t(t.groups.size()), nullptr) {
    for (const Area& a : t.areas) {
      if (a.suppress) continue;
      switch (a.kind) {
        case AreaKind::ReportHeader:
          reportHeader = &a;
          break;
        case AreaKind::PageHeader:
          pageHeader = &a;
          break;
        case AreaKind::GroupHeader:
          groupHeaders[size_t(a.group - 1)] = &a;
          break;
        case AreaKind::Details:
          details = &a;
          break;
        case AreaKind::GroupFooter:
          groupFooters[size_t(a.group - 1)] = &a;
          break;
        case AreaKind::PageFooter:
          pageFooter = &a;
          break;
        case AreaKind::ReportFooter:
          reportFooter = &a;
          break;
      }
    }
  }
};

// Builds one Document and is then spent, since run() moves the result out. The template and data
// are held by reference and must outlive it. Rows are laid out as given: the template's selection
// is not applied here, so filtering has to come first.
class Layouter {
 public:
  Layouter(const std::shared_ptr<const Template>& t, const ReportData& data, const RenderOptions& o)
      : t_(*t), data_(data), options_(o), areas_(*t), formulas_(*t) {
    // Keeps the template alive as long as the Document, whose items hold raw pointers to its
    // objects and areas.
    doc_.report = t;
    doc_.formatter = o.formatter;
    top_ = t_.page.top;
    bottom_ = t_.page.pageHeight() - t_.page.bottom;
    footer_ = areas_.pageFooter ? areas_.pageFooter->height : 0;
    // A positive option overrides the details area's own limit; 0 means that only height breaks
    // pages.
    rowsPerPage_ = options_.rowsPerPage > 0 ? options_.rowsPerPage
                   : areas_.details         ? areas_.details->rowsPerPage
                                            : 0;
    groupRanges();
  }

  Document run() {
    const int n = int(data_.rows.size());
    const int groups = int(t_.groups.size());
    // The report header goes above the page header, and on the first page only.
    startPage(0, areas_.reportHeader);
    for (int i = 0; i < n; ++i) {
      // Headers open from the outermost group inwards and footers close the other way round, so
      // inner groups nest within outer ones. A group opens on the row that is its own start and
      // closes on the row that is its own end.
      for (int g = 1; g <= groups; ++g)
        if (start(g, i) == i) place(areas_.groupHeaders[size_t(g - 1)], i);
      if (areas_.details) {
        if (rowsPerPage_ > 0 && rowsOnPage_ >= rowsPerPage_) newPage(i);
        place(areas_.details, i);
        // Counted after place(), which may itself have started a page and reset the counter; the
        // row then counts towards the new page.
        ++rowsOnPage_;
      }
      for (int g = groups; g >= 1; --g)
        if (end(g, i) == i) place(areas_.groupFooters[size_t(g - 1)], i);
    }
    // Without rows this passes -1, for which fields and formulas give Null, so an empty report
    // still gets its headers and footers.
    place(areas_.reportFooter, n - 1);
    finishPage(n - 1);
    return std::move(doc_);
  }

 private:
  // The first and last row of the group of level g that row i is in (level 0: every row).
  int start(int g, int i) const { return g == 0 ? 0 : starts_[size_t(g - 1)][size_t(i)]; }
  int end(int g, int i) const {
    return g == 0 ? int(data_.rows.size()) - 1 : ends_[size_t(g - 1)][size_t(i)];
  }

  // Precomputes each row's group bounds, so that a header can already show totals of rows not yet
  // placed. A group of level g breaks when any of the first g group fields differs from the row
  // before. Rows (A,1), (A,1), (B,1) give level 2 the starts 0, 0, 2 and the ends 1, 1, 2,
  // although the second field never changes. Only neighbours are compared, so equal values that
  // are apart form separate groups.
  void groupRanges() {
    const int n = int(data_.rows.size());
    for (int g = 1; g <= t_.groups.size(); ++g) {
      std::vector<int> s(static_cast<size_t>(n)), e(static_cast<size_t>(n));
      for (int i = 0; i < n; ++i) {
        bool same = i > 0;
        for (int level = 0; same && level < g; ++level) {
          const int at = data_.index(t_.groups[level].field, t_);
          same = db::criteria::compareForSort(data_.rows[size_t(i)][at],
                                              data_.rows[size_t(i - 1)][at]) == 0;
        }
        s[size_t(i)] = same ? s[size_t(i - 1)] : i;
      }
      for (int i = n - 1; i >= 0; --i)
        e[size_t(i)] = i + 1 < n && s[size_t(i + 1)] == s[size_t(i)] ? e[size_t(i + 1)] : i;
      starts_.push_back(std::move(s));
      ends_.push_back(std::move(e));
    }
  }

  void startPage(int row, const Area* first) {
    doc_.pages.emplace_back();
    y_ = top_;
    rowsOnPage_ = 0;
    if (first) put(*first, row);
    if (areas_.pageHeader) put(*areas_.pageHeader, row);
    // Where the body begins; place() compares with it to tell whether anything follows the
    // headers.
    pageStart_ = y_;
  }

  void finishPage(int row) {
    if (!areas_.pageFooter) return;
    // The footer sits at a fixed place above the bottom margin, however full the page is.
    y_ = bottom_ - footer_;
    put(*areas_.pageFooter, row);
  }

  void newPage(int row) {
    // The finished page's footer reads the row before the one that starts the new page, but never
    // a row below 0.
    finishPage(std::max(row - 1, 0));
    startPage(row, nullptr);
  }

  void place(const Area* area, int row) {
    if (!area) return;
    // The footer's height is kept free: with bottom_ 14400 and footer_ 400, an area of 300 at
    // 13800 would reach 14100, past 14000, and moves on, while one of 200 just fits. An area too
    // tall for any page is placed right under the headers and overflows; without the second test
    // it would leave an empty page behind.
    if (y_ + area->height > bottom_ - footer_ && y_ > pageStart_) newPage(row);
    put(*area, row);
  }

  QVariant value(int row, const ColumnRef& ref) const {
    if (row < 0 || row >= int(data_.rows.size())) return QVariant();
    return data_.rows[size_t(row)][data_.index(ref, t_)];
  }

  QString written(const QVariant& v, const QString& format) const {
    return options_.formatter ? options_.formatter(v, format) : plainText(v);
  }

  // Works over the whole group that the row is in, or all rows for group 0. Nulls are skipped: 3,
  // Null, 5 give sum 8, count 2, minimum 3 and maximum 5. A group of only Nulls has sum 0 and a
  // Null minimum and maximum.
  QVariant summary(const ReportObject& o, int row) {
    // Must come before start() and end(), which have no entries to read when there are no rows.
    if (data_.rows.empty()) return o.summary == SummaryKind::Count ? QVariant(0) : QVariant();
    const int first = start(o.group, row), last = end(o.group, row);
    // An object's group level is fixed, so its address and the group's first row identify the
    // result for every row of that group.
    const auto key = qMakePair(quintptr(&o), first);
    if (const auto it = summaries_.constFind(key); it != summaries_.constEnd()) return *it;
    const int at = data_.index(o.field, t_);
    double sum = 0;
    int count = 0;
    QVariant best;
    for (int i = first; i <= last; ++i) {
      const QVariant& v = data_.rows[size_t(i)][at];
      if (v.isNull()) continue;
      ++count;
      sum += v.toDouble();
      if (best.isNull() ||
          (o.summary == SummaryKind::Minimum ? db::criteria::compareForSort(v, best) < 0
                                             : db::criteria::compareForSort(v, best) > 0))
        best = v;
    }
    QVariant result;
    switch (o.summary) {
      case SummaryKind::Sum:
        result = sum;
        break;
      case SummaryKind::Count:
        result = count;
        break;
      case SummaryKind::Minimum:
      case SummaryKind::Maximum:
        result = best;
        break;
    }
    summaries_.insert(key, result);
    return result;
  }

  // Adds the area's items to the last page at y_ with no check for room, then moves y_ down.
  // Headers and footers come here directly; going through place() could start another page in the
  // middle of starting one. Items of one placed area share a band number, which runs on across
  // pages.
  void put(const Area& area, int row) {
    std::vector<PageItem>& page = doc_.pages.back();
    for (const ReportObject& o : area.objects) {
      PageItem item;
      item.object = &o;
      item.area = &area;
      item.band = band_;
      item.rect = o.rect.translated(t_.page.left, y_);
      item.format = o.format;
      switch (o.kind) {
        case ObjectKind::Text:
          item.text = o.text;
          break;
        case ObjectKind::Field:
          item.text = written(value(row, o.field), o.format);
          break;
        case ObjectKind::Parameter:
          // Names match in any case, the last match wins, and an unknown name leaves the text
          // empty. The value is taken as written, without the formatter.
          for (const Parameter& p : t_.parameters)
            if (p.name.compare(o.text, Qt::CaseInsensitive) == 0) item.text = p.value;
          break;
        // A formula of a group header or footer reads the group's first or last row, as
        // fields do.
        case ObjectKind::Formula:
          item.text =
              written(formulas_.formula(formulas_.formulaIndex(o.text), data_, row), o.format);
          break;
        case ObjectKind::Summary:
          item.text = written(summary(o, row), o.format);
          break;
        case ObjectKind::Special:
          if (o.special == SpecialKind::PrintDate) {
            item.text = written(options_.printDate,
                                o.format.isEmpty() ? QStringLiteral("dd/mm/yyyy") : o.format);
          } else {
            // The total is not known until layout ends, so paintWith() replaces a page count's
            // text; both kinds keep plain digits here and get their format there.
            item.kind =
                o.special == SpecialKind::PageNumber ? PageItem::PageNumber : PageItem::PageCount;
            item.text = QString::number(int(doc_.pages.size()));
          }
          break;
        case ObjectKind::Line:
          item.kind = PageItem::Line;
          break;
        case ObjectKind::Box:
          item.kind = PageItem::Box;
          break;
        case ObjectKind::Picture:
          item.kind = PageItem::Picture;
          break;
      }
      page.push_back(std::move(item));
    }
    y_ += area.height;
    ++band_;
  }

  const Template& t_;
  const ReportData& data_;
  RenderOptions options_;
  AreaSet areas_;
  Evaluator formulas_;
  Document doc_;
  double top_ = 0, bottom_ = 0, footer_ = 0, y_ = 0, pageStart_ = 0;
  int rowsPerPage_ = 0, rowsOnPage_ = 0, band_ = 0;
  std::vector<std::vector<int>> starts_, ends_;
  QHash<QPair<quintptr, int>, QVariant> summaries_;
};

// Fonts resolved once per object and device resolution.
class FontCache {
 public:
  // Keyed by the spec's address, so the template must stay alive while the cache is in use.
  const QFont& font(const FontSpec& spec, double pointScale) {
    const auto key = qMakePair(quintptr(&spec), pointScale);
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
      QFont f = platform::print::printerFont(spec.name, spec.size, spec.bold, spec.italic,
                                             spec.underline, false);
      f.setPointSizeF(spec.size * pointScale);
      it = fonts_.insert(key, f);
    }
    return *it;
  }

 private:
  QHash<QPair<quintptr, double>, QFont> fonts_;
};

void paintWith(const Document& doc, int page, QPainter& p, double scale, FontCache& fonts) {
  if (page < 0 || page >= doc.pageCount()) return;
  // A point is 20 twips: at `scale` device units a twip a point is 20 * scale units, which the
  // device's resolution gives in its own points.
  const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
  // This is 1 when scale is the device's dpi / 1440, as in a PDF at 1200 dpi: 20 * (1200 / 1440) *
  // 72 / 1200. On a 96 dpi screen a scale of 0.1 gives 1.5, a zoom of 150%.
  const double pointScale = 20.0 * scale * 72.0 / dpi;
  // Starts null on each call, so the first text of a page sets its font whatever the painter held
  // before.
  const QFont* current = nullptr;
  p.setPen(Qt::black);
  for (const PageItem& item : doc.pages[size_t(page)]) {
    const QRectF r(item.rect.x() * scale, item.rect.y() * scale, item.rect.width() * scale,
                   item.rect.height() * scale);
    const ReportObject& o = *item.object;
    switch (item.kind) {
      case PageItem::Text:
      case PageItem::PageNumber:
      case PageItem::PageCount: {
        QString text = item.text;
        if (item.kind == PageItem::PageCount) text = QString::number(doc.pageCount());
        if (item.kind != PageItem::Text && doc.formatter && !item.format.isEmpty())
          text = doc.formatter(text.toInt(), item.format);
        if (text.isEmpty()) break;
        const QFont& f = fonts.font(o.font, pointScale);
        if (current != &f) {
          p.setFont(f);
          current = &f;
        }
        const QFontMetricsF metrics(f, p.device());
        double x = r.x();
        // Neither left nor right means centred: a text 60 wide in a box of 100 starts 20 in. A
        // text wider than its box is not clipped and sticks out.
        if (!(o.align & Qt::AlignLeft)) {
          const double w = metrics.horizontalAdvance(text);
          x = o.align & Qt::AlignRight ? r.right() - w : r.x() + (r.width() - w) / 2;
        }
        // drawText() at a point takes the baseline, so the ascent is added to put the top of the
        // text at the top of the box.
        p.drawText(QPointF(x, r.y() + metrics.ascent()), text);
        break;
      }
      case PageItem::Line:
      case PageItem::Box: {
        QPen pen(Qt::black);
        // The minimum keeps thin lines visible at small scales and avoids width 0, which Qt treats
        // as a cosmetic one-pixel pen.
        pen.setWidthF(std::max(o.lineWidth * scale, 0.5));
        p.setPen(pen);
        if (item.kind == PageItem::Line)
          p.drawLine(r.topLeft(), r.bottomRight());
        else
          p.drawRect(r);
        // Texts are drawn with the pen too, so the plain one is put back.
        p.setPen(Qt::black);
        break;
      }
      case PageItem::Picture:
        p.drawImage(r, o.picture);
        break;
    }
  }
}

// Twips to inches: 12240 by 15840 is 8.5 by 11. Margins are zero because item positions already
// count from the paper's edge.
QPageLayout pageLayoutOf(const PageSetup& page) {
  return QPageLayout(QPageSize(QSizeF(page.width / 1440.0, page.height / 1440.0), QPageSize::Inch),
                     page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(0, 0, 0, 0));
}

}  // namespace

Document layout(const std::shared_ptr<const Template>& report, const ReportData& data,
                const RenderOptions& options) {
  return Layouter(report, data, options).run();
}

void paintPage(const Document& doc, int page, QPainter& painter, double scale) {
  FontCache fonts;
  paintWith(doc, page, painter, scale, fonts);
}

// False when the painter cannot start on the file or cannot finish it.
bool writePdf(const Document& doc, const QString& nativePath) {
  QPdfWriter writer(nativePath);
  writer.setPageLayout(pageLayoutOf(doc.report->page));
  writer.setResolution(1200);
  QPainter p;
  if (!p.begin(&writer)) return false;
  FontCache fonts;
  const double scale = writer.resolution() / 1440.0;
  for (int i = 0; i < doc.pageCount(); ++i) {
    // begin() has already opened the first page.
    if (i > 0) writer.newPage();
    paintWith(doc, i, p, scale, fonts);
  }
  return p.end();
}

void printDocument(const Document& doc, platform::print::Printer& printer) {
  // Ends the printer's current document first, so that the paper size and orientation below are
  // set before this one's first page.
  printer.EndDoc();
  QPrinter& q = printer.qprinter();
  const PageSetup& page = doc.report->page;
  q.setPageSize(QPageSize(QSizeF(page.width / 1440.0, page.height / 1440.0), QPageSize::Inch));
  printer.setOrientation(page.landscape ? platform::print::Printer::vbPRORLandscape
                                        : platform::print::Printer::vbPRORPortrait);
  FontCache fonts;
  for (int i = 0; i < doc.pageCount(); ++i) {
    if (i > 0) printer.NewPage();
    printer.paintJob([&](QPainter& p) {
      // The painter's origin is the printable area; the template measures from the paper's edge.
      const QRectF paper = q.paperRect(QPrinter::DevicePixel);
      const QRectF printable = q.pageRect(QPrinter::DevicePixel);
      p.save();
      // With a printable area starting 100 pixels in, this shifts by -100, so that an item at 0
      // falls on the paper's edge. The save and restore around it keep the shift from carrying
      // over to later painting.
      p.translate(paper.left() - printable.left(), paper.top() - printable.top());
      paintWith(doc, i, p, q.logicalDpiX() / 1440.0, fonts);
      p.restore();
    });
  }
  printer.EndDoc();
}

}  // namespace platform::report
