/*
 * Edits a record's custom fields under captions read from a company's ini file. The constructor
 * binds the controls to fixed columns through DatMov; VisDatiAltro then gives a shared DriverShape
 * and its own DriverCall to runDriver. The shape's steps ask for a current record and a caption
 * file, bind the product block in mode 1 and fill in the captions. The file is looked up twice:
 * checkCustomFields tests that it exists, and readCaptions later reads it.
 */
#include "docdialogs/frmPrdPOAL.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>

#include "core/data/query.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/numbers.h"
#include "core/windows/designedwindow.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "docdialogs/dialogdriver.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace docdialogs {

namespace db = platform::db;
namespace ui = platform::ui;

frmPrdPOAL::frmPrdPOAL(QWidget* parent)
    : HeaderDialog(parent, QStringLiteral("frmPrdPOAL"),
                   QStringLiteral("Altro ... (campi personalizzabili)"),
                   {.esc = Leave::Unload, .uscita = Leave::Unload, .closeRefused = false}) {
  auto* grid = new QGridLayout;
  body()->addLayout(grid);
  auto masked = [&](int number, int row, int column) {
    auto* m = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox%1").arg(number));
    grid->addWidget(m, row, column);
    return m;
  };
  auto label = [&](const QString& name, const QString& caption, int row, int column) {
    auto* l = new QLabel(caption, this);
    l->setObjectName(name);
    grid->addWidget(l, row, column);
    return l;
  };
  // Addresses of the members, so that the loop can create each box and store it too. For n = 4 it
  // joins Label4, MaskEdBox4 and NUM1, the first column with a number format.
  ui::MaskEdBox** boxes[] = {&MaskEdBox1, &MaskEdBox2, &MaskEdBox3,
                             &MaskEdBox4, &MaskEdBox5, &MaskEdBox6};
  const char* columns[] = {"TST1", "TST2", "TST3", "NUM1", "NUM2", "NUM3"};
  for (int n = 1; n <= 6; ++n) {
    Label[n] = label(QStringLiteral("Label%1").arg(n), QStringLiteral("."), n - 1, 0);
    *boxes[n - 1] = masked(n, n - 1, 1);
    if (n >= 4) (*boxes[n - 1])->setFormat(QStringLiteral("#,###.#0"));
    ui::FieldBinding::bind(*boxes[n - 1], DatMov(), QLatin1String(columns[n - 1]));
  }
  // The control names start at 7, but rows start at 0 and columns at 1: Check7 is in row 0 on SN1,
  // Check12 in row 5 on SN6.
  for (int n = 7; n <= 12; ++n) {
    Check[n] = new QCheckBox(QStringLiteral("."), this);
    Check[n]->setObjectName(QStringLiteral("Check%1").arg(n));
    grid->addWidget(Check[n], n - 7, 2);
    ui::FieldBinding::bind(Check[n], DatMov(), QStringLiteral("SN%1").arg(n - 6));
  }
  Label250 =
      label(QStringLiteral("Label250"), QStringLiteral("Codice Prodotto .......... Sigla"), 6, 0);
  MaskEdBox250 = masked(250, 6, 1);
  MaskEdBox251 = masked(251, 6, 2);
  Label251 = label(QStringLiteral("Label251"), QStringLiteral("Descrizione"), 7, 0);
  MaskEdBox252 = masked(252, 7, 1);
  Label252 = label(QStringLiteral("Label252"), QStringLiteral("Quantità"), 8, 0);
  MaskEdBox253 = masked(253, 8, 1);
  // The product block is the documents' own: inert until a driver in mode 1 binds it.
  for (ui::MaskEdBox* box : {MaskEdBox250, MaskEdBox251, MaskEdBox252, MaskEdBox253}) {
    // The binding is made now, with no field, because bindProduct fetches it with FieldBinding::of
    // and uses it without a null test.
    ui::FieldBinding::bind(box, DatMov(), QString());
    box->setEnabled(false);
  }
  Picture1 = new QLabel(this);
  Picture1->setObjectName(QStringLiteral("Picture1"));
  grid->addWidget(Picture1, 0, 3);

  for (ui::MaskEdBox* box : {MaskEdBox4, MaskEdBox5, MaskEdBox6})
    core::onLostFocus(box, [this, box] { numberLeft(box); });
  core::runProcedure(QStringLiteral("Sect. Form_Initialize"), [this] {
    core::DizionForm(0, objectName(), this);
    core::ActBarIco(ActiveBar31(), core::kBand,
                    QStringList{QStringLiteral("Stampa,Print"), QStringLiteral("Uscita,Exit")}, 0);
    // The dialog's picture; a missing file is no fault of the user's.
    QString folder = QStringLiteral("#") + core::session().PathImmagini;
    QString file = QStringLiteral("Icon4.jpg");
    core::VerifUDF(Picture1, folder, file);
  });
}

frmPrdPOAL::~frmPrdPOAL() = default;

void frmPrdPOAL::setCaptions(const QStringList& lines) {
  for (int n = 1; n <= lines.size() && n <= 12; ++n) {
    if (n <= 6)
      Label[n]->setText(lines[n - 1]);
    else
      Check[n]->setText(lines[n - 1]);
  }
}

// A result other than 0 from VerifCampoNum puts the focus back in the box just left.
void frmPrdPOAL::numberLeft(ui::MaskEdBox* box) {
  core::runProcedure(QStringLiteral("Sect. ") + box->objectName() + QStringLiteral("_LostFocus()"),
                     [&] {
                       if (core::VerifCampoNum(box, QString()) != 0) box->setFocus();
                     });
}

QString quoteOrderPath() {
  const core::Session& s = core::session();
  return s.PathCondivisa + QStringLiteral("DITTA") + s.PathDitta.right(4) +
         QStringLiteral("QuoteOrder") +
         (s.IsoPaese != QLatin1String("IT") ? QStringLiteral("-US") : QString()) +
         QStringLiteral(".ini");
}

// Positions matter, because setCaptions counts them: a blank line inside the file stays as an
// empty caption, while a comment line takes no place. The three lines Colore, #nota and Peso give
// Colore as caption 1 and Peso as caption 2. A # after a leading space does not make a comment.
QStringList quoteOrderLines(const QByteArray& bytes) {
  QStringList lines = core::fromAnsi(bytes).split(QLatin1Char('\n'));
  // A last line end closes the last line; it opens none.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  QStringList captions;
  for (QString& line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!line.startsWith(QLatin1Char('#'))) captions << line;
  }
  return captions;
}

// ---- The driver -------------------------------------------------------------------------------

namespace {

bool hasCurrentRecord(const DriverCall& call) {
  return call.header && call.header->isOpen() && !call.header->eof() && !call.header->bof();
}

// The record is tested before the file, and false is returned only after a message has been shown.
// The second message adds the full path, so that the user can see which file is expected.
bool checkCustomFields(const DriverCall& call) {
  if (!hasCurrentRecord(call)) {
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(5), ui::vbInformation);
    return false;
  }
  const QString path = quoteOrderPath();
  if (!platform::fs::fileExists(path)) {
    ui::restorePointer();
    ui::Dialogs::msgBox(core::DizionMsg(32) + core::kCrLf + core::kCrLf + QStringLiteral("[") +
                            path + QStringLiteral("]"),
                        ui::vbInformation);
    return false;
  }
  return true;
}

// In other modes the boxes keep the empty, disabled state from the constructor. In mode 1 the
// labels must follow enabled here, because sweepSkips leaves them out of the driver's sweep.
void bindProduct(HeaderDialog& dialog, const DriverCall& call) {
  auto& d = static_cast<frmPrdPOAL&>(dialog);
  if (call.mode != 1) return;
  const std::pair<ui::MaskEdBox*, const char*> product[] = {{d.MaskEdBox250, "CODPROD"},
                                                            {d.MaskEdBox251, "SIGLA"},
                                                            {d.MaskEdBox252, "DESPROD"},
                                                            {d.MaskEdBox253, "QTAPROD"}};
  for (const auto& [box, column] : product)
    ui::FieldBinding::of(box)->setDataField(QLatin1String(column));
  for (QLabel* l : {d.Label250, d.Label251, d.Label252}) l->setEnabled(call.enabled);
}

void readCaptions(HeaderDialog& dialog, const DriverCall&) {
  QFile file(platform::fs::nativePath(quoteOrderPath()));
  if (!file.open(QIODevice::ReadOnly))
    throw core::RuntimeError(53, QStringLiteral("File not found"), QStringLiteral("Zumel"));
  static_cast<frmPrdPOAL&>(dialog).setCaptions(quoteOrderLines(file.readAll()));
}

const DriverShape& customFieldsShape() {
  // Built once and shared by all calls: its lambdas capture nothing and take what varies, such as
  // the mode, from the DriverCall.
  static const DriverShape shape{
      .name = QStringLiteral("VisDatiAltro"),
      .create = [](QWidget* owner) -> HeaderDialog* { return new frmPrdPOAL(owner); },
      .check = checkCustomFields,
      .caption = 1437,
      .sweepSkips = [](const QString& name, const DriverCall& call) -> bool {
        // The prefix MaskEdBox25 matches boxes 250 to 253 but not MaskEdBox2, so the custom fields
        // stay in the sweep.
        return name.startsWith(QLatin1String("Label25")) ||
               (call.mode != 1 && name.startsWith(QLatin1String("MaskEdBox25")));
      },
      .bind = bindProduct,
      .vrf = VrfStep::None,
      .shown = readCaptions,
  };
  return shape;
}

}  // namespace

void VisDatiAltro(int mode, db::DataControl* header, bool enabled) {
  DriverCall call = callOn(header, 0, enabled);
  // callOn is given no mode, so it must be set before runDriver: sweepSkips and bindProduct both
  // read it.
  call.mode = mode;
  runDriver(customFieldsShape(), call);
}

}  // namespace docdialogs
