// The purchase price of a line: the article's supplier rows still valid at the document date
// (of the document's supplier on supplier documents, of the referenced customer order's
// customer on traced supplier orders), the supplier's reorder quantity, the price break the
// quantity reaches; several rows are offered in the supplier price window for a choice.

#include <QLabel>
#include <QLineEdit>

#include "articles/frmSeekAF.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/values/numbers.h"
#include "core/windows/formaperti.h"
#include "docengine/documents.h"
#include "docengine/prices.h"
#include "docengine/windowcontrols.h"
#include "lines/frmSeekA.h"
#include "lines/linefields.h"
#include "lines/pricing.h"
#include "lines/pricing_common.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;
using pricing::at;
using pricing::blank;
using pricing::num;
using pricing::put;

namespace {

QString breakCaption(int k) {
  return QStringLiteral("(") + QString::number(k) + QStringLiteral("°) ") + core::DizionMsg(1114);
}

// The supplier row's marks for the line writer: its supplier, its own article code, its notes
// (supplier orders) and its delivery condition.
void supplierMarks(frmSeekA& w, const db::RecordsetPtr& row, const QString& causal,
                   const QString& side) {
  // Cleared first, so that a row without its own article code does not leave the code of an
  // earlier article in the field.
  w.vrf3->clear();
  if (!at(row, "CODICE1").isNull()) w.vrf3->setText(at(row, "CODICE1").toString().trimmed());
  w.vrf1->setText(at(row, "CODICE_CF").toString());
  if (causal == QLatin1String("X") && side == QLatin1String("F")) {
    QString notes;
    if (!at(row, "NOTE1").isNull()) notes = at(row, "NOTE1").toString().trimmed();
    // The plus sign belongs to the second note, even when the first is null: notes A and B give
    // "A+B", and B alone gives "+B".
    if (!at(row, "NOTE2").isNull())
      notes += QLatin1Char('+') + at(row, "NOTE2").toString().trimmed();
    w.vrfdati->setText(notes);
  }
  if (core::session().VarSet == 6 && !at(row, "DLVCND").isNull())
    w.Text1->setText(at(row, "DLVCND").toString().trimmed());
}

void showBreak(frmSeekA& w, const db::RecordsetPtr& prices, int k) {
  docengine::MaskedTextBox price(w.MaskEdBox2), d1(w.MaskEdBox3), d2(w.MaskEdBox9),
      d3(w.MaskEdBox12);
  // The fields go in by position, the price first and then the three discounts. PrezCar passes k =
  // 0 for the base cost and 1 to 4 for the price breaks.
  docengine::GestScont({&price, &d1, &d2, &d3}, *prices, k);
}

}  // namespace

int purchaseBreak(double quantity, double acq2b, double acq3b, double acq4b) {
  // ACQ2B opens the ladder: when it is 0, the other two minimums are not looked at.
  if (acq2b == 0 || quantity < acq2b) return 1;
  const double minimums[] = {acq4b, acq3b, acq2b};
  // Tested from the highest break down, so the first hit is the answer. With minimums 10, 0 and
  // 100 for breaks 2, 3 and 4, a quantity of 50 misses 100, skips the 0 and reaches 10 at i = 2,
  // which returns 4 - 2 = 2.
  for (int i = 0; i < 3; ++i)
    if (minimums[i] > 0 && quantity >= minimums[i]) return 4 - i;
  return 1;
}

void PrezCar(frmSeekA& w, qlonglong article, qlonglong supplier, const QString& causal,
             const QString& side) {
  const core::Session& s = core::session();
  QString step = QStringLiteral("Inizialing ...");
  // The window is built and registered even when no choice is needed, because it also holds the
  // connection's rows. Both the early return and the normal end therefore call Form_Unload.
  articles::frmSeekAF list(&w);
  try {
    core::formAperti().Add(&list, QStringLiteral("Duecentoqua"));
    list.vrf()->setText(QStringLiteral("101"));
    list.vrf1()->setText(QString::number(article));
    list.RicarScon = w.RicarScon;
    const db::RecordsetPtr art = w.DatSeekA->recordset();
    const db::RecordsetPtr head = pricing::header(w);
    const bool supplierSide = ((causal == QLatin1String("X") || causal == QLatin1String("C")) &&
                               side == QLatin1String("F")) ||
                              causal == QLatin1String("P");
    // Conditions and values grow together: each question mark added to the text needs its value
    // appended at the same step, or the later values shift to the wrong condition.
    QString sql = QStringLiteral("SELECT * FROM tbArtForn WHERE NUMERO = ?");
    QVariantList values{article};
    if (supplierSide && supplier > 0) {
      sql += QStringLiteral(" AND CODICE_CF = ?");
      values << supplier;
      w.vrf1->setText(QString::number(supplier));
    }
    // The end of validity is a date text: compared as a date with the document's date.
    const QString day = pricing::documentDay(head);
    // Without a valid document date the condition is left out, and rows count whatever their end
    // of validity.
    if (!day.isEmpty()) {
      sql += QStringLiteral(" AND (DATAF IS NULL OR RTRIM(DATAF) = '' OR ") +
             docengine::dateSql(QStringLiteral("DATAF")) + QStringLiteral(" >= ?)");
      values << day;
    }
    if (w.vrf->text() == QLatin1String("7") && s.TracOrd) {
      sql += QStringLiteral(" AND CODICE_CFC = ?");
      values << w.MaskEdBoxOrd->Tag().toLongLong();
    }
    sql += QStringLiteral(" ORDER BY SQZ");
    db::ConnectionPtr cn;
    db::RecordsetPtr none;
    // A result other than 0 means the database did not open; the price fields then stay as they
    // were.
    if (core::ApriDBAdo(&list, nullptr, s.PathDitta + QStringLiteral("ARTICOLI.mdf"), QString(), cn,
                        none) != 0) {
      list.Form_Unload();
      return;
    }
    db::RecordsetPtr rows = db::Recordset::create();
    // These rows are rewound, counted and shared with the window's list, so they are opened with a
    // keyset cursor and not with the forward-only one of pricing::rows.
    rows->Open(sql, cn, db::adOpenKeyset, db::adLockOptimistic, values);
    list.DatSeekAF()->setConnectionString(cn->ConnectionString());
    list.DatSeekAF()->setRecordset(rows);
    step = QStringLiteral("Elaboration ...");
    if (causal == QLatin1String("C") && side.trimmed().isEmpty()) {
      // Bill-of-materials and production rows: the article's base cost.
      showBreak(w, art, 0);
      w.Label2->setText(breakCaption(1));
      w.vrf1->setText(at(art, "CODICE_CF").toString());
    } else {
      const bool any = !rows->eof();
      if (any) rows->MoveFirst();
      const double quantity = core::CDblNum(w.MaskEdBox1->text(), nullptr);
      const double reorder = num(rows, "QUANT_RIOR");
      // The supplier's reorder quantity replaces a smaller typed one, unless the article carries
      // the same figure. With 20 typed, 50 on the supplier row and 30 on the article, the line
      // goes to 50; with 50 on both it stays at 20. The first row by SQZ decides.
      if (any && reorder > 0 && reorder != num(art, "QUANT_RIOR") && reorder > quantity)
        put(w.MaskEdBox1, reorder);
      step = QStringLiteral("Ending Up ...");
      // Several valid rows need a choice, made in the modal window. Causal type P skips both this
      // and the automatic price below.
      if (rows->RecordCount() > 1 && causal != QLatin1String("P")) {
        list.SiNoMod(false);
        if (ui::Tool* level = list.ActiveBar21()->band(QStringLiteral("Principale"))->toolAt(2))
          level->setListIndex(0);
        list.vrf8->setText(w.vrf8->text());
        list.exec();
      } else if (causal != QLatin1String("P")) {
        w.Label2->setText(breakCaption(1));
        // Read again from the field, because the reorder quantity may just have raised it and so
        // reach a higher break.
        const double q = core::CDblNum(w.MaskEdBox1->text(), nullptr);
        // Minimums and prices can come from different records. A supplier row with ACQ2B 10 but
        // PREZZ_LIST 0 puts a quantity of 12 in break 2, and the price is then that of break 2 on
        // the article.
        const db::RecordsetPtr limits = any ? rows : art;
        // A supplier row without its own list price takes the prices of the article.
        const db::RecordsetPtr prices = any && num(rows, "PREZZ_LIST") != 0 ? rows : art;
        const int k =
            purchaseBreak(q, num(limits, "ACQ2B"), num(limits, "ACQ3B"), num(limits, "ACQ4B"));
        showBreak(w, prices, k);
        if (k > 1) w.Label2->setText(breakCaption(k));
      }
      // After a choice among several rows the marks are not set here, since the current row need
      // not be the chosen one. Type P had no choice, so the first row gives them.
      if (causal == QLatin1String("P") || rows->RecordCount() <= 1) {
        if (any) {
          supplierMarks(w, rows, causal, side);
        } else {
          // With no valid supplier row the article's own supplier is named. On supplier documents
          // of type X or C the document's supplier takes its place with a star, so supplier 45 is
          // written as "45*".
          w.vrf1->setText(at(art, "CODICE_CF").toString());
          if ((causal == QLatin1String("X") || causal == QLatin1String("C")) &&
              side == QLatin1String("F"))
            w.vrf1->setText(QString::number(supplier) + QLatin1Char('*'));
        }
      }
    }
  } catch (const std::exception& e) {
    // The step text tells the user how far the pricing came; fields written before the failure
    // keep their new values.
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. PrezCar() - ") + step);
  }
  list.Form_Unload();
}

}  // namespace lines
