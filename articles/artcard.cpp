// The card of the article window: entering it reads the article's whole row without a lock
// (view mode); a double-click on the tab takes the record lock (edit mode); going back to the
// list saves, commits and releases it. Beside it the classification links, the stock
// stoplight, the variants window and the price-list block.

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "articles/frmSeekAQ.h"
#include "articles/frmSeekLC.h"
#include "articles/frmSeekSt.h"
#include "articles/priceslots.h"
#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/format.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/grids.h"
#include "core/windows/listcard.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "docengine/documents.h"
#include "pickers/frmSeekCV.h"
#include "pickers/seekxxx.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/sstab.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Runs the article card: moving between list and card, the switch from view to edit mode, and the
// price block. A tab change reaches enterCard or leaveCard through SSTab1_Click; enterCard loads
// the row, lets OnOff set the mode, binds the price boxes and then calculates. Bloccato, TestoCmd
// and Segnalibro carry the lock state, command text and list position from entry to exit, and
// shownTab_ records which side was really reached. The price boxes are bound to record fields by
// ElabVScroll2, and Ridis calculates from those fields, so binding has to come before calculation.
QString cardStatement(qlonglong number) {
  return QStringLiteral("SELECT * FROM tbArticoli WHERE NUMERO = ") + QString::number(number);
}

// The value a box of the price block shows: its bound field of the card's record.
double boxNumber(const db::RecordsetPtr& rs, const QWidget* box) {
  const QString field = ui::DataField(box);
  // An unbound box or a missing row counts as 0, so Ridis can run at any time.
  if (field.isEmpty() || !onRow(rs)) return 0;
  return rs->field(field).Value().toDouble();
}

QString amountText(double value) { return core::Format(value, QStringLiteral("#,##0.00")); }

}  // namespace

// Option1 chosen means prices are worked out by markup on one base price; otherwise each row has
// its own price and discounts.
bool frmPrdArt::markupView() const { return Option1->isChecked(); }

// Wires the card's signals. It makes no change to the record by itself; the handlers that write
// links first check that the lock is held.
void frmPrdArt::connectCard() {
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
  connect(SSTab1, &ui::SSTab::tabMouseDown, this,
          [this](int, Qt::MouseButton) { core::VrfSSTab(focusWidget(), SSTab1); });
  // A double-click starts editing only from view mode: the card tab must be showing, its caption
  // must be the view-mode one and there must be a row.
  connect(SSTab1, &QTabWidget::tabBarDoubleClicked, this, [this](int) {
    if (SSTab1->Tab() == 1 && SSTab1->TabCaption(1) == core::session().CapSchedaDc &&
        onRow(DatArticol->recordset()))
      OnOff(true);
  });
  connect(DatArticol, &db::DataControl::recordChangeComplete, this,
          [this](int) { core::VrfSSTab0(1, SSTab1, nullptr); });
  // Leaving a card field ends its edit: the list tab opens again unless it holds a change.
  for (QWidget* w : std::initializer_list<QWidget*>{MaskEdBox38, MaskEdBox37, Text5, MaskEdBox33,
                                                    DBCombo5, DBCombo6})
    core::onLostFocus(
        w, [this, w] { core::VrfSSTab0(2, SSTab1, w); }, core::FocusRun::AfterMove);
  core::onLostFocus(MaskEdBox37, [this] {
    if (SSTab1->Tab() == 1) core::SostApici(MaskEdBox37);
  });
  // While MaskEdBox36 has the focus the list tab is closed, so the user cannot leave the card in
  // the middle of that entry.
  core::onGotFocus(MaskEdBox36, [this] { SSTab1->setTabEnabled(0, false); });
  core::onLostFocus(MaskEdBox36, [this] { SSTab1->setTabEnabled(0, true); });
  // The price block: each field is checked as a number, then the totals follow.
  for (size_t r = 0; r < 5; ++r)
    for (ui::MaskEdBox* b : {priceBox[r], firstBox[r], secondBox[r], fourthBox[r]})
      core::onLostFocus(
          b,
          [this, b] {
            // Off the card the check is skipped, so a box losing focus because the tab changed
            // does not pull the focus back.
            if (SSTab1->Tab() != 1) return;
            // Text that is not a number becomes "0" and the box takes the focus again; the totals
            // are not recalculated until it is left with a valid number.
            if (core::VerifCampoNum(b, QStringLiteral("0")) != 0) {
              b->setText(QStringLiteral("0"));
              b->setFocus();
              return;
            }
            RidisCampo(b);
          },
          core::FocusRun::AfterMove);
  connect(VScroll2, &QScrollBar::valueChanged, this, [this](int) { VScroll2_Change(); });
  connect(Option1, &QRadioButton::clicked, this, [this] { VScroll2_Change(); });
  connect(Option2, &QRadioButton::clicked, this, [this] { VScroll2_Change(); });
  // The classification links.
  connect(DBCombo5, &docdialogs::DBList::entryClicked, this, [this](int) {
    if (Bloccato == 0 || !onRow(DatCateg->recordset())) return;
    DatArticol->recordset()->field(QStringLiteral("CODICE_CAT")) =
        DatCateg->recordset()->field(QStringLiteral("CODICE")).Value();
    focusNextChild();
  });
  connect(DBCombo6, &docdialogs::DBList::entryClicked, this, [this](int) {
    if (Bloccato == 0 || !onRow(DatMarche->recordset())) return;
    const db::RecordsetPtr brand = DatMarche->recordset();
    const db::RecordsetPtr rs = DatArticol->recordset();
    // A brand link consists of two fields, which are written together here and cleared together in
    // AzzeraLegame.
    rs->field(QStringLiteral("CODICE_MARC")) = brand->field(QStringLiteral("CODICE")).Value();
    rs->field(QStringLiteral("CODICE_MARC1")) = brand->field(QStringLiteral("CODICE_MARC")).Value();
    focusNextChild();
  });
  connect(DBCombo5, &docdialogs::DBList::doubleClicked, this, [this] {
    if (!DBCombo5->Text().isEmpty()) AzzeraLegame(180, QStringLiteral("Categoria"));
  });
  connect(DBCombo6, &docdialogs::DBList::doubleClicked, this, [this] {
    if (!DBCombo6->Text().isEmpty()) AzzeraLegame(181, QStringLiteral("Marca"));
  });
  // The double-click on Text3 is caught in eventFilter, which works only once this filter is
  // installed.
  Text3->installEventFilter(this);
  connect(Command13, &QPushButton::clicked, this, [this] {
    core::runProcedure(QStringLiteral("Sect. Command13_Click()"), [&] {
      pickers::SeekXXX(QStringLiteral("Gruppi Merceologici (Articoli)"), this);
    });
  });
}

// Acts on the double-click but does not consume it: the event still goes on to the base class. An
// empty Text3 has no link to clear, so no question is asked.
bool frmPrdArt::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Text3 && event->type() == QEvent::MouseButtonDblClick &&
      !Text3->text().trimmed().isEmpty())
    AzzeraLegame(182, QStringLiteral("Gruppo"));
  return core::DesignedWindow::eventFilter(watched, event);
}

// Ridis reads the record and not the typed text, so this must run after the field's value has been
// stored.
void frmPrdArt::RidisCampo(QWidget* field) {
  Ridis();
  core::VrfSSTab0(2, SSTab1, field);
}

// Both callbacks can call setTab, which raises currentChanged again, so this method can be entered
// anew while a switch is still running.
void frmPrdArt::SSTab1_Click(int tab) {
  core::switchListCardTab(
      tab, shownTab_, switching_, [this] { enterCard(); }, [this] { leaveCard(); });
}

// Loads the current article into the card. With no usable row, or when the read fails, it goes
// back to the list tab, and shownTab_ does not become 1.
void frmPrdArt::enterCard() {
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (!rs || !rs->isOpen() || rs->RecordCount() == 0 || !onRow(rs)) {
      SSTab1->setTab(0);
      return;
    }
    // Bookmark and QTAPROD are taken from the list's row, before the card's own row is read from
    // tbArticoli.
    Segnalibro = rs->Bookmark();
    quantityInProduction_ = rs->field(QStringLiteral("QTAPROD")).Value().toDouble();
    const qlonglong number = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
    const core::Session& s = core::session();
    // A caption of CapScheda followed by "..." means editing from the start: the read below is
    // skipped and OnOff takes the lock itself if none is held.
    const bool editing = SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...");
    if (!editing) {
      // The "*" asks for the row without a lock, so Bloccato stays 0 until OnOff(true). OnOff
      // passes an empty text when it wants the lock.
      TestoCmd = QStringLiteral("*");
      if (core::BlockRdAdoTB(ConnBlocco, DatArticol, TestoCmd, cardStatement(number), Bloccato) !=
          0) {
        SSTab1->setTab(0);
        return;
      }
    }
    shownTab_ = 1;
    const QString code =
        DatArticol->recordset()->field(QStringLiteral("CODICE")).Value().toString();
    const QString autoCda = s.AutoCda.trimmed();
    // A code beginning with the session's AutoCda prefix opens straight in edit mode. The prefix
    // must be tested for emptiness, because every code starts with an empty text.
    OnOff(editing || (!autoCda.isEmpty() && code.startsWith(autoCda)));
    ElabSSTab();
    if (!s.PrdFsc && !Option1->isChecked()) {
      Option1->setChecked(true);
      // setChecked does not raise clicked, so the handler that lays out the price block has to be
      // called by hand.
      VScroll2_Change();
    } else {
      // Comes after OnOff because it sets MaskEdBox33 by the lock state, and before Ridis because
      // that reads the bound fields.
      ElabVScroll2(VScroll2->value() == 1 ? 10 : 30);
    }
    PrimoCodQta = true;
    Ridis();
    Semaforo_Mngmt(quantityInProduction_);
  });
}

// Saves and releases the article, then puts the tools and caption back to their list state. If
// saving fails the card stays open, and the lock data is kept for another attempt.
void frmPrdArt::leaveCard() {
  core::runProcedure(QStringLiteral("Sect. SSTab1_Click()"), [&] {
    ui::Hourglass wait;
    Stoplight->hide();
    // Normally the list returns to the bookmarked row; with no valid bookmark the field name
    // Numero is passed instead.
    QString position = Segnalibro.isValid() ? QString() : QStringLiteral("Numero");
    if (core::SBlockRdAdoTB(ConnBlocco, DatArticol, TestoCmd, Bloccato, position, Segnalibro) !=
        0) {
      SSTab1->setTab(1);
      return;
    }
    shownTab_ = 0;
    ElabSSTab();
    MaskEdBox36->setEnabled(false);
    SSTab1->setTabCaption(1, core::session().CapScheda);
  });
  // shownTab_ still being 1 means the steps above did not finish, whether by a failed save or an
  // earlier stop, so the tab goes back to the card.
  if (shownTab_ == 1) SSTab1->setTab(1);
}

// Switches the card between edit mode and view mode. Turning editing on takes the lock first; if
// that fails, caption and fields stay as they were. Turning it off only changes the display, since
// releasing is left to leaveCard.
void frmPrdArt::OnOff(bool enabled) {
  core::runProcedure(QStringLiteral("Sect. OnOff()"), [&] {
    ui::Hourglass wait;
    const core::Session& s = core::session();
    if (enabled && Bloccato == 0) {
      const db::RecordsetPtr rs = DatArticol->recordset();
      const qlonglong number = rs->field(QStringLiteral("NUMERO")).Value().toLongLong();
      QString command;
      if (core::BlockRdAdoTB(ConnBlocco, DatArticol, command, cardStatement(number), Bloccato) !=
          0) {
        Bloccato = 0;
        return;
      }
      // Must come before the caption is rewritten below. Coming from view mode, TestoCmd keeps the
      // "*" set by enterCard; only the "..." case, where enterCard read nothing, takes over the
      // new text.
      if (SSTab1->TabCaption(1) == s.CapScheda + QStringLiteral("...")) TestoCmd = command;
    }
    SSTab1->setTabCaption(1, enabled ? s.CapScheda : s.CapSchedaDc);
    // These boxes are not governed by the mode. MaskEdBox36, for one, is enabled in Ridis and
    // disabled in leaveCard.
    static const QStringList kept{QStringLiteral("MaskEdBox36"), QStringLiteral("MaskEdBox14"),
                                  QStringLiteral("MaskEdBox15"), QStringLiteral("MaskEdBox52"),
                                  QStringLiteral("MaskEdBox53"), QStringLiteral("MaskEdBox1")};
    // Fields are picked by object name, so renaming a widget can drop it from this switch. Mask
    // boxes count only when bound to a field, Text boxes only when not read-only, and "Combo" may
    // stand anywhere in the name, as in DBCombo5.
    for (QWidget* w : findChildren<QWidget*>()) {
      const QString name = w->objectName();
      if (name.startsWith(QLatin1String("Mask"))) {
        if (ui::DataField(w).isEmpty() || kept.contains(name)) continue;
      } else if (name.startsWith(QLatin1String("Text"))) {
        if (auto* line = qobject_cast<QLineEdit*>(w); line && line->isReadOnly()) continue;
      } else if (!name.startsWith(QLatin1String("Command")) &&
                 !name.startsWith(QLatin1String("Check")) &&
                 !name.contains(QLatin1String("Combo"))) {
        continue;
      }
      w->setEnabled(enabled);
    }
  });
}

// Enables the list's tools on the list tab and disables them on the card. Tool 10 is never
// touched, and tool 6 is enabled on the list but left as it is on the card.
void frmPrdArt::ElabSSTab() {
  core::runProcedure(QStringLiteral("Sect. ElabSSTab()"), [&] {
    const bool list = SSTab1->Tab() == 0;
    // The customer price lists of every article (13) belong to the list as well.
    for (int id = 0; id <= 13; ++id) {
      if (id == 10 || (id == 6 && !list)) continue;
      if (ui::Tool* t = toolById(id)) t->setEnabled(list);
    }
  });
}

// Shows whether the article's stock covers its needs, and returns true only if the picture was
// drawn. With LivSemaforo at 0 nothing is queried or shown.
bool frmPrdArt::Semaforo_Mngmt(double quantityInProduction) {
  bool drawn = false;
  core::runProcedure(QStringLiteral("Sect. Semaforo_Mngmt()"), [&] {
    if (core::session().LivSemaforo == 0) return;
    ui::Hourglass wait;
    Stoplight->show();
    const db::RecordsetPtr article = DatArticol->recordset();
    const qlonglong number = article->field(QStringLiteral("NUMERO")).Value().toLongLong();
    auto rs = db::Recordset::create();
    rs->Open(QStringLiteral("SELECT SUM(QUANTITA) AS QTA, SUM(ORDINATO) AS ORD, SUM(IMPEGNATO) AS "
                            "IMP FROM ") +
                 docengine::parcelTable(suffix()) + QStringLiteral(" WHERE NUMERO = ") +
                 QString::number(number),
             article->ActiveConnection(), db::adOpenForwardOnly, db::adLockReadOnly);
    double qta = 0, ord = 0, imp = 0;
    if (!rs->eof()) {
      qta = rs->field(QStringLiteral("QTA")).Value().toDouble();
      ord = rs->field(QStringLiteral("ORD")).Value().toDouble();
      imp = rs->field(QStringLiteral("IMP")).Value().toDouble();
    }
    rs->Close();
    const double minimum = article->field(QStringLiteral("SCORTA_MIN")).Value().toDouble();
    // Stock, orders and production count for the article, commitments and minimum stock against
    // it. With 10 in stock, 5 ordered, none in production, 12 committed and a minimum of 5, the
    // level is -2.
    const double level = qta + ord + quantityInProduction - imp - minimum;
    QString picture = QStringLiteral("SLGreen");
    QString tip;
    if (level < 0) {
      // Below zero, the signs decide the colour: -2 from the sums 10, 5 and 12 is yellow, while a
      // stock of -1 would make it red. At zero or above the light is green with no tip.
      const bool negative = qta < 0 || ord < 0 || imp < 0;
      picture = negative ? QStringLiteral("SLRed") : QStringLiteral("SLYellow");
      tip = core::DizionMsg(negative ? 252 : 1017);
    }
    core::ActBarIco(Stoplight, QString(), {picture}, 5);
    ui::SetTag(Stoplight, picture);
    Stoplight->setToolTip(tip);
    drawn = true;
  });
  return drawn;
}

// Clears one classification link after a question, and only while the lock is held. A kind other
// than "Categoria" or "Marca" is handled as the goods group. The fields change in the record only;
// leaving the card is what saves them.
void frmPrdArt::AzzeraLegame(int message, const QString& kind) {
  core::runProcedure(QStringLiteral("Sect. AzzeraLegame()"), [&] {
    if (Bloccato == 0 || !core::ListCard::askMessage(message)) return;
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (kind == QLatin1String("Categoria")) {
      rs->field(QStringLiteral("CODICE_CAT")) = 0;
    } else if (kind == QLatin1String("Marca")) {
      rs->field(QStringLiteral("CODICE_MARC")) = 0;
      rs->field(QStringLiteral("CODICE_MARC1")) = QString();
    } else {
      // The counter-accounts are cleared as the goods-group picker clears them.
      rs->field(QStringLiteral("PCPARTA")) = QVariant();
      rs->field(QStringLiteral("PCPARTV")) = QVariant();
      rs->field(QStringLiteral("CODICE_MRC")) = 0;
      rs->field(QStringLiteral("CODICE_MRC1")) = QString();
    }
  });
}

void frmPrdArt::ApriCodVari() { pickers::ApriSeekCV(this); }

// Opens the purchase window on the same article recordset as the card, together with a small stock
// recordset opened only for this call. The stock recordset has to stay open until exec returns.
void frmPrdArt::ApriAcquisto() {
  const db::RecordsetPtr article = DatArticol->recordset();
  frmSeekAQ w(this);
  db::RecordsetPtr stock = db::Recordset::create();
  {
    // The inner block ends the hourglass before exec, so the wait cursor does not stay on while
    // the user works in the window.
    ui::Hourglass wait;
    w.setWindowTitle(core::DizionMsg(1116) + QStringLiteral(" +++"));
    if (!editableFlag()) ui::SetTag(&w, QStringLiteral("(Sola lettura)"));
    QString format;
    for (ui::MaskEdBox* b :
         {w.MaskEdBox1, w.MaskEdBox3, w.MaskEdBox5, w.MaskEdBox6, w.MaskEdBox8, w.MaskEdBox9,
          w.MaskEdBox10, w.MaskEdBox11, w.MaskEdBox12, w.MaskEdBox13, w.MaskEdBox14})
      core::GestNumDecD(b, format);
    w.DatArticol->setRecordset(article);
    stock->Open(QStringLiteral("SELECT DATA_ULTCR, DATA_ULTSC FROM ") +
                    docengine::stockTable(suffix()) + QStringLiteral(" WHERE NUMERO = ") +
                    db::sql::number(article->field(QStringLiteral("NUMERO")).Value().toLongLong()),
                article->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic);
    w.DatArt->setRecordset(stock);
  }
  w.exec();
  stock->Close();
  w.Form_Unload();
  activateWindow();
}

void frmPrdArt::ApriListCli() {
  frmSeekLC w(this);
  VisListiniCli(0, &w, DatArticol->recordset(), editableFlag());
}

void frmPrdArt::ApriSituazione() {
  const db::RecordsetPtr rs = DatArticol->recordset();
  SeekSt(QString(), suffix(), rs->field(QStringLiteral("NUMERO")).Value().toLongLong(), rs, this);
}

// The variant without an article: mode 1 and an empty recordset, and editable whatever the card
// shows. ApriListCli passes mode 0 with the current article.
void frmPrdArt::ApriListiniClienti() {
  frmSeekLC w(this);
  VisListiniCli(1, &w, db::RecordsetPtr(), true);
}

// Lays out the price block for the chosen mode and page, then rebinds and recalculates. With
// markup only the first price box stays visible, because all five rows start from that one price.
void frmPrdArt::VScroll2_Change() {
  core::runProcedure(QStringLiteral("Sect. VScroll2_Change()"), [&] {
    ui::Hourglass wait;
    const bool markup = markupView();
    Label83->setText(core::DizionMsg(markup ? 794 : 1114));
    Label17->setText(core::DizionMsg(markup ? 1117 : 797));
    ui::SetLeft(Label17, markup ? 5960 : 4365);
    priceBox[0]->setVisible(true);
    const bool page1 = VScroll2->value() == 1;
    Label3->setText(core::DizionMsg(page1 ? 798 : 799));
    // Scroll value 1 selects the columns from base 10, any other value those from base 30.
    // enterCard uses the same rule.
    ElabVScroll2(page1 ? 10 : 30);
    priceBox[0]->setToolTip(markup ? core::DizionMsg(800) : QString());
    for (size_t r = 0; r < 5; ++r) {
      if (r > 0) priceBox[r]->setVisible(!markup);
      firstBox[r]->setVisible(!markup);
      secondBox[r]->setVisible(!markup);
    }
    Ridis();
  });
}

void frmPrdArt::ElabVScroll2(int base) {
  core::runProcedure(QStringLiteral("Sect. ElabVScroll2()"), [&] {
    const bool markup = markupView();
    const SlotColumns c = slotColumns(markup, base);
    // The field name is kept in two places: Ridis reads it from the box, while the live binding
    // moves the data. Changing only one would make the totals follow a different field from the
    // one on screen.
    auto bindTo = [](ui::MaskEdBox* b, const QString& field) {
      ui::SetDataField(b, field);
      if (ui::FieldBinding* binding = ui::FieldBinding::of(b)) binding->setDataField(field);
    };
    for (size_t r = 0; r < 5; ++r) {
      // With markup the hidden boxes keep their old fields; this does no harm to the totals, as
      // Ridis does not read them in that mode.
      if (!markup || r == 0) bindTo(priceBox[r], c.price[r]);
      if (!markup) {
        bindTo(firstBox[r], c.first[r]);
        bindTo(secondBox[r], c.second[r]);
      }
      bindTo(fourthBox[r], c.fourth[r]);
    }
    // The box can be used only in discount mode and only while the article is locked.
    MaskEdBox33->setEnabled(!markup && Bloccato != 0);
  });
}

// Works out the net price and the price with VAT for the five rows and writes them as text;
// nothing goes back to the record. Without a row, rate and prices are all 0.
void frmPrdArt::Ridis() {
  core::runProcedure(QStringLiteral("Sect. Ridis()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    const double rate = onRow(rs) ? rs->field(QStringLiteral("PERC_IV1")).Value().toDouble() : 0.0;
    const bool markup = markupView();
    const double base = boxNumber(rs, priceBox[0]);
    for (size_t r = 0; r < 5; ++r) {
      // With markup every row applies its own fourth box to the same base price; otherwise each
      // row discounts its own price by its three boxes.
      const double net = markup
                             ? markedUp(base, boxNumber(rs, fourthBox[r]))
                             : discounted(boxNumber(rs, priceBox[r]), boxNumber(rs, firstBox[r]),
                                          boxNumber(rs, secondBox[r]), boxNumber(rs, fourthBox[r]));
      netBox[r]->setText(amountText(net));
      vatBox[r]->setText(amountText(withVat(net, rate)));
    }
    if (core::session().UtService) MaskEdBox36->setEnabled(true);
  });
}

}  // namespace articles
