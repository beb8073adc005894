// The layout tables against the system's keyboard layout data: every row must type its character
// on that layout, and every character the layout has must be reachable through the keymap.
#include "ModelTestSupport.h"
#include "TestPaths.h"

#include "connection/VLKeymap.h"
#include "core/KArray.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include "TestSkips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string hexOf(const std::string& bytes) {
    std::string out;
    char hex[4];
    for (unsigned char b : bytes) {
        snprintf(hex, sizeof hex, "%02x", b);
        out += hex;
    }
    return out;
}

std::string chordText(KArray* chord) {
    std::string out;
    char hex[16];
    for (uint64_t i = 0; i < chord->count(); i++) {
        KNumber* number = kQueryClass<KNumber>(chord->objectPointerAtIndex(i));
        snprintf(hex, sizeof hex, "%s%x", i ? " " : "", number ? number->intValue() : 0);
        out += hex;
    }
    return out;
}

// One line per entry, as the checker reads it: layout, name (UTF-8 hex), S or L, chords.
std::string dumpLayouts(VLKeymap* keymap) {
    std::string text;
    for (const VLKeymapLayoutTable* layout = kVLKeymapLayoutTables; layout->name; layout++) {
        KSmartPtr<KDictionary> table = keymap->layoutKeymap(str(layout->name));
        if (!table)
            continue;
        KSmartPtr<KMutableArray> names = table->allKeys();
        for (uint64_t i = 0; i < names->count(); i++) {
            KString* name = kQueryClass<KString>(names->objectPointerAtIndex(i));
            KArray* value = kQueryClass<KArray>(table->objectForKey(name));
            if (!name || !value || value->count() == 0)
                continue;
            bool chords = kQueryClass<KArray>(value->objectPointerAtIndex(0)) != nullptr;
            std::string line =
                std::string(layout->name) + "\t" + hexOf(name->UTF8String()) + "\t" + (chords ? "L" : "S") + "\t";
            if (chords) {
                for (uint64_t c = 0; c < value->count(); c++)
                    line += (c ? ";" : "") + chordText(kQueryClass<KArray>(value->objectPointerAtIndex(c)));
            } else {
                line += chordText(value);
            }
            text += line + "\n";
        }
    }
    return text;
}

bool haveLayoutData() {
    struct stat info;
    return stat("/usr/share/X11/xkb/symbols", &info) == 0;
}

// Runs the checker over a dump; answers its exit status (-1 when it did not run) and its output.
int runChecker(const std::string& dump, std::string& output) {
    const std::string script = std::string(testpaths::dataDirectory()) + "/../model/data/keymap_layouts_check.py";
    char path[] = "/tmp/velmora-keymaps-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return -1;
    bool written = write(fd, dump.data(), dump.size()) == static_cast<ssize_t>(dump.size());
    close(fd);
    FILE* pipe = written ? popen(("python3 '" + script + "' check '" + path + "' 2>&1").c_str(), "r") : nullptr;
    if (!pipe) {
        unlink(path);
        return -1;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    unlink(path);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(VLKeymapLayouts, EveryRowTypesItsCharacterOnTheSystemLayout) {
    if (!haveLayoutData())
        SKIP_OR_FAIL_IN_CI() << "no XKB layout data in /usr/share/X11/xkb (Debian package xkb-data)";
    KSmartPtr<VLKeymap> keymap = kNew<VLKeymap>();
    std::string dump = dumpLayouts(keymap);
    ASSERT_FALSE(dump.empty());
    std::string output;
    int status = runChecker(dump, output);
    if (status == 77)
        SKIP_OR_FAIL_IN_CI() << output;
    EXPECT_EQ(0, status) << output;
}

// The checker itself must notice a row that types another character, a character no row reaches
// and a changed row the keymap's users rely on.
TEST(VLKeymapLayouts, TheCheckerFindsWrongAndMissingRows) {
    if (!haveLayoutData())
        SKIP_OR_FAIL_IN_CI() << "no XKB layout data in /usr/share/X11/xkb (Debian package xkb-data)";
    KSmartPtr<VLKeymap> keymap = kNew<VLKeymap>();
    const std::string dump = dumpLayouts(keymap);
    struct Case {
        const char* what;
        std::string from;  // a line of the dump to change ("" appends `to`)
        std::string to;
        const char* expected;
    };
    const std::string oUmlaut = hexOf("\xc3\xb6");  // on German keyboards the key right of L
    const Case cases[] = {
        {"wrong key", "de_DE_mac\t" + oUmlaut + "\tS\t3b\n", "de_DE_mac\t" + oUmlaut + "\tS\t27\n", "types"},
        {"missing row", "de_DE_mac\t" + oUmlaut + "\tS\t3b\n", "", "no row types it"},
        {"fixed row changed", "tr_TR\t" + hexOf("\xc4\x9f") + "\tS\t65\n", "tr_TR\t" + hexOf("\xc4\x9f") + "\tS\t71\n",
         "fixed row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string changed = dump;
        size_t at = changed.find(c.from);
        ASSERT_NE(std::string::npos, at);
        changed.replace(at, c.from.size(), c.to);
        std::string output;
        int status = runChecker(changed, output);
        if (status == 77)
            SKIP_OR_FAIL_IN_CI() << output;
        EXPECT_EQ(1, status) << output;
        EXPECT_NE(std::string::npos, output.find(c.expected)) << output;
    }
}
