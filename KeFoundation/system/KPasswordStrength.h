// The rating shown while the user types a new password: an entropy estimate in bits from
// zxcvbn and one of five grades.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

// zxcvbn's estimate of the password's UTF-8 text, without a user dictionary; 0 for null.
double passwordStrengthScore(KString* password);
// The first of 28, 35, 59 and 127 above the score, else INT64_MAX.
int64_t passwordStrengthBand(double score);
// "very weak", "weak", "normal", "strong" or "very strong", translated.
KSmartPtr<KString> passwordStrengthText(double score);
