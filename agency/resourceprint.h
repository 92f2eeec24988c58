#pragma once
// The print menu of the resources ("Stampa" of the resources window): the list report
// AGRisorse.rpt, the registration form of the current resource, the export of the listed
// resources to a text file (for ADMIN and SERVICE) and up to five company reports named in the
// agency print file of the company folder.
//
// The agency print file (AgenziaPrint.ini, "-US" outside Italy, else AgenziaImmobPrint.ini),
// Windows-1252: a line beginning with "#" is a comment, a line without "--" is skipped; each
// other line is a caption, "--" and a report's file name, both as written (blanks around "--"
// stay). Only a bare file name of the reports folder is offered (no folder separator, no "..").
//
// The registration form is the model MODELLI\Registrazione_Candidato.docx of the company
// folder, its bookmarks filled from the resource, saved in the user's own temporary folder
// (readable by its owner only: it holds personal data) and opened with the desktop's program.

#include <QList>
#include <QString>

#include "platform/db/fwd.h"

class QWidget;

namespace agency {

struct PrintFileLine {
  QString caption;
  QString report;
};

// The company report lines of the print file at `nativePath`, at most five.
QList<PrintFileLine> readPrintFile(const QString& nativePath);

// The print file's designed path ("AgenziaPrint", or "AgenziaImmobPrint" when that one is
// missing and the other exists); `expected` gets the "AgenziaPrint" path.
QString printFilePath(QString* expected = nullptr);

// Fills the registration form of resource `row` (the current row of tbAgPers) and opens it.
// The filled file's native path; empty after an error (reported).
QString fillRegistrationForm(platform::db::Recordset& row);

// The export of the rows of `list` (the resources window's list) by the layout of kind "X":
// PathCondivisa + "TEMP\Risorse.txt". Messages 4, 35, 608, 43 with 158.
void exportResources(const platform::db::RecordsetPtr& list);

// The print menu of the resources window `window` (a frmPerson).
void Stampp(QWidget* window);

void registerResourcePrint();

}  // namespace agency
