// SPDX-License-Identifier: GPL-3.0-or-later
// XML and XMLNode: the reader on its own, and documents built, changed and
// written back by scripts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "ActionAssembler.h"
#include "swf/SwfTestMovies.h"
#include "swf/script/XmlParser.h"

using namespace zodi;
using namespace zodi::swftest;
using swf::avm1::Op;
using swfwriter::ActionAssembler;
using swfwriter::Str;

namespace {

// What the reader reports, written compactly: <name a=v>, text in [], </>.
class Recorder final : public swf::XmlSink {
 public:
  // One string for all reports, so a comparison checks their order and how text is split as well
  // as their content: two texts in a row show as "[..][..]".
  std::string out;
  void Element(std::string name, std::vector<std::pair<std::string, std::string>> attributes) override {
    out += "<" + name;
    for (auto& [k, v] : attributes) out += " " + k + "=" + v;
    out += ">";
  }
  // The end carries no name. A self-closed element gets one too, so <b/> is recorded as "<b></>".
  void EndElement() override { out += "</>"; }
  void Text(std::string text) override { out += "[" + text + "]"; }
};

// `nodes` is expected for damaged texts as well: what was reported before the fault stays
// reported.
struct ReadCase {
  const char* text;
  bool ignoreWhite;
  const char* nodes;
  int status;
};

TEST(XmlReader, ReadsNodesAndStopsAtTheFirstFault) {
  // With ignoreWhite, texts of nothing but white space go, but " keep " holds on to its spaces.
  // CDATA is a text apart from the one after it, an unknown entity stays as written, and a
  // repeated attribute keeps its first value. A fault inside a tag still reports the element,
  // without the damaged attribute and without an end.
  const ReadCase cases[] = {
      {"<a x='1' y=\"2\">t</a>", false, "<a x=1 y=2>[t]</>", 0},
      {"<a> <b/> </a>", false, "<a>[ ]<b></>[ ]</>", 0},
      {"<a> <b/> </a>", true, "<a><b></></>", 0},
      {"<a> keep </a>", true, "<a>[ keep ]</>", 0},
      {"<a><!-- gone --><![CDATA[<raw>]]>&lt;&amp;&#65;&#x42;&bogus;</a>", false, "<a>[<raw>][<&AB&bogus;]</>", 0},
      {"<a x='1' x='2'/>", false, "<a x=1></>", 0},
      {"<a><![CDATA[open", false, "<a>", swf::kXmlCdataOpen},
      {"<?xml version='1.0'", false, "", swf::kXmlDeclarationOpen},
      {"<!DOCTYPE a [ <!ENTITY e 'x'>", false, "", swf::kXmlDoctypeOpen},
      {"<a><!-- open", false, "<a>", swf::kXmlCommentOpen},
      {"<a x=1/>", false, "<a>", swf::kXmlBadElement},
      {"<a x='1/>", false, "<a>", swf::kXmlAttributeOpen},
      {"<a><b>", false, "<a><b>", swf::kXmlElementOpen},
      {"<a></b>", false, "<a>", swf::kXmlElementOpen},
      {"</a>", false, "", swf::kXmlStrayEndTag},
  };
  for (const ReadCase& c : cases) {
    // A fresh recorder for each case, since `out` only grows.
    Recorder r;
    const swf::XmlParsed p = swf::ParseXml(c.text, c.ignoreWhite, r);
    EXPECT_EQ(r.out, c.nodes) << c.text;
    EXPECT_EQ(p.status, c.status) << c.text;
  }
}

TEST(XmlReader, KeepsTheDeclarationAndDoctypeAside) {
  Recorder r;
  // The doctype has a '>' inside its brackets, so reading must not stop there. Declaration and
  // doctype come back in the result; the sink sees just the element.
  const swf::XmlParsed p = swf::ParseXml("<?xml version=\"1.0\"?><!DOCTYPE a [<!ELEMENT a ANY>]><a/>", false, r);
  EXPECT_EQ(p.declaration, "<?xml version=\"1.0\"?>");
  EXPECT_EQ(p.doctype, "<!DOCTYPE a [<!ELEMENT a ANY>]>");
  EXPECT_EQ(r.out, "<a></>");
  EXPECT_EQ(swf::EscapeXml("<a href=\"x\">&'"), "&lt;a href=&quot;x&quot;&gt;&amp;&apos;");
}

// A one-frame movie whose script is built by `build`; its trace lines and
// problems ("!" first).
std::vector<std::string> RunScript(void (*build)(ActionAssembler&)) {
  ActionAssembler a;
  // `build` is a plain function pointer, so it takes only lambdas without captures; whatever a
  // script needs is made inside it.
  build(a);
  a.Do(Op::Stop);
  return TraceCode(a, 8, true);
}

// name = new XML(text)
void NewXml(ActionAssembler& a, const char* name, const char* text) {
  a.Push({Str(name), Str(text), 1, Str("XML")}).Do(Op::NewObject).Do(Op::SetVariable);
}

// Pushes the value at a path of members: {"x", "firstChild", "nodeName"}.
void Path(ActionAssembler& a, std::initializer_list<const char*> path) {
  // The first name is read as a variable and the rest as members of what came before. The path
  // must not be empty, as its first entry is read unchecked.
  auto it = path.begin();
  a.GetVar(*it);
  for (++it; it != path.end(); ++it) a.Push({Str(*it)}).Do(Op::GetMember);
}

void TracePath(ActionAssembler& a, std::initializer_list<const char*> path) {
  Path(a, path);
  a.Do(Op::Trace);
}

TEST(XmlScript, DocumentsAreReadAndWrittenBack) {
  const auto lines = RunScript([](ActionAssembler& a) {
    // White space is kept here, so the space between the items is a node: childNodes has 3 entries
    // and the last child's previous sibling has nodeType 3. The attribute reads decoded, "a&b",
    // and is escaped again, in double quotes, when written.
    NewXml(a, "x", "<?xml version=\"1.0\"?><list kind='a&amp;b'><item>one</item> <item/></list>");
    a.GetVar("x").Do(Op::Trace);
    TracePath(a, {"x", "firstChild", "nodeName"});
    TracePath(a, {"x", "firstChild", "childNodes", "length"});
    TracePath(a, {"x", "firstChild", "firstChild", "firstChild", "nodeValue"});
    TracePath(a, {"x", "firstChild", "lastChild", "previousSibling", "nodeType"});
    TracePath(a, {"x", "firstChild", "attributes", "kind"});
    TracePath(a, {"x", "status"});
    // A new text replaces the document; a damaged one keeps what was read
    // and says why it stopped.
    a.Push({Str("<a><b></a>"), 1}).GetVar("x").Push({Str("parseXML")}).Do(Op::CallMethod).Do(Op::Pop);
    // </a> meets the open <b>, which stops the reader with -9. Both elements stay in the tree and
    // are written closed.
    a.GetVar("x").Do(Op::Trace);
    TracePath(a, {"x", "status"});
  });
  const std::vector<std::string> want = {
      "<?xml version=\"1.0\"?><list kind=\"a&amp;b\"><item>one</item> <item /></list>",
      "list", "3", "one", "3", "a&b", "0", "<a><b /></a>", "-9"};
  EXPECT_EQ(lines, want);
}

TEST(XmlScript, NodesMoveBetweenParentsButNeverIntoThemselves) {
  const auto lines = RunScript([](ActionAssembler& a) {
    NewXml(a, "x", "<a><b/></a><c/>");
    a.SetVar("kids", Str(""));
    // Fetched before the move, so that the later length of 0 shows this same array losing its one
    // entry, b.
    Path(a, {"x", "firstChild", "childNodes"});
    // The value is already on the stack when the name is pushed; SetVariable wants the name
    // beneath, hence the swap.
    a.Push({Str("kids")}).Do(Op::StackSwap).Do(Op::SetVariable);
    // x.appendChild(x.firstChild.firstChild): b leaves a for the end.
    Path(a, {"x", "firstChild", "firstChild"});
    // The node pushed by Path is the argument; the count, the object and the method name must
    // follow it in that order.
    a.Push({1}).GetVar("x").Push({Str("appendChild")}).Do(Op::CallMethod).Do(Op::Pop);
    a.GetVar("x").Do(Op::Trace);
    TracePath(a, {"kids", "length"});  // the array a script holds follows
    // x.firstChild.appendChild(x): refused.
    a.GetVar("x").Push({1});
    Path(a, {"x", "firstChild"});
    a.Push({Str("appendChild")}).Do(Op::CallMethod).Do(Op::Pop);
    // x already holds a, so taking x in would make a loop of parents. The text must be the same as
    // before.
    a.GetVar("x").Do(Op::Trace);
    // c = x.lastChild.cloneNode(true); x.insertBefore(c, x.firstChild)
    a.Push({Str("c"), true, 1});
    Path(a, {"x", "lastChild"});
    a.Push({Str("cloneNode")}).Do(Op::CallMethod).Do(Op::SetVariable);
    // The reference node goes in before c because arguments are pushed last first. The document
    // then reads b, a, c, b.
    Path(a, {"x", "firstChild"});
    a.GetVar("c").Push({2}).GetVar("x").Push({Str("insertBefore")}).Do(Op::CallMethod).Do(Op::Pop);
    // Removes the original b at the end; the clone in front stays, which shows that the two are
    // separate nodes.
    a.Push({0});
    Path(a, {"x", "lastChild"});
    a.Push({Str("removeNode")}).Do(Op::CallMethod).Do(Op::Pop);
    a.GetVar("x").Do(Op::Trace);
    // The parent of a top-level node is the document itself, whose nodeName is null.
    TracePath(a, {"x", "lastChild", "parentNode", "nodeName"});
  });
  const std::vector<std::string> want = {"<a /><c /><b />", "0", "<a /><c /><b />", "<b /><a /><c />", "null"};
  EXPECT_EQ(lines, want);
}

TEST(XmlScript, NamespacesAreFoundUpTheTree) {
  const auto lines = RunScript([](ActionAssembler& a) {
    NewXml(a, "x", "<p:a xmlns:p='urn:p' xmlns='urn:d'><b/></p:a>");
    TracePath(a, {"x", "firstChild", "prefix"});
    TracePath(a, {"x", "firstChild", "localName"});
    TracePath(a, {"x", "firstChild", "namespaceURI"});
    // b has no prefix and declares nothing, so it takes the default namespace, "urn:d", from its
    // parent.
    TracePath(a, {"x", "firstChild", "firstChild", "namespaceURI"});
    a.Push({Str("urn:p"), 1});
    Path(a, {"x", "firstChild", "firstChild"});
    // Asked of b, answered by the declaration on its parent.
    a.Push({Str("getPrefixForNamespace")}).Do(Op::CallMethod).Do(Op::Trace);
    a.Push({Str("q"), 1});
    Path(a, {"x", "firstChild"});
    a.Push({Str("getNamespaceForPrefix")}).Do(Op::CallMethod).Do(Op::Trace);
    // Of two declarations of one prefix the first holds.
    NewXml(a, "y", "<c xmlns='urn:1' xmlns:='urn:2'/>");
    // "xmlns:" with nothing after the colon declares the same empty prefix as "xmlns", so "urn:1"
    // wins by coming first.
    TracePath(a, {"y", "firstChild", "namespaceURI"});
  });
  const std::vector<std::string> want = {"p", "a", "urn:p", "urn:d", "p", "null", "urn:1"};
  EXPECT_EQ(lines, want);
}

TEST(XmlScript, ReadNodesTakeTheNodePrototypeOfTheirTime) {
  const auto lines = RunScript([](ActionAssembler& a) {
    // XMLNode.prototype.mark = "mine"; new XMLNode(1) stays a plain object.
    a.GetVar("XMLNode").Push({Str("prototype")}).Do(Op::GetMember).Push({Str("mark"), Str("mine")}).Do(Op::SetMember);
    // The document must be read after the prototype gets its mark, as the test is about nodes made
    // from then on.
    NewXml(a, "x", "<a/>");
    TracePath(a, {"x", "firstChild", "mark"});
    // One argument, the type alone, is too few to make a node, so nodeType is undefined. The
    // second call adds the name "e" and gives a real element.
    a.Push({Str("n"), 1, 1, Str("XMLNode")}).Do(Op::NewObject).Do(Op::SetVariable);
    TracePath(a, {"n", "nodeType"});
    a.Push({Str("n"), Str("e"), 1, 2, Str("XMLNode")}).Do(Op::NewObject).Do(Op::SetVariable);
    a.GetVar("n").Do(Op::Trace);
  });
  const std::vector<std::string> want = {"mine", "undefined", "<e />"};
  EXPECT_EQ(lines, want);
}

}  // namespace

namespace {

// A text of 2^17 elements nested in one another (never closed) is read,
// copied and written back without running out of stack.
TEST(XmlScript, DeeplyNestedDocumentsAreHandledWithoutRecursion) {
  const auto lines = RunScript([](ActionAssembler& a) {
    // Doubling builds the text in the script: the body runs before the test, so i goes from 0 to
    // 17 in 17 rounds and one "<a>" becomes 2^17 = 131072 of them.
    a.SetVar("s", Str("<a>")).SetVar("i", 0);
    a.Label("double").GetVar("s").GetVar("s").Do(Op::Add2).Push({Str("s")}).Do(Op::StackSwap).Do(Op::SetVariable);
    a.Push({Str("i")}).GetVar("i").Do(Op::Increment).Do(Op::SetVariable);
    a.GetVar("i").Push({17}).Do(Op::Less2).If("double");
    // GetVariable turns the name "s" into its text, while "x" stays beneath for SetVariable.
    a.Push({Str("x"), Str("s")}).Do(Op::GetVariable).Push({1, Str("XML")}).Do(Op::NewObject).Do(Op::SetVariable);
    TracePath(a, {"x", "status"});
    // A deep copy of the whole chain; the length is then taken from the copy, so copying and
    // writing are both put to the test.
    a.Push({Str("y"), true, 1}).GetVar("x").Push({Str("cloneNode")}).Do(Op::CallMethod).Do(Op::SetVariable);
    a.Push({0}).GetVar("y").Push({Str("toString")}).Do(Op::CallMethod).Push({Str("length")}).Do(Op::GetMember);
    a.Do(Op::Trace);
  });
  // The 131071 outer elements each write "<a>" and "</a>", 7 characters, and the innermost, being
  // empty, writes "<a />", 5. The status is -9 because nothing was closed.
  const std::vector<std::string> want = {"-9", std::to_string(7 * 131071 + 5)};
  EXPECT_EQ(lines, want);
}

}  // namespace
