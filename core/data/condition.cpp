#include "core/data/condition.h"

#include <QSet>
#include <QStringList>

namespace core {

namespace {

// The words of one space-separated list, as a set.
QSet<QString> wordSet(const char* words) {
  const QStringList list = QString::fromLatin1(words).split(QLatin1Char(' '));
  return QSet<QString>(list.begin(), list.end());
}

// Words that start or belong to a statement that writes, or to a second statement.
const QSet<QString>& writingWords() {
  static const QSet<QString> words = wordSet(
      "INSERT UPDATE DELETE MERGE UPSERT DROP ALTER CREATE TRUNCATE ATTACH DETACH PRAGMA VACUUM "
      "REINDEX GRANT REVOKE COPY EXEC EXECUTE CALL DO SET RESET LOCK PREPARE LOAD BEGIN COMMIT "
      "ROLLBACK SAVEPOINT RELEASE INTO RETURNING NOTIFY LISTEN DECLARE SECURITY SHUTDOWN");
  return words;
}

// Words that end the condition outside any parenthesis: a clause or a statement of its own.
const QSet<QString>& clauseWords() {
  static const QSet<QString> words = wordSet(
      "SELECT FROM UNION EXCEPT INTERSECT ORDER GROUP HAVING LIMIT OFFSET WINDOW FETCH WITH");
  return words;
}

// Functions that write, change settings, reach files or other servers.
bool writingFunction(const QString& lowerName) {
  static const QSet<QString> names = wordSet(
      "setval nextval currval set_config load_extension writefile readfile edit "
      "fts3_tokenizer query_to_xml query_to_xml_and_xmlschema txid_current");
  return names.contains(lowerName) || lowerName.startsWith(QLatin1String("pg_")) ||
         lowerName.startsWith(QLatin1String("lo_")) ||
         lowerName.startsWith(QLatin1String("dblink"));
}

}  // namespace

bool isSingleCondition(const QString& text) {
  const int n = int(text.size());
  int depth = 0;
  for (int i = 0; i < n;) {
    const QChar c = text[i];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      // A literal or a quoted name, the quote doubled inside it.
      int j = i + 1;
      for (;; ++j) {
        if (j >= n) return false;
        if (text[j] == QLatin1Char('\\')) return false;  // escape strings of another dialect
        if (text[j] == c) {
          if (j + 1 < n && text[j + 1] == c) {
            ++j;
            continue;
          }
          break;
        }
      }
      i = j + 1;
      continue;
    }
    if (c.isLetter() || c == QLatin1Char('_')) {
      int j = i;
      while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_'))) ++j;
      const QString word = text.mid(i, j - i);
      const QString upper = word.toUpper();
      if (writingWords().contains(upper)) return false;
      if (depth == 0 && clauseWords().contains(upper)) return false;
      int k = j;
      while (k < n && text[k].isSpace()) ++k;
      if (k < n && text[k] == QLatin1Char('(') && writingFunction(word.toLower())) return false;
      // A prefix glued to a literal (E'..', U&'..') reads the literal another way.
      if (j < n && text[j] == QLatin1Char('\'')) return false;
      if (upper == QLatin1String("U") && j + 1 < n && text[j] == QLatin1Char('&') &&
          (text[j + 1] == QLatin1Char('\'') || text[j + 1] == QLatin1Char('"')))
        return false;
      i = j;
      continue;
    }
    if (c == QLatin1Char('(')) {
      ++depth;
    } else if (c == QLatin1Char(')')) {
      if (--depth < 0) return false;
    } else if (c == QLatin1Char(';') || c == QLatin1Char('\\') || c == QLatin1Char('$') ||
               c == QLatin1Char('`') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
               c == QLatin1Char('{') || c == QLatin1Char('}') ||
               (c.category() == QChar::Other_Control && !c.isSpace())) {
      return false;
    } else if ((c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) ||
               (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*'))) {
      return false;  // a comment
    }
    ++i;
  }
  return depth == 0;
}

}  // namespace core
