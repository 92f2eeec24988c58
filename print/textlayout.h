#pragma once
// The text-layout box of a module print: a rich-text box that is never shown, laid out in
// "Courier New" 10 point over the width of a module's text block, that cuts a text into the
// lines in which it shows it. It works on a copy of the text, so the back-quotes that the
// cutting writes for apostrophes reach the printed lines only.

#include <QString>
#include <QStringList>
#include <memory>

class QTextEdit;

namespace print {

// The width of a text block (twips): 73 characters of Courier New 10 point.
inline constexpr int kTextLayoutTwips = 8775;

class TextLayoutBox {
 public:
  TextLayoutBox();
  ~TextLayoutBox();
  TextLayoutBox(const TextLayoutBox&) = delete;
  TextLayoutBox& operator=(const TextLayoutBox&) = delete;

  // The printed lines of a text: a line ends where the box wraps or at a line break (empty
  // lines kept); apostrophes become back-quotes. An empty text gives no line.
  QStringList lines(const QString& text);

 private:
  std::unique_ptr<QTextEdit> box_;
};

}  // namespace print
