// The client's time zone in the terms an RDP server wants: the local IANA zone mapped to its
// Windows zone, with the bias, names and daylight-saving rule in force, as a time-zone
// information record.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

class KArray;
class KMutableArray;

K_CLASS_STATICS(KTimeZoneRule);
K_CLASS_STATICS(KTimeZoneRuleArray);
K_CLASS_STATICS(KTimeZoneInformation);
K_CLASS_STATICS(KTimeZone);
K_CLASS_STATICS(KTimeZoneGeneric);
K_CLASS_STATICS(KTimeZonePosix);

// year, month, day of week (0 Sunday), day (in a transition: occurrence 1-4, 5 the last),
// hour, minute, second, milliseconds: the Windows SYSTEMTIME layout.
struct KTimeZoneDate {
    uint16_t year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

// The record sent to the server, in the Windows TIME_ZONE_INFORMATION layout with 8-bit names.
struct KTimeZoneInformationRecord {
    int32_t bias;
    char standardName[64];
    KTimeZoneDate standardDate;
    int32_t standardBias;
    char daylightName[64];
    KTimeZoneDate daylightDate;
    int32_t daylightBias;
};

// Ticks: 100-nanosecond units since 0001-01-01 00:00:00 UTC.
uint64_t kTicksFromUnixSeconds(int64_t seconds);

class KTimeZoneRule : public KInherits<KObject, KTimeZoneRule_statics::typeNameVal> {
public:
    KTimeZoneRule(uint64_t start, uint64_t end, int32_t daylightDelta, const KTimeZoneDate& standardDate,
                  const KTimeZoneDate& daylightDate);

    uint64_t start() const { return m_start; }
    uint64_t end() const { return m_end; }
    int32_t daylightDelta() const { return m_daylightDelta; }
    const KTimeZoneDate& standardDate() const { return m_standardDate; }
    const KTimeZoneDate& daylightDate() const { return m_daylightDate; }
    // Both bounds are inclusive.
    bool containsTicks(uint64_t ticks) const { return m_start <= ticks && ticks <= m_end; }

private:
    uint64_t m_start, m_end;
    int32_t m_daylightDelta;
    KTimeZoneDate m_standardDate, m_daylightDate;
};

class KTimeZoneRuleArray : public KInherits<KObject, KTimeZoneRuleArray_statics::typeNameVal> {
public:
    KTimeZoneRuleArray();

    void addRule(KTimeZoneRule* rule);
    uint64_t count();
    KSmartPtr<KTimeZoneRule> ruleAtIndex(uint64_t index);
    // The first rule whose span holds the moment; null when none does.
    KSmartPtr<KTimeZoneRule> ruleForTicks(uint64_t ticks);
    KSmartPtr<KTimeZoneRule> ruleForTime(int64_t secondsSince1970);
    KSmartPtr<KTimeZoneRule> currentRule();

private:
    KSmartPtr<KMutableArray> m_rules;
};

class KTimeZoneInformation : public KInherits<KObject, KTimeZoneInformation_statics::typeNameVal> {
public:
    // Bias 0, no daylight saving, "Client Local Time" for every name, no rules.
    KTimeZoneInformation();

    // The zone entry with exactly this Windows name; the default information for null or an
    // unknown name.
    static KSmartPtr<KTimeZoneInformation> timeZoneInformationForName(const char* windowsName);
    // The same for a string; null for null.
    static KSmartPtr<KTimeZoneInformation> timeZoneInformationForZoneName(KString* windowsName);

    int32_t bias() const { return m_bias; }
    int32_t supportsDaylightSaving() const { return m_daylightSaving; }
    KSmartPtr<KString> displayName() { return m_displayName; }
    KSmartPtr<KString> standardName() { return m_standardName; }
    KSmartPtr<KString> daylightName() { return m_daylightName; }
    KSmartPtr<KTimeZoneRuleArray> rules() { return m_rules; }

    // Zeroes the record, then bias and names, and with a rule (when the zone saves daylight)
    // the rule's dates and minus its delta as the daylight bias.
    void fillRecord(KTimeZoneInformationRecord* record, KTimeZoneRule* rule);

private:
    int32_t m_bias = 0;
    int32_t m_daylightSaving = 0;
    KSmartPtr<KString> m_displayName, m_standardName, m_daylightName;
    KSmartPtr<KTimeZoneRuleArray> m_rules;
};

class KTimeZone : public KInherits<KObject, KTimeZone_statics::typeNameVal> {
public:
    // The registered implementation (KTimeZonePosix), else a KTimeZoneGeneric.
    static KSmartPtr<KTimeZone> localTimeZone();

    // The IANA text of the first pair row of the Windows zone (possibly several ids); empty
    // when there is none.
    static KSmartPtr<KString> windowsZoneToIana(KString* windowsName);
    // The Windows zone of the first pair row that lists the id; null when none does.
    static KSmartPtr<KString> ianaToWindowsZone(KString* ianaID);
    // ianaToWindowsZone of the id, else of its aliases in order; empty when all fail.
    static KSmartPtr<KString> windowsZoneForIana(KString* ianaID);
    // The alias group holding the id (the id included), else the id alone.
    static KSmartPtr<KArray> equivalentZoneNames(KString* ianaID);
    // The alias group without the id; empty when no group holds it.
    static KSmartPtr<KMutableArray> otherZoneNames(KString* ianaID);
    // The rows of the generated pair table: the CLDR mapping installed when the tables were made,
    // so a newer mapping with more entries gives more rows than older copies of the table had.
    static uint32_t windowsZonePairCount();

    virtual void getTimeZoneInformation(KTimeZoneInformationRecord* record) = 0;
    virtual KSmartPtr<KString> name() = 0;
    virtual KSmartPtr<KString> displayName() = 0;
    virtual KSmartPtr<KString> standardName() = 0;
    virtual KSmartPtr<KString> daylightName() = 0;
    virtual int32_t bias() = 0;
};

class KTimeZoneGeneric : public KInherits<KTimeZone, KTimeZoneGeneric_statics::typeNameVal> {
public:
    KTimeZoneGeneric();
    void setBias(int32_t bias) { m_bias = bias; }

    void getTimeZoneInformation(KTimeZoneInformationRecord* record) override;
    KSmartPtr<KString> name() override;
    KSmartPtr<KString> displayName() override { return m_information->displayName(); }
    KSmartPtr<KString> standardName() override { return m_information->standardName(); }
    KSmartPtr<KString> daylightName() override { return m_information->daylightName(); }
    int32_t bias() override { return m_bias; }

private:
    KSmartPtr<KTimeZoneInformation> m_information;
    int32_t m_bias = 0;
};

// The system's zone, read once when made: the id from /etc/timezone, else from the target of
// the /etc/localtime (or /etc/TZ) link; the rule chosen then for the present moment.
class KTimeZonePosix : public KInherits<KTimeZone, KTimeZonePosix_statics::typeNameVal> {
public:
    KTimeZonePosix();
    // For tests: other files in place of /etc/timezone, /etc/localtime and /etc/TZ.
    KTimeZonePosix(const char* timezoneFile, const char* localtimeLink, const char* tzLink);

    void getTimeZoneInformation(KTimeZoneInformationRecord* record) override;
    KSmartPtr<KString> name() override { return m_name; }
    KSmartPtr<KString> displayName() override { return m_information->displayName(); }
    KSmartPtr<KString> standardName() override { return m_information->standardName(); }
    KSmartPtr<KString> daylightName() override { return m_information->daylightName(); }
    int32_t bias() override { return m_information->bias(); }
    KSmartPtr<KTimeZoneInformation> information() { return m_information; }
    KSmartPtr<KTimeZoneRule> currentRule() { return m_currentRule; }

private:
    void setUp(const char* timezoneFile, const char* localtimeLink, const char* tzLink);

    KSmartPtr<KTimeZoneInformation> m_information;
    KSmartPtr<KTimeZoneRule> m_currentRule;
    KSmartPtr<KString> m_name;
};
