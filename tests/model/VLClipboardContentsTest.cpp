// The clipboard model's contents: text read back from whichever text form a peer sent, types whose
// data was emptied to fit a size limit, a cleared model that names no old files, and a type set
// again that keeps its place without its old tags.
#include "TinyPNG.h"
#include "connection/VLClipboard.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KGUID.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The length comes from the string's size, so zero bytes inside it survive; the UTF-16 data and
// the Apple list below depend on that.
KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

// A null string reads as "(null)", so a missing text shows up in a failed comparison as a value of
// its own, distinct from an empty text.
std::string utf8Of(KString* text) { return text ? std::string(text->UTF8String()) : std::string("(null)"); }

// Joins the type names with commas in list order, so one comparison checks which types are listed,
// how often and in which place.
std::string typesOf(VLClipboard* clipboard) {
    std::string joined;
    KSmartPtr<KArray> types = clipboard->types();
    for (uint64_t i = 0; i < types->count(); ++i)
        joined += (i ? "," : "") + utf8Of(kQueryClass<KString>(types->objectPointerAtIndex(i)));
    return joined;
}

}  // namespace

// Each row stores a single form, so string() has nothing else to read from. The explicit lengths
// are needed because a literal would otherwise end at its first zero byte: "a\0b\0" with length 4
// is the two little-endian units for "ab", while "\0a\0b" is the same text with the high bytes
// first.
TEST(VLClipboardContents, TextIsReadFromTheFormThePeerSent) {
    struct Row {
        const char* type;
        std::string bytes;
        std::string text;
    } rows[] = {
        {"public.utf16-plain-text", std::string("a\0b\0", 4), "ab"},
        {"public.utf16-external-plain-text", std::string("\0a\0b", 4), "ab"},
        // A little-endian byte-order mark switches the external form and stays in the text.
        {"public.utf16-external-plain-text",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         "\xEF\xBB\xBF"
         "a"},
        {"public.utf16-external-plain-text", std::string("\0", 1), ""},
    };
    for (const Row& row : rows) {
        // A new clipboard for each row keeps a form stored by an earlier row from answering for
        // this one.
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        clipboard->setDataForType(KSTR(row.type).get(), dataOf(row.bytes).get());
        EXPECT_TRUE(clipboard->hasString()) << row.type;
        // The last row holds one byte, half a UTF-16 unit. The answer must be an empty string and
        // not null, which utf8Of would turn into "(null)".
        EXPECT_EQ(utf8Of(clipboard->string().get()), row.text) << row.type;
    }

    // UTF-8 text wins over the other forms; a promised form counts as absent.
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    // The UTF-16 text goes in first and the UTF-8 text second, with different letters, so the
    // result "y" shows that the form decides and not the order of setting.
    clipboard->setDataForType(KSTR("public.utf16-plain-text").get(), dataOf(std::string("x\0", 2)).get());
    clipboard->setDataForType(KSTR("public.utf8-plain-text").get(), dataOf("y").get());
    EXPECT_EQ(utf8Of(clipboard->string().get()), "y");
    KSmartPtr<VLClipboard> promised = kNew<VLClipboard>();
    // Null data lists the type as a promise. The lookup has to pass over it and go on to the form
    // that has bytes, giving "z".
    promised->setDataForType(KSTR("public.utf16-external-plain-text").get(), nullptr);
    promised->setDataForType(KSTR("public.utf16-plain-text").get(), dataOf(std::string("z\0", 2)).get());
    EXPECT_EQ(utf8Of(promised->string().get()), "z");
    EXPECT_FALSE(kNew<VLClipboard>()->hasString());

    // RTF text that does not convert to UTF-8 is not stored, not even as a promise.
    KSmartPtr<KString> lone = KString::stringWithBytes("\x00\xD8", 2, KStringEncodingUTF16LE);
    // The bytes 00 D8 read as little-endian give 0xD800, a high surrogate with no partner. A
    // UTF-16 string can hold it but UTF-8 has no encoding for it. Both assertions establish this
    // first, since the RTF check below means nothing if the conversion succeeds.
    ASSERT_TRUE(lone);
    ASSERT_FALSE(lone->dataUsingEncoding(KStringEncodingUTF8));
    KSmartPtr<VLClipboard> rtf = kNew<VLClipboard>();
    rtf->setRTFString(lone.get());
    EXPECT_FALSE(rtf->hasRTF());
    // Null is a deliberate promise and so lists the type, unlike the text above whose conversion
    // failed. hasRTF() reports a listed type even when it has no data yet.
    rtf->setRTFString(nullptr);
    EXPECT_TRUE(rtf->hasRTF());
}

// A text goes in under its three forms, in one order; a null text promises the three.
TEST(VLClipboardContents, TextIsStoredInItsThreeForms) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    // One call fills all three forms. The types are compared as one string, so a change in their
    // order fails the test as well as a missing form.
    clipboard->setString(KSTR("abc"));
    EXPECT_EQ(typesOf(clipboard.get()),
              "public.utf8-plain-text,public.utf16-external-plain-text,public.utf16-plain-text");
    // Missing data reads as "(none)", which keeps a type without data apart from one whose data is
    // empty.
    auto bytes = [&](const char* type) {
        KSmartPtr<KData> data = clipboard->dataForType(KSTR(type).get());
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(none)");
    };
    EXPECT_EQ(bytes("public.utf8-plain-text"), "abc");
    // Three characters at two bytes each give six bytes. The external form has the high byte first
    // and the plain form the low byte first, and neither starts with a byte-order mark.
    EXPECT_EQ(bytes("public.utf16-external-plain-text"), std::string("\0a\0b\0c", 6));
    EXPECT_EQ(bytes("public.utf16-plain-text"), std::string("a\0b\0c\0", 6));
    EXPECT_EQ(utf8Of(clipboard->string().get()), "abc");

    KSmartPtr<VLClipboard> promised = kNew<VLClipboard>();
    promised->setString(nullptr);
    EXPECT_EQ(typesOf(promised.get()),
              "public.utf8-plain-text,public.utf16-external-plain-text,public.utf16-plain-text");
    // The two answers differ on purpose: hasNoData() looks for stored data, while hasString() is
    // satisfied by a listed text type, promised or not.
    EXPECT_TRUE(promised->hasNoData());
    EXPECT_TRUE(promised->hasString());
}

// Emptying a type is a third state besides promising and removing it. The type keeps its place in
// the list and its getter answers a data object of length zero, whereas a promise answers null.
TEST(VLClipboardContents, EmptiedDataStaysListedAsEmptyData) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setPNGData(dataOf("12345").get());
    clipboard->setHTMLData(dataOf("<b>").get());
    clipboard->clearDataForType(KSTR("public.png").get());
    EXPECT_EQ(typesOf(clipboard.get()), "public.png,public.html");
    // The five bytes of "12345" no longer count, which leaves the three bytes of "<b>".
    EXPECT_EQ(clipboard->totalDataLength(), 3u);
    ASSERT_TRUE(clipboard->pngData());
    EXPECT_EQ(clipboard->pngData()->length(), 0u);
    clipboard->clearDataForType(KSTR("public.html").get());
    // Both types now hold empty data. That still counts as having data, because nothing is
    // promised, yet no type has any length, so there is no largest one to name.
    EXPECT_FALSE(clipboard->hasNoData());
    EXPECT_FALSE(clipboard->largestDataType());
    // A type that is not listed is not added.
    clipboard->clearDataForType(KSTR("public.rtf").get());
    EXPECT_EQ(typesOf(clipboard.get()), "public.png,public.html");
}

// Builds one received list that fills the state kept beside the types (file URLs, drag image,
// tags), then checks what each way of replacing contents does to it: setting a type, clearing, and
// filling from a dictionary.
TEST(VLClipboardContents, ClearForgetsFilesAndTheDragImageAndSettingAgainDropsTags) {
    // An Apple list with a file URL, a drag image and a tagged text.
    auto field = [](const std::string& bytes) {
        // Writes a byte string as a four-byte length, high byte first, followed by the bytes. The
        // 15 characters of "public.file-url" are therefore preceded by 00 00 00 0F.
        const uint32_t n = uint32_t(bytes.size());
        return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + bytes;
    };
    const std::string zero(4, '\0');
    const std::string one("\0\0\0\1", 4);
    // The list starts with its entry count, 3. Each entry is then a type name, a zero word, the
    // number of tags, a name and value for each tag, and the data. Only the text entry has a tag,
    // so it has "one" in the count's place and the fields "k" and "v" before "hi". The count and
    // the tag number must match what follows, or the reader would take one field for another.
    const std::string list = std::string("\0\0\0\3", 4) + field("public.file-url") + zero + zero +
                             field("file:///tmp/a.txt") + field("com.apple.remotedesktop.dragimage-png") + zero + zero +
                             field(tinyRGBAPNG()) + field("public.utf8-plain-text") + zero + one + field("k") +
                             field("v") + field("hi");
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    ASSERT_EQ(clipboard->fillWithAppleScrapData(dataOf(list).get()), 0);
    // These assertions prove that the file URL, the drag image and the tags were really read.
    // Without them the later checks that they are gone would pass on a clipboard that never had
    // them.
    ASSERT_EQ(clipboard->fileURLs()->count(), 1u);
    ASSERT_TRUE(clipboard->dragImageData());
    ASSERT_TRUE(clipboard->tagsForType(KSTR("public.utf8-plain-text").get()));

    // The PNG is added before the text is set again, so the order tells the cases apart: text that
    // was removed and appended would come after the PNG. The list also shows that the file URL and
    // drag image entries were kept beside the types and not among them.
    clipboard->setDataForType(KSTR("public.png").get(), dataOf("p").get());
    clipboard->setDataForType(KSTR("public.utf8-plain-text").get(), dataOf("new").get());
    EXPECT_EQ(typesOf(clipboard.get()), "public.utf8-plain-text,public.png");
    EXPECT_FALSE(clipboard->tagsForType(KSTR("public.utf8-plain-text").get()));

    // Contract identifiers have a longer life than the contents. clear() drops types, file URLs
    // and the drag image but must leave this one identifier in place, as the count of 1 below
    // shows.
    clipboard->addFileContractID(KGUID::GUIDWithInt(7).get());
    clipboard->clear();
    EXPECT_TRUE(clipboard->isEmpty());
    EXPECT_EQ(clipboard->fileURLs()->count(), 0u);
    EXPECT_FALSE(clipboard->dragImageData());
    EXPECT_EQ(clipboard->fileContractIDs()->count(), 1u);

    // A clipboard filled from a received dictionary names none of the files of the last one.
    ASSERT_EQ(clipboard->fillWithAppleScrapData(dataOf(list).get()), 0);
    // A received item is a dictionary with its bytes under "data". The items are keyed by type,
    // and the order of the types comes from the separate array.
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(dataOf("t").get(), KSTR("data").get());
    KSmartPtr<KMutableDictionary> items = KMutableDictionary::dictionary();
    items->setObjectForKey(item.get(), KSTR("public.utf8-plain-text").get());
    KSmartPtr<KArray> order = KArray::arrayWithObject(KSTR("public.utf8-plain-text").get());
    // The Apple list was read in again just before, so there is a file URL and a drag image to
    // forget here too. The text must be "t" from the dictionary and not "hi" from that list.
    clipboard->setFromDictionary(items.get(), order.get());
    EXPECT_EQ(clipboard->fileURLs()->count(), 0u);
    EXPECT_FALSE(clipboard->dragImageData());
    EXPECT_EQ(utf8Of(clipboard->string().get()), "t");
}

// The logs name a clipboard by its types, and by its items only once some type carries data.
TEST(VLClipboardContents, DescriptionShowsItemsOnlyWithData) {
    // A clipboard with one promised type comes first, then the same clipboard with a text added,
    // so the two descriptions differ by the "contents: " part.
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setPNGData(nullptr);
    const std::string promised = utf8Of(clipboard->description());
    // rfind with position 0 can match only at the very start, which makes this a test of the
    // prefix and not a search through the whole description.
    EXPECT_EQ(promised.rfind("VLClipboard\ntypes: ", 0), 0u) << promised;
    EXPECT_NE(promised.find("public.png"), std::string::npos) << promised;
    EXPECT_EQ(promised.find("contents: "), std::string::npos) << promised;

    // A copied password is logged by its size, never by its bytes or its text.
    clipboard->setString(KSTR("hunter2"));
    // The PNG is still only promised at this point. The stored text alone is enough for the items
    // to be shown.
    const std::string filled = utf8Of(clipboard->description());
    EXPECT_EQ(filled.rfind("VLClipboard\ntypes: ", 0), 0u) << filled;
    EXPECT_NE(filled.find("\ncontents: "), std::string::npos) << filled;
    EXPECT_NE(filled.find("data"), std::string::npos) << filled;
    // "hunter2" is seven characters long, so its UTF-8 form has a size of 7 to be logged.
    EXPECT_NE(filled.find("7"), std::string::npos) << filled;
    EXPECT_EQ(filled.find("hunter2"), std::string::npos) << filled;
    EXPECT_EQ(filled.find("<data: "), std::string::npos) << filled;
}

namespace {

KSmartPtr<KData> plistOf(KObject* root) { return KPropertyListWriter::dataWithPropertyList(root); }

// Lets a case spell out a list of C strings in place. The result is the filled array itself under
// its base type, not a copy.
KSmartPtr<KArray> stringsArray(std::initializer_list<const char*> texts) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const char* text : texts)
        array->addObject(KString::stringWithUTF8String(text));
    return KSmartPtr<KArray>(array.get());
}

}  // namespace

// The typed getters read only their own type and answer null for a promise or bytes of the wrong
// kind; file lists and contracts are parsed from their property lists.
TEST(VLClipboardContents, TypedGettersAnswerOnlyForTheirKind) {
    // The contract is a dictionary and the file list an array. Each serves as good input for its
    // own type and, in the rows below, as a well-formed property list of the wrong kind for the
    // other.
    KSmartPtr<KMutableDictionary> contract = KMutableDictionary::dictionary();
    contract->setObjectForKey(KSTR("c1"), KSTR("id"));
    KSmartPtr<KMutableDictionary> file = KMutableDictionary::dictionary();
    file->setObjectForKey(KSTR("a.txt"), KSTR("name"));
    file->setObjectForKey(dataOf("hi"), KSTR("contents"));
    KSmartPtr<KMutableArray> files = KMutableArray::array();
    files->addObject(file);

    // The rows cover, for files and contracts, the right kind, the wrong kind and a promise; the
    // files also get bytes that are no property list. Both getters run on every row, so a getter
    // that read the other's type would show up as well.
    struct Case {
        const char* name;
        const char* type;
        KSmartPtr<KData> data;  // null: a promise
        bool expectFiles, expectContract;
    } cases[] = {
        {"files list", "com.kestal.files", plistOf(files.get()), true, false},
        {"files not a list", "com.kestal.files", plistOf(contract.get()), false, false},
        {"files not a plist", "com.kestal.files", dataOf("junk"), false, false},
        {"files promised", "com.kestal.files", nullptr, false, false},
        {"contract dictionary", "com.kestal.file-contract", plistOf(contract.get()), false, true},
        {"contract not a dictionary", "com.kestal.file-contract", plistOf(files.get()), false, false},
        {"contract promised", "com.kestal.file-contract", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        // In the promise rows the data pointer is null, and passing it on is what makes the type a
        // promise.
        clipboard->setDataForType(KString::stringWithUTF8String(c.type).get(), c.data.get());
        KSmartPtr<KArray> gotFiles = clipboard->files();
        KSmartPtr<KDictionary> gotContract = clipboard->fileContract();
        EXPECT_EQ(bool(gotFiles), c.expectFiles);
        EXPECT_EQ(bool(gotContract), c.expectContract);
        // A row that expects null has nothing further to look at, so the contents are checked only
        // when a list came back. The same holds for the contract below.
        if (gotFiles) {
            EXPECT_EQ(gotFiles->count(), 1u);
        }
        if (gotContract) {
            EXPECT_EQ(utf8Of(kQueryClass<KString>(gotContract->objectForKey(KSTR("id").get()).get())), "c1");
        }
    }

    // Follows the GIF through its three states: not listed, promised, and filled. hasGIF() turns
    // true at the promise, while gifData() answers null until there are bytes.
    KSmartPtr<VLClipboard> pictures = kNew<VLClipboard>();
    EXPECT_FALSE(pictures->hasGIF());
    pictures->setGIFData(nullptr);
    EXPECT_TRUE(pictures->hasGIF());
    EXPECT_FALSE(pictures->gifData());
    // The data takes the place of the promise, so the type list at the end names the GIF once and
    // ahead of the TIFF that was added later.
    pictures->setGIFData(dataOf("GIF89a").get());
    pictures->setDataForType(KSTR("public.tiff").get(), dataOf("II*").get());
    EXPECT_EQ(std::string(static_cast<const char*>(pictures->gifData()->bytes()), 6), "GIF89a");
    EXPECT_EQ(pictures->tiffData()->length(), 3u);
    EXPECT_EQ(typesOf(pictures.get()), "com.compuserve.gif,public.tiff");
}

// Dropped paths: all of them are kept, the type is listed once with the last path; an empty list
// only forgets the paths.
TEST(VLClipboardContents, FileURLsKeepEveryPathAndListTheTypeOnce) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    // The text gives the list some earlier types, so the comparison shows that the file URL type
    // is appended after them.
    clipboard->setString(KSTR("x").get());
    clipboard->setFileURLs(stringsArray({"/tmp/a", "/tmp/b"}).get());
    EXPECT_EQ(typesOf(clipboard.get()),
              "public.utf8-plain-text,public.utf16-external-plain-text,public.utf16-plain-text,public.file-url");
    // The type has room for one path only, so the second of the two overrides the first here.
    // Callers that need them all must use fileURLs(), which has both.
    KSmartPtr<KData> last = clipboard->dataForType(KSTR("public.file-url").get());
    ASSERT_TRUE(last);
    EXPECT_EQ(std::string(static_cast<const char*>(last->bytes()), last->length()), "/tmp/b");
    EXPECT_EQ(clipboard->fileURLs()->count(), 2u);

    KSmartPtr<KMutableArray> noPaths = KMutableArray::array();
    // A null list and an empty one must act alike. The casts give both elements the same pointer
    // type, without which the braced list could not be formed.
    for (KArray* none : {static_cast<KArray*>(nullptr), static_cast<KArray*>(noPaths.get())}) {
        clipboard->setFileURLs(none);
        // With no paths left, fileURLs() still answers an array that can be counted, not null.
        EXPECT_EQ(clipboard->fileURLs()->count(), 0u);
        // The paths and the type's entry are separate state: the entry still has the data from the
        // earlier call after the paths are gone.
        EXPECT_TRUE(clipboard->dataForType(KSTR("public.file-url").get()));
    }
}

// An item is what the type holds: its data unless promised, its tags when it has any; received
// items keep their tags.
TEST(VLClipboardContents, ItemsCarryDataAndTagsAndReceivedTagsAreKept) {
    KSmartPtr<KMutableDictionary> tag = KMutableDictionary::dictionary();
    tag->setObjectForKey(KSTR("com.apple.ostype"), KSTR("tagClass"));
    tag->setObjectForKey(KSTR("TEXT"), KSTR("tag"));
    KSmartPtr<KMutableArray> tags = KMutableArray::array();
    tags->addObject(tag);
    KSmartPtr<KMutableDictionary> textItem = KMutableDictionary::dictionary();
    textItem->setObjectForKey(dataOf("abc"), KSTR("data"));
    textItem->setObjectForKey(tags, KSTR("tags"));
    // An item without a "data" key stands for a promise, so this empty dictionary is a complete
    // item and lists its type.
    KSmartPtr<KMutableDictionary> promiseItem = KMutableDictionary::dictionary();
    KSmartPtr<KMutableDictionary> received = KMutableDictionary::dictionary();
    received->setObjectForKey(textItem, KSTR("public.utf8-plain-text"));
    received->setObjectForKey(promiseItem, KSTR("public.png"));

    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    // A path from earlier contents is planted here so that the check after setFromDictionary() has
    // something to find gone.
    clipboard->setFileURLs(stringsArray({"/tmp/old"}).get());
    clipboard->setFromDictionary(received.get(), stringsArray({"public.utf8-plain-text", "public.png"}).get());
    EXPECT_EQ(clipboard->fileURLs()->count(), 0u);

    // The three rows are a type with data and tags, a promise without either, and a type that was
    // never received. Only the last has no item at all.
    struct Case {
        const char* type;
        bool listed, hasData, hasTags;
    } cases[] = {
        {"public.utf8-plain-text", true, true, true},
        {"public.png", true, false, false},
        {"public.html", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        KSmartPtr<KMutableDictionary> item = clipboard->itemForType(KString::stringWithUTF8String(c.type).get());
        // This must stop the test on a mismatch, and the skip below it ends the row for an
        // unlisted type, because the remaining checks read from the item.
        ASSERT_EQ(bool(item), c.listed);
        if (!item)
            continue;
        EXPECT_EQ(bool(item->objectForKey(KSTR("data").get())), c.hasData);
        KSmartPtr<KObject> itemTags = item->objectForKey(KSTR("tags").get());
        EXPECT_EQ(bool(itemTags), c.hasTags);
        if (itemTags) {
            EXPECT_EQ(kQueryClass<KArray>(itemTags.get())->count(), 1u);
        }
    }
}

// The setter's return value is a handle on the clipboard's own state. Pointers are compared here
// instead of contents, since a copy with equal contents would break callers that add tags through
// the answered item.
TEST(VLClipboardContents, SettingATypeAnswersItsItemWhichTheClipboardKeeps) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    KSmartPtr<KData> bytes = dataOf("png");
    KSmartPtr<KMutableDictionary> item = clipboard->setDataForType(KSTR("public.png").get(), bytes.get());
    ASSERT_TRUE(item);
    // The data is shared, not copied, and the answered item is the one the clipboard keeps.
    EXPECT_EQ(clipboard->dataForType(KSTR("public.png").get()).get(), bytes.get());
    EXPECT_EQ(clipboard->itemForType(KSTR("public.png").get()).get(), item.get());
    KSmartPtr<KMutableDictionary> tag = KMutableDictionary::dictionary();
    tag->setObjectForKey(KSTR("com.apple.ostype"), KSTR("tagClass"));
    tag->setObjectForKey(KSTR("PNGf"), KSTR("tag"));
    KSmartPtr<KMutableArray> tags = KMutableArray::array();
    tags->addObject(tag);
    // The tags are put into the item after it was stored, and tagsForType() must find this very
    // array. This is how a caller can tag a type it has just set.
    item->setObjectForKey(tags, KSTR("tags"));
    EXPECT_EQ(clipboard->tagsForType(KSTR("public.png").get()).get(), tags.get());

    // A promise also answers an item, so a caller can tag it in the same way. Its lack of a "data"
    // key is what marks it.
    KSmartPtr<KMutableDictionary> promise = clipboard->setDataForType(KSTR("public.rtf").get(), nullptr);
    ASSERT_TRUE(promise);
    EXPECT_FALSE(promise->objectForKey(KSTR("data").get()));
    // Set again: a fresh item in the same place, without the old one's tags.
    KSmartPtr<KMutableDictionary> again = clipboard->setDataForType(KSTR("public.png").get(), dataOf("new").get());
    EXPECT_NE(again.get(), item.get());
    EXPECT_EQ(clipboard->itemForType(KSTR("public.png").get()).get(), again.get());
    EXPECT_FALSE(clipboard->tagsForType(KSTR("public.png").get()));
    EXPECT_EQ(typesOf(clipboard.get()), "public.png,public.rtf");
    EXPECT_FALSE(clipboard->itemForType(KSTR("public.html").get()));
}

// Both lists are fetched once, before any change, and then watched through the same pointers. Code
// that holds one sees later changes and must not treat it as a snapshot, for example while
// removing types in a loop.
TEST(VLClipboardContents, TypesAndFileContractIDsAreTheLiveLists) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    KSmartPtr<KArray> types = clipboard->types();
    KSmartPtr<KArray> ids = clipboard->fileContractIDs();
    EXPECT_EQ(types.get(), clipboard->types().get());
    EXPECT_EQ(ids.get(), clipboard->fileContractIDs().get());
    clipboard->setString(KSTR("abc").get());
    clipboard->addFileContractID(KGUID::GUIDWithInt(3).get());
    // One setString() adds the three text forms; removing one of them below brings the same array
    // down to two.
    EXPECT_EQ(types->count(), 3u);
    EXPECT_EQ(ids->count(), 1u);
    clipboard->removeType(KSTR("public.utf16-plain-text").get());
    EXPECT_EQ(types->count(), 2u);
    clipboard->clear();
    // The list has to be emptied in place. If clear() swapped in a new array, this pointer would
    // still show the two old types.
    EXPECT_EQ(types->count(), 0u);
    EXPECT_EQ(ids->count(), 1u);
}

TEST(VLClipboardContents, FileContractIDsAreGUIDsEachListedOnceAndWrittenOneALine) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    KSmartPtr<KGUID> first = KGUID::GUIDWithHalves(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
    // Another object with the same value is the same identifier.
    KSmartPtr<KGUID> again = KGUID::GUIDWithString(first->stringValue().get());
    KSmartPtr<KGUID> second = KGUID::GUIDWithInt(1);
    ASSERT_TRUE(again);
    EXPECT_TRUE(clipboard->addFileContractID(first.get()));
    // The second object was parsed from the first one's text, so it is equal but not identical.
    // The answer false tells the caller that nothing was added, and the list stays at two entries.
    EXPECT_FALSE(clipboard->addFileContractID(again.get()));
    EXPECT_TRUE(clipboard->addFileContractID(second.get()));
    KSmartPtr<KArray> ids = clipboard->fileContractIDs();
    ASSERT_EQ(ids->count(), 2u);
    EXPECT_TRUE(kQueryClass<KGUID>(ids->objectPointerAtIndex(0)));
    EXPECT_TRUE(kQueryClass<KGUID>(ids->objectPointerAtIndex(1)));
    // The line break goes between identifiers only, with none after the last one.
    EXPECT_EQ(utf8Of(VLClipboard::stringFromGUIDs(ids.get()).get()),
              utf8Of(first->stringValue().get()) + "\n" + utf8Of(second->stringValue().get()));
}

// Covers the two static helpers, which need no clipboard. A null list and an empty list of
// identifiers both give an empty string, while a null path gives null.
TEST(VLClipboardContents, GUIDListsAndPathsAreWrittenAsTheFileIndexReadsThem) {
    KSmartPtr<KGUID> first = KGUID::GUIDWithHalves(0x0123456789ABCDEFull, 0xFEDCBA9876543210ull);
    KSmartPtr<KGUID> second = KGUID::GUIDWithInt(1);
    KSmartPtr<KMutableArray> one = KMutableArray::array();
    one->addObject(first);
    KSmartPtr<KMutableArray> none = KMutableArray::array();
    KSmartPtr<KMutableArray> two = KMutableArray::array();
    two->addObject(first);
    two->addObject(second);
    struct Case {
        const char* name;
        KArray* guids;
        std::string expected;
    } cases[] = {
        {"null", nullptr, ""},
        {"empty", none.get(), ""},
        {"one", one.get(), utf8Of(first->stringValue().get())},
        {"two", two.get(), utf8Of(first->stringValue().get()) + "\n" + utf8Of(second->stringValue().get())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8Of(VLClipboard::stringFromGUIDs(c.guids).get()), c.expected);
    }
    // The text form of an identifier is 32 hexadecimal digits and four hyphens, 36 characters.
    EXPECT_EQ(utf8Of(first->stringValue().get()).size(), 36u);

    // Each backslash is replaced one for one. Two in a row become "//" and are not merged, and a
    // path that already has forward slashes comes back unchanged.
    struct PathCase {
        const char* in;
        const char* out;
    } paths[] = {
        {"C:\\Users\\a\\b.txt", "C:/Users/a/b.txt"},
        {"/already/forward", "/already/forward"},
        {"\\\\", "//"},
        {"", ""},
    };
    for (const PathCase& p : paths)
        EXPECT_EQ(utf8Of(VLClipboard::pathWithForwardSlashes(KString::stringWithUTF8String(p.in).get()).get()), p.out);
    EXPECT_FALSE(VLClipboard::pathWithForwardSlashes(nullptr));
}
