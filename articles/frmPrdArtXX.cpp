/*
 * Builds a window of custom article fields at run time from the rows of tbSettWind, instead of
 * from a fixed design. CP_CP reads the layout, takes the window's size, caption and picture from
 * the first row, and calls CP_CP1 for each row whose field name has a known prefix. CP_CP1 creates
 * or reuses a control, binds it to DatXX and places it, advancing the counts and column positions
 * that CP_CP keeps between calls. The record is attached once all fields exist, and then the
 * window runs modally.
 */
#include "articles/frmPrdArtXX.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "articles/articlelist.h"
#include "articles/frmPrdArt.h"
#include "core/data/dbopen.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/values/datefield.h"
#include "core/values/numbers.h"
#include "core/windows/focus.h"
#include "core/windows/forms.h"
#include "core/windows/listcard.h"
#include "core/windows/openers.h"
#include "platform/db/connection.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/db/sql.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace articles {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

// Null or non-numeric columns give 0, which callers take as not set for MAXLUNGH and MAXLARGH and
// as off for ONOFF.
double layoutNumber(const db::RecordsetPtr& rs, const char* column) {
  return rs->field(QLatin1String(column)).Value().toDouble();
}

QString layoutText(const db::RecordsetPtr& rs, const char* column) {
  return rs->field(QLatin1String(column)).Value().toString().trimmed();
}

}  // namespace

frmPrdArtXX::frmPrdArtXX(QWidget* parent)
    : ArticleSheet(parent, QStringLiteral("frmPrdArtXX"),
                   QStringLiteral("Campi personalizzabili")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = addPrintExitBar(layout, QStringLiteral("ActiveBar31"));
  DatXX = new db::DataControl(this, QStringLiteral("DatXX"));
  reportDataErrors(this, {DatXX});
  Sheet = new QWidget(this);
  Sheet->setObjectName(QStringLiteral("Sheet"));
  layout->addWidget(Sheet, 1);
  Image1 = ui::newLabel(Sheet, QStringLiteral("Image1"), QString());
  Image1->hide();
  // Creates the first label and input of each kind, hidden. CP_CP1 uses this element for the first
  // field of the kind and copies its object name for the later ones, so the lists must never be
  // empty.
  for (auto [labels, inputs, kind] :
       {std::tuple{&Label_NM, &Maskk_NM, "NM"}, std::tuple{&Label_TX, &Maskk_TX, "TX"},
        std::tuple{&Label_DT, &Maskk_DT, "DT"}}) {
    QLabel* label = ui::newLabel(Sheet, QStringLiteral("Label_") + QLatin1String(kind), QString());
    label->hide();
    *labels << label;
    *inputs << newInput(QStringLiteral("Maskk_") + QLatin1String(kind));
  }
  // The same first element for the yes/no fields, which carry their own text and need no label.
  auto* check = new QCheckBox(Sheet);
  check->setObjectName(QStringLiteral("Check_BL"));
  check->hide();
  Check_BL << check;
}

frmPrdArtXX::~frmPrdArtXX() = default;

ui::MaskEdBox* frmPrdArtXX::newInput(const QString& name) {
  auto* b = new ui::MaskEdBox(Sheet, name);
  b->hide();
  return b;
}

// Places one field. kind is 1 number, 2 text, 3 date, 4 check box; count is how many of that kind
// are already placed and also the index of the next. tops holds the last position used in each
// column and is shared by all kinds, so mixed fields stack in layout order.
bool frmPrdArtXX::CP_CP1(int kind, int& count, std::array<double, 3>& tops,
                         const db::RecordsetPtr& row, const std::array<double, 3>& columns,
                         double step, bool editable) {
  bool placed = false;
  core::runProcedure(
      QStringLiteral("Sect. CP_CP1(") + QString::number(kind) + QLatin1Char(')'), [&] {
        QList<QLabel*>* labels = kind == 1 ? &Label_NM : kind == 2 ? &Label_TX : &Label_DT;
        QList<ui::MaskEdBox*>* inputs = kind == 1 ? &Maskk_NM : kind == 2 ? &Maskk_TX : &Maskk_DT;
        const QString field = layoutText(row, "NOMECAMPO");
        QWidget* input = nullptr;
        QLabel* label = nullptr;
        if (kind == 4) {
          // The constructor already made element 0, so a new control is needed only from the
          // second field on. This keeps the index count within the list.
          if (count > 0) {
            auto* check = new QCheckBox(Sheet);
            check->setObjectName(QStringLiteral("Check_BL"));
            Check_BL << check;
          }
          QCheckBox* check = Check_BL[count];
          check->setText(layoutText(row, "CAPTION"));
          ui::FieldBinding::bind(check, DatXX, field);
          input = check;
        } else {
          if (count > 0) {
            *labels << ui::newLabel(Sheet, labels->first()->objectName(), QString());
            *inputs << newInput(inputs->first()->objectName());
          }
          label = (*labels)[count];
          ui::MaskEdBox* box = (*inputs)[count];
          label->setText(layoutText(row, "CAPTION"));
          ui::SetDataField(box, field);
          ui::FieldBinding::bind(box, DatXX, field);
          const int length = int(layoutNumber(row, "MAXLUNGH"));
          // Without a positive MAXLUNGH the box keeps its own limit.
          if (length > 0) box->setMaxLength(length);
          const QString format = layoutText(row, "FORMATO");
          if (!format.isEmpty()) box->setFormat(format);
          if (kind == 3) {
            // Entering a date selects its first 8 characters, so typing overwrites them; the check
            // runs on leaving.
            core::onGotFocus(box, [box] { box->setSelection(0, 8); });
            core::onLostFocus(box, [box] { core::VerifMaskData(box, false, 0, false); });
          } else if (kind == 1) {
            core::onLostFocus(box, [box] {
              // An untouched number is not checked, so passing through a box does not run the "0"
              // fallback on it.
              if (box->isModified()) core::VerifCampoNum(box, QStringLiteral("0"));
            });
          }
          input = box;
        }
        const double width = layoutNumber(row, "MAXLARGH");
        if (width > 0) ui::SetWidth(input, width);
        // A field is usable only if the window is editable and its own ONOFF is not 0.
        input->setEnabled(editable && layoutNumber(row, "ONOFF") != 0);
        const int column = int(layoutNumber(row, "COLXX"));
        if (column >= 1 && column <= 3) {
          // The step is added before placing. With tops starting at 500 and a step of 600, the
          // first field of a column sits at 1100 and the second at 1700. A column outside 1 to 3
          // moves neither the control nor the counters.
          tops[size_t(column - 1)] += step;
          ui::SetTop(input, tops[size_t(column - 1)]);
          ui::SetLeft(input, columns[size_t(column - 1)]);
        }
        if (label) {
          // The caption goes 225 units above its input, so this must follow the placing of the
          // input: an input at 1100 has its label at 875.
          ui::Move(label, ui::Left(input), ui::Top(input) - 225);
          label->show();
        }
        input->show();
        ++count;
        // Set as the last step, so a procedure that stops early reports false and CP_CP gives up
        // the window.
        placed = true;
      });
  return placed;
}

// Returns 0 after the window has been shown, and -1 if the layout cannot be opened, has no rows
// for this type, or a field cannot be placed.
int CP_CP(int type, const db::RecordsetPtr& record, const QString& caption, bool editable,
          QWidget* parent) {
  const core::Session& s = core::session();
  db::ConnectionPtr cn;
  db::RecordsetPtr layout;
  ui::Hourglass wait;
  if (core::ApriDBAdo(nullptr, nullptr, s.PathDitta + QStringLiteral("XIMPOSTAZ.mdf"),
                      QStringLiteral("SELECT * FROM tbSettWind WHERE WINTIPO = ") +
                          db::sql::number(qlonglong(type)) + QStringLiteral(" ORDER BY SQZ"),
                      cn, layout) != 0)
    return -1;
  // Closes the layout's connection on every return below, the early ones included. It is declared
  // before the window, so the window is destroyed first.
  struct CloseLayout {
    db::ConnectionPtr& cn;
    ~CloseLayout() {
      if (cn) cn->Close();
    }
  } closeLayout{cn};
  if (layout->eof()) {
    // The hourglass object lives until the function returns, so the pointer is restored by hand
    // before the user has to answer a message; the same is done before exec().
    ui::restorePointer();
    core::ListCard::showMessage(610);
    return -1;
  }
  frmPrdArtXX w(parent);
  w.setWindowTitle(caption);
  // A caption in the layout takes precedence over the one passed in.
  if (!layoutText(layout, "WINCAPTION").isEmpty())
    w.setWindowTitle(layoutText(layout, "WINCAPTION"));
  // Window-wide settings are read from the first row by SQZ. The loop below starts on that same
  // row, so it can describe a field as well.
  w.resize(ui::TwipsToPixelsX(layoutNumber(layout, "WINXX"), &w),
           ui::TwipsToPixelsY(layoutNumber(layout, "WINYY"), &w));
  const QString image = layoutText(layout, "IMG_FILE");
  if (!image.isEmpty()) {
    const QString native = platform::fs::nativePath(s.UnitaProg + QLatin1Char(':') + image);
    const QPixmap picture(native);
    // A picture that cannot be loaded is skipped without a message and the window opens without
    // it.
    if (!native.isEmpty() && !picture.isNull()) {
      w.Image1->setPixmap(picture);
      ui::Move(w.Image1, layoutNumber(layout, "IMG_XX"), layoutNumber(layout, "IMG_YY"));
      w.Image1->adjustSize();
      w.Image1->show();
    }
  }
  const double step = layoutNumber(layout, "SETROWX");
  const std::array<double, 3> columns{layoutNumber(layout, "SETCOL1"),
                                      layoutNumber(layout, "SETCOL2"),
                                      layoutNumber(layout, "SETCOL3")};
  std::array<double, 3> tops{500, 500, 500};
  std::array<int, 4> counts{};
  // The position in this list plus one is the kind passed to CP_CP1, so the order matters.
  const char* const prefixes[] = {"PARNM", "PARTX", "PARDT", "PARBL"};
  for (; !layout->eof(); layout->MoveNext()) {
    // The first five letters of the field name choose the kind, in any case: "parDt2" becomes
    // "PARDT", kind 3. Names with another prefix place nothing.
    const QString prefix = layoutText(layout, "NOMECAMPO").left(5).toUpper();
    for (int kind = 1; kind <= 4; ++kind) {
      if (prefix != QLatin1String(prefixes[kind - 1])) continue;
      if (!w.CP_CP1(kind, counts[size_t(kind - 1)], tops, layout, columns, step, editable))
        return -1;
    }
  }
  w.DatXX->setRecordset(record);
  // Runs after the fields are created, because controls added later would not be closed by it.
  if (!editable) closeEditors(&w, w.ActiveBar31->band(core::kBand)->widget());
  ui::restorePointer();
  w.exec();
  w.Form_Unload();
  return 0;
}

// The opener takes the article window, the caption and the editable flag, always uses layout type
// 1, and does nothing without an article.
void registerUserSheet() {
  core::registerWindow<frmPrdArtXX>(QStringLiteral("frmPrdArtXX"));
  core::registerOpener(QStringLiteral("CP_CP"), [](QVariantList& args) {
    auto* article = qobject_cast<frmPrdArt*>(args.value(0).value<QObject*>());
    if (!article) return;
    CP_CP(1, article->DatArticol->recordset(), args.value(1).toString(), args.value(2).toBool(),
          article);
  });
}

}  // namespace articles
