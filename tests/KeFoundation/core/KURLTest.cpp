#include "core/KURL.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "../TestProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

KSmartPtr<KString> S(const char* text) { return KString::stringWithUTF8String(text); }

std::string text(KString* string) { return string ? std::string(string->UTF8String()) : std::string("<null>"); }

KSmartPtr<KURL> parse(const std::string& text) { return KURL::URLWithString(S(text.c_str())); }

// What python3's urllib.parse makes of each URL: user, password, host (as written, brackets
// kept), port (the scheme's default when the URL names none), decoded path, query and fragment, tab-separated; "error"
// when urllib raises (a bad port, say).
std::vector<std::string> pythonSplit(const std::vector<std::string>& urls) {
    TemporaryDirectory directory;
    std::string input;
    for (const std::string& url : urls)
        input += url + "\n";
    directory.write("urls", input);
    directory.write("split.py", R"(import sys, urllib.parse as p
for line in open(sys.argv[1]).read().splitlines():
    try:
        s = p.urlsplit(line)
        user, password = s._userinfo
        host, _ = s._hostinfo
        port = s.port
        if port is None:  # where the URL names none, the scheme's default port stands
            port = {'http': 80, 'ws': 80, 'https': 443, 'wss': 443, 'vnc': 5900, 'ssh': 22, 'rdp': 3389}.get(s.scheme)
        netloc = s.netloc.rpartition('@')[2]
        if netloc.startswith('['):
            host = netloc[:netloc.index(']') + 1]
        f = lambda v: '<null>' if v is None else v
        print('\t'.join([s.scheme, f(user), f(password), f(host), '' if port is None else str(port),
                         p.unquote(s.path), s.query, s.fragment]))
    except ValueError:
        print('error')
)");
    std::string out = run("python3 '" + directory.path("split.py") + "' '" + directory.path("urls") + "'");
    std::vector<std::string> lines;
    std::istringstream stream(out);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

std::string ours(KURL* url) {
    if (!url)
        return "error";
    std::string port = url->port() ? std::to_string(url->port()->intValue()) : "";
    return text(url->scheme()) + "\t" + text(url->user()) + "\t" + text(url->password()) + "\t" + text(url->host()) +
           "\t" + port + "\t" + text(url->path()) + "\t" + (url->query() ? text(url->query()) : "") + "\t" +
           (url->fragment() ? text(url->fragment()) : "");
}

// Every case is parsed by both; the parts must agree, and the absolute string must parse back
// to the same parts (percent-encoding round trip of the decoded path).
TEST(KURL, PartsAgreeWithPythonsUrllib) {
    if (run("command -v python3") == "<failed>") {
        if (std::getenv("CI"))
            FAIL() << "python3 is needed";
        GTEST_SKIP() << "python3 is not installed";
    }
    const std::vector<std::string> urls = {
        "vnc://10.0.0.5",
        "vnc://10.0.0.5:5901",
        "http://example.com/",
        "https://user@example.com/a/b",
        "ssh://name:secret@host:2222/",
        "rdp://name:pa:ss@host",
        "ws://[fe80::1]:8080/a%20b?x=1#y",
        "ws://[::1]/",
        "wss://[2001:db8::7]:443/socket",
        "http://h/a+b",
        "http://h/a%2Bb%20c",
        "http://h/%E2%82%AC/x",
        "http://h/a%25b",
        "http://h/p?next=/a?b#frag",
        "http://h/p?x=1#a#b",
        "https://h/cb#access_token=abc&state=1",
        "http://user@evil@good.example/",
        "http://h:/x",
        "custom+scheme.v1://h/x",
        "http://h?q=1",
        "http://h#f",
        "http://h:65535",
    };
    std::vector<std::string> expected = pythonSplit(urls);
    ASSERT_EQ(expected.size(), urls.size());
    for (size_t i = 0; i < urls.size(); ++i) {
        KSmartPtr<KURL> url = parse(urls[i]);
        EXPECT_EQ(ours(url), expected[i]) << urls[i];
        if (!url)
            continue;
        KSmartPtr<KURL> again = KURL::URLWithString(url->absoluteString());
        ASSERT_TRUE(again) << urls[i] << " -> " << text(url->absoluteString());
        EXPECT_EQ(text(again->path()), text(url->path())) << urls[i];
        EXPECT_EQ(text(again->host()), text(url->host())) << urls[i];
        EXPECT_TRUE(again->isEqual(url)) << urls[i];
    }
}

TEST(KURL, DefaultPortsAndAbsoluteStrings) {
    struct Row {
        const char* url;
        int port;  // 0: none
        const char* absolute;
    };
    const Row rows[] = {
        {"vnc://10.0.0.5", 5900, "vnc://10.0.0.5"},
        {"vnc://10.0.0.5:5901", 5901, "vnc://10.0.0.5:5901"},
        {"ws://[fe80::1]", 80, "ws://[fe80::1]"},
        {"wss://h:443/x", 443, "wss://h/x"},
        {"wss://h:8443", 8443, "wss://h:8443"},
        {"ssh://h/", 22, "ssh://h/"},
        {"rdp://h", 3389, "rdp://h"},
        {"https://h", 443, "https://h"},
        {"HTTP://h", 0, "HTTP://h"},  // schemes compare case-sensitively for the default port
        {"foo://h", 0, "foo://h"},
        {"ws://h:80/p", 80, "ws://h/p"},
        // The decoded path is escaped again on the way out; '+' stays a '+'.
        {"http://h/a%20b", 80, "http://h/a%20b"},
        {"http://h/a+b", 80, "http://h/a+b"},
        {"http://h/%E2%82%AC", 80, "http://h/%E2%82%AC"},
        {"http://h/a%3Fb%23c", 80, "http://h/a%3Fb%23c"},
    };
    for (const Row& row : rows) {
        KSmartPtr<KURL> url = parse(row.url);
        ASSERT_TRUE(url) << row.url;
        if (row.port)
            EXPECT_EQ(url->port() ? url->port()->intValue() : -1, row.port) << row.url;
        else
            EXPECT_FALSE(url->port()) << row.url;
        EXPECT_EQ(text(url->absoluteString()), row.absolute) << row.url;
    }
    EXPECT_TRUE(parse("ws://h:80/p")->isEqual(parse("ws://h/p")));
    EXPECT_EQ(parse("ws://h:80/p")->hash(), parse("ws://h:80/p")->hash());
    EXPECT_FALSE(parse("ws://h/p")->isEqual(S("ws://h/p")));
    EXPECT_EQ(text(parse("http://h/a+b")->path()), "/a+b");
}

// Malformed input gives null. Where python3's urllib answers differently it says so: urlsplit
// accepts almost anything, the WHATWG rules reject these too.
TEST(KURL, MalformedInputGivesNull) {
    const char* const rows[] = {
        "ssh://h:abc/",       // urllib: ValueError on .port
        "http://h:65536/",    // urllib: ValueError (out of range)
        "http://h:-1/",       // urllib: ValueError
        "http://h:+80/",      // WHATWG: not a port
        "http://h:0080000/",  // wraps a 16-bit port
        "mailto:someone",     // no authority; urllib: path "someone"
        "noscheme",           // urllib: path only
        "://h/",              // empty scheme
        "1http://h/",         // a scheme starts with a letter
        "a b://h/",           // WHATWG: not a scheme
        "http://[::1/",       // urllib: ValueError (unclosed bracket)
        "http://[::1]junk/",  // text after the bracket that is no port
        "http://[zz::1]/",    // not an IPv6 address
        "http://h]/",         // a stray bracket
        "http://h/%zz",       // broken escape; urllib and WHATWG keep it as written
        "http://h/%E2%82",    // a cut UTF-8 sequence
    };
    for (const char* row : rows)
        EXPECT_FALSE(parse(row)) << row;
    EXPECT_FALSE(KURL::URLWithString(nullptr));
}

bool logged(const char* message) {
    for (const LogLine& line : gLog)
        if (line.module == "KURL" && line.message == message && line.level == 3)
            return true;
    return false;
}

TEST(KURL, SingleSlashLogsNotImplemented) {
    LogCapture capture;
    EXPECT_FALSE(parse("file:/tmp"));
    EXPECT_TRUE(logged("notimpl"));
    gLog.clear();
    EXPECT_FALSE(parse("mailto:someone"));
    EXPECT_TRUE(gLog.empty());
}

TEST(KURL, UserInformation) {
    KSmartPtr<KURL> alone = parse("vnc://bob@h");
    EXPECT_EQ(text(alone->user()), "bob");
    EXPECT_FALSE(alone->password());
    EXPECT_EQ(text(alone->host()), "h");
    KSmartPtr<KURL> both = parse("vnc://bob:s%40cret:x@h:1");
    EXPECT_EQ(text(both->user()), "bob");
    EXPECT_EQ(text(both->password()), "s%40cret:x");  // as written
    EXPECT_EQ(text(both->host()), "h");
    EXPECT_EQ(text(both->absoluteString()), "vnc://bob:s%40cret:x@h:1");
}

TEST(KURL, DescriptionHidesThePassword) {
    KSmartPtr<KURL> url = parse("ssh://bob:topsecret@h/x");
    std::string description = text(url->description());
    EXPECT_EQ(description, "<url: ssh://bob:<hidden>@h/x>");
    EXPECT_EQ(text(KString::stringWithUTF8Format("%K", url.get())).find("topsecret"), std::string::npos);
    EXPECT_EQ(text(parse("ssh://bob@h")->description()), "<url: ssh://bob@h>");
}

TEST(KURL, ComponentsAndRelativeStrings) {
    KSmartPtr<KURL> url =
        KURL::URLWithComponents(S("rdp"), S("h"), KNumber::numberWithInt(3389), nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(text(url->absoluteString()), "rdp://h");
    EXPECT_EQ(text(url->relativeString()), "/");
    KSmartPtr<KURL> spaced = KURL::URLWithComponents(S("https"), S("h"), KNumber::numberWithInt(8443), S("/a b/c"),
                                                     S("x=1"), S("u"), S("p"));
    EXPECT_EQ(text(spaced->absoluteString()), "https://u:p@h:8443/a%20b/c?x=1");
    EXPECT_EQ(text(spaced->relativeString()), "/a%20b/c?x=1");
    EXPECT_EQ(text(parse("http://h/p?q#f")->relativeString()), "/p?q#f");
    // A URL without a scheme cannot be parsed back, so it has no copy.
    EXPECT_FALSE(KURL::URLWithComponents(nullptr, S("h"), nullptr, nullptr, nullptr, nullptr, nullptr)->copy());
    KSmartPtr<KObject> copied = parse("ws://[::1]:9/x%20y")->copy();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->isEqual(parse("ws://[::1]:9/x%20y")));
}

// URLs that write the same text are equal whether parsed or made from parts, so they hash
// alike and find each other as dictionary keys.
TEST(KURL, EqualURLsHashAlike) {
    struct Row {
        KSmartPtr<KURL> made;
        const char* parsed;
    };
    const Row rows[] = {
        // No path and no port given; parsing fills in the empty path and the default port.
        {KURL::URLWithComponents(S("rdp"), S("h"), nullptr, nullptr, nullptr, nullptr, nullptr), "rdp://h"},
        {KURL::URLWithComponents(S("rdp"), S("h"), KNumber::numberWithInt(3389), nullptr, nullptr, nullptr, nullptr),
         "rdp://h"},
        {KURL::URLWithComponents(S("https"), S("h"), nullptr, S("/a b"), S(""), nullptr, nullptr), "https://h/a%20b"},
        {KURL::URLWithComponents(S("ws"), S("h"), KNumber::numberWithInt(80), S("/p"), nullptr, nullptr, nullptr),
         "ws://h:80/p"},
    };
    for (const Row& row : rows) {
        KSmartPtr<KURL> parsed = parse(row.parsed);
        ASSERT_TRUE(parsed) << row.parsed;
        ASSERT_TRUE(row.made->isEqual(parsed)) << row.parsed;
        EXPECT_EQ(row.made->hash(), parsed->hash()) << row.parsed;
        KSmartPtr<KMutableDictionary> byURL = KMutableDictionary::mutableDictionary();
        byURL->setObjectForKey(S("found"), row.made);
        EXPECT_EQ(text(byURL->stringForKey(parsed)), "found") << row.parsed;
    }
}

TEST(KURL, QueryParameters) {
    KSmartPtr<KMutableDictionary> parsed =
        KURL::parametersFromQueryString(S("a=1&b=x+y&c&d=%3D=&e=%zz&f%20g=%E2%82%AC"));
    EXPECT_EQ(parsed->count(), 4u);
    EXPECT_EQ(text(parsed->stringForKey(S("a"))), "1");
    EXPECT_EQ(text(parsed->stringForKey(S("b"))), "x y");
    EXPECT_FALSE(parsed->objectForKey(S("c")));
    EXPECT_EQ(text(parsed->stringForKey(S("d"))), "==");
    EXPECT_FALSE(parsed->objectForKey(S("e")));  // a broken escape drops that component only
    EXPECT_EQ(text(parsed->stringForKey(S("f g"))), "\xE2\x82\xAC");
    EXPECT_EQ(KURL::parametersFromQueryString(nullptr)->count(), 0u);

    KSmartPtr<KDictionary> merged = parse("https://h/cb?a=1&b=2#b=3")->queryParameters();
    EXPECT_EQ(text(merged->stringForKey(S("a"))), "1");
    EXPECT_EQ(text(merged->stringForKey(S("b"))), "3");
    EXPECT_EQ(text(parse("https://h/cb#t=x")->queryParameters()->stringForKey(S("t"))), "x");
    EXPECT_FALSE(parse("https://h/cb")->queryParameters());

    EXPECT_EQ(text(KURL::queryStringWithParameters(KDictionary::dictionaryWithObjectForKey(S("a b"), S("k")))),
              "k=a+b");
    EXPECT_EQ(text(KURL::queryStringWithParameters(KDictionary::dictionaryWithObjectForKey(S(""), S("k")))), "k");
    EXPECT_EQ(text(KURL::queryStringWithParameters(
                  KDictionary::dictionaryWithObjectForKey(KNumber::numberWithInt(1), S("n")))),
              "n");
    EXPECT_EQ(text(KURL::queryStringWithParameters(nullptr)), "");
    KSmartPtr<KMutableDictionary> two = KMutableDictionary::mutableDictionary();
    two->setObjectForKey(S("&="), S("x"));
    two->setObjectForKey(S("2"), S("y"));
    KSmartPtr<KMutableDictionary> back = KURL::parametersFromQueryString(KURL::queryStringWithParameters(two));
    EXPECT_EQ(text(back->stringForKey(S("x"))), "&=");
    EXPECT_EQ(text(back->stringForKey(S("y"))), "2");
}

}  // namespace
