/*
 * Adds elements with optional text to a DOM tree, and lays out a finished tree with whitespace
 * text nodes. The layout walks the tree depth first and changes it on the way, so it belongs after
 * the last element is added. Both entry points catch standard exceptions and show them in an error
 * box, the layout with the step it had reached.
 */
#include "print/xmlnodes.h"

#include <QDomText>
#include <stdexcept>

#include "core/text/errbox.h"

namespace print {

namespace {

const QString kXmlLineBreak = QStringLiteral("\r\n");

// The whole node name is compared, prefix included, so "p:DatiFattura" would not match.
bool keepsItsPlace(const QDomNode& node) {
  return node.nodeName() == QLatin1String("DatiFattura") ||
         node.nodeName() == QLatin1String("FatturaElettronica");
}

// Any child that is not text counts here, a comment too. An element with text only gets no line
// break inside, which would otherwise become part of its value.
bool hasElementChild(const QDomNode& node) {
  for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
    if (!c.isText()) return true;
  return false;
}

void formatNode(QDomNode node, int indentation, int flag, QString& step) {
  step = QStringLiteral("Processing Node ...");
  if (node.isText()) return;
  QDomDocument doc = node.ownerDocument();
  const bool elementChildren = hasElementChild(node);
  if (elementChildren) {
    node.insertBefore(doc.createTextNode(kXmlLineBreak), node.firstChild());
    // The recursion adds text nodes around `c` while this loop runs. It still ends, because the
    // nodes added are text and formatNode returns at once on those.
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
      formatNode(c, indentation + 2, flag, step);
  }
  if (indentation <= 0 || keepsItsPlace(node)) return;
  QDomNode parent = node.parentNode();
  if (flag == 0) {
    step = QStringLiteral("Processing identation ...");
    // Each level adds 2: children of a root at 0 get 2 blanks, their children 4.
    const QString blanks(indentation, QLatin1Char(' '));
    parent.insertBefore(doc.createTextNode(blanks), node);
    // These blanks follow the line break of the last child, so the closing tag lines up with the
    // opening one.
    if (elementChildren) node.appendChild(doc.createTextNode(blanks));
  }
  step = QStringLiteral("Processing Carriage Return ...");
  parent.insertAfter(doc.createTextNode(kXmlLineBreak), node);
}

}  // namespace

int InsertXMLNode(QDomDocument& doc, QDomNode& parent, QDomElement& newNode, const QString& name,
                  const QVariant& value, int apostrophes) {
  QString text = value.isNull() ? QString() : value.toString();
  try {
    if (parent.isNull()) throw std::runtime_error("The parent node is missing");
    if (apostrophes == -1 && !value.isNull()) {
      // The search goes on from the last place replaced and ends after three, so a fourth
      // typographic apostrophe stays as it is.
      for (int i = 0, at = 0; i < 3 && (at = text.indexOf(QChar(0x2019), at)) >= 0; ++i)
        text[at] = QLatin1Char('\'');
    }
    newNode = doc.createElement(name);
    if (newNode.isNull()) throw std::runtime_error("The element cannot be created");
    if (!value.isNull() && !text.trimmed().isEmpty())
      newNode.appendChild(doc.createTextNode(text.trimmed()));
    // The element joins the tree as the last step, so an earlier failure leaves `parent`
    // unchanged.
    if (parent.appendChild(newNode).isNull())
      throw std::runtime_error("The element cannot be appended");
    return 0;
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e), QStringLiteral("Sect. InsertXMLNode()") %
                                                      core::kCrLf % QStringLiteral("Node name: ") %
                                                      name % core::kCrLf %
                                                      QStringLiteral("Value: ") % text);
    return -1;
  }
}

void FormatXMLNode(QDomNode node, int indentation, int flag) {
  QString step = QStringLiteral("Starting ...");
  try {
    formatNode(node, indentation, flag, step);
  } catch (const std::exception& e) {
    core::MsgErroreSect(core::ErrObject::from(e),
                        QStringLiteral("Sect. FormatXMLNode()") % core::kCrLf % step %
                            QStringLiteral(" [Node: ") % node.nodeName() % QStringLiteral("]"));
  }
}

}  // namespace print
