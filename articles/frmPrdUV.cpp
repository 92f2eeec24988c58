/*
 * Builds a dialog that lists past sale rows in a grid and describes the current row in labels
 * under it. The constructor wires the controls so that a completed move of DatUV_ leads to
 * VisDati, which looks up the row's customer and payment and adapts the price columns. The dialog
 * is left by hiding it: choose keeps its Tag, leave empties it, and whoever ran the window tells
 * the two apart by that. The opener registered at the end keeps the window on its stack, lets
 * pickers::ElabArtMgUPV drive it and hands two arguments back.
 */
#include "articles/frmPrdUV.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/formaperti.h"
#include "core/windows/forms.h"
#include "core/windows/grids.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/datagrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Source of one grid column. An empty format means that the constructor sets no number format on
// it.
struct SaleColumn {
  const char* field;
  const char* caption;
  const char* format;
};
// The order is fixed by use: the constructor and VisDati address columns by position, with 3 and 4
// for price and first percentage, 5 and 6 for the further discounts, 7 to 9 for the factors and 15
// for the purchase price. A column added in the middle shifts those numbers. Captions hold
// accented letters and are read as UTF-8.
const SaleColumn kSaleColumns[] = {{"CODICE", "Codice", ""},
                                   {"DESCRIZION", "Descrizione", ""},
                                   {"UNITA_MIS1", "U.M.", ""},
                                   {"PREZZ_LIST", "Listino", "#,###.#0"},
                                   {"SCON_RICAR", "Sc.%", "#0.00"},
                                   {"SCONTO1", "2°Sc.%", "#0.00"},
                                   {"SCONTO2", "3°Sc.%", "#0.00"},
                                   {"FATMLT1", "F.M.", "#0.00"},
                                   {"FATMLT2", "2° F.M.", "#0.00"},
                                   {"FATMLT3", "3° F.M.", "#0.00"},
                                   {"PREZZ_VEND", "Totale", "#,###.#0"},
                                   {"QUANTITA", "Q.tà", "#,###.#0"},
                                   {"VAR", "Variante 1", ""},
                                   {"VAR1", "Variante 2", ""},
                                   {"DATA", "Data", ""},
                                   {"PREZZ_ORIG", "Acquisto", "#,###.#0"}};

// The position of a name becomes the tool's id, and the name itself is the key used for icons,
// lookups and clicks, so renaming a tool means changing those strings too.
const char* const kSaleTools[] = {
    "Cancella", "Scarica", "Scarica Corrisp.", "Ins. Nomin.", "Uscita", "Stampa", "Aiuto"};

// Null and blank text both count as absent. A zero counts as present, because its text is "0".
bool present(const QVariant& v) { return !v.isNull() && !v.toString().trimmed().isEmpty(); }

// Cuts before trimming, so leading blanks use up part of the length: "  Roma" cut to 4 gives "Ro".
// A null value gives an empty text.
QString firstTrimmed(const QVariant& v, int length) { return v.toString().left(length).trimmed(); }

}  // namespace

frmPrdUV::frmPrdUV(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmPrdUV"),
                           QStringLiteral("Ultimi Prezzi di Vendita")) {
  // The same 11800 by 6600 design size is passed to RidimFinest in resizeEvent, so the two places
  // must change together.
  resize(ui::TwipsToPixelsX(11800, this), ui::TwipsToPixelsY(6600, this));
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc_ = new ui::ToolBands(this, layout, QStringLiteral("ActiveBarPrc"));
  ui::Band* band = ActiveBarPrc_->addBand(core::kBand, ui::BandKind::ToolBar);
  int id = 0;
  for (const char* t : kSaleTools) {
    const QString name = QString::fromUtf8(t);
    band->addTool(name, {.caption = name,
                         .id = id++,
                         .toolTip = name == QLatin1String("Uscita") ? QStringLiteral("Uscita (Esc)")
                                                                    : QString()});
  }
  // The band name is ignored because the window has a single band.
  connect(ActiveBarPrc_, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& name) { toolClick(name); });

  auto* searches = new QHBoxLayout;
  MaskEdBox52_ = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox52"));
  MaskEdBox52_->setToolTip(QStringLiteral("Ricerca per Codice"));
  MaskEdBox53_ = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox53"));
  MaskEdBox53_->setToolTip(QStringLiteral("Ricerca per Descrizione"));
  MaskEdBox1_ = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox1"));
  MaskEdBox2_ = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox2"));
  for (ui::MaskEdBox* b : {MaskEdBox52_, MaskEdBox53_, MaskEdBox1_, MaskEdBox2_})
    searches->addWidget(b);
  searches->addStretch(1);
  layout->addLayout(searches);

  DatUV_ = new db::DataControl(this, QStringLiteral("DatUV"));
  DatCF_ = new db::DataControl(this, QStringLiteral("DatCF"));
  DatPagam_ = new db::DataControl(this, QStringLiteral("DatPagam"));
  // The showBox flag arrives by reference, so a change made to it while the error is handled is
  // seen by the data control.
  for (db::DataControl* d : {DatUV_, DatCF_, DatPagam_})
    connect(d, &db::DataControl::error, this,
            [](int number, const QString& description, bool& showBox) {
              core::DataErrorBox(number, description, showBox);
            });

  GridUV_ = new ui::DataGrid(this, QStringLiteral("GridUV"));
  for (int i = 0; i < int(std::size(kSaleColumns)); ++i) {
    GridUV_->Columns().Add(i).setDataField(QString::fromLatin1(kSaleColumns[i].field));
    GridUV_->Columns()[i].setCaption(QString::fromUtf8(kSaleColumns[i].caption));
    // The test looks at the first character, which is the terminating zero for an empty format.
    if (*kSaleColumns[i].format)
      GridUV_->Columns()[i].setNumberFormat(QString::fromLatin1(kSaleColumns[i].format));
  }
  // The factors are shown when the installation uses them (the opener decides).
  for (int i = 7; i <= 9; ++i) GridUV_->Columns()[i].setVisible(false);
  GridUV_->setDataSource(DatUV_);
  GridUV_->setAllowUpdate(false);
  // With the focus in the grid the keys arrive here before the dialog's keyPressEvent, so Esc (27)
  // needs its own handling. The key code is a reference; setting it to 0 drops the key before the
  // window is left.
  GridUV_->setKeyPressHook([this](int& keyAscii) {
    if (keyAscii == 27) {
      keyAscii = 0;
      leave();
      return;
    }
    core::VerifGrid(GridUV_, keyAscii);
  });
  connect(GridUV_, &ui::DataGrid::error, this, [](int number, const QString& description) {
    // Error 7007 is dropped without a message; other grid errors are reported.
    if (number == 7007) return;
    bool showBox = true;
    core::DataErrorBox(number, description, showBox);
  });
  // The grid is a Qt scroll area, whose mouse events go to its viewport, so the hook has to sit
  // there and not on the grid itself.
  core::onMouseUp(GridUV_->viewport(),
                  [this](int button, int shift) { core::AdoGCMouse(DatUV_, button, shift); });
  // A double click chooses a row just when the "Cancella" tool is visible. Hiding that tool is
  // therefore enough to make the list one for consultation.
  connect(GridUV_, &QAbstractItemView::doubleClicked, this, [this] {
    ui::Tool* chooser = ActiveBarPrc_->tool(core::kBand, QStringLiteral("Cancella"));
    if (chooser->visible()) choose();
  });
  // A non-empty Tag on the grid suspends VisDati, and with it the customer and payment queries
  // that a move would cost. AdoNumRec runs in both cases.
  connect(DatUV_, &db::DataControl::moveComplete, this, [this](int reason) {
    core::AdoNumRec(DatUV_, reason);
    if (ui::Tag(GridUV_).isEmpty()) VisDati();
  });
  layout->addWidget(GridUV_, 1);

  Frame1 = new QWidget(this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* frame = new QHBoxLayout(Frame1);
  auto* labels = new QVBoxLayout;
  Label1 = ui::newLabel(Frame1, QStringLiteral("Label1"), QString());
  Label2 = ui::newLabel(Frame1, QStringLiteral("Label2"), QString());
  Label3 = ui::newLabel(Frame1, QStringLiteral("Label3"), QString());
  Label4 = ui::newLabel(Frame1, QStringLiteral("Label4"), QString());
  Label6 = ui::newLabel(Frame1, QStringLiteral("Label6"), QString());
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label6}) labels->addWidget(l);
  frame->addLayout(labels, 1);
  Image1 = ui::newControl<QLabel>(Frame1, QStringLiteral("Image1"));
  frame->addWidget(Image1);
  layout->addWidget(Frame1);

  // The adjustments that depend on the session come last, since they work on tools, columns and
  // search boxes that must already exist.
  core::runProcedure(QStringLiteral("Sect. Form_Load()"), [&] {
    core::DizionForm(0, objectName(), this);
    const core::Session& s = core::session();
    if (s.IsoPaese != QLatin1String("IT")) core::InsTextTTT(MaskEdBox52_->toolTip(), MaskEdBox53_);
    core::ActBarIco(ActiveBarPrc_, core::kBand,
                    {QStringLiteral("Cancella,Delete"), QStringLiteral("Scarica,Download")}, 2);
    core::ActBarIco(
        ActiveBarPrc_, core::kBand,
        {QStringLiteral("Scarica Corrisp.,Select"), QStringLiteral("Ins. Nomin.,Legend"),
         QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")},
        0);
    core::ActBarIco(ActiveBarPrc_, core::kBand, {QStringLiteral("Ins. Nomin.,Customer")}, 1);
    // The configured widths of codes and descriptions, the search boxes following them.
    if (s.DimCod > 0) {
      // The old width is kept so that the second box can shift by the difference: a box at x 200
      // moves to 230 when the first grows from 100 to 130 pixels.
      const int before = MaskEdBox52_->width();
      // The column takes DimCod as it stands, while the search box needs it converted from twips
      // to pixels; at 96 dpi 1500 twips are 100 pixels.
      GridUV_->Columns()[0].setWidth(s.DimCod);
      MaskEdBox52_->setFixedWidth(ui::TwipsToPixelsX(s.DimCod, this));
      MaskEdBox53_->move(MaskEdBox53_->x() + MaskEdBox52_->width() - before, MaskEdBox53_->y());
    }
    if (s.DimDes > 0) {
      GridUV_->Columns()[1].setWidth(s.DimDes);
      MaskEdBox53_->setFixedWidth(ui::TwipsToPixelsX(s.DimDes, this));
    }
    core::ApplyGridFonts(GridUV_);
  });
}

frmPrdUV::~frmPrdUV() = default;

// The labels are emptied before anything else, so a row without customer or payment, or no row at
// all, does not keep the text of the row before. The customer and payment lookups run through
// their own data controls and leave the position of DatUV_ alone.
void frmPrdUV::VisDati() {
  for (QLabel* l : {Label1, Label2, Label3, Label4, Label6}) l->clear();
  const db::RecordsetPtr rs = DatUV_->recordset();
  // Without a current row the method stops here, and the column captions stay as the last row set
  // them.
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
  core::runProcedure(QStringLiteral("Sect. VisDati()"), [&] {
    db::Recordset& r = *rs;
    // A null code converts to 0 and skips the lookup. Since the value is an integer, only digits
    // can enter the SQL text; the payment code below is treated the same way.
    const qlonglong customer = r(QStringLiteral("X_CODICE_CF")).Value().toLongLong();
    if (customer > 0) {
      QString condition = QStringLiteral(
                              "SELECT NOMINATIVO, CAP, INDIRIZZO, LOCALITA, PROVINCIA, PERS_RIF, "
                              "TELEFONO FROM tbClienti WHERE Codice = ") +
                          QString::number(customer);
      QString order;
      core::QueryDB2(DatCF_, QString(), condition, order);
      const db::RecordsetPtr cf = DatCF_->recordset();
      if (cf && !cf->eof()) {
        db::Recordset& c = *cf;
        Label1->setText(c(QStringLiteral("NOMINATIVO")).Value().toString());
        // Parts that are null are left out together with their separator. CAP 20100, INDIRIZZO
        // "Via Roma 1", LOCALITA "Milano" and PROVINCIA "MI" give "20100 Via Roma 1 Milano (MI)".
        QString address;
        if (!c(QStringLiteral("CAP")).Value().isNull())
          address += c(QStringLiteral("CAP")).Value().toString().trimmed() + QLatin1Char(' ');
        if (!c(QStringLiteral("INDIRIZZO")).Value().isNull())
          address += firstTrimmed(c(QStringLiteral("INDIRIZZO")).Value(), 20) + QLatin1Char(' ');
        if (!c(QStringLiteral("LOCALITA")).Value().isNull())
          address += firstTrimmed(c(QStringLiteral("LOCALITA")).Value(), 20);
        if (present(c(QStringLiteral("PROVINCIA")).Value()))
          address += QStringLiteral(" (") +
                     c(QStringLiteral("PROVINCIA")).Value().toString().trimmed() + QLatin1Char(')');
        Label2->setText(address);
        QString contact = firstTrimmed(c(QStringLiteral("PERS_RIF")).Value(), 20);
        if (present(c(QStringLiteral("TELEFONO")).Value()))
          contact +=
              QStringLiteral(" - ") + firstTrimmed(c(QStringLiteral("TELEFONO")).Value(), 15);
        Label3->setText(contact);
      }
    }
    const qlonglong payment = r(QStringLiteral("CODICE_PAG")).Value().toLongLong();
    if (payment > 0) {
      QString condition =
          QStringLiteral("SELECT TIPO FROM tbPagam WHERE Codice_Pag = ") + QString::number(payment);
      QString order;
      core::QueryDB2(DatPagam_, QString(), condition, order);
      const db::RecordsetPtr pg = DatPagam_->recordset();
      if (pg && !pg->eof()) Label6->setText(pg->field(QStringLiteral("TIPO")).Value().toString());
    }
    QString document;
    const QVariant kind = r(QStringLiteral("TIPODOC")).Value();
    // Number and date are shown only along with a document type. The operator is added
    // independently, so the label can hold the operator alone.
    if (present(kind)) {
      document = core::DizionMsg(1015) + QLatin1Char(' ') + kind.toString() + QStringLiteral("  ") +
                 core::DizionMsg(952) + QLatin1Char(' ') +
                 r(QStringLiteral("NUMDOC")).Value().toString().trimmed();
      const QVariant date = r(QStringLiteral("DATA")).Value();
      if (present(date)) document += QStringLiteral(" - ") + date.toString();
    }
    const QVariant op = r(QStringLiteral("OPERATORE")).Value();
    if (!op.isNull()) document += QStringLiteral(" (") + op.toString() + QLatin1Char(')');
    Label4->setText(document);

    ui::DataGridColumns& c = GridUV_->Columns();
    // This shows the second and third discount for the moment; the branch for RICARSCON equal to 0
    // below hides them again. They end up shown by this method just for rows with RICARSCON set
    // while NoSconti is off.
    if (!core::session().NoSconti) {
      c[5].setVisible(true);
      c[6].setVisible(true);
    }
    // RICARSCON picks the pricing mode of the row. Non-zero takes captions 1114 and 1115 and shows
    // the purchase price; zero takes 1116 and 1117 and hides the further discounts.
    if (r(QStringLiteral("RICARSCON")).Value().toInt() != 0) {
      c[3].setCaption(core::DizionMsg(1114));
      c[4].setCaption(core::DizionMsg(1115));
      c[15].setVisible(true);
    } else {
      c[3].setCaption(core::DizionMsg(1116));
      c[4].setCaption(core::DizionMsg(1117));
      c[5].setVisible(false);
      c[6].setVisible(false);
    }
  });
}

// Hiding a QDialog ends its exec loop, so the caller gets control back while the window and its
// current row still exist and can be read.
void frmPrdUV::choose() { hide(); }

// The empty Tag is the one difference from choose, as both hide the window.
void frmPrdUV::leave() {
  ui::SetTag(this, QString());
  hide();
}

void frmPrdUV::toolClick(const QString& name) {
  // Leaving is handled before the tool and the grid are disabled, as it needs no waiting state and
  // nothing to restore.
  if (name == QLatin1String("Uscita")) {
    leave();
    return;
  }
  // While a tool runs, the tool and the grid wait for it.
  ui::Tool* t = ActiveBarPrc_->tool(core::kBand, name);
  t->setEnabled(false);
  GridUV_->setEnabled(false);
  // The disabled grid cannot hold the focus, so it is parked on the toolbar.
  ActiveBarPrc_->band(core::kBand)->widget()->setFocus();
  core::runTool(name, {{"Cancella", [this] { choose(); }}},
                QStringLiteral("Sect. ActiveBarPrc_ToolClick()"));
  // This also runs after choose has hidden the window, so the grid and the tool are usable if it
  // is shown again.
  t->setEnabled(true);
  GridUV_->setEnabled(true);
}

// Esc is taken before the base class sees it: QDialog would reject the dialog by itself, without
// passing through leave, and the Tag would stay set.
void frmPrdUV::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    leave();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmPrdUV::closeEvent(QCloseEvent* event) {
  // The close box is refused: "Uscita" and Esc leave the window.
  if (isVisible()) {
    event->ignore();
    return;
  }
  // Reached once the window is hidden, so a close coming from code after choose or leave goes
  // through.
  core::DesignedWindow::closeEvent(event);
}

void frmPrdUV::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  core::RidimFinest(this, 11800, 6600, false, GridUV_, DatUV_, 320, 2400, nullptr, nullptr, 0, 0);
  // Set after RidimFinest has run, so that the details frame follows the grid's new width.
  Frame1->setFixedWidth(GridUV_->width());
}

// Takes the window out of the register of open forms, so that a lookup under this key cannot
// return a pointer to a destroyed window.
void frmPrdUV::unload() { core::formAperti().discard(QStringLiteral("Centocinqua"), this); }

void registerLastSalesWindow() {
  core::registerWindow<frmPrdUV>(QStringLiteral("frmPrdUV"));
  core::registerOpener(QStringLiteral("ElabArtMgUPV"), [](QVariantList& args) {
    // QVariantList::value gives an empty variant for a missing position, so a short argument list
    // means mode 0, no parent, markup false and lock flag 0.
    int mode = args.value(0).toInt();
    auto* caller = qobject_cast<QWidget*>(args.value(1).value<QObject*>());
    const bool markup = args.value(2).toBool();
    int lockFlag = args.value(3).toInt();
    // The window lives on the stack and dies with its data controls at the end of this function.
    // Form_Unload has to run before that, while the window is still whole.
    frmPrdUV w(caller);
    pickers::ElabArtMgUPV(w, mode, caller, markup, lockFlag);
    w.Form_Unload();
    // Mode and lock flag go to the picker as local variables and are copied back afterwards. The
    // size tests are needed because operator[] must not be used past the end of the list.
    if (args.size() > 0) args[0] = mode;
    if (args.size() > 3) args[3] = lockFlag;
  });
}

}  // namespace articles
