// Keyed file storage: the key-to-name mapping and its inverse, and the files it reads,
// replaces and removes, never leaving the storage directory and never taking a directory.
#include "application/KFileStorage.h"
#include "../DescriptorCapture.h"
#include "../TemporaryDirectory.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDate.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <dirent.h>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads up to the first NUL, so it suits file names and plain ASCII or UTF-8 keys. Keys that hold
// a NUL or a lone surrogate have to be built with units().
KSmartPtr<KString> str(const char* text) { return KString::stringWithUTF8String(text); }

// Builds the string from raw UTF-16 units, so NULs and unpaired surrogates arrive unchanged. An
// empty text gives an empty string, not null: the empty key is a valid key and differs from a
// missing one.
KSmartPtr<KString> units(const std::u16string& text) {
    KSmartPtr<KMutableString> s = KMutableString::mutableString();
    if (!text.empty())
        s->appendCharacters(reinterpret_cast<const uint16_t*>(text.data()), text.size());
    return s;
}

// Takes the length from the string instead of looking for a terminator, so a key such as a single
// NUL still compares as one unit. Null turns into a marker text, and a failed mapping shows as a
// mismatch instead of a crash.
std::u16string unitsOf(KString* s) {
    return s ? std::u16string(reinterpret_cast<const char16_t*>(s->characters()), s->length()) : u"<null>";
}

std::string utf8(KString* s) { return s ? s->UTF8String() : "<null>"; }

// Keeps "no data" apart from "empty data": null reads as "<null>", an empty file as "".
// NullDataLeavesAnEmptyFile depends on that difference.
std::string bytesOf(KData* data) { return data ? data->byteString() : "<null>"; }

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

// Uses lstat, so a symbolic link counts as present by itself, whether or not its target exists.
bool present(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// With lstat a link to a directory is not a directory here; only a real one passes.
bool isDirectory(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A name the storage may hand to the file system: never empty, ".", ".." or holding a "/" or
// a NUL, and only the characters a name is made of.
bool isSafeName(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    // The cast matters because isalnum is undefined for negative values other than EOF, which
    // bytes above 0x7f become where char is signed. "%" is allowed since each escape starts with
    // it; "/" and NUL fall through to the refusal.
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '-' && c != '.' && c != '_' && c != '%')
            return false;
    return true;
}

// One key with its two file names: `plain` is what fileNameForKey gives with false, `strict` with
// true. The key is kept as UTF-16 because some rows hold a NUL or half a surrogate pair, which a C
// string could not carry.
struct NameRow {
    const char* name;
    std::u16string key;
    const char* plain;
    const char* strict;
};

// Names that files already stored under keep: ASCII and Latin-1 keys as the storage always
// wrote them; the rest as the mapping now writes them.
const NameRow kNameRows[] = {
    {"letters and digits stay", u"Server42xyz", "Server42xyz", "Server42xyz"},
    {"slash and space", u"a/b c", "a%2fb c", "a%2fb%20c"},
    {"plain punctuation", u"x-y.z_w v", "x-y.z_w v", "x%2dy%2ez%5fw%20v"},
    {"percent", u"100%", "100%25", "100%25"},
    {"latin-1", u"caf\u00e9", "caf%e9", "caf%e9"},
    {"traversal", u"../etc/passwd", "..%2fetc%2fpasswd", "%2e%2e%2fetc%2fpasswd"},
    {"the empty key", u"", "%", "%"},
    {"dot", u".", "%2e", "%2e"},
    {"dot dot", u"..", "%2e%2e", "%2e%2e"},
    {"three dots are a name", u"...", "...", "%2e%2e%2e"},
    {"leading dot", u".hidden", ".hidden", "%2ehidden"},
    {"NUL", std::u16string(1, u'\0'), "%00", "%00"},
    {"control below 0x10",
     u"\x01"
     "a",
     "%01a", "%01a"},
    {"tab", u"\t", "%09", "%09"},
    {"euro", u"\u20ac", "%u20ac", "%u20ac"},
    // A unit whose low byte is a letter is not that letter: these keys got "A" and "%2fa" and
    // shared their files with "A" and "/a".
    {"L with stroke", u"\u0141", "%u0141", "%u0141"},
    {"U+02FA", u"\u02fa", "%u02fa", "%u02fa"},
    {"slash a", u"/a", "%2fa", "%2fa"},
    {"surrogate pair", u"\U0001F600", "%ud83d%ude00", "%ud83d%ude00"},
    {"lone surrogate", std::u16string(1, char16_t(0xdc00)), "%udc00", "%udc00"},
    {"highest unit", std::u16string(1, char16_t(0xffff)), "%uffff", "%uffff"},
};

// Checks each row in both directions. The plain form of "a/b c" is "a%2fb c" and the strict form
// also escapes the space, "a%2fb%20c"; keyForFileName has to lead both back to the same key. A
// null key gives no name, while the empty key gives "%".
TEST(KFileStorageNames, PlainAndStrictNamesOfKeys) {
    for (const NameRow& row : kNameRows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> key = units(row.key);
        EXPECT_EQ(utf8(KFileStorage::fileNameForKey(key, false)), row.plain);
        EXPECT_EQ(utf8(KFileStorage::fileNameForKey(key, true)), row.strict);
        EXPECT_EQ(unitsOf(KFileStorage::keyForFileName(str(row.plain))), row.key);
        EXPECT_EQ(unitsOf(KFileStorage::keyForFileName(str(row.strict))), row.key);
    }
    EXPECT_FALSE(KFileStorage::fileNameForKey(nullptr, false));
}

// The inverse accepts a name only if the forward mapping produces exactly that name in one of its
// two forms. Decoding alone is not enough: "%41" would decode to "A", but "A" is stored as "A", so
// accepting it would give one key two names.
TEST(KFileStorageNames, NamesNoKeyMapsTo) {
    const char* names[] = {
        "",             // no file has it
        "a%2Fb",        // upper-case digits
        "%2",           // cut short
        "a%",           // a lone percent after a name
        "%u20a",        // four digits needed
        "%u20AC",       // upper case again
        "%zz",          // not hex
        "%u00e9",       // é has its two-digit form
        "%41",          // a letter is never escaped
        "a/b",          // no name holds a slash
        "caf\xc3\xa9",  // no name holds anything but ASCII
        "%2e.",         // neither the plain (".%2e" is not it either) nor the strict name of ".."
        "a%2eb c",      // a mix of the plain and the strict forms
        "#tmp",
    };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(KFileStorage::keyForFileName(str(name)));
    }
    EXPECT_FALSE(KFileStorage::keyForFileName(nullptr));
}

// Runs the mapping over the table's keys, each of the 65536 single units and 20000 random
// mixtures. In both forms the name must be acceptable to the file system and must map back to the
// very same units.
TEST(KFileStorageNames, EveryKeyHasItsOwnNameAndComesBack) {
    std::vector<std::u16string> corpus;
    for (const NameRow& row : kNameRows)
        corpus.push_back(row.key);
    // The counter is wider than 16 bits on purpose: a uint16_t could never exceed 0xFFFF, so the
    // loop would not end.
    for (uint32_t unit = 0; unit <= 0xFFFF; unit++)
        corpus.push_back(std::u16string(1, char16_t(unit)));
    // Mixtures of the units that sit at the edges of the rules.
    const char16_t edges[] = {u'a',  u'Z', u'0', u'%', u'u',  u'.',  u' ',  u'-',   u'_',   u'/',
                              u'\0', 0x0f, 0x10, 0xff, 0x100, 0x141, 0x2fa, 0x20ac, 0xd83d, 0xffff};
    const size_t edgeCount = sizeof edges / sizeof edges[0];
    // The seed is fixed and the standard defines the output of mt19937, so a failing key turns up
    // again on the next run.
    std::mt19937 random(20240611);
    for (int i = 0; i < 20000; i++) {
        std::u16string key;
        // Lengths run from 0 to 8, so the empty key turns up among the mixtures too.
        const int length = int(random() % 9);
        // About one unit in four is drawn from the whole 16-bit range, the others from the edge
        // list, so that escapes, dots and percent signs often stand next to each other.
        for (int j = 0; j < length; j++)
            key.push_back(random() % 4 == 0 ? char16_t(random() % 0x10000) : edges[random() % edgeCount]);
        corpus.push_back(key);
    }

    std::map<std::string, std::u16string> owners;
    int collisions = 0;
    for (const std::u16string& original : corpus) {
        KSmartPtr<KString> key = units(original);
        // The assertions in this loop end the test at the first bad key, which spares the log
        // thousands of similar failures.
        for (bool strict : {false, true}) {
            const std::string name = utf8(KFileStorage::fileNameForKey(key, strict));
            ASSERT_TRUE(isSafeName(name)) << name;
            // Going through c_str() loses nothing, because the line before has already ruled out a
            // NUL in the name.
            ASSERT_EQ(unitsOf(KFileStorage::keyForFileName(str(name.c_str()))), original) << name;
            if (!strict) {
                // emplace keeps the first owner of a name. The corpus holds some keys twice, "."
                // for instance from the table and from the sweep over single units, so meeting a
                // name again counts as a collision only when the key differs.
                auto found = owners.emplace(name, original);
                if (!found.second && found.first->second != original)
                    collisions++;
            }
        }
    }
    EXPECT_EQ(collisions, 0);
}

// Gives each test a temporary directory with two neighbours: "store", where the storage works, and
// "outside", whose sentinel file shows whether an operation went beyond the store.
class KFileStorageTest : public ::testing::Test {
protected:
    // "store" is not made here by hand; setDirectory has to create it. A failed assertion in SetUp
    // makes GoogleTest skip the test body, so the tests can rely on m_store being ready.
    void SetUp() override {
        ASSERT_TRUE(m_dir.valid());
        ASSERT_EQ(::mkdir(m_dir.path("outside").c_str(), 0755), 0);
        ASSERT_TRUE(m_dir.write("outside/sentinel", "keep me"));
        m_store = kNew<KFileStorage>();
        ASSERT_EQ(m_store->setDirectory(m_dir.kpath("store")), KResultOK);
    }

    // Expects a file name that is already mapped, not a key: the file of "a/b c" is
    // storePath("a%2fb c").
    std::string storePath(const std::string& name) const { return m_dir.path("store/" + name); }
    // The tests compare this whole list with sorted lists, so a leftover temporary file or a
    // second file for the same key fails them as well.
    std::vector<std::string> stored() const { return namesIn(m_dir.path("store")); }

    // The root must hold exactly these two entries, so a file that climbed out through ".." is
    // noticed under whatever name it has. A test that puts entries of its own into the root cannot
    // use this check.
    void expectOutsideUntouched() {
        EXPECT_EQ(namesIn(m_dir.path("")), (std::vector<std::string>{"outside", "store"}));
        EXPECT_EQ(namesIn(m_dir.path("outside")), std::vector<std::string>{"sentinel"});
        EXPECT_EQ(m_dir.read("outside/sentinel"), "keep me");
    }

    // Declared before m_store, so it is destroyed after it: the storage goes first, while its
    // directory still exists.
    TemporaryDirectory m_dir;
    KSmartPtr<KFileStorage> m_store;
};

// Missing parents are created along the way, and setting the same directory again succeeds. A
// regular file at the path gives a negative result and keeps its content; a null path gives
// KResultInvalidArguments.
TEST_F(KFileStorageTest, SetDirectory) {
    EXPECT_TRUE(isDirectory(m_dir.path("store")));
    KSmartPtr<KFileStorage> nested = kNew<KFileStorage>();
    EXPECT_EQ(nested->setDirectory(m_dir.kpath("a/b/c")), KResultOK);
    EXPECT_TRUE(isDirectory(m_dir.path("a/b/c")));
    EXPECT_EQ(nested->setDirectory(m_dir.kpath("a/b/c")), KResultOK) << "an existing directory is fine";
    ASSERT_TRUE(m_dir.write("file", "x"));
    EXPECT_LT(nested->setDirectory(m_dir.kpath("file")), 0);
    EXPECT_EQ(m_dir.read("file"), "x");
    EXPECT_EQ(nested->setDirectory(nullptr), KResultInvalidArguments);
}

// Without a directory the queries answer null and a write answers KResultNotReady, yet a removal
// succeeds, since there is nothing to remove.
TEST_F(KFileStorageTest, WithoutADirectoryNothingIsTouched) {
    KSmartPtr<KFileStorage> unset = kNew<KFileStorage>();
    EXPECT_FALSE(unset->pathForKey(KSTR("k"), false));
    EXPECT_FALSE(unset->existingPathForKey(KSTR("k")));
    EXPECT_FALSE(unset->dataForKey(KSTR("k")));
    EXPECT_EQ(unset->setDataForKey(dataOf("x"), KSTR("k")), KResultNotReady);
    EXPECT_EQ(unset->removeDataForKey(KSTR("k")), KResultOK);
    EXPECT_FALSE(unset->modificationDateForKey(KSTR("k")));
    EXPECT_FALSE(unset->contents());
    // A relative path on purpose: a storage that joined an unset directory with the key would have
    // put "k" into the working directory.
    EXPECT_FALSE(present("k"));
}

TEST_F(KFileStorageTest, KeysOfEveryKindStayInsideTheDirectory) {
    std::vector<std::u16string> keys;
    for (const NameRow& row : kNameRows)
        keys.push_back(row.key);
    // Read as a path from the store, this key would land on the sentinel; as a key it is only a
    // name with its slashes escaped.
    keys.push_back(u"../outside/sentinel");
    keys.push_back(u"/absolute");
    keys.push_back(u"outside");

    // All values are written before one is read back. If two keys shared a file, the later write
    // would replace the earlier value and the numbered contents below would not match.
    for (size_t i = 0; i < keys.size(); i++)
        ASSERT_EQ(m_store->setDataForKey(dataOf("value " + std::to_string(i)), units(keys[i])), KResultOK) << i;

    // New files get the plain name only, so these names, sorted, have to be the complete listing.
    std::vector<std::string> expected;
    for (const std::u16string& key : keys)
        expected.push_back(utf8(KFileStorage::fileNameForKey(units(key), false)));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored(), expected);
    expectOutsideUntouched();

    for (size_t i = 0; i < keys.size(); i++) {
        SCOPED_TRACE(i);
        KSmartPtr<KString> key = units(keys[i]);
        EXPECT_EQ(bytesOf(m_store->dataForKey(key)), "value " + std::to_string(i));
        EXPECT_EQ(utf8(m_store->existingPathForKey(key)), storePath(utf8(KFileStorage::fileNameForKey(key, false))));
    }
    // The keys "", "." and ".." are among those removed, and the directory itself still has to be
    // there afterwards.
    for (const std::u16string& key : keys)
        EXPECT_EQ(m_store->removeDataForKey(units(key)), KResultOK);
    EXPECT_TRUE(stored().empty());
    EXPECT_TRUE(isDirectory(m_dir.path("store")));
    expectOutsideUntouched();
}

// contents() lists file names as they are on disk, foreign files included. Turning them back into
// keys is left to the caller, who has to expect null for a name that no key maps to.
TEST_F(KFileStorageTest, ListingGivesNamesThatMapBackToKeys) {
    const char* keys[] = {"alpha", "a/b c", "\xe2\x82\xac", ""};
    for (const char* key : keys)
        ASSERT_EQ(m_store->setDataForKey(dataOf(key), str(key)), KResultOK);
    // The upper-case "F" makes this an impossible name, because the mapping writes its hex digits
    // in lower case.
    ASSERT_TRUE(m_dir.write("store/%2F-not-a-key", "foreign"));
    ASSERT_TRUE(m_dir.write("store/readme.txt", "foreign"));

    KSmartPtr<KMutableArray> names = m_store->contents();
    ASSERT_TRUE(names);
    std::vector<std::string> listed;
    std::vector<std::string> listedKeys;
    for (uint64_t i = 0; i < names->count(); i++) {
        KString* name = kQueryClass<KString>(names->objectPointerAtIndex(i));
        ASSERT_TRUE(name);
        listed.push_back(name->UTF8String());
        if (KSmartPtr<KString> key = KFileStorage::keyForFileName(name))
            listedKeys.push_back(key->UTF8String());
    }
    // Both lists are sorted because the test does not rely on the order in which contents()
    // returns the names. The euro key ends up last: its first UTF-8 byte, 0xe2, sorts above ASCII.
    std::sort(listed.begin(), listed.end());
    std::sort(listedKeys.begin(), listedKeys.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"%", "%2F-not-a-key", "%u20ac", "a%2fb c", "alpha", "readme.txt"}));
    // A foreign name may still read as a key ("readme.txt"); one that no key maps to does not.
    EXPECT_EQ(listedKeys, (std::vector<std::string>{"", "a/b c", "alpha", "readme.txt", "\xe2\x82\xac"}));

    // The directory goes away after it was set. A directory that cannot be read gives null, which
    // tells it apart from an empty one.
    KSmartPtr<KFileStorage> missing = kNew<KFileStorage>();
    ASSERT_EQ(missing->setDirectory(m_dir.kpath("gone")), KResultOK);
    ASSERT_EQ(::rmdir(m_dir.path("gone").c_str()), 0);
    EXPECT_FALSE(missing->contents());
}

// contents() also writes the listing to standard output, so the test captures descriptor 1 around
// each call.
TEST_F(KFileStorageTest, ListingIsPrintedAsTheArraysDescription) {
    ASSERT_EQ(m_store->setDataForKey(dataOf("x"), KSTR("alpha")), KResultOK);
    KSmartPtr<KFileStorage> missing = kNew<KFileStorage>();
    ASSERT_EQ(missing->setDirectory(m_dir.kpath("gone")), KResultOK);
    ASSERT_EQ(::rmdir(m_dir.path("gone").c_str()), 0);

    KSmartPtr<KMutableArray> names;
    KSmartPtr<KMutableArray> none;
    std::string listed;
    std::string absent;
    {
        // Each capture is stopped before anything is checked, because GoogleTest reports to
        // standard output too and its text would mix with the listing. The results are declared
        // outside the blocks so that they can be compared afterwards.
        DescriptorCapture capture(1);
        names = m_store->contents();
        listed = capture.stop();
    }
    {
        DescriptorCapture capture(1);
        none = missing->contents();
        absent = capture.stop();
    }
    ASSERT_TRUE(names);
    EXPECT_FALSE(none);
    // The description alone, with no line feed of its own; "NULL" when nothing could be listed.
    EXPECT_EQ(listed, utf8(names->description()));
    EXPECT_EQ(absent, "NULL");
}

// The strict name is a fallback for lookup: with only "a%2fb%20c" on disk, the key "a/b c" still
// finds its data there.
TEST_F(KFileStorageTest, FilesUnderTheStrictNameAreReadReplacedAndRemoved) {
    ASSERT_TRUE(m_dir.write("store/a%2fb%20c", "older version"));
    EXPECT_EQ(bytesOf(m_store->dataForKey(KSTR("a/b c"))), "older version");
    EXPECT_EQ(utf8(m_store->existingPathForKey(KSTR("a/b c"))), storePath("a%2fb%20c"));

    // Writing moves the key over to its plain name: "a%2fb c" is created and the strict file
    // disappears, so one file is left and no stale copy can be read later.
    ASSERT_EQ(m_store->setDataForKey(dataOf("new"), KSTR("a/b c")), KResultOK);
    EXPECT_EQ(stored(), std::vector<std::string>{"a%2fb c"});
    EXPECT_EQ(bytesOf(m_store->dataForKey(KSTR("a/b c"))), "new");

    // With both names present, removing the key takes both: the strict one must not bring
    // the data back.
    ASSERT_TRUE(m_dir.write("store/a%2fb%20c", "stale"));
    EXPECT_EQ(m_store->removeDataForKey(KSTR("a/b c")), KResultOK);
    EXPECT_TRUE(stored().empty());
    EXPECT_FALSE(m_store->dataForKey(KSTR("a/b c")));
    EXPECT_EQ(m_store->removeDataForKey(KSTR("a/b c")), KResultOK) << "no file: nothing to do";
}

// A directory that happens to bear a key's name is treated as if the key had no file: reading
// gives null, and removing succeeds without touching it.
TEST_F(KFileStorageTest, DirectoriesAreNeverTakenForAKeysFile) {
    // Directories under a key's plain and strict names, and a link to a directory.
    for (const char* name : {"victim", "a%2fb%20c"}) {
        ASSERT_EQ(::mkdir(storePath(name).c_str(), 0755), 0);
        ASSERT_TRUE(m_dir.write("store/" + std::string(name) + "/inside", "keep"));
    }
    ASSERT_EQ(::symlink(m_dir.path("outside").c_str(), storePath("linked").c_str()), 0);

    // `directory` is relative to the temporary root and names what must still be a directory after
    // the key was read and removed; "" is the root itself.
    struct Row {
        const char* key;
        const char* directory;
    };
    // The keys "", "." and ".." would mean the store or its parent if they were joined to the path
    // unescaped. They map to "%", "%2e" and "%2e%2e", which do not exist here.
    const Row rows[] = {
        {"victim", "store/victim"}, {"a/b c", "store/a%2fb%20c"}, {"", "store"}, {".", "store"}, {"..", ""},
        {"linked", "outside"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        KSmartPtr<KString> key = str(row.key);
        EXPECT_FALSE(m_store->dataForKey(key));
        // Reading through the link fails like reading a directory, but the link itself does belong
        // to the key. Removing it here would spoil the check after the loop.
        if (std::string(row.key) != "linked") {
            EXPECT_FALSE(m_store->existingPathForKey(key));
            EXPECT_EQ(m_store->removeDataForKey(key), KResultOK);
        }
        EXPECT_TRUE(isDirectory(m_dir.path(row.directory)));
    }
    // A plain-named directory is not replaced by a file either.
    EXPECT_LT(m_store->setDataForKey(dataOf("x"), KSTR("victim")), 0);
    EXPECT_EQ(m_dir.read("store/victim/inside"), "keep");
    EXPECT_EQ(m_dir.read("store/a%2fb%20c/inside"), "keep");

    // The link is the key's item: removing the key removes the link, not what it points to.
    EXPECT_EQ(m_store->removeDataForKey(KSTR("linked")), KResultOK);
    EXPECT_FALSE(present(storePath("linked")));
    expectOutsideUntouched();
}

// Reading follows a link while writing replaces it, so storing under "k" cannot change the
// sentinel the link points to.
TEST_F(KFileStorageTest, LinksAreReplacedNotWrittenThrough) {
    ASSERT_EQ(::symlink(m_dir.path("outside/sentinel").c_str(), storePath("k").c_str()), 0);
    EXPECT_EQ(bytesOf(m_store->dataForKey(KSTR("k"))), "keep me") << "reading follows the link";
    ASSERT_EQ(m_store->setDataForKey(dataOf("mine"), KSTR("k")), KResultOK);
    struct stat info;
    // lstat is needed here: stat would follow a surviving link and report the sentinel, which is a
    // regular file as well.
    ASSERT_EQ(::lstat(storePath("k").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(m_dir.read("store/k"), "mine");
    expectOutsideUntouched();
}

// The limit is 255 bytes for the mapped name, not for the key. A slash takes three bytes, so 85
// make 255 and fit while 86 make 258 and do not; 4000 euro signs at six bytes each come to 24000.
// At 255 bytes there is also no room to append a suffix for a temporary file.
TEST_F(KFileStorageTest, VeryLongKeysFailCleanly) {
    struct Row {
        const char* name;
        std::u16string key;
        bool fits;
    };
    const Row rows[] = {
        {"255 letters", std::u16string(255, u'k'), true},       {"256 letters", std::u16string(256, u'k'), false},
        {"85 slashes", std::u16string(85, u'/'), true},         {"86 slashes", std::u16string(86, u'/'), false},
        {"4000 euros", std::u16string(4000, u'\u20ac'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> key = units(row.key);
        const KResult result = m_store->setDataForKey(dataOf("long"), key);
        if (row.fits) {
            EXPECT_EQ(result, KResultOK);
            EXPECT_EQ(bytesOf(m_store->dataForKey(key)), "long");
            EXPECT_EQ(m_store->removeDataForKey(key), KResultOK);
        } else {
            // A name that is too long makes the write fail, but reading and removing act as for a
            // key that has no file.
            EXPECT_LT(result, 0);
            EXPECT_FALSE(m_store->dataForKey(key));
            EXPECT_EQ(m_store->removeDataForKey(key), KResultOK);
        }
        EXPECT_TRUE(stored().empty()) << "nothing left behind, not even a temporary file";
    }
}

// Null data reports KResultFail and still replaces the old content with an empty file, so a caller
// must not take that result to mean the old data survived. A null key is refused with
// KResultInvalidArguments.
TEST_F(KFileStorageTest, NullDataLeavesAnEmptyFile) {
    ASSERT_EQ(m_store->setDataForKey(dataOf("before"), KSTR("k")), KResultOK);
    EXPECT_EQ(m_store->setDataForKey(nullptr, KSTR("k")), KResultFail);
    EXPECT_EQ(stored(), std::vector<std::string>{"k"});
    EXPECT_EQ(bytesOf(m_store->dataForKey(KSTR("k"))), "");
    EXPECT_EQ(m_store->setDataForKey(dataOf("x"), nullptr), KResultInvalidArguments);
}

// A write that breaks off must leave the earlier file readable, whether it lies under the plain or
// the strict name.
TEST_F(KFileStorageTest, AFailedWriteKeepsTheOldData) {
    ASSERT_EQ(m_store->setDataForKey(dataOf("old data"), KSTR("k")), KResultOK);
    ASSERT_TRUE(m_dir.write("store/legacy%20name", "old legacy data"));
    // A file-size limit cuts the write off half-way, as a full disk does; in a child, so that
    // the limit stays there.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // SIGXFSZ is ignored because its default action would kill the child; ignored, the oversized
    // write fails with an error instead. The child leaves through _exit, so it does not go on to
    // run the fixture's teardown or the remaining tests.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {4096, 4096};
        // The 1s mean "not tried". If setrlimit fails they reach the parent unchanged, and the
        // test is skipped instead of failed.
        KResult results[2] = {1, 1};
        if (::setrlimit(RLIMIT_FSIZE, &limit) == 0) {
            // 64 KiB against a limit of 4096 bytes, so the data cannot be written in full.
            const std::string big(64 * 1024, 'n');
            results[0] = m_store->setDataForKey(dataOf(big), KSTR("k"));
            results[1] = m_store->setDataForKey(dataOf(big), KSTR("legacy name"));
        }
        // The few bytes fit into the pipe's buffer, so the child can finish before the parent
        // reads.
        ssize_t ignored = ::write(ends[1], results, sizeof results);
        (void)ignored;
        ::_exit(0);
    }
    ::close(ends[1]);
    // The parent has closed its own writing end by now. Should the child die early, read then
    // reports end of file instead of waiting forever, and the size check fails the test.
    KResult results[2] = {0, 0};
    const ssize_t got = ::read(ends[0], results, sizeof results);
    ::close(ends[0]);
    ::waitpid(pid, nullptr, 0);
    ASSERT_EQ(got, ssize_t(sizeof results));
    if (results[0] == 1)
        GTEST_SKIP() << "no file-size limit";
    EXPECT_LT(results[0], 0);
    EXPECT_LT(results[1], 0);
    EXPECT_EQ(bytesOf(m_store->dataForKey(KSTR("k"))), "old data");
    EXPECT_EQ(bytesOf(m_store->dataForKey(KSTR("legacy name"))), "old legacy data");
    // The strict name is still there: the move to "legacy name" must not happen when the new file
    // could not be completed. No partial file is left either.
    EXPECT_EQ(stored(), (std::vector<std::string>{"k", "legacy%20name"}));
}

TEST_F(KFileStorageTest, ModificationDateOfTheKeysFile) {
    EXPECT_FALSE(m_store->modificationDateForKey(KSTR("k")));
    ASSERT_EQ(m_store->setDataForKey(dataOf("x"), KSTR("k")), KResultOK);
    // utimes takes the access time first and the modification time second. They differ, so a date
    // built from the wrong one would show 1600000000.
    const struct timeval times[2] = {{1600000000, 0}, {1700000000, 0}};
    ASSERT_EQ(::utimes(storePath("k").c_str(), times), 0);
    KSmartPtr<KDate> date = m_store->modificationDateForKey(KSTR("k"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSince1970(), 1700000000.0);

    // The date is looked up like the data: with no plain file, the strict one supplies it.
    ASSERT_TRUE(m_dir.write("store/a%2fb%20c", "strict"));
    ASSERT_EQ(::utimes(storePath("a%2fb%20c").c_str(), times), 0);
    date = m_store->modificationDateForKey(KSTR("a/b c"));
    ASSERT_TRUE(date);
    EXPECT_EQ(date->timeIntervalSince1970(), 1700000000.0);
}

}  // namespace
