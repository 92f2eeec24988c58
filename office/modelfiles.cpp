/*
 * Creates the document models of an installation and of a company, writing just the files that are
 * not there yet. The Word models are described in code as paragraphs of plain and bookmarked
 * pieces, which writeDocx turns into files; the bookmark list and the CRM settings are copied from
 * installation data. Files come before their tbDocc rows, and the first failure ends the run with
 * a text, so a later call carries on with what is still missing.
 */
#include "office/modelfiles.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>

#include "core/text/dictionary_data.h"
#include "core/values/format.h"
#include "platform/db/connection.h"
#include "platform/fs/fs.h"
#include "platform/office/docx.h"

namespace office {

namespace {

using platform::office::DocxPiece;

// The texts are read as UTF-8 because some of them, bookmark names included, hold accented
// letters.
DocxPiece plain(const char* text) { return DocxPiece{QString::fromUtf8(text), {}, false}; }
// A bookmark over a placeholder of `width` characters: the width of what it receives.
DocxPiece field(const char* name, int width) {
  // A width of 8 puts eight underscores under the bookmark, as for StampaData.
  return DocxPiece{QString(width, u'_'), QString::fromUtf8(name), true};
}

// One entry describes both the file to write and its tbDocc row: kind goes to TIPODOC and note to
// NOTE.
struct ResourceModel {
  const char* file;
  const char* kind;
  const char* note;
  QList<platform::office::DocxParagraph> paragraphs;
};

// The two resource models of the demo company, with the bookmarks of its Segnalibri.ini.
QList<ResourceModel> resourceModels() {
  // A bookmark name can stand only once in a Word document, so the second print date of the first
  // model is called StampaData1.
  return {
      {"ASSUNZIONE.DOCX",
       "Documento",
       "Lettera di assunzione",
       {{plain("Roma, "), field("StampaData", 8)},
        {plain("Oggetto: lettera di assunzione")},
        {plain("Codice risorsa: "), field("Codice", 10)},
        {plain("Nato/a a "), field("NatoA", 40), plain(" il "), field("NatoIl", 8)},
        {plain("Residente a "), field("LocalitaRes", 40)},
        {plain("Sesso: M "), field("SessoX1", 1), plain("  F "), field("SessoX2", 1)},
        {plain("Inizio del rapporto: "), field("DataInizRisc", 8), plain(", fine: "),
         field("DataFineRisc", 8)},
        {plain("Retribuzione lorda: "), field("Retribuzione", 14)},
        {plain("Firma per accettazione, "), field("StampaData1", 8)}}},
      {"SCHEDARISORSA.DOCX",
       "Documento",
       "Scheda della risorsa",
       {{plain("Scheda della risorsa "), field("Codice", 10), plain(" del mese di "),
         field("StampaMeseEsteso", 12), plain(" "), field("StampaAnno", 4)},
        {plain("Nato/a a "), field("NatoA", 40), plain(" il "), field("NatoIl", 8)},
        {plain("Domicilio: "), field("LocalitaDom", 40)},
        {plain("Passaporto: "), field("Passaporto", 1), plain(", scadenza anno "),
         field("AnnoScadPass", 4)},
        {plain("Disponibile a spostarsi: sì "), field("MobilitàX1", 1), plain("  no "),
         field("MobilitàX2", 1)},
        {plain("Data: "), field("StampaData", 8)}}},
  };
}

// The registration form of a candidate, filled by the resources' print menu (not a model row).
QList<platform::office::DocxParagraph> registrationForm() {
  return {{plain("Modulo di registrazione del candidato")},
          {plain("Cognome: "), field("Cognome", 25), plain(" Nome: "), field("Nome", 25)},
          {plain("Sesso: "), field("Sesso", 1), plain(" Stato civile: "), field("StatoCivile", 15)},
          {plain("Nato/a a "), field("NatoA", 42), plain(" il "), field("NatoIl", 8),
           plain(" età "), field("Età", 3)},
          {plain("Nazionalità: "), field("Nazionalità", 30), plain(" Codice fiscale: "),
           field("CodiceFiscale", 22)},
          {plain("Residenza: "), field("Residenza", 43), plain(" "), field("CapRes", 6), plain(" "),
           field("LocalitaRes", 42)},
          {plain("Telefono: "), field("Telefono", 30), plain(" E-mail: "), field("EMail", 60)},
          {plain("Patente: "), field("Patente", 5), plain(" Inizio rischio: "),
           field("DataInizRisc", 10)}};
}

// A file made for its owner only, as everything of the installation.
bool ownerOnly(const QString& nativePath) {
  // setPermissions replaces the whole set, so group and others lose their access. It also makes a
  // copied file writable, since QFile::copy carries over the permissions of a source that may be
  // read-only.
  return QFile::setPermissions(nativePath, QFile::ReadOwner | QFile::WriteOwner);
}

}  // namespace

QString installModelFiles(const QString& sharedFolder, const QString& companyFolder,
                          const QString& isoPaese, platform::db::Connection& contratti) {
  QString error;
  // Only the drive is taken from sharedFolder, which must therefore begin with one: the documents
  // folder lies at the root of the drive, not inside the shared folder.
  const QString documents =
      sharedFolder.left(2) + (isoPaese == u"IT" ? "\\DOCUMENTI\\" : "\\DOCUMENTS\\");
  if (!platform::fs::makePrivatePath(documents)) return "Cannot create folder " + documents;
  const QString docx = platform::fs::nativePath(documents + "MODELLO.DOCX");
  if (!QFile::exists(docx)) {
    // Permissions are set only after a successful write. If setting them fails, error may be
    // empty, but the returned text still holds the path and so still counts as a failure.
    if (!platform::office::writeDocx(docx, {}, &error) || !ownerOnly(docx))
      return error + " " + docx;
  }
  const QString xlsx = platform::fs::nativePath(documents + "MODELLO.XLSX");
  if (!QFile::exists(xlsx)) {
    if (!platform::office::writeXlsx(xlsx, {}, &error) || !ownerOnly(xlsx))
      return error + " " + xlsx;
  }

  // companyFolder must end with a backslash, because the folder name is appended directly.
  const QString models = companyFolder + "MODELLI\\";
  if (!platform::fs::makePrivatePath(models)) return "Cannot create folder " + models;
  const QString list = platform::fs::nativePath(models + "Segnalibri.ini");
  const QString listData =
      core::installationDataFile(QStringLiteral("installation/Segnalibri.ini"));
  // An empty listData skips the bookmark list without counting as a failure.
  if (!QFile::exists(list) && !listData.isEmpty()) {
    if (!QFile::copy(listData, list) || !ownerOnly(list)) return "Cannot write " + list;
  }
  const QString form = platform::fs::nativePath(models + "Registrazione_Candidato.docx");
  if (!QFile::exists(form)) {
    if (!platform::office::writeDocx(form, registrationForm(), &error) || !ownerOnly(form))
      return error + " " + form;
  }
  // Read once before the loop: tested inside it, the first inserted row would keep the second
  // model from being listed. One AGMD row of whatever model is enough to stop both inserts.
  const bool listed =
      contratti.exec(QStringLiteral("SELECT SQZ FROM tbDocc WHERE TIPOSQL = 'AGMD'")).next();
  // A text of six digits, day first: the fifth of March begins with 0503, followed by two digits
  // of the year.
  const QString today = core::Format(QDate::currentDate(), QStringLiteral("ddmmyy"));
  for (const ResourceModel& model : resourceModels()) {
    const QString name = QString::fromLatin1(model.file);
    const QString path = platform::fs::nativePath(models + name);
    // The file is written before its row, so a failed write returns before the table can name a
    // file that does not exist.
    if (!QFile::exists(path)) {
      if (!platform::office::writeDocx(path, model.paragraphs, &error) || !ownerOnly(path))
        return error + " " + path;
    }
    // A company that already has model rows still gets its missing files back, but no new rows.
    // For the others, "C:\VADIZA\CONDIVISA\DITTA001\MODELLI\ASSUNZIONE.DOCX" is stored from its
    // third character on, as "\VADIZA\CONDIVISA\...".
    if (listed) continue;
    // The row names the model without drive: it lies on the shared folder's drive.
    contratti.Execute(
        QStringLiteral("INSERT INTO tbDocc (TIPOSQL, NUMERO_DOC, TIPODOC, RETE, PATHH, NOTE, "
                       "DATARIF1, CNC, RUN) VALUES ('AGMD', 0, ?, '', ?, ?, ?, 'C', -1)"),
        {QString::fromLatin1(model.kind), QString(models + name).mid(2),
         QString::fromUtf8(model.note), today});
  }
  return {};
}

// The target's folder is not created here, so without it the copy fails and the text names the
// path. An empty data path returns the same empty text as a success.
QString installCrmIni(const QString& designedPath) {
  const QString path = platform::fs::nativePath(designedPath);
  if (QFile::exists(path)) return {};
  const QString data = core::installationDataFile(QStringLiteral("installation/Zumel-CRM.ini"));
  if (data.isEmpty()) return {};
  if (!QFile::copy(data, path) || !ownerOnly(path)) return "Cannot write " + path;
  return {};
}

}  // namespace office
