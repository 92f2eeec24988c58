/*
 * Reads the bytes of an XML part into a tree of nodes and writes such a tree back to bytes. Each
 * node owns its children and points back to its parent, and insert and detach keep both directions
 * in step. Parsing hangs everything below a nameless document node, so comments and processing
 * instructions beside the root element survive too. Serializing walks the children of that node
 * recursively and never writes the node itself.
 */
#include "platform/office/xmltree.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace platform::office {

// An absent attribute and one with an empty value both give a string for which isEmpty() is true.
QString XmlNode::attribute(const QString& qualifiedName) const {
  for (const QXmlStreamAttribute& item : attributes) {
    if (item.qualifiedName() == qualifiedName) return item.value().toString();
  }
  return {};
}

void XmlNode::setAttribute(const QString& qualifiedName, const QString& value) {
  for (qsizetype i = 0; i < attributes.size(); ++i) {
    if (attributes.at(i).qualifiedName() == qualifiedName) {
      // Replacing in place keeps the attribute's position, so the written order does not change.
      attributes.replace(i, QXmlStreamAttribute(qualifiedName, value));
      return;
    }
  }
  attributes.append(qualifiedName, value);
}

// Looks at direct children only; the node returned stays owned by this one.
XmlNode* XmlNode::child(const QString& qualifiedName) const {
  for (const auto& item : children) {
    if (item->kind == Kind::Element && item->name == qualifiedName) return item.get();
  }
  return nullptr;
}

// Searches the siblings by address; a node without a parent, such as the document node or a
// detached one, gives -1.
int XmlNode::indexInParent() const {
  if (!parent) return -1;
  for (std::size_t i = 0; i < parent->children.size(); ++i) {
    if (parent->children[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

// The index runs from 0 to children.size(), the latter appending. The pointer returned stays valid
// when siblings come or go, since the vector moves the owning pointers and not the nodes.
XmlNode* XmlNode::insert(int index, std::unique_ptr<XmlNode> node) {
  node->parent = this;
  XmlNode* raw = node.get();
  children.insert(children.begin() + index, std::move(node));
  return raw;
}

// The node must have a parent. Later siblings move down by one: taking out index 1 of three puts
// the third at index 1.
std::unique_ptr<XmlNode> XmlNode::detach() {
  XmlNode* owner = parent;
  const int index = indexInParent();
  // Ownership moves out before the erase, which would otherwise destroy this very node.
  std::unique_ptr<XmlNode> self = std::move(owner->children[static_cast<std::size_t>(index)]);
  owner->children.erase(owner->children.begin() + index);
  self->parent = nullptr;
  return self;
}

// A deep copy whose top node has no parent; insert links each copied child to its copied parent.
std::unique_ptr<XmlNode> XmlNode::clone() const {
  auto copy = std::make_unique<XmlNode>();
  copy->kind = kind;
  copy->name = name;
  copy->attributes = attributes;
  copy->text = text;
  for (const auto& item : children)
    copy->insert(static_cast<int>(copy->children.size()), item->clone());
  return copy;
}

bool XmlTree::parse(const QByteArray& data, QString* error) {
  QXmlStreamReader reader(data);
  reader.setNamespaceProcessing(false);
  root_ = std::make_unique<XmlNode>();
  XmlNode* current = root_.get();
  // Captures `current` by reference, so a node goes to the end of whichever element is open at the
  // time of the call.
  auto append = [&current](XmlNode::Kind kind) {
    auto node = std::make_unique<XmlNode>();
    node->kind = kind;
    return current->insert(static_cast<int>(current->children.size()), std::move(node));
  };
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartDocument:
        hasDeclaration_ = !reader.documentVersion().isEmpty();
        standalone_ = reader.isStandaloneDocument();
        break;
      case QXmlStreamReader::StartElement: {
        XmlNode* node = append(XmlNode::Kind::Element);
        node->name = reader.qualifiedName().toString();
        node->attributes = reader.attributes();
        // Without namespace processing the declarations are not attributes of the reader.
        for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
          const QString prefix = declaration.prefix().toString();
          // Prefix "w" gives "xmlns:w"; the default namespace gives "xmlns".
          const QString name = prefix.isEmpty() ? QStringLiteral("xmlns") : u"xmlns:" + prefix;
          if (!node->attributes.hasAttribute(name)) {
            node->attributes.append(name, declaration.namespaceUri().toString());
          }
        }
        // What follows becomes a child of this element until its end tag steps back to the parent.
        current = node;
        break;
      }
      case QXmlStreamReader::EndElement:
        current = current->parent;
        break;
      case QXmlStreamReader::Characters:
        // Blanks outside any element (between the declaration and the root) are not content.
        if (current != root_.get()) append(XmlNode::Kind::Text)->text = reader.text().toString();
        break;
      case QXmlStreamReader::Comment:
        append(XmlNode::Kind::Comment)->text = reader.text().toString();
        break;
      case QXmlStreamReader::ProcessingInstruction: {
        XmlNode* node = append(XmlNode::Kind::ProcessingInstruction);
        node->name = reader.processingInstructionTarget().toString();
        node->text = reader.processingInstructionData().toString();
        break;
      }
      default:
        break;
    }
  }
  if (reader.hasError()) {
    if (error) *error = reader.errorString();
    // The half-built tree is dropped, so root() is null after a failed parse.
    root_.reset();
    return false;
  }
  return true;
}

namespace {

void writeXmlNode(QXmlStreamWriter& writer, const XmlNode& node) {
  switch (node.kind) {
    case XmlNode::Kind::Text:
      writer.writeCharacters(node.text);
      return;
    case XmlNode::Kind::Comment:
      writer.writeComment(node.text);
      return;
    case XmlNode::Kind::ProcessingInstruction:
      writer.writeProcessingInstruction(node.name, node.text);
      return;
    case XmlNode::Kind::Element:
      break;
  }
  // An empty element needs no end tag, hence the early return after its attributes. Those must be
  // written before any child, while the start tag is still open.
  if (node.children.empty()) {
    writer.writeEmptyElement(node.name);
  } else {
    writer.writeStartElement(node.name);
  }
  for (const QXmlStreamAttribute& item : node.attributes) {
    writer.writeAttribute(item.qualifiedName().toString(), item.value().toString());
  }
  if (node.children.empty()) return;
  for (const auto& item : node.children) writeXmlNode(writer, *item);
  writer.writeEndElement();
}

}  // namespace

QByteArray XmlTree::serialize() const {
  QByteArray out;
  QXmlStreamWriter writer(&out);
  // Indentation would add blanks that the next parse reads as text nodes.
  writer.setAutoFormatting(false);
  if (hasDeclaration_ || standalone_) {
    writer.writeStartDocument(QStringLiteral("1.0"), standalone_);
  } else {
    writer.writeStartDocument(QStringLiteral("1.0"));
  }
  if (root_) {
    for (const auto& item : root_->children) writeXmlNode(writer, *item);
  }
  writer.writeEndDocument();
  return out;
}

}  // namespace platform::office
