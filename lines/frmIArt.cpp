/*
 * Cuts the lines of an article import file into reference, code, quantity and description, and
 * provides the window where the layout for that cutting is edited. The layout is the current row
 * of DatConf1: the text boxes are bound to its columns, and two of the check tools are read from
 * it on activation and written to it on each click. DatConf1 therefore needs its recordset before
 * the window is activated; without a row the two tools show as off and nothing is saved.
 * Confirming checks the layout, saves it and hides the window, while leaving closes it.
 */
#include "lines/frmIArt.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/data/query.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/windows/forms.h"
#include "core/windows/windows.h"
#include "office/docoffice.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace lines {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kBand = QStringLiteral("Principale");

// `name` is the caption and also the key by which toolClick, activate and the icon lists find the
// tool, so a changed name must be changed there as well. `onOff` makes it a check tool.
struct IArtTool {
  const char* name;
  const char* toolTip;
  bool onOff;
};
const IArtTool kTools[] = {
    {"Cancella File", "Dopo importaz. dati cancella il file", true},
    {"Anche Prezzi", "Importa Articoli con prezzi listino + sconti (presenti a magazzino)", true},
    {"Crea Articoli", "Crea Articoli se non presenti, durante importaz.", true},
    {"Selezione File", "Selezione File", false},
    {"Conferma", "Conferma (F2)", false},
    {"Uscita", "Uscita (Esc)", false},
};

// The layout field bound to `column`.
struct LayoutField {
  const char* name;
  const char* column;
};
// The order here is the order on screen, left to right, and matches the text of Label1; that is
// why MaskEdBox5 comes before MaskEdBox3.
const LayoutField kFields[] = {{"MaskEdBox0", "INIZRIF"}, {"MaskEdBox1", "INIZCOD"},
                               {"MaskEdBox2", "INIZQTA"}, {"MaskEdBox5", "INIZDES"},
                               {"MaskEdBox3", "SEPARAT"}, {"MaskEdBox4", "DOPOREC"}};

// Column positions and skipped lines are whole numbers; the separator one character.
QString maskOf(const QString& column) {
  // Four digit places limit a position or a count of skipped lines to 9999.
  return column == QLatin1String("SEPARAT") ? QStringLiteral("&") : QStringLiteral("####");
}

// A column position left blank, or 0 (which also selects the separated layout).
bool blankText(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() || t == QLatin1String("0");
}

}  // namespace

// ---- the layout of one line ----------------------------------------------------------------

ImportFields importFields(const QString& line, const ImportLayout& l) {
  // A code column above 0 selects fixed columns, anything else the separated layout. With
  // reference 1, code 10 and quantity 25, the reference is columns 1 to 8 and the code columns 10
  // to 23: the column just before the next field is left out as a gap.
  ImportFields f;
  // A field from column `from` (1 on) of `length` characters, as the layout's columns say.
  auto mid = [&line](int from, int length) {
    // Columns that overlap end up here: reference and code both at 10 give a length of -1 and
    // raise error 5. A line too short for a column raises nothing, since QString::mid returns an
    // empty or shortened text.
    if (from < 1 || length < 0)
      throw core::RuntimeError(5, QStringLiteral("Invalid procedure call or argument"));
    return line.mid(from - 1, length);
  };
  if (l.code > 0) {
    if (l.reference > 0) f.reference = mid(l.reference, l.code - l.reference - 1).trimmed();
    f.code = mid(l.code, l.quantity - l.code - 1).trimmed();
    // Runs to the end of the line, so a description standing further right is part of this text,
    // as in "12 BOLT"; whoever needs the number must stop where the digits end.
    f.quantity = mid(l.quantity, int(line.size()));
    // Tested for being present, not for being above 0: a description column of 0 reaches mid and
    // raises error 5.
    if (l.description) f.description = mid(*l.description, int(line.size()));
    return f;
  }
  // Only the first character separates fields.
  const QString sep = l.separator.left(1);
  QString rest = line;
  // Takes the text up to the next separator and drops the separator itself. Once the line is used
  // up, further calls return empty text, so a short line gives empty fields and no error.
  auto next = [&]() {
    // Without a separator the first field asked for receives the whole line.
    if (sep.isEmpty()) {
      QString all = rest;
      rest.clear();
      return all;
    }
    const qsizetype at = rest.indexOf(sep);
    if (at < 0) {
      QString all = rest;
      rest.clear();
      return all;
    }
    QString part = rest.left(at);
    rest = rest.mid(at + 1);
    return part;
  };
  // In this layout the reference position is just a yes or no: above 0 the line starts with a
  // reference, otherwise with the code. "A1;X9;5;BOLT;M8" with separator ";" gives A1, X9, 5 and
  // "BOLT;M8".
  if (l.reference > 0) f.reference = next().trimmed();
  f.code = next().trimmed();
  f.quantity = next();
  // The remainder is not split again, so a description may contain the separator.
  f.description = rest;
  return f;
}

// Reads the number a text begins with: an optional sign, then digits and points. "-12.5kg" gives
// -12.5, "12,5" gives 12 because the comma ends the number, and a text without leading digits
// gives 0.
double referenceNumber(const QString& text) {
  const QString t = text.trimmed();
  qsizetype n = 0;
  if (n < t.size() && (t[n] == QLatin1Char('-') || t[n] == QLatin1Char('+'))) ++n;
  while (n < t.size() && (t[n].isDigit() || t[n] == QLatin1Char('.'))) ++n;
  bool ok = false;
  const double v = t.left(n).toDouble(&ok);
  // The loop accepts more than one point, so "1.2.3" is collected whole, fails to convert and
  // counts as 0.
  return ok ? v : 0;
}

// ---- the layout window ---------------------------------------------------------------------

frmIArt::frmIArt(QWidget* parent)
    : core::DesignedWindow(parent, QStringLiteral("frmIArt"),
                           QStringLiteral("Importazione Articoli")) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar21 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar21"));
  ui::Band* band = ActiveBar21->addBand(kBand, ui::BandKind::ToolBar);
  for (const IArtTool& t : kTools) {
    ui::ToolSpec spec;
    spec.caption = QString::fromUtf8(t.name);
    spec.toolTip = QString::fromUtf8(t.toolTip);
    if (t.onOff) spec.type = ui::ToolType::Check;
    band->addTool(QString::fromUtf8(t.name), spec);
  }
  // The band's name is ignored because the bar has a single band.
  connect(ActiveBar21, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { toolClick(tool); });
  DatConf1 = new db::DataControl(this, QStringLiteral("DatConf1"));
  connect(DatConf1, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            // Turns off the control's own message box, so that an error is shown once, in the form
            // below; error 383 is passed over without a message.
            showBox = false;
            if (number == 383) return;
            ui::Dialogs::msgBox(QStringLiteral("[Error] ") + QString::number(number) +
                                    QStringLiteral(" - ") + description,
                                ui::vbOKOnly, ui::Dialogs::programTitle());
          });
  auto* path = new QHBoxLayout;
  path->addWidget(
      ui::newLabel(this, QStringLiteral("Label2"), QStringLiteral("Percorso del file")));
  Text1 = ui::newControl<QLineEdit>(this, QStringLiteral("Text1"));
  // The path belongs to the stored layout like the column positions, so the last file used is
  // offered again.
  ui::FieldBinding::bind(Text1, DatConf1, QStringLiteral("PATHFILEA"));
  path->addWidget(Text1, 1);
  layout->addLayout(path);
  auto* frame = new QGroupBox(QStringLiteral(" Parametri "), this);
  frame->setObjectName(QStringLiteral("Frame1"));
  auto* grid = new QGridLayout(frame);
  Label1 = ui::newLabel(frame, QStringLiteral("Label1"),
                        QStringLiteral("Parametri: inizio rif.ord., inizio codice, inizio q.tà, "
                                       "inizio descriz., separatore, dopo record."));
  grid->addWidget(Label1, 0, 0, 1, 6);
  int col = 0;
  for (const LayoutField& f : kFields) {
    auto* box = new ui::MaskEdBox(frame, QString::fromLatin1(f.name));
    box->setMask(maskOf(QString::fromLatin1(f.column)));
    ui::FieldBinding::bind(box, DatConf1, QString::fromLatin1(f.column));
    grid->addWidget(box, 1, col++);
    const QString name = QString::fromLatin1(f.name);
    // Hands the box to its member by name. The tooltip lines after the loop use all six members,
    // so each must keep its entry in kFields.
    if (name == QLatin1String("MaskEdBox0")) MaskEdBox0 = box;
    if (name == QLatin1String("MaskEdBox1")) MaskEdBox1 = box;
    if (name == QLatin1String("MaskEdBox2")) MaskEdBox2 = box;
    if (name == QLatin1String("MaskEdBox3")) MaskEdBox3 = box;
    if (name == QLatin1String("MaskEdBox4")) MaskEdBox4 = box;
    if (name == QLatin1String("MaskEdBox5")) MaskEdBox5 = box;
  }
  MaskEdBox3->setToolTip(QStringLiteral("Carattere di separazione fra campi"));
  MaskEdBox4->setToolTip(QStringLiteral("Prima dell'importazione salta un numero di record ..."));
  // The position fields share one tooltip.
  MaskEdBox0->setToolTip(QStringLiteral("Numero colonna"));
  for (ui::MaskEdBox* b : {MaskEdBox1, MaskEdBox2, MaskEdBox5})
    b->setToolTip(MaskEdBox0->toolTip());
  Check5 = new QCheckBox(QStringLiteral("Resetta campi di importazione ..."), frame);
  Check5->setObjectName(QStringLiteral("Check5"));
  grid->addWidget(Check5, 2, 0, 1, 6);
  layout->addWidget(frame);
  // Placed last because the icon lists name tools that must already be in the band.
  core::runProcedure(QStringLiteral("Sect. Form_Initialize()"), [&] {
    core::DizionForm(0, QStringLiteral("frmIArt"), this);
    core::ActBarIco(ActiveBar21, kBand,
                    {QStringLiteral("Cancella File,Delete"), QStringLiteral("Crea Articoli,New")},
                    0);
    core::ActBarIco(ActiveBar21, kBand,
                    {QStringLiteral("Anche Prezzi,Legend"), QStringLiteral("Selezione File,File"),
                     QStringLiteral("Conferma,Select"), QStringLiteral("Uscita,Exit")},
                    0);
  });
}

frmIArt::~frmIArt() = default;

// A name the band does not have reads as off.
bool frmIArt::toolOn(const QString& name) const {
  const ui::Tool* t = ActiveBar21->tool(kBand, name);
  return t && t->checked();
}

// Takes the two stored switches from the row, any non-zero value meaning on. "Crea Articoli" has
// no column in the layout and is left as it stands.
void frmIArt::activate() {
  const db::RecordsetPtr rs = DatConf1->recordset();
  const bool row = rs && rs->isOpen() && !rs->bof() && !rs->eof();
  for (const char* name : {"Cancella File", "Anche Prezzi"}) {
    const QString column = QLatin1String(name) == QLatin1String("Cancella File")
                               ? QStringLiteral("CANCFILE")
                               : QStringLiteral("PREZZI");
    if (ui::Tool* t = ActiveBar21->tool(kBand, QString::fromLatin1(name)))
      t->setChecked(row && rs->field(column).Value().toInt() != 0);
  }
  Text1->setFocus();
}

void frmIArt::toolClick(const QString& name) {
  // Filled by the catch below and handed to MsgErrore after the try block, so every branch reports
  // its errors in one place.
  core::ErrObject err;
  try {
    ui::Tool* t = ActiveBar21->tool(kBand, name);
    const db::RecordsetPtr rs = DatConf1->recordset();
    if (name == QLatin1String("Cancella File") || name == QLatin1String("Anche Prezzi")) {
      // The state is kept with the layout at once.
      core::AggRecAdo(1, rs,
                      name == QLatin1String("Cancella File") ? QStringLiteral("CANCFILE")
                                                             : QStringLiteral("PREZZI"),
                      t->checked() ? 1 : 0);
    } else if (name == QLatin1String("Crea Articoli")) {
      // The tool has already changed state when the click arrives, so the question comes only on
      // switching it on, and any answer but Yes switches it off again. The second button is the
      // default, which keeps a hasty Enter from creating articles.
      if (t->checked() &&
          ui::Dialogs::msgBox(core::DizionMsg(3),
                              ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2,
                              ui::Dialogs::programTitle()) != ui::vbYes)
        t->setChecked(false);
    } else if (name == QLatin1String("Selezione File")) {
      const QString chosen = office::DocApriFile(
          QStringLiteral("O"), QStringLiteral("Text (*.txt)|*.txt|Tutti (*.*)|*.*"),
          QStringLiteral("Zumel: Text File .txt"), core::session().PathCondivisa, this);
      // An empty result means no file was chosen; the earlier path stays.
      if (!chosen.isEmpty()) {
        // The path is put in the box and also written to the row directly, so the row does not
        // depend on the box being edited by hand.
        Text1->setText(chosen);
        if (rs && rs->isOpen() && !rs->bof() && !rs->eof())
          rs->field(QStringLiteral("PATHFILEA")) = chosen;
      }
    } else if (name == QLatin1String("Conferma")) {
      ConfermaTracciato();
    } else if (name == QLatin1String("Uscita")) {
      close();
    }
  } catch (const std::exception& e) {
    err = core::ErrObject::from(e);
  }
  core::MsgErrore(err);
}

void frmIArt::saveLayout() {
  // Typed values are in the row already (the fields write back as they are edited).
  const db::RecordsetPtr rs = DatConf1->recordset();
  // With no current row there is nothing to save, and confirming or closing simply goes on.
  if (!rs || !rs->isOpen() || rs->bof() || rs->eof()) return;
  // Exceptions end here because both callers, the confirmation and the unload, must be able to
  // finish without the save.
  try {
    int flag = 0;
    core::BlockDBAdo(1, rs, QString(), flag);
  } catch (const std::exception&) {
    // A layout that cannot be saved now is kept for the next save.
  }
}

void frmIArt::ConfermaTracciato() {
  // The checks run from the file to the layout, and the first that fails shows its message and
  // returns with the window still open and nothing saved.
  const QString path = Text1->text().trimmed();
  if (path.isEmpty() || !platform::fs::fileExists(path)) {
    ui::Dialogs::msgBox(core::DizionMsg(32), ui::vbInformation, ui::Dialogs::programTitle());
    return;
  }
  const QString cod = MaskEdBox1->ClipText().trimmed();
  const QString qta = MaskEdBox2->ClipText().trimmed();
  const QString sep = MaskEdBox3->Text();
  // Refuses a layout with neither columns nor separator. The untrimmed test on `sep` lets a single
  // space through as a real separator.
  if (blankText(cod) && blankText(qta) && sep.trimmed().isEmpty() && sep.isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(99) + QStringLiteral(" (1)"), ui::vbInformation,
                        ui::Dialogs::programTitle());
    return;
  }
  // Code and quantity columns are given together or not at all, and the quantity may not start
  // left of the code: 10 with a blank is refused, and so is 10 with 5. The "(1)" and "(2)" tell
  // the two refusals apart, as the message is the same.
  if (blankText(cod) != blankText(qta) ||
      (!blankText(cod) && !blankText(qta) && qta.toInt() < cod.toInt())) {
    ui::Dialogs::msgBox(core::DizionMsg(99) + QStringLiteral(" (2)"), ui::vbInformation,
                        ui::Dialogs::programTitle());
    return;
  }
  saveLayout();
  // Hidden, not closed, so the boxes and toolOn can still be read for the import.
  hide();
}

// F2 and Esc take the same routes as the Conferma and Uscita tools and are not passed on to the
// base class.
void frmIArt::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F2) {
    event->accept();
    ConfermaTracciato();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    close();
    return;
  }
  core::DesignedWindow::keyPressEvent(event);
}

// The save depends on the window's Tag being exactly this text; with any other Tag the window
// unloads without saving.
void frmIArt::unload() {
  // The layout edited is kept even when the import is cancelled.
  if (ui::Tag(this) == QLatin1String("Importazione Articoli")) saveLayout();
}

void registerImportWindow() { core::registerWindow<frmIArt>(QStringLiteral("frmIArt")); }

}  // namespace lines
