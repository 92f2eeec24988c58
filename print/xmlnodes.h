#pragma once
// Helpers that build an XML document through the DOM: an element with a text value added
// under a parent, and the indentation of a finished tree with whitespace text nodes so that
// the saved file is readable.

#include <QDomDocument>
#include <QDomElement>
#include <QVariant>

namespace print {

// Creates the element `name` (no namespace) in `doc`, returns it in `newNode`, gives it the
// trimmed value as its text when the value is neither null nor blank, and appends it as the
// last child of `parent`. With `apostrophes` -1 and a value, up to three typographic
// apostrophes (U+2019) become "'" first. 0, or -1 after the error box of
// "Sect. InsertXMLNode()".
int InsertXMLNode(QDomDocument& doc, QDomNode& parent, QDomElement& newNode, const QString& name,
                  const QVariant& value, int apostrophes);

// Indents the subtree of `node` (the caller passes the root with indentation 0 and flag 0):
// line breaks before the first child of an element with element children, `indentation`
// blanks before each element below the root (and before its closing tag when it has element
// children), a line break after each. "DatiFattura" and "FatturaElettronica" get neither
// blanks nor a line break of their own; their children do.
void FormatXMLNode(QDomNode node, int indentation, int flag);

}  // namespace print
