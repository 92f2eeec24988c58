#include "print/textlayout.h"

#include <QFont>
#include <QTextDocument>
#include <QTextEdit>
#include <stdexcept>

#include "core/text/texthelpers.h"

namespace print {

namespace {

constexpr double kTwipsPerInch = 1440;

}  // namespace

TextLayoutBox::TextLayoutBox() : box_(std::make_unique<QTextEdit>()) {
  box_->setAcceptRichText(false);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSizeF(10);
  box_->document()->setDefaultFont(font);
  box_->document()->setDocumentMargin(0);
  box_->setLineWrapMode(QTextEdit::FixedPixelWidth);
  // The block's width in the box's own pixels, so that the font and the width keep their
  // proportion on any screen resolution.
  box_->setLineWrapColumnOrWidth(int(kTextLayoutTwips * box_->logicalDpiX() / kTwipsPerInch));
}

TextLayoutBox::~TextLayoutBox() = default;

QStringList TextLayoutBox::lines(const QString& text) {
  QStringList out;
  box_->setPlainText(text);
  const int length = int(box_->toPlainText().size());
  int counter = 0, position = 0, lineStart = 1;
  // Each call gives one line and moves the position on; the length bounds the calls.
  for (int guard = 0; guard <= length + 1 && position < length; ++guard) {
    QString line;
    const int r = core::RichTextBox_FrmTxt(box_.get(), counter, position, lineStart, line);
    if (r == -1)
      out << line;
    else if (position < length)
      throw std::runtime_error("the text of a text block could not be cut into lines");
  }
  box_->clear();
  return out;
}

}  // namespace print
