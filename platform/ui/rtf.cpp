/*
 * Converts between a QTextDocument and RTF text in both directions. documentToRtf walks the blocks
 * and their fragments, builds the body and gathers fonts and colours on the way, then puts the
 * tables in front of it. setDocumentValue empties the document and either sets plain text or runs
 * RtfReader over the content of the outer group. The reader keeps one ReadState per open group;
 * characters collect in a buffer that flush writes in one format, and a paragraph becomes a block
 * only when more content follows. Only character format, alignment, tabs, line breaks and a few
 * symbols are carried over.
 */
#include "platform/ui/rtf.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <vector>

namespace platform::ui {

namespace {

// QTextDocument stores a line break inside a paragraph as this character; RTF writes it as
// "\line".
constexpr QChar kLineSeparator(0x2028);

// Windows Western (code page 1252) codes 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code 0x85 takes entry 5 of the table; 0xE8 lies outside it and becomes U+00E8 unchanged, since
// Latin-1 and Unicode agree there.
QChar fromCp1252(int code) {
  if (code >= 0x80 && code < 0xA0) return QChar(kCp1252High[code - 0x80]);
  return QChar(code);
}

// ---- Writer ------------------------------------------------------------------------------

QString escaped(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\\' || u == u'{' || u == u'}') {
      out += u'\\';
      out += c;
    } else if (c == kLineSeparator) {
      // The space ends the control word and is swallowed by the reader; without it the letters
      // that follow would join the word.
      out += QStringLiteral("\\line ");
    } else if (u == u'\t') {
      out += QStringLiteral("\\tab ");
    } else if (u == 0xFFFC || u == u'\r' || u == u'\n') {
      // An embedded object or a stray line end: not part of the text.
    } else if (u < 0x80) {
      out += c;
    } else {
      out += QStringLiteral("\\u") + QString::number(static_cast<qint16>(u)) + u'?';
    }
  }
  return out;
}

const char* alignmentWord(Qt::Alignment alignment) {
  if (alignment & Qt::AlignHCenter) return "\\qc";
  if (alignment & Qt::AlignRight) return "\\qr";
  if (alignment & Qt::AlignJustify) return "\\qj";
  return "\\ql";
}

// ---- Reader ------------------------------------------------------------------------------

enum class Destination { Text, FontTable, ColorTable, Skip };

struct ReadState {
  Destination dest = Destination::Text;
  int font = -1;
  int halfPoints = 0;
  bool bold = false, italic = false, underline = false, strike = false;
  int color = 0;
  int uc = 1;
  Qt::Alignment alignment = Qt::AlignLeft;
};

// Groups whose content is not text of the document.
bool skippedDestination(const QString& word) {
  static const QStringList words{QStringLiteral("stylesheet"),
                                 QStringLiteral("info"),
                                 QStringLiteral("pict"),
                                 QStringLiteral("header"),
                                 QStringLiteral("headerl"),
                                 QStringLiteral("headerr"),
                                 QStringLiteral("headerf"),
                                 QStringLiteral("footer"),
                                 QStringLiteral("footerl"),
                                 QStringLiteral("footerr"),
                                 QStringLiteral("footerf"),
                                 QStringLiteral("object"),
                                 QStringLiteral("fldinst"),
                                 QStringLiteral("listtable"),
                                 QStringLiteral("listoverridetable"),
                                 QStringLiteral("rsidtbl"),
                                 QStringLiteral("generator"),
                                 QStringLiteral("filetbl"),
                                 QStringLiteral("revtbl"),
                                 QStringLiteral("nonshppict"),
                                 QStringLiteral("shp"),
                                 QStringLiteral("themedata"),
                                 QStringLiteral("xmlnstbl"),
                                 QStringLiteral("latentstyles"),
                                 QStringLiteral("datastore"),
                                 QStringLiteral("footnote"),
                                 QStringLiteral("colorschememapping")};
  return words.contains(word);
}

// Reads in a single pass. run() splits the text into groups, control words and characters;
// controlWord() and character() route each by the group's destination. Fonts and colours must come
// before the text that uses them, because flush() looks them up as it writes.
class RtfReader {
 public:
  RtfReader(QTextDocument* document, const QString& text)
      : text_(text), cursor_(document), defaultFont_(document->defaultFont()) {}

  void run() {
    std::vector<ReadState> stack;
    ReadState st;
    bool groupStart = false;
    bool starred = false;
    const int n = int(text_.size());
    int i = 0;
    while (i < n) {
      const QChar c = text_.at(i);
      if (c == u'{') {
        flush(st);
        stack.push_back(st);
        groupStart = true;
        starred = false;
        ++i;
        continue;
      }
      if (c == u'}') {
        // The collected text is written while its own state still holds; after the restore "{\b
        // x}" would come out without bold.
        flush(st);
        if (st.dest == Destination::FontTable) endFontName();
        if (stack.empty()) break;  // the end of the document's group
        st = stack.back();
        stack.pop_back();
        groupStart = false;
        ++i;
        continue;
      }
      if (c == u'\\') {
        ++i;
        if (i >= n) break;
        const QChar s = text_.at(i);
        if (s.isLetter() && s.unicode() < 0x80) {
          const int start = i;
          while (i < n && text_.at(i).unicode() < 0x80 && text_.at(i).isLetter()) ++i;
          const QString word = text_.mid(start, i - start);
          bool hasParam = false;
          int param = 0;
          const int numStart = i;
          // "\fs24" gives the word "fs" and 24. A "-" without digits, or a number too large for
          // int, makes toInt fail and leaves hasParam false.
          if (i < n && (text_.at(i) == u'-' || text_.at(i).isDigit())) {
            ++i;
            while (i < n && text_.at(i).isDigit()) ++i;
            param = text_.mid(numStart, i - numStart).toInt(&hasParam);
          }
          // One space belongs to the control word; a second one is text.
          if (i < n && text_.at(i) == u' ') ++i;
          const bool first = groupStart;
          groupStart = false;
          if (st.dest == Destination::Skip) continue;
          if (starred || (first && skippedDestination(word))) {
            flush(st);
            // Groups inside copy this state, so everything is dropped until the closing brace of
            // this group restores the saved one.
            st.dest = Destination::Skip;
            starred = false;
            continue;
          }
          controlWord(st, word, hasParam, param);
          continue;
        }
        groupStart = false;
        ++i;
        if (s == u'*') {
          starred = true;
          continue;
        }
        if (st.dest == Destination::Skip) {
          if (s == u'\'') i += 2;
          continue;
        }
        if (s == u'\'') {
          const int code = text_.mid(i, 2).toInt(nullptr, 16);
          i += 2;
          character(st, fromCp1252(code));
        } else if (s == u'\\' || s == u'{' || s == u'}') {
          character(st, s);
        } else if (s == u'~') {
          character(st, QChar(0x00A0));
        } else if (s == u'_') {
          character(st, u'-');
        } else if (s == u'\n' || s == u'\r') {
          // A backslash before a line end means the same as "\par"; of a "\r\n" the "\n" is then
          // passed over as a bare line end.
          paragraph(st);
        }
        // "\-" (optional hyphen) and other symbols add nothing.
        continue;
      }
      groupStart = false;
      ++i;
      if (c == u'\r' || c == u'\n') continue;
      if (st.dest == Destination::Skip) continue;
      character(st, c);
    }
    flush(st);
    applyAlignment(st);
  }

 private:
  void controlWord(ReadState& st, const QString& w, bool hasParam, int param) {
    const bool on = !hasParam || param != 0;
    // The tests on the destination stand before the text words: inside a font table "\f1" starts
    // an entry, in the text it selects the font.
    if (w == QLatin1String("fonttbl")) {
      flush(st);
      st.dest = Destination::FontTable;
    } else if (w == QLatin1String("colortbl")) {
      flush(st);
      st.dest = Destination::ColorTable;
      colors_.clear();
      red_ = green_ = blue_ = 0;
      colorSet_ = false;
    } else if (st.dest == Destination::FontTable) {
      if (w == QLatin1String("f")) {
        // Stores a name not closed by ";" before the number changes. "{\f1\fnil Name;}" sets the
        // number 1, ignores "fnil", collects "Name" and stores it at the ";".
        endFontName();
        fontNumber_ = param;
      }
    } else if (st.dest == Destination::ColorTable) {
      if (w == QLatin1String("red")) red_ = param, colorSet_ = true;
      if (w == QLatin1String("green")) green_ = param, colorSet_ = true;
      if (w == QLatin1String("blue")) blue_ = param, colorSet_ = true;
    } else if (w == QLatin1String("par")) {
      paragraph(st);
    } else if (w == QLatin1String("line")) {
      character(st, kLineSeparator);
    } else if (w == QLatin1String("tab")) {
      character(st, u'\t');
    } else if (w == QLatin1String("u") && hasParam) {
      // Negative numbers are the upper half of the 16-bit range: -3 + 65536 = 65533, U+FFFD.
      character(st, QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
      // Set after the character itself, which would otherwise be dropped as its own fallback.
      skip_ = st.uc;
    } else if (w == QLatin1String("uc")) {
      st.uc = param;
    } else {
      formatWord(st, w, hasParam, param, on);
    }
  }

  void formatWord(ReadState& st, const QString& w, bool hasParam, int param, bool on) {
    // With "cell" as a tab and "row" as a paragraph end, a table comes out as lines of
    // tab-separated text.
    static const QHash<QString, QChar> symbols{
        {QStringLiteral("emdash"), QChar(0x2014)},    {QStringLiteral("endash"), QChar(0x2013)},
        {QStringLiteral("lquote"), QChar(0x2018)},    {QStringLiteral("rquote"), QChar(0x2019)},
        {QStringLiteral("ldblquote"), QChar(0x201C)}, {QStringLiteral("rdblquote"), QChar(0x201D)},
        {QStringLiteral("bullet"), QChar(0x2022)},    {QStringLiteral("cell"), QChar(u'\t')}};
    // Text already collected must still be written in the old format, hence the copy. Alignment is
    // left out of the comparison below because it belongs to the paragraph, not to a run of
    // characters.
    ReadState before = st;
    if (w == QLatin1String("plain")) {
      st.font = -1;
      st.halfPoints = 0;
      st.bold = st.italic = st.underline = st.strike = false;
      st.color = 0;
    } else if (w == QLatin1String("pard")) {
      st.alignment = Qt::AlignLeft;
    } else if (w == QLatin1String("f")) {
      st.font = param;
    } else if (w == QLatin1String("fs")) {
      // Sizes count half points; "\fs" without a number means 24, that is 12 points.
      st.halfPoints = hasParam ? param : 24;
    } else if (w == QLatin1String("b")) {
      st.bold = on;
    } else if (w == QLatin1String("i")) {
      st.italic = on;
    } else if (w == QLatin1String("ul")) {
      st.underline = on;
    } else if (w == QLatin1String("ulnone")) {
      st.underline = false;
    } else if (w == QLatin1String("strike")) {
      st.strike = on;
    } else if (w == QLatin1String("cf")) {
      st.color = param;
    } else if (w == QLatin1String("ql")) {
      st.alignment = Qt::AlignLeft;
    } else if (w == QLatin1String("qc")) {
      st.alignment = Qt::AlignHCenter;
    } else if (w == QLatin1String("qr")) {
      st.alignment = Qt::AlignRight;
    } else if (w == QLatin1String("qj")) {
      st.alignment = Qt::AlignJustify;
    } else if (w == QLatin1String("row")) {
      paragraph(st);
    } else if (const auto it = symbols.find(w); it != symbols.end()) {
      character(st, *it);
    }
    // A change of format ends the text written so far in the old one.
    if (before.font != st.font || before.halfPoints != st.halfPoints || before.bold != st.bold ||
        before.italic != st.italic || before.underline != st.underline ||
        before.strike != st.strike || before.color != st.color)
      flush(before);
  }

  void character(ReadState& st, QChar c) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    if (st.dest == Destination::FontTable) {
      if (c == u';')
        endFontName();
      else
        fontName_ += c;
      return;
    }
    if (st.dest == Destination::ColorTable) {
      if (c == u';') {
        // The entry closes at its ";". In ";\red255\green0\blue0;" the first one has no components
        // and becomes an invalid colour, meaning the default; the second is red with index 1.
        colors_ << (colorSet_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
      }
      return;
    }
    if (st.dest != Destination::Text) return;
    // The block waited for this character; the new block takes over the previous one's format
    // until flush() sets its alignment.
    if (pendingParagraph_) {
      flush(st);
      pendingParagraph_ = false;
      cursor_.insertBlock();
    }
    pending_ += c;
  }

  void paragraph(ReadState& st) {
    if (st.dest != Destination::Text) return;
    skip_ = 0;
    flush(st);
    // A paragraph end still waiting means that no text came since: "A\par\par B" makes blocks "A",
    // an empty one and "B".
    if (pendingParagraph_) cursor_.insertBlock();
    applyAlignment(st);
    // The block is made when text follows: a last "\par" ends the document's last paragraph.
    pendingParagraph_ = true;
  }

  void applyAlignment(const ReadState& st) {
    QTextBlockFormat bf = cursor_.blockFormat();
    if (bf.alignment() != st.alignment) {
      bf.setAlignment(st.alignment);
      cursor_.setBlockFormat(bf);
    }
  }

  void flush(const ReadState& st) {
    if (pending_.isEmpty()) return;
    QTextCharFormat f;
    const auto font = fonts_.constFind(st.font);
    f.setFontFamilies({font != fonts_.constEnd() ? *font : defaultFont_.family()});
    f.setFontPointSize(st.halfPoints > 0 ? st.halfPoints / 2.0 : defaultSize());
    f.setFontWeight(st.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(st.italic);
    f.setFontUnderline(st.underline);
    f.setFontStrikeOut(st.strike);
    // Index 0, an index past the table and an entry without components leave the foreground unset,
    // so that the text follows the palette.
    if (st.color > 0 && st.color < colors_.size() && colors_[st.color].isValid())
      f.setForeground(colors_[st.color]);
    cursor_.insertText(pending_, f);
    pending_.clear();
    applyAlignment(st);
  }

  double defaultSize() const {
    // pointSizeF() is -1 for a font sized in pixels.
    return defaultFont_.pointSizeF() > 0 ? defaultFont_.pointSizeF() : 12.0;
  }

  void endFontName() {
    const QString name = fontName_.trimmed();
    if (fontNumber_ >= 0 && !name.isEmpty()) fonts_.insert(fontNumber_, name);
    fontName_.clear();
  }

  // Only a reference: the string must outlive the reader.
  const QString& text_;
  QTextCursor cursor_;
  QFont defaultFont_;
  QString pending_;
  bool pendingParagraph_ = false;
  int skip_ = 0;
  QHash<int, QString> fonts_;
  int fontNumber_ = -1;
  QString fontName_;
  QList<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
};

}  // namespace

bool isRtf(const QString& value) {
  // Blanks before the brace are allowed; setDocumentValue then searches for the same brace.
  int i = 0;
  while (i < value.size() && value.at(i).isSpace()) ++i;
  return QStringView(value).mid(i).startsWith(QLatin1String("{\\rtf"));
}

QString documentToRtf(const QTextDocument* document) {
  const QFont base = document->defaultFont();
  // The default family comes first, so that "\f0" and the header's "\deff0" name it.
  QStringList fonts{base.family()};
  QList<QRgb> colors;
  QString body;
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    body +=
        QStringLiteral("\\pard") + QLatin1String(alignmentWord(block.blockFormat().alignment()));
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (!fragment.isValid()) continue;
      const QTextCharFormat f = fragment.charFormat();
      const QFont font = f.font().resolve(base);
      qsizetype fontIndex = fonts.indexOf(font.family());
      if (fontIndex < 0) {
        fontIndex = fonts.size();
        fonts << font.family();
      }
      const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 12.0;
      // "\plain" clears the format of the fragment before, so only properties that are set need
      // writing. 8.5 points become "\fs17".
      body += QStringLiteral("\\plain\\f") + QString::number(fontIndex) + QStringLiteral("\\fs") +
              QString::number(qRound(points * 2));
      if (font.bold()) body += QStringLiteral("\\b");
      if (font.italic()) body += QStringLiteral("\\i");
      if (font.underline()) body += QStringLiteral("\\ul");
      if (font.strikeOut()) body += QStringLiteral("\\strike");
      if (f.foreground().style() != Qt::NoBrush) {
        const QRgb rgb = f.foreground().color().rgb();
        qsizetype colorIndex = colors.indexOf(rgb);
        if (colorIndex < 0) {
          colorIndex = colors.size();
          colors << rgb;
        }
        // Entry 0 is the empty one written after "\colortbl", so the first colour gathered is
        // "\cf1".
        body += QStringLiteral("\\cf") + QString::number(colorIndex + 1);
      }
      // Without the space a fragment that starts with a digit would run into the number before it.
      body += QLatin1Char(' ') + escaped(fragment.text());
    }
    body += QStringLiteral("\\par\r\n");
  }
  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
  for (qsizetype i = 0; i < fonts.size(); ++i)
    out += QStringLiteral("{\\f") + QString::number(i) + QStringLiteral("\\fnil ") +
           escaped(fonts[i]) + QStringLiteral(";}");
  out += QStringLiteral("}\r\n{\\colortbl ;");
  for (QRgb rgb : colors)
    out += QStringLiteral("\\red") + QString::number(qRed(rgb)) + QStringLiteral("\\green") +
           QString::number(qGreen(rgb)) + QStringLiteral("\\blue") + QString::number(qBlue(rgb)) +
           QLatin1Char(';');
  out += QStringLiteral("}\r\n") + body + QLatin1Char('}');
  return out;
}

void setDocumentValue(QTextDocument* document, const QString& value) {
  // The reader inserts from the document's start and relies on it being empty.
  document->clear();
  if (!isRtf(value)) {
    QString plain = value;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    document->setPlainText(plain);
    return;
  }
  // The outer group of the document: the reader starts inside it.
  const qsizetype open = value.indexOf(u'{');
  const QString inner = value.mid(open + 1);
  RtfReader(document, inner).run();
}

}  // namespace platform::ui
