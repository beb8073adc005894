// The link label's markup: runs of text and links for well-formed markup, literal text for
// anything that is not a tag, and malformed markup refused with one warning.
#include "controls/KGLLinkLabel.h"

#include "core/KLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds markup to the link label's parser and compares the result as plain text. runs() flattens
// the parsed parts into one string, so a whole table of cases can be checked by string equality.
// The fixture puts its own log sink in place for each test and puts the earlier one back
// afterwards; the sink fills a static list that outlives a test, so it has to be cleared before
// warnings are counted. The last test calls the parser's small steps directly, to check where they
// leave the caller's position.
std::vector<std::string>& warnings() {
    static std::vector<std::string> lines;
    return lines;
}

// Keeps level 1 messages and drops the other levels, so a test that counts entries is not upset by
// unrelated logging. The module name goes in front, which lets the tests check who logged.
void keepWarnings(int32_t level, const char* module, const void*, const char* message) {
    if (level == 1)
        warnings().push_back(std::string(module) + ": " + message);
}

std::string utf8(KString* s) { return s ? s->stdString(KStringEncodingUTF8) : "(none)"; }

// "text" for a text run, "text -> url" for a link, joined by " | "; "null" for no parts.
std::string runs(const char* markup) {
    KSmartPtr<KMutableArray> parts = KGLLinkLabel::partsFromText(KString::stringWithUTF8String(markup));
    if (!parts)
        return "null";
    std::string all;
    for (uint64_t i = 0; i < parts->count(); ++i) {
        KGLLinkLabelPart* part = kQueryClass<KGLLinkLabelPart>(parts->objectAtIndex(i));
        // Separators are added as they are and text is not trimmed: the run "Hello " followed by a
        // link prints as "Hello  | world -> page1", with two spaces. A link with an empty address
        // still prints " -> ", because the test is for a null url, not an empty one.
        all += (i ? " | " : "") + utf8(part->text) + (part->url ? " -> " + utf8(part->url) : "");
    }
    return all;
}

class KGLLinkMarkupTest : public ::testing::Test {
protected:
    void SetUp() override {
        warnings().clear();
        previous = setLogSink(keepWarnings);
    }
    void TearDown() override { setLogSink(previous); }
    KLogSink previous = nullptr;
};

}  // namespace

TEST_F(KGLLinkMarkupTest, MarkupSplitsIntoRuns) {
    struct Case {
        const char* markup;
        const char* runs;
    };
    // A link without href uses its text as the address. Inside an open link a second opening tag
    // is plain text, and the first closing tag ends the link. A link with no text gives no part;
    // if that leaves no parts, the markup comes back literally.
    const Case cases[] = {
        {"Hello <a href='page1'>world</a>!", "Hello  | world -> page1 | !"},
        {"<a>Docs</a>", "Docs -> Docs"},
        {"<a href=\"it's\">x</a>", "x -> it's"},
        {"<a href='say \"hi\"'>x</a>", "x -> say \"hi\""},
        {"<a  href = 'p' >x</a >", "x -> p"},
        {"<ahref='p'>x</a>", "x -> p"},
        {"<A href='p'>x</A>", "<A href='p'>x</A>"},
        {"<a href=p>x</a>", "<a href=p>x</a>"},
        {"a</a>b", "a</a>b"},
        {"<a href='p'>a <a href='q'>b</a> c", "a <a href='q'>b -> p |  c"},
        {"<a href='p'></a>", "<a href='p'></a>"},
        {"", ""},
        {"<a href='p'>a</a><a href='q'>b</a>", "a -> p | b -> q"},
        {"x<a href=''>y</a>", "x | y -> "},
        {"<a href='p'></a><a href='q'>b</a>", "b -> q"},
        {"<a href='p'>x</a><b>", "x -> p | <b>"},
        {"<a\thref='p'>x</a>", "<a\thref='p'>x</a>"},
        {"tail <a href='p", "tail <a href='p"},
        {"<", "<"},
        {"<a href='p'", "<a href='p'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runs(c.markup), c.runs) << c.markup;
    // Falling back to literal text is silent for the whole table; a warning from even one case
    // fails here.
    EXPECT_TRUE(warnings().empty());
}

TEST_F(KGLLinkMarkupTest, UnclosedLinksAreRefusedWithOneWarning) {
    // Each of these has a complete opening tag but no complete closing one. In the last, the stray
    // closing tag is text and the final one lacks its bracket.
    for (const char* markup : {"<a href='p'>one", "see <a href='p'>", "<a>", "x</a><a href='p'>y</a"}) {
        warnings().clear();
        EXPECT_EQ(runs(markup), "null") << markup;
        // Stops the test on a wrong count, since the next line reads the first entry.
        ASSERT_EQ(warnings().size(), 1u) << markup;
        EXPECT_EQ(warnings()[0], std::string("KGLLinkLabel: Malformed link: ") + markup);
    }
    warnings().clear();
    EXPECT_FALSE(KGLLinkLabel::partsFromText(nullptr));
    EXPECT_TRUE(warnings().empty()) << "no markup is not malformed";
}

TEST_F(KGLLinkMarkupTest, StepsStayInsideTheMarkup) {
    KSmartPtr<KString> markup = KString::stringWithUTF8String("x'ab");
    uint64_t position = 1;
    KSmartPtr<KString> quoted = kgllinkmarkup::parseQuotedString(markup, position);
    EXPECT_FALSE(quoted) << "no closing quote";
    // A failed parse leaves the position on the opening quote, so the caller can treat that
    // character as text.
    EXPECT_EQ(position, 1u);
    position = 4;
    EXPECT_FALSE(kgllinkmarkup::parseQuotedString(markup, position)) << "at the very end";
    EXPECT_FALSE(kgllinkmarkup::matchString(markup, position, "b"));
    // The "b" matches here but "c" would lie past the end. The failed match must leave the
    // position at 3, or the shorter match below would miss.
    position = 3;
    EXPECT_FALSE(kgllinkmarkup::matchString(markup, position, "bc")) << "the literal runs past the end";
    EXPECT_TRUE(kgllinkmarkup::matchString(markup, position, "b"));
    EXPECT_EQ(position, 4u);
    KSmartPtr<KString> spaces = KString::stringWithUTF8String("   ");
    position = 1;
    kgllinkmarkup::skipSpaces(spaces, position);
    EXPECT_EQ(position, 3u);

    KSmartPtr<KGLLinkLabelPart> part =
        kNew<KGLLinkLabelPart>(KString::stringWithUTF8String("t"), KString::stringWithUTF8String("u"));
    EXPECT_EQ(utf8(part->description()), "<u : t>");
}
