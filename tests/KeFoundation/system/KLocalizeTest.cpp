// Translation under the one context, and the string conversions to and from Qt.
#include "system/KLocalize.h"

#include "../QtTestApplication.h"
#include "core/KString.h"

#include <QTranslator>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Answers for the context "klocalize" only, and records what Qt was asked.
class RecordingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation, int n) const override {
        lastDisambiguation = disambiguation ? disambiguation : "";
        lastN = n;
        if (std::strcmp(context, "klocalize") == 0 && std::strcmp(sourceText, "Connect") == 0)
            return QString::fromUtf8("Verbinden");
        return QString();
    }
    mutable std::string lastDisambiguation;
    mutable int lastN = 0;
};

class TranslatorScope {
public:
    TranslatorScope() { testApplication()->installTranslator(&translator); }
    ~TranslatorScope() { QCoreApplication::removeTranslator(&translator); }
    RecordingTranslator translator;
};

std::string utf8(const KSmartPtr<KString>& s) { return s ? s->UTF8String() : "<null>"; }

}  // namespace

TEST(KLocalizeTest, TranslatesBySourceTextAloneUnderOneContext) {
    struct Case {
        const char* name;
        const char* source;
        const char* comment;
        const char* expected;
    };
    const Case cases[] = {
        {"translated", "Connect", "[qt] Init Dialog - button", "Verbinden"},
        {"comment never changes the result", "Connect", "[Qt] Server Settings - other", "Verbinden"},
        {"no translation gives the source", "Disconnect", "[qt] Init Dialog - button", "Disconnect"},
        {"null comment", "Connect", nullptr, "Verbinden"},
    };
    TranslatorScope scope;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(klocalize(c.source, c.comment)), c.expected);
        EXPECT_EQ(utf8(klocalizeWithComment(c.source, c.comment)), c.expected);
        EXPECT_EQ(utf8(klocalizeString(KString::stringWithUTF8String(c.source).get(), c.comment)), c.expected);
        EXPECT_EQ(klocalizeQString(c.source, c.comment).toStdString(), c.expected);
        // The comment is for translators; Qt never sees it.
        EXPECT_EQ(scope.translator.lastDisambiguation, "");
        EXPECT_EQ(scope.translator.lastN, -1);
    }
}

TEST(KLocalizeTest, NullSourceGivesNull) {
    EXPECT_FALSE(klocalize(nullptr, "comment"));
    EXPECT_FALSE(klocalizeWithComment(nullptr, "comment"));
    EXPECT_FALSE(klocalizeString(nullptr, "comment"));
    EXPECT_TRUE(klocalizeQString(nullptr, "comment").isNull());
}

TEST(KLocalizeTest, StringConversionsKeepEveryCodeUnit) {
    const std::vector<std::vector<uint16_t>> cases = {
        {},
        {'a', 'b', 'c'},
        {0x00e4, 0x65e5, 0x672c},
        {0xd83d, 0xde00},    // a surrogate pair
        {'x', 0xd800, 'y'},  // a lone surrogate
    };
    for (const std::vector<uint16_t>& units : cases) {
        QString q(reinterpret_cast<const QChar*>(units.data()), static_cast<int>(units.size()));
        KSmartPtr<KString> k = kStringFromQString(q);
        ASSERT_TRUE(k);
        ASSERT_EQ(k->length(), units.size());
        for (size_t i = 0; i < units.size(); i++)
            EXPECT_EQ(k->characterAtIndex(i), units[i]);
        EXPECT_EQ(qStringFromKString(k.get()), q);
    }
}
