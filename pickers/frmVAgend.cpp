/*
 * Builds a rich-text notes window and decides where its text ends up: a bound database column, a
 * text file, or the opener that reads the window after it is accepted. Toolbar clicks arrive by
 * tool name and act on the text box, while selection changes flow back to the tool states only for
 * bound texts. The exact tag string changes the layout and what saving does. For bound notes the
 * value must be remembered before editing starts; closing by the close box then stores the trimmed
 * text, and Esc puts the remembered value back.
 */
#include "pickers/frmVAgend.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPrinter>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTextDocument>
#include <memory>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/text/dizionform.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

// One function-local static holds the source, so every notes window shares it, and it is
// constructed on first use whatever the start-up order. It stays empty until setPrinterSource is
// called, and printText tests for that.
frmVAgend::PrinterSource& printerSource() {
  static frmVAgend::PrinterSource source;
  return source;
}

// The tools of ActiveBar31 by index, with their tooltips.
struct NotesTool {
  const char* name;
  const char* toolTip;
  ui::ToolType type;
};
// The name is both the caption and the lookup key. ActiveBar31_ToolClick, RichTextBox1_SelChange
// and checkAlignment repeat these strings literally, so a renamed tool must be renamed there as
// well.
constexpr NotesTool kNotesTools[] = {
    {"Stampa", "Stampa", ui::ToolType::Button},
    {"Taglia", "Taglia", ui::ToolType::Button},
    {"Copia", "Copia", ui::ToolType::Button},
    {"Incolla", "Incolla", ui::ToolType::Button},
    {"Ricerca", "Ricerca", ui::ToolType::Button},
    {"Tipo Carattere", "Tipo Carattere", ui::ToolType::Button},
    {"Grassetto", "Grassetto", ui::ToolType::Button},
    {"Sottolineato", "Sottolineato", ui::ToolType::Button},
    {"Allin. Sx", "Allin. Sx", ui::ToolType::Button},
    {"Allin. Centro", "Allin. Centro", ui::ToolType::Button},
    {"Allin. Dx", "Allin. Dx", ui::ToolType::Button},
    {"Salva Conf.", "Salva dati", ui::ToolType::Button},
    {"E.I.", "Fattura Elettronica", ui::ToolType::Check},
};

// Tags are compared for exact equality. The first two force a fixed window width, the second also
// makes "Salva Conf." accept the window instead of writing a file, and the third reserves a row
// under the text for Text7 and Text77.
const QString kNoteDistinta = QStringLiteral("Note Distinta");
const QString kNoteDocumento = QStringLiteral("Note Documento");
const QString kAgenda = QStringLiteral("Agenda + Note Doc.ti");

// The bytes of a text file: Windows Western text with CR LF line ends when `ansi` and every
// character fits that code page, else UTF-8.
QByteArray fileBytes(const QString& text, bool ansi) {
  // Expects bare LF line ends: "a\nb" becomes "a\r\nb", but a CR LF already in the text would gain
  // a second CR.
  QString crlf = text;
  crlf.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (ansi) {
    QStringEncoder encoder("windows-1252");
    // The explicit QByteArray forces the conversion to run here. encode() returns a lazy object,
    // so with auto the hasError() test would come before any character had been converted. One
    // character outside the code page, such as a Greek omega, sends the whole file to UTF-8; the
    // euro sign fits and does not.
    const QByteArray bytes = encoder.encode(crlf);
    if (!encoder.hasError()) return bytes;
  }
  return crlf.toUtf8();
}

}  // namespace

frmVAgend::frmVAgend(QWidget* parent) : core::DesignedWindow(parent, "frmVAgend", "Note") {
  DatNote = new db::DataControl(this, QStringLiteral("DatNote"));
  DatNote->setObjectName(QStringLiteral("DatNote"));
  connect(DatNote, &db::DataControl::error, this,
          [](int number, const QString& description, bool& showBox) {
            core::DataErrorBox(number, description, showBox);
          });

  ActiveBar31 = new ui::ToolBands(this, nullptr, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  for (const NotesTool& t : kNotesTools)
    band->addTool(QString::fromUtf8(t.name), {.caption = QString::fromUtf8(t.name),
                                              .type = t.type,
                                              .toolTip = QString::fromUtf8(t.toolTip)});
  connect(ActiveBar31, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& tool) { ActiveBar31_ToolClick(tool); });

  RichTextBox1 = new ui::RichTextBox(this);
  RichTextBox1->setObjectName(QStringLiteral("RichTextBox1"));
  // The design binds the text to the notes column of a counterparty.
  ui::FieldBinding::bind(RichTextBox1, DatNote, QStringLiteral("NOTE_VARIE"));
  // Both signals are needed: moving the caret without a selection emits only
  // cursorPositionChanged, yet bold, underline and alignment can differ at the new place.
  connect(RichTextBox1, &QTextEdit::selectionChanged, this, &frmVAgend::RichTextBox1_SelChange);
  connect(RichTextBox1, &QTextEdit::cursorPositionChanged, this,
          &frmVAgend::RichTextBox1_SelChange);

  Text7 = ui::newControl<QLineEdit>(this, QStringLiteral("Text7"));
  Text7->setToolTip(QStringLiteral("Note che vengono inserire nei doc.ti (Max.60 car.)"));
  Text7->setMaxLength(60);
  Text77 = ui::newControl<QLineEdit>(this, QStringLiteral("Text77"));
  Text77->setToolTip(QStringLiteral("Note che vengono solo stampate con i doc.ti (Max.60 car.)"));
  Text77->setMaxLength(60);
  MaskEdBox200 = new ui::MaskEdBox(this, QStringLiteral("MaskEdBox200"));
  MaskEdBox200->setToolTip(QStringLiteral("Inserire la parola da cercare"));
  MaskEdBox200->hide();

  // Sizing comes after all controls exist, because a resize leads to layoutControls, which uses
  // every one of them without a null test.
  ui::SetWidth(this, 9000);
  ui::SetHeight(this, 6000);
  core::DizionForm(0, QStringLiteral("frmVAgend"), this);
}

frmVAgend::~frmVAgend() = default;

void frmVAgend::setPrinterSource(PrinterSource source) { printerSource() = std::move(source); }

// Lays out again at once, since the tag decides the width and the room left below the text.
void frmVAgend::setTag(const QString& tag) {
  tag_ = tag;
  layoutControls();
}

void frmVAgend::setFile(const QString& designedPath, bool ansi) {
  file_ = designedPath;
  ansi_ = ansi;
}

// True only when the text box has a binding with a data control, an open choice of column and a
// recordset behind it. The constructor always makes a binding, so a text with no recordset or an
// empty field name is what counts as unbound; callers must test this before they use the recordset
// or the field.
bool frmVAgend::bound() const {
  const ui::FieldBinding* binding = ui::FieldBinding::of(RichTextBox1);
  return binding && binding->control() && DatNote->recordset() && !binding->DataField().isEmpty();
}

void frmVAgend::showEvent(QShowEvent* event) {
  core::DesignedWindow::showEvent(event);
  layoutControls();
  if (RichTextBox1->isEnabled()) RichTextBox1->setFocus();
}

void frmVAgend::resizeEvent(QResizeEvent* event) {
  core::DesignedWindow::resizeEvent(event);
  layoutControls();
}

void frmVAgend::layoutControls() {
  try {
    if (tag_ == kNoteDistinta || tag_ == kNoteDocumento) {
      // Setting the width triggers a resize, which calls this method again. The one-pixel
      // tolerance ends that loop: at 15 twips per pixel 5860 is not a whole number of pixels, so
      // an exact comparison would never be satisfied.
      if (qAbs(ui::Width(this) - 5860) > ui::TwipsPerPixelX(this)) ui::SetWidth(this, 5860);
    }
    QWidget* bar = ActiveBar31->band(core::kBand)->widget();
    const int barHeight = bar->sizeHint().height();
    bar->setGeometry(0, 0, width(), barHeight);
    const double width = ui::Width(this);
    const double height = ui::Height(this);
    const double top = ui::PixelsToTwipsY(barHeight, this);
    double textHeight = height - 1100 - (tag_ == kAgenda ? 380 : 0);
    // The bar height cancels out, so the text ends at height - 700, or height - 1080 when the 380
    // twips are reserved. For a height of 6000 that is 5300 or 4920. The minimum of 300 keeps a
    // very small window from giving a negative size.
    ui::Move(RichTextBox1, 60, top, qMax(width - 220, 300.0), qMax(textHeight - top + 400, 300.0));
    const double below = ui::Top(RichTextBox1) + ui::Height(RichTextBox1) + 30;
    // The two boxes share the text's width with a gap of 60. For a window 9000 wide the text is
    // 8780, each half is 4360, and Text77 runs from 4480 to 8840, the right edge of the text.
    const double half = (ui::Width(RichTextBox1) - 60) / 2;
    ui::Move(Text7, 60, below, half, 315);
    ui::Move(Text77, 120 + half, below, half, 315);
    ui::Move(MaskEdBox200, 60, height - 860, qMin(4000.0, ui::Width(RichTextBox1)), 315);
    // The search box lies over the lower edge of the text, so it must be on top to be seen.
    MaskEdBox200->raise();
  } catch (const std::exception&) {
    // A size the controls cannot take is left as it is.
  }
}

void frmVAgend::ActiveBar31_ToolClick(const QString& tool) {
  core::runTool(tool,
                {{"Stampa", [this] { printText(); }},
                 {"Taglia", [this] { RichTextBox1->cut(); }},
                 {"Copia", [this] { RichTextBox1->copy(); }},
                 {"Incolla", [this] { RichTextBox1->paste(); }},
                 {"Ricerca", [this] { search(); }},
                 {"Tipo Carattere", [this] { chooseFont(); }},
                 {"Grassetto",
                  [this] {
                    // The tool is a plain button, so its checked state is flipped by hand and then
                    // applied to the selection.
                    ui::Tool* t = ActiveBar31->tool(core::kBand, QStringLiteral("Grassetto"));
                    t->setChecked(!t->checked());
                    RichTextBox1->setSelBold(t->checked());
                  }},
                 {"Sottolineato",
                  [this] {
                    ui::Tool* t = ActiveBar31->tool(core::kBand, QStringLiteral("Sottolineato"));
                    t->setChecked(!t->checked());
                    RichTextBox1->setSelUnderline(t->checked());
                  }},
                 {"Allin. Sx", [this] { RichTextBox1->setSelAlignment(Qt::AlignLeft); }},
                 {"Allin. Centro", [this] { RichTextBox1->setSelAlignment(Qt::AlignHCenter); }},
                 {"Allin. Dx", [this] { RichTextBox1->setSelAlignment(Qt::AlignRight); }},
                 {"Salva Conf.", [this] { saveFile(); }}},
                QString());
  // Changing the alignment need not move the caret, and unbound texts skip RichTextBox1_SelChange,
  // so the three alignment tools are refreshed after each command.
  checkAlignment();
}

void frmVAgend::checkAlignment() {
  // The comparison is exact: any other alignment, such as justified, leaves all three tools
  // unchecked.
  const Qt::Alignment a = RichTextBox1->SelAlignment();
  ActiveBar31->tool(core::kBand, QStringLiteral("Allin. Sx"))->setChecked(a == Qt::AlignLeft);
  ActiveBar31->tool(core::kBand, QStringLiteral("Allin. Centro"))
      ->setChecked(a == Qt::AlignHCenter);
  ActiveBar31->tool(core::kBand, QStringLiteral("Allin. Dx"))->setChecked(a == Qt::AlignRight);
}

void frmVAgend::RichTextBox1_SelChange() {
  if (!bound()) return;
  const bool selected = RichTextBox1->textCursor().hasSelection();
  ActiveBar31->tool(core::kBand, QStringLiteral("Taglia"))->setEnabled(selected);
  ActiveBar31->tool(core::kBand, QStringLiteral("Copia"))->setEnabled(selected);
  ActiveBar31->tool(core::kBand, QStringLiteral("Grassetto"))->setChecked(RichTextBox1->SelBold());
  ActiveBar31->tool(core::kBand, QStringLiteral("Sottolineato"))
      ->setChecked(RichTextBox1->SelUnderline());
  checkAlignment();
  // In a bound text, moving the caret or selecting ends a search in progress.
  if (MaskEdBox200->isVisible()) MaskEdBox200->hide();
}

void frmVAgend::printText() {
  if (!RichTextBox1->Locked() && bound()) {
    const db::Recordset::Ptr rs = DatNote->recordset();
    // Only a row with a pending edit goes through BlockDBAdo; a non-zero result abandons the
    // print.
    if (rs->currentVisibleRow() >= 0 && rs->EditMode() != db::adEditNone) {
      int lockFlag = 0;
      if (core::BlockDBAdo(1, rs, QString(), lockFlag) != 0) return;
    }
  }
  if (printerSource()) {
    RichTextBox1->document()->print(&printerSource()());
  } else {
    QPrinter printer;
    RichTextBox1->document()->print(&printer);
  }
}

// Works in two clicks: the first opens an empty search box, the next looks for the word typed
// there. An empty word closes the box, and a word not found keeps it open for another try.
void frmVAgend::search() {
  if (!MaskEdBox200->isVisible()) {
    MaskEdBox200->clear();
    MaskEdBox200->show();
    MaskEdBox200->raise();
    MaskEdBox200->setFocus();
    MaskEdBox200->setSelection(0, 26);
    return;
  }
  const QString word = MaskEdBox200->text();
  if (word.isEmpty()) {
    MaskEdBox200->hide();
    RichTextBox1->setFocus();
    return;
  }
  // Find returns a position, so 0 is a match at the very start of the text. Selecting the match
  // already hides the box in bound texts; hiding it here covers the unbound ones.
  if (RichTextBox1->Find(word) >= 0) {
    MaskEdBox200->hide();
    RichTextBox1->setFocus();
    return;
  }
  ui::Dialogs::msgBox(core::DizionMsg(287), ui::vbOKOnly + ui::vbInformation);
  MaskEdBox200->clear();
  MaskEdBox200->setFocus();
}

void frmVAgend::chooseFont() {
  QFontDialog dialog(RichTextBox1->SelFont(), this);
  dialog.setObjectName(QStringLiteral("CMDialog1"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // A cancel changes nothing and shows nothing.
  if (dialog.exec() != QDialog::Accepted) return;
  // The font dialog has no colour of its own: the tool asks it next; a cancel there keeps the
  // colour the selection had.
  QColor color = RichTextBox1->SelColor();
  QColorDialog colors(color, this);
  colors.setObjectName(QStringLiteral("CMDialog1Color"));
  colors.setOption(QColorDialog::DontUseNativeDialog);
  if (colors.exec() == QDialog::Accepted && colors.selectedColor().isValid())
    color = colors.selectedColor();
  RichTextBox1->setSelFont(dialog.selectedFont(), color);
}

void frmVAgend::saveFile() {
  if (tag_ == kNoteDocumento) {
    // The opener writes the lines once the window is left this way.
    accept();
    return;
  }
  const QString text = RichTextBox1->Text();
  if (text.isEmpty() || file_.isEmpty()) {
    ui::Dialogs::msgBox(core::DizionMsg(28), ui::vbOKOnly + ui::vbInformation);
    return;
  }
  // Only the wording of the confirmation depends on the file. The test looks at the end of the
  // path without regard to case, so the folder does not matter.
  const int question =
      file_.endsWith(QStringLiteral("Zumel-CRM.ini"), Qt::CaseInsensitive) ? 288 : 3;
  if (ui::Dialogs::msgBox(core::DizionMsg(question), ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
    return;
  // The file is replaced in one step: a write that fails leaves the old file as it was.
  const QString native = platform::fs::nativePath(file_);
  QSaveFile out(native);
  const QByteArray bytes = fileBytes(text + QLatin1Char('\n'), ansi_);
  // A short write (a full disk, a file-size limit) is a failure too.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    // The reason is read before cancelWriting, so that the clean-up cannot change the message
    // reported.
    const QString reason = out.errorString();
    out.cancelWriting();
    throw core::RuntimeError(
        75, QStringLiteral("Path/File access error: ") + reason + " [" + file_ + "]");
  }
}

void frmVAgend::writeBack() {
  // Locked texts, unbound texts and those whose text box is tagged "**" are never written back.
  // The next test also requires an open, connected recordset standing on a row.
  if (RichTextBox1->Locked() || !bound() || RichTextBox1->Tag() == QLatin1String("**")) return;
  const db::Recordset::Ptr rs = DatNote->recordset();
  if (!rs->isOpen() || !rs->ActiveConnection() || rs->currentVisibleRow() < 0) return;
  const QString field = ui::FieldBinding::of(RichTextBox1)->DataField();
  // A text the user left as it was stays as it is stored (a plain text stays plain).
  const bool changed = RichTextBox1->document()->isModified();
  // The modified flag and the text are both taken before trimText, which may change them. An
  // untouched text is therefore still written if trimming shortened it.
  const QString before = RichTextBox1->Text();
  RichTextBox1->trimText();
  if (!changed && RichTextBox1->Text() == before) return;
  // An empty note is stored as an empty string, not as the RTF of an empty document. A null column
  // also reads as an empty string below, so an empty note does not start an edit on it.
  const QString value = RichTextBox1->Text().isEmpty() ? QString() : RichTextBox1->TextRTF();
  const QVariant stored = rs->field(field).Value();
  if (stored.toString() != value) rs->field(field).setValue(value);
}

// Must be called once DatNote stands on its row and before the user types; without it Esc has
// nothing to restore. The flag is cleared first so that a value kept from an earlier row cannot be
// written into this one.
void frmVAgend::rememberText() {
  remembered_ = false;
  if (!bound()) return;
  const db::Recordset::Ptr rs = DatNote->recordset();
  if (!rs->isOpen() || rs->currentVisibleRow() < 0) return;
  original_ = rs->field(ui::FieldBinding::of(RichTextBox1)->DataField()).Value();
  remembered_ = true;
}

void frmVAgend::closeEvent(QCloseEvent* event) {
  if (!closeBox_) {
    // Set before the base handler runs, because QDialog closes by calling reject(), which would
    // otherwise undo what writeBack has just stored. It also keeps a repeated close event from
    // writing twice.
    closeBox_ = true;
    core::runProcedure(QString(), [this] { writeBack(); });
  }
  core::DesignedWindow::closeEvent(event);
}

void frmVAgend::reject() {
  // Esc leaves the notes as they were: what the text box wrote into the bound column while
  // the user typed is taken back.
  if (!closeBox_ && remembered_ && !RichTextBox1->Locked() && bound())
    core::runProcedure(QString(), [this] {
      const db::Recordset::Ptr rs = DatNote->recordset();
      if (!rs->isOpen() || rs->currentVisibleRow() < 0) return;
      db::Field f = rs->field(ui::FieldBinding::of(RichTextBox1)->DataField());
      // Writing only a differing value avoids starting an edit on a record the user did not
      // change.
      if (f.Value() != original_) f.setValue(original_);
    });
  remembered_ = false;
  core::DesignedWindow::reject();
}

}  // namespace pickers
