#pragma once
// The field rendering of one label: the state that the label run hands to the renderer and the
// renderer itself. Internal to the label run (print/labelrun.cpp, print/labelfields.cpp).

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/fwd.h"

namespace print {

// The end of a run that a box or a question decided: nothing more to report.
struct LabelRunStop {};

// Where the document rows of a label layout come from.
enum class LabelDocument { None, Order, JobOrder, DeliveryNote, PurchaseInvoice };

// The printer's font and colour at the start of a run, restored after each field with a font of
// its own and on every way out.
struct LabelFont {
  QString name;
  double size = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  QColor color;
  bool saved = false;
  void save();
  void apply() const;
};

// One field of the layout, read once per run.
struct LabelField {
  QString campo;  // trimmed CAMPO
  bool testo = false, logo = false, imgArt = false, barcode = false;
  bool numeric = false;  // TIPOCAMPO "N"
  QVariant formato;
  int lunghezza = 0;
  double col = 0, rig = 0;  // inches
  QString fontName;
  double fontSize = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  int color = 0;
  int listino = 0;
  bool ivato = false, variante = false, anagrTot = false;
  bool isPhase() const { return campo.startsWith(QLatin1String("> SP_")); }
  bool isPlaceholder() const { return campo.startsWith(QLatin1String("> ")); }
};

// Everything one label is rendered from.
struct LabelContext {
  int kind = 0;  // TIPODB
  LabelDocument document = LabelDocument::None;
  platform::db::RecordsetPtr record;  // the current record
  platform::db::RecordsetPtr header;  // kind 4: the document header
  bool otherSite = false;             // kinds 1 and 2 from the work list: ALTRASEDE
  // Job-order article mode: the phase rows of the current article row (current row = the
  // phase printed), the phase number and offset.
  bool jobMode = false;
  platform::db::RecordsetPtr phases;
  int phaseNumber = 1;
  double phaseOffset = 0;
  // The counter: first and second number.
  long counterFirst = 0, counterSecond = 0;
  // The label's origin in twips.
  double x = 0, y = 0;
  // The barcode settings (first row of tbEtBC).
  int symbology = 20;
  double barWidth = 0, barHeight = 0;  // inches
  bool noText = false;
  LabelFont savedFont;
  // Lookups on the company's articles and on VARIE (opened when a field needs them).
  platform::db::ConnectionPtr articles;
  platform::db::ConnectionPtr varie;
  // The article rows read by code during the run (empty: no article), by code and columns.
  QHash<QString, QVariantMap> articleRows;
  // The step text of the error box.
  QString* step = nullptr;
};

// Renders the fields of a label (Part of the run's label loop): from the first field in SQZ
// order, with the phase repetition of job-order rows. `restart` is the index of the first phase
// field (kept for the run; -1 while none has been met). Throws LabelRunStop when a question
// ends the run.
void renderLabelFields(LabelContext& ctx, const QList<LabelField>& fields, int& restart);

// A document table of a label layout: the rows table typed in TBFILE, rebuilt by the name
// builders from the kind it names, with its header table, key and transport columns.
struct LabelDocTables {
  LabelDocument document = LabelDocument::None;
  QString catalog;  // "MOVIMENT", "COMMESSE", "BOLLE", "FATTURE"
  QString rows;
  QString header;
  QString yy;          // the year of a per-year table
  bool quote = false;  // a job-order quote (tbPrvv)
};

// The tables that TBFILE names for the document catalog of PATHFILE ("MOVIMENT", "COMMESSE",
// "BOLLE", "FATTURE"); false for anything else, so that no other text names a table.
bool labelDocTables(const QString& catalog, const QString& tbfile, LabelDocTables& out);
// True when the connection's catalog has the table.
bool labelTableExists(platform::db::Connection& cn, const QString& table);

// The fields of a layout recordset, in its order.
QList<LabelField> readLabelFields(const platform::db::RecordsetPtr& rs);

// A number written as the run writes numbers: decimal point, no thousands separator, trimmed,
// "." replaced by ",".
QString labelNumberText(double value);

// True for the price placeholders.
bool isLabelPricePlaceholder(const QString& campo);

}  // namespace print
