// "OK" of the selection window for the callers that take a line or a row: the tare, "Conto
// Lav.", the document line (through the engine's line writer, with the article's row locked
// for the time of the line and the customer's last sale price), the bill-of-materials header
// and row, the production-load row and the document row of an article with a bill.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "core/data/locks.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "docengine/bom.h"
#include "docengine/controls.h"
#include "docengine/conversion.h"
#include "docengine/lastprices.h"
#include "docengine/linewriter.h"
#include "docengine/rowflags.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;
using pickers::SelectionRole;

namespace {

// A totals field of the caller as the line writer adds to it.
class BoxText : public docengine::TextBox {
 public:
  // The box is not owned and may be null: it then reads as empty text and a write to it is
  // dropped. A caller's window that lacks one of the totals fields can therefore still be handed
  // to the line writer.
  explicit BoxText(ui::MaskEdBox* box) : box_(box) {}
  QString text() const override { return box_ ? box_->Text() : QString(); }
  void setText(const QString& text) override {
    if (box_) box_->setText(text);
  }

 private:
  ui::MaskEdBox* box_;
};

// A column the recordset lacks gives an invalid QVariant, which tests as null and converts to 0 or
// an empty string. Callers can thus probe optional columns without checking for them first.
QVariant rowValue(db::Recordset& rs, const char* name) {
  const QString n = QLatin1String(name);
  return rs.fields().contains(n) ? rs.field(n).Value() : QVariant();
}
// A column missing from the target is skipped without an error, so a misspelt name goes unnoticed
// as well.
void rowPut(db::Recordset& rs, const char* name, const QVariant& v) {
  const QString n = QLatin1String(name);
  if (rs.fields().contains(n)) rs.field(n) = v;
}
bool onRecord(const db::RecordsetPtr& rs) { return rs && rs->isOpen() && !rs->eof() && !rs->bof(); }

// The document-kind text of a last sale price, by caller code.
QString lastSaleKind(const QString& code) {
  // Zero marks a code that has no text; for those codes the caller gets an empty string.
  int message = 0;
  if (code == QLatin1String("10"))
    message = 1283;
  else if (code == QLatin1String("12"))
    message = 946;
  else if (code == QLatin1String("13"))
    message = 1284;
  else if (code == QLatin1String("33"))
    message = 1329;
  if (message == 0) return QString();
  // The last three characters of the message are cut off. The lower bound of 0 matters because
  // QString::left returns the whole string for a negative count: a two-character message gives an
  // empty text instead of itself.
  const QString t = core::DizionMsg(message);
  return t.left(std::max(0, int(t.size()) - 3));
}

// Upper limit on the attempts to release the article's lock, so that a failing release cannot hold
// the window in a loop.
constexpr int kReleaseTries = 3;

// An orderly stop of the confirmation: the user was told already.
struct Stopped {};

}  // namespace

// Takes a snapshot of the entry fields, so the line writer works on plain values and not on
// widgets. Cmd1_Click reads some members back after the write, so a field the writer may change
// has to be copied back to its widget there.
docengine::LineState frmSeekA::lineState() const {
  docengine::LineState st;
  st.vrf = vrf->text();
  st.RicarScon = RicarScon;
  st.MaskEdBox1 = MaskEdBox1->Text();
  st.MaskEdBox2 = MaskEdBox2->Text();
  st.MaskEdBox2Visible = MaskEdBox2->isVisible();
  st.MaskEdBox3 = MaskEdBox3->Text();
  st.MaskEdBox4 = MaskEdBox4->Text();
  st.MaskEdBox5 = MaskEdBox5->Text();
  st.MaskEdBox9 = MaskEdBox9->Text();
  st.MaskEdBox12 = MaskEdBox12->Text();
  st.MaskEdBox13 = MaskEdBox13->Text();
  st.MaskEdBox15 = MaskEdBox15->Text();
  st.MaskEdBoxDT = MaskEdBoxDT->ClipText();  // the six digits of a date text, not the shown date
  st.MaskEdBoxDTVisible = MaskEdBoxDT->isVisible();
  st.MaskEdBoxOrd = MaskEdBoxOrd->Text();
  // The tag is the CODICE_CF that MaskEdBoxOrd_LostFocus found for the typed order number. It is
  // empty when no order was found, and then reads as 0.
  st.MaskEdBoxOrdTag = MaskEdBoxOrd->Tag().toLongLong();
  st.Label2 = Label2->text();
  st.Label2Tag = ui::Tag(Label2);
  st.vrf1 = vrf1->text();
  st.vrf2 = vrf2->text();
  st.vrf3 = vrf3->text();
  st.vrf6 = vrf6->text();
  st.Combo1Enabled = Combo1->isEnabled();
  st.vrfdati = vrfdati->text();
  st.Text1 = Text1->text();
  st.Text4 = Text4->text();
  st.Text5 = Text5->text();
  st.Command2Caption = Command2->text();
  st.Command2Visible = Command2->isVisible();
  st.Command1Tip = Command1->toolTip();
  // Column 0 is left out both here and in the cells below, so the two lists stay aligned:
  // captions[0] comes from varFirsts[1], and cells[r][0] from varMatrix[r][1].
  for (int c = 1; c < varFirsts.size(); ++c) st.GridVar.captions << varFirsts[c];
  // Both limits are needed: varRows may exceed the rows held in varMatrix, and indexing past its
  // end is invalid. varSeconds.value(r) tolerates a missing entry and gives an empty one.
  for (int r = 0; r < varRows && r < varMatrix.size(); ++r) {
    st.GridVar.seconds << varSeconds.value(r);
    QStringList cells;
    for (int c = 1; c < varMatrix[r].size(); ++c) cells << core::CStrNum(varMatrix[r][c]);
    st.GridVar.cells << cells;
  }
  if (const db::RecordsetPtr q = DatCodQta->recordset()) {
    // Open and positioned are separate facts here: the code is filled in only when there is a
    // current record, while the flag can be true on an empty recordset.
    st.DatCodQtaOpen = !DatCodQta->ConnectionString().isEmpty() && q->isOpen();
    if (onRecord(q)) st.DatCodQtaCode = rowValue(*q, "CODICE").toString();
  }
  auto checked = [this](int t) {
    // A tool that is not found counts as unchecked.
    ui::Tool* x = tool(t).first();
    return x && x->checked();
  };
  st.Note = checked(pickers::kToolNote);
  st.Materiali = checked(pickers::kToolMateriali);
  st.DistintaBase = checked(pickers::kToolDistintaBase);
  return st;
}

// Checks the selection, takes off the tare, then either posts the "Conto Lav." movement or writes
// the row that the caller's role asks for. The branches only record in `end` what the window does
// next; errors, the lock release and the closing or moving on are handled after the try block, so
// they run in the same order for each outcome.
void frmSeekA::Cmd1_Click() {
  const core::Session& s = core::session();
  const QString code = vrf->text();
  // Names the stage in progress. It is appended to the error report after the try block, so it has
  // to be updated before the work it describes.
  QString step = QStringLiteral("Initializing ...(1)");
  // Hidden while the confirmation runs, so that a click during a message box or a long query
  // cannot start a second one. It is shown again once the lock has been dealt with.
  Cmd1->hide();
  // Declared outside the try block because the release after it must see them even when an
  // exception ended the work.
  db::RecordsetPtr lock;
  int lockFlag = 0;
  enum class End { Stay, Close, NextLine } end = End::Stay;
  core::ErrObject err;
  try {
    const db::RecordsetPtr rs = DatSeekA->recordset();
    if (!onRecord(rs)) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
      throw Stopped{};
    }
    step = QStringLiteral("Initializing ...(2)");
    ui::Hourglass hourglass;
    const pickers::PickTarget target(code, callerKeyOfCode());
    pickers::SelectionCaller* host = pickers::selectionCallerOf(target.window());
    Timer1->stop();
    syncEngine();
    const std::optional<SelectionRole> role = pickers::selectionRole(code);
    db::Recordset& a = *rs;
    step = QStringLiteral("Tare/Waste definitions ...");
    if (s.PesiArt && !MaskEdBox17->Text().trimmed().isEmpty()) {
      const double qty = core::CDblNum(MaskEdBox1->Text(), nullptr);
      const double tare = core::CDblNum(MaskEdBox17->Text(), nullptr);
      // Equality is refused too, since nothing would be left to enter: 10 with a tare of 10 stops
      // here, while 10 with a tare of 2 goes on as 8.
      if (qty <= tare) {
        ui::Dialogs::msgBox(core::DizionMsg(10) + QStringLiteral("\r\n\r\n[") +
                                core::DizionMsg(984) + QStringLiteral("]"),
                            ui::vbInformation, ui::Dialogs::programTitle());
        throw Stopped{};
      }
      MaskEdBox1->setText(core::CStrNum(qty - tare));
      CalcTot();
    }
    // A caller without the selection interface leaves this null. That is no error yet: each branch
    // that needs the document checks for it and throws noHost().
    pickers::SelectionDocument* document = host ? host->selectionDocument() : nullptr;
    auto noHost = [] {
      return core::RuntimeError(438,
                                QStringLiteral("Object doesn't support this property or method"));
    };
    ui::Tool* contoLav = tool(pickers::kToolContoLav).first();
    // This tool takes precedence over the caller's role: the branch ends by throwing, so the
    // switch below is not reached.
    if (contoLav && contoLav->checked()) {
      step = QStringLiteral("To Work definitions ...");
      if (!document || !document->DatMov || !document->DatMovv) throw noHost();
      for (ui::MaskEdBox* b : {MaskEdBox6, MaskEdBox7})
        if (!b->Text().trimmed().isEmpty()) b->setText(QString());
      const db::RecordsetPtr headRs = document->DatMov->recordset();
      const db::RecordsetPtr rowsRs = document->DatMovv->recordset();
      db::ConnectionPtr cn = docengine::openStockPosting(engine(), {headRs, rowsRs});
      auto head = db::Recordset::create();
      const QString headKey = headRs->keyFields().value(0);
      // The head row is opened again through the posting connection, found by the first key field
      // with its value bound as a parameter, so that the posting works on that connection and not
      // on the caller's recordset.
      head->Open(QStringLiteral("SELECT * FROM ") + docengine::postingTable(cn, *headRs) +
                     QStringLiteral(" WHERE ") + headKey + QStringLiteral(" = ?"),
                 cn, db::adOpenKeyset, db::adLockOptimistic, {headRs->field(headKey).Value()});
      auto rows = db::Recordset::create();
      // The condition is never true, so no existing rows are fetched; the recordset supplies just
      // the columns for the rows to be added.
      rows->Open(QStringLiteral("SELECT * FROM ") + docengine::postingTable(cn, *rowsRs) +
                     QStringLiteral(" WHERE 1 = 0"),
                 cn);
      db::RecordsetPtr clone;
      docengine::EsegueDist(engine(), 2, rowValue(*headRs, "TIPO_CAUS").toString().trimmed(),
                            QString(), core::CDblNum(MaskEdBox1->Text(), nullptr),
                            a.field(QStringLiteral("NUMERO")).Value(), nullptr, head, rows, clone,
                            cn);
      // A connection with a transaction still open is left open, because closing it would cut that
      // transaction short.
      if (cn->transactionLevel() == 0) cn->Close();
      // The rows were added through a different recordset, so the caller's one has to be run again
      // to show them. The move to the end puts the user on the last row.
      rowsRs->Requery();
      if (rowsRs->RecordCount() > 0) rowsRs->MoveLast();
      // This is the normal end of the posting too: Stopped leaves `end` at Stay, so the window
      // remains open for another article.
      throw Stopped{};
    }
    step = QStringLiteral("Process execution ...");
    const QString article = a.field(QStringLiteral("CODICE")).toString().trimmed();
    const QString description = a.field(QStringLiteral("DESCRIZION")).toString().trimmed();
    const QVariant number = a.field(QStringLiteral("NUMERO")).Value();
    // The variant is taken from the button's caption, and only while the button is visible; a
    // hidden button may still carry an old caption.
    auto variantChoice = [&](db::Recordset& into) {
      if (Command2->isVisible()) docengine::Command2ElabVar(Command2->text(), into);
    };
    // A code without a role is treated as Opener, which falls to the default branch: nothing is
    // written and the window stays.
    switch (role.value_or(SelectionRole::Opener)) {
      case SelectionRole::Document: {
        if (!document) throw noHost();
        // An article with ASSIEME set is refused for a document line. The break keeps `end` at
        // Stay, so another article can be picked.
        if (rowValue(a, "ASSIEME").toInt() != 0) {
          ui::Dialogs::msgBox(core::DizionMsg(239), ui::vbInformation, ui::Dialogs::programTitle());
          break;
        }
        const db::RecordsetPtr headRs = document->DatMov->recordset();
        const QString T = rowValue(*headRs, "TIPO_CAUS").toString().trimmed();
        const QString K = rowValue(*headRs, "CLFR_CAUS").toString().trimmed();
        const int status = rowValue(a, "STATO").toInt();
        // TIPO_CAUS "X" occurs on both sides, and CLFR_CAUS decides between them: "C" makes it a
        // sale and "F" a purchase.
        const bool sale = T == QLatin1String("S") || T == QLatin1String("P") ||
                          (T == QLatin1String("X") && K == QLatin1String("C"));
        const bool purchase =
            T == QLatin1String("C") || (T == QLatin1String("X") && K == QLatin1String("F"));
        // STATO 1 admits the article on sales only and STATO 2 on purchases only; other values set
        // no limit. For example, STATO 1 on a document with "X" and "F" is refused, because `sale`
        // is false there.
        if ((status == 1 && !sale) || (status == 2 && !purchase)) {
          ui::Dialogs::msgBox(core::DizionMsg(1531), ui::vbInformation,
                              ui::Dialogs::programTitle());
          break;
        }
        // The article's row is locked before its figures are used for the line, and stays locked
        // until after the switch. A non-zero result means no lock was obtained, and the line is
        // not written.
        if (core::BlockRdAdoXX(listConnection(), lock,
                               QStringLiteral("SELECT NUMERO FROM tbArticoli WHERE NUMERO = ") +
                                   QString::number(number.toLongLong()),
                               lockFlag) != 0)
          break;
        articleLocked = true;
        // The net price may never have been worked out if the user did not leave the price fields.
        // CalcTot fills it in, and must run before lineState() copies the fields.
        if (MaskEdBox5->Text().trimmed().isEmpty()) CalcTot();
        const double net = core::Arrotonda(core::CDblNum(MaskEdBox5->Text(), nullptr), s.NumDecD);
        docengine::LineState st = lineState();
        // The document structure below keeps the addresses of these adapters, so they must live
        // until EsegueMg has returned.
        BoxText t5(document->MaskEdBox5), t6(document->MaskEdBox6), t100(document->MaskEdBox100),
            t101(document->MaskEdBox101), t201(document->MaskEdBox201);
        docengine::LineDocument doc;
        doc.DatMov = headRs;
        doc.DatMovv = document->DatMovv->recordset();
        doc.DatMovvTag = ui::Tag(document->DatMovv).toLong();
        if (document->DatTracc) doc.DatTracc = document->DatTracc->recordset();
        doc.Tag = document->Tag;
        doc.MaskEdBox5 = &t5;
        doc.MaskEdBox6 = &t6;
        doc.MaskEdBox100 = &t100;
        doc.MaskEdBox101 = &t101;
        doc.MaskEdBox201 = &t201;
        // Read before the writer runs, because MaskEdBox1 is overwritten from the line state
        // afterwards and the last sale price needs the quantity entered.
        const double quantity = core::CDblNum(MaskEdBox1->Text(), nullptr);
        double cost = 0;
        step = QStringLiteral("Process execution ... [EsegueMg]");
        const int written = docengine::EsegueMg(engine(), doc, st, cost, lock);
        // The writer can ask for the price to be corrected. The field is then selected and
        // focused, and the break below leaves the window open.
        if (st.focusPrice) {
          MaskEdBox2->selectAll();
          MaskEdBox2->setFocus();
        }
        if (written != 0 || st.focusPrice) break;
        // A row written into a document leaves its stored totals behind: the document window
        // brings them up to date when its card is left, as after a row typed into its grid.
        if (document->Check2) document->Check2->setChecked(true);
        // The writer's values go back to the fields. A changed MaskEdBox1 also runs
        // MaskEdBox1_Change, which sets the price fields' enabled state again.
        vrf2->setText(st.vrf2);
        MaskEdBox1->setText(st.MaskEdBox1);
        MaskEdBox4->setText(st.MaskEdBox4);
        MaskEdBox5->setText(st.MaskEdBox5);
        ui::Tool* lastPrices = tool(pickers::kToolUltimiPVend).first();
        // Caller code 38 with AutoFatt set records no last sale price, whatever the tool's state.
        const bool selfInvoice = code == QLatin1String("38") && s.AutoFatt;
        if (!selfInvoice && net > 0 && lastPrices && lastPrices->enabled() &&
            !callerCodeIn(code, {"5", "6", "36", "37", "602"})) {
          step = QStringLiteral("Process execution ... [tbUltVend]");
          auto last = db::Recordset::create();
          last->Open(
              docengine::UltVendSql(vrf7->text().trimmed().toLongLong(), number.toLongLong()),
              listConnection(), db::adOpenKeyset, db::adLockOptimistic);
          // Both figures are compared exactly, so a stored 12.5 against a net of 12.5 causes no
          // write. With no stored row the comparison is false, and the price is recorded.
          const bool same = onRecord(last) && rowValue(*last, "PREZZ_VEND").toDouble() == net;
          if (!same) {
            docengine::LastSaleWindows windows{rs, vrf7->text(), headRs, doc.DatMovv};
            docengine::ElabUltPVend(2, core::CDblNum(MaskEdBox2->Text(), nullptr),
                                    float(core::CDblNum(MaskEdBox3->Text(), nullptr)),
                                    MaskEdBox9->Text(), MaskEdBox12->Text(), MaskEdBox15->Text(),
                                    net, cost, RicarScon ? 1 : 0, quantity, lastSaleKind(code),
                                    QStringLiteral("NUMERO"), windows, vrf3->text(), QString(),
                                    last);
          }
        }
        // The window moves on to the next line only when MagOpen is set and the caller code is not
        // "0"; otherwise it closes.
        end = !s.MagOpen || code == QLatin1String("0") ? End::Close : End::NextLine;
        break;
      }
      case SelectionRole::Bill:
        if (!host || !host->selectionBill()) throw noHost();
        // Code 400 fills the bill's header; the other codes with this role add or fill one of its
        // rows.
        if (code == QLatin1String("400")) {
          step = QStringLiteral("BOM execution ... [") + article + QStringLiteral("]");
          auto existing = db::Recordset::create();
          // An article that already has a row in tbDist cannot be given a second bill: the user is
          // told and the window stays.
          existing->Open(QStringLiteral("SELECT SQZ FROM tbDist WHERE CODICE = ?"),
                         listConnection(), db::adOpenStatic, db::adLockReadOnly, {article});
          if (!existing->eof()) {
            ui::Dialogs::msgBox(core::DizionMsg(240), ui::vbInformation,
                                ui::Dialogs::programTitle());
            break;
          }
          step = QStringLiteral("BOM execution ...");
          const db::RecordsetPtr bill = host->selectionBill()->DatDist->recordset();
          // With no current record a header is started; otherwise the current one is overwritten.
          // The values are put into the caller's recordset and, unlike for the rows below, no
          // Update is issued here.
          if (!onRecord(bill)) bill->AddNew();
          db::Recordset& b = *bill;
          rowPut(b, "NUMERO", number);
          rowPut(b, "CODICE", article);
          rowPut(b, "DESCRIZION", description);
          rowPut(b, "UNITA_MIS1", rowValue(a, "UNITA_MIS1"));
          variantChoice(b);
          for (const char* c : {"CODICE_MAT", "TRATT_SUP", "TRATT_TER", "REVV"})
            rowPut(b, c, rowValue(a, c));
          end = End::Close;
        } else {
          const db::RecordsetPtr rowsRs = host->selectionBill()->DatDistt->recordset();
          const db::RecordsetPtr bill = host->selectionBill()->DatDist->recordset();
          db::Recordset& r = *rowsRs;
          // An empty recordset needs a new row, and testing this first avoids reading fields where
          // there is no record. Otherwise the current or last row is reused if its code and
          // description are both blank.
          bool add = r.RecordCount() <= 0;
          if (!add) {
            if (r.eof() || r.bof() || ui::Tag(host->selectionBill()->DatDistt) == "0") r.MoveLast();
            add = !rowValue(r, "CODICE").toString().trimmed().isEmpty() ||
                  !rowValue(r, "DESCRIZION").toString().trimmed().isEmpty();
          }
          int rowFlag = 0;
          // A new row is requested with mode 2 and no key name, an existing one with mode 1 and
          // its first key field. A non-zero result ends the branch before any field is written.
          if (core::BlockDBAdo(add ? 2 : 1, rowsRs, add ? QString() : r.keyFields().value(0),
                               rowFlag) != 0) {
            end = End::Close;
            break;
          }
          // NUMERO is the bill's own number and NUMERO1 the article's; exchanging them would
          // attach the row to the wrong bill.
          rowPut(r, "NUMERO", onRecord(bill) ? rowValue(*bill, "NUMERO") : QVariant());
          rowPut(r, "NUMERO1", number);
          rowPut(r, "CODICE", article);
          rowPut(r, "DESCRIZION", description);
          // Zero is the value for a blank quantity field; a typed quantity replaces it just below.
          rowPut(r, "QUANTITA", 0);
          if (!MaskEdBox1->Text().trimmed().isEmpty())
            rowPut(r, "QUANTITA", core::CDblNum(MaskEdBox1->Text(), nullptr));
          for (const char* c : {"UNITA_MIS1", "DIST", "ASSIEME"}) rowPut(r, c, rowValue(a, c));
          rowPut(r, "DATA1", s.DataLogin);
          variantChoice(r);
          for (const char* c :
               {"CODDS", "CODDSSP", "CODDSVR", "CODICE_MAT", "TRATT_SUP", "TRATT_TER"})
            rowPut(r, c, rowValue(a, c));
          // Pairs of row column and article column. Most names differ, for example LARGHEZZA goes
          // to AA and TARA to QUANTITA_SCARTO. A null measure is skipped, so it does not overwrite
          // what the row holds.
          const char* const measures[][2] = {
              {"AA", "LARGHEZZA"},        {"BB", "PROFONDITA"},        {"CC", "ALTEZZA"},
              {"PESOLORDO", "PESOLORDO"}, {"QUANTITA_SCARTO", "TARA"}, {"REVV", "REVV"}};
          for (const auto& m : measures)
            if (!rowValue(a, m[1]).isNull()) rowPut(r, m[0], rowValue(a, m[1]));
          r.Update();
          if (rowFlag != 0) core::SBlockDBAdo(rowsRs, true, rowFlag);
          if (add) r.MoveLast();
          end = s.MagOpen ? End::NextLine : End::Close;
        }
        break;
      case SelectionRole::ProductionLoad: {
        if (!host || !host->selectionProductionLoad()) throw noHost();
        const db::RecordsetPtr loadRs = host->selectionProductionLoad()->DatCarP->recordset();
        const db::RecordsetPtr rowsRs = host->selectionProductionLoad()->DatCarPP->recordset();
        int rowFlag = 0;
        if (core::BlockDBAdo(2, rowsRs, QString(), rowFlag) != 0) {
          end = End::Close;
          break;
        }
        db::Recordset& r = *rowsRs;
        const bool load = onRecord(loadRs);
        rowPut(r, "CODICE", load ? rowValue(*loadRs, "CODICE") : QVariant());
        rowPut(r, "NUMERO", number);
        rowPut(r, "CODICED", article);
        rowPut(r, "DESCRIZION", description);
        // A load row without a typed quantity counts as one piece, whereas a bill row starts from
        // 0.
        rowPut(r, "QUANTITA", 1);
        if (!MaskEdBox1->Text().trimmed().isEmpty())
          rowPut(r, "QUANTITA", core::CDblNum(MaskEdBox1->Text(), nullptr));
        variantChoice(r);
        if (!Text1->text().trimmed().isEmpty()) rowPut(r, "VAR", Text1->text().trimmed());
        if (!Text4->text().trimmed().isEmpty()) rowPut(r, "VAR1", Text4->text().trimmed());
        rowPut(r, "ELAB", 1);
        // The load's LOTTO is a fallback: it goes into VAR only when neither lot field was typed,
        // so a user's entry is never replaced.
        if (Text1->text().trimmed().isEmpty() && Text4->text().trimmed().isEmpty() && load &&
            !rowValue(*loadRs, "LOTTO").isNull())
          rowPut(r, "VAR", rowValue(*loadRs, "LOTTO").toString().trimmed());
        if (load) rowPut(r, "DATACONS", rowValue(*loadRs, "DATACAR"));
        r.Update();
        r.MoveLast();
        end = s.MagOpen ? End::NextLine : End::Close;
        break;
      }
      case SelectionRole::BillDocument: {
        if (!document) throw noHost();
        const db::RecordsetPtr headRs = document->DatMov->recordset();
        const db::RecordsetPtr rowsRs = document->DatMovv->recordset();
        db::Recordset& r = *rowsRs;
        // Here a row counts as used also when it carries just a price; only a row without code,
        // description and price is filled in place.
        const bool add = r.RecordCount() <= 0 || !onRecord(rowsRs) ||
                         !rowValue(r, "CODICE").toString().trimmed().isEmpty() ||
                         !rowValue(r, "DESCRIZION").toString().trimmed().isEmpty() ||
                         rowValue(r, "PREZZ_VEND").toDouble() != 0;
        int rowFlag = 0;
        if (core::BlockDBAdo(add ? 2 : 1, rowsRs, add ? QString() : r.keyFields().value(0),
                             rowFlag) != 0) {
          end = End::Close;
          break;
        }
        rowPut(r, "NUMERO_DOC", rowValue(*headRs, "NUMERO_DOC"));
        rowPut(r, "NUMERO", number);
        rowPut(r, "CODICE", article);
        rowPut(r, "DESCRIZION", description);
        if (!MaskEdBox1->Text().trimmed().isEmpty())
          rowPut(r, "QUANTITA", core::CDblNum(MaskEdBox1->Text(), nullptr));
        rowPut(r, "UNITA_MIS1", rowValue(a, "UNITA_MIS1"));
        // The names cross over: the row's CODICE_IVA takes the article's PERC_IVA, while the
        // article's CODICE_IVA goes to ALIQCOD.
        rowPut(r, "CODICE_IVA", rowValue(a, "PERC_IVA"));
        rowPut(r, "ALIQCOD", rowValue(a, "CODICE_IVA"));
        rowPut(r, "DATACONS", rowValue(*headRs, "DATACONS"));
        variantChoice(r);
        if (!Text1->text().trimmed().isEmpty()) rowPut(r, "VAR", Text1->text().trimmed());
        if (!Text4->text().trimmed().isEmpty()) rowPut(r, "VAR1", Text4->text().trimmed());
        // The first matrix row supplies the quantities per variant: column 1 goes to VX1, column 2
        // to VX2, and so on. The loop ends at the first blank heading, and zero quantities are not
        // written.
        if (rowValue(a, "VARVARQTA").toInt() != 0 && !varMatrix.isEmpty())
          for (int c = 1; c < varFirsts.size() && !varFirsts[c].trimmed().isEmpty(); ++c)
            if (varMatrix[0][c] != 0)
              rowPut(r, QStringLiteral("VX%1").arg(c).toLatin1().constData(), varMatrix[0][c]);
        r.Update();
        if (rowFlag != 0) core::SBlockDBAdo(rowsRs, true, rowFlag);
        if (add) r.MoveLast();
        end = End::Close;
        break;
      }
      default:
        break;
    }
  } catch (const Stopped&) {
    // An orderly stop: the user was told; the window stays.
  } catch (const std::exception& e) {
    // A failed confirmation is reported and leaves the window open with "OK", so the user can
    // try again or leave it; nothing more is written.
    err = core::ErrObject::from(e);
    // An exception may arrive after a branch has already chosen to close, so the outcome is set
    // back to keep the window open.
    end = End::Stay;
  }
  if (err.Number != 0 || !err.Description.isEmpty())
    core::MsgErroreSect(err, QStringLiteral("Sect. Cmd1_Click() - ") + step);
  // The article's lock ends with the line; a release that fails is tried again.
  if (lockFlag != 0) {
    // The loop ends when the call reports 0, when the flag has been cleared, or after the third
    // attempt.
    int tries = 0;
    while (lockFlag != 0 && tries++ < kReleaseTries)
      if (core::SBlockRdAdoXX(0, nullptr, lock, QString(), lockFlag) == 0) break;
  }
  if (lock) lock->Close();
  lock.reset();
  articleLocked = false;
  Cmd1->show();
  // This comes last because finish() and PosizRicerca() leave the current line: by now the lock is
  // released and the button is visible again.
  switch (end) {
    case End::Close:
      finish(pickers::PickOutcome::Delivered);
      break;
    case End::NextLine:
      // Disabled until a quantity has been evaluated for the next article; MaskEdBox1_LostFocus or
      // evaluateQuantity enables it again.
      Cmd1->setEnabled(false);
      PosizRicerca();
      break;
    case End::Stay:
      break;
  }
}

}  // namespace lines
