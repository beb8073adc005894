/*
 * Checks that a score falls into the right band with the right label, that the estimator ranks
 * weak passwords below a random one, and that the label goes through Qt's translation. Scores and
 * labels are tested apart: the band and label tests pass in plain numbers, so they do not depend
 * on what the estimator returns.
 */
#include "system/KPasswordStrength.h"
#include "core/KString.h"

#include "../QtTestApplication.h"

#include <gtest/gtest.h>

#include <QTranslator>

#include <cstdint>
#include <string>

namespace {

// A null string becomes the visible text "<null>", so a missing label fails the comparison instead
// of crashing the test.
std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }

TEST(KPasswordStrength, BandEdges) {
    struct Row {
        double score;
        int64_t band;
        const char* label;
    };
    // The band is named by its exclusive upper limit: 27.999999 still gives 28, while 28.0 already
    // gives 35. The last band has no limit and answers INT64_MAX.
    const Row rows[] = {
        {0, 28, "very weak"},
        {27.9, 28, "very weak"},
        {27.999999, 28, "very weak"},
        {28.0, 35, "weak"},
        {34.99, 35, "weak"},
        {35.0, 59, "normal"},
        {58.9, 59, "normal"},
        {59.0, 127, "strong"},
        {126.9, 127, "strong"},
        {127.0, INT64_MAX, "very strong"},
        {1000, INT64_MAX, "very strong"},
    };
    testApplication();
    for (const Row& row : rows) {
        EXPECT_EQ(passwordStrengthBand(row.score), row.band) << row.score;
        EXPECT_EQ(text(passwordStrengthText(row.score)), row.label) << row.score;
    }
}

TEST(KPasswordStrength, EstimatesFromZxcvbn) {
    double repeated = passwordStrengthScore(KSTR("aaaaaaaaaaaa"));
    double word = passwordStrengthScore(KSTR("password1234"));
    double random = passwordStrengthScore(KSTR("q7#Vz!m2Lx9@"));
    EXPECT_LT(repeated, random);
    EXPECT_LT(word, random);
    // The random password scores above 59, so its band is 127 or higher, and the word with digits
    // has to land in a lower one.
    EXPECT_LT(passwordStrengthBand(word), passwordStrengthBand(random));
    EXPECT_GT(random, 59.0);
    EXPECT_EQ(passwordStrengthScore(KSTR("")), 0.0);
    EXPECT_EQ(passwordStrengthScore(nullptr), 0.0);
    // UTF-8 text is rated as it is, without trouble.
    EXPECT_GT(passwordStrengthScore(KString::stringWithUTF8String("\xC3\xA4\xC3\xB6\xC3\xBC-Stra\xC3\x9F"
                                                                  "e-9")),
              0.0);
}

// With a translation loaded the label comes back translated (context "klocalize", source text
// alone).
class OneTranslation : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) == "klocalize" && QByteArray(source) == "weak")
            return QStringLiteral("schwach");
        // A null QString tells Qt that this translator has no entry, so the source text is used.
        return QString();
    }
    // The base class answers true while no translation file is loaded, and this translator loads
    // none.
    bool isEmpty() const override { return false; }
};

TEST(KPasswordStrength, LabelIsTranslated) {
    testApplication();
    OneTranslation translation;
    QCoreApplication::installTranslator(&translation);
    EXPECT_EQ(text(passwordStrengthText(30)), "schwach");
    EXPECT_EQ(text(passwordStrengthText(40)), "normal");
    QCoreApplication::removeTranslator(&translation);
    // The same score gives the English label again, so the translation must be looked up on each
    // call and not kept from the first.
    EXPECT_EQ(text(passwordStrengthText(30)), "weak");
}

}  // namespace
