/*
 * Drives the XML parser and emitter through small documents and compares the results with exact
 * strings. Tree-mode tests hand bytes to a parser, call parse() and walk the nodes under
 * rootElement(), while delegate-mode tests pass a recorder to parseWithDelegate() and compare the
 * events it collected. Writing tests build elements or call the emitter directly, then check the
 * markup, the encoded bytes and, in the last one, what xmllint and the parser make of them. Parse
 * failures in tree mode are checked through gLog, which a LogCapture must be in place to collect.
 */
#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "serialization/KXMLDocument.h"
#include "serialization/KXMLEmitter.h"
#include "serialization/KXMLParser.h"
#include "serialization/MXMLParserDelegate.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A null string becomes "(null)" and an empty one "", so comparisons can tell a missing value from
// an empty one.
std::string text(KString* s) { return s ? std::string(s->UTF8String()) : std::string("(null)"); }

// The text passes through c_str(), so it ends at the first NUL.
KSmartPtr<KString> str(const std::string& utf8) { return KString::stringWithUTF8String(utf8.c_str()); }

// Builds strings from raw UTF-16 units, which lets tests feed in unpaired surrogates that valid
// UTF-8 cannot express.
KSmartPtr<KString> fromUnits(const std::u16string& units) {
    // The length is in bytes, two per unit. The units are passed as they lie in memory, so naming
    // the little-endian form assumes a little-endian host.
    return KString::stringWithBytes(units.data(), units.size() * 2, KStringEncodingUTF16LE);
}

KSmartPtr<KData> bytes(const std::string& s) { return KData::dataWithBytes(s.data(), s.size()); }

// The index is not checked here, so it must be below the child count; tests where that count is in
// question assert it first.
KSmartPtr<KXMLNode> child(KXMLNode* node, uint64_t index) {
    return KSmartPtr<KXMLNode>(kQueryClass<KXMLNode>(node->children()->objectAtIndex(index)));
}

// Parses in tree mode; the root, or null.
KSmartPtr<KXMLDocument> parseTree(const std::string& xml, KResult* result = nullptr) {
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(bytes(xml));
    KResult r = parser->parse();
    // The result is stored on failure too, and the root is returned whatever the result was: the
    // failure tests look at the partial tree of a document that did not parse.
    if (result)
        *result = r;
    return parser->rootElement();
}

// xmllint's verdict on the bytes: its exit status is 0 only for a well-formed document.
bool xmllintAccepts(const std::string& document, std::string* complaint) {
    // If the directory or the file cannot be made, the answer is false and the complaint stays
    // untouched, so a rejection with an empty complaint can mean that xmllint never ran.
    TemporaryDirectory dir;
    if (!dir.valid() || !dir.write("doc.xml", document))
        return false;
    // Both output streams go to lint.txt, from which the complaint is read back; the quotes keep a
    // path with spaces in one piece.
    std::string command = "xmllint --noout '" + dir.path("doc.xml") + "' > '" + dir.path("lint.txt") + "' 2>&1";
    bool ok = std::system(command.c_str()) == 0;
    if (complaint)
        *complaint = dir.read("lint.txt");
    return ok;
}

bool haveXmllint() {
    // A static local, so the command is run once per process and later calls reuse the answer.
    static const bool found = std::system("xmllint --version >/dev/null 2>&1") == 0;
    return found;
}

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tree mode

TEST(KXMLParserTest, BuildsTreeWithoutTheRootsOwnText) {
    // Starts at a value the test does not expect, so the 0 below must have been written by the
    // parse.
    KResult r = 1;
    KSmartPtr<KXMLDocument> root = parseTree("<a x='1'><b>t</b>u</a>", &r);
    ASSERT_EQ(0, r);
    ASSERT_TRUE(root);
    EXPECT_STREQ("KXMLDocument", root->className());
    EXPECT_TRUE(kQueryClass<KXMLElement>(root));
    EXPECT_TRUE(kQueryClass<KXMLNode>(root));
    EXPECT_EQ("a", text(root->name()));
    EXPECT_EQ("1", text(root->attributes()->stringForKey(KSTR("x"))));
    EXPECT_EQ(1u, root->attributes()->count());
    // The "u" that stands directly in the root is dropped, so the root has no value at all, and
    // the markup written below lacks it as well.
    EXPECT_FALSE(root->value());
    ASSERT_EQ(1u, root->children()->count());
    KSmartPtr<KXMLNode> b = child(root, 0);
    EXPECT_STREQ("KXMLElement", b->className());
    EXPECT_EQ("b", text(b->name()));
    EXPECT_EQ("t", text(b->value()));
    EXPECT_EQ(std::string(kDeclaration) + "<a x='1'><b>t</b></a>", text(root->XMLString()));
}

TEST(KXMLParserTest, InnerElementTextIsJoinedAndWrittenAfterItsChildren) {
    KSmartPtr<KXMLDocument> root = parseTree("<r><p>x<q/>y</p></r>");
    ASSERT_TRUE(root);
    KSmartPtr<KXMLNode> p = child(root, 0);
    // The pieces on either side of q become one value, so the place of the child within the text
    // is lost.
    EXPECT_EQ("xy", text(p->value()));
    ASSERT_EQ(1u, p->children()->count());
    EXPECT_FALSE(child(p, 0)->value());
    // Children are written first and the joined text after them: "x<q/>y" comes back as
    // "<q></q>xy". An element with no content gets a start and an end tag, not the short form.
    EXPECT_EQ("<p><q></q>xy</p>", text(p->XMLString()));
}

TEST(KXMLParserTest, KeepsWhitespaceEntitiesAndNonASCIIText) {
    KSmartPtr<KXMLDocument> root = parseTree("<?xml version='1.0'?>\n<!-- note --><a><b>\n  caf\xC3\xA9 &amp; "
                                             "&lt;x&gt; &#x1F600;\n</b><c k=\"&quot;'\"/></a>");
    ASSERT_TRUE(root);
    // White space is kept as it stands, line ends included, and the reference &#x1F600; arrives as
    // one character, four bytes in UTF-8.
    EXPECT_EQ("\n  caf\xC3\xA9 & <x> \xF0\x9F\x98\x80\n", text(child(root, 0)->value()));
    EXPECT_EQ("\"'", text(child(root, 1)->attributes()->stringForKey(KSTR("k"))));
}

TEST(KXMLParserTest, FailuresAndWhatTheyLeave) {
    LogCapture capture;
    {
        // Empty data and null data both yield a usable parser whose parse() returns -1, and
        // neither writes to the log.
        KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(bytes(""));
        EXPECT_EQ(-1, parser->parse());
        EXPECT_FALSE(parser->rootElement());
        KSmartPtr<KXMLParser> noInput = KXMLParser::parserWithData(nullptr);
        EXPECT_EQ(-1, noInput->parse());
        EXPECT_TRUE(gLog.empty());
    }
    {
        // Starts at 0, the success value, so the -1 has to come from the parse.
        KResult r = 0;
        KSmartPtr<KXMLDocument> root = parseTree("<a>", &r);
        EXPECT_EQ(-1, r);
        ASSERT_TRUE(root);
        EXPECT_EQ("a", text(root->name()));
        ASSERT_EQ(1u, gLog.size());
        EXPECT_EQ("KXMLParser", gLog[0].module);
        EXPECT_EQ(3, gLog[0].level);
        EXPECT_EQ(0u, gLog[0].message.find("Parse error "));
        // The input "<a>" is three bytes long and the error is only found at its end, hence
        // position 3.
        EXPECT_NE(std::string::npos, gLog[0].message.find(" at 3"));
    }
    {
        // One capture spans the whole test; without clearing, the entry of the previous block
        // would make the count below two.
        gLog.clear();
        KResult r = 0;
        KSmartPtr<KXMLDocument> root = parseTree("<a><b>1</b><c></a>", &r);
        EXPECT_EQ(-1, r);
        ASSERT_TRUE(root);
        // The element c is never closed, yet it counts: a node joins its parent when it starts,
        // not when it ends.
        ASSERT_EQ(2u, root->children()->count());
        EXPECT_EQ("1", text(child(root, 0)->value()));
        ASSERT_EQ(1u, gLog.size());
        EXPECT_NE(std::string::npos, gLog[0].message.find("mismatched tag"));
    }
}

TEST(KXMLParserTest, ReadsFiles) {
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.write("feed.xml", "<rss><channel><item><enclosure url='u'/></item></channel></rss>"));
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithContentsOfFile(dir.kpath("feed.xml"));
    ASSERT_EQ(0, parser->parse());
    // The path runs from rss, the root, to channel and then to item, whose first child is the
    // enclosure.
    KSmartPtr<KXMLNode> item = child(child(parser->rootElement(), 0), 0);
    EXPECT_EQ("u", text(child(item, 0)->attributes()->stringForKey(KSTR("url"))));

    // An absent file still gives a parser object; the failure shows only when parse() is called.
    KSmartPtr<KXMLParser> missing = KXMLParser::parserWithContentsOfFile(dir.kpath("absent.xml"));
    EXPECT_EQ(-1, missing->parse());
}

// Documents from the network: nothing outside the document is read, entity expansion is
// bounded and so is nesting. Each hostile case fails like a malformed document.
TEST(KXMLParserTest, RefusesHostileDocuments) {
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE l [<!ENTITY l0 'hahahahahahahahahaha'>";
    // Each entity names the one below it ten times, so l1 stands for 10 copies of l0, l2 for 100
    // and l9 for 10^9.
    for (int i = 1; i <= 9; i++) {
        laughs += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; j++)
            laughs += "&l" + std::to_string(i - 1) + ";";
        laughs += "'>";
    }
    laughs += "]><l>&l9;</l>";
    // Four megabytes out of a few hundred bytes: below expat's own default threshold.
    std::string megabytes = "<!DOCTYPE l [<!ENTITY l0 '0123456789012345678901234567890123456789'>";
    // l0 has 40 characters and five levels multiply it by 10^5, which makes 4,000,000. As expat's
    // default would let that through, this case is refused only if the parser sets a stricter
    // limit.
    for (int i = 1; i <= 5; i++) {
        megabytes += "<!ENTITY l" + std::to_string(i) + " '";
        for (int j = 0; j < 10; j++)
            megabytes += "&l" + std::to_string(i - 1) + ";";
        megabytes += "'>";
    }
    megabytes += "]><l>&l5;</l>";

    std::string deep, deepEnough;
    // Each pass wraps the string in one more element, so n passes give n levels with the root as
    // the first. One string is a single level past the bound and the other exactly on it, which
    // pins the bound as inclusive.
    for (int i = 0; i < KXMLParser::kMaximumDepth + 1; i++)
        deep = "<d>" + deep + "</d>";
    for (int i = 0; i < KXMLParser::kMaximumDepth; i++)
        deepEnough = "<d>" + deepEnough + "</d>";

    struct Case {
        const char* name;
        std::string xml;
        KResult result;
        // Null also demands that nothing at all is logged.
        const char* logged;  // in the log line, or null
    };
    const Case cases[] = {
        {"billion laughs", laughs, -1, "amplification"},
        {"megabytes of entity text", megabytes, -1, "amplification"},
        {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><a>&x;</a>", -1,
         "external entities are not accepted"},
        {"external parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM 'http://example.invalid/p'> %p;]><a/>", -1,
         "external entities are not accepted"},
        {"nesting too deep", deep, -1, "elements nested too deeply"},
        {"nesting at the bound", deepEnough, 0, nullptr},
        // What the property lists carry: a document type with an external subset, never read.
        {"public DTD",
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"><plist/>",
         0, nullptr},
        {"small internal entity", "<!DOCTYPE a [<!ENTITY e 'hello'>]><a>&e;</a>", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the counts below speak of this document alone.
        LogCapture capture;
        KResult r = 1;
        KSmartPtr<KXMLDocument> root = parseTree(c.xml, &r);
        EXPECT_EQ(c.result, r);
        if (c.logged) {
            // One failure gives exactly one log line. The assertion also guards the access to
            // gLog[0].
            ASSERT_EQ(1u, gLog.size());
            EXPECT_NE(std::string::npos, gLog[0].message.find(c.logged)) << gLog[0].message;
        } else {
            EXPECT_TRUE(gLog.empty());
        }
    }
    // The reference sits in a child because tree mode drops the root's own text, so the replaced
    // text could not be seen on the root.
    KSmartPtr<KXMLDocument> entity = parseTree("<!DOCTYPE a [<!ENTITY e 'hello'>]><a><b>&e;</b></a>");
    ASSERT_TRUE(entity);
    EXPECT_EQ("hello", text(child(entity, 0)->value()));
}

// ---------------------------------------------------------------------------------------------
// Delegate mode

namespace {

// Has to come before the class, whose base list already uses RecordingDelegate_statics.
K_CLASS_STATICS(RecordingDelegate);

// Turns each callback into one line of text, so a whole parse can be compared with a list of
// strings. It can also stop the parse from inside a callback: set both abortAtStartOf and
// abortName before parsing.
class RecordingDelegate
    : public KInheritsImplements1<KObject, MXMLParserDelegate, RecordingDelegate_statics::typeNameVal> {
public:
    std::vector<std::string> events;
    // A plain pointer that does not keep the parser alive, so the test must hold the parser for as
    // long as the delegate may be called. Null means never abort.
    KXMLParser* abortAtStartOf = nullptr;
    std::string abortName;

    void parserDidStartElement(KString* name, KMutableDictionary* attributes) override {
        // For <b k='v'> this builds "start b k=v". Several attributes appear in the order
        // allKeys() gives, so an expected list is only predictable for elements with at most one.
        std::string event = "start " + text(name);
        KSmartPtr<KMutableArray> keys = attributes->allKeys();
        for (uint64_t i = 0; i < keys->count(); i++) {
            KObject* key = keys->objectPointerAtIndex(i);
            event += " " + text(kQueryClass<KString>(key)) + "=" + text(attributes->stringForKey(key));
        }
        events.push_back(event);
        // The event is recorded before the abort, so the start of the named element is still the
        // last entry in the list.
        if (abortAtStartOf && text(name) == abortName)
            abortAtStartOf->abortParsing();
    }
    void parserDidEndElement(KString* name) override { events.push_back("end " + text(name)); }
    // Expat may cut text anywhere between characters; adjacent chunks are joined here.
    void parserFoundCharacters(KString* characters) override {
        // For "t&amp;u" the chunks may come as "t", "&" and "u"; joined they give the single entry
        // "text t&u", however the text was cut.
        if (!events.empty() && events.back().compare(0, 5, "text ") == 0)
            events.back() += text(characters);
        else
            events.push_back("text " + text(characters));
    }
    void parserErrorOccurred(KString* errorText) override { events.push_back("error " + text(errorText)); }
};

}  // namespace

TEST(KXMLParserTest, DelegateReceivesEveryEventInOrder) {
    LogCapture capture;
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(bytes("<a>\n <b k='v'>t&amp;u</b>\n</a>"));
    KSmartPtr<RecordingDelegate> delegate = kNew<RecordingDelegate>();
    ASSERT_EQ(0, parser->parseWithDelegate(delegate));
    // The white space directly inside the root is reported here, although tree mode drops the
    // root's own text.
    const std::vector<std::string> expected = {"start a", "text \n ", "start b k=v", "text t&u",
                                               "end b",   "text \n",  "end a"};
    EXPECT_EQ(expected, delegate->events);
    // With a delegate no tree is built, so there is no root even after a successful parse.
    EXPECT_FALSE(parser->rootElement());
    EXPECT_TRUE(gLog.empty());
}

TEST(KXMLParserTest, DelegateHearsOfErrorsInsteadOfTheLog) {
    LogCapture capture;
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(bytes("<a><b></a>"));
    KSmartPtr<RecordingDelegate> delegate = kNew<RecordingDelegate>();
    EXPECT_EQ(-1, parser->parseWithDelegate(delegate));
    // back() on an empty vector is undefined, so the test must stop here if nothing was recorded.
    ASSERT_FALSE(delegate->events.empty());
    // The match is exact: the delegate gets the bare error text, without the "Parse error" prefix
    // and the position that the log line carries.
    EXPECT_EQ("error mismatched tag", delegate->events.back());
    EXPECT_TRUE(gLog.empty());
}

TEST(KXMLParserTest, AbortStopsTheParseWithCancelled) {
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(bytes("<a><b/><c/><d/></a>"));
    KSmartPtr<RecordingDelegate> delegate = kNew<RecordingDelegate>();
    delegate->abortAtStartOf = parser;
    delegate->abortName = "c";
    // An abort has its own result, which lets a caller tell it from the -1 of a malformed
    // document.
    EXPECT_EQ(KResultCancelled, parser->parseWithDelegate(delegate));
    // Expat may still report the end of an empty element such as <c/> after being stopped in its
    // start callback. The list has no "end c", so the parser has to hold that event back.
    const std::vector<std::string> expected = {"start a", "start b", "end b", "start c"};
    EXPECT_EQ(expected, delegate->events);
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(KXMLEmitterTest, DeclarationNamesTheEncoding) {
    // The UTF-16 and UTF-32 variants with a fixed byte order share one name, ASCII is declared as
    // iso-8859-1, and UTF-16 without a stated order is declared as utf-8.
    const struct {
        KStringEncoding encoding;
        const char* name;
    } cases[] = {
        {KStringEncodingUTF8, "utf-8"},     {KStringEncodingASCII, "iso-8859-1"}, {KStringEncodingUTF16BE, "utf-16"},
        {KStringEncodingUTF16LE, "utf-16"}, {KStringEncodingUTF32, "utf-32"},     {KStringEncodingUTF32BE, "utf-32"},
        {KStringEncodingUTF32LE, "utf-32"}, {KStringEncodingUTF16, "utf-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KXMLEmitter> emitter = KXMLEmitter::emitterWithEncoding(c.encoding);
        emitter->writeDeclaration();
        // string() gives the markup as characters, so the chosen encoding shows only in the name
        // inside the declaration.
        EXPECT_EQ(std::string("<?xml version=\"1.0\" encoding=\"") + c.name + "\"?>\n", text(emitter->string()));
    }
    // 38 characters and the line feed; going through std::string leaves out the terminating NUL.
    EXPECT_EQ(39u, std::string(kDeclaration).size());
}

TEST(KXMLEmitterTest, EscapesTextAndAttributeValues) {
    const struct {
        const char* name;
        // Held as UTF-16 because some inputs are not valid Unicode text. The control literals are
        // split after \x01 because the following "b" is a hex digit and would otherwise be read as
        // part of the escape.
        std::u16string input;
        // In text a carriage return must become &#13;, since an XML reader turns a bare one into a
        // line feed. Tabs, line feeds and quotes can stay.
        std::u16string text;
        // Attribute values need more: a reader turns a bare tab or line feed into a space, so both
        // are written as references, and both kinds of quote are escaped.
        std::u16string attribute;
    } cases[] = {
        {"markup", u"a<b&c>d", u"a&lt;b&amp;c&gt;d", u"a&lt;b&amp;c&gt;d"},
        {"an entity stays text", u"&lt;", u"&amp;lt;", u"&amp;lt;"},
        {"quotes", u"it's \"x\"", u"it's \"x\"", u"it&apos;s &quot;x&quot;"},
        {"white space", u"a\tb\nc\rd", u"a\tb\nc&#13;d", u"a&#9;b&#10;c&#13;d"},
        {"controls XML cannot carry",
         u"a\x01"
         u"b\x1F",
         u"a\xFFFD"
         u"b\xFFFD",
         u"a\xFFFD"
         u"b\xFFFD"},
        {"non-characters", u"\xFFFE\xFFFF", u"\xFFFD\xFFFD", u"\xFFFD\xFFFD"},
        {"unpaired surrogates", std::u16string(u"x") + char16_t(0xD800) + u"y" + char16_t(0xDC00), u"x\xFFFDy\xFFFD",
         u"x\xFFFDy\xFFFD"},
        {"a pair stays", u"\U0001F600\x00E9", u"\U0001F600\x00E9", u"\U0001F600\x00E9"},
        {"empty", u"", u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<KString> input = fromUnits(c.input);
        ASSERT_TRUE(input);
        EXPECT_TRUE(KString::stringsEqual(fromUnits(c.text), KXMLEmitter::escapedString(input)))
            << text(KXMLEmitter::escapedString(input));
        EXPECT_TRUE(KString::stringsEqual(fromUnits(c.attribute), KXMLEmitter::escapedAttributeValue(input)));
    }
}

TEST(KXMLEmitterTest, TagsAndShorthands) {
    KSmartPtr<KXMLEmitter> emitter = KXMLEmitter::emitterWithEncoding(KStringEncodingUTF8);
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("it's"), KSTR("v"));
    attributes->setObjectForKey(KNumber::numberWithInt(3), KSTR("n"));  // not text: written empty
    // The last argument closes the tag at once with "/>". Without it the element stays open, as g
    // does below, and needs its own writeEndTag().
    emitter->writeStartTag(KSTR("e"), attributes, true);
    emitter->writeElement(KSTR("f"));
    emitter->writeStartTag(KSTR("g"));
    // The two appends differ: this one escapes "<" to "&lt;", while appendString() puts "<h/>"
    // into the output as markup.
    emitter->appendEscapedString(KSTR("<"));
    emitter->appendString(KSTR("<h/>"));
    emitter->writeEndTag(KSTR("g"));
    std::string written = text(emitter->string());
    // Both attribute orders are accepted because the dictionary promises none.
    EXPECT_TRUE(written == "<e v='it&apos;s' n=''/><f></f><g>&lt;<h/></g>" ||
                written == "<e n='' v='it&apos;s'/><f></f><g>&lt;<h/></g>")
        << written;
}

TEST(KXMLEmitterTest, DataInTheTargetEncoding) {
    KSmartPtr<KXMLElement> element = KXMLElement::elementWithName(KSTR("a"));
    element->setValue(str("caf\xC3\xA9"));
    KSmartPtr<KXMLDocument> document = KXMLDocument::initWithElement(element);

    KSmartPtr<KData> utf8 = document->XMLDataWithEncoding(KStringEncodingUTF8);
    ASSERT_TRUE(utf8);
    EXPECT_EQ(std::string(kDeclaration) + "<a>caf\xC3\xA9</a>", utf8->byteString());
    EXPECT_FALSE(document->XMLDataWithEncoding(KStringEncodingASCII));
    KSmartPtr<KData> utf16 = document->XMLDataWithEncoding(KStringEncodingUTF16BE);
    ASSERT_TRUE(utf16);
    // In big-endian UTF-16 "<" is the bytes 00 3C, so the output starts with the markup itself and
    // not with a byte order mark.
    EXPECT_EQ(0, static_cast<const uint8_t*>(utf16->bytes())[0]);
    EXPECT_EQ('<', static_cast<const uint8_t*>(utf16->bytes())[1]);

    // The parser takes the encoding from the declaration.
    KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(utf16);
    ASSERT_EQ(0, parser->parse());
    // Only the name is compared: the text belongs to the root, and tree mode does not keep it.
    EXPECT_EQ("a", text(parser->rootElement()->name()));
}

TEST(KXMLEmitterTest, DocumentSharesTheElementsParts) {
    KSmartPtr<KXMLElement> element = KXMLElement::elementWithName(KSTR("root"));
    KSmartPtr<KXMLDocument> document = KXMLDocument::initWithElement(element);
    // Added after the document was made, yet present in its output: document and element hold the
    // same child array and attribute dictionary, not copies.
    element->children()->addObject(KXMLElement::elementWithName(KSTR("late")));
    element->attributes()->setObjectForKey(KSTR("1"), KSTR("k"));
    EXPECT_EQ(std::string(kDeclaration) + "<root k='1'><late></late></root>", text(document->XMLString()));
    // The description is the name, the attributes, the value and the children in that order. A
    // missing value adds nothing, not even a placeholder.
    EXPECT_EQ("root" + text(element->attributes()->description()) + text(element->children()->description()),
              text(element->description()));
    element->setValue(KSTR("v"));
    EXPECT_EQ("root" + text(element->attributes()->description()) + "v" + text(element->children()->description()),
              text(element->description()));
    // A child is written without the declaration, which only the document puts in front.
    EXPECT_EQ("<late></late>", text(child(document, 0)->XMLString()));
}

// Whatever text goes into a tree, the document written from it is well-formed (xmllint agrees)
// and reads back to the same values, except for the characters XML cannot carry.
TEST(KXMLEmitterTest, WrittenDocumentsAreWellFormedAndReadBack) {
    if (!haveXmllint())
        SKIP_OR_FAIL_IN_CI() << "xmllint is not installed";
    // Between them the values cover markup, the sequence "]]>", the three line-end styles,
    // characters outside ASCII and the basic plane, outer spaces and the empty string.
    const std::u16string values[] = {
        u"plain",
        u"<tag> & &amp; ]]> \"double\" 'single'",
        u"tab\there\nline\r\nwindows\rmac",
        u"caf\x00E9 \x65E5\x672C \U0001F600",
        u"   leading and trailing   ",
        u"",
    };
    KSmartPtr<KXMLElement> root = KXMLElement::elementWithName(KSTR("plist"));
    for (const std::u16string& v : values) {
        KSmartPtr<KXMLElement> e = KXMLElement::elementWithName(KSTR("string"));
        e->setValue(fromUnits(v));
        // The same text goes into an attribute as well, because values and attributes are escaped
        // by different rules and each has to survive on its own.
        e->attributes()->setObjectForKey(fromUnits(v), KSTR("copy"));
        root->children()->addObject(e);
    }
    KSmartPtr<KXMLElement> hostile = KXMLElement::elementWithName(KSTR("bad"));
    // Six units that XML cannot carry: four control characters, the non-character FFFE and a high
    // surrogate with nothing after it.
    hostile->setValue(fromUnits(std::u16string(u"\x01\x08\x0B\x0C\xFFFE") + char16_t(0xDBFF)));
    hostile->attributes()->setObjectForKey(hostile->value(), KSTR("copy"));
    root->children()->addObject(hostile);
    KSmartPtr<KXMLDocument> document = KXMLDocument::initWithElement(root);

    const KStringEncoding encodings[] = {KStringEncodingUTF8, KStringEncodingUTF16BE, KStringEncodingUTF16LE};
    for (KStringEncoding encoding : encodings) {
        SCOPED_TRACE(encoding);
        KSmartPtr<KData> data = document->XMLDataWithEncoding(encoding);
        ASSERT_TRUE(data);
        std::string complaint;
        EXPECT_TRUE(xmllintAccepts(data->byteString(), &complaint)) << complaint;

        KSmartPtr<KXMLParser> parser = KXMLParser::parserWithData(data);
        ASSERT_EQ(0, parser->parse());
        KSmartPtr<KXMLDocument> back = parser->rootElement();
        // The six values and the bad element make seven children. Asserted, since the loop and the
        // lookup after it index up to 6.
        ASSERT_EQ(std::size(values) + 1, back->children()->count());
        for (size_t i = 0; i < std::size(values); i++) {
            KSmartPtr<KXMLNode> e = child(back, i);
            KSmartPtr<KString> expected = fromUnits(values[i]);
            // An element without text reads back without a value.
            if (values[i].empty())
                EXPECT_FALSE(e->value());
            else
                EXPECT_TRUE(KString::stringsEqual(expected, e->value())) << text(e->value());
            // Unlike empty element text, an empty attribute is expected back as an empty string.
            EXPECT_TRUE(KString::stringsEqual(expected, e->attributes()->stringForKey(KSTR("copy"))));
        }
        KSmartPtr<KXMLNode> bad = child(back, std::size(values));
        // One U+FFFD for each of the six units put in, so replacement keeps the length of the
        // text.
        KSmartPtr<KString> replaced = fromUnits(u"\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD\xFFFD");
        EXPECT_TRUE(KString::stringsEqual(replaced, bad->value()));
        EXPECT_TRUE(KString::stringsEqual(replaced, bad->attributes()->stringForKey(KSTR("copy"))));
    }
}
