#include "system/KDLL.h"
#include "core/KString.h"
#include "system/KDLLPosix.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace {

typedef double (*UnaryFunction)(double);

TEST(KDLL, LoadsALibraryAndFindsItsEntryPoints) {
    KSmartPtr<KDLL> library = KDLL::create();
    ASSERT_FALSE(library.isNull());
    EXPECT_NE(kQueryClass<KDLLPosix>(library), nullptr);
    ASSERT_EQ(library->load(KSTR("libm.so.6")), KResultOK);
    auto cosine = reinterpret_cast<UnaryFunction>(library->symbol(KSTR("cos")));
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(library->symbol(KSTR("no_such_entry_point")), nullptr);
    EXPECT_EQ(library->symbol(nullptr), nullptr);
}

TEST(KDLL, AMissingLibraryFailsAndTheNextNameMayStillLoad) {
    KSmartPtr<KDLL> library = KDLL::create();
    EXPECT_EQ(library->symbol(KSTR("cos")), nullptr) << "nothing loaded yet";
    EXPECT_EQ(library->load(KSTR("libvelmora-no-such-library.so.0")), KResultFail);
    EXPECT_EQ(library->symbol(KSTR("cos")), nullptr);
    EXPECT_EQ(library->load(KSTR("/no/such/dir/libm.so.6")), KResultFail);
    EXPECT_EQ(library->load(KSTR("libm.so.6")), KResultOK);
    EXPECT_NE(library->symbol(KSTR("sin")), nullptr);
}

TEST(KDLL, NoPathOpensTheProgramItself) {
    const KSmartPtr<KString> paths[] = {nullptr, KSTR("")};
    for (const KSmartPtr<KString>& path : paths) {
        KSmartPtr<KDLL> program = KDLL::create();
        ASSERT_EQ(program->load(path), KResultOK);
        // The C library came with the program.
        EXPECT_EQ(program->symbol(KSTR("strlen")), dlsym(RTLD_DEFAULT, "strlen"));
        EXPECT_NE(program->symbol(KSTR("strlen")), nullptr);
    }
}

TEST(KDLL, TheLibraryOutlivesTheObject) {
    UnaryFunction cosine;
    {
        KSmartPtr<KDLL> library = KDLL::create();
        ASSERT_EQ(library->load(KSTR("libm.so.6")), KResultOK);
        cosine = reinterpret_cast<UnaryFunction>(library->symbol(KSTR("cos")));
    }
    ASSERT_NE(cosine, nullptr);
    EXPECT_EQ(cosine(0.0), 1.0);
    EXPECT_NE(dlopen("libm.so.6", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}

TEST(KDLL, ALoadedLibraryKeepsItsSymbolsToItself) {
    // A library that the test program does not bring along, with an entry point of its own.
    const struct {
        const char* library;
        const char* symbol;
    } candidates[] = {
        {"libbz2.so.1", "BZ2_bzlibVersion"},
        {"liblzma.so.5", "lzma_version_string"},
        {"libexpat.so.1", "XML_ExpatVersion"},
        {"libz.so.1", "zlibVersion"},
    };
    for (const auto& candidate : candidates) {
        if (dlopen(candidate.library, RTLD_LAZY | RTLD_NOLOAD) || dlsym(RTLD_DEFAULT, candidate.symbol))
            continue;
        KSmartPtr<KDLL> library = KDLL::create();
        if (library->load(KString::stringWithUTF8String(candidate.library)) != KResultOK)
            continue;
        SCOPED_TRACE(candidate.library);
        EXPECT_NE(library->symbol(KString::stringWithUTF8String(candidate.symbol)), nullptr);
        EXPECT_EQ(dlsym(RTLD_DEFAULT, candidate.symbol), nullptr) << "opened without global symbols";
        return;
    }
    GTEST_SKIP() << "no library here that the program has not loaded already";
}

}  // namespace
