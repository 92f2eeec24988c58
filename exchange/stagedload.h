#pragma once
// The loading of staged documents against the supplier orders they refer to. A staging reload
// puts a supplier's receiving notes (kind 10) or order confirmations (kind 11) into the
// installation's staging tables tbMovIE and tbMovvIE (DOCTRANSF), each staged document marked
// with the company that staged it; EsegueMvOrd then loads the waiting ones of the current
// company: a receiving note per document whose rows take the delivered quantities out of the
// open rows of the orders (kind 10), or the orders rewritten with the supplier's data (kind
// 11), and through MovimMG the articles' stock and prices.
//
// Each staged document is one transaction on one connection (ARTICOLI, with MOVIMENT, BOLLE
// and DOCTRANSF attached) that carries the receiving note, the order changes, the stock, the
// batches, the commitments, the prices and the staged marks: a stop or a failure inside it
// leaves all of them as they were, the documents loaded before it stay loaded.
//
// A staged header or row is waiting (0), loaded (1) or switched off by the user (-1): only
// waiting ones are loaded, and a loaded one is never switched on again.

#include <QList>
#include <QString>
#include <QVariantList>

#include "platform/db/fwd.h"

class QTextEdit;

namespace exchange {

constexpr int kStagedWaiting = 0;
constexpr int kStagedLoaded = 1;
constexpr int kStagedOff = -1;

// The company whose staged documents the session works on ("001"), from its data folder.
QString stagingCompany();

// A field row of the layout as the loading reads it.
struct StagedField {
  QString campo;       // trimmed
  QString type;        // "C", "M", "N", "X"
  bool check = false;  // CAMPVRF
};

struct StagedLoad {
  int mode = 0;   // the run mode: 0 from the window (the status box shows the steps)
  int kind = 10;  // 10 receiving notes, 11 supplier-order updates
  QTextEdit* status = nullptr;
  QString codeSeparator;  // SEPCAMPCD, trimmed
  bool soloart = false;   // only the staged rows with an article code
  QString tipotabella;    // the layout's TIPOTABELLA ("11", "12")
  QString yy;             // the working year's two digits (receiving notes)
  QList<StagedField> head, body;
};

// The condition (" AND ...", its values appended to `params`) that picks the order rows of the
// article `code` by their `column`: the whole code, or with a code separator the code part
// before its first separator (when that stands after its first character; `code` comes back
// cut) alone or followed by the separator and anything. A "%" or "_" of the code or the
// separator matches only itself.
QString orderCodeCondition(const QString& column, const QString& separator, QString& code,
                           QVariantList& params);

// Loads the waiting staged documents of the kind and company; the count of the staged rows
// handled, or -1 when nothing waited or the loading stopped.
int EsegueMvOrd(const StagedLoad& load);

// The run's connection and the names its statements give the tables (MovimMG's context).
struct StagedTables {
  platform::db::ConnectionPtr cn;  // ARTICOLI is its main catalog
  QString movOF, movvOF, traccOF, movOC, movvOC, movIE, movvIE, car, carRows;
};

// One order row's share of a staged row carried into the stock: kind 10 a receipt, kind 11 a
// price update. `code` comes back trimmed; `previousPrice` is the order row's PREZZ_SCONT
// before the loading changed it. 0 when done (also for an empty code), -1 when the article is
// neither found nor created or a write was refused (reported with "Sect. MovimMG() - " and
// the step). `step` receives the step reached.
int MovimMG(const StagedTables& t, int kind, QString& code, const QString& description,
            double previousPrice, double share, double excess, platform::db::Recordset& orderRow,
            QString& step);

}  // namespace exchange
