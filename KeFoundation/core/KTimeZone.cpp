/*
 * Finds the machine's IANA zone id, maps it to a Windows zone name and fills a time-zone record
 * from the built-in tables. KTimeZonePosix does this once, in its constructor: it reads the id,
 * looks for a pair row that lists it or one of its aliases, loads the matching zone entry with its
 * rules, and keeps the rule that covers the present moment. Later calls only copy that stored
 * state into the caller's record. KTimeZoneGeneric stands in when the class factory yields no
 * usable object, with default names and a bias set by its owner. Lookups scan the tables from the
 * front, so table order decides which match wins.
 */
#include "core/KTimeZone.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "core/KTimeZoneTables.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kModule = "KTimeZonePosix";
// Initial value of all three names in a KTimeZoneInformation; it stays in place when no zone entry
// matches.
const char* const kClientLocalTime = "Client Local Time";

// Ids that name one zone. Ids that lost their text after a '-' or '+' in older copies of this
// table are given in full ("W-SU", "NZ-CHAT", "Africa/Porto-Novo", "GB-Eire" ...). A long group is
// written as adjacent literals that make one string.
// NOLINTBEGIN(bugprone-suspicious-missing-comma)
const char* const kAliasGroups[] = {
    "Australia/Melbourne Australia/Victoria",
    "America/Edmonton Canada/Mountain",
    "Asia/Kolkata Asia/Calcutta",
    "Africa/Tripoli Libya",
    "America/Atikokan America/Coral_Harbour",
    "Australia/Darwin Australia/North",
    "America/Argentina/Jujuy America/Jujuy",
    "America/Whitehorse Canada/Yukon",
    "Asia/Dhaka Asia/Dacca",
    "Asia/Singapore Singapore",
    "Africa/Nairobi Indian/Antananarivo Africa/Dar_es_Salaam Africa/Djibouti Africa/Mogadishu Indian/Mayotte "
    "Africa/Kampala Africa/Addis_Ababa Africa/Asmara Africa/Asmera Indian/Comoro",
    "Africa/Abidjan Africa/Dakar Africa/Timbuktu Africa/Conakry Atlantic/St_Helena Africa/Sao_Tome "
    "Africa/Nouakchott Africa/Bamako Africa/Banjul Africa/Ouagadougou Africa/Freetown Africa/Lome",
    "America/Detroit US/Michigan",
    "Asia/Urumqi Asia/Kashgar",
    "Europe/Moscow W-SU",
    "Atlantic/Faroe Atlantic/Faeroe",
    "Asia/Kathmandu Asia/Katmandu",
    "America/Santiago Chile/Continental",
    "America/Argentina/Buenos_Aires America/Buenos_Aires",
    "America/Mazatlan Mexico/BajaSur",
    "Asia/Ulaanbaatar Asia/Ulan_Bator",
    "Pacific/Pago_Pago Pacific/Samoa Pacific/Midway US/Samoa",
    "Australia/Adelaide Australia/South",
    "America/Regina Canada/East-Saskatchewan Canada/Saskatchewan",
    "Pacific/Chuuk Pacific/Yap Pacific/Truk",
    "America/Curacao America/Kralendijk America/Lower_Princes America/Aruba",
    "Africa/Khartoum Africa/Juba",
    "Pacific/Chatham NZ-CHAT",
    "Europe/Zurich Europe/Busingen Europe/Vaduz",
    "Europe/Rome Europe/Vatican Europe/San_Marino",
    "Australia/Lord_Howe Australia/LHI",
    "Asia/Makassar Asia/Ujung_Pandang",
    "Europe/Chisinau Europe/Tiraspol",
    "Europe/Warsaw Poland",
    "Asia/Tehran Iran",
    "Pacific/Honolulu Pacific/Johnston US/Hawaii",
    "America/St_Johns Canada/Newfoundland",
    "Europe/Helsinki Europe/Mariehamn",
    "Europe/Oslo Atlantic/Jan_Mayen Arctic/Longyearbyen",
    "Asia/Hong_Kong Hongkong",
    "Asia/Macau Asia/Macao",
    "Europe/Belgrade Europe/Skopje Europe/Zagreb Europe/Sarajevo Europe/Ljubljana Europe/Podgorica",
    "Europe/Prague Europe/Bratislava",
    "America/Halifax Canada/Atlantic",
    "America/Jamaica Jamaica",
    "America/Manaus Brazil/West",
    "America/Los_Angeles US/Pacific",
    "Etc/UCT UCT",
    "America/Vancouver Canada/Pacific",
    "Asia/Ho_Chi_Minh Asia/Saigon",
    "Atlantic/Reykjavik Iceland",
    "Asia/Nicosia Europe/Nicosia",
    "Asia/Thimphu Asia/Thimbu",
    "Pacific/Pohnpei Pacific/Ponape",
    "America/Sao_Paulo Brazil/East",
    "America/Port_of_Spain America/Guadeloupe America/St_Lucia America/Virgin America/Marigot America/Montserrat "
    "America/Dominica America/Tortola America/St_Barthelemy America/St_Thomas America/St_Kitts America/Antigua "
    "America/Grenada America/St_Vincent America/Anguilla",
    "Australia/Perth Australia/West",
    "Asia/Tokyo Japan",
    "Pacific/Easter Chile/EasterIsland",
    "Australia/Sydney Australia/Canberra Australia/NSW Australia/ACT",
    "Africa/Johannesburg Africa/Maseru Africa/Mbabane",
    "Asia/Taipei ROC",
    "Europe/Istanbul Turkey Asia/Istanbul",
    "Asia/Bangkok Asia/Phnom_Penh Asia/Vientiane",
    "America/Winnipeg Canada/Central",
    "America/Phoenix US/Arizona",
    "Australia/Brisbane Australia/Queensland",
    "America/Chicago US/Central",
    "America/Mexico_City Mexico/General",
    "Pacific/Kwajalein Kwajalein",
    "Australia/Broken_Hill Australia/Yancowinna",
    "Africa/Cairo Egypt",
    "America/Rio_Branco America/Porto_Acre Brazil/Acre",
    "America/Havana Cuba",
    "Europe/Lisbon Portugal",
    "Pacific/Guam Pacific/Saipan",
    "Asia/Jerusalem Asia/Tel_Aviv Israel",
    "Pacific/Auckland Antarctica/McMurdo NZ Antarctica/South_Pole",
    "America/Argentina/Cordoba America/Cordoba America/Rosario",
    "Asia/Shanghai Asia/Harbin Asia/Chongqing PRC Asia/Chungking",
    "America/Noronha Brazil/DeNoronha",
    "America/Panama America/Cayman",
    "Africa/Maputo Africa/Kigali Africa/Lubumbashi Africa/Lusaka Africa/Blantyre Africa/Bujumbura "
    "Africa/Gaborone Africa/Harare",
    "Asia/Ashgabat Asia/Ashkhabad",
    "America/Denver US/Mountain Navajo America/Shiprock",
    "Asia/Riyadh Asia/Kuwait Asia/Aden",
    "Europe/London Europe/Guernsey Europe/Belfast Europe/Jersey GB-Eire GB Europe/Isle_of_Man",
    "Asia/Qatar Asia/Bahrain",
    "Asia/Dubai Asia/Muscat",
    "Etc/GMT GMT0 Greenwich Etc/GMT+0 Etc/GMT-0 Etc/GMT0 Etc/Greenwich GMT GMT+0 GMT-0",
    "America/Tijuana Mexico/BajaNorte America/Santa_Isabel America/Ensenada",
    "America/Adak America/Atka US/Aleutian",
    "America/Argentina/Catamarca America/Argentina/ComodRivadavia America/Catamarca",
    "America/Indiana/Knox US/Indiana-Starke America/Knox_IN",
    "America/Indiana/Indianapolis America/Fort_Wayne America/Indianapolis US/East-Indiana",
    "America/New_York US/Eastern",
    "Europe/Dublin Eire",
    "Africa/Lagos Africa/Kinshasa Africa/Niamey Africa/Douala Africa/Malabo Africa/Brazzaville Africa/Bangui "
    "Africa/Luanda Africa/Libreville Africa/Porto-Novo",
    "Australia/Hobart Australia/Tasmania",
    "America/Argentina/Mendoza America/Mendoza",
    "Etc/UTC Etc/Universal UTC Universal Zulu Etc/Zulu",
    "America/Kentucky/Louisville America/Louisville",
    "America/Toronto America/Montreal Canada/Eastern",
    "America/Anchorage US/Alaska",
    "Asia/Seoul ROK",
};
// NOLINTEND(bugprone-suspicious-missing-comma)

std::vector<std::string> split(const char* text) {
    // Splits at each single blank and keeps empty words: "a b" gives two words, an empty text
    // gives one empty word. The literals continued over several lines in the alias table therefore
    // need the blank at the end of each part, or two ids would join into one.
    std::vector<std::string> words;
    std::string word;
    for (const char* p = text; *p; ++p) {
        if (*p == ' ') {
            words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    words.push_back(word);
    return words;
}

// Compares whole words, case included, so "GMT" does not match inside "Etc/GMT+0". The result
// points into the constant table and stays valid; null means that no group lists the id.
const char* aliasGroupOf(const std::string& id) {
    for (const char* group : kAliasGroups)
        for (const std::string& word : split(group))
            if (word == id)
                return group;
    return nullptr;
}

// A null string becomes an empty one, so the lookups below need no null check of their own.
std::string utf8(KString* string) { return string ? string->stdString(KStringEncodingUTF8) : std::string(); }

// The initializer is positional and all eight members are uint16_t: the order here must follow
// KTimeZoneDate, since a swapped pair would still compile.
KTimeZoneDate dateOf(const ktimezone::RuleDate& d) {
    return KTimeZoneDate{d.year, d.month, d.dayOfWeek, d.day, d.hour, d.minute, d.second, d.milliseconds};
}

// The output must have room for 64 bytes. Without a name, or without an ASCII form of it, nothing
// is written, so the caller has to clear the buffer first.
void copyName(char* out, KString* name) {
    const char* ascii = name ? name->cStringUsingEncoding(KStringEncodingASCII) : nullptr;
    if (ascii) {
        // strncpy writes no terminator when the name has 63 characters or more, hence the explicit
        // zero in the last byte. A name of 70 characters keeps its first 63.
        std::strncpy(out, ascii, 63);
        out[63] = 0;
    }
}

// A zone id from a link target: what follows "zoneinfo/" (without the "posix/" or "right/"
// variants' folder), so that ids of three parts ("America/Argentina/Buenos_Aires") stay whole;
// for other targets the last two parts.
std::string zoneFromLinkTarget(const std::string& target) {
    // For "/usr/share/zoneinfo/posix/Europe/Rome" the text after the 9 characters of "zoneinfo/"
    // is "posix/Europe/Rome", and dropping the variant leaves "Europe/Rome". The last occurrence
    // counts if the path holds several.
    size_t at = target.rfind("zoneinfo/");
    if (at != std::string::npos) {
        std::string id = target.substr(at + 9);
        for (const char* variant : {"posix/", "right/"})
            if (id.compare(0, std::strlen(variant), variant) == 0)
                id = id.substr(std::strlen(variant));
        return id;
    }
    // "/data/tz/Europe/Rome" gives "Europe/Rome". A target with fewer than two slashes is returned
    // whole, and the test for 0 keeps last - 1 from wrapping around.
    size_t last = target.rfind('/');
    if (last == std::string::npos || last == 0)
        return target;
    size_t second = target.rfind('/', last - 1);
    return second == std::string::npos ? target : target.substr(second + 1);
}

// Touches the target only on success, so a caller can try one path after another with the same
// string. A null path or one that is not a symbolic link counts as failure.
bool readLink(const char* path, std::string* target) {
    if (!path)
        return false;
    char buffer[1024];
    // readlink does not terminate its result; one byte is held back for the zero written below.
    // Targets longer than 1023 bytes are cut.
    ssize_t n = readlink(path, buffer, sizeof buffer - 1);
    if (n < 0)
        return false;
    buffer[n] = 0;
    *target = buffer;
    return true;
}

}  // namespace

// The constant is the tick count at 1970-01-01, and each second adds 10,000,000: 0 gives
// 621355968000000000, 1 gives 621355968010000000. Negative seconds, for moments before 1970, count
// back from there, which is why the sum is done signed and converted last.
uint64_t kTicksFromUnixSeconds(int64_t seconds) { return uint64_t(seconds * 10000000 + 621355968000000000LL); }

// ---- KTimeZoneRule, KTimeZoneRuleArray

KTimeZoneRule::KTimeZoneRule(uint64_t start, uint64_t end, int32_t daylightDelta, const KTimeZoneDate& standardDate,
                             const KTimeZoneDate& daylightDate)
    : m_start(start),
      m_end(end),
      m_daylightDelta(daylightDelta),
      m_standardDate(standardDate),
      m_daylightDate(daylightDate) {}

// The array is made here and not replaced later, so the other methods use it without a null check.
KTimeZoneRuleArray::KTimeZoneRuleArray() : m_rules(KMutableArray::array()) {}

void KTimeZoneRuleArray::addRule(KTimeZoneRule* rule) {
    // A null rule is dropped, not stored.
    if (rule)
        m_rules->addObject(rule);
}

uint64_t KTimeZoneRuleArray::count() { return m_rules->count(); }

KSmartPtr<KTimeZoneRule> KTimeZoneRuleArray::ruleAtIndex(uint64_t index) {
    // The bound is checked first, so an index at or past the count gives null without reaching the
    // array.
    return index < m_rules->count() ? kQueryClass<KTimeZoneRule>(m_rules->objectAtIndex(index)) : nullptr;
}

KSmartPtr<KTimeZoneRule> KTimeZoneRuleArray::ruleForTicks(uint64_t ticks) {
    // Scans in the order the rules were added. As both bounds of a rule are inclusive, a tick
    // shared by two neighbours goes to the one added first.
    for (uint64_t i = 0; i < m_rules->count(); ++i) {
        KTimeZoneRule* rule = kQueryClass<KTimeZoneRule>(m_rules->objectPointerAtIndex(i));
        if (rule && rule->containsTicks(ticks))
            return rule;
    }
    return nullptr;
}

KSmartPtr<KTimeZoneRule> KTimeZoneRuleArray::ruleForTime(int64_t seconds) {
    return ruleForTicks(kTicksFromUnixSeconds(seconds));
}

KSmartPtr<KTimeZoneRule> KTimeZoneRuleArray::currentRule() {
    // gettimeofday counts from 1970 in UTC, so the rule bounds are compared with UTC and not with
    // local time. The microseconds are dropped.
    struct timeval now;
    gettimeofday(&now, nullptr);
    return ruleForTime(now.tv_sec);
}

// ---- KTimeZoneInformation

KTimeZoneInformation::KTimeZoneInformation()
    : m_displayName(KSTR(kClientLocalTime)),
      m_standardName(KSTR(kClientLocalTime)),
      m_daylightName(KSTR(kClientLocalTime)),
      m_rules(kNew<KTimeZoneRuleArray>()) {}

KSmartPtr<KTimeZoneInformation> KTimeZoneInformation::timeZoneInformationForName(const char* windowsName) {
    // Starts from the default information and overwrites it only on a match, so a null or unknown
    // name still yields a usable object.
    KSmartPtr<KTimeZoneInformation> information = kNew<KTimeZoneInformation>();
    if (!windowsName)
        return information;
    for (uint32_t i = 0; i < ktimezone::kZoneCount; ++i) {
        const ktimezone::ZoneEntry& zone = ktimezone::kZones[i];
        if (std::strcmp(zone.name, windowsName) != 0)
            continue;
        information->m_bias = zone.bias;
        information->m_daylightSaving = zone.daylightSaving;
        information->m_displayName = KString::stringWithUTF8String(zone.displayName);
        information->m_standardName = KString::stringWithUTF8String(zone.standardName);
        information->m_daylightName = KString::stringWithUTF8String(zone.daylightName);
        // Each zone owns a run of the shared rule table: firstRule 10 with ruleCount 3 means
        // entries 10, 11 and 12. They are added in table order, which ruleForTicks relies on when
        // spans touch.
        for (uint32_t r = 0; r < zone.ruleCount; ++r) {
            const ktimezone::RuleEntry& entry = ktimezone::kRules[zone.firstRule + r];
            // RuleEntry declares end before start while this constructor takes start first, so the
            // members are passed by name; two swapped uint64_t values would compile and match no
            // moment.
            information->m_rules->addRule(kNew<KTimeZoneRule>(entry.start, entry.end, entry.daylightDelta,
                                                              dateOf(entry.standardDate), dateOf(entry.daylightDate)));
        }
        break;
    }
    return information;
}

KSmartPtr<KTimeZoneInformation> KTimeZoneInformation::timeZoneInformationForZoneName(KString* windowsName) {
    if (!windowsName)
        return nullptr;
    // A name without an ASCII form is looked up as an empty one, so the caller still gets an
    // object; null is returned just for a null argument.
    const char* ascii = windowsName->cStringUsingEncoding(KStringEncodingASCII);
    return timeZoneInformationForName(ascii ? ascii : "");
}

void KTimeZoneInformation::fillRecord(KTimeZoneInformationRecord* record, KTimeZoneRule* rule) {
    if (!record)
        return;
    // Clearing comes first because copyName may write nothing, and because standardBias, the dates
    // and daylightBias must read as zero when no rule applies.
    std::memset(record, 0, sizeof *record);
    record->bias = m_bias;
    copyName(record->standardName, m_standardName);
    copyName(record->daylightName, m_daylightName);
    // Both a rule and the zone's daylight flag are needed. The sign turns because bias is what is
    // added to local time to get UTC: with bias -60 and a delta of 60, daylightBias is -60, and
    // the two together put summer time two hours ahead of UTC.
    if (rule && m_daylightSaving) {
        record->daylightBias = -rule->daylightDelta();
        record->standardDate = rule->standardDate();
        record->daylightDate = rule->daylightDate();
    }
}

// ---- KTimeZone

KSmartPtr<KTimeZone> KTimeZone::localTimeZone() {
    // An instance that is missing or is not a KTimeZone ends up null here, and the generic zone
    // takes its place, so callers get an object either way.
    KSmartPtr<KTimeZone> zone =
        kQueryClass<KTimeZone>(KClassFactory::shared()->createInstance(true, KTimeZone_statics::typeNameVal, 0));
    return zone ? zone : KSmartPtr<KTimeZone>(kNew<KTimeZoneGeneric>());
}

KSmartPtr<KString> KTimeZone::windowsZoneToIana(KString* windowsName) {
    // The first row with this name wins. Its text may list several ids separated by blanks, so a
    // caller that wants a single id has to split it.
    std::string name = utf8(windowsName);
    for (uint32_t i = 0; i < ktimezone::kPairCount; ++i)
        if (name == ktimezone::kPairs[i].windowsName)
            return KString::stringWithUTF8String(ktimezone::kPairs[i].ianaIDs);
    return KSTR("");
}

KSmartPtr<KString> KTimeZone::ianaToWindowsZone(KString* ianaID) {
    std::string id = utf8(ianaID);
    // An empty id must stop here: split turns an empty table text into one empty word, which would
    // compare equal to it.
    if (id.empty())
        return nullptr;
    for (uint32_t i = 0; i < ktimezone::kPairCount; ++i)
        for (const std::string& word : split(ktimezone::kPairs[i].ianaIDs))
            if (word == id)
                return KString::stringWithUTF8String(ktimezone::kPairs[i].windowsName);
    return nullptr;
}

KSmartPtr<KString> KTimeZone::windowsZoneForIana(KString* ianaID) {
    // The id itself goes first, then its aliases in group order. If no pair row listed
    // "Asia/Calcutta", for example, "Asia/Kolkata" would be tried next.
    if (KSmartPtr<KString> direct = ianaToWindowsZone(ianaID))
        return direct;
    KSmartPtr<KMutableArray> others = otherZoneNames(ianaID);
    for (uint64_t i = 0; i < others->count(); ++i)
        if (KSmartPtr<KString> found = ianaToWindowsZone(kQueryClass<KString>(others->objectPointerAtIndex(i))))
            return found;
    // Failure is an empty string here, unlike the null of ianaToWindowsZone, so setUp can pass the
    // result on without a check.
    return KSTR("");
}

KSmartPtr<KArray> KTimeZone::equivalentZoneNames(KString* ianaID) {
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    // Names come back in group order, so the id asked for need not be first. An id outside the
    // groups is returned alone, and null gives an empty array.
    const char* group = aliasGroupOf(utf8(ianaID));
    if (!group) {
        if (ianaID)
            names->addObject(ianaID);
        return names;
    }
    for (const std::string& word : split(group))
        names->addObject(KString::stringWithUTF8String(word.c_str()));
    return names;
}

KSmartPtr<KMutableArray> KTimeZone::otherZoneNames(KString* ianaID) {
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    std::string id = utf8(ianaID);
    const char* group = aliasGroupOf(id);
    // An id outside the groups has no other names, so the array stays empty, where
    // equivalentZoneNames would return the id.
    if (!group)
        return names;
    for (const std::string& word : split(group))
        if (word != id)
            names->addObject(KString::stringWithUTF8String(word.c_str()));
    return names;
}

// The rows of the generated table: current CLDR maps more zones than older copies of the mapping,
// and none of them is left out (see scripts/generate-timezone-tables.py).
uint32_t KTimeZone::windowsZonePairCount() { return ktimezone::kPairCount; }

// ---- KTimeZoneGeneric

KTimeZoneGeneric::KTimeZoneGeneric() : m_information(kNew<KTimeZoneInformation>()), m_bias(0) {}

void KTimeZoneGeneric::getTimeZoneInformation(KTimeZoneInformationRecord* record) {
    // The null rule leaves the daylight fields zero. The bias is written afterwards because
    // fillRecord puts in the default information's own bias, not the one given to setBias.
    m_information->fillRecord(record, nullptr);
    if (record)
        record->bias = m_bias;
}

KSmartPtr<KString> KTimeZoneGeneric::name() { return KSTR("Client Time Zone"); }

// ---- KTimeZonePosix

KTimeZonePosix::KTimeZonePosix() { setUp("/etc/timezone", "/etc/localtime", "/etc/TZ"); }

KTimeZonePosix::KTimeZonePosix(const char* timezoneFile, const char* localtimeLink, const char* tzLink) {
    setUp(timezoneFile, localtimeLink, tzLink);
}

// Any of the three paths may be null and is then skipped. On return m_name and m_information are
// set, which the accessors need because they dereference m_information unchecked; m_currentRule
// may be null.
void KTimeZonePosix::setUp(const char* timezoneFile, const char* localtimeLink, const char* tzLink) {
    std::string id;
    bool fromFile = false;
    if (FILE* file = timezoneFile ? std::fopen(timezoneFile, "r") : nullptr) {
        // The messages "1" to "4" show how far reading got: file opened, end reached, size
        // accepted, contents read in full.
        logMessage(kModule, nullptr, kLogDebug, "1");
        if (std::fseek(file, 0, SEEK_END) == 0) {
            logMessage(kModule, nullptr, kLogDebug, "2");
            long size = std::ftell(file);
            // A zone name is a short line: a file of 4 KB or more holds none, and the links decide.
            if (size > 1 && size < 4096 && std::fseek(file, 0, SEEK_SET) == 0) {
                logMessage(kModule, nullptr, kLogDebug, "3");
                std::string text(size_t(size), '\0');
                // A short read leaves fromFile false, so the links are tried as if there were no
                // file.
                if (std::fread(&text[0], 1, text.size(), file) == text.size()) {
                    logMessage(kModule, nullptr, kLogDebug, "4");
                    // Drops the line end, without which the id would match no table word: the 14
                    // bytes of "Europe/Berlin" and its newline become 13.
                    if (!text.empty() && text.back() == '\n')
                        text.pop_back();
                    id = text;
                    // Once the file has been read its text is final: the links are not consulted
                    // even if the tables do not know the id.
                    fromFile = true;
                    logMessage(kModule, nullptr, kLogDebug, "tzid %s", id.c_str());
                }
            }
        }
        std::fclose(file);
    }
    if (!fromFile) {
        std::string target;
        // The second link is read only if the first is missing or is a regular file. If both fail,
        // the id stays empty.
        if (readLink(localtimeLink, &target) || readLink(tzLink, &target))
            id = zoneFromLinkTarget(target);
    }
    m_name = KString::stringWithUTF8String(id.c_str());
    if (!m_name)
        m_name = KSTR("");
    // The order matters: the name selects the Windows zone, that selects the information, and its
    // rules supply the current one.
    KSmartPtr<KString> windowsName = windowsZoneForIana(m_name);
    m_information = KTimeZoneInformation::timeZoneInformationForZoneName(windowsName);
    if (!m_information)
        m_information = kNew<KTimeZoneInformation>();
    // Chosen once, for the moment of construction. An object kept past the end of this rule's span
    // goes on reporting it; a new object is needed to pick up the next rule.
    m_currentRule = m_information->rules()->currentRule();
}

void KTimeZonePosix::getTimeZoneInformation(KTimeZoneInformationRecord* record) {
    // A null current rule is allowed: the record then carries bias and names, with the daylight
    // fields left at zero.
    m_information->fillRecord(record, m_currentRule);
}
