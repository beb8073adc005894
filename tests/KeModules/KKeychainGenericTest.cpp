// The keychain file: items survive a new start, payloads never lie in the file in the clear,
// backups rotate and stand in for a corrupt file, files are this user's only, older files stay
// readable, and a keychain that is not open refuses writes.
#include "KKeychainGeneric.h"
#include "../KeFoundation/TemporaryDirectory.h"
#include "KKeychainKeyWrap.h"
#include "LogRecorder.h"
#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KAESCryptorECB.h"
#include "serialization/KPropertyList.h"
#include "serialization/KPropertyListWriter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A null payload becomes the text "<null>", so a lookup that finds nothing shows up as a readable
// mismatch in EXPECT_EQ rather than a null dereference. An empty payload stays distinct from it,
// as "".
std::string textOf(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "<null>";
}
KSmartPtr<KData> bytes(const std::string& text) { return KData::dataWithBytes(text.data(), text.size()); }
// Binary mode keeps the bytes as they lie on disk. A file that cannot be opened reads as empty
// text, so a check that something is absent from a file also needs proof that the file exists.
std::string fileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The test of the older file form also encrypts its hand-made payload with these bytes, so they
// have to stay the key that Files::open passes.
const uint8_t kFileKey[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12, 13, 14, 15, 16};

// One directory holding one keychain's files. Each open() builds a new keychain object over the
// same two paths, so a second call stands for a new program start: it knows only what the first
// object wrote to disk. A test that needs an untouched keychain makes another Files.
struct Files {
    TemporaryDirectory dir;
    // The keychain is returned even when opening failed, because several tests go on to check how
    // a closed one answers. Callers that care about the outcome pass result; withInfo = false
    // opens without a path for the info file, which holds the data key.
    KSmartPtr<KKeychainGeneric> open(KResult* result = nullptr, bool withInfo = true) {
        KSmartPtr<KKeychainGeneric> keychain = kNew<KKeychainGeneric>();
        // The raw pointer taken from the temporary path stays valid during the call, since
        // temporaries live until the end of the full expression. Moving the conditional into a
        // variable of its own would leave that pointer dangling.
        KResult opened = keychain->setKeychainFilePath(dir.kpath("keychain.plist"), KData::dataWithBytes(kFileKey, 16),
                                                       withInfo ? dir.kpath("keychaininfo.plist").get() : nullptr);
        if (result)
            *result = opened;
        return keychain;
    }
    std::string path(const std::string& name) const { return dir.path(name); }
};

}  // namespace

// Writes one item by service and one by account, checks the files, then reads both back through a
// second object. A third object with a different file key shows that the item list and the
// payloads are guarded separately.
TEST(KKeychainGeneric, ItemsSurviveANewStartAndThePayloadIsNeverInTheFile) {
    Files files;
    // Starts non-zero so that the 0 checked below can only come from opening.
    KResult result = 1;
    KSmartPtr<KKeychainGeneric> keychain = files.open(&result);
    ASSERT_EQ(result, 0);
    KSmartPtr<KMutableDictionary> attributes = KMutableDictionary::dictionary();
    attributes->setObjectForKey(KSTR("Velmora Computer: x"), KSTR("label"));
    attributes->setObjectForKey(KSTR("ann"), KSTR("account"));
    ASSERT_EQ(keychain->setGenericPasswordForService(KSTR("uid"), attributes, bytes("p4ssw0rd-secret")), 0);
    ASSERT_EQ(keychain->setGenericPassword(bytes("token-value"), KSTR("gsauth")), 0);
    EXPECT_EQ(fileText(files.path("keychain.plist")).find("p4ssw0rd-secret"), std::string::npos);
    for (const char* name : {"keychain.plist", "keychaininfo.plist"}) {
        struct stat info;
        // Also proves that both files exist, which the text search above cannot tell.
        ASSERT_EQ(stat(files.path(name).c_str(), &info), 0);
        // The mask drops the file type bits and keeps the permissions: a regular file's mode
        // 0100600 & 0777 gives 0600, read and write for the owner and nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
    }

    KSmartPtr<KKeychainGeneric> again = files.open(&result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(textOf(again->genericPasswordForService(KSTR("uid")).get()), "p4ssw0rd-secret");
    EXPECT_EQ(textOf(again->genericPasswordForAccount(KSTR("gsauth")).get()), "token-value");
    KSmartPtr<KDictionary> found = again->genericPasswordAttributesForService(KSTR("uid"));
    ASSERT_TRUE(found);
    // Attributes describe an item without handing out its payload; the payload comes only from the
    // password lookups.
    EXPECT_FALSE(found->objectForKey(KSTR("data")));
    EXPECT_EQ(std::string(found->stringForKey(KSTR("label"))->UTF8String()), "Velmora Computer: x");
    // Another file key opens the items but not the payloads' key.
    KSmartPtr<KKeychainGeneric> stranger = kNew<KKeychainGeneric>();
    const uint8_t other[16] = {0};
    // The result 0 speaks for the item list alone. Whether payloads can be used is told by
    // hasDataKey(): without the data key a read of an encrypted payload gives null and a write
    // gives KResultNoPermission.
    EXPECT_EQ(stranger->setKeychainFilePath(files.dir.kpath("keychain.plist"), KData::dataWithBytes(other, 16),
                                            files.dir.kpath("keychaininfo.plist")),
              0);
    EXPECT_FALSE(stranger->hasDataKey());
    EXPECT_FALSE(stranger->genericPasswordForService(KSTR("uid")));
    EXPECT_EQ(stranger->setGenericPassword(bytes("x"), KSTR("y")), KResultNoPermission);
}

// Covers the length of the backup chain, the search through it for a file that can be read, and
// the same fallback for the info file.
TEST(KKeychainGeneric, SavesRotateFiveGenerationsAndABackupStandsInForACorruptFile) {
    Files files;
    KSmartPtr<KKeychainGeneric> keychain = files.open();
    // Six saves are the fewest that can show the limit of five files. Afterwards the main file
    // holds v5, ".1" v4, ".2" v3, ".3" v2 and ".4" v1, while v0 has dropped off the end; with five
    // saves a ".5" could not appear in any case.
    for (int i = 0; i < 6; i++)
        ASSERT_EQ(keychain->setGenericPassword(bytes("v" + std::to_string(i)), KSTR("n")), 0);
    for (const char* name :
         {"keychain.plist", "keychain.plist.1", "keychain.plist.2", "keychain.plist.3", "keychain.plist.4"})
        EXPECT_TRUE(exists(files.path(name))) << name;
    EXPECT_FALSE(exists(files.path("keychain.plist.5")));
    // The unnamed stream is closed at the end of the statement, so the damage is on disk before
    // the next open reads the file.
    std::ofstream(files.path("keychain.plist"), std::ios::trunc) << "garbage";
    // Damaging the first backup as well forces the search past it. If it stopped at ".1", the test
    // could not tell a walk through the generations from a single retry.
    std::ofstream(files.path("keychain.plist.1"), std::ios::trunc) << "";
    KSmartPtr<KKeychainGeneric> restored = files.open();
    // ".2" holds the fourth save.
    EXPECT_EQ(textOf(restored->genericPasswordForAccount(KSTR("n")).get()), "v3");
    // The data key's file has its generations too: a damaged one gives way to its backup.
    ASSERT_EQ(restored->changePassword(nullptr), 0);
    // Changing from no password to no password keeps the data key but saves the info file anew,
    // which moves the earlier one to ".1". That backup therefore still opens the payloads once the
    // current file is damaged.
    std::ofstream(files.path("keychaininfo.plist"), std::ios::trunc) << "garbage";
    KSmartPtr<KKeychainGeneric> again = files.open();
    EXPECT_EQ(textOf(again->genericPasswordForAccount(KSTR("n")).get()), "v3");
}

// Here the current files are missing rather than corrupt. A missing main file must not be taken
// for a brand-new keychain while a backup exists: that would hide the items, and a fresh data key
// could not open their payloads.
TEST(KKeychainGeneric, ASaveCutShortBetweenItsRenamesLosesNeitherTheItemsNorTheDataKey) {
    Files files;
    KSmartPtr<KKeychainGeneric> keychain = files.open();
    ASSERT_EQ(keychain->setGenericPassword(bytes("v0"), KSTR("n")), 0);
    // The second save is what pushes v0 into "keychain.plist.1". With a single save there would be
    // no backup to fall back on after the unlink.
    ASSERT_EQ(keychain->setGenericPassword(bytes("v1"), KSTR("n")), 0);
    ASSERT_EQ(keychain->changePassword(nullptr), 0);
    // What such a save leaves: the previous contents under ".1", nothing under the name itself.
    ASSERT_EQ(unlink(files.path("keychain.plist").c_str()), 0);
    ASSERT_EQ(unlink(files.path("keychaininfo.plist").c_str()), 0);

    KResult result = 1;
    KSmartPtr<KKeychainGeneric> again = files.open(&result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(again->hasDataKey());
    // v1 lay only in the file that was removed, so the newest surviving generation is the one with
    // v0.
    EXPECT_EQ(textOf(again->genericPasswordForAccount(KSTR("n")).get()), "v0");
    // Recovery has to leave the keychain writable too. The new value is read through another open,
    // so it must have reached the disk under the recovered data key.
    ASSERT_EQ(again->setGenericPassword(bytes("v2"), KSTR("n")), 0);
    EXPECT_EQ(textOf(files.open()->genericPasswordForAccount(KSTR("n")).get()), "v2");
}

// Falling back to a backup is right for a damaged info file but not for one that is intact and
// merely newer. Opening must fail instead of using ".1", although that generation exists and would
// work.
TEST(KKeychainGeneric, AnInfoFileOfANewerVersionIsNotReadNorReplacedByAnOlderGeneration) {
    Files files;
    KSmartPtr<KKeychainGeneric> keychain = files.open();
    ASSERT_EQ(keychain->setGenericPassword(bytes("kept"), KSTR("n")), 0);
    // A second generation of the info file, then a newer program's info file on top.
    ASSERT_EQ(keychain->changePassword(nullptr), 0);
    // Without this backup the test would prove nothing, as there would be no older generation to
    // be wrongly chosen.
    ASSERT_TRUE(exists(files.path("keychaininfo.plist.1")));
    KSmartPtr<KMutableDictionary> newer = KMutableDictionary::dictionary();
    // Version 3 is the one refused; a hand-made info file with version 2 opens in the password
    // test below.
    newer->setObjectForKey(KNumber::numberWithInt(3), KSTR("version"));
    newer->setObjectForKey(KSTR("aes256"), KSTR("keytype"));
    newer->setObjectForKey(bytes(std::string(48, 'x')), KSTR("secret"));
    ASSERT_EQ(KPropertyListWriter::writeToFile(newer, files.dir.kpath("keychaininfo.plist")), 0);
    // Taken before the keychain is opened and compared at the end, after the refused write, so it
    // covers both steps: neither may rewrite or rotate the newer file.
    const std::string written = fileText(files.path("keychaininfo.plist"));

    KResult result = 0;
    KSmartPtr<KKeychainGeneric> older = files.open(&result);
    EXPECT_EQ(result, KResultFail);
    EXPECT_FALSE(older->hasDataKey());
    EXPECT_FALSE(older->genericPasswordForAccount(KSTR("n")));
    EXPECT_EQ(older->setGenericPassword(bytes("x"), KSTR("y")), KResultNoPermission);
    EXPECT_EQ(fileText(files.path("keychaininfo.plist")), written);
}

// Three ways of not being open: a corrupt file without backups, no path for the info file, and an
// object that was never given any path. Each must answer a write with KResultNoPermission.
TEST(KKeychainGeneric, AKeychainThatDidNotOpenRefusesEveryWrite) {
    Files files;
    std::ofstream(files.path("keychain.plist")) << "not a property list";
    KResult result = 0;
    KSmartPtr<KKeychainGeneric> corrupt = files.open(&result);
    EXPECT_NE(result, 0);
    EXPECT_FALSE(corrupt->isWritable());
    EXPECT_EQ(corrupt->setGenericPassword(bytes("x"), KSTR("y")), KResultNoPermission);
    EXPECT_EQ(corrupt->deleteGenericPasswordForAccount(KSTR("y")), KResultNoPermission);
    // Checked after the refused save and the refused delete, so it shows that neither replaced the
    // unreadable file with a new item list.
    EXPECT_EQ(fileText(files.path("keychain.plist")), "not a property list");

    // A separate directory, so the corrupt file above cannot be the reason for the refusal.
    Files noInfo;
    KSmartPtr<KKeychainGeneric> withoutInfo = noInfo.open(&result, false);
    EXPECT_EQ(withoutInfo->setGenericPassword(bytes("x"), KSTR("y")), KResultNoPermission);
    KSmartPtr<KKeychainGeneric> fresh = kNew<KKeychainGeneric>();
    EXPECT_EQ(fresh->setGenericPassword(bytes("x"), KSTR("y")), KResultNoPermission);
}

// Builds an item file by hand in the older form, with one encrypted and one clear payload, and
// reads it through the current interface. The names and byte layout used here stand for files
// already on disk, so they must not follow later changes of the writer.
TEST(KKeychainGeneric, FilesOfTheOlderFormStayReadable) {
    Files files;
    // Older attribute names, a clear payload and a payload of the older format.
    KSmartPtr<KAESCryptorECB> aes = KAESCryptorECB::cryptorWithKey(kFileKey, 128);
    std::string clear = "legacy secret!";
    // AES works on whole blocks of 16 bytes. The 14 characters of the text are followed by two
    // zero bytes, and the stored length tells the reader where to cut them off again.
    std::string block(16, '\0');
    block.replace(0, clear.size(), clear);
    // Four bytes of length followed by one encrypted block: 4 + 16 = 20.
    uint8_t sealed[20];
    // The length is stored XORed with this constant, lowest byte first. For 14 (0x0e) the result
    // is 0x5a3c96ef, so the record begins with the bytes ef 96 3c 5a. The reader has to use the
    // same constant and byte order.
    const uint32_t length = uint32_t(clear.size()) ^ 0x5a3c96e1u;
    for (int i = 0; i < 4; i++)
        sealed[i] = uint8_t(length >> (8 * i));
    ASSERT_EQ(aes->encryptBytes(block.data(), 16, sealed + 4), 0);
    KSmartPtr<KMutableArray> items = KMutableArray::array();
    KSmartPtr<KMutableDictionary> old = KMutableDictionary::dictionary();
    old->setObjectForKey(KSTR("kKKeychainGenericClassGenericPassword"), KSTR("kKKeychainGenericClass"));
    old->setObjectForKey(KSTR("old-service"), KSTR("kKKeychainGenericService"));
    old->setObjectForKey(KSTR("Velmora Old"), KSTR("KKeychainAttrLabel"));
    old->setObjectForKey(KData::dataWithBytes(sealed, sizeof sealed), KSTR("kKKeychainGenericData"));
    // This flag is what sends the payload through decryption. The second item has no such flag,
    // and its payload is returned as it stands.
    old->setObjectForKey(KNumber::trueNumber(), KSTR("kKKeychainGenericIsEncrypted"));
    items->addObject(old);
    KSmartPtr<KMutableDictionary> plain = KMutableDictionary::dictionary();
    plain->setObjectForKey(KSTR("kKKeychainGenericClassGenericPassword"), KSTR("kKKeychainGenericClass"));
    plain->setObjectForKey(KSTR("plain"), KSTR("kKKeychainGenericService"));
    plain->setObjectForKey(KSTR("bob"), KSTR("KKeychainAttrAccount"));
    plain->setObjectForKey(bytes("in the clear"), KSTR("kKKeychainGenericData"));
    items->addObject(plain);
    ASSERT_EQ(KPropertyListWriter::writeToFile(items, files.dir.kpath("keychain.plist")), 0);

    // The directory has no info file yet. The save further down succeeds all the same, so by then
    // the keychain has made itself a data key.
    KSmartPtr<KKeychainGeneric> keychain = files.open();
    EXPECT_EQ(textOf(keychain->genericPasswordForService(KSTR("old-service")).get()), "legacy secret!");
    EXPECT_EQ(textOf(keychain->genericPasswordForService(KSTR("plain")).get()), "in the clear");
    // The query uses the name "label" while the file says "KKeychainAttrLabel", so a match proves
    // that older names are translated on reading. The lookup by account below does the same for
    // "KKeychainAttrAccount".
    KSmartPtr<KMutableDictionary> byLabel = KMutableDictionary::dictionary();
    byLabel->setObjectForKey(KSTR("Velmora Old"), KSTR("label"));
    KSmartPtr<KDictionary> found;
    EXPECT_EQ(keychain->copyItemAttributes(byLabel, found), 0);
    EXPECT_TRUE(keychain->genericPasswordForAccount(KSTR("bob")));
    // Rewritten, the clear payload is encrypted under the data key.
    KSmartPtr<KMutableDictionary> again = KMutableDictionary::dictionary();
    again->setObjectForKey(KSTR("bob"), KSTR("account"));
    ASSERT_EQ(keychain->setGenericPasswordForService(KSTR("plain"), again, bytes("in the clear")), 0);
    EXPECT_EQ(fileText(files.path("keychain.plist")).find("in the clear"), std::string::npos);
}

// Reads a hand-made file with an attribute and a class the keychain does not know. Such entries
// must not reach the caller under their file names, and each must leave a line in the log.
TEST(KKeychainGeneric, AttributesLeaveOutAndLogWhatHasNoNameOutsideTheFile) {
    Files files;
    KSmartPtr<KMutableArray> items = KMutableArray::array();
    KSmartPtr<KMutableDictionary> item = KMutableDictionary::dictionary();
    item->setObjectForKey(KSTR("kKKeychainGenericClassGenericPassword"), KSTR("kKKeychainGenericClass"));
    item->setObjectForKey(KSTR("svc"), KSTR("kKKeychainGenericService"));
    item->setObjectForKey(bytes("in the clear"), KSTR("kKKeychainGenericData"));
    item->setObjectForKey(KSTR("from a newer version"), KSTR("kKKeychainGenericColour"));
    items->addObject(item);
    KSmartPtr<KMutableDictionary> other = KMutableDictionary::dictionary();
    // The item itself is kept and counted although its class is unknown; only the class value is
    // left out of the attributes handed to the caller.
    other->setObjectForKey(KSTR("kKKeychainGenericClassInternetPassword"), KSTR("kKKeychainGenericClass"));
    other->setObjectForKey(KSTR("svc2"), KSTR("kKKeychainGenericService"));
    items->addObject(other);
    ASSERT_EQ(KPropertyListWriter::writeToFile(items, files.dir.kpath("keychain.plist")), 0);

    // A file key the keychain cannot take leaves it closed, its items still readable.
    KSmartPtr<KKeychainGeneric> shortKey = kNew<KKeychainGeneric>();
    // The key is one byte short of the 16 that the other tests use. The clear payload can still be
    // read since it needs no data key, whereas writing would need one.
    EXPECT_EQ(shortKey->setKeychainFilePath(files.dir.kpath("keychain.plist"), KData::dataWithBytes(kFileKey, 15),
                                            files.dir.kpath("keychaininfo.plist")),
              KResultFail);
    EXPECT_EQ(textOf(shortKey->genericPasswordForService(KSTR("svc")).get()), "in the clear");
    EXPECT_FALSE(shortKey->isWritable());

    KSmartPtr<KKeychainGeneric> keychain = files.open();
    LogRecorder& log = programLog();
    // Adds a third item, this time with an encrypted payload. The two hand-made ones carry no
    // encryption flag, so this save is what puts one into the list.
    ASSERT_EQ(keychain->setGenericPassword(bytes("secret"), KSTR("ann")), 0);
    KSmartPtr<KArray> found;
    ASSERT_EQ(keychain->copyAllItemAttributes(nullptr, found), 0);
    ASSERT_EQ(found->count(), 3u);
    // Collects the keys of all items into one text, with "| " after each item. The searches below
    // therefore ask whether a name occurs in any item, not in which one.
    std::string names;
    for (uint64_t i = 0; i < found->count(); i++) {
        KDictionary* attributes = kQueryClass<KDictionary>(found->objectPointerAtIndex(i));
        ASSERT_TRUE(attributes);
        KDictionaryIterator keys(attributes, true);
        while (KSmartPtr<KObject> name = keys.next())
            names += std::string(kQueryClass<KString>(name)->UTF8String()) + " ";
        names += "| ";
    }
    // The class of another kind is left out, the payload and its encryption flag too.
    EXPECT_NE(names.find("class"), std::string::npos);
    EXPECT_EQ(names.find("data"), std::string::npos) << names;
    // Names in the file start with this prefix, so finding it here would mean that one was passed
    // on untranslated.
    EXPECT_EQ(names.find("kKKeychainGeneric"), std::string::npos) << names;
    const std::string text = log.text();
    EXPECT_NE(text.find("Unknown attribute kKKeychainGenericColour"), std::string::npos);
    // This line stems from the item saved above. Its encryption flag has no outside name and is
    // treated like any other unknown attribute.
    EXPECT_NE(text.find("Unknown attribute kKKeychainGenericIsEncrypted2"), std::string::npos);
    EXPECT_NE(text.find("Unknown class attribute value kKKeychainGenericClassInternetPassword"), std::string::npos);
}

// Follows one keychain from setting a password through unlocking to removing it, then unlocks an
// info file made with the older derivation and checks that it has been rewritten.
TEST(KKeychainGeneric, APasswordKeyIsSaltedAndTheOlderDerivationIsReplacedAtUnlock) {
    Files files;
    KSmartPtr<KKeychainGeneric> keychain = files.open();
    ASSERT_EQ(keychain->setGenericPassword(bytes("guarded"), KSTR("n")), 0);
    ASSERT_EQ(keychain->changePassword(KSTR("pw")), 0);
    EXPECT_TRUE(keychain->isPasswordProtected());
    KSmartPtr<KObject> info = KPropertyList::propertyListWithContentsOfFile(files.dir.kpath("keychaininfo.plist"));
    // record is a raw pointer into the object that info holds, so info has to stay alive as long
    // as record is used.
    KDictionary* record = kQueryClass<KDictionary>(info.get());
    ASSERT_TRUE(record);
    EXPECT_GE(record->intForKey(KSTR("iterations")), KKeychainKeyWrap::kIterations);
    EXPECT_EQ(record->objectOfClassForKey<KData>(KSTR("salt"))->length(), KKeychainKeyWrap::kSaltLength);

    KSmartPtr<KKeychainGeneric> locked = files.open();
    EXPECT_FALSE(locked->hasDataKey());
    // The failed attempt comes first on purpose: a wrong password must leave the object in a state
    // where the right one still works.
    EXPECT_NE(locked->unlockWithPassword(KSTR("wrong")), 0);
    ASSERT_EQ(locked->unlockWithPassword(KSTR("pw")), 0);
    EXPECT_EQ(textOf(locked->genericPasswordForAccount(KSTR("n")).get()), "guarded");
    // Taking the password away needs the data key, hence the unlock before it. The info file is
    // then wrapped so that the file key alone opens it, and a new start has the data key at once.
    ASSERT_EQ(locked->changePassword(nullptr), 0);
    EXPECT_FALSE(locked->isPasswordProtected());
    EXPECT_TRUE(files.open()->hasDataKey());

    // An info file wrapped under the older derivation (fixed salt, few rounds) still opens.
    std::vector<uint8_t> dataKey = KKeychainKeyWrap::newKey();
    KSmartPtr<KData> wrapped = KKeychainKeyWrap::wrap(dataKey, KKeychainKeyWrap::deriveLegacy(KSTR("old pw")));
    // The record has neither "salt" nor "iterations", which the current form stores as checked
    // above.
    KSmartPtr<KMutableDictionary> oldInfo = KMutableDictionary::dictionary();
    oldInfo->setObjectForKey(KNumber::numberWithInt(2), KSTR("version"));
    oldInfo->setObjectForKey(KSTR("aes256"), KSTR("keytype"));
    oldInfo->setObjectForKey(wrapped, KSTR("secret"));
    // A directory of its own, because the first one already holds an info file and its backups.
    Files older;
    ASSERT_EQ(KPropertyListWriter::writeToFile(oldInfo, older.dir.kpath("keychaininfo.plist")), 0);
    KSmartPtr<KKeychainGeneric> upgraded = older.open();
    ASSERT_EQ(upgraded->unlockWithPassword(KSTR("old pw")), 0);
    KSmartPtr<KObject> rewritten = KPropertyList::propertyListWithContentsOfFile(older.dir.kpath("keychaininfo.plist"));
    // The iteration count was not in the hand-made record, so finding it shows that unlocking
    // wrapped the data key again under the current derivation and saved it.
    EXPECT_GE(kQueryClass<KDictionary>(rewritten.get())->intForKey(KSTR("iterations")), KKeychainKeyWrap::kIterations);
}

// Tests the primitives without files: wrapping a key, refusing damaged or foreign records, and
// sealing payloads of several lengths.
TEST(KKeychainKeyWrap, WrappedKeysAndPayloadsOpenOnlyUnderTheirKeyAndRefuseShortRecords) {
    std::vector<uint8_t> dataKey = KKeychainKeyWrap::newKey();
    std::vector<uint8_t> kek = KKeychainKeyWrap::newKey();
    KSmartPtr<KData> wrapped = KKeychainKeyWrap::wrap(dataKey, kek);
    ASSERT_TRUE(wrapped);
    // The record is encrypted in whole AES blocks, so its length must be a multiple of 16.
    EXPECT_EQ(wrapped->length() % 16, 0u);
    std::vector<uint8_t> out;
    EXPECT_EQ(KKeychainKeyWrap::unwrap(wrapped, kek, out), 0);
    EXPECT_EQ(out, dataKey);
    // Under another key, cut short, or with a key of the wrong length, the record is malformed;
    // without one there is nothing to unwrap.
    EXPECT_EQ(KKeychainKeyWrap::unwrap(wrapped, KKeychainKeyWrap::newKey(), out), KResultKeyUnwrapMalformed);
    // Keeps only the first block, which is a whole number of blocks but too short to hold the key.
    EXPECT_EQ(KKeychainKeyWrap::unwrap(KData::dataWithBytes(wrapped->bytes(), 16), kek, out),
              KResultKeyUnwrapMalformed);
    EXPECT_EQ(KKeychainKeyWrap::unwrap(nullptr, kek, out), KResultFail);
    // The check value, then a key of 16 bytes: refused as a key of the wrong length.
    std::vector<uint8_t> shortKey = {26};  // 13, zig-zag encoded
    const KSmartPtr<KData> check = KKeychainKeyWrap::checkValue();
    shortKey.insert(shortKey.end(), static_cast<const uint8_t*>(check->bytes()),
                    static_cast<const uint8_t*>(check->bytes()) + check->length());
    // Zig-zag encoding stores a non-negative n as 2n, so 16 becomes 32 just as 13 became 26 above.
    shortKey.push_back(32);  // 16, zig-zag encoded
    shortKey.insert(shortKey.end(), 16, 0x5a);
    // So far the record has 1 + 13 + 1 + 16 = 31 bytes; zeros fill it to 48, three whole blocks. A
    // 32-byte key in the same layout takes 47 bytes and also ends at 48, so the total length does
    // not give the short key away.
    shortKey.resize(48, 0);
    KAESCryptorECB::cryptorWithKey(kek.data(), 256)->encryptBytes(shortKey.data(), shortKey.size(), shortKey.data());
    // Remembers where the log ends now, so that a "Wrong key length" line from an earlier step
    // cannot satisfy the search below.
    const size_t logged = programLog().text().size();
    // out may still hold the key unwrapped earlier. Emptied first, it shows afterwards that a
    // refused record stores nothing in it.
    out.clear();
    EXPECT_EQ(KKeychainKeyWrap::unwrap(KData::dataWithBytes(shortKey.data(), shortKey.size()), kek, out),
              KResultKeyUnwrapMalformed);
    EXPECT_TRUE(out.empty());
    EXPECT_NE(programLog().text().find("Wrong key length", logged), std::string::npos);

    // The lengths 0, 1 and 15 stay below one AES block and 40 runs over two, so each needs padding
    // that must be gone after decryption. The empty payload has to come back as empty data, not as
    // null.
    for (const std::string& text : {std::string(), std::string("a"), std::string(15, 'b'), std::string(40, 'c')}) {
        KSmartPtr<KData> sealed = KKeychainKeyWrap::encryptPayload(bytes(text), dataKey);
        ASSERT_TRUE(sealed);
        KSmartPtr<KData> opened;
        EXPECT_EQ(KKeychainKeyWrap::decryptPayload(sealed, dataKey, opened), 0);
        EXPECT_EQ(textOf(opened.get()), text);
    }
    // A length that runs past the bytes.
    KSmartPtr<KData> sealed = KKeychainKeyWrap::encryptPayload(bytes(std::string(40, 'c')), dataKey);
    // The sealed record states a length of 40, but only its first 16 bytes are handed over.
    // Decryption must compare the two before reading on.
    KSmartPtr<KData> cut = KData::dataWithBytes(sealed->bytes(), 16);
    KSmartPtr<KData> opened;
    EXPECT_EQ(KKeychainKeyWrap::decryptPayload(cut, dataKey, opened), KResultInsufficientData);
    EXPECT_TRUE(KKeychainKeyWrap::derive(KSTR(""), KKeychainKeyWrap::newSalt(), 1).empty());
}
