/*
 * Grades a password by zxcvbn's entropy estimate: the score selects a band, and the band's upper
 * limit serves as the key to its label.
 */
#include "system/KPasswordStrength.h"

#include "core/KString.h"
#include "system/KLocalize.h"

#include <zxcvbn.h>

#include <cstdint>

double passwordStrengthScore(KString* password) {
    if (!password)
        return 0;
    return ZxcvbnMatch(password->UTF8String(), nullptr, nullptr);
}

int64_t passwordStrengthBand(double score) {
    // Limits are exclusive and tried in rising order: 27.9 gives 28, exactly 28 gives 35, and 127
    // or more passes them all.
    for (int64_t limit : {28, 35, 59, 127})
        if (double(limit) > score)
            return limit;
    return INT64_MAX;
}

KSmartPtr<KString> passwordStrengthText(double score) {
    const char* label;
    switch (passwordStrengthBand(score)) {
    case 28:
        label = "very weak";
        break;
    case 35:
        label = "weak";
        break;
    case 59:
        label = "normal";
        break;
    case 127:
        label = "strong";
        break;
    default:
        label = "very strong";
        break;
    }
    return klocalize(label, "[Common] Password strength");
}
