/*
 * Shows the drawing data of an article in a modal sheet whose controls are bound to the article
 * window's own recordset. The constructor binds the controls by column name while DatArticol is
 * still empty; the opener then loads the sub-categories into DatCateg, attaches the article's
 * recordset and sets the editable flag before running the sheet. Changes therefore land in the
 * caller's current row, and nothing here stores them. The flag editable_ guards the two
 * sub-category actions, which write to the row directly.
 */
#include "articles/frmProdArtDis.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "articles/subwindows.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/procedure.h"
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
#include "platform/ui/toolbands.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

frmProdArtDis::frmProdArtDis(QWidget* parent)
    : ArticleSheet(parent, QStringLiteral("frmProdArtDis"), QStringLiteral("Scheda Disegno")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = addPrintExitBar(layout, QStringLiteral("ActiveBar31"));
  DatArticol = new db::DataControl(this, QStringLiteral("DatArticol"));
  DatCateg = new db::DataControl(this, QStringLiteral("DatCateg"));
  reportDataErrors(this, {DatArticol, DatCateg});

  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  // Creates a box bound to one article column. A length of 5 gives the mask >&&&&&, upper case
  // with five character places; length 0 leaves the box without a mask.
  auto box = [&](const char* name, const char* field, int length) {
    auto* b = new ui::MaskEdBox(this, QString::fromLatin1(name));
    if (length > 0) b->setMask(QStringLiteral(">") + QString(length, QLatin1Char('&')));
    ui::SetDataField(b, QString::fromLatin1(field));
    ui::FieldBinding::bind(b, DatArticol, QString::fromLatin1(field));
    return b;
  };
  Label1 = ui::newLabel(this, QStringLiteral("Label1"),
                        QStringLiteral("Codice Disegno, Speciale, Variante"));
  MaskEdBox36 = box("MaskEdBox36", "CODDS", 15);
  MaskEdBox1 = box("MaskEdBox1", "CODDSSP", 5);
  MaskEdBox2 = box("MaskEdBox2", "CODDSVR", 5);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(MaskEdBox36, 0, 1);
  grid->addWidget(MaskEdBox1, 0, 2);
  grid->addWidget(MaskEdBox2, 0, 3);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label3"), QStringLiteral("(Revisione A, B, C ...)")), 1,
      0);
  grid->addWidget(box("MaskEdBox12", "REVV", 0), 1, 1);
  grid->addWidget(
      ui::newLabel(this, QStringLiteral("Label4"), QStringLiteral("(Normale, Pericolosa, ...)")), 2,
      0);
  grid->addWidget(box("MaskEdBox116", "NATMER", 0), 2, 1, 1, 3);
  // Both lists draw on DatCateg, so one query serves the two of them, and they also share its
  // current row.
  DBCombo5 = new docdialogs::DBList(this, QStringLiteral("DBCombo5"), DatCateg,
                                    QStringLiteral("XXX"), QStringLiteral("CODICE"));
  DBCombo55 = new docdialogs::DBList(this, QStringLiteral("DBCombo55"), DatCateg,
                                     QStringLiteral("XXX"), QStringLiteral("CODICE"));
  grid->addWidget(ui::newLabel(this, QStringLiteral("Label5"), QStringLiteral("Sottocategorie")), 3,
                  0);
  grid->addWidget(DBCombo5, 3, 1);
  grid->addWidget(DBCombo55, 3, 2, 1, 2);
  Label2 = ui::newLabel(this, QStringLiteral("Label2"),
                        QStringLiteral("Codice Materia Prima (Tecn. 4.0)"));
  grid->addWidget(Label2, 4, 0);
  grid->addWidget(box("MaskEdBox3", "CODMP", 21), 4, 1, 1, 3);
  grid->addWidget(box("MaskEdBox4", "CODMP1", 21), 5, 1, 1, 3);
  Check2 = new QCheckBox(QStringLiteral("Pezzo di ricambio"), this);
  Check2->setObjectName(QStringLiteral("Check2"));
  ui::FieldBinding::bind(Check2, DatArticol, QStringLiteral("CODSPARE"));
  grid->addWidget(Check2, 6, 0);

  for (auto [list, field] :
       {std::pair{DBCombo5, "CODICE_CATT1"}, std::pair{DBCombo55, "CODICE_CATT2"}}) {
    // The handlers outlive the loop, so they capture the list pointer and the column name by
    // value.
    const QString column = QString::fromLatin1(field);
    ui::SetDataField(list, column);
    ui::FieldBinding::bind(list, DatArticol, column);
    list->setToolTip(QStringLiteral("Doppio-Click per eliminare ..."));
    // The clicked index is not used: the code is taken from DatCateg's current row, so the list
    // must have moved there before it signals. An article row and a category row are both
    // required, because field() on a missing row has nothing to work on.
    connect(list, &docdialogs::DBList::entryClicked, this, [this, column](int) {
      const db::RecordsetPtr rs = DatArticol->recordset();
      if (editable_ && onRow(rs) && onRow(DatCateg->recordset()))
        rs->field(column) = DatCateg->recordset()->field(QStringLiteral("CODICE")).Value();
    });
    connect(list, &docdialogs::DBList::doubleClicked, this,
            [this, list, column] { clearSubcategory(list, column); });
  }
}

frmProdArtDis::~frmProdArtDis() = default;

void frmProdArtDis::clearSubcategory(docdialogs::DBList* list, const QString& column) {
  const db::RecordsetPtr rs = DatArticol->recordset();
  // These tests come before the question, so that the user is asked only when there is something
  // to clear and the sheet may change it.
  if (!editable_ || list->Text().isEmpty() || !onRow(rs)) return;
  if (!core::ListCard::askMessage(180)) return;
  // The row is written directly, so the list is set to the same 0 to keep what it shows in step
  // with the row.
  rs->field(column) = 0;
  list->setBoundValue(0);
}

// Works in one direction: false closes the editors, with the toolbar passed as the part to spare,
// while true just records the flag and does not reopen controls closed earlier.
void frmProdArtDis::setEditable(bool editable) {
  editable_ = editable;
  if (!editable) closeEditors(this, ActiveBar31->band(core::kBand)->widget());
}

// The session's captions are set after DizionForm so that they have the last word over the
// translated design texts.
void frmProdArtDis::activate() {
  const core::Session& s = core::session();
  core::DizionForm(0, objectName(), this);
  if (!s.DrawingCodes.isEmpty()) {
    // The last two characters are a separator and a switch, not caption text. "Disegno 2" gives
    // the label "Disegno" and hides the variant box.
    Label1->setText(s.DrawingCodes.left(s.DrawingCodes.size() - 2));
    if (s.DrawingCodes.endsWith(QLatin1Char('2'))) MaskEdBox2->hide();
  }
  if (!s.CodMatPri.isEmpty()) Label2->setText(s.CodMatPri);
  // Closes the editors once more on activation when the sheet is read-only; for an editable sheet
  // it changes nothing.
  setEditable(editable_);
}

void registerDrawingSheet() {
  core::registerWindow<frmProdArtDis>(QStringLiteral("frmProdArtDis"));
  core::registerOpener(QStringLiteral("ApriProdArtDis"), [](QVariantList& args) {
    // An argument that is missing or not an article window gives null here, and no sheet is
    // opened.
    auto* article = qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>());
    if (!article) return;
    frmProdArtDis w(article);
    {
      // Lives in the inner block, so the wait cursor is gone before the modal loop starts.
      ui::Hourglass wait;
      w.setWindowTitle(core::DizionMsg(1584) + QStringLiteral(", ..."));
      db::ConnectionPtr cn;
      db::RecordsetPtr rs;
      // A result other than 0 gives up before the sheet has been shown; its destructor cleans up.
      if (core::ApriDBAdo(&w, w.DatCateg, core::session().PathAltro + QStringLiteral("VARIE.mdf"),
                          QStringLiteral("SELECT * FROM tbSettori WHERE SOTTOCATEGORIA IS NOT NULL "
                                         "AND RTrim(SOTTOCATEGORIA) <> '' ORDER BY XXX"),
                          cn, rs) != 0)
        return;
      // The recordset is shared and not copied: sheet and article window stand on the same row and
      // see the same values.
      w.DatArticol->setRecordset(article->DatArticol->recordset());
      // A missing flag converts to false, so the sheet opens read-only.
      w.setEditable(args.value(1).toBool());
    }
    w.exec();
    w.Form_Unload();
  });
}

}  // namespace articles
