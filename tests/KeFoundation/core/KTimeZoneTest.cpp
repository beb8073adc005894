/*
 * Compares time zone rules, names and lookups with outside sources and with fixed rows. Helper
 * functions work out a zone's local offset from its yearly rule, independently of the library, and
 * the first test holds the results against zdump and Python. The name mappings are held against
 * the CLDR file, and the rest use written-out expectations. The system zone is read from files and
 * links set up in a temporary directory, never from the machine's own. Names that are not known
 * lead to the "Client Local Time" zone with bias 0, which several tests use as the sign of a
 * failed lookup.
 */
#include "core/KTimeZone.h"
#include "core/KArray.h"
#include "core/KString.h"
#include "core/KTimeZoneTables.h"

#include "../TemporaryDirectory.h"
#include "../TestLogCapture.h"
#include "../TestProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Null gets a text of its own, so a test can tell a missing string from an empty one. The
// characters are copied, so the result outlives a temporary string object.
std::string text(KString* string) { return string ? string->UTF8String() : "<null>"; }
KSmartPtr<KString> S(const std::string& t) { return KString::stringWithUTF8String(t.c_str()); }

void needTool(const char* tool) {
    if (run(std::string("command -v ") + tool) != "<failed>")
        return;
    if (std::getenv("CI"))
        FAIL() << tool << " is needed";
    GTEST_SKIP() << tool << " is not installed";
}

// ---- The Windows rule, evaluated as a server does: local offset in minutes at a UTC moment.

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Every fourth year is a leap year, except full centuries that 400 does not divide: 2000 has
    // 29 February days, 2100 only 28. Months count from 1.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

// The wall time of a transition date in the given year, as milliseconds of a UTC calendar.
int64_t transitionWallTime(int year, const KTimeZoneDate& d) {
    struct tm first = {};
    // struct tm counts years from 1900 and months from 0. timegm reads the fields as UTC, so the
    // time zone of the machine running the test has no influence.
    first.tm_year = year - 1900;
    first.tm_mon = d.month - 1;
    first.tm_mday = 1;
    time_t t = timegm(&first);
    struct tm broken;
    gmtime_r(&t, &broken);
    // The date's day field is not a day of the month but says which occurrence of the weekday is
    // meant. For the first Sunday of November 2007, the 1st is a Thursday: (0 - 4 + 7) % 7 = 3, so
    // the day is 1 + 3 + 0 = 4. Adding 7 keeps the remainder from going negative.
    int day = 1 + (d.dayOfWeek - broken.tm_wday + 7) % 7 + (d.day - 1) * 7;
    // Occurrence 5 stands for the last one, even in months that have only four. The last Sunday of
    // October 2007 first comes out as 1 + 6 + 28 = 35 and steps back to 28.
    while (day > daysInMonth(year, d.month))
        day -= 7;
    return (int64_t(t) + int64_t(day - 1) * 86400 + d.hour * 3600 + d.minute * 60 + d.second) * 1000 + d.milliseconds;
}

// Bias is what must be added to local time to get UTC, so it has the opposite sign of the offset
// returned: Pacific's 480 gives -480 in winter.
int localOffsetMinutes(KTimeZoneInformation* information, int64_t t) {
    int bias = information->bias();
    KSmartPtr<KTimeZoneRule> rule = information->rules()->ruleForTime(t);
    // Any one of these means there is no daylight period, and month 0 marks a date that is not
    // set. Returning here also keeps month 0 out of the date arithmetic below.
    if (!information->supportsDaylightSaving() || !rule || rule->daylightDelta() == 0 ||
        rule->daylightDate().month == 0)
        return -bias;
    // The rule speaks of the zone's own year, not the UTC year. With a bias of 480, 02:00 UTC on 1
    // January is still 18:00 on 31 December of the year before.
    time_t standardLocal = time_t(t - int64_t(bias) * 60);
    struct tm broken;
    gmtime_r(&standardLocal, &broken);
    int year = broken.tm_year + 1900;
    int64_t ms = t * 1000;
    // Each date is in the wall time in force just before the change: standard time for the start
    // of daylight time, daylight time for its end. For Pacific, 2:00 becomes 2:00 + 480 minutes =
    // 10:00 UTC in spring, but 2:00 + 420 minutes = 9:00 UTC in autumn.
    int64_t daylightStart = transitionWallTime(year, rule->daylightDate()) + int64_t(bias) * 60000;
    int64_t standardStart =
        transitionWallTime(year, rule->standardDate()) + int64_t(bias - rule->daylightDelta()) * 60000;
    // In southern zones daylight time begins later in the year than it ends, so it covers
    // everything outside the standard period. The moment of a change already belongs to the new
    // period.
    bool daylight = daylightStart < standardStart ? (daylightStart <= ms && ms < standardStart)
                                                  : !(standardStart <= ms && ms < daylightStart);
    return -bias + (daylight ? rule->daylightDelta() : 0);
}

std::string representativeZone(const char* windowsName) {
    // The ids come separated by spaces with the main one first, so the text up to the first space
    // is taken; with a single id, find gives npos and the whole string is kept.
    std::string ids = text(KTimeZone::windowsZoneToIana(S(windowsName)));
    if (!ids.empty())
        return ids.substr(0, ids.find(' '));
    // The two names handled here are reached only when the mapping has no id for them. Any other
    // unmapped name ends as an empty string, which the caller treats as a failure.
    if (std::strcmp(windowsName, "Mid-Atlantic Standard Time") == 0)
        return "Etc/GMT+2";
    if (std::strcmp(windowsName, "Kamchatka Standard Time") == 0)
        return "Asia/Kamchatka";
    return "";
}

// For every zone of the table, at the moments around each transition that zdump lists from
// 2000 to 2037 and at mid-winter and mid-summer days of the coming years, the rule in the table
// gives the offset that zdump (tzdata) and python3's zoneinfo give. Years the table has no rule
// for are left out: the zone then had another standard offset, or two daylight periods in one
// year (Morocco's Ramadan), which a yearly rule cannot hold. Zones without daylight saving are
// compared at every moment from 2027 on.
TEST(KTimeZone, EveryZoneAgreesWithZdumpAroundItsTransitions) {
    needTool("zdump");
    needTool("python3");
    TemporaryDirectory directory;
    std::string zones;
    std::map<std::string, std::string> windowsOf;
    for (uint32_t i = 0; i < ktimezone::kZoneCount; ++i) {
        std::string zone = representativeZone(ktimezone::kZones[i].name);
        ASSERT_FALSE(zone.empty()) << ktimezone::kZones[i].name;
        // Tabs separate the fields because Windows zone names contain spaces; the script splits on
        // them.
        zones += std::string(ktimezone::kZones[i].name) + "\t" + zone + "\n";
    }
    directory.write("zones", zones);
    // The script prints one line per moment: name, UTC seconds, offset in whole minutes, source.
    // Lines of zdump that do not have the expected shape are passed over. The zoneinfo part adds
    // noon on the 15th of January and July from 2027 to 2036, twenty moments per zone, so zones
    // without any transition are covered too.
    directory.write("oracle.py", R"(import subprocess, sys, datetime, calendar, zoneinfo
for line in open(sys.argv[1]).read().splitlines():
    name, zone = line.split('\t')
    out = subprocess.run(['zdump', '-v', '-c', '2000,2038', zone], capture_output=True, text=True).stdout
    for l in out.splitlines():
        parts = l.split()
        if len(parts) < 16 or parts[6] != 'UT':
            continue
        t = calendar.timegm(datetime.datetime.strptime(' '.join(parts[2:6]), '%b %d %H:%M:%S %Y').timetuple())
        print(name + '\t' + str(t) + '\t' + str(int(parts[-1].split('=')[1]) // 60) + '\tzdump')
    tz = zoneinfo.ZoneInfo(zone)
    for year in range(2027, 2037):
        for month in (1, 7):
            t = datetime.datetime(year, month, 15, 12, tzinfo=datetime.timezone.utc)
            print(name + '\t' + str(int(t.timestamp())) + '\t' + str(int(t.astimezone(tz).utcoffset().total_seconds()) // 60) + '\tzoneinfo')
)");
    std::string out = run("python3 '" + directory.path("oracle.py") + "' '" + directory.path("zones") + "'");
    ASSERT_NE(out, "<failed>");
    std::istringstream lines(out);
    std::map<std::string, KSmartPtr<KTimeZoneInformation>> informations;
    int compared = 0, transitionsCompared = 0;
    std::set<std::string> zonesCompared;
    std::vector<std::string> mismatches;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name, source;
        int64_t t = 0;
        int offset = 0;
        // Read up to the tab first, since the name has spaces that the >> operator would stop at.
        std::getline(fields, name, '\t');
        fields >> t >> offset >> source;
        // A reference into the map: a new name creates an empty slot that is filled once, and
        // later lines of the same zone reuse it.
        KSmartPtr<KTimeZoneInformation>& information = informations[name];
        if (!information)
            information = KTimeZoneInformation::timeZoneInformationForName(name.c_str());
        bool future = t >= 1798761600;  // 2027-01-01
        // A zone without daylight saving may have no rule at all. It is still compared once the
        // moment lies in the future, and localOffsetMinutes then answers with the plain bias.
        if (!information->rules()->ruleForTime(t) && (information->supportsDaylightSaving() || !future))
            continue;
        ++compared;
        transitionsCompared += source == "zdump";
        zonesCompared.insert(name);
        int ours = localOffsetMinutes(information, t);
        // Collected, not reported one by one, because a single wrong rule can produce a mismatch
        // for every year.
        if (ours != offset)
            mismatches.push_back(name + " at " + std::to_string(t) + ": " + std::to_string(ours) + " instead of " +
                                 std::to_string(offset) + " (" + source + ")");
    }
    // These three counts keep the test from passing on nothing, as it would if the output of zdump
    // changed its form and the script dropped every line.
    EXPECT_EQ(zonesCompared.size(), size_t(ktimezone::kZoneCount));
    EXPECT_GT(transitionsCompared, 2000);
    EXPECT_GT(compared, 4000);
    std::string shown;
    for (size_t i = 0; i < mismatches.size() && i < 20; ++i)
        shown += mismatches[i] + "\n";
    EXPECT_TRUE(mismatches.empty()) << mismatches.size() << " mismatches, first:\n" << shown;
}

// Every CLDR mapping entry maps back to its Windows zone, and every Windows zone's first IANA
// id is CLDR's zone for the world ("001").
TEST(KTimeZone, WindowsNamesMapBothWaysAsCLDRSays) {
    needTool("python3");
    const char* cldr = "/usr/share/unicode/cldr/common/supplemental/windowsZones.xml";
    if (access(cldr, R_OK) != 0) {
        // Where CI is set the missing file is an error, so the comparison cannot silently drop out
        // there.
        if (std::getenv("CI"))
            FAIL() << "unicode-cldr-core is needed";
        GTEST_SKIP() << "unicode-cldr-core is not installed";
    }
    // The script needs a real line break after the import, because Python does not allow a for
    // statement behind a semicolon. The tabs are written as an escape that passes through the
    // shell and is resolved by Python.
    std::string out = run(std::string("python3 -c \"import xml.etree.ElementTree as E\nfor m in E.parse('") + cldr +
                          "').getroot().iter('mapZone'): print(m.get('other') + '\\t' + m.get('territory') + '\\t' + "
                          "m.get('type'))\"");
    ASSERT_NE(out, "<failed>");
    std::istringstream lines(out);
    int entries = 0;
    std::set<std::string> windowsNames;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string windows, territory, ids;
        std::getline(fields, windows, '\t');
        std::getline(fields, territory, '\t');
        // Takes the rest of the line, because one entry can list several ids separated by spaces;
        // the loop below checks each.
        std::getline(fields, ids);
        ++entries;
        windowsNames.insert(windows);
        std::istringstream words(ids);
        for (std::string id; words >> id;)
            EXPECT_EQ(text(KTimeZone::ianaToWindowsZone(S(id))), windows) << id;
        if (territory == "001") {
            std::string first = text(KTimeZone::windowsZoneToIana(S(windows)));
            EXPECT_EQ(first.substr(0, first.find(' ')), ids) << windows;
            // Every Windows zone that CLDR names has a definition.
            EXPECT_NE(text(KTimeZoneInformation::timeZoneInformationForName(windows.c_str())->standardName()),
                      "Client Local Time")
                << windows;
        }
    }
    EXPECT_GT(entries, 400);
    // The table may know more pairs than CLDR names, but not fewer.
    EXPECT_GE(KTimeZone::windowsZonePairCount(), windowsNames.size());
    EXPECT_EQ(text(KTimeZone::windowsZoneToIana(S("Afghanistan Standard Time"))), "Asia/Kabul");
    EXPECT_EQ(
        text(KTimeZone::windowsZoneToIana(S("Alaskan Standard Time"))).rfind("America/Anchorage America/Juneau", 0),
        0u);
    // The two directions report an unknown name differently: this one gives an empty string, the
    // other gives null.
    EXPECT_EQ(text(KTimeZone::windowsZoneToIana(S("No Such Standard Time"))), "");
    EXPECT_FALSE(KTimeZone::ianaToWindowsZone(S("Mars/Olympus")));
}

TEST(KTimeZone, TellingRows) {
    KSmartPtr<KTimeZoneInformation> dateline =
        KTimeZoneInformation::timeZoneInformationForName("Dateline Standard Time");
    // Positive to the west: twelve hours behind UTC are +720 minutes.
    EXPECT_EQ(dateline->bias(), 720);
    EXPECT_EQ(dateline->supportsDaylightSaving(), 0);
    EXPECT_EQ(text(dateline->displayName()), "(UTC-12:00) International Date Line West");
    EXPECT_EQ(text(dateline->daylightName()), "Dateline Daylight Time");
    EXPECT_EQ(dateline->rules()->count(), 0u);

    KSmartPtr<KTimeZoneInformation> pacific = KTimeZoneInformation::timeZoneInformationForName("Pacific Standard Time");
    EXPECT_EQ(pacific->bias(), 480);
    EXPECT_NE(pacific->supportsDaylightSaving(), 0);
    EXPECT_EQ(text(pacific->displayName()), "(UTC-08:00) Pacific Time (US & Canada)");
    EXPECT_EQ(text(pacific->standardName()), "Pacific Standard Time");
    EXPECT_EQ(text(pacific->daylightName()), "Pacific Daylight Time");
    // 2006 and 2007: the last Sunday of October and the first of April, then the first Sunday
    // of November and the second of March, at 2:00.
    KSmartPtr<KTimeZoneRule> old = pacific->rules()->ruleForTime(1136073600 + 86400 * 100);
    // Both moments are 100 days after 1 January, so 11 April, of 2006 and 2007. They fall on
    // either side of the change of rule and must bring up different entries.
    KSmartPtr<KTimeZoneRule> now = pacific->rules()->ruleForTime(1167609600 + 86400 * 100);
    ASSERT_TRUE(old && now);
    const KTimeZoneDate& s1 = old->standardDate();
    const KTimeZoneDate& d1 = old->daylightDate();
    // In these rows weekday 0 is Sunday and occurrence 5 means the last one in the month.
    EXPECT_EQ(std::vector<int>({s1.month, s1.dayOfWeek, s1.day, s1.hour}), std::vector<int>({10, 0, 5, 2}));
    EXPECT_EQ(std::vector<int>({d1.month, d1.dayOfWeek, d1.day, d1.hour}), std::vector<int>({4, 0, 1, 2}));
    const KTimeZoneDate& s2 = now->standardDate();
    const KTimeZoneDate& d2 = now->daylightDate();
    EXPECT_EQ(std::vector<int>({s2.month, s2.dayOfWeek, s2.day, s2.hour}), std::vector<int>({11, 0, 1, 2}));
    EXPECT_EQ(std::vector<int>({d2.month, d2.dayOfWeek, d2.day, d2.hour}), std::vector<int>({3, 0, 2, 2}));
    EXPECT_EQ(now->daylightDelta(), 60);
    // The bounds of a rule are in ticks, not in the seconds since 1970 that ruleForTime takes, so
    // they are looked up with ruleForTicks.
    EXPECT_EQ(now->end(), 3155377932000000000ULL);
    // Both bounds count.
    EXPECT_TRUE(pacific->rules()->ruleForTicks(now->end()).get() == now.get());
    EXPECT_TRUE(pacific->rules()->ruleForTicks(now->start()).get() == now.get());

    KTimeZoneInformationRecord record;
    pacific->fillRecord(&record, now);
    EXPECT_EQ(record.bias, 480);
    EXPECT_STREQ(record.standardName, "Pacific Standard Time");
    // The record holds the rule's delta with its sign turned, to be added to the bias: 480 - 60 =
    // 420 minutes in summer.
    EXPECT_EQ(record.daylightBias, -60);
    EXPECT_EQ(record.standardBias, 0);
    EXPECT_EQ(record.daylightDate.month, 3);
    // The same record is used again on purpose: without a rule the daylight fields must be
    // cleared, not left with the values from the call before.
    pacific->fillRecord(&record, nullptr);
    EXPECT_EQ(record.daylightBias, 0);
    EXPECT_EQ(record.daylightDate.month, 0);
}

TEST(KTimeZone, AliasesAndEquivalentNames) {
    struct Row {
        const char* id;
        const char* windows;
    };
    const Row rows[] = {
        {"Europe/Berlin", "W. Europe Standard Time"},
        {"America/New_York", "Eastern Standard Time"},
        {"US/Pacific", "Pacific Standard Time"},
        {"Asia/Calcutta", "India Standard Time"},
        {"W-SU", "Russian Standard Time"},
        {"NZ-CHAT", "Chatham Islands Standard Time"},
        {"Africa/Porto-Novo", "W. Central Africa Standard Time"},
        {"Mars/Olympus", ""},
    };
    // Old aliases such as US/Pacific lead to the same zone as the current id. An unknown id gives
    // an empty string here, while ianaToWindowsZone gives null for it.
    for (const Row& row : rows)
        EXPECT_EQ(text(KTimeZone::windowsZoneForIana(S(row.id))), row.windows) << row.id;

    // The list includes the name that was asked for, and the current id comes before the alias
    // even when the alias was the question.
    KSmartPtr<KArray> same = KTimeZone::equivalentZoneNames(S("Asia/Calcutta"));
    ASSERT_EQ(same->count(), 2u);
    EXPECT_EQ(text(kQueryClass<KString>(same->objectPointerAtIndex(0))), "Asia/Kolkata");
    EXPECT_EQ(text(kQueryClass<KString>(same->objectPointerAtIndex(1))), "Asia/Calcutta");
    // The same list without the name that was asked for, so an unknown id, which is equivalent
    // only to itself, leaves nothing.
    KSmartPtr<KMutableArray> others = KTimeZone::otherZoneNames(S("Asia/Calcutta"));
    ASSERT_EQ(others->count(), 1u);
    EXPECT_EQ(text(kQueryClass<KString>(others->objectPointerAtIndex(0))), "Asia/Kolkata");
    EXPECT_EQ(KTimeZone::equivalentZoneNames(S("Mars/Olympus"))->count(), 1u);
    EXPECT_EQ(KTimeZone::otherZoneNames(S("Mars/Olympus"))->count(), 0u);
    // "NZ" names Auckland, not the Chatham Islands.
    EXPECT_EQ(text(KTimeZone::windowsZoneForIana(S("NZ"))), "New Zealand Standard Time");
}

TEST(KTimeZone, PosixZoneFromTheSystemFiles) {
    TemporaryDirectory directory;
    std::string timezone = directory.path("timezone"), localtime = directory.path("localtime"),
                tz = directory.path("TZ");
    struct Row {
        const char* name;
        const char* file;    // null: no file
        const char* link;    // null: no link at "localtime"
        const char* tzLink;  // null: no link at "TZ"
        const char* id;
        const char* windows;  // the standard name
    };
    // The file comes first with its line break removed, but a single character is too short to
    // count and the link is used. From a link the id is taken out of the target's text: a leading
    // "posix/" is dropped, three-part ids stay whole, and a path outside the usual directory still
    // yields its last two parts. An unknown id is kept as the name although no zone data belongs
    // to it.
    const Row rows[] = {
        {"file", "Europe/Berlin\n", nullptr, nullptr, "Europe/Berlin", "W. Europe Standard Time"},
        {"link", nullptr, "/usr/share/zoneinfo/America/New_York", nullptr, "America/New_York", "Eastern Standard Time"},
        {"one character", "x", "/usr/share/zoneinfo/Asia/Tokyo", nullptr, "Asia/Tokyo", "Tokyo Standard Time"},
        {"TZ link", nullptr, nullptr, "/usr/share/zoneinfo/Australia/Sydney", "Australia/Sydney",
         "AUS Eastern Standard Time"},
        {"three parts", nullptr, "../usr/share/zoneinfo/America/Argentina/Buenos_Aires", nullptr,
         "America/Argentina/Buenos_Aires", "Argentina Standard Time"},
        {"posix variant", nullptr, "/usr/share/zoneinfo/posix/Europe/Paris", nullptr, "Europe/Paris",
         "Romance Standard Time"},
        {"elsewhere", nullptr, "/opt/zones/Asia/Kolkata", nullptr, "Asia/Kolkata", "India Standard Time"},
        {"unknown", "Mars/Olympus\n", nullptr, nullptr, "Mars/Olympus", "Client Local Time"},
        {"nothing", nullptr, nullptr, nullptr, "", "Client Local Time"},
    };
    for (const Row& row : rows) {
        // The rows share one directory, so whatever the previous row left must go: it could win
        // over this row's source, and symlink refuses a path that already exists.
        unlink(timezone.c_str());
        unlink(localtime.c_str());
        unlink(tz.c_str());
        if (row.file)
            directory.write("timezone", row.file);
        if (row.link) {
            // The target need not exist, as creating a link only stores its text.
            ASSERT_EQ(symlink(row.link, localtime.c_str()), 0);
        }
        if (row.tzLink) {
            ASSERT_EQ(symlink(row.tzLink, tz.c_str()), 0);
        }
        KSmartPtr<KTimeZonePosix> zone = kNew<KTimeZonePosix>(timezone.c_str(), localtime.c_str(), tz.c_str());
        EXPECT_EQ(text(zone->name()), row.id) << row.name;
        EXPECT_EQ(text(zone->standardName()), row.windows) << row.name;
        KTimeZoneInformationRecord record;
        zone->getTimeZoneInformation(&record);
        EXPECT_STREQ(record.standardName, row.windows) << row.name;
        // Without a known zone the times are taken as UTC.
        if (std::string(row.windows) == "Client Local Time") {
            EXPECT_EQ(record.bias, 0) << row.name;
        }
    }
    // The debug lines of the file's way.
    LogCapture capture;
    directory.write("timezone", "Europe/Berlin\n");
    // The file alone settles the zone, so both link paths can be null. The object is gone at the
    // end of this statement, so the messages come from its creation and not from a later query.
    kNew<KTimeZonePosix>(timezone.c_str(), nullptr, nullptr);
    std::vector<std::string> messages;
    for (const LogLine& line : gLog)
        if (line.module == "KTimeZonePosix")
            messages.push_back(line.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"1", "2", "3", "4", "tzid Europe/Berlin"}));
}

TEST(KTimeZone, GenericZoneAndLocalZone) {
    KSmartPtr<KTimeZoneGeneric> generic = kNew<KTimeZoneGeneric>();
    generic->setBias(-60);
    KTimeZoneInformationRecord record;
    // Filled with a pattern first, so a field the call fails to set shows up as a wrong value and
    // does not pass as a lucky zero.
    std::memset(&record, 0x55, sizeof record);
    generic->getTimeZoneInformation(&record);
    // A negative bias lies east of UTC, here one hour ahead.
    EXPECT_EQ(record.bias, -60);
    EXPECT_STREQ(record.standardName, "Client Local Time");
    EXPECT_EQ(record.daylightDate.month, 0);
    EXPECT_EQ(record.daylightBias, 0);
    EXPECT_EQ(text(generic->name()), "Client Time Zone");
    EXPECT_EQ(generic->bias(), -60);
    KSmartPtr<KTimeZone> local = KTimeZone::localTimeZone();
    ASSERT_TRUE(local);
    EXPECT_TRUE(kQueryClass<KTimeZonePosix>(local));
    // The two lookups differ on null: this one returns no object, while timeZoneInformationForName
    // still returns a usable one with bias 0.
    EXPECT_FALSE(KTimeZoneInformation::timeZoneInformationForZoneName(nullptr));
    EXPECT_EQ(KTimeZoneInformation::timeZoneInformationForName(nullptr)->bias(), 0);
}

}  // namespace
