#pragma once
// Word documents (.docx) without Word: the package is opened with QuaZip and its main part
// `word/document.xml` edited as XML. What the callers need of the word processor is here:
// the bookmarks in document order, the text a bookmark spans, typing over that text (the
// first run's formatting is kept and the bookmark goes away, as typing over a selected
// bookmark does), and saving. Paths are native paths.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

namespace platform::office {

class XmlTree;
struct XmlNode;

// The entries of a zip package, name -> uncompressed bytes, in the package's order.
struct Package {
  QStringList order;
  QMap<QString, QByteArray> entries;
};

// Reads every entry of a zip file. On failure returns false with a message.
bool readPackage(const QString& path, Package* package, QString* error);
// Writes a package to `path` through a temporary file that replaces it only when complete, so
// a failed save leaves the file as it was; a package with an XML part that is not well-formed
// (one that would not be read again) is not written at all.
bool writePackage(const QString& path, const Package& package, QString* error);
// One entry of a zip file, or an empty array when the file or the entry is missing.
QByteArray readPackageEntry(const QString& path, const QString& entry);

// The parts every new package holds. The content types "[Content_Types].xml": the defaults of
// the ".rels" and ".xml" entries and one override per (part name, content type). A
// relationships part: one relationship per (type, target), numbered "rId1", "rId2" ... in order.
QByteArray contentTypesPart(const QList<QPair<QString, QString>>& overrides);
QByteArray relationshipsPart(const QList<QPair<QString, QString>>& relationships);

class DocxDocument {
 public:
  DocxDocument();
  ~DocxDocument();
  DocxDocument(const DocxDocument&) = delete;
  DocxDocument& operator=(const DocxDocument&) = delete;

  // Opens the package and parses its main part. A file that is no zip, or a package without
  // a readable `word/document.xml`, is refused with a message.
  bool open(const QString& path, QString* error);
  bool isOpen() const;
  QString path() const { return path_; }

  // The bookmarks' names in the order of their starts in the document. Word's hidden
  // bookmarks (names starting with "_", such as "_GoBack") are listed too.
  QStringList bookmarks() const;
  bool hasBookmark(const QString& name) const;
  // The text between the bookmark's start and its end; empty for a point bookmark.
  QString bookmarkText(const QString& name) const;
  // Types `text` over the bookmark's text. The text takes the formatting of the bookmark's
  // first run (or of the run before a point bookmark) and the bookmark is removed. An empty
  // text changes nothing and keeps the bookmark, as typing nothing does. False when the
  // bookmark does not exist.
  bool typeOver(const QString& name, const QString& text);
  // The document's whole text, paragraphs separated by line breaks.
  QString text() const;

  // Saves to the path it was opened from, or to another path.
  bool save(QString* error);
  bool saveAs(const QString& path, QString* error);

 private:
  XmlNode* bookmarkStart(const QString& name) const;
  XmlNode* bookmarkEnd(const QString& id) const;

  QString path_;
  Package package_;
  std::unique_ptr<XmlTree> document_;
};

// One piece of a paragraph of a document that `writeDocx` makes: a run of text, made bold on
// request, inside a bookmark when `bookmark` is set (an empty text makes a point bookmark).
struct DocxPiece {
  QString text;
  QString bookmark;
  bool bold = false;
};
using DocxParagraph = QList<DocxPiece>;

// Writes the smallest valid .docx that holds these paragraphs (no paragraph: one empty one).
bool writeDocx(const QString& path, const QList<DocxParagraph>& paragraphs, QString* error);

// Writes the smallest valid .xlsx: one sheet "Foglio1" holding the rows as text cells (no rows:
// an empty sheet). Made by the workbook writer of platform/office/xlsx.h.
bool writeXlsx(const QString& path, const QList<QStringList>& rows, QString* error);

}  // namespace platform::office
