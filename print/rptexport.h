#pragma once
// The report runner's exports to a file: Word (.docx) and Excel (.xlsx) packages through the
// office layer, HTML as one file. The file is written without asking and replaces one of the
// same name.

#include <QString>
#include <memory>

#include "platform/report/data.h"
#include "platform/report/render.h"
#include "platform/report/template.h"

namespace print {

enum class ReportExport { None, Word, Excel, Html };

// Writes the report (a native path); empty when done, else what failed.
QString writeReportExport(ReportExport kind, const QString& nativePath,
                          const std::shared_ptr<const platform::report::Template>& report,
                          const platform::report::ReportData& rows,
                          const platform::report::RenderOptions& options);

}  // namespace print
