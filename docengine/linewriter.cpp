#include "docengine/linewriter.h"

#include <QPointer>
#include <QSqlQuery>
#include <QVector>

#include "core/data/dbopen.h"
#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/openers.h"
#include "docengine/bom.h"
#include "docengine/controls.h"
#include "docengine/conversion.h"
#include "docengine/documents.h"
#include "docengine/fiscal.h"
#include "docengine/linewriter_run.h"
#include "docengine/prices.h"
#include "docengine/rowvat.h"
#include "docengine/weights.h"
#include "platform/db/datacontrol.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"

namespace docengine {

namespace linewriter {

using conversion::isOneOf;
using conversion::number;
using conversion::put;
using conversion::text;
using conversion::value;
namespace ui = platform::ui;

QVariant Line::av(const QString& column) const { return value(*view, column); }
double Line::an(const QString& column) const { return number(*view, column); }

void Line::stockAdd(const char* column, double by) {
  stock->field(column) = number(*stock, QLatin1String(column)) + by;
}

void Line::articleSet(const QString& column, const QVariant& v) { put(*article, column, v); }

namespace {

constexpr int kMsgLoadWithoutVariant = 246;
constexpr int kMsgNegativeNet = 247;
constexpr int kMsgNetZero = 248;
constexpr int kMsgManyParcels = 249;

double num(const QString& t) { return core::CDblNum(t, nullptr); }
bool blank(const QString& t) { return t.trimmed().isEmpty(); }

bool ask(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo + ui::vbQuestion,
                             ui::Dialogs::programTitle()) == ui::vbYes;
}

// One line of the call: the whole entry, or one filled cell of the variant grid.
struct Cell {
  double Q = 0;
  QString V1;
  QString V2;
  bool grid = false;  // a further cell: its filter is built anew
  int row = 0;        // the grid row whose VX columns the line takes
};

// The lines of the call (the variant and quantity source).
QList<Cell> cellsOf(const LineState& st, bool varVarQta) {
  const core::Session& s = core::session();
  QList<Cell> out;
  if (s.VarSet > 1 || (st.Command2Visible && st.Command2Caption != QLatin1String("Variants"))) {
    Cell c;
    c.Q = num(st.MaskEdBox1);
    if (s.VarSet > 1) {
      c.V1 = st.Text1.trimmed();
      c.V2 = st.Text4.trimmed();
      if (s.VarSet == 3) {
        c.V1 = c.V1.toUpper();
        c.V2 = c.V2.toUpper();
      }
    } else {
      const int plus = st.Command2Caption.indexOf(QLatin1Char('+'));
      c.V1 = plus < 0 ? st.Command2Caption : st.Command2Caption.left(plus);
      c.V2 = plus < 0 ? QString() : st.Command2Caption.mid(plus + 1);
    }
    out << c;
    return out;
  }
  const LineGrid& g = st.GridVar;
  for (int col = 0; col < g.captions.size() && !blank(g.captions[col]); ++col) {
    for (int row = 0; row < g.cells.size(); ++row) {
      if (col >= g.cells[row].size() || num(g.cells[row][col]) <= 0) continue;
      if (varVarQta) {
        Cell c;
        c.Q = num(st.MaskEdBox1);
        c.row = row;
        return {c};
      }
      Cell c;
      c.Q = num(g.cells[row][col]);
      c.V1 = g.captions[col].trimmed();
      if (g.cells.size() > 1 && row < g.seconds.size()) c.V2 = g.seconds[row].trimmed();
      c.grid = !out.isEmpty();
      c.row = row;
      out << c;
    }
  }
  if (out.isEmpty()) {
    Cell c;
    c.Q = num(st.MaskEdBox1);
    out << c;
  }
  return out;
}

// The article's purchase price for a quantity by its breaks.
double breakPrice(const Line& ln, double q) {
  if (ln.an("ACQ2B") == 0 || q < ln.an("ACQ2B")) return ln.an("PREZZ_ACQU");
  for (int n = 4; n >= 2; --n) {
    const QString k = QString::number(n);
    const double threshold = ln.an(QStringLiteral("ACQ") + k + QStringLiteral("B"));
    if (threshold > 0 && threshold <= q) return ln.an(QStringLiteral("PREZZ_ACQ") + k);
  }
  return ln.an("PREZZ_ACQU");
}

}  // namespace

}  // namespace linewriter

int lineListNumber(const QString& caption, const QString& tag) {
  if (tag == QLatin1String("Lis.Cli.")) return 99;
  QString digits;
  for (const QChar c : caption.mid(1, 2))
    if (c.isDigit()) digits += c;
  return digits.toInt();
}

namespace {

using namespace linewriter;

// The writer of one call: the preparation, the lines and their rows, the dependent records.
class Writer {
 public:
  explicit Writer(Line& ln) : ln_(ln), s_(core::session()) {}

  // false: the call ends without writing (a No, a negative net price).
  bool prepare() {
    Line& ln = ln_;
    ln.step = QStringLiteral("Variables ...");
    ln.view = ln.engine.DatSeekA->recordset();
    if (!ln.view || ln.view->eof() || ln.view->bof())
      throw std::runtime_error("no article is chosen");
    db::Recordset& h = *ln.doc.DatMov;
    ln.code = ln.st.vrf.trimmed().toInt();
    ln.T = text(h, "TIPO_CAUS").trimmed();
    ln.K = text(h, "CLFR_CAUS").trimmed();
    if (ln.code == 36 || ln.code == 37) {
      ln.T = QStringLiteral("P");
      ln.K.clear();
    }
    ln.purchase =
        ln.T == QLatin1String("C") || (ln.T == QLatin1String("X") && ln.K == QLatin1String("F"));
    ln.suffix = depositSuffix(value(h, "DEPOSITO"));
    ln.engine.vrf8 = ln.suffix;
    secondUnit_ = ln.st.vrf6 == QLatin1String("2") && ln.st.Combo1Enabled;
    ln.f = secondUnit_ && ln.an("FATTMOLTP") > 0 ? ln.an("FATTMOLTP") : 1;
    ln.U = ln.av("UNITA_MIS1").isNull() ? s_.UmArt : ln.av("UNITA_MIS1").toString();
    if (ln.T == QLatin1String("X") && ln.K == QLatin1String("F") &&
        !blank(text(*ln.view, "UNITA_MIS0")))
      ln.U = text(*ln.view, "UNITA_MIS0");
    ln.D = value(h, "DATA").isNull() ? s_.DataLogin : text(h, "DATA").trimmed();
    ln.P = num(ln.st.MaskEdBox2);
    ln.X = num(ln.st.MaskEdBox4);
    ln.S = qlonglong(num(ln.st.vrf1.trimmed().remove(QLatin1Char('*'))));
    if (s_.VarSet == 3 && ln.T == QLatin1String("C") && blank(ln.st.Text1) &&
        !ask(kMsgLoadWithoutVariant))
      return false;
    cells_ = cellsOf(ln.st, ln.an("VARVARQTA") != 0);
    ln.step = QStringLiteral("Initializing ... (1)");
    ln.B = ln.P / ln.f;
    ln.N = num(ln.st.MaskEdBox5) / ln.f;
    if (ln.N < 0) {
      ui::Dialogs::msgBox(core::DizionMsg(kMsgNegativeNet), ui::vbInformation,
                          ui::Dialogs::programTitle());
      ln.st.focusPrice = ln.st.RicarScon && ln.st.MaskEdBox2Visible;
      return false;
    }
    if (ln.N == 0 && ln.code != 4000 && !ask(kMsgNetZero)) return false;
    return true;
  }

  // The article, its stock row and its parcels, locked for the line's transaction in one round
  // on the lock registry before they are read: the locks one record at a time that follow
  // find them held. The parcels are all of the article's, since which of them the line draws
  // on is known only as it goes; whoever else writes one of them locks the article too. When
  // one is held elsewhere nothing is taken here, and the line stops at that record as always.
  void lockAhead(const QVariant& number) {
    Line& ln = ln_;
    const QString parcels = parcelTable(ln.suffix);
    QList<QVariant> sqz;
    QSqlQuery q = ln.cn->exec(
        QStringLiteral("SELECT SQZ FROM ") + parcels + QStringLiteral(" WHERE NUMERO = ?"),
        {number});
    while (q.next()) sqz << q.value(0);
    core::lockAheadForTransaction(ln.cn, {{QStringLiteral("tbArticoli"), {number}},
                                          {stockTable(ln.suffix), {number}},
                                          {parcels, sqz}});
  }

  // The posting's connection, its transaction and the records it writes.
  void open(const db::RecordsetPtr& articleLock) {
    Line& ln = ln_;
    ln.step = QStringLiteral("Initializing ... (2)");
    ln.cn = openStockPosting(ln.engine, {ln.doc.DatMov, ln.doc.DatMovv, ln.doc.DatTracc});
    fiscal_ = s_.FiscMg && s_.CnFiscMg && s_.CnFiscMg->isOpen();
    if (fiscal_) {
      fiscalCatalog_ = s_.CnFiscMg->DefaultDatabase();
      if (ln.cn->transactionLevel() == 0) ln.cn->ensureAttached(fiscalCatalog_);
    }
    if (ln.doc.Tag == QLatin1String("Gestione Commesse Analitiche")) {
      db::ConnectionPtr contab;
      if (core::ApriDBAdo(nullptr, nullptr, s_.PathDitta + QStringLiteral("CONTAB.mdf"),
                          QStringLiteral("SELECT * FROM tbXPConti WHERE 1 = 0"), contab,
                          accounts_) != 0)
        throw RunStopped{};
    }
    if (!isOneOf(ln.code, {0, 7, 8, 9, 11, 15, 4000, 40000})) {
      if (ln.engine.openMaterials(QStringLiteral("SELECT CODMAT FROM tbCnMateriali WHERE 1 = 0"),
                                  ln.conai) != 0)
        throw RunStopped{};
    }
    // A pending edit of the caller's current row is saved first, by the caller's own rows
    // list, so that reading the list again after the line loses nothing the user typed.
    db::RecordsetPtr callerRows = ln.doc.DatMovv;
    if (ln.doc.DatMovvTag > 0 && !callerRows->eof() && !callerRows->bof() &&
        callerRows->EditMode() != db::adEditNone) {
      int flag = 0;
      if (core::BlockDBAdo(1, callerRows, QString(), flag) != 0) throw RunStopped{};
    }
    tx_ = std::make_unique<db::TransactionScope>(ln.cn);
    if (articleLock && core::takeOverForTransaction(articleLock, ln.cn) != 0) throw RunStopped{};
    const QVariant number = ln.av("NUMERO");
    lockAhead(number);
    ln.article = db::Recordset::create();
    ln.article->Open(QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ?"), ln.cn,
                     db::adOpenKeyset, db::adLockOptimistic, {number});
    if (ln.article->eof()) throw std::runtime_error("the article is gone");
    if (core::lockForTransaction(ln.article, QStringLiteral("NUMERO")) != 0) throw RunStopped{};
    ln.stock = db::Recordset::create();
    ln.stock->Open(QStringLiteral("SELECT * FROM ") + stockTable(ln.suffix) +
                       QStringLiteral(" WHERE NUMERO = ?"),
                   ln.cn, db::adOpenKeyset, db::adLockOptimistic, {number});
    if (ln.stock->eof()) {
      ln.stock->AddNew();
      ln.stock->field("NUMERO") = number;
      for (const char* c : {"QUANTITA", "ORDINATO", "IMPEGNATO"}) ln.stock->field(c) = 0;
      ln.stock->Update();
    }
    if (core::lockForTransaction(ln.stock, QStringLiteral("NUMERO")) != 0) throw RunStopped{};
    db::Recordset& h = *ln.doc.DatMov;
    const QStringList headKey = h.keyFields();
    ln.head = db::Recordset::create();
    ln.head->Open(QStringLiteral("SELECT * FROM ") + postingTable(ln.cn, h) +
                      QStringLiteral(" WHERE ") + headKey.value(0) + QStringLiteral(" = ?"),
                  ln.cn, db::adOpenStatic, db::adLockReadOnly, {value(h, headKey.value(0))});
    if (ln.head->eof()) throw std::runtime_error("the document's header is gone");
    rowTable_ = postingTable(ln.cn, *ln.doc.DatMovv);
    rowKey_ = ln.doc.DatMovv->keyFields().value(0);
  }

  // The lines of the call, each placed on the parcels in passes with its rows.
  void lines() {
    Line& ln = ln_;
    reused_ = reusableRow();
    bool first = true;
    for (const Cell& cell : cells_) {
      ln.step = QStringLiteral("Starting loop ...");
      ln.Q = cell.Q;
      ln.V1 = cell.V1;
      ln.V2 = cell.V2;
      gridRow_ = cell.row;
      filter(cell.grid);
      ln.q = ln.Q * ln.f;
      lotPrice();
      ln.listLots();
      if (ln.parcels->RecordCount() > 0) ln.parcels->MoveFirst();
      ln.R = ln.q;
      ln.matchingDue = true;
      recordedOne_ = false;
      int n = 0;
      for (;;) {
        ln.step = QStringLiteral("(L%1) Starting ...").arg(n);
        if (n > 4) {
          if (!ask(kMsgManyParcels)) break;
          ln.st.vrf2 = QStringLiteral("1");
          ln.matchingDue = true;
          n = 0;
        }
        progress(33);
        ln.step = QStringLiteral("(L%1) Article ...").arg(n);
        const Part part = ln.pass();
        if (part.row) record(part, n, first);
        if (part.row) first = false;
        ln.advance();
        ln.step = QStringLiteral("(L%1) Calculate prices ...").arg(n);
        if (!ln.purchase && part.row) ln.nextPart(part);
        progress(100);
        ++n;
        if (part.end) break;
      }
    }
    ln.step = QStringLiteral("End loop ...");
    if (ln.stock->EditMode() != db::adEditNone) ln.stock->Update();
    if (ln.article->EditMode() != db::adEditNone) ln.article->Update();
  }

  void commit() {
    ln_.step = QStringLiteral("End ...");
    tx_->commit();
    tx_.reset();
  }

  // After the commit: the caller's rows list on the last row written, its header's weights
  // and its totals fields.
  void show() {
    Line& ln = ln_;
    refreshArticle();
    db::Recordset& r = *ln.doc.DatMovv;
    if (!refreshWritten(r)) r.Requery();
    if (r.RecordCount() > 0) {
      r.MoveLast();
      if (reused_.isValid())
        for (r.MoveFirst(); !r.eof(); r.MoveNext())
          if (value(r, rowKey_) == reused_) break;
      if (r.eof()) r.MoveLast();
    }
    db::Recordset& h = *ln.doc.DatMov;
    // A header that keeps no packages and weights (COLLPES1) has none to add.
    if (!h.fields().contains(QStringLiteral("COLLPES1"))) weights_.clear();
    for (double packages : weights_) {
      double p = packages;
      AggiornaPesoTara(QStringLiteral("+"), h, *ln.view, p);
    }
    auto add = [](TextBox* box, double by) {
      if (box) box->setText(core::CStrNum(num(box->text()) + by));
    };
    add(ln.doc.MaskEdBox5, ln.addPurchase);
    add(ln.doc.MaskEdBox6, ln.addAmount);
    add(ln.doc.MaskEdBox101, ln.addVat);
    if (ln.doc.MaskEdBox100 && ln.doc.MaskEdBox6 && ln.doc.MaskEdBox101)
      ln.doc.MaskEdBox100->setText(
          core::CStrNum(num(ln.doc.MaskEdBox6->text()) + num(ln.doc.MaskEdBox101->text())));
  }

  // The article list shows the stock the line left, back on the article: the line wrote the
  // stock through records of its own, and the next line of the same article (the window kept
  // open for it) checks its availability on what the list shows. The line is committed
  // whatever the reading does; a list that cannot be read again shows what it showed.
  void refreshArticle() {
    db::Recordset& v = *ln_.view;
    const QVariant number = ln_.av("NUMERO");
    try {
      v.Requery();
      if (v.RecordCount() <= 0) return;
      v.MoveFirst();
      v.Find(QStringLiteral("NUMERO = ") + db::sql::quote(number));
    } catch (const std::exception&) {
    }
  }

  // The rows the line wrote, read into the caller's list without reading every row again: the
  // list is ordered by its key, which the database gives new rows in increasing order, so they
  // come after the rows listed, and a reused row stays where it is. When other procedures of
  // the line wrote rows (notes, materials, production) the list is read again whole.
  bool refreshWritten(db::Recordset& r) {
    if (othersWrote_ || written_.isEmpty() || rowKey_.isEmpty()) return false;
    const QString source = r.Source().simplified();
    if (!source.endsWith(QStringLiteral(" ORDER BY ") + rowKey_, Qt::CaseInsensitive)) return false;
    return r.RefreshRows(written_);
  }

  void abandon() {
    if (tx_) tx_->rollback();
    tx_.reset();
  }

  // The posting's own connection stays open for the engine's next line, unless the line
  // failed: the next one then starts on a new connection.
  void close(bool failed) {
    if (!ln_.cn || ln_.cn->transactionLevel() != 0) return;
    if (!failed && ln_.cn == ln_.engine.postingConnection) return;
    if (ln_.cn == ln_.engine.postingConnection) ln_.engine.postingConnection.reset();
    ln_.cn->Close();
  }

  void progress(int v) {
    if (ln_.engine.progress) ln_.engine.progress(v);
  }

 private:
  // The reusable current row of the caller: blank (no price, no description, no code) or
  // numbered -1; an invalid value when the line adds its rows.
  QVariant reusableRow() {
    db::Recordset& r = *ln_.doc.DatMovv;
    if (r.RecordCount() <= 0) return QVariant();
    if (ln_.doc.DatMovvTag == 0 || r.eof()) r.MoveLast();
    if (r.bof() || r.eof()) return QVariant();
    const bool isBlank =
        number(r, "PREZZ_VEND") == 0 && blank(text(r, "DESCRIZION")) && blank(text(r, "CODICE"));
    if (isBlank || number(r, "NUMERO") == -1) return value(r, rowKey_);
    return QVariant();
  }

  void filter(bool furtherCell) {
    Line& ln = ln_;
    ln.where = QStringLiteral("NUMERO = ?");
    ln.params = {ln.av("NUMERO")};
    if (furtherCell) {
      ln.where += QStringLiteral(" AND RTRIM(VAR) = ?");
      ln.params << ln.V1;
      if (!ln.V2.isEmpty()) {
        ln.where += QStringLiteral(" AND RTRIM(VAR1) = ?");
        ln.params << ln.V2;
      }
      return;
    }
    if (s_.VarSet != 4 || ln.purchase) {
      if (!ln.V1.isEmpty()) {
        ln.where += QStringLiteral(" AND RTRIM(VAR) = ?");
        ln.params << ln.V1;
      }
      if (!ln.V2.isEmpty() && s_.VarSet < 5) {
        ln.where += QStringLiteral(" AND RTRIM(VAR1) = ?");
        ln.params << ln.V2;
      }
    }
  }

  void lotPrice() {
    Line& ln = ln_;
    if (ln.st.RicarScon)
      ln.L = breakPrice(ln, ln.q);
    else
      ln.L = ln.code == 60 && !blank(ln.st.Text5) ? num(ln.st.Text5) : ln.B;
    const bool customerSale =
        (ln.T == QLatin1String("S") || ln.T == QLatin1String("X")) && ln.K == QLatin1String("C");
    if (customerSale && s_.LstVndSpp && ln.st.RicarScon && !blank(ln.st.Text5)) {
      ln.where += QStringLiteral(" AND PREZZ_ACQU = ?");
      ln.params << num(ln.st.Text5);
      if (ln.T == QLatin1String("S")) {
        ln.where += QStringLiteral(" AND QUANTITA - IMPEGNATO > ?");
        ln.params << ln.q;
      }
      ln.L = num(ln.st.Text5);
    }
  }

  QString lineCode() {
    Line& ln = ln_;
    if (s_.CodPadr <= 1) return ln.st.vrf3;
    const bool keepFound =
        (ln.T == QLatin1String("X") && ln.K == QLatin1String("F")) ||
        (s_.CodPadr == 4 && ln.T == QLatin1String("C") && ln.K != QLatin1String("C"));
    if (keepFound) return ln.st.vrf3;
    if (s_.CodPadr == 3 && ln.st.DatCodQtaOpen) return ln.st.DatCodQtaCode.left(15);
    return text(*ln.view, "CODICE1");
  }

  // A row of the line: one per part, or the first part only with the whole quantity in
  // discount mode on a sale-type line.
  void record(const Part& part, int n, bool firstOfCall) {
    Line& ln = ln_;
    const int code = ln.code;
    const bool discount = ln.st.RicarScon;
    if (discount && !ln.purchase && recordedOne_) return;
    recordedOne_ = true;
    double p = part.quantity / ln.f;
    if (discount && !ln.purchase) p = ln.Q;
    const double base = part.base * ln.f;
    ln.C = part.cost;
    ln.step = QStringLiteral("(L%1) Record document(1) ...").arg(n);
    const bool reuse = firstOfCall && n == 0 && reused_.isValid();
    if (reuse) {
      ln.rows = db::Recordset::create();
      ln.rows->Open(QStringLiteral("SELECT * FROM ") + rowTable_ + QStringLiteral(" WHERE ") +
                        rowKey_ + QStringLiteral(" = ?"),
                    ln.cn, db::adOpenKeyset, db::adLockOptimistic, {reused_});
      if (ln.rows->eof()) throw std::runtime_error("the row to fill is gone");
      if (core::lockForTransaction(ln.rows, rowKey_) != 0) throw RunStopped{};
    } else {
      reused_ = QVariant();
      // One recordset takes every new row of the line.
      if (!newRows_) {
        newRows_ = db::Recordset::create();
        newRows_->Open(
            QStringLiteral("SELECT * FROM ") + rowTable_ + QStringLiteral(" WHERE 1 = 0"), ln.cn,
            db::adOpenKeyset, db::adLockOptimistic);
      }
      ln.rows = newRows_;
      ln.rows->AddNew();
    }
    db::Recordset& r = *ln.rows;
    db::Recordset& a = *ln.view;
    db::Recordset& h = *ln.head;
    const bool full = code != 15;
    const bool orderColumns = isOneOf(code, {5, 6, 7, 36, 37, 602, 3000, 3001, 4000, 40000});
    put(r, "NUMERO_DOC", value(h, "NUMERO_DOC"));
    put(r, "NUMERO", ln.av("NUMERO"));
    put(r, "CODICE", ln.av("CODICE"));
    put(r, "CODICE1", lineCode());
    put(r, "DESCRIZION", ln.av("DESCRIZION"));
    QVariant unit = ln.U;
    if (ln.f != 1 && ln.st.vrf6 == QLatin1String("2") && !ln.av("UNITA_MIS2").isNull())
      unit = ln.av("UNITA_MIS2");
    put(r, "UNITA_MIS1", unit);
    if (full) {
      put(r, "UNITA_MIS2", ln.f);
      QVariant packages = p;
      if (ln.an("PESONETTO") > 0) packages = p * ln.an("PESONETTO");
      if (s_.ColPesCnf == 1 && ln.an("QTAPL") > 0)
        packages = core::Arrotonda(p / ln.an("QTAPL"), s_.NumDecD);
      if (s_.NoFatMlt == 2 && !blank(ln.st.MaskEdBox15)) packages = ln.st.MaskEdBox15;
      put(r, "COLLPES", packages);
      if (ln.an("PESONETTO") > 0) put(r, "PESONETTO", p * ln.an("PESONETTO"));
      if (!ln.av("TARA").isNull()) put(r, "TARA", p * ln.an("TARA"));
    }
    put(r, "QUANTITA", p);
    if (orderColumns) {
      put(r, "QUANTITA1", p);
      put(r, "QUANTITA2", p);
      QVariant date = value(h, "DATA");
      if (ln.T != QLatin1String("P")) date = value(h, "DATACONS");
      if (ln.st.MaskEdBoxDTVisible && !blank(ln.st.MaskEdBoxDT)) date = ln.st.MaskEdBoxDT;
      put(r, "DATACONS", date);
    }
    if (isOneOf(code, {5, 6, 7, 602}) && ln.an("DIST") != 0) put(r, "DIST", 1);
    if (isOneOf(code, {602, 3000, 3001})) put(r, "TIPO", QStringLiteral("A"));
    const double currency = part.currency == 0 ? 1 : part.currency;
    put(r, "VALUTA", currency);
    ln.step = QStringLiteral("(L%1) Record document(2) ...").arg(n);
    if (code != 9) put(r, "SCON_RICAR", num(ln.st.MaskEdBox3));
    if (!blank(ln.st.MaskEdBox9)) put(r, "SCONTO1", num(ln.st.MaskEdBox9));
    if (!blank(ln.st.MaskEdBox12)) put(r, "SCONTO2", num(ln.st.MaskEdBox12));
    if (isOneOf(s_.NoFatMlt, {1, 4, 6})) {
      if (code != 9 && code != 60) put(r, "FATMLT1", 0);
      if (!blank(ln.st.MaskEdBox15) && num(ln.st.MaskEdBox15) != 0)
        put(r, "FATMLT1", num(ln.st.MaskEdBox15));
    } else if (isOneOf(s_.NoFatMlt, {2, 3, 5})) {
      // The measures as stored: the line's pricing may have written them after the list was read.
      ElabFatMlt(r, *ln.article, QStringLiteral("VALORE1"), QStringLiteral("VALORE2"),
                 QStringLiteral("PESONETTO"));
    }
    const double rowBase = discount ? ln.P : base;
    put(r, "PREZZ_ACQU", rowBase);
    vat(r);
    ln.step = QStringLiteral("(L%1) Record document(3) ...").arg(n);
    if (full) {
      const QVariant pc = ln.purchase ? ln.av("PCPARTA") : ln.av("PCPARTV");
      if (!pc.isNull()) put(r, "PCPART", pc.toString().trimmed());
    }
    double amount = 0;
    const int d = code == 60 ? s_.NumDec : s_.NumDecD;
    if (full) {
      const double u = rowBase * currency;
      const double f1 = number(r, "FATMLT1");
      double x = s_.DcCalc && s_.NoFatMlt != 4 ? u * p : u;
      if (s_.NoFatMlt == 6 && code != 60) x = ElabFatMlt6(u, value(r, "FATMLT1"), p);
      if (discount) {
        x -= x * number(r, "SCON_RICAR") / 100;
        x -= x * number(r, "SCONTO1") / 100;
        x -= x * number(r, "SCONTO2") / 100;
      } else {
        x += x * number(r, "SCON_RICAR") / 100;
      }
      if (code != 60 && (s_.NoFatMlt == 1 || s_.NoFatMlt == 4) && f1 > 0) x *= f1;
      x = core::Arrotonda(x, d);
      amount = s_.NoFatMlt != 4 && !s_.DcCalc ? core::Arrotonda(x * p, s_.NumDecD) : x;
      double net = x;
      if (s_.DcCalc) {
        const double m = s_.NoFatMlt == 4 ? f1 : p;
        if (m != 0) net = core::Arrotonda(amount / m, s_.NumDecD);
      }
      put(r, "PREZZ_SCONT", net);
      put(r, "NOMENCL", ln.av("NOMENCL"));
      put(r, "CODICE_CAT", num(ln.st.MaskEdBox13));
      put(r, "LISTT", lineListNumber(ln.st.Label2, ln.st.Label2Tag));
    } else {
      amount = discount ? ln.N * ln.f : base * currency;
    }
    put(r, "PREZZ_VEND", amount);
    if (full && s_.NoFatMlt != 4)
      put(r, "PREZZ_SCRC", core::Arrotonda(amount - p * rowBase, s_.NumDecD));
    if (full) put(r, "PREZZ_ORIG", ln.C);
    if (full && code != 60)
      put(r, "PREZZ_IVATO", CalcTotIvato(0, amount, number(r, "CODICE_IVA"), s_.NumDecD));
    put(r, "CODICE_CF", part.supplier);
    put(r, "VAR", part.var1);
    put(r, "VAR1", part.var2);
    if (ln.an("NOFATT") != 0 && isOneOf(code, {2,  5,  6,  7,  8,  10,  11,   12,   13,   14,
                                               16, 33, 36, 37, 38, 602, 3000, 3001, 4000, 4001}))
      put(r, "NOFATT", 1);
    if (ln.an("VARVARQTA") != 0) {
      const LineGrid& g = ln.st.GridVar;
      for (int col = 0; col < g.captions.size() && !blank(g.captions[col]); ++col) {
        const QString v = gridRow_ < g.cells.size() ? g.cells[gridRow_].value(col) : QString();
        if (!v.isEmpty() && v != QLatin1String("0"))
          put(r, QStringLiteral("VX%1").arg(col + 1), num(v));
      }
    }
    ln.step = QStringLiteral("(L%1) Record document(4) ...").arg(n);
    if (!ln.av("GARANZIA").isNull()) {
      QString note = ln.av("GARANZIA").toString().trimmed();
      if (s_.NoFatMlt == 5 && ln.st.Command1Tip.contains(QLatin1Char('x')))
        note = ln.st.Command1Tip.left(25);
      put(r, "NOTE", note);
    }
    const QString dati = ln.st.vrfdati;
    if (code == 7 && !dati.isEmpty() && dati != QLatin1String("+")) {
      const int plus = dati.indexOf(QLatin1Char('+'));
      if (plus > 0) put(r, "NOTE1", dati.left(plus));
      put(r, "NOTE2", plus < 0 ? dati : dati.mid(plus + 1));
    }
    if (code == 60 && !ln.av("CODICE_REP").isNull()) put(r, "CODICE_REP", ln.av("CODICE_REP"));
    if (isOneOf(code, {7, 4000, 40000}) && !ln.av("REVV").isNull()) put(r, "REVV", ln.av("REVV"));
    if (isOneOf(code, {2, 7, 4000, 40000}) && ln.an("DIST") != 0 && number(h, "DEPOSITO") > 0)
      put(r, "CARPROD", 1);
    if ((code == 6 || code == 7) && s_.FrzMovOrd && part.lot) put(r, "SQZART", part.lot);
    // A document whose rows keep no CONAI data (PREZZ_CONAI) has none to compute.
    if (ln.conai && r.fields().contains(QStringLiteral("PREZZ_CONAI")))
      ElabConai(ln.conai, a, h, r);
    if (code == 6 && !blank(text(h, "RIFVSOFF")))
      put(r, "NOTE10", text(h, "RIFVSOFF").left(20).trimmed());
    for (const char* c : {"CODDS", "CODDSSP", "CODDSVR"}) put(r, QLatin1String(c), ln.av(c));
    analytic(r);
    r.Update();
    written_ << value(r, rowKey_);
    ln.step = QStringLiteral("(L%1) Record document(5) ...").arg(n);
    dependents(r, p, amount, reuse);
  }

  // The row's VAT from the caller's header as its window holds it: a counterparty picked (or
  // a forced VAT ticked) on a header not saved yet gives its VAT to the row.
  void vat(db::Recordset& r) {
    Line& ln = ln_;
    const RowVat v = lineVat(
        ln.code, ln.purchase, [&ln](const char* c) { return ln.av(QLatin1String(c)); },
        *ln.doc.DatMov);
    put(r, "CODICE_IVA", v.rate);
    if (!v.codeSet) return;
    put(r, "ALIQCOD", v.code);
    put(r, "PERC_IND", v.nonDeductible);
  }

  // The analytic account of the row, set before it is saved.
  void analytic(db::Recordset& r) {
    Line& ln = ln_;
    if (!accounts_ || ln.av("ANALIT").isNull()) return;
    const QString account = ln.av("ANALIT").toString();
    put(r, "CODCONTO", account.left(6).trimmed());
    auto found = db::Recordset::create();
    found->Open(QStringLiteral("SELECT TIPOCONTO, TIPOCOSTO, SPECIFCOSTO, CODCENTROC FROM "
                               "tbXPConti WHERE CodConto = ?"),
                accounts_->ActiveConnection(), db::adOpenStatic, db::adLockReadOnly, {account});
    if (found->eof()) return;
    for (const char* c : {"TIPOCONTO", "TIPOCOSTO", "SPECIFCOSTO", "CODCENTROC"})
      put(r, QLatin1String(c), value(*found, c));
  }

  qlonglong fiscalCausal() const {
    const int code = ln_.code;
    if (isOneOf(code, {9, 10, 16, 33})) return 5;
    if (code == 11 || code == 14) return 3;
    if (isOneOf(code, {8, 12, 13})) return value(*ln_.head, "CODICE_CAUS").toLongLong();
    if (code == 38 && !s_.AutoFatt) return s_.AutoFattCod;
    return 0;
  }

  void dependents(db::Recordset& r, double p, double amount, bool reuse) {
    Line& ln = ln_;
    const int code = ln.code;
    weights_ << p;
    db::Recordset& h = *ln.head;
    if (!isOneOf(code, {2, 15, 60}) && fiscal_) {
      const qlonglong causal = fiscalCausal();
      if (causal != 0) {
        QString description;
        QString key = QString::number(code) + QLatin1Char('-') + text(h, "NUMERO").trimmed() +
                      text(h, "NUMEROBIS").trimmed();
        if (MagazFiscal(kFiscalAddRow, causal, description, QString(), QString(), true, key, h, r,
                        FiscalPosting{ln.cn, fiscalCatalog_}) != 0)
          throw RunStopped{};
      }
    }
    if (!isOneOf(code, {9, 15, 60, 602, 3000, 3001})) {
      ln.addPurchase += number(r, "PREZZ_ACQU") * number(r, "VALUTA") * number(r, "QUANTITA");
      double net = amount;
      const double discount = ln.doc.MaskEdBox201 ? num(ln.doc.MaskEdBox201->text()) : 0;
      if (isOneOf(code, {5, 6, 10, 12, 13, 38}) && discount > 0) net -= amount * discount / 100;
      ln.addAmount += net;
      ln.addVat += net * number(r, "CODICE_IVA") / 100;
    }
    ln.step = ln.step.replace(QStringLiteral("document(5)"), QStringLiteral("document(6)"));
    if (code == 7 && s_.TracOrd && ln.st.MaskEdBoxOrdTag > 0 && ln.doc.DatTracc) {
      auto tracc = db::Recordset::create();
      tracc->Open(QStringLiteral("SELECT * FROM ") + postingTable(ln.cn, *ln.doc.DatTracc) +
                      QStringLiteral(" WHERE 1 = 0"),
                  ln.cn, db::adOpenKeyset, db::adLockOptimistic);
      tracc->AddNew();
      tracc->field("SQZ") = value(r, rowKey_);
      tracc->field("RIFORD") = num(ln.st.MaskEdBoxOrd);
      tracc->field("QUANTITA") = number(r, "QUANTITA");
      tracc->Update();
    }
    if (code == 3000) {
      othersWrote_ = true;
      QVariantList args{QStringLiteral("C"), value(h, "NUMERO_DOC"), value(r, "NUMERO"),
                        value(r, "QUANTITA2"), 0};
      core::openWindow(QStringLiteral("ElabSitProdDC"), args);
    }
    if (ln.st.Note || ln.st.DistintaBase || ln.st.Materiali) othersWrote_ = true;
    if (ln.st.Note || ln.st.DistintaBase) {
      ln.engine.Note = ln.st.Note;
      ln.engine.DistintaBase = ln.st.DistintaBase;
      NoteDist(ln.engine, ln.head, ln.rows, reuse ? -1 : 0, ln.st.vrf);
    }
    if (ln.st.Materiali)
      MaterDist(ln.engine, ln.head, ln.rows, reuse ? -1 : 0, ln.st.vrf, number(r, "QUANTITA"));
  }

  Line& ln_;
  const core::Session& s_;
  bool secondUnit_ = false;
  QList<Cell> cells_;
  int gridRow_ = 0;
  bool recordedOne_ = false;
  QVariant reused_;
  db::RecordsetPtr newRows_;  // the rows the line adds
  QVariantList written_;      // the keys of the rows the line saved
  bool othersWrote_ = false;  // rows of the document written by other procedures
  QString rowTable_;
  QString rowKey_;
  bool fiscal_ = false;
  QString fiscalCatalog_;
  db::RecordsetPtr accounts_;
  QList<double> weights_;
  std::unique_ptr<db::TransactionScope> tx_;
};

}  // namespace

int EsegueMg(ConversionEngine& frmX, LineDocument& doc, LineState& st, double& przzorig,
             const platform::db::RecordsetPtr& articleLock) {
  Line ln(frmX, doc, st);
  ln.step = QStringLiteral("Starting ...");
  Writer w(ln);
  int result = -1;
  try {
    if (!doc.DatMov || !doc.DatMovv) throw std::runtime_error("the document is not open");
    if (!w.prepare()) {
      result = 0;
    } else {
      w.open(articleLock);
      w.lines();
      w.commit();
      w.show();
      przzorig = ln.C;
      result = 0;
    }
  } catch (const RunStopped&) {
    w.abandon();
  } catch (const std::exception& e) {
    w.abandon();
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. EsegueMg() - [") + ln.step + QStringLiteral("]"));
  }
  w.progress(0);
  try {
    w.close(result != 0);
  } catch (const std::exception&) {
  }
  return result;
}

}  // namespace docengine
