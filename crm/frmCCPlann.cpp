/*
 * Provides two dialogs over one contact, sharing a base that builds groups of options and check
 * boxes. Check boxes and the call-back date are bound to the recordset of DatF; radio buttons are
 * not, so Ridis sets them from the fields and the ElabOpt methods write clicks back through
 * writeOption. The second dialog adds a text of activities, which ElabMeeting splits into lines
 * and stores as history records through DatData before it dates the next call and leaves. Both
 * data controls need their recordsets before these methods can do anything.
 */
#include "crm/frmCCPlann.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/data/locks.h"
#include "core/devices/process.h"
#include "core/session/session.h"
#include "core/text/dizion.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/values/datefield.h"
#include "core/windows/focus.h"
#include "core/windows/windows.h"
#include "crm/dataerrors.h"
#include "office/docoffice.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/maskedbox.h"
#include "platform/ui/toolbands.h"

namespace crm {

namespace ui = platform::ui;
namespace db = platform::db;

namespace {

constexpr int kMeetingLines = 5;
// Limit in characters of one activity line. TextTool cuts the line it inserts to this length, and
// ElabMeeting applies it again to typed lines before they go into DESCRIZION.
constexpr int kMeetingText = 100;

QGroupBox* conditionsFrame(QWidget* parent, const char* name, const char* caption) {
  auto* f = ui::newControl<QGroupBox>(parent, QLatin1String(name));
  f->setTitle(QString::fromUtf8(caption));
  // A layout built with a widget as parent installs itself there and belongs to it. The option and
  // check helpers rely on this, since they add to frame->layout() without testing it.
  new QVBoxLayout(f);
  return f;
}

// The frame as parent is what makes the options exclude one another: Qt groups radio buttons by
// parent, so each set of choices needs its own frame.
QRadioButton* conditionsOption(QGroupBox* frame, const char* name, const char* caption) {
  auto* o = ui::newControl<QRadioButton>(frame, QLatin1String(name));
  o->setText(QString::fromUtf8(caption));
  frame->layout()->addWidget(o);
  return o;
}

QCheckBox* conditionsCheck(QGroupBox* frame, const char* name, const char* caption,
                           const char* field, db::DataControl* data, const char* tip = nullptr) {
  QCheckBox* c = ui::newCheckBox(frame, QLatin1String(name), QString::fromUtf8(caption));
  if (tip) c->setToolTip(QString::fromUtf8(tip));
  ui::FieldBinding::bind(c, data, QLatin1String(field));
  frame->layout()->addWidget(c);
  return c;
}

// A date box that selects its eight characters on focus and refuses an invalid date when it
// is left.
void checkedDateBox(ui::MaskEdBox* box) {
  core::onGotFocus(box, [box] {
    box->setSelStart(0);
    box->setSelLength(8);
  });
  core::onLostFocus(box, [box] {
    if (core::VerifMaskData(box, false, 1, false) == 0) box->setFocus();
  });
}

// A recordset may be present and still be closed or stand outside its records, where there is no
// current contact whose fields could be read or written.
bool onContact(const db::RecordsetPtr& rs) {
  return rs && rs->isOpen() && !rs->bof() && !rs->eof();
}

// Turns 05-03-24 into 050324. A box without digits gives an empty text, which ElabMeeting takes as
// a missing date.
QString dateDigits(const QString& text) {
  QString digits;
  for (const QChar c : text)
    if (c.isDigit()) digits += c;
  return digits;
}

}  // namespace

// The flag full chooses between the variants: true adds Frame3 and Frame5 with the last contact
// and the sundry checks, false adds the Conferma tool instead. DatF is created before the frames
// because the checks bind to it at once; its recordset comes later.
PlanningConditions::PlanningConditions(QWidget* parent, const QString& name, const QString& caption,
                                       bool full)
    : core::DesignedWindow(parent, name, caption) {
  auto* layout = new QVBoxLayout(this);
  ActiveBar31 = new ui::ToolBands(this, layout, QStringLiteral("ActiveBar31"));
  ui::Band* band = ActiveBar31->addBand(core::kBand, ui::BandKind::ToolBar);
  if (!full) band->addTool(QStringLiteral("Conferma"), {.caption = QStringLiteral("Conferma")});
  band->addTool(QStringLiteral("Stampa"), {.caption = QStringLiteral("Stampa")});
  band->addTool(QStringLiteral("Uscita"), {.caption = QStringLiteral("Uscita")});
  core::ActBarIco(ActiveBar31, core::kBand,
                  {QStringLiteral("Conferma,Select"), QStringLiteral("Stampa,Print"),
                   QStringLiteral("Uscita,Exit")},
                  0);
  DatF = new db::DataControl(this, QStringLiteral("DatF"));
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  Frame1 = conditionsFrame(this, "Frame1", " INTERESSE ");
  Option3 = conditionsOption(Frame1, "Option3", "Molto");
  Option4 = conditionsOption(Frame1, "Option4", "Poco");
  Option5 = conditionsOption(Frame1, "Option5", "Nulla");
  Option12 = conditionsOption(Frame1, "Option12", "Altro");
  Frame2 = conditionsFrame(this, "Frame2", " DA RISENTIRE ");
  Option6 = conditionsOption(Frame2, "Option6", "Si");
  Option7 = conditionsOption(Frame2, "Option7", "No");
  Check20 = conditionsCheck(Frame2, "Check20", "Incontro", "ABREVE", DatF);
  Check11 = conditionsCheck(Frame2, "Check11", "Più tardi", "PIUTARDI", DatF,
                            "Richiamare più tardi (anche stesso giorno)");
  Check4 = conditionsCheck(Frame2, "Check4", "Bloccato", "BLOCCATO", DatF);
  MaskEdBox18 = new ui::MaskEdBox(Frame2, QStringLiteral("MaskEdBox18"));
  MaskEdBox18->setMask(QStringLiteral("##-##-##"));
  ui::FieldBinding::bind(MaskEdBox18, DatF, QStringLiteral("DATARICH"));
  Frame2->layout()->addWidget(MaskEdBox18);
  checkedDateBox(MaskEdBox18);
  Frame4 = conditionsFrame(this, "Frame4", " INVIO ");
  conditionsCheck(Frame4, "Check12", "Documenti", "INVDOC1", DatF);
  conditionsCheck(Frame4, "Check6", "No Documenti", "INVDOC", DatF,
                  "NON VUOLE RICEVURE ALCUNA DOC.");
  conditionsCheck(Frame4, "Check1", "Rinvio Fax", "RESENDFAX", DatF);
  conditionsCheck(Frame4, "Check2", "Demo", "SENDPOSTA", DatF,
                  "Spedire demo e/o materiale comm.le");
  conditionsCheck(Frame4, "Check3", "Fax Automatico", "SENDFAXAUTO", DatF);
  conditionsCheck(Frame4, "Check7", "E-Mail", "SENDMAIL", DatF);
  grid->addWidget(Frame1, 0, 0);
  grid->addWidget(Frame2, 0, 1);
  grid->addWidget(Frame4, 0, 2);
  Frame3 = nullptr;
  Frame5 = nullptr;
  if (full) {
    Frame3 = conditionsFrame(this, "Frame3", "ULTIMO/PROS. CONTATTO");
    Option9 = conditionsOption(Frame3, "Option9", "Nessuno");
    Option1 = conditionsOption(Frame3, "Option1", "Telefono");
    Option2 = conditionsOption(Frame3, "Option2", "Incontro");
    Option8 = conditionsOption(Frame3, "Option8", "Fax/E-mail");
    conditionsCheck(Frame3, "Check5", "No Incontro", "RIPASS", DatF);
    conditionsCheck(Frame3, "Check19", "Pross. Incontro", "PROSSINC", DatF);
    Frame5 = conditionsFrame(this, "Frame5", " VARIE ");
    conditionsCheck(Frame5, "Check8", "Newsletter", "NEWSLETTER", DatF,
                    "Gestito automaticamente dalla statistica ...");
    conditionsCheck(Frame5, "Check9", "Franchising ...", "FRANC", DatF);
    conditionsCheck(Frame5, "Check10", "1^ Visita", "FSVISIT", DatF);
    conditionsCheck(Frame5, "Check13", "Banner ...", "BANNER", DatF);
    conditionsCheck(Frame5, "Check14", "Da verificare", "VERIFICA", DatF);
    conditionsCheck(Frame5, "Check15", "Chiuso", "CHIUSO", DatF);
    grid->addWidget(Frame3, 1, 0);
    grid->addWidget(Frame5, 1, 1);
    const std::pair<QRadioButton*, int> last[] = {
        {Option9, 0}, {Option1, 1}, {Option2, 2}, {Option8, 3}};
    // The number is copied into the lambda, because the array is gone by the time a click arrives.
    // It is the value stored in ULTCONTAT and must match the order of the options that Ridis
    // passes to pick.
    for (const auto& [o, value] : last)
      connect(o, &QRadioButton::clicked, this, [this, v = value] { ElabOpt9128(v); });
  }
  const std::pair<QRadioButton*, int> interest[] = {
      {Option3, 1}, {Option4, 2}, {Option5, 3}, {Option12, 4}};
  for (const auto& [o, value] : interest)
    connect(o, &QRadioButton::clicked, this, [this, v = value] { ElabOpt34512(v); });
  connect(Option6, &QRadioButton::clicked, this, [this] { ElabOpt67(1); });
  connect(Option7, &QRadioButton::clicked, this, [this] { ElabOpt67(2); });
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Stampa")) printImage();
    if (t == QLatin1String("Uscita")) Uscita();
  });
  connectDataErrors(this, nullptr, {DatF});
}

QList<QGroupBox*> PlanningConditions::frames() const {
  QList<QGroupBox*> out{Frame1, Frame2, Frame4};
  if (Frame3) out << Frame3 << Frame5;
  return out;
}

// Brings the radio buttons in line with the current contact, and has to be called again when that
// contact changes. It can't trigger a write: setChecked doesn't emit clicked, the signal the
// ElabOpt methods are connected to.
void PlanningConditions::Ridis() {
  core::runProcedure(QStringLiteral("Sect. Ridis()"), [&] {
    const db::RecordsetPtr rs = DatF->recordset();
    if (!onContact(rs)) return;
    const auto pick = [&](const char* field, std::initializer_list<QRadioButton*> options,
                          int first) {
      const QVariant v = rs->field(QLatin1String(field)).Value();
      // A value outside the group leaves it without a selection.
      for (QRadioButton* o : options) {
        // Qt won't uncheck the selected button of an exclusive group, so exclusivity is lifted for
        // the moment of clearing. Without this a null field would keep showing the previous
        // contact's choice.
        o->setAutoExclusive(false);
        o->setChecked(false);
        o->setAutoExclusive(true);
      }
      if (v.isNull()) return;
      // Options are numbered in list order from first: INTDIM 2 selects Option4 because counting
      // starts at 1, while ULTCONTAT 0 selects Option9. A DARISENT of 5 matches nothing and leaves
      // both buttons clear.
      int value = first;
      for (QRadioButton* o : options) {
        if (v.toInt() == value) o->setChecked(true);
        ++value;
      }
    };
    pick("INTDIM", {Option3, Option4, Option5, Option12}, 1);
    pick("DARISENT", {Option6, Option7}, 1);
    if (Option9) pick("ULTCONTAT", {Option9, Option1, Option2, Option8}, 0);
  });
}

// Writes only when the stored value is null or differs, so clicking the current choice again
// changes nothing, linked fields included. The fields are assigned without an Update here, unlike
// the history records in ElabMeeting.
void PlanningConditions::writeOption(const char* field, int value) {
  const db::RecordsetPtr rs = DatF->recordset();
  if (!onContact(rs)) return;
  const QVariant stored = rs->field(QLatin1String(field)).Value();
  if (!stored.isNull() && stored.toInt() == value) return;
  rs->field(QLatin1String(field)) = value;
  // Value 2 is the No option: with no further call wanted, the meeting check and the call-back
  // date no longer apply and are cleared along with it.
  if (value == 2 && QLatin1String(field) == QLatin1String("DARISENT")) {
    rs->field(QStringLiteral("ABREVE")) = 0;
    rs->field(QStringLiteral("DATARICH")) = QString();
  }
  // A real contact is dated with the login date. Value 0, Nessuno, is left out so that choosing it
  // keeps the date already stored.
  if (value != 0 && QLatin1String(field) == QLatin1String("ULTCONTAT"))
    rs->field(QStringLiteral("DATACONT")) = core::session().DataLogin;
}

void PlanningConditions::ElabOpt34512(int value) {
  core::runProcedure(QStringLiteral("Sect. ElabOpt34512()"), [&] { writeOption("INTDIM", value); });
}

void PlanningConditions::ElabOpt67(int value) {
  core::runProcedure(QStringLiteral("Sect. ElabOpt67()"), [&] { writeOption("DARISENT", value); });
}

void PlanningConditions::ElabOpt9128(int value) {
  core::runProcedure(QStringLiteral("Sect. ElabOpt9128()"),
                     [&] { writeOption("ULTCONTAT", value); });
}

void PlanningConditions::closeEvent(QCloseEvent* event) {
  // The window's close box is refused; the dialog closes by its own tools and Esc.
  if (event->spontaneous()) {
    event->ignore();
    return;
  }
  core::DesignedWindow::closeEvent(event);
}

frmCCPlann0::frmCCPlann0(QWidget* parent)
    : PlanningConditions(parent, QStringLiteral("frmCCPlann0"),
                         QStringLiteral("Condizioni Commerciali"), true) {}

frmCCPlann1::frmCCPlann1(QWidget* parent)
    : PlanningConditions(parent, QStringLiteral("frmCCPlann1"), QStringLiteral("Incontro ..."),
                         false) {
  DatData = new db::DataControl(this, QStringLiteral("DatData"));
  // The cast depends on the base constructor having installed a QVBoxLayout as the main layout;
  // changing its type there would break this line.
  auto* main = static_cast<QVBoxLayout*>(layout());
  FrameText = ui::newControl<QGroupBox>(this, QStringLiteral("FrameText"));
  FrameText->setTitle(QStringLiteral(" Attività ... "));
  auto* text = new QVBoxLayout(FrameText);
  ActiveBar32 = new ui::ToolBands(FrameText, text, QStringLiteral("ActiveBar32"));
  ui::Band* tools = ActiveBar32->addBand(core::kBand, ui::BandKind::ToolBar);
  tools->addTool(QStringLiteral("Email"), {.toolTip = QStringLiteral("Inserisce email ...")});
  tools->addTool(QStringLiteral("Doc.to"), {.toolTip = QStringLiteral("Inserisce documento ...")});
  tools->addTool(QStringLiteral("Cancella"), {.toolTip = QStringLiteral("Cancella attività ...")});
  core::ActBarIco(ActiveBar32, core::kBand,
                  {QStringLiteral("Email,Excel"), QStringLiteral("Doc.to,Word")}, 3);
  core::ActBarIco(ActiveBar32, core::kBand, {QStringLiteral("Cancella,Delete_Record")}, 2);
  RichTextBox1 = ui::newControl<QTextEdit>(FrameText, QStringLiteral("RichTextBox1"));
  RichTextBox1->setAcceptRichText(false);
  RichTextBox1->setFont(QFont(QStringLiteral("Courier New"), 10));
  RichTextBox1->setToolTip(QStringLiteral("(Max. 5 righe ...)"));
  text->addWidget(RichTextBox1);
  auto* kind = new QHBoxLayout;
  // Both buttons have the dialog itself as parent, so they exclude each other without touching the
  // options inside the frames.
  OptMet1 = ui::newControl<QRadioButton>(this, QStringLiteral("OptMet1"));
  OptMet1->setText(QStringLiteral("Incontro fatto"));
  OptMet2 = ui::newControl<QRadioButton>(this, QStringLiteral("OptMet2"));
  OptMet2->setText(QStringLiteral("Schedulato per ..."));
  MaskSch = new ui::MaskEdBox(this, QStringLiteral("MaskSch"));
  MaskSch->setMask(QStringLiteral("##-##-##"));
  MaskSch->setText(core::session().DataLogin);
  MaskSch->setEnabled(false);
  OptMet1->setChecked(true);
  Image1 = ui::newControl<QLabel>(this, QStringLiteral("Image1"));
  QString folder = QStringLiteral("#");
  QString file = QStringLiteral("Icon11.jpg");
  core::VerifUDF(Image1, folder, file);
  kind->addWidget(OptMet1);
  kind->addWidget(OptMet2);
  kind->addWidget(MaskSch);
  kind->addStretch(1);
  kind->addWidget(Image1);
  main->addLayout(kind);
  main->addWidget(FrameText, 1);
  checkedDateBox(MaskSch);
  for (QRadioButton* o : {OptMet1, OptMet2})
    connect(o, &QRadioButton::clicked, this, [this] { OptMet_Click(); });
  connect(ActiveBar32, &ui::ToolBands::toolClick, this,
          [this](const QString&, const QString& t) { TextTool(t); });
  // Second handler on the same bar: the base already answers Stampa and Uscita, both handlers run
  // on each click, and each ignores the names it doesn't know.
  connect(ActiveBar31, &ui::ToolBands::toolClick, this, [this](const QString&, const QString& t) {
    if (t == QLatin1String("Conferma")) ElabMeeting();
  });
  connectDataErrors(this, nullptr, {DatData});
}

void frmCCPlann1::activate() {
  if (RichTextBox1->isEnabled()) RichTextBox1->setFocus();
}

// Serves both buttons, so it reads the new state instead of being told it. For a meeting already
// held the date box is emptied and disabled; for a scheduled one it is enabled and starts from the
// login date.
void frmCCPlann1::OptMet_Click() {
  MaskSch->setText(QString());
  const bool scheduled = OptMet2->isChecked();
  if (scheduled) MaskSch->setText(core::session().DataLogin);
  MaskSch->setEnabled(scheduled);
}

void frmCCPlann1::TextTool(const QString& name) {
  core::runProcedure(QString(), [&] {
    if (name == QLatin1String("Cancella")) {
      RichTextBox1->clear();
      return;
    }
    const QString label =
        name == QLatin1String("Email") ? QStringLiteral("E-Mail") : QStringLiteral("Doc.to");
    const QString path = office::DocApriFile(
        QStringLiteral("O"), QStringLiteral("DOCX (*.Docx)|*.Docx|DOC (*.Doc)|*.Doc|... (*.*)|*.*"),
        QStringLiteral("Zumel (") + label + QLatin1Char(')'), core::session().PathCondivisa, this);
    if (path.isEmpty()) return;
    QString text = RichTextBox1->toPlainText();
    if (!text.isEmpty()) text += QLatin1Char('\n');
    // The label with its brackets and space takes nine characters for either kind, which leaves 91
    // of the 100 for the path. The line break above is added only after existing text, because a
    // blank first line would be taken as an activity.
    text += QString(QLatin1Char('(') + label + QStringLiteral(") ") + path)
                .left(kMeetingText)
                .trimmed();
    RichTextBox1->setPlainText(text);
  });
}

// Stores the activity lines in order, one history record each, and closes the dialog only through
// finish. Empty text, a missing or refused date and a missing contact stop it before anything is
// written, leaving the dialog open for correction.
void frmCCPlann1::ElabMeeting() {
  core::runProcedure(QStringLiteral("Sect. ElabMeeting()"), [&] {
    const QString all = RichTextBox1->toPlainText();
    if (all.trimmed().isEmpty()) return;
    const bool scheduled = OptMet2->isChecked();
    const QString date = dateDigits(MaskSch->text());
    if (scheduled && date.isEmpty()) {
      ui::Dialogs::msgBox(core::DizionMsg(509), ui::vbExclamation);
      return;
    }
    if (scheduled && core::VerifMaskData(MaskSch, false, 1, false) == 0) return;
    const db::RecordsetPtr contact = DatF->recordset();
    const db::RecordsetPtr history = DatData->recordset();
    if (!onContact(contact) || !history) return;
    // Runs after the lines are stored, so a failure among them leaves DATARICH alone. Only a
    // scheduled meeting sets the call-back date; a meeting already held just closes the dialog.
    const auto finish = [&] {
      if (scheduled) contact->field(QStringLiteral("DATARICH")) = date;
      Uscita();
    };
    int counter = 0;
    int position = 0;
    int start = 1;
    for (int n = 0;; ++n) {
      QString line;
      const int total = int(RichTextBox1->toPlainText().size());
      // The counter, position and start variables live outside the loop because they carry the
      // reading point from one call to the next. A result of 0 means no further line; the dialog
      // then closes only if the whole text was consumed and at least one line was stored.
      if (core::RichTextBox_FrmTxt(RichTextBox1, counter, position, start, line) == 0) {
        // The end of the text ends the meeting as an empty line does.
        if (position >= total && n > 0) finish();
        return;
      }
      // From the second line on, a blank line ends the meeting and whatever follows it is not
      // stored. Passes 0 to 4 store the five allowed lines, so a sixth line, met at n = 5, is
      // dropped and the dialog closes.
      if ((line.trimmed().isEmpty() && n > 0) || n == kMeetingLines) {
        finish();
        return;
      }
      int flag = 0;
      // A nonzero result ends the work without finish: lines updated in earlier passes stay
      // stored, DATARICH is untouched and the dialog remains open.
      if (core::BlockDBAdo(2, history, QString(), flag) != 0) return;
      // The record type comes from the window's Tag, so the opener must put a number there; a text
      // that isn't one gives 0.
      history->field(QStringLiteral("TIPOTAB")) = ui::Tag(this).toInt();
      history->field(QStringLiteral("CODNOM")) = contact->field(QStringLiteral("CODICE")).Value();
      history->field(QStringLiteral("TIPOREC")) = QString();
      const QVariant agent = contact->field(QStringLiteral("CODICE_AG")).Value();
      if (!agent.isNull()) history->field(QStringLiteral("CODICE_AG")) = agent;
      history->field(QStringLiteral("DATA")) = scheduled ? date : core::session().DataLogin;
      history->field(QStringLiteral("DESCRIZION")) = line.left(kMeetingText).trimmed();
      history->Update();
      history->MoveLast();
    }
  });
}

void registerPlanningDialogs() {
  core::registerWindow<frmCCPlann0>(QStringLiteral("frmCCPlann0"));
  core::registerWindow<frmCCPlann1>(QStringLiteral("frmCCPlann1"));
}

}  // namespace crm
