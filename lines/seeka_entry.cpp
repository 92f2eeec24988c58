// The line entry of the selection window: the quantity field's got-focus, change and
// lost-focus handling (availability, packs, minimum quantities, units, VAT, discounts,
// factor), the unit conversion, the line totals and the entry fields' handlers.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTime>
#include <QTimer>
#include <cmath>

#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "docengine/rowvat.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "lines/pricing.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// A field's number; nullopt when blank.
std::optional<double> entryNumber(const QLineEdit* field) {
  // Blank and zero are kept apart, because a blank discount or factor means "none given". Text
  // that is not a number throws error 13, which the calling handlers catch and report.
  const QString text = field->text().trimmed();
  if (text.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = core::CDblNum(text, &ok);
  if (!ok) throw core::RuntimeError(13, QStringLiteral("Type mismatch"));
  return v;
}
double entryValue(const QLineEdit* field) { return entryNumber(field).value_or(0); }

// Accepts a null recordset and a missing column, both giving an invalid QVariant that reads as
// null, 0 or empty text. That is why evaluateQuantity can pass a null header without testing it.
QVariant entryColumn(const db::RecordsetPtr& rs, const char* column) {
  const QString name = QString::fromLatin1(column);
  if (!rs || !rs->fields().contains(name)) return QVariant();
  return rs->field(name).Value();
}

int entryAsk(int message) {
  return ui::Dialogs::msgBox(core::DizionMsg(message), ui::vbYesNo + ui::vbQuestion,
                             ui::Dialogs::programTitle());
}

// A line on the purchase side: a load not from a customer, or a supplier's order.
bool entryPurchaseSide(const QString& causal, const QString& side) {
  // A load with side "C" is excluded here, so its vrf5 becomes "S". The loadSide flag in
  // evaluateQuantity is wider and takes in every load, so the two tests are not interchangeable.
  return (causal == QLatin1String("C") && side != QLatin1String("C")) ||
         (causal == QLatin1String("X") && side == QLatin1String("F"));
}

// The highlight of a lot or variant field the user may type into.
void entryUnlock(QLineEdit* field, bool clear) {
  // Pass `clear` as false when the field has already been filled and its text must survive the
  // unlocking.
  field->setReadOnly(false);
  field->setFocusPolicy(Qt::StrongFocus);
  field->setBackgroundRole(QPalette::Highlight);
  if (clear) field->clear();
}

}  // namespace

// Finds the caller's window by its key and returns the document's header only when it stands on a
// record. Null is an ordinary result, for a caller that is closed, has no document or has an empty
// one.
db::RecordsetPtr frmSeekA::documentHeader() const {
  QWidget* caller = core::formAperti().find(callerKeyOfCode());
  if (!caller) return nullptr;
  pickers::SelectionCaller* host = pickers::selectionCallerOf(caller);
  if (!host || !host->selectionDocument() || !host->selectionDocument()->DatMov) return nullptr;
  const db::RecordsetPtr head = host->selectionDocument()->DatMov->recordset();
  if (!head || !head->isOpen() || head->bof() || head->eof()) return nullptr;
  return head;
}

// Switching on and off are not symmetrical: off also disables the second and third discount and
// the factor, but on does not enable them. evaluateQuantity does that later, depending on the
// discount settings and on NoFatMlt.
void frmSeekA::enableLinePrices(bool on) {
  const core::Session& s = core::session();
  const QString code = vrf->text();
  MaskEdBox2->setEnabled(on);
  MaskEdBox3->setEnabled(on && code != QLatin1String("9") && !s.NoSconti1);
  MaskEdBox4->setEnabled(on);
  if (!on) {
    for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox9, MaskEdBox12, MaskEdBox15})
      w->setEnabled(false);
    Label8->setEnabled(false);
    Label12->setEnabled(false);
  }
}

void frmSeekA::MaskEdBox1_GotFocus() {
  core::ErrObject err;
  try {
    const core::Session& s = core::session();
    const QString code = vrf->text();
    if (!articleValid()) {
      ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation, ui::Dialogs::programTitle());
      return;
    }
    if (code != QLatin1String("999")) {
      // The last-prices tool is off while the quantity is being edited; MaskEdBox1_LostFocus turns
      // it on again under the same condition on vrf7.
      if (vrf7->text().toLongLong() > 0) tool(pickers::kToolUltimiPVend).setEnabled(false);
      if ((s.NoFatMlt == 3 || s.NoFatMlt == 5) && !HScroll1->isEnabled()) return;
      saveListEdit();
    }
    // With NoFatMlt 3 the quantity goes back to 1 on each entry, even if one was typed before;
    // otherwise only a blank field is filled.
    if (MaskEdBox1->text().trimmed().isEmpty() || s.NoFatMlt == 3) {
      MaskEdBox1->setText(QStringLiteral("1"));
      MaskEdBox1->selectAll();
    }
    if (!callerCodeIn(code, {"999", "3004", "4000", "40000"})) ElabVariante();
    // A current record in DatCodQta takes precedence: its QUANTITA replaces the 1 set above or
    // whatever was typed.
    const db::RecordsetPtr codes = DatCodQta->recordset();
    if (codes && codes->isOpen() && !codes->bof() && !codes->eof() &&
        codes->fields().contains(QStringLiteral("QUANTITA")))
      MaskEdBox1->setText(core::CStrNum(codes->field(QStringLiteral("QUANTITA")).toDouble()));
    // An enabled "OK" means the line had already been evaluated, so on the return to the quantity
    // the variant button is hidden and the price fields are opened again.
    if (Cmd1->isEnabled()) {
      Command2->hide();
      if (!callerCodeIn(code, {"999", "400", "401", "402", "403", "2003", "2020", "4000"}))
        enableLinePrices(true);
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

// Runs on each text change, including those made by code. Clearing the quantity locks the price
// fields, so no price can be entered for a line without a quantity.
void frmSeekA::MaskEdBox1_Change() {
  core::ErrObject err;
  try {
    const bool typed = !MaskEdBox1->text().trimmed().isEmpty();
    const bool priced = !callerCodeIn(
        vrf->text(), {"999", "400", "401", "402", "403", "2003", "2020", "3004", "4000"});
    enableLinePrices(typed && priced);
    if (typed && priced && MaskEdBoxDT->isVisible()) MaskEdBoxDT->setEnabled(true);
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

// Prepares what the evaluation needs, namely the causal, the side, the header and the unit state,
// and then calls evaluateQuantity. Callers without a priced line leave early, with "OK" enabled.
void frmSeekA::MaskEdBox1_LostFocus() {
  if (vrf7->text().toLongLong() > 0) tool(pickers::kToolUltimiPVend).setEnabled(true);
  if (Command2->isVisible()) Command2->setEnabled(true);
  // While the variants grid is shown the quantity is still being built up there, so nothing is
  // evaluated yet.
  if (GridVar->isVisible()) return;
  ui::Hourglass hourglass;
  core::VerifCampoNum(MaskEdBox1, QStringLiteral("1"));
  const QString code = vrf->text();
  // Callers that skip the document header are evaluated as a load.
  QString causal = QStringLiteral("C");
  QString side;
  db::RecordsetPtr head;
  bool secondUnit = false;
  if (callerCodeIn(code, {"999", "400", "401", "402", "403", "2003", "2020", "3004"})) {
    Cmd1->setEnabled(true);
    if (callerCodeIn(code, {"400", "401", "402"})) ElabVariante();
    // Codes 402 and 403 go on just for the lot and variant fields; evaluateQuantity returns for
    // them at step 7.3.
    if (!callerCodeIn(code, {"402", "403"})) return;
  } else {
    head = documentHeader();
    causal = entryColumn(head, "TIPO_CAUS").toString().trimmed();
    side = entryColumn(head, "CLFR_CAUS").toString().trimmed();
    // Has to be read before the evaluation, which rebuilds Combo1 and sets vrf6 again.
    secondUnit = vrf6->text() == QLatin1String("2") && Combo1->isEnabled();
    // Step 9 of evaluateQuantity reads vrf5 to choose between supplier prices and sale lists, so
    // it must be set before that call.
    vrf5->setText(entryPurchaseSide(causal, side) ? QStringLiteral("C") : QStringLiteral("S"));
  }
  // After an error the evaluation runs once more from the stock checks; a second failure
  // stops it with the fields reset.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      evaluateQuantity(causal, side, head, secondUnit);
      return;
    } catch (const std::exception& e) {
      core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. MaskEdBox1_LostFocus()"));
      // The fields get values that can be read as numbers before the second attempt, since an
      // unreadable entry would otherwise fail again in the same way.
      MaskEdBox1->setText(QStringLiteral("1"));
      MaskEdBox3->setText(QStringLiteral("0"));
      MaskEdBox1->selectAll();
    }
  }
}

// Turns a quantity into a complete line: stock and pack checks first, then units, price, VAT and
// discounts, and last the totals and the focus. The order matters, as each part fills fields that
// CalcTot reads at the end. A refused question returns early, leaving "OK" as it was and the focus
// on the quantity.
void frmSeekA::evaluateQuantity(const QString& causal, const QString& side,
                                const db::RecordsetPtr& head, bool secondUnit) {
  const core::Session& s = core::session();
  const QString code = vrf->text();
  const db::RecordsetPtr art = DatSeekA->recordset();
  // 5. An article to evaluate.
  if (!articleValid() || (Label10->isVisible() && Label10->text().trimmed().isEmpty())) {
    MaskEdBox7->setFocus();
    return;
  }
  // 6.
  if (entryValue(MaskEdBox1) == 0) MaskEdBox1->setText(QStringLiteral("1"));
  // Every "C" causal counts as a load here, whichever side it has; "X" counts only for a supplier.
  const bool loadSide =
      causal == QLatin1String("C") || (causal == QLatin1String("X") && side == QLatin1String("F"));
  const QVariant article = entryColumn(art, "NUMERO");
  const QString lots = docengine::parcelTable(vrf8->text());
  bool toUnits = false;
  if (code != QLatin1String("4000")) {
    // 7.1 Open supplier orders of the same supplier.
    if (causal == QLatin1String("X") && side == QLatin1String("F")) {
      // One row is enough to know that this supplier already has the article on order, hence the
      // LIMIT 1. Any answer but yes sends the user back to the quantity.
      const db::RecordsetPtr open = lookupRows(
          QStringLiteral("SELECT NUMERO FROM ") + lots +
              QStringLiteral(" WHERE NUMERO = ? AND ORDINATO > 0 AND CODICE_CF = ? LIMIT 1"),
          {article, entryColumn(head, "CODICE_CF")});
      if (!open->eof() && entryAsk(242) != ui::vbYes) {
        MaskEdBox1->setFocus();
        return;
      }
    }
    // 7.2 Lot and variant fields.
    if (s.VarSet > 3 ||
        (s.VarSet == 3 && (causal == QLatin1String("C") || causal == QLatin1String("X"))) ||
        (s.VarSet > 1 && code == QLatin1String("2"))) {
      entryUnlock(Text1, true);
      entryUnlock(Text4, true);
      if (s.AutoLotto) {
        // The automatic lot is the login date followed by the seconds since midnight: at 10:30:00
        // that is 10 * 3600 + 30 * 60 = 37800.
        const long seconds = std::lround(QTime(0, 0).msecsTo(QTime::currentTime()) / 1000.0);
        Text1->setText(s.DataLogin + QString::number(seconds));
      }
    }
    // 7.3
    if (callerCodeIn(code, {"402", "403"})) return;
    // 7.4 The supplier's document as the lot.
    if (s.VarSet == 2 && callerCodeIn(code, {"8", "11"})) {
      const QString reference = entryColumn(head, "FATTFORN").toString().trimmed();
      if (reference.isEmpty() && entryAsk(243) != ui::vbYes) {
        MaskEdBox1->setFocus();
        return;
      }
      Text1->clear();
      if (!reference.isEmpty()) {
        // For code 11 the reference gets an "F" in front unless it has one, so "123" becomes
        // "F123" and "F123" is kept. For code 8 it is used only if it starts with "D"; otherwise
        // the lot stays empty.
        if (code == QLatin1String("11"))
          Text1->setText(reference.startsWith(QLatin1Char('F')) ? reference
                                                                : QLatin1Char('F') + reference);
        else if (reference.startsWith(QLatin1Char('D')))
          Text1->setText(reference);
      }
      if (!Text1->text().isEmpty()) entryUnlock(Text1, false);
    }
    // 7.5 Free stock, of the chosen variant when one is in play.
    double free =
        entryColumn(art, "QUANTITA").toDouble() - entryColumn(art, "IMPEGNATO").toDouble();
    const double minimum = std::max(0.0, entryColumn(art, "SCORTA_MIN").toDouble());
    const bool variantChosen =
        (Command2->isVisible() && Command2->text() != QLatin1String("Variants")) || s.VarSet == 2 ||
        s.VarSet == 3;
    // The narrower count is made only when the article as a whole has free stock; otherwise the
    // article's own figure stands.
    if (free > 0 && variantChosen) {
      const QString chosen = s.VarSet > 1 ? Text1->text().trimmed() : Command2->text().trimmed();
      // Two variants chosen together ("RED+XL") are the lot's VAR and VAR1.
      QString first = chosen;
      QString second = Text4->text().trimmed();
      // Without a plus sign the whole choice is the first variant and Text4 supplies the second.
      // With one, the part after it replaces Text4.
      const qsizetype plus = chosen.indexOf(QLatin1Char('+'));
      if (plus >= 0) {
        first = chosen.left(plus).trimmed();
        second = chosen.mid(plus + 1).trimmed();
      }
      QString sql = QStringLiteral(
                        "SELECT SUM(QUANTITA) AS X_QUANTITA, SUM(IMPEGNATO) AS "
                        "X_IMPEGNATO FROM ") +
                    lots + QStringLiteral(" WHERE NUMERO = ?");
      QVariantList values{article};
      // A blank variant adds no condition, so with both blank the sums cover all the article's
      // lots. RTRIM makes values padded with trailing blanks match the trimmed text.
      if (!first.isEmpty()) {
        sql += QStringLiteral(" AND RTRIM(VAR) = ?");
        values << first;
      }
      if (!second.isEmpty()) {
        sql += QStringLiteral(" AND RTRIM(VAR1) = ?");
        values << second;
      }
      const db::RecordsetPtr sums = lookupRows(sql, values);
      const QVariant q =
          sums->eof() ? QVariant() : sums->field(QStringLiteral("X_QUANTITA")).Value();
      const QVariant c =
          sums->eof() ? QVariant() : sums->field(QStringLiteral("X_IMPEGNATO")).Value();
      // SUM gives null when no lot matches, and that means no free stock. If just one sum is null,
      // it counts as 0 in the subtraction.
      free = q.isNull() && c.isNull() ? 0 : q.toDouble() - c.toDouble();
    }
    // 7.6 The ratio of the two units.
    double ratio = 1;
    const double factor = entryColumn(art, "FATTMOLTP").toDouble();
    // The ratio never exceeds 1, whichever way round the factor is stored: 4 and 0.25 both give
    // 0.25. A missing or zero factor leaves it at 1.
    if (factor > 0) ratio = factor > 1 ? 1 / factor : factor;
    // 7.7 Packs and reorder quantities.
    const double typed = entryValue(MaskEdBox1);
    const char* packColumn = loadSide ? "QTAPACKC" : "QTAPACKS";
    const double pack = entryColumn(art, packColumn).toDouble();
    bool skipMinimum = false;
    double quantity = typed;
    if (pack > 0) {
      const double packs = quantity / pack;
      // The tolerance absorbs division errors: 0.3 / 0.1 gives slightly less than 3 and still
      // counts as whole packs. With a pack of 10, 30 passes without a question, while 25 gives 2.5
      // and is asked about.
      if (quantity < pack || std::fabs(packs - std::round(packs)) > 1e-9) {
        if (entryAsk(244) == ui::vbYes) {
          // Accepting the broken pack also waives the minimum billable quantity below; declining
          // sets the quantity to one pack.
          skipMinimum = true;
        } else {
          quantity = pack;
          MaskEdBox1->setText(core::CStrNum(quantity));
        }
      }
    } else if (loadSide) {
      // The reorder quantity is a floor for loads of articles without a pack size: with 20 set and
      // 5 typed, declining to keep the 5 raises the quantity to 20.
      const double reorder = entryColumn(art, "QUANT_RIOR").toDouble();
      if (quantity < reorder && entryAsk(245) != ui::vbYes) {
        quantity = reorder;
        MaskEdBox1->setText(core::CStrNum(quantity));
      }
    }
    // 7.8 The minimum billable quantity.
    if (!skipMinimum && s.NoFatMlt != 3 && s.NoFatMlt != 5 && VerifMinFattQta()) return;
    // 7.9
    if (s.NoFatMlt == 4 || s.NoFatMlt == 6) MaskEdBox15->setEnabled(true);
    double compare = typed;
    // The tare does not leave the stock, so it is taken off before the comparison. A blank tare
    // changes nothing.
    if (const std::optional<double> tare = entryNumber(MaskEdBox17)) compare -= *tare;
    // Cleared first, so that a shortage found in an earlier evaluation does not stay with the
    // line.
    vrf2->setText(QStringLiteral("0"));
    // 7.10 Availability, on the issue side only.
    const bool issue = causal != QLatin1String("C") && causal != QLatin1String("P") &&
                       !(causal == QLatin1String("X") && side == QLatin1String("F"));
    // With 10 free and a minimum of 3, up to 7 can go out: 8 sets the flag and may raise the
    // question. A quantity in the second unit is converted first, so 20 at a ratio of 0.25 counts
    // as 5.
    if (issue && compare * (secondUnit ? ratio : 1) > free - minimum) {
      vrf2->setText(QStringLiteral("1"));
      // NoMessaggi silences the question only for articles without a minimum stock. The flag in
      // vrf2 stays at 1 even then, and reaches the line writer through lineState().
      if ((minimum > 0 || !s.NoMessaggi) && entryAsk(744) != ui::vbYes) {
        MaskEdBox1->setFocus();
        return;
      }
    }
    // 7.11 Defaults.
    if (MaskEdBox2->text().trimmed().isEmpty()) MaskEdBox2->setText(QStringLiteral("0"));
    if (MaskEdBox3->text().trimmed().isEmpty()) MaskEdBox3->setText(QStringLiteral("0"));
    if (MaskEdBox4->text().trimmed().isEmpty()) MaskEdBox4->setText(QStringLiteral("1"));
    if (MaskEdBox8->text().trimmed().isEmpty()) MaskEdBox8->setText(QStringLiteral("0"));
    const QVariant exchange = entryColumn(head, "CAMBIO");
    if (loadSide && !exchange.isNull()) MaskEdBox4->setText(core::CStrNum(exchange.toDouble()));
    // 7.12 The second unit kept.
    if (secondUnit && Combo1->currentIndex() == 1) {
      Combo1->setEnabled(true);
      toUnits = false;
    } else {
      toUnits = true;
    }
  } else {
    toUnits = true;
  }
  if (toUnits) {
    // 8. Units; rebuilding the list runs no unit change.
    const QSignalBlocker quiet(Combo1);
    Combo1->setEnabled(true);
    Combo1->clear();
    QString unit = entryColumn(art, "UNITA_MIS1").toString();
    if (entryColumn(art, "UNITA_MIS1").isNull()) unit = s.UmArt;
    const QString purchaseUnit = entryColumn(art, "UNITA_MIS0").toString();
    // The purchase unit replaces the normal one for supplier orders and for codes 4000 and 40000,
    // but only if the article has one.
    if (!purchaseUnit.trimmed().isEmpty() &&
        ((causal == QLatin1String("X") && side == QLatin1String("F")) ||
         callerCodeIn(code, {"4000", "40000"})))
      unit = purchaseUnit;
    Combo1->addItem(unit);
    const QVariant factor = entryColumn(art, "FATTMOLTP");
    // No second unit is offered when DIST is "1", when there is no second unit, when the factor is
    // null, 0 or 1 and so converts nothing, or on the load side.
    const bool single = entryColumn(art, "DIST").toString().trimmed() == QLatin1String("1") ||
                        entryColumn(art, "UNITA_MIS2").toString().trimmed().isEmpty() ||
                        factor.isNull() || factor.toDouble() == 0 || factor.toDouble() == 1 ||
                        loadSide;
    if (single)
      Combo1->setEnabled(false);
    else
      Combo1->addItem(entryColumn(art, "UNITA_MIS2").toString());
    // Holds "1" or "2", the number of units offered. MaskEdBox1_LostFocus later reads "2" as a
    // second unit being available.
    vrf6->setText(QString::number(Combo1->count()));
    Combo1->setCurrentIndex(0);
    // 9. Price-list numbers, and the line's price from the supplier rows or the sale lists.
    const QSignalBlocker quietLists(Combo2);
    Combo2->clear();
    const bool purchase =
        vrf5->text() == QLatin1String("C") || callerCodeIn(code, {"4000", "40000"});
    if (purchase)
      Combo2->addItems(
          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")});
    else
      for (int i = 1; i <= 10; ++i) Combo2->addItem(QString::number(i % 10));
    // Both pricing functions receive the window itself, together with the article and the causal.
    // They must run after vrf5 is set and before the totals.
    if (purchase)
      PrezCar(*this, article.toLongLong(), entryColumn(head, "CODICE_CF").toLongLong(), causal,
              side);
    else
      PrezScar(*this, article.toLongLong(), causal, side);
    // Code 4000 needs just the unit and the price, so it leaves before VAT, discounts and totals.
    if (code == QLatin1String("4000")) {
      Cmd1->setEnabled(true);
      return;
    }
    // 10. VAT: on a document, the rate its row takes.
    const QVariant vatCode = entryColumn(art, purchase ? "CODICE_IVA" : "CODICE_IV1");
    if (head)
      MaskEdBox8->setText(core::CStrNum(
          docengine::lineVat(
              code.toInt(), purchase, [&art](const char* c) { return entryColumn(art, c); }, *head)
              .rate.toDouble()));
    else if (!vatCode.isNull())
      MaskEdBox8->setText(
          core::CStrNum(entryColumn(art, purchase ? "PERC_IVA" : "PERC_IV1").toDouble()));
    // 11. The price list of the caption.
    int index = 0;
    if (code != QLatin1String("9")) {
      // The list number is read from the caption's second and third characters, without the degree
      // sign: "3°" there gives 3 and index 2, while "10" is looked up as "0". Text that is no
      // number gives 0, hence position -1, and the first list is used.
      const QString shown = Label2->text().mid(1, 2).remove(QChar(0x00B0)).trimmed();
      const int n = shown.toInt();
      const int at = n == 10 ? Combo2->findText(QStringLiteral("0")) : n - 1;
      if (at >= 0 && at < Combo2->count()) index = at;
    }
    Combo2->setCurrentIndex(index);
    Combo2->setEnabled(code != QLatin1String("9"));
  }
  // 12. Forced VAT.
  bool number = false;
  const int c = code.toInt(&number);
  // A header with FORZALIQ set overrides the rate found above for codes 1 to 59, except 9. This
  // runs after the unit and price block so that its rate is the one that remains.
  if (number && c != 0 && c != 9 && c < 60 && entryColumn(head, "FORZALIQ").toInt() != 0)
    MaskEdBox8->setText(core::CStrNum(entryColumn(head, "PERC_IVA").toDouble()));
  // 13. Discounts.
  if (code != QLatin1String("60") && RicarScon && !s.NoSconti) {
    for (ui::MaskEdBox* b : {MaskEdBox9, MaskEdBox12})
      if (b->text().trimmed().isEmpty()) b->setText(QStringLiteral("0"));
    Label8->setEnabled(true);
    Label12->setEnabled(true);
    if (!s.NoSconti1) {
      MaskEdBox9->setEnabled(true);
      MaskEdBox12->setEnabled(true);
    }
  }
  // 14. The document's multiplying factor.
  MaskEdBox15->clear();
  if (s.NoFatMlt == 1 && !callerCodeIn(code, {"0", "9", "60"}) &&
      entryColumn(art, "NOFATMLT").toInt() != 0 && !entryColumn(head, "FATMLT").isNull())
    MaskEdBox15->setText(core::CStrNum(entryColumn(head, "FATMLT").toDouble()));
  // 15. The measures.
  if ((s.NoFatMlt == 3 || (s.NoFatMlt == 5 && Timer1->interval() != 500)) &&
      entryColumn(art, "VALORE1").toDouble() > 0 && HScroll1->isEnabled())
    HScroll1->setValue(-1);
  // 16.
  CalcTot();
  // 17. Focus.
  if (!RicarScon && causal != QLatin1String("P")) {
    if (!GridVar->isVisible() && MaskEdBox3->isEnabled() && MaskEdBox3->isVisible()) {
      MaskEdBox3->selectAll();
      MaskEdBox3->setFocus();
    }
  } else if (MaskEdBox2->isEnabled() && MaskEdBox2->isVisible()) {
    MaskEdBox2->selectAll();
    MaskEdBox2->setFocus();
  }
  // 18.
  Cmd1->setEnabled(true);
}

void frmSeekA::CalcUM() {
  if (QString::number(Combo1->currentIndex() + 1) == vrf6->text()) return;
  const double factor = entryColumn(DatSeekA->recordset(), "FATTMOLTP").toDouble();
  // A zero or missing factor would mean a division by zero, so the price is left as it is.
  if (factor == 0) return;
  const double price = entryValue(MaskEdBox2);
  // With a factor of 4, a price of 10 becomes 40 for the second unit, and 40 becomes 10 for the
  // first. The result is rounded to the price decimals, so converting there and back can lose a
  // little.
  const double converted = Combo1->currentIndex() == 1 ? price * factor : price / factor;
  MaskEdBox2->setText(core::CStrNum(core::Arrotonda(converted, core::session().NumDecD)));
}

// Gathers the fields into a LineFields, has lineFigures work out the results and writes them back.
// Numbers are read before the result fields are touched, so an entry that is not a number leaves
// the previous totals on show.
void frmSeekA::CalcTot() {
  try {
    if (MaskEdBox1->text().trimmed().isEmpty()) return;
    const core::Session& s = core::session();
    const QString code = vrf->text();
    if (MaskEdBox2->text().trimmed().isEmpty()) MaskEdBox2->setText(QStringLiteral("0"));
    if (MaskEdBox3->text().trimmed().isEmpty()) MaskEdBox3->setText(QStringLiteral("0"));
    if (MaskEdBox4->text().trimmed().isEmpty()) MaskEdBox4->setText(QStringLiteral("1"));
    LineFields f;
    f.price = entryValue(MaskEdBox2);
    f.exchange = entryValue(MaskEdBox4);
    f.quantity = entryValue(MaskEdBox1);
    f.first = entryNumber(MaskEdBox3);
    // A discount counts when its field belongs to the layout or holds text. isVisibleTo(this) is
    // used because it answers correctly even while the window itself is hidden.
    if (MaskEdBox9->isVisibleTo(this) || !MaskEdBox9->text().trimmed().isEmpty())
      f.second = entryNumber(MaskEdBox9);
    if (MaskEdBox12->isVisibleTo(this) || !MaskEdBox12->text().trimmed().isEmpty())
      f.third = entryNumber(MaskEdBox12);
    f.factor = entryNumber(MaskEdBox15);
    f.discountMode = RicarScon;
    f.noFatMlt = s.NoFatMlt;
    f.dcCalc = s.DcCalc;
    f.priceDecimals = s.NumDecD;
    const bool receipt = code == QLatin1String("60");
    // A receipt uses the smaller of the two settings: with NumDec 2 and NumDecD 4 it gets 2
    // decimals, and other lines get 4.
    f.decimals = receipt && s.NumDec < s.NumDecD ? s.NumDec : s.NumDecD;
    const db::RecordsetPtr art = DatSeekA->recordset();
    const bool valid = articleValid();
    const QVariant vatCode = valid ? entryColumn(art, "CODICE_IV1") : QVariant();
    const QVariant vatRate = valid ? entryColumn(art, "PERC_IV1") : QVariant();
    // Without a rate, f.vatRate keeps its initial value; receipts are among those cases, and their
    // second total repeats the first below.
    if (!receipt && !vatCode.isNull() && !vatRate.isNull()) f.vatRate = vatRate.toDouble();
    const LineFigures out = lineFigures(f);
    MaskEdBox5->setText(core::CStrNum(out.net));
    MaskEdBox14->setText(core::CStrNum(out.netVat));
    // The totals follow the display format of the matching price field, or plain number text when
    // that field has none.
    auto shown = [](double v, ui::MaskEdBox* like) {
      return like->Format().isEmpty() ? core::CStrNum(v) : core::Format(v, like->Format());
    };
    Text2->setText(shown(out.amount, MaskEdBox5));
    Text3->setText(receipt ? Text2->text() : shown(out.amountVat, MaskEdBox14));
    if (MaskEdBox18->isVisible())
      if (const std::optional<double> markup = markupOverCost())
        MaskEdBox18->setText(core::CStrNum(*markup));
  } catch (const std::exception&) {
    ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbOKOnly, ui::Dialogs::programTitle());
  }
}

void frmSeekA::MaskEdBox2_LostFocus() {
  if (Label10->isVisible() && Label10->text().trimmed().isEmpty()) return;
  // A disabled price cannot have been edited, so there is nothing to check or recalculate.
  if (!MaskEdBox2->isEnabled()) return;
  core::VerifCampoNum(MaskEdBox2, QStringLiteral("0"));
  CalcTot();
}

void frmSeekA::MaskEdBox4_LostFocus() {
  const QString text = MaskEdBox4->text().trimmed();
  bool ok = false;
  const double v = core::CDblNum(text, &ok);
  // An exchange rate of zero would wipe out the price, so blank and zero both become 1. A negative
  // rate is reported below and replaced as well, with the focus kept on the field.
  if (text.isEmpty() || (ok && v == 0)) MaskEdBox4->setText(QStringLiteral("1"));
  core::VerifCampoNum(MaskEdBox4, QStringLiteral("1"));
  if (entryValue(MaskEdBox4) < 0) {
    ui::Dialogs::msgBox(core::DizionMsg(223), ui::vbInformation, ui::Dialogs::programTitle());
    MaskEdBox4->setText(QStringLiteral("1"));
    MaskEdBox4->setFocus();
    return;
  }
  CalcTot();
}

// The mark-up over the cost as a percentage of the cost; nullopt for no cost.
std::optional<double> frmSeekA::markupOverCost() const {
  const QString cost = Text5->text().trimmed();
  // A cost shown as ",00" or ".00" counts as not given. Together with the zero test below, this
  // keeps the division from running on a zero cost.
  if (cost.isEmpty() || cost.startsWith(QLatin1String(",00")) ||
      cost.startsWith(QLatin1String(".00")))
    return std::nullopt;
  const double c = core::CDblNum(cost, nullptr);
  if (c == 0) return std::nullopt;
  // With a cost of 80 and a net price of 100 the result is (100 - 80) / 80 * 100 = 25.
  return core::Arrotonda((entryValue(MaskEdBox5) - c) / c * 100, core::session().NumDecD);
}

// Works the other way round from markupOverCost(): the typed percentage and the cost give the
// price. CalcTot then derives the mark-up again from the resulting net price, so discounts or
// rounding can change the figure just typed.
void frmSeekA::MaskEdBox18_LostFocus() {
  core::ErrObject err;
  try {
    blink(0);
    if (MaskEdBox18->text().trimmed().isEmpty()) MaskEdBox18->setText(QStringLiteral("0"));
    core::VerifCampoNum(MaskEdBox18, QStringLiteral("0"));
    const double cost = core::CDblNum(Text5->text(), nullptr);
    MaskEdBox2->setText(core::CStrNum(
        docengine::CalcTotIvato(0, cost, entryValue(MaskEdBox18), core::session().NumDecD)));
    CalcTot();
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

void frmSeekA::Text5_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. Text5_LostFocus()"), [&] {
    // A read-only cost was not typed by the user, so it is neither reformatted nor used to refresh
    // the mark-up.
    if (Text5->isReadOnly()) return;
    if (Text5->text().trimmed().isEmpty()) Text5->setText(QStringLiteral("0"));
    const double cost = core::CDblNum(Text5->text(), nullptr);
    const QString format = MaskEdBox5->Format();
    Text5->setText(format.isEmpty() ? core::CStrNum(cost) : core::Format(cost, format));
    if (MaskEdBox18->isVisible())
      if (const std::optional<double> markup = markupOverCost())
        MaskEdBox18->setText(core::CStrNum(*markup));
  });
}

void frmSeekA::MaskEdBoxOrd_LostFocus() {
  core::runProcedure(QStringLiteral("Sect. MaskEdBoxOrd_LostFocus()"), [&] {
    // The old CODICE_CF is dropped before the lookup, so an order that is blank, zero or not found
    // cannot leave the previous one for lineState() to pick up.
    MaskEdBoxOrd->setTag(QString());
    const qlonglong number = MaskEdBoxOrd->text().trimmed().toLongLong();
    const db::RecordsetPtr orders = DatListP->recordset();
    if (number == 0 || DatListP->ConnectionString().isEmpty() || !orders) return;
    db::RecordsetPtr rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT CODICE_CF FROM tbMovOC WHERE NUMERO_DOC = ?"),
             orders->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly, {number});
    if (!rs->eof()) {
      MaskEdBoxOrd->setTag(rs->field(QStringLiteral("CODICE_CF")).toString());
      return;
    }
    ui::Dialogs::msgBox(
        core::DizionMsg(8) + QStringLiteral(" (") + core::DizionMsg(1019) + QLatin1Char(')'),
        ui::vbInformation, ui::Dialogs::programTitle());
    // After the message the number is selected and focused again, so the user can type over it.
    MaskEdBoxOrd->setSelection(0, 6);
    MaskEdBoxOrd->setFocus();
  });
}

// Attaches the handlers above to their fields. The order of events they rely on is quantity first:
// leaving it evaluates the line, and leaving any later price field only refreshes the totals.
void frmSeekA::connectLineFields() {
  connect(MaskEdBox1, &QLineEdit::textChanged, this, [this] { MaskEdBox1_Change(); });
  core::onGotFocus(
      MaskEdBox1, [this] { MaskEdBox1_GotFocus(); }, core::FocusRun::Now);
  core::onLostFocus(MaskEdBox1, [this] { MaskEdBox1_LostFocus(); });
  core::onLostFocus(MaskEdBox2, [this] { MaskEdBox2_LostFocus(); });
  struct Discount {
    ui::MaskEdBox* field;
    ui::MaskEdBox* next;  // the field whose being disabled sends the focus to "OK"
  };
  // The three discounts share one handler, each naming the field that follows it. `d` is captured
  // by value because the loop variable is gone by the time the handler runs.
  for (Discount d : {Discount{MaskEdBox3, MaskEdBox9}, Discount{MaskEdBox9, MaskEdBox12},
                     Discount{MaskEdBox12, MaskEdBox4}}) {
    core::onLostFocus(d.field, [this, d] {
      core::ErrObject err;
      try {
        if (d.field->text().trimmed().isEmpty()) d.field->setText(QStringLiteral("0"));
        core::VerifCampoNum(d.field, QStringLiteral("0"));
        CalcTot();
        // After the first discount the exchange rate must be disabled too before the focus jumps
        // to "OK"; otherwise the user would skip a field that can still be filled.
        const bool exchangeToo = d.field == MaskEdBox3 ? !MaskEdBox4->isEnabled() : true;
        if (!d.next->isEnabled() && exchangeToo && Cmd1->isEnabled()) Cmd1->setFocus();
      } catch (const std::exception& e) {
        err = core::ErrObject::from(e);
      }
      core::MsgErrore(err);
    });
  }
  core::onLostFocus(MaskEdBox4, [this] { MaskEdBox4_LostFocus(); });
  core::onLostFocus(MaskEdBox15, [this] {
    // A blank factor becomes 1 only for articles with NOFATMLT set; for the others the field may
    // stay blank.
    if (MaskEdBox15->text().trimmed().isEmpty() &&
        entryColumn(DatSeekA->recordset(), "NOFATMLT").toInt() != 0)
      MaskEdBox15->setText(QStringLiteral("1"));
    core::VerifCampoNum(MaskEdBox15, QStringLiteral("1"));
    const int mode = core::session().NoFatMlt;
    // The factor is typed by hand only in modes 4 and 6, so only there does leaving the field
    // change the totals.
    if (mode == 4 || mode == 6) CalcTot();
  });
  core::onLostFocus(MaskEdBox17, [this] {
    const QVariant tare = entryColumn(DatSeekA->recordset(), "TARA");
    // A tare equal to the article's own is accepted as it stands; just a different entry is
    // checked as a number, with 0 as the fallback.
    if (MaskEdBox17->text().trimmed() != core::CStrNum(tare.toDouble()))
      core::VerifCampoNum(MaskEdBox17, QStringLiteral("0"));
  });
  for (ui::MaskEdBox* b :
       {MaskEdBox2, MaskEdBox3, MaskEdBox9, MaskEdBox12, MaskEdBox15, MaskEdBox18, MaskEdBoxDT})
    core::onGotFocus(b, [b] { b->selectAll(); });
  core::onGotFocus(MaskEdBoxOrd, [this] { MaskEdBoxOrd->setSelection(0, 6); });
  core::onLostFocus(MaskEdBoxOrd, [this] { MaskEdBoxOrd_LostFocus(); });
  core::onLostFocus(MaskEdBox18, [this] { MaskEdBox18_LostFocus(); });
  core::onLostFocus(Text5, [this] { Text5_LostFocus(); });
  core::onLostFocus(MaskEdBoxDT, [this] { core::VerifMaskData(MaskEdBoxDT, false, 0, true); });
}

}  // namespace lines
