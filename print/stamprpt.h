#pragma once
// The report runner StampRpt: runs one report template for any window, in the viewer window
// frmSttpV, on the current printer or as a PDF that opens at once. Callers describe what they
// want through the session's arrays StmpTabelle, StmpFormule, StmpSort (30 texts) and
// StmpParam (10); the runner empties them after every run but one of mode 97.

#include <QString>
#include <array>
#include <functional>

#include "platform/db/fwd.h"

class QWidget;

namespace platform::db {
class DataControl;
}

namespace print {

// The designed `data` argument: nothing (the template reads the company's tables), a data
// control of the caller, a recordset, or a form whose data controls mode 98 binds. Mode 97's
// second recordset travels in `second`, as the tables array keeps its texts.
struct RptData {
  platform::db::DataControl* control = nullptr;
  platform::db::RecordsetPtr recordset;
  QWidget* form = nullptr;
  platform::db::RecordsetPtr second;

  bool isNull() const { return !control && !recordset && !form; }
};

using RptTexts30 = std::array<QString, 30>;
using RptTexts10 = std::array<QString, 10>;

// modal -1 shows the viewer modally (the call returns when it is closed), 0 modeless; mode
// as designed (0 view, 20 PDF opened at once, 97, 98, 99 with their data, above 100 without
// the template's third area); printIt (the designed `print`) 0 views, -1 prints on the current
// printer without the viewer, any other value views and prints. Every argument may be changed by
// the run.
void StampRpt(int& modal, int& mode, int& printIt, QString& path, RptData& data, RptTexts30& tables,
              RptTexts30& formulas, QString& selection, RptTexts30& sorts, RptTexts10& params);

// A formula value of the formulas array as the runner gives it to the template: in a value of
// more than two characters, the first apostrophe from the second character on, unless it is
// the last character, becomes the typographic apostrophe U+2019 (character 146 of the ANSI
// code page), so that 'L'Aquila' stays one quoted text.
QString formulaValueText(const QString& value);

// The folder of the exports (modes 1 to 3 and 11 to 13): PathCondivisa + "Documenti"
// ("Documents" outside Italy).
QString reportDocumentsFolder();

// Opens the PDF that mode 20 wrote (a native path) in place of the attached-documents layer
// (DocOffice, which hands it to the desktop's program for PDF files): for tests. An empty
// opener restores DocOffice.
using ReportPdfOpener = std::function<void(const QString& nativePath)>;
void setReportPdfOpener(ReportPdfOpener opener);

// The lines per page of the listing that StampVid lays out next, so that each listing page
// fills one page of the listing template; taken by the next run of Varie.rpt or Varie1.rpt.
void setListingPageLength(int lines);

// The folder where mode 20 writes its PDF files: the temporary folder of this workstation and
// user (a native path), private to the account; throws when it cannot be made so.
QString reportPdfFolder();

// Copies the report templates that come with the program (data/reports/STAMPE and
// STAMPE-US) into the reports folders of a shared folder ("C:\VADIZA\CONDIVISA\"); a
// template already there is kept. Empty when done, else what failed.
QString installReportTemplates(const QString& sharedFolder);

// Runs `PathStampe` + `file` in `mode`, modeless and not printed, over `data` with the session's
// tables, formulas, sort and parameters and the selection `selection`.
void runSessionReport(const QString& file, int mode, RptData data, QString selection);

}  // namespace print
