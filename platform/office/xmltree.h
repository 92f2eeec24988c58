#pragma once
// A small XML tree that keeps a package part exactly as written: qualified names with their
// prefixes, namespace declarations as attributes, and every text node, blanks included (a
// run's text " " between two words is content). Read with QXmlStreamReader without namespace
// processing and written back with QXmlStreamWriter.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>
#include <memory>

namespace platform::office {

struct XmlNode {
  enum class Kind { Element, Text, Comment, ProcessingInstruction };
  Kind kind = Kind::Element;
  QString name;  // qualified name of an element, target of a processing instruction
  QXmlStreamAttributes attributes;
  QString text;  // text, comment or processing-instruction data
  XmlNode* parent = nullptr;
  std::vector<std::unique_ptr<XmlNode>> children;

  // The value of an attribute by its qualified name ("w:name"), empty when absent.
  QString attribute(const QString& qualifiedName) const;
  void setAttribute(const QString& qualifiedName, const QString& value);
  // The first child element of that qualified name, or nullptr.
  XmlNode* child(const QString& qualifiedName) const;
  int indexInParent() const;
  // Inserts a node before position `index` of the children and returns it.
  XmlNode* insert(int index, std::unique_ptr<XmlNode> node);
  // Takes this node out of its parent and returns it.
  std::unique_ptr<XmlNode> detach();
  std::unique_ptr<XmlNode> clone() const;
};

class XmlTree {
 public:
  // Parses a whole part. On a malformed part returns false with the reader's message.
  bool parse(const QByteArray& data, QString* error);
  QByteArray serialize() const;
  XmlNode* root() const { return root_.get(); }

 private:
  std::unique_ptr<XmlNode> root_;  // a document node holding the root element
  bool standalone_ = false;
  bool hasDeclaration_ = false;
};

// Calls `visit` for every element of the subtree below `node`, in document order.
template <typename Visit>
void forEachElement(XmlNode* node, Visit&& visit) {
  for (const auto& childNode : node->children) {
    if (childNode->kind != XmlNode::Kind::Element) continue;
    visit(childNode.get());
    forEachElement(childNode.get(), visit);
  }
}

}  // namespace platform::office
