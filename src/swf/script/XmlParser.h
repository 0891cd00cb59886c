// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The XML text of a movie read into a tree as Flash Player's XML.parseXML
// reads it: elements with their attributes in document order, text (and
// CDATA sections as text), comments dropped, the <?...?> declarations and
// the <!DOCTYPE ...> kept aside as text, entities decoded. Reading stops at
// the first fault with Flash's status code and keeps what it read.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zodi::swf {

// XML.status: 0 when the text was read to its end.
enum XmlStatus : int {
  kXmlOk = 0,
  kXmlCdataOpen = -2,        // a CDATA section is not closed
  kXmlDeclarationOpen = -3,  // <?...?> is not closed
  kXmlDoctypeOpen = -4,      // <!DOCTYPE ...> is not closed
  kXmlCommentOpen = -5,      // a comment is not closed
  kXmlBadElement = -6,       // an element is malformed
  kXmlAttributeOpen = -8,    // an attribute value is not closed
  kXmlElementOpen = -9,      // an element is not closed by its end tag
  kXmlStrayEndTag = -10,     // an end tag that no element opened
};

// What the reader found, in document order.
class XmlSink {
 public:
  virtual ~XmlSink() = default;
  // An element opens (an empty element is closed at once).
  virtual void Element(std::string name, std::vector<std::pair<std::string, std::string>> attributes) = 0;
  virtual void EndElement() = 0;
  virtual void Text(std::string text) = 0;
};

struct XmlParsed {
  std::string declaration;  // every <?...?>, one after the other
  bool hasDeclaration = false;
  std::string doctype;      // the last <!DOCTYPE ...> (or other <!...>)
  bool hasDoctype = false;
  int status = kXmlOk;
};

// `ignoreWhite` drops text made only of white space.
XmlParsed ParseXml(std::string_view text, bool ignoreWhite, XmlSink& sink);

// Text as XML writes it: & < > " ' as entities.
std::string EscapeXml(std::string_view text);
// The entities of XML text decoded (&amp; &lt; &gt; &quot; &apos; and
// &#n; &#xh;); anything else is kept as written.
std::string DecodeXmlEntities(std::string_view text);

}  // namespace zodi::swf
