#include "print/stamprpt.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dictionary_data.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "office/docoffice.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "print/frmSttpV.h"

namespace print {

namespace db = platform::db;
namespace report = platform::report;
namespace ui = platform::ui;

namespace {

ReportPdfOpener& pdfOpener() {
  static ReportPdfOpener opener;
  return opener;
}

int& listingLength() {
  static int lines = 0;
  return lines;
}

// A failure that its own box has reported already (the database opener's).
struct AlreadyReported : std::runtime_error {
  AlreadyReported() : std::runtime_error("reported") {}
};

QString reportValueText(const QVariant& value, const QString& pattern) {
  if (value.isNull()) return QString();
  if (pattern.isEmpty()) {
    if (value.typeId() == QMetaType::QDate)
      return core::Format(value.toDate(), QStringLiteral("dd/mm/yyyy"));
    if (value.typeId() == QMetaType::Double)
      return core::Format(value, QStringLiteral("General Number"));
    return value.toString();
  }
  return core::Format(value, pattern);
}

// Reads every table of the template from the current company's catalog of its database, at
// its location, with the one SELECT built from the declared names.
report::ReportData readCompanyTables(const report::Template& t, QString& step) {
  QStringList places;
  QString first;
  for (const report::Table& table : t.tables) {
    step = QStringLiteral("3.1 DB(s)");
    QString catalog = table.database;
    core::ElabNomeDB(catalog, QString());
    // A template names only the program's own databases, never the server's other schemas.
    if (!db::schema::isCatalogName(catalog))
      throw std::runtime_error(
          QStringLiteral("%1 is not a database of the program").arg(table.database).toStdString());
    step = QStringLiteral("3.2 DB(s) Table location") + core::kCrLf + QStringLiteral("[") +
           catalog + QStringLiteral(" - ") + table.name +
           (table.name.compare(table.location, Qt::CaseInsensitive) != 0
                ? QString(QStringLiteral("/") + table.location)
                : QString()) +
           QStringLiteral("]");
    // The table is read where the template places it.
    step = QStringLiteral("3.4 DB(s) Table [") + table.location + QStringLiteral("]");
    if (first.isEmpty()) first = catalog;
    places << catalog + QLatin1Char('.') + table.location;
  }
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  if (core::ApriDBAdo(nullptr, nullptr, core::catalogFilePath(first), QString(), cn, none) != 0)
    throw AlreadyReported();
  auto rs = db::Recordset::create();
  rs->Open(report::selectStatement(t, places), cn, db::adOpenStatic, db::adLockReadOnly);
  report::ReportData rows = report::readSelected(t, rs);
  rs->Close();
  return rows;
}

// The recordsets of mode 98: the form's data controls named by the tables array, one per
// template table in table order.
QList<db::RecordsetPtr> formRecordsets(const report::Template& t, QWidget* form,
                                       const RptTexts30& tables) {
  QList<db::RecordsetPtr> out;
  for (int k = 0; k < t.tables.size() && k < int(tables.size()); ++k) {
    const QString& name = tables[size_t(k)];
    auto* control = form && !name.isEmpty() ? form->findChild<db::DataControl*>(name) : nullptr;
    if (!control)
      throw std::runtime_error(
          QStringLiteral("The window has no data control %1 for table %2")
              .arg(name.isEmpty() ? QStringLiteral("\"\"") : name, t.tables[k].name)
              .toStdString());
    out << control->recordset();
  }
  return out;
}

void emptyArrays(RptTexts30& tables, RptTexts30& formulas, RptTexts30& sorts, RptTexts10& params) {
  for (auto* a : {&tables, &formulas, &sorts})
    for (QString& s : *a) s.clear();
  for (QString& s : params) s.clear();
}

}  // namespace

QString installReportTemplates(const QString& sharedFolder) {
  for (const QString& folder : {QStringLiteral("STAMPE"), QStringLiteral("STAMPE-US")}) {
    const QString probe = core::installationDataFile(QStringLiteral("reports/") + folder +
                                                     QStringLiteral("/Varie.rpt"));
    if (probe.isEmpty()) return QStringLiteral("The report templates of the program are missing");
    const QDir from = QFileInfo(probe).dir();
    const QString target = sharedFolder + folder + QStringLiteral("\\");
    if (!platform::fs::makePath(target)) return QStringLiteral("Cannot create folder ") + target;
    for (const QString& name : from.entryList({QStringLiteral("*.rpt")}, QDir::Files)) {
      const QString to = platform::fs::nativePath(target + name);
      if (QFileInfo::exists(to)) continue;
      // Like the rest of the data tree, the templates are for the owner only.
      if (!QFile::copy(from.filePath(name), to) ||
          !QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner))
        return QStringLiteral("Cannot write ") + target + name;
    }
  }
  return QString();
}

void setReportPdfOpener(ReportPdfOpener opener) { pdfOpener() = std::move(opener); }

void setListingPageLength(int lines) { listingLength() = lines; }

QString reportPdfFolder() {
  const core::Session& s = core::session();
  QString user = s.NomeUtente;
  for (QChar& c : user)
    if (!c.isLetterOrNumber()) c = QLatin1Char('_');
  // The system's temporary folder is shared by the workstation's accounts: the folder carries
  // the account's number and is used only when it is the account's own and private.
  const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                             .filePath(QStringLiteral("zumel-reports-%1-").arg(::getuid()) + user);
  QDir().mkpath(folder);
  const QFileInfo info(folder);
  if (!info.isDir() || info.isSymLink() || info.ownerId() != ::getuid() ||
      !QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
    throw std::runtime_error(
        QStringLiteral("The folder %1 is not this user's own").arg(folder).toStdString());
  return folder;
}

void StampRpt(int& modal, int& mode, int& printIt, QString& path, RptData& data, RptTexts30& tables,
              RptTexts30& formulas, QString& selection, RptTexts30& sorts, RptTexts10& params) {
  Q_UNUSED(selection);
  const int calledMode = mode;
  QString step;
  bool failed = false;
  QPointer<frmSttpV> viewer;
  ui::setHourglass();
  try {
    step = QStringLiteral("1. form");
    viewer = new frmSttpV();
    viewer->setWindowTitle(core::DizionMsg(1195));
    viewer->Text1->setText(path.toLower());
    step = QStringLiteral("2. Open file .Rpt (CRAXDRT.Report)");
    const QString native = platform::fs::nativePath(path);
    if (!QFileInfo(native).isFile()) {
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(581) + core::kCrLf + core::kCrLf + QStringLiteral("[") +
                              path + QStringLiteral("]"),
                          ui::vbOKOnly + ui::vbInformation);
      mode = 1;
    } else {
      auto tpl = std::make_shared<report::Template>(report::loadTemplate(native));
      report::ReportData rows;
      report::RenderOptions options;
      options.formatter = reportValueText;
      bool listing = false;
      if (data.isNull()) {
        step = QStringLiteral("3. DB/Data");
        rows = readCompanyTables(*tpl, step);
      } else {
        step = QStringLiteral("3.5 DB/Data");
        const QString tail = path.right(10).toUpper();
        if (tail == QLatin1String("\\VARIE.RPT") || tail == QLatin1String("VARIE1.RPT")) {
          // The text listings: their lines come through DatCryst, one listing page a page.
          listing = true;
          viewer->DatCryst->setRecordset(data.recordset);
          const db::RecordsetPtr lines = viewer->DatCryst->recordset();
          if (lines && lines->isOpen() && lines->RecordCount() > 0) lines->MoveFirst();
          step = QStringLiteral("3.6 Assign recordset -> Data");
          rows = report::readRecordsets(*tpl, {lines});
          options.rowsPerPage = listingLength();
          listingLength() = 0;
        } else {
          if (mode > 100) {
            tpl->suppressArea(3);
            mode -= 100;
          }
          QList<db::RecordsetPtr> perTable;
          if (mode == 97) {
            perTable = {data.recordset, data.second};
            mode = 0;
          } else if (mode == 98) {
            perTable = formRecordsets(*tpl, data.form, tables);
            mode = 0;
          } else if (mode == 99) {
            perTable = {data.recordset};
            mode = 0;
          } else {
            perTable = {data.control ? data.control->recordset() : data.recordset};
          }
          rows = report::readRecordsets(*tpl, perTable);
        }
      }
      if (!listing) report::sortRows(*tpl, rows);
      step = QStringLiteral("8. View Report");
      if (viewer->CARViewer1->IsBusy()) {
        ui::restorePointer();
        ui::Dialogs::msgBox(core::DizionMsg(218), ui::vbOKOnly + ui::vbInformation);
      } else if (mode == 20) {
        // Written through the PDF writer into this workstation's and user's folder, then opened.
        const report::Document doc = report::layout(tpl, rows, options);
        const QString pdf =
            QDir(reportPdfFolder())
                .filePath(QFileInfo(native).completeBaseName() + QStringLiteral(".pdf"));
        if (!report::writePdf(doc, pdf))
          throw std::runtime_error(
              QStringLiteral("The PDF file %1 cannot be written").arg(pdf).toStdString());
        ui::restorePointer();
        if (pdfOpener())
          pdfOpener()(pdf);
        else
          office::DocOffice(nullptr, pdf);
      } else if (printIt == 0 && mode != 0) {
        throw std::runtime_error("Report exports are not available yet");
      } else {
        viewer->CARViewer1->setReportSource(tpl, std::move(rows), options);
        viewer->CARViewer1->setEnableRefreshButton(!listing);
        viewer->CARViewer1->Refresh();
        ui::restorePointer();
        if (printIt != -1) {
          viewer->NumTent = 1;
          if (modal == -1) {
            viewer->exec();
          } else {
            viewer->show();
          }
        }
        if (printIt == -1) {
          report::printDocument(viewer->CARViewer1->document(), platform::print::currentPrinter());
        } else if (printIt != 0 && viewer) {
          viewer->CARViewer1->PrintReport();
        }
      }
    }
  } catch (const AlreadyReported&) {
    failed = true;
  } catch (const std::exception& e) {
    failed = true;
    ui::restorePointer();
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Crystal Report XI - Sect.") +
                                                      step + core::kCrLf + QStringLiteral("[") +
                                                      path + QStringLiteral("]"));
  }
  ui::restorePointer();
  // The viewer stays open only when it shows a report the user looks at.
  if (viewer && (mode > 0 || printIt != 0 || failed)) {
    viewer->Form_Unload();
    viewer->close();
  }
  if (calledMode != 97) emptyArrays(tables, formulas, sorts, params);
}

}  // namespace print
