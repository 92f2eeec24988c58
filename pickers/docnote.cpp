#include "pickers/docnote.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextEdit>
#include <memory>

#include "core/data/locks.h"
#include "core/text/dizion.h"
#include "core/text/errbox.h"
#include "core/text/procedure.h"
#include "core/text/texthelpers.h"
#include "core/windows/forms.h"
#include "core/windows/lookups.h"
#include "core/windows/openershape.h"
#include "pickers/frmVAgend.h"
#include "platform/db/datacontrol.h"
#include "platform/db/recordset.h"
#include "platform/fs/fs.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/fieldbinding.h"
#include "platform/ui/richtextbox.h"
#include "platform/ui/toolbands.h"
#include "platform/ui/twips.h"

namespace pickers {

namespace db = platform::db;
namespace ui = platform::ui;

namespace {

const QString kFixedPitch = QStringLiteral("Courier New");

// The bound column of a mode; empty for the modes whose text is not bound.
QString noteColumn(int mode) {
  switch (mode) {
    case 1:
    case 10:
      return QStringLiteral("NOTE_VARIE");
    case 2:
      return QStringLiteral("NOTE1");
    case 3:
      return QStringLiteral("NOTE");
    case 5:
      return QStringLiteral("ANNOTAZ2");
    case 6:
      return QStringLiteral("ANNOTAZ1");
    case 7:
      return QStringLiteral("INFO");
    case 15:
    case 16:
    case 17:
      return QStringLiteral("TESTO") + QString::number(mode - 14);
    case 21:
    case 22:
    case 23:
    case 24:
      return QStringLiteral("STRINGA") + QString::number(mode - 20);
    default:
      return QString();
  }
}

bool documentNotes(int mode) { return mode == 9 || mode == 14; }
bool notBound(int mode) { return mode == 8 || mode == 9 || mode == 12 || mode == 14; }
// The modes shown in a fixed-pitch font without formatting tools, whose flag comes back
// false.
bool plainMode(int mode) {
  return mode == 6 || mode == 8 || mode == 9 || (mode >= 13 && mode <= 17);
}

// A recordset of the dictionary's long texts, whose text is never written back.
bool fromMemoTable(const db::RecordsetPtr& rs) {
  static const QRegularExpression memo(QStringLiteral("\\bFROM\\s+tbMemo\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
  return rs && memo.match(rs->Source()).hasMatch();
}

// The lines of a text file, and whether it was read as Windows Western text (it is not
// valid UTF-8). CR LF, LF and CR end a line; a last line end gives no empty line.
QStringList readLines(const QString& nativePath, bool& ansi) {
  QFile f(nativePath);
  if (!f.open(QIODevice::ReadOnly))
    throw core::RuntimeError(75, QStringLiteral("Path/File access error: ") + f.errorString());
  const QByteArray bytes = f.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  ansi = utf8.hasError();
  if (ansi) {
    QStringDecoder cp1252("windows-1252");
    text = cp1252.decode(bytes);
  }
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  if (text.endsWith(u'\n')) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

db::RecordsetPtr recordsetArg(const QVariant& v) {
  return v.canConvert<db::RecordsetPtr>() ? v.value<db::RecordsetPtr>() : db::RecordsetPtr();
}

}  // namespace

void DocNote(int mode, const db::RecordsetPtr& source, const QString& text,
             const db::RecordsetPtr& header, bool& editable) {
  std::unique_ptr<frmVAgend> frm;
  core::runProcedure(QString(), [&] {
    // 1. The window, captioned with message 995.
    ui::setHourglass();
    frm.reset(new frmVAgend(core::mainWindow()));
    frm->setWindowTitle(core::DizionMsg(995));
    ui::RichTextBox* box = frm->RichTextBox1;

    // 2. The text, bound to its column or given.
    const QString column = noteColumn(mode);
    if (!column.isEmpty()) ui::FieldBinding::of(box)->setDataField(column);
    if (mode == 8) box->setText(text);
    if (!notBound(mode)) frm->DatNote->setRecordset(source);
    ui::DoEvents();

    // 3. The two lines under the text of the customers' and suppliers' notes.
    if (mode == 10) {
      ui::FieldBinding::bind(frm->Text7, frm->DatNote, QStringLiteral("ANNOTAZ"));
      ui::FieldBinding::bind(frm->Text77, frm->DatNote, QStringLiteral("ANNOTAZ1"));
    }
    if (mode == 10 || mode == 12) {
      ui::SetHeight(box, 4280);
      frm->setTag(QStringLiteral("Agenda + Note Doc.ti"));
    }

    // 4. and 5. Locked unless editable; the plain modes in a fixed-pitch font.
    box->setLocked(!editable);
    if (plainMode(mode)) {
      if (mode == 6) frm->setTag(QStringLiteral("Note Distinta"));
      if (documentNotes(mode)) frm->setTag(QStringLiteral("Note Documento"));
      QFont fixed(kFixedPitch);
      fixed.setStyleHint(QFont::Monospace);
      box->document()->setDefaultFont(fixed);
      box->setCurrentFont(fixed);
      editable = false;
    }
    // The system information sheet lists the databases in long lines.
    if (mode == 8 && text.contains(QStringLiteral("Lists db(s) connected (physical names):")))
      ui::SetWidth(frm.get(), 13700);

    // 6. and 7. Tools and the lines under the text.
    ui::Band* band = frm->ActiveBar31->band(core::kBand);
    for (int i = 1; i <= 11; ++i) band->toolAt(i)->setVisible(editable && mode != 12);
    ui::Tool* save = band->toolAt(11);
    save->setVisible(documentNotes(mode));
    save->setEnabled(documentNotes(mode));
    band->toolAt(12)->setVisible(documentNotes(mode));
    frm->Text7->setVisible(mode == 10 || mode == 12);
    frm->Text77->setVisible(mode == 10);

    // 8. The text file.
    if (mode == 12) {
      if (!platform::fs::fileExists(text)) {
        ui::restorePointer();
        ui::Dialogs::msgBox(core::DizionMsg(32) + "\r\n\r\n[ " + text + " ]",
                            ui::vbOKOnly + ui::vbInformation);
        return;
      }
      bool ansi = true;
      box->setText(readLines(platform::fs::nativePath(text), ansi).join(u'\n'));
      frm->setFile(text, ansi);
      frm->Text7->setText(text);
      frm->Text7->setEnabled(false);
      save->setVisible(true);
      save->setEnabled(true);
    }

    // 9. The dictionary's long texts.
    if (mode >= 21 && mode <= 24) {
      ui::SetWidth(frm.get(), 11700);
      ui::SetHeight(frm.get(), 10000);
      if (fromMemoTable(source)) box->setTag(QStringLiteral("**"));
    }

    // 10. Shown modally.
    frm->rememberText();
    frm->ActiveBar31->RecalcLayout();
    frm->layoutControls();
    ui::restorePointer();
    const int shown = frm->exec();

    // 11. After the show.
    if ((mode == 2 || mode == 3) && source && source->isOpen() &&
        source->currentVisibleRow() >= 0 && source->EditMode() != db::adEditNone) {
      int lockFlag = 0;
      core::BlockDBAdo(1, source, QString(), lockFlag);
    }
    // Leaving the document notes by Esc or the close box discards the typed text.
    if (documentNotes(mode) && shown == QDialog::Accepted &&
        (mode == 9 || !box->Text().trimmed().isEmpty()))
      DocNote1(mode, box, source, header);
  });
  // 12. The window goes in every case.
  ui::restorePointer();
  frm.reset();
}

void DocNote1(int mode, ui::RichTextBox* box, const db::RecordsetPtr& rows,
              const db::RecordsetPtr& header) {
  core::runProcedure(QStringLiteral("Sect. DocNote1()"), [&] {
    if (!box || !rows || !header) return;
    // The lines as the box shows them at its width. The cutting marks apostrophes in the box;
    // the rows take the characters as they were typed.
    const QString typed = box->toPlainText();
    int counter = 0, position = 0, lineStart = 1;
    const int length = int(typed.size());
    while (position < length) {
      const int from = lineStart - 1;
      QString line;
      if (core::RichTextBox_FrmTxt(box, counter, position, lineStart, line) != -1) break;
      line = typed.mid(from, line.size());
      while (line.endsWith(u'\n') || line.endsWith(u'\r') || line.endsWith(QChar(0x2028)))
        line.chop(1);
      // A blank line separates paragraphs: it gives no row, and the lines after it still do.
      if (line.trimmed().isEmpty()) continue;
      int lockFlag = 0;
      if (core::BlockDBAdo(2, rows, QString(), lockFlag) != 0) return;
      rows->field(QStringLiteral("NUMERO_DOC"))
          .setValue(header->field(QStringLiteral("NUMERO_DOC")).Value());
      rows->field(QStringLiteral("DESCRIZION")).setValue(line.left(50));
      rows->field(QStringLiteral("UNITA_MIS1")).setValue(QString());
      rows->field(QStringLiteral("CODICE_IVA"))
          .setValue(header->field(QStringLiteral("PERC_IVA")).Value());
      rows->field(QStringLiteral("ALIQCOD"))
          .setValue(header->field(QStringLiteral("ALIQCOD")).Value());
      rows->field(QStringLiteral("PERC_IND"))
          .setValue(header->field(QStringLiteral("PERC_IND")).Value());
      if (mode == 14) rows->field(QStringLiteral("TIPO")).setValue(QStringLiteral("V"));
      if (core::BlockDBAdo(1, rows, QString(), lockFlag) != 0) {
        if (rows->EditMode() != db::adEditNone) rows->CancelUpdate();
        return;
      }
      rows->MoveLast();
    }
  });
}

void registerNotesEditor() {
  core::registerWindow<frmVAgend>(QStringLiteral("frmVAgend"));
  core::registerWindowOpener(
      QStringLiteral("DocNote"), QStringLiteral("frmVAgend"), [](QVariantList& args) {
        while (args.size() < 4) args << QVariant();
        const int mode = args[0].toInt();
        const QVariant& source = args[1];
        bool editable = args[3].toBool();
        const db::RecordsetPtr rs = recordsetArg(source);
        DocNote(mode, rs, rs ? QString() : source.toString(), recordsetArg(args[2]), editable);
        args[3] = editable;
        return 0;
      });
}

}  // namespace pickers
