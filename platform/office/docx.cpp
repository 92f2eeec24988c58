/*
 * Loads a zip package whole into memory, parses the one part that holds the Word text, edits that
 * tree, and writes the package back with only that part replaced. DocxDocument::open fills
 * package_ and builds document_ from it; the bookmark methods then work on the tree, and nothing
 * reaches the disk until save or saveAs serializes it into a copy of the package for writePackage.
 * Parents own their child nodes, so a node pointer is dead once the result of its detach() is
 * dropped. writeDocx goes another way: it streams a new document part straight from the
 * paragraphs, without a tree.
 */
#include "platform/office/docx.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

#include "platform/office/xmltree.h"

namespace platform::office {

namespace {

// Used both as the entry name in the zip and as the relationship target in writeDocx. open() looks
// for exactly this name and does not follow the package's relationships.
const QString kDocumentPart = QStringLiteral("word/document.xml");
const QString kWordNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main");
const QString kRelationshipsNamespace =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
const QString kOfficeDocumentRelationship = QStringLiteral(
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");

// Sets the name only and leaves the kind at XmlNode's default; text nodes are made by hand where
// their kind can be set.
std::unique_ptr<XmlNode> makeElement(const QString& name) {
  auto node = std::make_unique<XmlNode>();
  node->name = name;
  return node;
}

// Ownership passes to the parent; the returned pointer is for further filling and lives as long as
// the node stays in the tree.
XmlNode* appendChild(XmlNode* parent, std::unique_ptr<XmlNode> node) {
  return parent->insert(static_cast<int>(parent->children.size()), std::move(node));
}

// The elements below `root` in document order.
std::vector<XmlNode*> elementsInOrder(XmlNode* root) {
  // A snapshot of pointers: callers may change the tree while looping over it, but must not use an
  // entry whose node they have destroyed.
  std::vector<XmlNode*> out;
  forEachElement(root, [&out](XmlNode* node) { out.push_back(node); });
  return out;
}

// The first element below `root`, in document order, for which `matches` holds.
template <class Matches>
XmlNode* firstElementWhere(XmlNode* root, Matches&& matches) {
  XmlNode* found = nullptr;
  // The walk visits the whole tree even after a hit; the test of `found` is what keeps the first
  // match from being replaced by a later one.
  forEachElement(root, [&](XmlNode* node) {
    if (!found && matches(node)) found = node;
  });
  return found;
}

// The elements after `start` and before `end`, in document order.
std::vector<XmlNode*> elementsBetween(XmlNode* root, const XmlNode* start, const XmlNode* end) {
  std::vector<XmlNode*> out;
  bool inside = false;
  for (XmlNode* node : elementsInOrder(root)) {
    // The end is tested before and the start after the collecting, so neither marker is in the
    // result. An end that comes before the start gives an empty list, and a null end runs on to
    // the end of the document.
    if (node == end) break;
    if (inside) out.push_back(node);
    if (node == start) inside = true;
  }
  return out;
}

// Starts at the parent, so a node that has the name itself does not count as its own ancestor.
XmlNode* ancestorNamed(XmlNode* node, const QString& name) {
  for (XmlNode* up = node->parent; up; up = up->parent) {
    if (up->kind == XmlNode::Kind::Element && up->name == name) return up;
  }
  return nullptr;
}

// The text a run shows: its text elements, tabs and breaks.
QString runText(const XmlNode* run) {
  // Looks at direct children only; elements other than these four kinds add nothing to the text.
  QString out;
  for (const auto& item : run->children) {
    if (item->kind != XmlNode::Kind::Element) continue;
    if (item->name == u"w:t") {
      for (const auto& piece : item->children) {
        if (piece->kind == XmlNode::Kind::Text) out += piece->text;
      }
    } else if (item->name == u"w:tab") {
      out += u'\t';
    } else if (item->name == u"w:br" || item->name == u"w:cr") {
      out += u'\n';
    }
  }
  return out;
}

// Fills a run's content (its formatting `w:rPr` stays) with text: tabs become tab elements,
// line breaks break elements, characters that XML cannot hold are left out.
void setRunText(XmlNode* run, const QString& text) {
  // Goes backwards so that erasing an item does not shift the ones still to be visited.
  for (std::size_t i = run->children.size(); i-- > 0;) {
    if (run->children[i]->kind == XmlNode::Kind::Element && run->children[i]->name == u"w:rPr")
      continue;
    run->children.erase(run->children.begin() + static_cast<std::ptrdiff_t>(i));
  }
  QString pending;
  // Turns the text collected so far into one text element. It must run before each tab or break is
  // appended, or the text would end up after it. Example: "a\tb\r\nc" becomes text a, tab, text b,
  // break, text c.
  auto flush = [&]() {
    if (pending.isEmpty()) return;
    XmlNode* element = appendChild(run, makeElement(QStringLiteral("w:t")));
    // Without this attribute a word processor may drop spaces at the start and end of the text.
    element->setAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
    auto value = std::make_unique<XmlNode>();
    value->kind = XmlNode::Kind::Text;
    value->text = pending;
    appendChild(element, std::move(value));
    pending.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c == u'\t') {
      flush();
      appendChild(run, makeElement(QStringLiteral("w:tab")));
    } else if (c == u'\n' || c == u'\r') {
      // "\r\n" counts as one break, so the "\n" is skipped here; a lone "\r" or "\n" makes a break
      // of its own.
      if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') ++i;
      flush();
      appendChild(run, makeElement(QStringLiteral("w:br")));
    } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      // Both halves of a surrogate pair are taken in one step; otherwise the second half would be
      // met alone and left out.
      pending += c;
      pending += text.at(++i);
    } else if (c.unicode() >= 0x20 && !c.isSurrogate() && c.unicode() != 0xFFFE &&
               c.unicode() != 0xFFFF) {
      pending += c;  // half of a character (a lone surrogate) is no text for XML
    }
  }
  flush();
}

}  // namespace

// The package is emptied first and filled entry by entry, so after a failure it may hold part of
// the entries: use it only when the result is true. `error` may be null, `package` may not.
bool readPackage(const QString& path, Package* package, QString* error) {
  package->order.clear();
  package->entries.clear();
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip)) {
    if (error)
      *error = QStringLiteral("The file is not a zip package (error %1)").arg(zip.getZipError());
    return false;
  }
  for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
    const QString name = zip.getCurrentFileName();
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) {
      if (error) *error = QStringLiteral("The entry %1 cannot be read").arg(name);
      return false;
    }
    const QByteArray data = entry.readAll();
    entry.close();
    // The error is asked for after close(), because a checksum mismatch is reported only when the
    // entry is closed.
    if (entry.getZipError() != UNZ_OK) {
      if (error) *error = QStringLiteral("The entry %1 is damaged").arg(name);
      return false;
    }
    package->order.append(name);
    package->entries.insert(name, data);
  }
  zip.close();
  return true;
}

bool writePackage(const QString& path, const Package& package, QString* error) {
  // A part that is not well-formed XML would leave a package nobody reads again: nothing is
  // written then, and the file keeps what it held. The package is written beside the file and
  // takes its place only once whole.
  for (const QString& name : package.order) {
    // Only XML parts are checked: "_rels/.rels" and "word/document.xml" are parsed, an image entry
    // goes through as it is.
    if (!name.endsWith(u".xml", Qt::CaseInsensitive) &&
        !name.endsWith(u".rels", Qt::CaseInsensitive))
      continue;
    // The tokens are thrown away; reading to the end serves only to bring out a syntax error.
    QXmlStreamReader reader(package.entries.value(name));
    while (!reader.atEnd()) reader.readNext();
    if (reader.hasError()) {
      if (error)
        *error =
            QStringLiteral("The part %1 would not be readable: %2").arg(name, reader.errorString());
      return false;
    }
  }
  // Until commit() the target file is untouched; the early returns below therefore keep its old
  // content.
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) {
    if (error) *error = out.errorString();
    return false;
  }
  QuaZip zip(&out);
  // The save file is committed below, never closed by the zip.
  zip.setAutoClose(false);
  if (!zip.open(QuaZip::mdCreate)) {
    if (error)
      *error = QStringLiteral("The package cannot be written (error %1)").arg(zip.getZipError());
    out.cancelWriting();
    return false;
  }
  for (const QString& name : package.order) {
    QuaZipFile entry(&zip);
    const QByteArray data = package.entries.value(name);
    // A short write counts as a failure too, not only an entry that cannot be opened.
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) ||
        entry.write(data) != data.size()) {
      if (error) *error = QStringLiteral("The entry %1 cannot be written").arg(name);
      out.cancelWriting();
      return false;
    }
    entry.close();
    if (entry.getZipError() != ZIP_OK) {
      if (error) *error = QStringLiteral("The entry %1 cannot be written").arg(name);
      out.cancelWriting();
      return false;
    }
  }
  // Closing writes the zip's central directory into the save file, so it has to come before
  // commit().
  zip.close();
  if (zip.getZipError() != ZIP_OK || !out.commit()) {
    if (error) *error = out.errorString();
    return false;
  }
  return true;
}

// Opens the zip anew on each call. An empty result may also mean an entry of zero bytes or one
// that cannot be opened.
QByteArray readPackageEntry(const QString& path, const QString& entryName) {
  QuaZip zip(path);
  if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(entryName)) return {};
  QuaZipFile entry(&zip);
  if (!entry.open(QIODevice::ReadOnly)) return {};
  return entry.readAll();
}

// Defined here and not in the header, because unique_ptr needs the complete XmlTree type to
// destroy it and the header only declares that type.
DocxDocument::DocxDocument() = default;
DocxDocument::~DocxDocument() = default;

bool DocxDocument::open(const QString& path, QString* error) {
  // The old document is dropped before any check, so after a failed open isOpen() is false, even
  // if another document was open before. path() already names the new file.
  document_.reset();
  path_ = path;
  if (!QFile::exists(path)) {
    if (error) *error = QStringLiteral("The file does not exist");
    return false;
  }
  if (!readPackage(path, &package_, error)) return false;
  if (!package_.entries.contains(kDocumentPart)) {
    if (error) *error = QStringLiteral("The package holds no Word document");
    return false;
  }
  // Parsed into a local tree and moved to document_ only on success, so a half-read tree is never
  // kept.
  auto tree = std::make_unique<XmlTree>();
  QString parseError;
  if (!tree->parse(package_.entries.value(kDocumentPart), &parseError)) {
    if (error) *error = QStringLiteral("The Word document cannot be read: ") + parseError;
    return false;
  }
  document_ = std::move(tree);
  return true;
}

bool DocxDocument::isOpen() const { return document_ != nullptr; }

// Names are compared without regard to case, so "ditta" finds "DITTA"; of several matches the
// first in the document counts. An empty name matches nothing, not even a bookmark without a name.
XmlNode* DocxDocument::bookmarkStart(const QString& name) const {
  if (!document_ || name.isEmpty()) return nullptr;
  return firstElementWhere(document_->root(), [&name](const XmlNode* node) {
    return node->name == u"w:bookmarkStart" &&
           node->attribute(QStringLiteral("w:name")).compare(name, Qt::CaseInsensitive) == 0;
  });
}

// The end marker carries no name, only the id of its start. There is no test for an open document:
// callers come here with a start they have already found.
XmlNode* DocxDocument::bookmarkEnd(const QString& id) const {
  return firstElementWhere(document_->root(), [&id](const XmlNode* node) {
    return node->name == u"w:bookmarkEnd" && node->attribute(QStringLiteral("w:id")) == id;
  });
}

QStringList DocxDocument::bookmarks() const {
  QStringList out;
  if (!document_) return out;
  forEachElement(document_->root(), [&out](XmlNode* node) {
    if (node->name == u"w:bookmarkStart") out.append(node->attribute(QStringLiteral("w:name")));
  });
  return out;
}

bool DocxDocument::hasBookmark(const QString& name) const { return bookmarkStart(name) != nullptr; }

// A bookmark from "AB" in one paragraph to "CD" in the next gives "AB\rCD": the second paragraph's
// element lies between the markers and adds the "\r" before its runs are reached. A start without
// an end gives an empty text.
QString DocxDocument::bookmarkText(const QString& name) const {
  XmlNode* start = bookmarkStart(name);
  if (!start) return {};
  XmlNode* end = bookmarkEnd(start->attribute(QStringLiteral("w:id")));
  if (!end) return {};
  QString out;
  for (XmlNode* node : elementsBetween(document_->root(), start, end)) {
    if (node->name == u"w:p") {
      out += u'\r';  // the paragraph mark of the paragraph before
    } else if (node->name == u"w:r") {
      out += runText(node);
    }
  }
  return out;
}

bool DocxDocument::typeOver(const QString& name, const QString& text) {
  XmlNode* start = bookmarkStart(name);
  if (!start) return false;
  // Tested after the lookup, so a missing bookmark gives false even for an empty text.
  if (text.isEmpty()) return true;
  XmlNode* end = bookmarkEnd(start->attribute(QStringLiteral("w:id")));
  std::vector<XmlNode*> runs;
  if (end) {
    for (XmlNode* node : elementsBetween(document_->root(), start, end)) {
      // A run nested in another run is left out: detaching the outer one destroys it as well, and
      // its pointer in this list would be dead.
      if (node->name == u"w:r" && !ancestorNamed(node, QStringLiteral("w:r"))) runs.push_back(node);
    }
  }
  XmlNode* target = nullptr;
  if (!runs.empty()) {
    // The first run is kept for its formatting and takes the whole new text; the dropped result of
    // detach() destroys the others.
    target = runs.front();
    for (std::size_t i = 1; i < runs.size(); ++i) runs[i]->detach();
  } else {
    // A point bookmark: a new run after its start, formatted as the run before it.
    XmlNode* owner = start->parent;
    // Only siblings before the marker are searched, nearest first. Without a run among them the
    // new run gets no formatting of its own.
    const int at = start->indexInParent();
    auto run = makeElement(QStringLiteral("w:r"));
    for (int i = at - 1; i >= 0; --i) {
      XmlNode* before = owner->children[static_cast<std::size_t>(i)].get();
      if (before->kind == XmlNode::Kind::Element && before->name == u"w:r") {
        if (XmlNode* format = before->child(QStringLiteral("w:rPr")))
          appendChild(run.get(), format->clone());
        break;
      }
    }
    // Directly after the start marker, so the text stands where the bookmark was.
    target = owner->insert(at + 1, std::move(run));
  }
  setRunText(target, text);

  // A selection over several paragraphs typed over leaves one: the text after the end joins
  // the first paragraph, the paragraphs in between go.
  XmlNode* firstParagraph = ancestorNamed(start, QStringLiteral("w:p"));
  // The join is done only when both paragraphs have the same parent and the markers are their
  // direct children. A selection from one table cell into another fails this test: its runs are
  // replaced, but the paragraphs stay.
  XmlNode* lastParagraph = end ? ancestorNamed(end, QStringLiteral("w:p")) : nullptr;
  if (firstParagraph && lastParagraph && firstParagraph != lastParagraph &&
      firstParagraph->parent == lastParagraph->parent && end->parent == lastParagraph &&
      start->parent == firstParagraph) {
    // When the first paragraph has no run after the start, the target comes from a later
    // paragraph. It must move out before that paragraph is removed below.
    if (ancestorNamed(target, QStringLiteral("w:p")) != firstParagraph) {
      firstParagraph->insert(start->indexInParent() + 1, target->detach());
    }
    // The index stays put after a move because the next item slides into its place. With children
    // pPr, run, end, run, run the end is at 2: both items at 3 move in turn, and the loop stops at
    // size 3. Paragraph properties are not moved, so the first paragraph keeps its own.
    for (int i = end->indexInParent() + 1; i < static_cast<int>(lastParagraph->children.size());) {
      XmlNode* moving = lastParagraph->children[static_cast<std::size_t>(i)].get();
      if (moving->kind == XmlNode::Kind::Element && moving->name == u"w:pPr") {
        ++i;
        continue;
      }
      appendChild(firstParagraph, moving->detach());
    }
    XmlNode* body = firstParagraph->parent;
    const int from = firstParagraph->indexInParent() + 1;
    const int to = lastParagraph->indexInParent();
    // From the last down to the first, so the indices still to come stay valid: with from 3 and to
    // 5 the order is 5, 4, 3. Everything between the two paragraphs goes, tables included.
    for (int i = to; i >= from; --i) {
      XmlNode* gone = body->children[static_cast<std::size_t>(i)].get();
      if (gone == lastParagraph) end->detach();
      gone->detach();
    }
    // The end marker is destroyed by now; clearing the pointer keeps the code below from touching
    // it.
    end = nullptr;
  }
  // The markers go last, since their positions were needed for inserting and joining.
  start->detach();
  if (end) end->detach();
  return true;
}

// Runs are gathered at any depth, so text inside a hyperlink counts. Empty paragraphs keep their
// line: "A", an empty one and "B" give "A\n\nB". The separator here is "\n", while bookmarkText
// uses "\r".
QString DocxDocument::text() const {
  if (!document_) return {};
  QStringList paragraphs;
  forEachElement(document_->root(), [&paragraphs](XmlNode* node) {
    if (node->name != u"w:p") return;
    QString line;
    forEachElement(node, [&line](XmlNode* inner) {
      if (inner->name == u"w:r") line += runText(inner);
    });
    paragraphs.append(line);
  });
  return paragraphs.join(u'\n');
}

bool DocxDocument::save(QString* error) { return saveAs(path_, error); }

bool DocxDocument::saveAs(const QString& path, QString* error) {
  if (!document_) {
    if (error) *error = QStringLiteral("No document is open");
    return false;
  }
  // Works on a copy, so that package_ and path_ change only after the file is written. After a
  // successful saveAs, save() goes to the new path.
  Package out = package_;
  // Replaces the bytes of a name that is already in the order list, as open() made sure; the other
  // entries are written back as they were read.
  out.entries.insert(kDocumentPart, document_->serialize());
  if (!writePackage(path, out, error)) return false;
  package_ = out;
  path_ = path;
  return true;
}

namespace {

void writeRun(QXmlStreamWriter& writer, const DocxPiece& piece) {
  writer.writeStartElement(QStringLiteral("w:r"));
  // The run properties have to come before the text element within the run.
  if (piece.bold) {
    writer.writeStartElement(QStringLiteral("w:rPr"));
    writer.writeEmptyElement(QStringLiteral("w:b"));
    writer.writeEndElement();
  }
  writer.writeStartElement(QStringLiteral("w:t"));
  writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
  writer.writeCharacters(piece.text);
  writer.writeEndElement();
  writer.writeEndElement();
}

}  // namespace

QByteArray contentTypesPart(const QList<QPair<QString, QString>>& overrides) {
  QByteArray out;
  QXmlStreamWriter writer(&out);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  writer.writeStartElement(QStringLiteral("Types"));
  writer.writeDefaultNamespace(
      QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"));
  // Attributes written after writeEmptyElement still belong to that element, until the next
  // element is written.
  writer.writeEmptyElement(QStringLiteral("Default"));
  writer.writeAttribute(QStringLiteral("Extension"), QStringLiteral("rels"));
  writer.writeAttribute(QStringLiteral("ContentType"),
                        QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
  writer.writeEmptyElement(QStringLiteral("Default"));
  writer.writeAttribute(QStringLiteral("Extension"), QStringLiteral("xml"));
  writer.writeAttribute(QStringLiteral("ContentType"), QStringLiteral("application/xml"));
  for (const auto& [part, type] : overrides) {
    writer.writeEmptyElement(QStringLiteral("Override"));
    writer.writeAttribute(QStringLiteral("PartName"), part);
    writer.writeAttribute(QStringLiteral("ContentType"), type);
  }
  writer.writeEndElement();
  writer.writeEndDocument();
  return out;
}

QByteArray relationshipsPart(const QList<QPair<QString, QString>>& relationships) {
  QByteArray out;
  QXmlStreamWriter writer(&out);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  writer.writeStartElement(QStringLiteral("Relationships"));
  writer.writeDefaultNamespace(kRelationshipsNamespace);
  int id = 0;
  for (const auto& [type, target] : relationships) {
    writer.writeEmptyElement(QStringLiteral("Relationship"));
    // Counted up before use, so the first relationship gets "rId1".
    writer.writeAttribute(QStringLiteral("Id"), QStringLiteral("rId") + QString::number(++id));
    writer.writeAttribute(QStringLiteral("Type"), type);
    writer.writeAttribute(QStringLiteral("Target"), target);
  }
  writer.writeEndElement();
  writer.writeEndDocument();
  return out;
}

bool writeDocx(const QString& path, const QList<DocxParagraph>& paragraphs, QString* error) {
  QByteArray document;
  QXmlStreamWriter writer(&document);
  writer.writeStartDocument(QStringLiteral("1.0"), true);
  writer.writeStartElement(QStringLiteral("w:document"));
  // The prefix is declared by hand as a plain attribute, because the element names below are
  // written with "w:" already in them.
  writer.writeAttribute(QStringLiteral("xmlns:w"), kWordNamespace);
  writer.writeStartElement(QStringLiteral("w:body"));
  int bookmarkId = 0;
  const QList<DocxParagraph> shown =
      paragraphs.isEmpty() ? QList<DocxParagraph>{DocxParagraph{}} : paragraphs;
  for (const DocxParagraph& paragraph : shown) {
    writer.writeStartElement(QStringLiteral("w:p"));
    for (const DocxPiece& piece : paragraph) {
      if (piece.bookmark.isEmpty()) {
        writeRun(writer, piece);
        continue;
      }
      // One counter for the whole document (0, 1, 2 ...), so ids do not repeat across paragraphs
      // and each end marker can be matched to its start by id alone.
      const QString id = QString::number(bookmarkId++);
      writer.writeEmptyElement(QStringLiteral("w:bookmarkStart"));
      writer.writeAttribute(QStringLiteral("w:id"), id);
      writer.writeAttribute(QStringLiteral("w:name"), piece.bookmark);
      // Without a text the two markers stand side by side, which makes a point bookmark; typeOver
      // then inserts a new run there.
      if (!piece.text.isEmpty()) writeRun(writer, piece);
      writer.writeEmptyElement(QStringLiteral("w:bookmarkEnd"));
      writer.writeAttribute(QStringLiteral("w:id"), id);
    }
    writer.writeEndElement();
  }
  // A4 with margins of 2 cm.
  writer.writeStartElement(QStringLiteral("w:sectPr"));
  // Sizes are in twentieths of a point, 1440 to the inch: 21 cm / 2.54 * 1440 is about 11906, and
  // 2 cm comes to 1134.
  writer.writeEmptyElement(QStringLiteral("w:pgSz"));
  writer.writeAttribute(QStringLiteral("w:w"), QStringLiteral("11906"));
  writer.writeAttribute(QStringLiteral("w:h"), QStringLiteral("16838"));
  writer.writeEmptyElement(QStringLiteral("w:pgMar"));
  for (const char* side : {"w:top", "w:right", "w:bottom", "w:left"}) {
    writer.writeAttribute(QString::fromLatin1(side), QStringLiteral("1134"));
  }
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndElement();
  writer.writeEndDocument();

  // The part name in the content types starts with "/", while the relationship target is the same
  // path without it, relative to the package root.
  Package package;
  package.order = {QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
                   kDocumentPart};
  package.entries.insert(
      package.order.at(0),
      contentTypesPart(
          {{QStringLiteral("/word/document.xml"),
            QStringLiteral(
                "application/"
                "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml")}}));
  package.entries.insert(package.order.at(1),
                         relationshipsPart({{kOfficeDocumentRelationship, kDocumentPart}}));
  package.entries.insert(kDocumentPart, document);
  return writePackage(path, package, error);
}

}  // namespace platform::office
