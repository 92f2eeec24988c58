#include "core/session/configflags.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QPalette>
#include <QSqlQuery>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/errbox.h"
#include "core/values/format.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/dberror.h"
#include "platform/db/recordset.h"
#include "platform/db/schema.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/toolbands.h"

namespace core {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// ---- Reading a value as the design's types -----------------------------------------------

// The run time's errors of a conversion.
constexpr int kErrOverflow = 6;
constexpr int kErrTypeMismatch = 13;
constexpr int kErrInvalidNull = 94;

[[noreturn]] void invalidNull() { throw RuntimeError(kErrInvalidNull, "Invalid use of Null"); }
[[noreturn]] void typeMismatch() { throw RuntimeError(kErrTypeMismatch, "Type mismatch"); }
[[noreturn]] void overflow() { throw RuntimeError(kErrOverflow, "Overflow"); }

// Blanks (spaces only) off both ends.
QString vbTrim(const QString& text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
  while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
  return text.mid(from, to - from);
}

bool isText(const QVariant& v) {
  return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}

// A number from a value: numbers as they are, texts that read as numbers (blanks around
// them allowed). Anything else is a type mismatch.
double numberOf(const QVariant& v) {
  if (v.isNull()) invalidNull();
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? -1.0 : 0.0;
  bool ok = false;
  const double d = isText(v) ? vbTrim(v.toString()).toDouble(&ok) : v.toDouble(&ok);
  if (!ok || !std::isfinite(d)) typeMismatch();
  return d;
}

// Any non-zero value is True; texts "True" and "False" read as such.
bool toBool(const QVariant& v) {
  if (v.isNull()) invalidNull();
  if (v.typeId() == QMetaType::Bool) return v.toBool();
  if (isText(v)) {
    const QString t = vbTrim(v.toString());
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) return false;
  }
  return numberOf(v) != 0.0;
}

// A whole number in [min, max], rounded half to even as the run time converts.
qint64 toWhole(const QVariant& v, qint64 min, qint64 max) {
  const double r = std::nearbyint(numberOf(v));
  if (r < double(min) || r > double(max)) overflow();
  return qint64(r);
}
int toInt16(const QVariant& v) {
  return int(toWhole(v, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()));
}
int toInt32(const QVariant& v) {
  return int(toWhole(v, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

QString toText(const QVariant& v) {
  if (v.isNull()) invalidNull();
  return v.toString();
}

// ---- The configuration columns --------------------------------------------------------------

enum class Kind {
  Bool,         // True/False
  Int16,        // whole number, 16 bits
  Int32,        // whole number, 32 bits
  Text,         // text as stored (cut to its designed length when it has one)
  TrimmedText,  // text without blanks around it
  IntFromText,  // 16-bit whole number from the trimmed text
};

enum class OnNull {
  Required,  // must hold a value: a null is reported and the flag takes the default
  Keep,      // a null leaves the flag unchanged
  Value,     // a null gives the default
};

using Target = std::variant<bool Session::*, int Session::*, QString Session::*>;

struct ConfigColumn {
  const char* name;
  Kind kind;
  Target target;
  OnNull onNull = OnNull::Required;
  // The value of a new company's row; also the flag's value when the column cannot be read.
  // Null for the columns that keep their flag when null (nothing is written for them).
  QVariant def = 0;
  int size = 0;                                // texts: designed length (0 = none)
  bool (*readWhen)(const Session&) = nullptr;  // read only when true; else the default
};

ConfigColumn flagCol(const char* name, bool Session::*target) { return {name, Kind::Bool, target}; }
ConfigColumn intCol(const char* name, int Session::*target, int def = 0) {
  return {name, Kind::Int16, target, OnNull::Required, def};
}
ConfigColumn keptCol(const char* name, Kind kind, Target target) {
  return {name, kind, target, OnNull::Keep, QVariant()};
}

// tbConf of ANNI, in reading order. After VALUTACORR the step text changes.
const std::vector<ConfigColumn>& anniColumns() {
  static const std::vector<ConfigColumn> cols = [] {
    std::vector<ConfigColumn> c{
        flagCol("PNOTA", &Session::PNota),
        flagCol("IVAART", &Session::IvaArt),
        {"IVACOD", Kind::Int32, &Session::IvaCod},
        flagCol("PRDFSC", &Session::PrdFsc),
        intCol("CODPADR", &Session::CodPadr),
        flagCol("NOSCONTI", &Session::NoSconti),
        flagCol("NOSCONTI1", &Session::NoSconti1),
        intCol("NOFATMLT", &Session::NoFatMlt),
        flagCol("RICTAB", &Session::RicTab),
        flagCol("RICIA", &Session::RicIa),
        intCol("ORDCD", &Session::OrdCd),
        flagCol("IMAGE", &Session::ImageArt),
        {"IMAGEUNIT", Kind::Text, &Session::ImageUnit, OnNull::Required, QStringLiteral(""), 2,
         [](const Session& s) { return s.ImageArt; }},
        flagCol("CARSCAR", &Session::CarScar),
        intCol("VARSET", &Session::VarSet),
        {"UMART", Kind::Text, &Session::UmArt, OnNull::Required, QStringLiteral(""), 4},
        flagCol("RIDISART", &Session::RiDisArt),
        flagCol("PESIART", &Session::PesiArt),
        keptCol("COLPESCNF", Kind::Int16, &Session::ColPesCnf),
        flagCol("FISCMG", &Session::FiscMg),
        flagCol("DC", &Session::DcCalc),
        flagCol("AUTOLOTTO", &Session::AutoLotto),
        flagCol("AUTOCOLPES", &Session::AutoColPes),
        flagCol("QRYSEL", &Session::QrySel),
        flagCol("QRYSELCF", &Session::QrySelCF),
        flagCol("QRYSEL1", &Session::QrySel1),
        flagCol("MAGOPEN", &Session::MagOpen),
        flagCol("LIMITMG", &Session::LimitMg),
        intCol("LIMITMGTOP", &Session::LimitMgTop),
        intCol("PORTR", &Session::RighePortr),
        intCol("LANDS", &Session::RigheLands),
        keptCol("NUMEROBIS", Kind::TrimmedText, &Session::NumeroBis),
        flagCol("FASTEXE", &Session::FastExe),
        flagCol("ACCESSO", &Session::AccessoRapido),
        flagCol("AUTOARTIC", &Session::AutoArtic),
        flagCol("NOTEART", &Session::VisNoteArt),
        flagCol("NOTEDIST", &Session::VisNoteDist),
        flagCol("TRACORD", &Session::TracOrd),
        flagCol("FRZMOVORD", &Session::FrzMovOrd),
        flagCol("VALUTACORR", &Session::ValutaCorr),
        flagCol("NOSCPGCL", &Session::NoScPgCl),
        flagCol("NOSCPGFR", &Session::NoScPgFr),
    };
    return c;
  }();
  return cols;
}

// tbConf1 of ANNI, in reading order.
const std::vector<ConfigColumn>& anni1Columns() {
  static const std::vector<ConfigColumn> cols{
      {"AUTOCDA", Kind::TrimmedText, &Session::AutoCda, OnNull::Value, QStringLiteral("NUOVO")},
      flagCol("LSTVNDSPP", &Session::LstVndSpp),
      flagCol("VRFCAMPTC0", &Session::VrfCampAttivo),
      intCol("TTASKS", &Session::TTasks),
      intCol("SEMAFORO", &Session::LivSemaforo),
      intCol("AREASEPA", &Session::AreaSepa),
      flagCol("AUTOFATT", &Session::AutoFatt),
      intCol("AUTOFATTCOD", &Session::AutoFattCod),
      keptCol("DRAWINGCODES", Kind::Text, &Session::DrawingCodes),
      keptCol("CODMATPRI", Kind::Text, &Session::CodMatPri),
      keptCol("GARANZ_NOTE", Kind::Text, &Session::GaranzNote),
      keptCol("TRATTSUP", Kind::Text, &Session::TrattSup),
      keptCol("TRATTTER", Kind::Text, &Session::TrattTer),
      keptCol("HFONTNAME", Kind::TrimmedText, &Session::GridHFontName),
      keptCol("HFONTSIZE", Kind::IntFromText, &Session::GridHFontSize),
      keptCol("FONTNAME", Kind::TrimmedText, &Session::GridFontName),
      keptCol("FONTSIZE", Kind::IntFromText, &Session::GridFontSize),
  };
  return cols;
}

// tbConf of CONTRATTI: the columns that become flags, in reading order around the effects
// (background colour after PRDFCOD, head-office tools after MESSAGGI).
const std::vector<ConfigColumn>& contrattiColumnsBeforeColour() {
  static const std::vector<ConfigColumn> cols{
      intCol("NUMDECD", &Session::NumDecD, 2),
      intCol("NUMDECQ", &Session::NumDecQ, 2),
      intCol("FINDA", &Session::FindA, 2),
      intCol("PRDFCOD", &Session::PrdfCod, 1),
  };
  return cols;
}
const std::vector<ConfigColumn>& contrattiColumnsBeforeTools() {
  static const std::vector<ConfigColumn> cols{flagCol("MESSAGGI", &Session::NoMessaggi)};
  return cols;
}
const std::vector<ConfigColumn>& contrattiColumnsAfterTools() {
  static const std::vector<ConfigColumn> cols{
      flagCol("CONTRATTONOTE", &Session::ContrattoNote),
      keptCol("POSTCODICE", Kind::TrimmedText, &Session::PostCodice),
      intCol("CAMPGRIG", &Session::CampGrig),
      flagCol("AREACOMORD", &Session::AreaComOrd),
  };
  return cols;
}

QString selectOf(const std::vector<ConfigColumn>& cols, const QString& table) {
  QStringList names;
  for (const ConfigColumn& c : cols) names << QString::fromLatin1(c.name);
  return "SELECT " + names.join(QStringLiteral(", ")) + " FROM " + table;
}

// ---- One configuration row -------------------------------------------------------------------

struct Failure {
  QString what;  // "IVACOD (tbConf, ANNI.mdf)"
  QString step;
  ErrObject err;
};

// Reads the columns of one row into the session, collecting what could not be read.
class RowReader {
 public:
  RowReader(const db::Recordset::Ptr& rs, QString table, QString file, const QString& step,
            std::vector<Failure>& failures)
      : rs_(rs), table_(std::move(table)), file_(std::move(file)), failures_(failures) {
    // A missing row is one failure of the table; its columns then read as null quietly.
    missing_ = !rs_ || !rs_->isOpen() || rs_->eof() || rs_->bof();
    if (missing_) {
      const db::DbError e = db::DbError::recordGone(QStringLiteral("RicavaVariabXX"));
      failures_.push_back({table_ + " (" + file_ + ")", step, ErrObject::from(e)});
    }
  }

  // The column's value; a failure to read it is reported under the column and gives an
  // empty optional.
  std::optional<QVariant> value(const char* column, const QString& step) {
    if (missing_) return QVariant();
    try {
      return rs_->field(column).Value();
    } catch (const std::exception& e) {
      fail(column, step, ErrObject::from(e));
      return std::nullopt;
    }
  }

  void fail(const char* column, const QString& step, const ErrObject& err) {
    failures_.push_back(
        {QString::fromLatin1(column) + " (" + table_ + ", " + file_ + ")", step, err});
  }
  bool missing() const { return missing_; }

  // Reads one column into its flag by its kind and null rule.
  void read(Session& s, const ConfigColumn& c, const QString& step) {
    if (c.readWhen && !c.readWhen(s)) {
      assign(s, c, c.def);
      return;
    }
    const std::optional<QVariant> v = value(c.name, step);
    if (!v) {
      if (c.onNull != OnNull::Keep) assign(s, c, c.def);
      return;
    }
    if (v->isNull()) {
      if (c.onNull == OnNull::Keep) return;
      assign(s, c, c.def);
      if (c.onNull == OnNull::Required && !missing_)
        fail(c.name, step,
             ErrObject{kErrInvalidNull, QStringLiteral("Zumel"),
                       QStringLiteral("Invalid use of Null")});
      return;
    }
    try {
      assign(s, c, *v);
    } catch (const std::exception& e) {
      if (c.onNull != OnNull::Keep) assign(s, c, c.def);
      fail(c.name, step, ErrObject::from(e));
    }
  }

 private:
  static void assign(Session& s, const ConfigColumn& c, const QVariant& v) {
    if (auto* b = std::get_if<bool Session::*>(&c.target)) {
      s.*(*b) = toBool(v);
    } else if (auto* i = std::get_if<int Session::*>(&c.target)) {
      switch (c.kind) {
        case Kind::Int32:
          s.*(*i) = toInt32(v);
          break;
        case Kind::IntFromText:
          s.*(*i) = toInt16(QVariant(vbTrim(toText(v))));
          break;
        default:
          s.*(*i) = toInt16(v);
          break;
      }
    } else if (auto* t = std::get_if<QString Session::*>(&c.target)) {
      QString text = toText(v);
      if (c.kind == Kind::TrimmedText) text = vbTrim(text);
      if (c.size > 0) text = text.left(c.size);
      s.*(*t) = text;
    }
  }

  db::Recordset::Ptr rs_;
  QString table_, file_;
  std::vector<Failure>& failures_;
  bool missing_ = false;
};

// The one report of the columns that could not be read: the designed box of the loader with
// the number and step of the first failure and one line per failure.
void reportFailures(const std::vector<Failure>& failures) {
  if (failures.empty()) return;
  const Failure& first = failures.front();
  QStringList lines;
  for (const Failure& f : failures) {
    QString line = f.what + ": " + f.err.Description;
    if (f.err.Number != first.err.Number) line += " [" + QString::number(f.err.Number) + "]";
    lines << line;
  }
  ui::restorePointer();
  ui::Dialogs::msgBox("Error " + QString::number(first.err.Number) + "  - (RicavaVariabXX) Sect. " +
                          first.step + kCrLf + kCrLf + lines.join(kCrLf),
                      ui::vbOKOnly, QString());
}

void closeAll(db::Connection::Ptr& cn, db::Recordset::Ptr& rs, db::Recordset::Ptr& rs2) {
  for (db::Recordset::Ptr* r : {&rs, &rs2}) {
    if (*r && (*r)->isOpen()) (*r)->Close();
    r->reset();
  }
  if (cn && cn->isOpen()) cn->Close();
}

}  // namespace

// ---- Main window view -----------------------------------------------------------------------

ToolBandsMainWindowView::ToolBandsMainWindowView(QMainWindow* window, ui::ToolBands* bar)
    : window_(window), bar_(bar) {}

void ToolBandsMainWindowView::setBackColor(const QColor& color) {
  if (!window_) return;
  if (auto* mdi = qobject_cast<QMdiArea*>(window_->centralWidget())) {
    mdi->setBackground(color);
    return;
  }
  QPalette p = window_->palette();
  p.setColor(QPalette::Window, color);
  window_->setPalette(p);
  window_->setAutoFillBackground(true);
}

void ToolBandsMainWindowView::setToolEnabled(const QString& band, const QString& tool,
                                             bool enabled) {
  if (!bar_) return;
  ui::Tool* t = bar_->tool(band, tool);
  // A tool whose window is not available yet stays disabled until it is.
  if (!t || (enabled && heldOffByOpener(t))) return;
  t->setEnabled(enabled);
}

void ToolBandsMainWindowView::setStatusPane(const QString& pane, const QString& text) {
  if (!bar_) return;
  if (ui::Tool* t = bar_->tool(QStringLiteral("zStatusBar"), pane)) t->setCaption(text);
}

// ---- Helpers ------------------------------------------------------------------------------------

StatusPaneTexts statusPaneTexts(const Session& s, const QVariant& rifRivend,
                                const QTime& loadTime) {
  StatusPaneTexts p;
  const QString rif = rifRivend.isNull() ? QString() : vbTrim(rifRivend.toString());
  p.SB1 = "   " + rif.left(30);
  p.SB2 = "[ Server " + s.SqlServer + "  Unit " + vbTrim(s.UnitaRete) + ": - User " +
          vbTrim(s.NomeUtente) + " ]   " + s.NomeDitta;
  const bool us = vbTrim(s.IsoPaese).compare(QLatin1String("US"), Qt::CaseInsensitive) == 0;
  p.SB3 = Format(loadTime, us ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("hh:mm"));
  p.SB4 = Format(QVariant(s.DataLogin), QStringLiteral("0#-##-##"));
  return p;
}

QColor oleColor(qint64 value) {
  const quint32 v = quint32(value);
  if (v & 0x80000000u) {
    // A system colour by its index.
    const QPalette pal = QGuiApplication::palette();
    switch (v & 0xFFu) {
      case 5:
        return pal.color(QPalette::Base);  // window background
      case 8:
        return pal.color(QPalette::Text);  // window text
      case 12:
        return pal.color(QPalette::Dark);  // application workspace
      case 13:
        return pal.color(QPalette::Highlight);
      case 14:
        return pal.color(QPalette::HighlightedText);
      case 15:
        return pal.color(QPalette::Button);  // button face
      case 16:
        return pal.color(QPalette::Mid);  // button shadow
      case 18:
        return pal.color(QPalette::ButtonText);
      case 24:
        return pal.color(QPalette::ToolTipBase);
      default:
        return pal.color(QPalette::Window);
    }
  }
  return QColor(int(v & 0xFFu), int((v >> 8) & 0xFFu), int((v >> 16) & 0xFFu));
}

qint64 oleColorValue(const QColor& color) {
  const QColor c = color.toRgb();
  return qint64(c.red()) | (qint64(c.green()) << 8) | (qint64(c.blue()) << 16);
}

QString configAnniSql() { return selectOf(anniColumns(), QStringLiteral("tbConf")); }
QString configAnni1Sql() { return selectOf(anni1Columns(), QStringLiteral("tbConf1")); }
QString configContrattiSql() {
  return QStringLiteral(
      "SELECT NOMINATIVO, PART_IVA, RIFRIVEND, NUMDECD, NUMDECQ, FINDA, PRDFCOD, BACKCOLOR, "
      "BACKLOGO, MESSAGGI, POSTCODICE, SEDEFILIALE, CONTRATTONOTE, CAMPGRIG, AREACOMORD, XC1, "
      "XC2, XC3, XC4 FROM tbConf");
}

// ---- The loader ---------------------------------------------------------------------------------

int RicavaVariabXX([[maybe_unused]] int mode, MainWindowView* main, QString& stepText, int& cnOpen,
                   db::Connection::Ptr& cn, db::Recordset::Ptr& rs, db::Recordset::Ptr& rs2) {
  Session& s = session();
  std::vector<Failure> failures;
  const QString anniFile = QStringLiteral("ANNI.mdf");
  const QString contrattiFile = QStringLiteral("CONTRATTI.mdf");

  // The ANNI rows go on the caller's variables; a connection left open there is closed first
  // so that the opens reach the right catalogs.
  if (cn && cn->isOpen()) closeAll(cn, rs, rs2);
  cn.reset();
  cnOpen = 0;

  try {
    // 1. The two configuration rows of ANNI, on one connection.
    stepText = QStringLiteral("Opening Configuration db(s) ...");
    if (ApriDBAdo(nullptr, nullptr, s.PathDitta + anniFile, configAnniSql(), cn, rs) != 0) {
      closeAll(cn, rs, rs2);
      return -1;
    }
    cnOpen = -1;
    if (ApriDBAdo(nullptr, nullptr, s.PathDitta + anniFile, configAnni1Sql(), cn, rs2) != 0) {
      closeAll(cn, rs, rs2);
      cnOpen = 0;
      return -1;
    }

    // 2. The flags of ANNI.
    ui::DoEvents();
    stepText = QStringLiteral("Loading Variables (1) ...");
    {
      RowReader row(rs, QStringLiteral("tbConf"), anniFile, stepText, failures);
      for (const ConfigColumn& c : anniColumns()) {
        row.read(s, c, stepText);
        if (qstrcmp(c.name, "VALUTACORR") == 0)
          stepText = QStringLiteral("Loading Variables (1/2) ...");
      }
    }
    {
      s.AutoCda = QStringLiteral("NUOVO");
      RowReader row(rs2, QStringLiteral("tbConf1"), anniFile, stepText, failures);
      for (const ConfigColumn& c : anni1Columns()) row.read(s, c, stepText);
    }
    closeAll(cn, rs, rs2);
    cn.reset();
    cnOpen = 0;

    // 3. The set-up row of CONTRATTI, left open for the caller.
    stepText = QStringLiteral("Opening Setup db(s) ...");
    if (ApriDBAdo(nullptr, nullptr, s.PathDitta + contrattiFile, configContrattiSql(), cn, rs) !=
        0) {
      closeAll(cn, rs, rs2);
      reportFailures(failures);
      return -1;
    }

    // 4. The flags and effects of CONTRATTI.
    cnOpen = 1;
    ui::DoEvents();
    stepText = QStringLiteral("Loading Variables (2) ...");
    QVariant rifRivend;
    {
      const QString table = QStringLiteral("tbConf");
      RowReader row(rs, table, contrattiFile, stepText, failures);
      s.AnteprMax = true;
      for (const ConfigColumn& c : contrattiColumnsBeforeColour()) row.read(s, c, stepText);

      // The background colour: a null or 0 keeps the window's own.
      if (const std::optional<QVariant> v = row.value("BACKCOLOR", stepText); v && !v->isNull()) {
        try {
          const qint64 colour =
              toWhole(*v, std::numeric_limits<qint32>::min(), std::numeric_limits<quint32>::max());
          if (colour != 0 && main) main->setBackColor(oleColor(colour));
        } catch (const std::exception& e) {
          row.fail("BACKCOLOR", stepText, ErrObject::from(e));
        }
      }

      for (const ConfigColumn& c : contrattiColumnsBeforeTools()) row.read(s, c, stepText);

      // Head office (0): no sending to the head office; a branch: no sending to the branches
      // and no update of the archives from received data.
      if (const std::optional<QVariant> v = row.value("SEDEFILIALE", stepText); v) {
        try {
          const int sedeFiliale = toInt16(*v);
          if (main) {
            // Both ways: after a company switch the window still shows the tools as the
            // previous company left them.
            const bool headOffice = sedeFiliale == 0;
            main->setToolEnabled(kToolPerStazioneSede.band, kToolPerStazioneSede.tool, !headOffice);
            main->setToolEnabled(kToolPerFiliali.band, kToolPerFiliali.tool, headOffice);
            main->setToolEnabled(kToolAggiornaArchivi.band, kToolAggiornaArchivi.tool, headOffice);
          }
        } catch (const std::exception& e) {
          if (!row.missing()) row.fail("SEDEFILIALE", stepText, ErrObject::from(e));
        }
      }

      for (const ConfigColumn& c : contrattiColumnsAfterTools()) row.read(s, c, stepText);

      s.CampiXc.fill(QString());
      for (int i = 0; i < 4; ++i) {
        const QByteArray name = "XC" + QByteArray::number(i + 1);
        const std::optional<QVariant> v = row.value(name.constData(), stepText);
        if (v && !v->isNull()) s.CampiXc[std::size_t(i)] = vbTrim(v->toString());
      }

      if (const std::optional<QVariant> v = row.value("RIFRIVEND", stepText); v) {
        if (v->isNull() && !row.missing())
          row.fail("RIFRIVEND", stepText,
                   ErrObject{kErrInvalidNull, QStringLiteral("Zumel"),
                             QStringLiteral("Invalid use of Null")});
        rifRivend = *v;
      }
    }

    // 5. The status bar.
    stepText = QStringLiteral("Loading StatusBar ...");
    if (main) {
      const StatusPaneTexts p = statusPaneTexts(s, rifRivend, QTime::currentTime());
      main->setStatusPane(QStringLiteral("SB1"), p.SB1);
      main->setStatusPane(QStringLiteral("SB2"), p.SB2);
      main->setStatusPane(QStringLiteral("SB3"), p.SB3);
      main->setStatusPane(QStringLiteral("SB4"), p.SB4);
    }

    stepText = QStringLiteral("Loading Variables completed ...");
  } catch (const std::exception& e) {
    // Anything else ends the loading where it is; what was read stays set.
    failures.push_back({QStringLiteral("RicavaVariabXX"), stepText, ErrObject::from(e)});
    if (cnOpen == -1) {
      closeAll(cn, rs, rs2);
      cnOpen = 0;
    }
  }

  reportFailures(failures);
  return failures.empty() ? 0 : -1;
}

// ---- Default rows of a new company ------------------------------------------------------------

namespace {

struct DefaultRow {
  QString table;
  QStringList columns;
  QVariantList values;
};

void addDefaults(DefaultRow& row, const std::vector<ConfigColumn>& cols) {
  for (const ConfigColumn& c : cols) {
    if (c.def.isNull() && c.onNull == OnNull::Keep) continue;
    row.columns << QString::fromLatin1(c.name);
    row.values << c.def;
  }
}

}  // namespace

int insertDefaultConfigRows(db::Connection& cn) {
  const QString family = db::schema::familyOf(cn.DefaultDatabase().toUpper());
  std::vector<DefaultRow> rows;
  if (family == QLatin1String("ANNI")) {
    DefaultRow conf{QStringLiteral("tbConf"), {}, {}};
    addDefaults(conf, anniColumns());
    rows.push_back(conf);
    DefaultRow conf1{QStringLiteral("tbConf1"), {}, {}};
    addDefaults(conf1, anni1Columns());
    rows.push_back(conf1);
  } else if (family == QLatin1String("CONTRATTI")) {
    DefaultRow conf{QStringLiteral("tbConf"), {}, {}};
    addDefaults(conf, contrattiColumnsBeforeColour());
    addDefaults(conf, contrattiColumnsBeforeTools());
    addDefaults(conf, contrattiColumnsAfterTools());
    conf.columns << QStringLiteral("BACKCOLOR") << QStringLiteral("SEDEFILIALE")
                 << QStringLiteral("RIFRIVEND");
    conf.values << 0 << 0 << QStringLiteral("");
    rows.push_back(conf);
  }

  int added = 0;
  for (const DefaultRow& row : rows) {
    QSqlQuery count = cn.exec("SELECT COUNT(*) FROM " + row.table);
    if (count.next() && count.value(0).toLongLong() > 0) continue;
    QStringList marks;
    for (qsizetype i = 0; i < row.columns.size(); ++i) marks << QStringLiteral("?");
    cn.Execute("INSERT INTO " + row.table + " (" + row.columns.join(QStringLiteral(", ")) +
                   ") VALUES (" + marks.join(QStringLiteral(", ")) + ")",
               row.values);
    ++added;
  }
  return added;
}

}  // namespace core
