/*
 * Builds the article's property sheet, loads it, and writes edits back into the recordset shared
 * with the article window. ApriPrdArtVR translates the lists, opens the two lookup tables,
 * attaches the recordset and runs the window modally. Most boxes are bound to their column in the
 * constructor; the combos, the two flag check boxes and the description box are not, so activate()
 * and Combo6_Click() fill them and signal handlers store them. Column edits stay pending in the
 * shared recordset, since Update is called here only on tbLingArt rows. editable_ guards the
 * handlers that write, so a read-only opening changes no data.
 */
#include "articles/frmPrdArtVR.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <tuple>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "articles/subwindows.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "core/windows/windows.h"
#include "docdialogs/dblist.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/storeditems.h"
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

bool flagSet(const QVariant& value) {
  return !value.isNull() && value.toString().trimmed() != QLatin1String("0") &&
         !value.toString().trimmed().isEmpty() && value.toDouble() != 0;
}

// The language codes of the entries of Combo6 after "Default".
const char* const kLanguageCodes[] = {"GR", "F", "D", "S"};

}  // namespace

frmPrdArtVR::frmPrdArtVR(QWidget* parent)
    : ArticleSheet(parent, QStringLiteral("frmPrdArtVR"),
                   QStringLiteral("Proprietà, Package, U.M.")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBarPrc = addPrintExitBar(layout, QStringLiteral("ActiveBarPrc"));
  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatMat = new db::DataControl(this, QStringLiteral("DatMat"));
  DatAspM = new db::DataControl(this, QStringLiteral("DatAspM"));
  reportDataErrors(this, {DatArticol, DatMat, DatAspM});

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  int row = 0;
  int column = 0;
  // Adds a caption and its control as a pair of grid columns and wraps after three pairs, when
  // column reaches 6. The label is returned so that callers can keep it and change its caption
  // later.
  auto place = [&](const QString& label, const QString& caption, QWidget* w) {
    QLabel* l = ui::newLabel(this, label, caption);
    grid->addWidget(l, row, column);
    grid->addWidget(w, row, column + 1);
    column += 2;
    if (column >= 6) {
      column = 0;
      ++row;
    }
    return l;
  };
  // Label names are numbered in the order box() and combo() are called: MaskEdBox46 gets Label20,
  // MaskEdBox63 gets Label21. Inserting a call in the middle renames every later label of this
  // series.
  int labels = 20;
  auto box = [&](const char* name, const char* field, const char* caption, const QString& mask,
                 const QString& format, bool number) {
    auto* b = new ui::MaskEdBox(this, QString::fromLatin1(name));
    if (!mask.isEmpty()) b->setMask(mask);
    if (!format.isEmpty()) b->setFormat(format);
    ui::SetDataField(b, QString::fromLatin1(field));
    ui::FieldBinding::bind(b, DatArticol, QString::fromLatin1(field));
    place(QStringLiteral("Label%1").arg(labels++), QString::fromUtf8(caption), b);
    // Boxes collected here get the shared numeric check with fallback "0" further down. The factor
    // box is created with number false because it has its own handler, where 0 is not accepted.
    if (number) numbers_ << b;
    return b;
  };
  // These combos are not bound to a column: activate() selects the stored entry and the activated
  // signal writes the chosen one.
  auto combo = [&](const char* name, const char* caption, const QStringList& items) {
    auto* c = ui::newControl<QComboBox>(this, QString::fromLatin1(name));
    c->addItems(items);
    place(QStringLiteral("Label%1").arg(labels++), QString::fromUtf8(caption), c);
    return c;
  };
  auto text = [&](const char* name, const char* field, const QString& label, const char* caption) {
    auto* t = ui::newControl<QLineEdit>(this, QString::fromLatin1(name));
    ui::SetDataField(t, QString::fromLatin1(field));
    ui::FieldBinding::bind(t, DatArticol, QString::fromLatin1(field));
    return std::pair{t, place(label, QString::fromUtf8(caption), t)};
  };
  const QString unit = QStringLiteral(">&&&&");
  const QString four = QStringLiteral("#,###.###0");
  const QString two = QStringLiteral("#,##0.00");
  const QStringList packages{QStringLiteral("Pezzi"), QStringLiteral("Confezioni"),
                             QStringLiteral("Misto")};
  MaskEdBox46 = box("MaskEdBox46", "UNITA_MIS1", "U.M. Acq.", unit, QString(), false);
  MaskEdBox63 = box("MaskEdBox63", "FATTMOLTP", "Fatt. Molt.", QString(), four, false);
  MaskEdBox62 = box("MaskEdBox62", "UNITA_MIS2", "U.M. Vend.", unit, QString(), false);
  MaskEdBox4 = box("MaskEdBox4", "UNITA_MIS0", "U.M. Ordini Carico", unit, QString(), false);
  Combo1 = combo("Combo1", "Package Carico", packages);
  box("MaskEdBox60", "QTAPACKC", "Q.tà Package Carico", QString(), two, true);
  Combo2 = combo("Combo2", "Package Scarico", packages);
  box("MaskEdBox61", "QTAPACKS", "Q.tà Package Scarico", QString(), two, true);
  box("MaskEdBox1", "QTAPL", "Q.tà P./L.", QString(), QStringLiteral("#,###.#0"), true);
  box("MaskEdBox2", "MINFATT", "Min. Fatturabile", QString(), two, true);
  box("MaskEdBox3", "MINFATTQTA", "Q.tà Min. Fatturabile", QString(), two, true);
  box("MaskEdBox56", "PESONETTO", "Peso Netto/Specifico", QString(), four, true);
  Combo3 = combo("Combo3", "U.M. Peso",
                 {QString(), QStringLiteral("KG."), QStringLiteral("GR."), QStringLiteral("T."),
                  QStringLiteral("LT.")});
  box("MaskEdBox55", "TARA", "Tara/Sfrido", QString(), four, true);
  box("MaskEdBox5", "PESOLORDO", "Peso Lordo", QString(), four, true);
  box("MaskEdBox58", "ALTEZZA", "Altezza", QString(), two, true);
  box("MaskEdBox59", "LARGHEZZA", "Larghezza/Lunghezza", QString(), two, true);
  box("MaskEdBox57", "PROFONDITA", "Profondità", QString(), two, true);
  // The list shows one column of its lookup table and is keyed by another. Its own DataControl
  // supplies the rows, while the binding below ties the chosen key to the article's column.
  DBCombo3 = new docdialogs::DBList(this, QStringLiteral("DBCombo3"), DatMat, QStringLiteral("XXX"),
                                    QStringLiteral("CODICE"));
  DBCombo2 = new docdialogs::DBList(this, QStringLiteral("DBCombo2"), DatAspM,
                                    QStringLiteral("TIPO"), QStringLiteral("CODICE_MER"));
  for (auto [list, field] :
       {std::pair{DBCombo3, "CODICE_MAT"}, std::pair{DBCombo2, "CODICE_MER"}}) {
    ui::SetDataField(list, QString::fromLatin1(field));
    ui::FieldBinding::bind(list, DatArticol, QString::fromLatin1(field));
  }
  place(QStringLiteral("Label7"), QStringLiteral("Materiale"), DBCombo3);
  place(QStringLiteral("Label8"), QStringLiteral("Aspetto"), DBCombo2);
  std::tie(Text1, Label5) = text("Text1", "TRATT_SUP", QStringLiteral("Label5"), "Tratt. Superf.");
  std::tie(Text2, Label6) = text("Text2", "TRATT_TER", QStringLiteral("Label6"), "Tratt. Termico");
  box("MaskEdBox39", "UBICAZ", "Ubicazione", QStringLiteral(">&&&&&&&&"), QString(), false);
  std::tie(Text12, Label12) =
      text("Text12", "GARANZIA", QStringLiteral("Label12"), "Garanzia/Note");
  // The 24 pairs fill rows 0 to 7 and the last one has already moved row to 8, so the check boxes
  // land in row 9 and row 8 stays empty.
  ++row;
  Check1 = new QCheckBox(QStringLiteral("Escl. Calcolo Peso"), this);
  Check1->setObjectName(QStringLiteral("Check1"));
  ui::FieldBinding::bind(Check1, DatArticol, QStringLiteral("ESCLCALCPES"));
  // Unlike Check1, this box and Check2 are left unbound: clearing them must first pass
  // Elab_Check42, and a binding would store the change without asking.
  Check4 = new QCheckBox(QStringLiteral("Distinta Base"), this);
  Check4->setObjectName(QStringLiteral("Check4"));
  Check2 = new QCheckBox(QStringLiteral("Assieme"), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  // Disabled until ApriPrdArtVR decides who may change it.
  Check2->setEnabled(false);
  grid->addWidget(Check1, row, 0, 1, 2);
  grid->addWidget(Check4, row, 2, 1, 2);
  grid->addWidget(Check2, row, 4, 1, 2);
  ++row;
  column = 0;
  Combo6 = ui::newControl<QComboBox>(this, QStringLiteral("Combo6"));
  // The order must match kLanguageCodes, shifted by one for "Default": entry 1 is "GR", entry 4 is
  // "S".
  Combo6->addItems({QStringLiteral("Default"), QStringLiteral("Inglese"),
                    QStringLiteral("Francese"), QStringLiteral("Tedesco"),
                    QStringLiteral("Spagnolo")});
  // Left unbound because it shows either the article's DESCRIZION or a text from tbLingArt,
  // depending on Combo6. It starts disabled since "Default" is display only.
  MaskEdBox38 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox38"));
  MaskEdBox38->setEnabled(false);
  grid->addWidget(Combo6, row, 0);
  grid->addWidget(MaskEdBox38, row, 1, 1, 5);

  core::DizionForm(0, objectName(), this);
  for (ui::MaskEdBox* b : numbers_)
    core::onLostFocus(b, [this, b] {
      // A rejected number sends the focus back to the same box. The editable_ test comes first so
      // that a read-only window neither checks nor holds the focus.
      if (editable_ && core::VerifCampoNum(b, QStringLiteral("0")) != 0) b->setFocus();
    });
  core::onLostFocus(MaskEdBox63, [this] { MaskEdBox63_LostFocus(); });
  // The package and weight-unit lists write the chosen entry.
  for (auto [list, field] : {std::pair{Combo1, "TIPOPACKC"}, std::pair{Combo2, "TIPOPACKS"},
                             std::pair{Combo3, "UNITA_MISP"}})
    connect(list, &QComboBox::activated, this, [this, list, field](int) {
      // The recordset is fetched when the signal arrives, because none is attached yet while the
      // constructor runs. activated fires only for a choice by the user, so the setCurrentIndex()
      // calls in activate() do not write back.
      const db::RecordsetPtr rs = DatArticol->recordset();
      if (editable_ && onRow(rs))
        rs->field(QString::fromLatin1(field)) = ui::currentStored(list).trimmed();
    });
  // Takes the code from the current row of the lookup recordset, so both recordsets must stand on
  // a row; otherwise the choice is ignored.
  connect(DBCombo3, &docdialogs::DBList::entryClicked, this, [this](int) {
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (editable_ && onRow(rs) && onRow(DatMat->recordset()))
      rs->field(QStringLiteral("CODICE_MAT")) =
          DatMat->recordset()->field(QStringLiteral("CODICE")).Value();
  });
  connect(DBCombo2, &docdialogs::DBList::entryClicked, this, [this](int) {
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (editable_ && onRow(rs) && onRow(DatAspM->recordset()))
      rs->field(QStringLiteral("CODICE_MER")) =
          DatAspM->recordset()->field(QStringLiteral("CODICE_MER")).Value();
  });
  // A double click removes the appearance: after message 180 is confirmed the code becomes 0. An
  // empty list has nothing to remove and asks nothing.
  connect(DBCombo2, &docdialogs::DBList::doubleClicked, this, [this] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (!editable_ || DBCombo2->Text().isEmpty() || !onRow(rs)) return;
    if (core::ListCard::askMessage(180)) rs->field(QStringLiteral("CODICE_MER")) = 0;
  });
  for (auto [check, field] : {std::pair{Check4, "DIST"}, std::pair{Check2, "ASSIEME"}})
    connect(check, &QCheckBox::clicked, this, [this, check, field](bool on) {
      core::runProcedure(QStringLiteral("Sect. Elab_Check42()"), [&] {
        Elab_Check42(check, QString::fromLatin1(field));
        const db::RecordsetPtr rs = DatArticol->recordset();
        // When Elab_Check42 has ticked the box again, its state no longer equals the clicked one
        // and nothing is stored. Clearing Check4 on an article with a bill gives on = false but
        // isChecked() = true, so DIST keeps its value.
        if (!editable_ || !onRow(rs) || check->isChecked() != on) return;
        // The two columns hold their flags differently: DIST as the texts "1" and "0", ASSIEME as
        // -1 and 0. flagSet() reads both.
        if (check == Check4)
          rs->field(QStringLiteral("DIST")) = on ? QStringLiteral("1") : QStringLiteral("0");
        else
          rs->field(QStringLiteral("ASSIEME")) = on ? -1 : 0;
      });
    });
  connect(Combo6, &QComboBox::activated, this, [this](int) { Combo6_Click(); });
  // Leaving the box is what saves a translation. ElabDescrLing(2) takes the language from Combo6
  // at that moment, so the index must still be the one the text was loaded for.
  core::onLostFocus(MaskEdBox38, [this] {
    if (Combo6->currentIndex() <= 0 || !editable_) return;
    core::SostApici(MaskEdBox38);
    ElabDescrLing(2);
  });
}

frmPrdArtVR::~frmPrdArtVR() = default;

// Gives an empty code for "Default" (0) and for no selection (-1), which ElabDescrLing takes as
// nothing to do. Index 3, "Tedesco", reads kLanguageCodes[2], "D".
QString frmPrdArtVR::languageCode() const {
  const int index = Combo6->currentIndex();
  return index >= 1 && index <= 4 ? QString::fromLatin1(kLanguageCodes[index - 1]) : QString();
}

void frmPrdArtVR::Combo6_Click() {
  core::runProcedure(QStringLiteral("Sect. Combo6_Click()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    // Back on "Default" the box shows the article's own DESCRIZION and is locked, so that text
    // cannot be edited from this window.
    if (Combo6->currentIndex() <= 0) {
      MaskEdBox38->setText(onRow(rs) ? rs->field(QStringLiteral("DESCRIZION")).Value().toString()
                                     : QString());
      MaskEdBox38->setEnabled(false);
      return;
    }
    MaskEdBox38->setEnabled(editable_);
    // Loading comes before selectAll(), so the whole text, possibly the "*****" placeholder, is
    // selected and typing replaces it.
    ElabDescrLing(1);
    MaskEdBox38->selectAll();
    MaskEdBox38->setFocus();
  });
}

void frmPrdArtVR::ElabDescrLing(int mode) {
  core::runProcedure(QStringLiteral("Sect. ElabDescrLing()"), [&] {
    const db::RecordsetPtr article = DatArticol->recordset();
    const QString code = languageCode();
    if (!onRow(article) || code.isEmpty()) return;
    const QVariant number = article->field(QStringLiteral("NUMERO")).Value();
    auto rs = db::Recordset::create();
    // Looks up the row by article number and language code, on the article's own connection.
    // Keyset and optimistic locking make the result updatable, which both modes need.
    rs->Open(QStringLiteral("SELECT * FROM tbLingArt WHERE NUMERO = ? AND LINGUA = ?"),
             article->ActiveConnection(), db::adOpenKeyset, db::adLockOptimistic, {number, code});
    if (mode == 1) {
      // Only an editable window creates the missing row; a read-only one shows an empty text
      // instead.
      if (rs->eof() && editable_) {
        rs->AddNew();
        rs->field(QStringLiteral("NUMERO")) = number;
        rs->field(QStringLiteral("LINGUA")) = code;
        rs->field(QStringLiteral("DESCRIZIONE")) = QStringLiteral("*****");
        rs->Update();
      }
      // After the Update the recordset stands on the new row, so a first choice displays "*****"
      // through the same read as an existing row.
      MaskEdBox38->setText(rs->eof() ? QString()
                                     : rs->field(QStringLiteral("DESCRIZIONE")).Value().toString());
    } else if (mode == 2 && !rs->eof() && editable_ &&
               MaskEdBox38->text() != rs->field(QStringLiteral("DESCRIZIONE")).Value().toString()) {
      // Reached only if the row exists and the text differs from the stored one, so merely passing
      // through the box causes no write.
      rs->field(QStringLiteral("DESCRIZIONE")) = MaskEdBox38->text();
      rs->Update();
    }
    rs->Close();
  });
}

void frmPrdArtVR::Elab_Check42(QCheckBox* box, const QString& column) {
  const db::RecordsetPtr rs = DatArticol->recordset();
  // Only the clearing of a flag that is set in the record is guarded. Ticking a box, or clearing
  // one whose column is already clear, returns here without a query.
  if (!isVisible() || box->isChecked() || !onRow(rs) || !flagSet(rs->field(column).Value())) return;
  // The same count of tbDist rows under the article's CODICE decides for both flags; with none,
  // the box stays cleared and the caller stores the change.
  QSqlQuery q =
      rs->ActiveConnection()->exec(QStringLiteral("SELECT COUNT(*) FROM tbDist WHERE CODICE = ?"),
                                   {rs->field(QStringLiteral("CODICE")).Value()});
  if (!q.next() || q.value(0).toLongLong() == 0) return;
  // Releases the result before the message box, which waits for the user.
  q.finish();
  ui::Dialogs::msgBox(
      core::DizionMsg(184) + QStringLiteral("\n\n[") + core::DizionMsg(1296) + QStringLiteral("]"),
      ui::vbInformation);
  // setChecked() does not emit clicked, so ticking the box again does not start this guard a
  // second time.
  box->setChecked(true);
}

void frmPrdArtVR::MaskEdBox63_LostFocus() {
  // A disabled box belongs to a bill of materials, whose factor is shown as 0; without this test
  // that 0 would be replaced by 1.
  if (!editable_ || !MaskEdBox63->isEnabled()) return;
  if (core::VerifCampoNum(MaskEdBox63, QStringLiteral("1")) != 0) {
    MaskEdBox63->setFocus();
    return;
  }
  const db::RecordsetPtr rs = DatArticol->recordset();
  // The test reads the field and not the box, so it relies on the binding having passed on the
  // typed value. A null column also converts to 0 and is corrected.
  if (!onRow(rs) || rs->field(QStringLiteral("FATTMOLTP")).Value().toDouble() != 0) return;
  core::ListCard::showMessage(155);
  // Field and box are both set, so the record already holds 1 while the user is sent back to
  // choose another factor.
  rs->field(QStringLiteral("FATTMOLTP")) = 1;
  MaskEdBox63->setText(QStringLiteral("1"));
  MaskEdBox63->selectAll();
  MaskEdBox63->setFocus();
}

void frmPrdArtVR::setEditable(bool editable) {
  editable_ = editable;
  // Works in one direction: true only sets the flag, and controls closed by an earlier false are
  // not enabled again here.
  if (editable) return;
  closeEditors(this, ActiveBarPrc->band(core::kBand)->widget());
}

// Loads the controls that have no binding. Without a current row they stay as they are.
void frmPrdArtVR::activate() {
  core::runProcedure(QStringLiteral("Sect. Form_Activate()"), [&] {
    const db::RecordsetPtr rs = DatArticol->recordset();
    if (!onRow(rs)) return;
    for (auto [list, field, category] :
         {std::tuple{Combo1, "TIPOPACKC", 155}, std::tuple{Combo2, "TIPOPACKS", 155},
          std::tuple{Combo3, "UNITA_MISP", 150}}) {
      const QString value = rs->field(QString::fromLatin1(field)).Value().toString().trimmed();
      // The category numbers must be those ApriPrdArtVR passes to DizionCmbBx for the same lists,
      // 155 for packages and 150 for the weight unit.
      int index = core::FindCoded(list, category, value);
      // A stored value with no matching entry is appended and selected, so it remains visible. A
      // blank value without a match leaves index -1, an empty selection.
      if (index < 0 && !value.isEmpty()) {
        ui::addStoredItem(list, value, value);
        index = list->count() - 1;
      }
      list->setCurrentIndex(index);
    }
    // setChecked() emits no clicked signal, so loading the flags neither writes to the record nor
    // runs the guard.
    Check4->setChecked(flagSet(rs->field(QStringLiteral("DIST")).Value()));
    Check2->setChecked(flagSet(rs->field(QStringLiteral("ASSIEME")).Value()));
    // Skipped while a language is chosen, otherwise a new activation would replace the translation
    // on screen with the article's own description.
    if (Combo6->currentIndex() <= 0)
      MaskEdBox38->setText(rs->field(QStringLiteral("DESCRIZION")).Value().toString());
    if (flagSet(rs->field(QStringLiteral("DIST")).Value())) {
      // A bill of materials has no factor: stored as 0 only where the article may be edited.
      if (editable_ && rs->field(QStringLiteral("FATTMOLTP")).Value().toDouble() != 0)
        rs->field(QStringLiteral("FATTMOLTP")) = 0;
      MaskEdBox63->setText(QStringLiteral("0"));
      MaskEdBox63->setEnabled(false);
    } else {
      // Follows MaskEdBox46, which stands for the state of the ordinary boxes: if the window was
      // closed for editing, the factor is not opened again.
      MaskEdBox63->setEnabled(MaskEdBox46->isEnabled());
    }
    // Must come last, after the lines above that enable or disable controls, so that a read-only
    // window ends up closed.
    setEditable(editable_);
  });
}

void frmPrdArtVR::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    // Escape is consumed in both cases, but while the description is being edited it does not
    // close the window, so the text is not abandoned by a stray key.
    if (!MaskEdBox38->hasFocus()) hide();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

void frmPrdArtVR::closeEvent(QCloseEvent* event) {
  if (isVisible()) {
    // The language text being edited is saved first; the close box then hides the window.
    event->ignore();
    if (MaskEdBox38->hasFocus()) {
      // Moving the focus runs the lost-focus handler that stores the translation. This close
      // request ends here, with the window still open; the next one hides it.
      focusNextChild();
      return;
    }
    hide();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

// Returns -1 without an article or when a lookup table cannot be opened, and 0 once the window has
// been shown, whatever the user did in it.
int ApriPrdArtVR(frmPrdArt* article, bool editable) {
  if (!article) return -1;
  const core::Session& s = core::session();
  frmPrdArtVR w(article);
  {
    // The inner block ends the hourglass before exec(), so the pointer is normal while the user
    // works.
    ui::Hourglass wait;
    w.setWindowTitle(core::DizionMsg(1301));
    core::DizionCmbBx(150, 1, w.Combo3);
    core::DizionCmbBx(91, 1, w.Combo6);
    w.Combo6->setCurrentIndex(0);
    core::DizionCmbBx(155, 1, w.Combo1);
    core::DizionCmbBx(155, 1, w.Combo2);
    const db::RecordsetPtr rs = article->DatArticol->recordset();
    w.Check4->setToolTip(core::DizionMsg(
        onRow(rs) && flagSet(rs->field(QStringLiteral("ASSIEME")).Value()) ? 1296 : 1295));
    // "Assieme" is the SERVICE user's, and only where the article may be edited.
    w.Check2->setEnabled(editable && s.UtService);
    // The company's own captions replace the default ones only when they are not empty.
    if (!s.GaranzNote.isEmpty()) w.Label12->setText(s.GaranzNote);
    if (!s.TrattSup.isEmpty()) w.Label5->setText(s.TrattSup);
    if (!s.TrattTer.isEmpty()) w.Label6->setText(s.TrattTer);
    db::ConnectionPtr cn;
    db::RecordsetPtr opened;
    const QString varie = s.PathAltro + QStringLiteral("VARIE.mdf");
    if (core::ApriDBAdo(&w, w.DatAspM, varie,
                        QStringLiteral("SELECT * FROM tbAspMerc ORDER BY TIPO"), cn, opened) != 0 ||
        core::ApriDBAdo(&w, w.DatMat, varie,
                        QStringLiteral("SELECT * FROM tbMateriali ORDER BY XXX"), cn, opened) != 0)
      return -1;
    // Attached only after both lookup lists have opened, so a failure above returns without the
    // window ever touching the article's record.
    w.DatArticol->setRecordset(rs);
    w.setEditable(editable);
  }
  w.exec();
  // Closing only hides the window, so the unload step has to be called explicitly here.
  w.Form_Unload();
  return 0;
}

void registerPropertiesWindow() {
  core::registerWindow<frmPrdArtVR>(QStringLiteral("frmPrdArtVR"));
  // A missing or wrong first argument turns into a null article, which ApriPrdArtVR answers with
  // -1; the opener drops that result.
  core::registerOpener(QStringLiteral("ApriPrdArtVR"), [](QVariantList& args) {
    ApriPrdArtVR(qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>()), args.value(1).toBool());
  });
}

}  // namespace articles
