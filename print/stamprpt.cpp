#include "print/stamprpt.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QStandardPaths>
#include <memory>
#include <stdexcept>

#include "core/data/dbopen.h"
#include "core/data/query.h"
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
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/print/printer.h"
#include "platform/report/expr.h"
#include "platform/report/viewer.h"
#include "platform/ui/dialogs.h"
#include "print/frmSttpV.h"
#include "print/rptexport.h"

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
  // A date and time kept as ISO text ("2024-02-05T00:00:00", the dated commitments) prints
  // by the pattern as the date it is.
  if (value.typeId() == QMetaType::QString && value.toString().size() == 19) {
    const QDateTime at = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (at.isValid()) return core::Format(QVariant(at), pattern);
  }
  return core::Format(value, pattern);
}

bool allDigits(const QString& s) {
  for (QChar c : s)
    if (!c.isDigit()) return false;
  return !s.isEmpty();
}

// A year item of the tables array: two digits.
bool isYearItem(const QString& item) { return item.size() == 2 && allDigits(item); }

// A name or location without a final pair of digits ("tbMovFV23" -> "tbMovFV").
QString withoutYear(const QString& name) {
  return name.size() >= 2 && allDigits(name.right(2)) ? name.chopped(2) : name;
}

QString catalogOf(const QString& database) {
  QString catalog = database;
  core::ElabNomeDB(catalog, QString());
  return catalog;
}

// Where a template table is read: the catalog and the table.
struct TablePlace {
  QString catalog;
  QString location;
};

// The tables array applied to one template table: the scan from element 0 that keeps the
// year in force; the first item that names the table gives its new location (written only
// when it is a "TB" table) and, for a conditional item, its new catalog.
TablePlace relocate(const report::Table& table, const QString& catalog, const RptTexts30& items,
                    QString& step) {
  TablePlace place{catalog, table.location};
  QString year;
  for (int i = 0; i < int(items.size()); ++i) {
    QString item = items[size_t(i)];
    if (item.isEmpty()) {
      if (i == 0 && !items[1].isEmpty()) continue;
      break;
    }
    if (isYearItem(item)) {
      year = item;
      continue;
    }
    bool conditional = false;
    if (item.startsWith(u'-')) {
      const qsizetype plus = item.indexOf(u'+');
      if (catalogOf(item.mid(1, plus < 0 ? -1 : plus - 1))
              .compare(place.catalog, Qt::CaseInsensitive) != 0)
        break;
      item = plus < 0 ? QString() : item.mid(plus + 1);
      conditional = true;
    }
    const qsizetype plus = item.indexOf(u'+');
    if (plus < 0) continue;
    const QString database = catalogOf(item.left(plus));
    step = QStringLiteral("3.3 DB(s) Initial catalog [") + database + QStringLiteral("]");
    if (!conditional && database.compare(place.catalog, Qt::CaseInsensitive) != 0) continue;
    const QString rest = item.mid(plus + 1);
    const qsizetype second = rest.indexOf(u'+');
    if (second < 0) break;
    const QString named = rest.left(second);
    if (named.compare(withoutYear(table.name), Qt::CaseInsensitive) != 0 &&
        named.compare(withoutYear(place.location), Qt::CaseInsensitive) != 0)
      continue;
    const QString target = rest.mid(second + 1) + year;
    if (target.startsWith(QLatin1String("TB"), Qt::CaseInsensitive)) place.location = target;
    if (conditional) place.catalog = database;
    break;
  }
  return place;
}

// Where every table of the template is read from the current company: its database's
// catalog, moved and renamed by the tables array. Items come from users too (the reports
// catalogue), so a place that is not a catalog of the program, or a table that the catalog
// does not declare, stops the run before anything is read.
QStringList tablePlaces(const report::Template& t, const RptTexts30& items, QString& step) {
  QStringList places;
  for (const report::Table& table : t.tables) {
    step = QStringLiteral("3.1 DB(s)");
    const QString catalog = catalogOf(table.database);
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
    const TablePlace place = relocate(table, catalog, items, step);
    step = QStringLiteral("3.4 DB(s) Table [") + place.location + QStringLiteral("]");
    if (place.catalog != catalog || place.location != table.location) {
      if (!db::schema::isCatalogName(place.catalog))
        throw std::runtime_error(
            QStringLiteral("%1 is not a database of the program").arg(place.catalog).toStdString());
      if (!db::sql::isIdentifier(place.location) ||
          !db::schema::find(place.location, db::schema::familyOf(place.catalog)))
        throw std::runtime_error(QStringLiteral("The database %1 has no table %2")
                                     .arg(place.catalog, place.location)
                                     .toStdString());
    }
    places << place.catalog + QLatin1Char('.') + place.location;
  }
  return places;
}

// Reads the template's tables at their places with the one SELECT built from the declared
// names.
report::ReportData readCompanyTables(const report::Template& t, const QStringList& places) {
  db::ConnectionPtr cn;
  db::RecordsetPtr none;
  const QString first = places.value(0).section(QLatin1Char('.'), 0, 0);
  if (core::ApriDBAdo(nullptr, nullptr, core::catalogFilePath(first), QString(), cn, none) != 0)
    throw AlreadyReported();
  auto rs = db::Recordset::create();
  rs->Open(report::selectStatement(t, places), cn, db::adOpenStatic, db::adLockReadOnly);
  report::ReportData rows = report::readSelected(t, rs);
  rs->Close();
  return rows;
}

// The text before the first "+" of an array element and the text after it; false without "+".
bool splitItem(const QString& item, QString& name, QString& value) {
  const qsizetype plus = item.indexOf(u'+');
  if (plus < 0) return false;
  name = item.left(plus);
  value = item.mid(plus + 1);
  return true;
}

// The parameters array: each "name+value" gives the template's parameter its current value.
void applyParameters(report::Template& t, const RptTexts10& params) {
  // A template keeps no saved data, so there is none to discard when element 0 is filled.
  for (const QString& item : params) {
    QString name, value;
    if (!splitItem(item, name, value)) continue;
    bool found = false;
    for (report::Parameter& p : t.parameters)
      if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
        p.value = value;
        found = true;
      }
    if (!found)
      throw std::runtime_error(
          QStringLiteral("The template has no parameter %1").arg(name).toStdString());
  }
}

}  // namespace

QString formulaValueText(const QString& value) {
  QString out = value;
  if (out.size() > 2) {
    const qsizetype at = out.indexOf(u'\'', 1);
    if (at > 0 && at < out.size() - 1) out[at] = QChar(0x2019);  // character 146 of the ANSI page
  }
  return out;
}

namespace {

// The formulas array: each "name+value" becomes the text of the template's formula, checked
// at once against the template.
void applyFormulas(report::Template& t, const RptTexts30& formulas, QString& step) {
  for (const QString& item : formulas) {
    QString name, value;
    if (!splitItem(item, name, value)) continue;
    value = formulaValueText(value);
    if (core::session().UtService) step += core::kCrLf + name + QStringLiteral("-") + value;
    bool found = false;
    for (report::Formula& f : t.formulas)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) {
        f.text = value;
        found = true;
        report::parseExpression(QStringLiteral("Formula ") + f.name, f.text, t);
      }
    if (!found)
      throw std::runtime_error(
          QStringLiteral("The template has no formula %1").arg(name).toStdString());
  }
}

// The caller's selection joined to the template's own one with " And " (an own one that
// begins with "//" is dropped). Each side keeps its own meaning: it is put in parentheses, and
// ends its line when it ends in a comment, so that neither an Or of the template's nor a
// comment can let the caller's condition go.
void applySelectionText(report::Template& t, const QString& selection, QString& step) {
  if (!selection.isEmpty()) {
    QString own = t.selection;
    if (own.trimmed().startsWith(QLatin1String("//"))) own.clear();
    const auto enclosed = [](const QString& text) -> QString {
      return QStringLiteral("(") + text + (report::endsInComment(text) ? core::kCrLf : QString()) +
             QStringLiteral(")");
    };
    t.selection = own.trimmed().isEmpty()
                      ? selection
                      : enclosed(own) + QStringLiteral(" And ") + enclosed(selection);
    if (core::session().UtService) step += core::kCrLf + t.selection;
  }
  report::parseExpression(QStringLiteral("Selection"), t.selection, t);
}

// The sorts array, only when the template reads the database: "table+field" adds an
// ascending sort on that field of every template table of that name.
void applySorts(report::Template& t, const RptTexts30& sorts) {
  for (const QString& item : sorts) {
    QString name, field;
    if (!splitItem(item, name, field)) continue;
    for (int k = 0; k < t.tables.size(); ++k) {
      if (t.tables[k].name.compare(name, Qt::CaseInsensitive) != 0) continue;
      QString column;
      for (const QString& c : t.tables[k].columns)
        if (c.compare(field, Qt::CaseInsensitive) == 0) column = c;
      if (column.isEmpty())
        throw std::runtime_error(QStringLiteral("The template's table %1 has no field %2")
                                     .arg(t.tables[k].name, field)
                                     .toStdString());
      t.sorts.append({report::ColumnRef{k, column}, false});
    }
  }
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

namespace {

// The export kinds of modes 1 to 3 and 11 to 13; None for every other mode.
ReportExport exportOf(int mode) {
  switch (mode) {
    case 1:
    case 11:
      return ReportExport::Word;
    case 2:
    case 12:
      return ReportExport::Excel;
    case 3:
    case 13:
      return ReportExport::Html;
    default:
      return ReportExport::None;
  }
}

// The file name of an export: the template's name after its last "\" with its last three
// characters replaced by the kind's extension.
QString exportFileName(const QString& path, ReportExport kind) {
  QString name = path.mid(path.lastIndexOf(u'\\') + 1);
  name = name.mid(name.lastIndexOf(u'/') + 1);
  const char* extension = kind == ReportExport::Word    ? "docx"
                          : kind == ReportExport::Excel ? "xlsx"
                                                        : "html";
  return name.chopped(std::min<qsizetype>(3, name.size())) + QLatin1String(extension);
}

// The list of modes 11 to 13 read again with the extra columns of `columns`, on the list's
// own connection, without the limits of quick-access lists when those are on.
db::RecordsetPtr requeryList(const RptData& data, const QString& columns) {
  const db::RecordsetPtr list = data.control ? data.control->recordset() : data.recordset;
  if (!list || !list->isOpen())
    throw std::runtime_error("The export of a list needs the list's data");
  // The column list goes into the statement's text: only "*" or ", NAME, NAME ..." of plain
  // (or table-qualified) column names.
  bool plain = columns == QLatin1String("*") || columns.trimmed().isEmpty();
  if (!plain && columns.trimmed().startsWith(u',')) {
    plain = true;
    for (const QString& part : columns.trimmed().mid(1).split(u','))
      for (const QString& name : part.trimmed().split(u'.'))
        plain = plain && db::sql::isIdentifier(name);
  }
  if (!plain)
    throw std::runtime_error(
        QStringLiteral("%1 is not a list of columns").arg(columns).toStdString());
  const QString sql = core::QueryAttiva(list, columns, core::session().AccessoRapido ? -1 : 0);
  auto rs = db::Recordset::create();
  rs->Open(sql, list->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic);
  return rs;
}

}  // namespace

QString reportDocumentsFolder() {
  const core::Session& s = core::session();
  return s.PathCondivisa + (s.IsoPaese == QLatin1String("IT") ? QStringLiteral("Documenti\\")
                                                              : QStringLiteral("Documents\\"));
}

void StampRpt(int& modal, int& mode, int& printIt, QString& path, RptData& data, RptTexts30& tables,
              RptTexts30& formulas, QString& selection, RptTexts30& sorts, RptTexts10& params) {
  const int calledMode = mode;
  QString step;
  bool failed = false;
  QPointer<frmSttpV> viewer;
  db::RecordsetPtr requeried;
  ui::setHourglass();
  try {
    // Exports are written into the documents folder once the user agrees.
    const QString folder = reportDocumentsFolder();
    const int asked = mode > 100 && !data.isNull() ? mode - 100 : mode;
    bool declined = false;
    if (exportOf(asked) != ReportExport::None) {
      ui::restorePointer();
      declined =
          ui::Dialogs::msgBox(core::DizionMsg(580) + core::kCrLf + core::kCrLf +
                                  QStringLiteral("[ ") + folder + QStringLiteral(" ]"),
                              ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes;
      ui::setHourglass();
      if (!declined && asked > 10) {
        requeried = requeryList(data, selection);
        selection.clear();
      }
    }
    if (!declined) {
      step = QStringLiteral("1. form");
      viewer = new frmSttpV();
      viewer->setWindowTitle(core::DizionMsg(1195));
      viewer->Text1->setText(path.toLower());
      step = QStringLiteral("2. Open file .Rpt (CRAXDRT.Report)");
    }
    const QString native = platform::fs::nativePath(path);
    if (declined) {
      // The run ends without output.
    } else if (!QFileInfo(native).isFile()) {
      ui::restorePointer();
      ui::Dialogs::msgBox(core::DizionMsg(581) + core::kCrLf + core::kCrLf + QStringLiteral("[") +
                              path + QStringLiteral("]"),
                          ui::vbOKOnly + ui::vbInformation);
      mode = 1;
    } else {
      auto tpl = std::make_shared<report::Template>(report::loadTemplate(native));
      report::RenderOptions options;
      options.formatter = reportValueText;
      bool listing = false;
      QStringList places;
      QList<db::RecordsetPtr> perTable;
      if (data.isNull()) {
        step = QStringLiteral("3. DB/Data");
        places = tablePlaces(*tpl, tables, step);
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
          perTable = {lines};
          options.rowsPerPage = listingLength();
          listingLength() = 0;
        } else {
          if (mode > 100) {
            tpl->suppressArea(3);
            mode -= 100;
          }
          if (mode == 97) {
            perTable = {data.recordset, data.second};
            mode = 0;
          } else if (mode == 98) {
            perTable = formRecordsets(*tpl, data.form, tables);
            mode = 0;
          } else if (mode == 99) {
            perTable = {data.recordset};
            mode = 0;
          } else if (requeried) {
            perTable = {requeried};
          } else {
            perTable = {data.control ? data.control->recordset() : data.recordset};
          }
        }
      }
      step = QStringLiteral("4. Parameter(s)");
      applyParameters(*tpl, params);
      step = QStringLiteral("5. Formule(s)");
      applyFormulas(*tpl, formulas, step);
      step = QStringLiteral("6. Selection Formula");
      applySelectionText(*tpl, selection, step);
      if (data.isNull()) {
        step = QStringLiteral("7. Sorts");
        applySorts(*tpl, sorts);
      }
      step = QStringLiteral("8. View Report");
      // Every formula and the selection are known now: they are worked out over the rows read.
      { const report::Evaluator check(*tpl); }
      report::ReportData rows =
          data.isNull() ? readCompanyTables(*tpl, places) : report::readRecordsets(*tpl, perTable);
      report::applySelection(*tpl, rows);
      if (!listing) report::sortRows(*tpl, rows);
      const ReportExport kind = exportOf(mode);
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
      } else if (printIt == 0 && kind != ReportExport::None) {
        const QString file = folder + exportFileName(path, kind);
        ui::restorePointer();
        if (!platform::fs::makePath(folder))
          throw std::runtime_error(
              QStringLiteral("The folder %1 cannot be made").arg(folder).toStdString());
        const QString error =
            writeReportExport(kind, platform::fs::nativePath(file), tpl, rows, options);
        if (!error.isEmpty()) throw std::runtime_error(error.toStdString());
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
  if (requeried && requeried->isOpen()) requeried->Close();
  if (calledMode != 97) emptyArrays(tables, formulas, sorts, params);
}

void runSessionReport(const QString& file, int mode, RptData data, QString selection) {
  core::Session& s = core::session();
  int modal = 0, printIt = 0;
  QString path = s.PathStampe + file;
  StampRpt(modal, mode, printIt, path, data, s.StmpTabelle, s.StmpFormule, selection, s.StmpSort,
           s.StmpParam);
}

}  // namespace print
