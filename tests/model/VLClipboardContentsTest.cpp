// The clipboard model's contents: text read back from whichever text form a peer sent, types whose
// data was emptied to fit a size limit, a cleared model that names no old files, and a type set
// again that keeps its place without its old tags.
#include "TinyPNG.h"
#include "connection/VLClipboard.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"

#include <gtest/gtest.h>

#include <string>

namespace {

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

std::string utf8Of(KString* text) { return text ? std::string(text->UTF8String()) : std::string("(null)"); }

std::string typesOf(VLClipboard* clipboard) {
    std::string joined;
    KSmartPtr<KArray> types = clipboard->types();
    for (uint64_t i = 0; i < types->count(); ++i)
        joined += (i ? "," : "") + utf8Of(kQueryClass<KString>(types->objectPointerAtIndex(i)));
    return joined;
}

}  // namespace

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
        KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
        clipboard->setDataForType(KSTR(row.type).get(), dataOf(row.bytes).get());
        EXPECT_TRUE(clipboard->hasString()) << row.type;
        EXPECT_EQ(utf8Of(clipboard->string().get()), row.text) << row.type;
    }

    // UTF-8 text wins over the other forms; a promised form counts as absent.
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setDataForType(KSTR("public.utf16-plain-text").get(), dataOf(std::string("x\0", 2)).get());
    clipboard->setDataForType(KSTR("public.utf8-plain-text").get(), dataOf("y").get());
    EXPECT_EQ(utf8Of(clipboard->string().get()), "y");
    KSmartPtr<VLClipboard> promised = kNew<VLClipboard>();
    promised->setDataForType(KSTR("public.utf16-external-plain-text").get(), nullptr);
    promised->setDataForType(KSTR("public.utf16-plain-text").get(), dataOf(std::string("z\0", 2)).get());
    EXPECT_EQ(utf8Of(promised->string().get()), "z");
    EXPECT_FALSE(kNew<VLClipboard>()->hasString());

    // RTF text that does not convert to UTF-8 is not stored, not even as a promise.
    KSmartPtr<KString> lone = KString::stringWithBytes("\x00\xD8", 2, KStringEncodingUTF16LE);
    ASSERT_TRUE(lone);
    ASSERT_FALSE(lone->dataUsingEncoding(KStringEncodingUTF8));
    KSmartPtr<VLClipboard> rtf = kNew<VLClipboard>();
    rtf->setRTFString(lone.get());
    EXPECT_FALSE(rtf->hasRTF());
    rtf->setRTFString(nullptr);
    EXPECT_TRUE(rtf->hasRTF());
}

// A text goes in under its three forms, in one order; a null text promises the three.
TEST(VLClipboardContents, TextIsStoredInItsThreeForms) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setString(KSTR("abc"));
    EXPECT_EQ(typesOf(clipboard.get()),
              "public.utf8-plain-text,public.utf16-external-plain-text,public.utf16-plain-text");
    auto bytes = [&](const char* type) {
        KSmartPtr<KData> data = clipboard->dataForType(KSTR(type).get());
        return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : std::string("(none)");
    };
    EXPECT_EQ(bytes("public.utf8-plain-text"), "abc");
    EXPECT_EQ(bytes("public.utf16-external-plain-text"), std::string("\0a\0b\0c", 6));
    EXPECT_EQ(bytes("public.utf16-plain-text"), std::string("a\0b\0c\0", 6));
    EXPECT_EQ(utf8Of(clipboard->string().get()), "abc");

    KSmartPtr<VLClipboard> promised = kNew<VLClipboard>();
    promised->setString(nullptr);
    EXPECT_EQ(typesOf(promised.get()),
              "public.utf8-plain-text,public.utf16-external-plain-text,public.utf16-plain-text");
    EXPECT_TRUE(promised->hasNoData());
    EXPECT_TRUE(promised->hasString());
}

TEST(VLClipboardContents, EmptiedDataStaysListedAsEmptyData) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setPNGData(dataOf("12345").get());
    clipboard->setHTMLData(dataOf("<b>").get());
    clipboard->clearDataForType(KSTR("public.png").get());
    EXPECT_EQ(typesOf(clipboard.get()), "public.png,public.html");
    EXPECT_EQ(clipboard->totalDataLength(), 3u);
    ASSERT_TRUE(clipboard->pngData());
    EXPECT_EQ(clipboard->pngData()->length(), 0u);
    clipboard->clearDataForType(KSTR("public.html").get());
    EXPECT_FALSE(clipboard->hasNoData());
    EXPECT_FALSE(clipboard->largestDataType());
    // A type that is not listed is not added.
    clipboard->clearDataForType(KSTR("public.rtf").get());
    EXPECT_EQ(typesOf(clipboard.get()), "public.png,public.html");
}

TEST(VLClipboardContents, ClearForgetsFilesAndTheDragImageAndSettingAgainDropsTags) {
    // An Apple list with a file URL, a drag image and a tagged text.
    auto field = [](const std::string& bytes) {
        const uint32_t n = uint32_t(bytes.size());
        return std::string{char(n >> 24), char(n >> 16), char(n >> 8), char(n)} + bytes;
    };
    const std::string zero(4, '\0');
    const std::string one("\0\0\0\1", 4);
    const std::string list = std::string("\0\0\0\3", 4) + field("public.file-url") + zero + zero +
                             field("file:///tmp/a.txt") + field("com.apple.remotedesktop.dragimage-png") + zero + zero +
                             field(tinyRGBAPNG()) + field("public.utf8-plain-text") + zero + one + field("k") +
                             field("v") + field("hi");
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    ASSERT_EQ(clipboard->fillWithAppleScrapData(dataOf(list).get()), 0);
    ASSERT_EQ(clipboard->fileURLs()->count(), 1u);
    ASSERT_TRUE(clipboard->dragImageData());
    ASSERT_TRUE(clipboard->tagsForType(KSTR("public.utf8-plain-text").get()));

    clipboard->setDataForType(KSTR("public.png").get(), dataOf("p").get());
    clipboard->setDataForType(KSTR("public.utf8-plain-text").get(), dataOf("new").get());
    EXPECT_EQ(typesOf(clipboard.get()), "public.utf8-plain-text,public.png");
    EXPECT_FALSE(clipboard->tagsForType(KSTR("public.utf8-plain-text").get()));

    clipboard->addFileContractID(KSTR("channel").get());
    clipboard->clear();
    EXPECT_TRUE(clipboard->isEmpty());
    EXPECT_EQ(clipboard->fileURLs()->count(), 0u);
    EXPECT_FALSE(clipboard->dragImageData());
    EXPECT_EQ(clipboard->fileContractIDs()->count(), 1u);

    // A clipboard filled from a received dictionary names none of the files of the last one.
    ASSERT_EQ(clipboard->fillWithAppleScrapData(dataOf(list).get()), 0);
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(dataOf("t").get(), KSTR("data").get());
    KSmartPtr<KMutableDictionary> items = KMutableDictionary::dictionary();
    items->setObjectForKey(item.get(), KSTR("public.utf8-plain-text").get());
    KSmartPtr<KArray> order = KArray::arrayWithObject(KSTR("public.utf8-plain-text").get());
    clipboard->setFromDictionary(items.get(), order.get());
    EXPECT_EQ(clipboard->fileURLs()->count(), 0u);
    EXPECT_FALSE(clipboard->dragImageData());
    EXPECT_EQ(utf8Of(clipboard->string().get()), "t");
}

// The logs name a clipboard by its types, and by its items only once some type carries data.
TEST(VLClipboardContents, DescriptionShowsItemsOnlyWithData) {
    KSmartPtr<VLClipboard> clipboard = kNew<VLClipboard>();
    clipboard->setPNGData(nullptr);
    const std::string promised = utf8Of(clipboard->description());
    EXPECT_EQ(promised.rfind("VLClipboard\ntypes: ", 0), 0u) << promised;
    EXPECT_NE(promised.find("public.png"), std::string::npos) << promised;
    EXPECT_EQ(promised.find("contents: "), std::string::npos) << promised;

    clipboard->setString(KSTR("hi"));
    const std::string filled = utf8Of(clipboard->description());
    EXPECT_EQ(filled.rfind("VLClipboard\ntypes: ", 0), 0u) << filled;
    EXPECT_NE(filled.find("\ncontents: "), std::string::npos) << filled;
    EXPECT_NE(filled.find("data"), std::string::npos) << filled;
}
