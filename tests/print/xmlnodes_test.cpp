// The XML node helpers: elements with trimmed texts and apostrophes turned back, and the
// indentation of a tree, with the electronic-invoice elements kept in place.

#include "print/xmlnodes.h"

#include <gtest/gtest.h>

#include <QDomDocument>

#include "platform/ui/dialogs.h"

namespace {

// Renders the direct children of a node in document order, text in single quotes and elements as
// their name in angle brackets. Whitespace nodes thus show up in a comparison, and a misplaced or
// merged line break fails the test. Grandchildren are not visited, so each level needs its own
// call.
QStringList childTexts(const QDomNode& node) {
  QStringList out;
  for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling())
    out << (c.isText() ? QStringLiteral("'") + c.nodeValue() + QStringLiteral("'")
                       : QStringLiteral("<") + c.nodeName() + QStringLiteral(">"));
  return out;
}

TEST(XmlNodes, InsertTrimsTheValueAndLeavesBlankValuesEmpty) {
  QDomDocument doc;
  QDomNode root = doc.appendChild(doc.createElement(QStringLiteral("Root")));
  QDomElement made;
  EXPECT_EQ(
      print::InsertXMLNode(doc, root, made, QStringLiteral("Nome"), QStringLiteral("  Rossi  "), 0),
      0);
  EXPECT_EQ(made.text(), QStringLiteral("Rossi"));
  EXPECT_EQ(
      print::InsertXMLNode(doc, root, made, QStringLiteral("Vuoto"), QStringLiteral("   "), 0), 0);
  // A blank value leaves no text node at all, not even an empty one, yet the element itself still
  // joins the parent, as the list of three names below shows.
  EXPECT_FALSE(made.hasChildNodes());
  EXPECT_EQ(print::InsertXMLNode(doc, root, made, QStringLiteral("Nullo"), QVariant(), -1), 0);
  EXPECT_FALSE(made.hasChildNodes());
  EXPECT_EQ(childTexts(root), (QStringList{"<Nome>", "<Vuoto>", "<Nullo>"}));
}

TEST(XmlNodes, InsertTurnsBackUpToThreeApostrophesWhenAsked) {
  QDomDocument doc;
  QDomNode root = doc.appendChild(doc.createElement(QStringLiteral("Root")));
  QDomElement made;
  // Four typographic apostrophes, one more than the limit, so the last must survive the call with
  // -1, while the call with 0 must leave all four.
  const QString value = QStringLiteral("l\u2019a l\u2019b l\u2019c l\u2019d");
  print::InsertXMLNode(doc, root, made, QStringLiteral("A"), value, -1);
  EXPECT_EQ(made.text(), QStringLiteral("l'a l'b l'c l\u2019d"));
  print::InsertXMLNode(doc, root, made, QStringLiteral("B"), value, 0);
  EXPECT_EQ(made.text(), value);
}

TEST(XmlNodes, InsertReportsAMissingParent) {
  platform::ui::Dialogs::startScript();
  // Empties the record first, so that the count of one below can only come from this insertion.
  platform::ui::Dialogs::clearShown();
  QDomDocument doc;
  QDomNode none;
  QDomElement made;
  EXPECT_EQ(print::InsertXMLNode(doc, none, made, QStringLiteral("N"), QStringLiteral("v"), 0), -1);
  // An assertion that ends the test here, since the next line reads element 0.
  ASSERT_EQ(platform::ui::Dialogs::shown().size(), 1u);
  const QString text = platform::ui::Dialogs::shown()[0].text;
  EXPECT_TRUE(text.contains(QStringLiteral("Sect. InsertXMLNode()"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Node name: N"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Value: v"))) << text.toStdString();
  platform::ui::Dialogs::stopScript();
}

TEST(XmlNodes, FormatIndentsAChildThatHoldsOnlyText) {
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Root"));
  doc.appendChild(root);
  QDomElement child = doc.createElement(QStringLiteral("Child"));
  child.appendChild(doc.createTextNode(QStringLiteral("value")));
  root.appendChild(child);
  print::FormatXMLNode(root, 0, 0);
  // Line break and indentation are separate text nodes: two spaces for depth 1, then a bare line
  // break before the root's closing tag at depth 0.
  EXPECT_EQ(childTexts(root), (QStringList{"'\r\n'", "'  '", "<Child>", "'\r\n'"}));
  // No whitespace may enter an element that holds only text, as it would become part of its value.
  EXPECT_EQ(childTexts(child), QStringList{"'value'"});
}

TEST(XmlNodes, FormatLeavesTheInvoiceElementsInPlaceButIndentsTheirChildren) {
  QDomDocument doc;
  QDomElement root = doc.createElement(QStringLiteral("Root"));
  doc.appendChild(root);
  QDomElement invoice = doc.createElement(QStringLiteral("FatturaElettronica"));
  root.appendChild(invoice);
  QDomElement header = doc.createElement(QStringLiteral("Header"));
  invoice.appendChild(header);
  QDomElement data = doc.createElement(QStringLiteral("DatiFattura"));
  header.appendChild(data);
  QDomElement number = doc.createElement(QStringLiteral("Numero"));
  number.appendChild(doc.createTextNode(QStringLiteral("12")));
  data.appendChild(number);
  print::FormatXMLNode(root, 0, 0);
  EXPECT_EQ(childTexts(root), (QStringList{"'\r\n'", "<FatturaElettronica>"}));
  // Elements kept in place still count as levels: Header is at depth 2 and gets four spaces,
  // Numero at depth 4 gets eight.
  EXPECT_EQ(childTexts(invoice), (QStringList{"'\r\n'", "'    '", "<Header>", "'\r\n'"}));
  // The trailing four spaces indent Header's own closing tag; no line break comes before them
  // because DatiFattura is left in place.
  EXPECT_EQ(childTexts(header), (QStringList{"'\r\n'", "<DatiFattura>", "'    '"}));
  EXPECT_EQ(childTexts(data), (QStringList{"'\r\n'", "'        '", "<Numero>", "'\r\n'"}));
  EXPECT_EQ(number.text(), QStringLiteral("12"));
}

}  // namespace
