// The built-in tables behind KTimeZone: Windows zone definitions with their yearly rules, and
// CLDR's Windows-to-IANA pairs. KTimeZoneTables.cpp is generated (scripts/).
// They carry the data as tzdata and CLDR publish it now, so they hold more zones and pairs than
// the older tables did (zones made since, such as "Volgograd Standard Time", and their ids): the
// older zones keep their places, first in the look-up order, and the new ones follow them.
#pragma once

#include <cstdint>

namespace ktimezone {

// year, month, day of week (0 Sunday), day (in a transition: occurrence 1-4, 5 the last),
// hour, minute, second, milliseconds: the SYSTEMTIME layout.
struct RuleDate {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

struct RuleEntry {
    uint64_t end;    // ticks, inclusive
    uint64_t start;  // ticks, inclusive
    int32_t daylightDelta;
    RuleDate standardDate;
    RuleDate daylightDate;
};

struct ZoneEntry {
    const char* name;
    int32_t bias;  // UTC = local time + bias, in minutes
    int32_t daylightSaving;
    const char* displayName;
    const char* standardName;
    const char* daylightName;
    uint32_t firstRule;
    uint32_t ruleCount;
};

struct PairEntry {
    const char* windowsName;
    const char* ianaIDs;  // separated by single blanks
};

extern const RuleEntry kRules[];
extern const uint32_t kRuleCount;
extern const ZoneEntry kZones[];
extern const uint32_t kZoneCount;
extern const PairEntry kPairs[];
extern const uint32_t kPairCount;

}  // namespace ktimezone
