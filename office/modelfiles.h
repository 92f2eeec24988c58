#pragma once
// The model files of a new installation: "MODELLO.DOCX" and "MODELLO.XLSX" in the documents
// folder (the models of new Word and Excel attachments), and for a company the bookmark list
// Segnalibri.ini with two resource models in its MODELLI folder, listed as model rows
// (TIPOSQL "AGMD") of its CONTRATTI catalog, and the resources' registration form
// Registrazione_Candidato.docx (no model row). No drawing model is made.

#include <QString>

namespace platform::db {
class Connection;
}

namespace office {

// Writes what is missing of the model files: the documents folder of `sharedFolder`'s drive
// ("C:\DOCUMENTI\", "\DOCUMENTS\" outside Italy) with its two models, and the company folder
// `companyFolder` of the shared folder ("C:\VADIZA\CONDIVISA\DITTA001\") with MODELLI\, its
// Segnalibri.ini and the resource models, whose rows go into `contratti` when it has none.
// Files already there are kept. Returns an empty text, or what failed.
QString installModelFiles(const QString& sharedFolder, const QString& companyFolder,
                          const QString& isoPaese, platform::db::Connection& contratti);

// Writes the CRM settings file (a designed path) with its default extension/program pairs when
// it does not exist. Returns an empty text, or what failed.
QString installCrmIni(const QString& designedPath);

}  // namespace office
