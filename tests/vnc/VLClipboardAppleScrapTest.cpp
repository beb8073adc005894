// The clipboard model's Apple scrap flavour lists: what the client writes, as the server's own
// reader sees it, and what it makes of lists from a server, well-formed or not.
#include "RFBAppleFixture.h"
#include "TinyPNG.h"

#include "connection/VLClipboard.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace rfbfixture;

namespace {

// Taking size() rather than a C string's length keeps the zero bytes that the lists' binary counts
// and lengths are full of.
KSmartPtr<KData> dataOf(const std::string& s) { return KData::dataWithBytes(s.data(), s.size()); }

// A failed class query or a string without a UTF-8 form turns into "(null)", so it shows up as a
// readable mismatch; building a std::string from a null pointer would be undefined.
std::string text(KString* s) { return s && s->UTF8String() ? s->UTF8String() : "(null)"; }

// The length comes from the data object, so zero bytes inside it survive, and null data ("(null)")
// stays distinct from empty data ("").
std::string bytesOf(KData* d) {
    return d ? std::string(static_cast<const char*>(d->bytes()), d->length()) : std::string("(null)");
}

// "type=data" per listed type, "type?" for a promise, in order.
std::string listing(VLClipboard* clipboard) {
    std::string out;
    KSmartPtr<KArray> types = clipboard->types();
    for (uint64_t i = 0; i < types->count(); ++i) {
        KString* type = kQueryClass<KString>(types->objectAtIndex(i).get());
        std::string name = text(type);
        // rfind with position 0 matches at the start and nowhere else. Generated names are folded
        // into one fixed word so that the expected listings can be written as literals.
        if (name.rfind("dyn.vl-", 0) == 0)
            name = "dyn.vl-*";
        // The lookup uses the full type, not the shortened name. Null data means a promise, while
        // data of length zero would be listed as "type=".
        KSmartPtr<KData> data = clipboard->dataForType(type);
        out += (out.empty() ? "" : " ") + name + (data ? "=" + bytesOf(data.get()) : "?");
    }
    return out;
}

// Gives "class:tag" pairs separated by spaces, in array order. A type without a tag array gives
// "(none)", which an existing but empty array, giving "", can't be mistaken for.
std::string tagsOf(VLClipboard* clipboard, const char* type) {
    KSmartPtr<KArray> tags = clipboard->tagsForType(KString::stringWithUTF8String(type).get());
    if (!tags)
        return "(none)";
    std::string out;
    for (uint64_t i = 0; i < tags->count(); ++i) {
        KDictionary* tag = kQueryClass<KDictionary>(tags->objectAtIndex(i).get());
        out += (i ? " " : "") + text(kQueryClass<KString>(tag->objectForKey(KSTR("tagClass")).get())) + ":" +
               text(kQueryClass<KString>(tag->objectForKey(KSTR("tag")).get()));
    }
    return out;
}

// "Grüße" has five characters but seven bytes in UTF-8, so a length counted in characters would
// cut it short.
const ScrapFlavor kText = {"public.utf8-plain-text", {{"com.apple.ostype", "utf8"}}, "Grüße"};

// Unnamed flavours are named "dyn.vl-" and three hexadecimal parts of at least four digits each,
// and no two listed types share a name.
TEST(VLClipboardAppleScrap, UnnamedFlavoursGetNamesOfTheirOwn) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    // The named flavour comes last, so indexes 0 to 2 are exactly the unnamed ones that the loop
    // below looks at.
    ASSERT_EQ(clipboard->fillWithAppleScrapData(
                  dataOf(scrapList({{"", {}, "a"}, {"", {}, "b"}, {"", {}, "c"}, kText})).get()),
              KResultOK);
    KSmartPtr<KArray> types = clipboard->types();
    // An assertion that stops the test, because the loop reads three entries without checking the
    // count again.
    ASSERT_EQ(types->count(), 4u);
    std::set<std::string> names;
    for (uint64_t i = 0; i < 3; ++i) {
        const std::string name = text(kQueryClass<KString>(types->objectAtIndex(i).get()));
        ASSERT_EQ(name.rfind("dyn.vl-", 0), 0u) << name;
        // 7 is the length of "dyn.vl-". Three parts of at least four digits give the minimum of 12
        // below, and the digit check leaves no room for separators between the parts.
        const std::string hex = name.substr(7);
        EXPECT_GE(hex.size(), 12u) << name;
        EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
        names.insert(name);
    }
    // The set drops duplicates, so a size of 3 proves that the three names differ.
    EXPECT_EQ(names.size(), 3u);
}

TEST(VLClipboardAppleScrap, ListsFromAServerFillTheModel) {
    // `types` is in the form listing() gives, `files` is the first path or "" for none, and
    // `dragImage` holds the expected PNG bytes, empty when no image is to be kept.
    struct Case {
        const char* what;
        std::string scrap;
        const char* types;
        const char* files;
        std::string dragImage;
    } cases[] = {
        {"no bytes", "", "", "", ""},
        {"no flavours", u32(0), "", "", ""},
        {"text with a tag", scrapList({kText}), "public.utf8-plain-text=Grüße", "", ""},
        {"a promise", scrapList({{"public.png", {}, ""}}), "public.png?", "", ""},
        {"an unnamed type gets a name of its own", scrapList({{"", {}, "x"}}), "dyn.vl-*=x", "", ""},
        {"a type that is not UTF-8 gets a name of its own", scrapList({{"\xff\xfe", {}, "x"}}), "dyn.vl-*=x", "", ""},
        {"a file URL names a path and lists no type",
         scrapList({{"public.file-url", {}, "file:///Users/me/Desktop/report.pdf"}, kText}),
         "public.utf8-plain-text=Grüße", "/Users/me/Desktop/report.pdf", ""},
        {"a file URL without data is dropped", scrapList({{"public.file-url", {}, ""}}), "", "", ""},
        {"the drag image is kept apart",
         scrapList({{"com.apple.remotedesktop.dragimage-png", {}, tinyRGBAPNG()}, kText}),
         "public.utf8-plain-text=Grüße", "", tinyRGBAPNG()},
        {"a drag image that does not decode is dropped",
         scrapList({{"com.apple.remotedesktop.dragimage-png", {}, "\x89PNG"}, kText}), "public.utf8-plain-text=Grüße",
         "", ""},
        {"two lists add up, a repeated type keeps its place with the later data",
         scrapList({kText, {"public.rtf", {}, "{\\rtf1}"}}) + scrapList({{"public.utf8-plain-text", {}, "again"}}),
         "public.utf8-plain-text=again public.rtf={\\rtf1}", "", ""},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        // Text from before the fill must be gone afterwards, also in the rows whose list is empty:
        // a fill replaces the contents, and just the lists within one fill add up.
        clipboard->setString(KSTR("old"));
        // The row without bytes passes a null pointer, not a data object of length zero. In the
        // other rows the temporary smart pointer lives until the end of the full expression, so
        // the raw pointer is valid throughout the call.
        EXPECT_EQ(clipboard->fillWithAppleScrapData(c.scrap.empty() ? nullptr : dataOf(c.scrap).get()), KResultOK)
            << c.what;
        EXPECT_EQ(listing(clipboard.get()), c.types) << c.what;
        KSmartPtr<KArray> files = clipboard->fileURLs();
        EXPECT_EQ(files->count() ? text(kQueryClass<KString>(files->objectAtIndex(0).get())) : "", c.files) << c.what;
        KSmartPtr<KData> image = clipboard->dragImageData();
        EXPECT_EQ(image ? bytesOf(image.get()) : "", c.dragImage) << c.what;
        KSmartPtr<KBitmap> picture = clipboard->dragImage();
        // The tiny PNG is one pixel wide, so a width of 1 shows that the kept bytes were also
        // decoded into a picture; 0 stands for no picture.
        EXPECT_EQ(picture ? picture->size().width : 0, c.dragImage.empty() ? 0 : 1) << c.what;
    }
    // listing() leaves tags out, so they are checked here: one type that came with a tag and one
    // that came without.
    KSmartPtr<VLClipboard> tagged = kNew<VLClipboard>();
    ASSERT_EQ(tagged->fillWithAppleScrapData(dataOf(scrapList({kText, {"public.rtf", {}, "r"}})).get()), KResultOK);
    EXPECT_EQ(tagsOf(tagged.get(), "public.utf8-plain-text"), "com.apple.ostype:utf8");
    EXPECT_EQ(tagsOf(tagged.get(), "public.rtf"), "(none)");
}

// A list that claims more than its bytes hold is refused whole: nothing of it is kept, and
// nothing is read past its end (the sanitizers watch the reads).
TEST(VLClipboardAppleScrap, MalformedListsAreRefusedAndLeaveTheModelEmpty) {
    // The list mixes a file URL, a type with one tag and a type with two, the last tag having an
    // empty value, so the cuts further down fall into every kind of field.
    const std::string good =
        scrapList({{"public.file-url", {}, "file:///tmp/a"}, kText, {"public.png", {{"a", "b"}, {"c", ""}}, "PNG"}});
    // Each row breaks a different level of the format. In the data length row, for example, the
    // length says 100 while the five bytes of "short" follow. The last two rows begin with a
    // complete list, which must be thrown away along with the broken rest.
    struct Case {
        const char* what;
        std::string scrap;
    } cases[] = {
        {"a count and nothing else", u32(1)},
        {"a count no record could fit", u32(0xFFFFFFFF) + zeros(64)},
        {"a type longer than the data", u32(1) + u32(0xFFFFFFFF) + zeros(12)},
        {"a tag count past the end", u32(1) + scrapField("t") + u32(0) + u32(0x40000000) + zeros(8)},
        {"a data length past the end", u32(1) + scrapField("t") + u32(0) + u32(0) + u32(100) + "short"},
        {"a second list cut short", good + u32(2) + scrapField("t")},
        {"three stray bytes after a list", good + "abc"},
    };
    for (const Case& c : cases) {
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        clipboard->setString(KSTR("old"));
        // The error does not preserve the earlier contents: "old" has to be gone too, as the next
        // check shows.
        EXPECT_EQ(clipboard->fillWithAppleScrapData(dataOf(c.scrap).get()), KResultInsufficientData) << c.what;
        EXPECT_TRUE(clipboard->isEmpty()) << c.what;
        // Files need a check of their own, since a file URL lists no type.
        EXPECT_EQ(clipboard->fileURLs()->count(), 0u) << c.what;
    }
    // Cut anywhere inside, the good list is refused the same way; whole, it reads.
    for (size_t cut = 1; cut < good.size(); ++cut) {
        // Each cut gets a new, empty model, so anything found in it afterwards was kept from the
        // partial list. The cuts start at 1 because a fill without any data succeeds.
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        // Assertions end the test at the first bad cut instead of reporting a failure for each
        // remaining length.
        ASSERT_EQ(clipboard->fillWithAppleScrapData(dataOf(good.substr(0, cut)).get()), KResultInsufficientData)
            << "cut at " << cut;
        ASSERT_TRUE(clipboard->isEmpty()) << "cut at " << cut;
        ASSERT_EQ(clipboard->fileURLs()->count(), 0u) << "cut at " << cut;
    }
    KSmartPtr<VLClipboard> whole = kNew<VLClipboard>();
    EXPECT_EQ(whole->fillWithAppleScrapData(dataOf(good).get()), KResultOK);
    // The file URL in the list does not appear here; it goes to fileURLs(). The tag "c" keeps its
    // place below although its value is empty.
    EXPECT_EQ(listing(whole.get()), "public.utf8-plain-text=Grüße public.png=PNG");
    EXPECT_EQ(tagsOf(whole.get(), "public.png"), "a:b c:");
}

// Writes lists from models filled through the setters and checks them twice: record by record with
// the fixture's reader, then by filling a second model and comparing listings and tags.
TEST(VLClipboardAppleScrap, WrittenListsCarryTypesDefaultTagsAndDataInOrder) {
    KSmartPtr<VLClipboard> empty = kNew<VLClipboard>();
    // An empty model still writes a list: four zero bytes, the count 0.
    EXPECT_EQ(bytesOf(empty->appleScrapFlavors().get()), zeros(4));

    // A promised text writes its three forms without bytes, each with its own default tags.
    KSmartPtr<VLClipboard> promised = kNew<VLClipboard>();
    // A null string promises text: the types are listed, but their data is not there yet.
    promised->setString(nullptr);
    std::vector<ScrapFlavor> texts;
    ASSERT_TRUE(readScrapList(bytesOf(promised->appleScrapFlavors().get()), &texts));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].type, "public.utf8-plain-text");
    // Just the number is checked here; the two tags themselves are compared for read[0] below.
    EXPECT_EQ(texts[0].tags.size(), 2u);
    EXPECT_EQ(texts[1].type, "public.utf16-external-plain-text");
    EXPECT_TRUE(texts[1].tags.empty());
    EXPECT_EQ(texts[2].type, "public.utf16-plain-text");
    EXPECT_EQ(texts[2].tags, (std::vector<std::pair<std::string, std::string>>{{"com.apple.ostype", "utxt"}}));
    for (const ScrapFlavor& text : texts)
        EXPECT_EQ(text.data, "") << text.type;

    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    // The order of these calls is the order of the records expected below. Setting this one type
    // by its data writes one record, unlike setString, which writes three text forms.
    clipboard->setDataForType(KSTR("public.utf8-plain-text"), dataOf("hello").get());
    clipboard->setDataForType(KSTR("dyn.ah62d4rv4gu8y"), dataOf("dyn").get());
    clipboard->setDataForType(KSTR("public.png"), nullptr);
    clipboard->setDataForType(KSTR("com.example.custom"), dataOf("c").get());
    clipboard->setDataForType(KSTR("public.rtf"), dataOf("{\\rtf1}").get());
    KSmartPtr<KMutableArray> own = KMutableArray::array();
    KSmartPtr<KMutableDictionary> tag = KMutableDictionary::dictionary();
    // setObjectForKey takes the value first and the key second; tagsOf() looks the same two keys
    // up.
    tag->setObjectForKey(KSTR("com.apple.ostype"), KSTR("tagClass"));
    tag->setObjectForKey(KSTR("RTF!"), KSTR("tag"));
    own->addObject(tag.get());
    clipboard->setTagsForType(KSTR("public.rtf"), own.get());

    std::vector<ScrapFlavor> read;
    ASSERT_TRUE(readScrapList(bytesOf(clipboard->appleScrapFlavors().get()), &read));
    // Guards the indexes 0 to 4 used below.
    ASSERT_EQ(read.size(), 5u);
    using Tags = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(read[0].type, "public.utf8-plain-text");
    EXPECT_EQ(read[0].tags, (Tags{{"com.apple.ostype", "utf8"}, {"com.apple.nspboard-type", "NSStringPboardType"}}));
    EXPECT_EQ(read[0].data, "hello");
    EXPECT_EQ(read[1].type, "") << "dyn. names stay at home";
    EXPECT_EQ(read[1].data, "dyn");
    EXPECT_EQ(read[2].type, "public.png");
    // A promise carries its default tags all the same, although its data is empty.
    EXPECT_EQ(read[2].tags, (Tags{{"com.apple.ostype", "PNGf"},
                                  {"com.apple.nspboard-type", "Apple PNG pasteboard type"},
                                  {"public.filename-extension", "png"},
                                  {"public.mime-type", "image/png"}}));
    EXPECT_EQ(read[2].data, "") << "a promise has no bytes";
    EXPECT_EQ(read[3].type, "com.example.custom");
    EXPECT_TRUE(read[3].tags.empty());
    // The record holds exactly the one tag set above, so own tags replace the defaults rather than
    // being added to them.
    EXPECT_EQ(read[4].tags, (Tags{{"com.apple.ostype", "RTF!"}})) << "the type's own tags win";

    // Read back, the same types come in the same order with the tags that were written.
    KSmartPtr<VLClipboard> back = kNew<VLClipboard>();
    ASSERT_EQ(back->fillWithAppleScrapData(clipboard->appleScrapFlavors().get()), KResultOK);
    // The "dyn." name does not survive the trip: it was written as an empty type, so the reading
    // side generates a name of its own, while data and position stay the same.
    EXPECT_EQ(listing(back.get()),
              "public.utf8-plain-text=hello dyn.vl-*=dyn public.png? com.example.custom=c public.rtf={\\rtf1}");
    // No tags were set for this type on the first model; its defaults were put in by the writer
    // and arrive as ordinary tags.
    EXPECT_EQ(tagsOf(back.get(), "public.utf8-plain-text"),
              "com.apple.ostype:utf8 com.apple.nspboard-type:NSStringPboardType");
    EXPECT_EQ(tagsOf(back.get(), "public.rtf"), "com.apple.ostype:RTF!");
}

}  // namespace
