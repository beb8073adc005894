#!/usr/bin/env python3
"""generate-timezone-tables.py OUT.cpp: the built-in Windows time-zone tables.

The Windows zone definitions (bias, names, yearly daylight-saving rules) are derived from the
system's tzdata through python3's zoneinfo, each Windows zone from the IANA zone that CLDR's
windowsZones mapping names for territory "001"; the Windows-to-IANA pairs are that mapping.
Run again when tzdata or unicode-cldr-core change, and check the result with the time-zone tests,
which compare it with zdump.
"""
import datetime
import sys
import xml.etree.ElementTree as ET
import zoneinfo

CLDR = "/usr/share/unicode/cldr/common/supplemental/windowsZones.xml"
FIRST_YEAR, LAST_YEAR = 1970, 2037
CURRENT_YEAR = 2026
TICKS_1970 = 621355968000000000
MAX_TICKS = 3155377932000000000

# The zones, in the order they are looked up; zones CLDR knows beyond these follow them. Those
# are kept, and so are the mapping rows CLDR added after the groups below: without them a zone
# that CLDR maps only there would find no Windows zone, and the server would get the default
# record.
ZONES = """Dateline Standard Time;UTC-11;Aleutian Standard Time;Hawaiian Standard Time;Marquesas Standard Time;Alaskan Standard Time;UTC-09;Pacific Standard Time (Mexico);UTC-08;Pacific Standard Time;US Mountain Standard Time;Mountain Standard Time (Mexico);Mountain Standard Time;Central America Standard Time;Central Standard Time;Easter Island Standard Time;Central Standard Time (Mexico);Canada Central Standard Time;SA Pacific Standard Time;Eastern Standard Time (Mexico);Eastern Standard Time;Haiti Standard Time;Cuba Standard Time;US Eastern Standard Time;Paraguay Standard Time;Atlantic Standard Time;Venezuela Standard Time;Central Brazilian Standard Time;SA Western Standard Time;Pacific SA Standard Time;Turks And Caicos Standard Time;Newfoundland Standard Time;Tocantins Standard Time;E. South America Standard Time;SA Eastern Standard Time;Argentina Standard Time;Greenland Standard Time;Montevideo Standard Time;Saint Pierre Standard Time;Bahia Standard Time;UTC-02;Mid-Atlantic Standard Time;Azores Standard Time;Cape Verde Standard Time;UTC;Morocco Standard Time;GMT Standard Time;Greenwich Standard Time;W. Europe Standard Time;Central Europe Standard Time;Romance Standard Time;Central European Standard Time;W. Central Africa Standard Time;Namibia Standard Time;Jordan Standard Time;GTB Standard Time;Middle East Standard Time;Egypt Standard Time;E. Europe Standard Time;Syria Standard Time;West Bank Standard Time;South Africa Standard Time;FLE Standard Time;Turkey Standard Time;Israel Standard Time;Kaliningrad Standard Time;Libya Standard Time;Arabic Standard Time;Arab Standard Time;Belarus Standard Time;Russian Standard Time;E. Africa Standard Time;Iran Standard Time;Arabian Standard Time;Astrakhan Standard Time;Azerbaijan Standard Time;Russia Time Zone 3;Mauritius Standard Time;Georgian Standard Time;Caucasus Standard Time;Afghanistan Standard Time;West Asia Standard Time;Ekaterinburg Standard Time;Pakistan Standard Time;India Standard Time;Sri Lanka Standard Time;Nepal Standard Time;Central Asia Standard Time;Bangladesh Standard Time;N. Central Asia Standard Time;Myanmar Standard Time;SE Asia Standard Time;Altai Standard Time;W. Mongolia Standard Time;North Asia Standard Time;Tomsk Standard Time;China Standard Time;North Asia East Standard Time;Singapore Standard Time;W. Australia Standard Time;Taipei Standard Time;Ulaanbaatar Standard Time;North Korea Standard Time;Aus Central W. Standard Time;Transbaikal Standard Time;Tokyo Standard Time;Korea Standard Time;Yakutsk Standard Time;Cen. Australia Standard Time;AUS Central Standard Time;E. Australia Standard Time;AUS Eastern Standard Time;West Pacific Standard Time;Tasmania Standard Time;Vladivostok Standard Time;Lord Howe Standard Time;Bougainville Standard Time;Russia Time Zone 10;Magadan Standard Time;Norfolk Standard Time;Sakhalin Standard Time;Central Pacific Standard Time;Russia Time Zone 11;New Zealand Standard Time;UTC+12;Fiji Standard Time;Kamchatka Standard Time;Chatham Islands Standard Time;Tonga Standard Time;Samoa Standard Time;Line Islands Standard Time""".split(";")

# Groups of the pair table, in order; Windows names CLDR has beyond these follow them.
GROUPS = """Afghanistan Standard Time;Alaskan Standard Time;Altai Standard Time;Arab Standard Time;Arabian Standard Time;Arabic Standard Time;Argentina Standard Time;Astrakhan Standard Time;Atlantic Standard Time;AUS Central Standard Time;AUS Eastern Standard Time;Azerbaijan Standard Time;Azores Standard Time;Bahia Standard Time;Bangladesh Standard Time;Belarus Standard Time;Canada Central Standard Time;Cape Verde Standard Time;Caucasus Standard Time;Cen. Australia Standard Time;Central America Standard Time;Central Asia Standard Time;Central Brazilian Standard Time;Central Europe Standard Time;Central European Standard Time;Central Pacific Standard Time;Central Standard Time (Mexico);Central Standard Time;China Standard Time;Dateline Standard Time;E. Africa Standard Time;E. Australia Standard Time;E. Europe Standard Time;E. South America Standard Time;Eastern Standard Time (Mexico);Eastern Standard Time;Egypt Standard Time;Ekaterinburg Standard Time;Fiji Standard Time;FLE Standard Time;Georgian Standard Time;GMT Standard Time;Greenland Standard Time;Greenwich Standard Time;GTB Standard Time;Hawaiian Standard Time;India Standard Time;Iran Standard Time;Israel Standard Time;Jordan Standard Time;Kaliningrad Standard Time;Korea Standard Time;Libya Standard Time;Line Islands Standard Time;Magadan Standard Time;Mauritius Standard Time;Middle East Standard Time;Montevideo Standard Time;Morocco Standard Time;Mountain Standard Time (Mexico);Mountain Standard Time;Myanmar Standard Time;N. Central Asia Standard Time;Namibia Standard Time;Nepal Standard Time;New Zealand Standard Time;Newfoundland Standard Time;North Asia East Standard Time;North Asia Standard Time;North Korea Standard Time;Pacific SA Standard Time;Pacific Standard Time;Pakistan Standard Time;Paraguay Standard Time;Romance Standard Time;Russia Time Zone 10;Russia Time Zone 11;Russia Time Zone 3;Russian Standard Time;SA Eastern Standard Time;SA Pacific Standard Time;SA Western Standard Time;Sakhalin Standard Time;Samoa Standard Time;SE Asia Standard Time;Singapore Standard Time;South Africa Standard Time;Sri Lanka Standard Time;Syria Standard Time;Taipei Standard Time;Tasmania Standard Time;Tokyo Standard Time;Tonga Standard Time;Transbaikal Standard Time;Turkey Standard Time;Ulaanbaatar Standard Time;US Eastern Standard Time;US Mountain Standard Time;UTC;UTC+12;UTC-02;UTC-11;Venezuela Standard Time;Vladivostok Standard Time;W. Australia Standard Time;W. Central Africa Standard Time;W. Europe Standard Time;West Asia Standard Time;West Pacific Standard Time;Yakutsk Standard Time""".split(";")

# Zones without a CLDR entry: the IANA zone that keeps their clock.
EXTRA_GOLDEN = {"Mid-Atlantic Standard Time": "Etc/GMT+2", "Kamchatka Standard Time": "Asia/Kamchatka"}

DISPLAY = {
    "Dateline Standard Time": "(UTC-12:00) International Date Line West",
    "Pacific Standard Time": "(UTC-08:00) Pacific Time (US & Canada)",
    "UTC": "(UTC) Coordinated Universal Time",
}


def load_cldr():
    root = ET.parse(CLDR).getroot()
    entries = []
    for m in root.iter("mapZone"):
        entries.append((m.get("other"), m.get("territory"), m.get("type")))
    golden = {o: t for o, terr, t in entries if terr == "001"}
    return entries, golden


def pair_rows(entries, golden):
    names = list(GROUPS) + sorted({o for o, _, _ in entries if o not in GROUPS}, key=str.lower)
    rows = []
    for name in names:
        mine = [(terr, t) for o, terr, t in entries if o == name]
        if not mine:
            continue
        gold = golden.get(name)
        territory = [t for terr, t in mine if terr != "001"]
        first = [t for t in territory if t.split(" ")[0] == gold][:1]
        ordered = first + [t for t in territory if t not in first]
        if gold and gold not in ordered:
            ordered.append(gold)
        seen = []
        for t in ordered:
            if t not in seen:
                seen.append(t)
        rows += [(name, t) for t in seen]
    return rows


def transitions(zone, year):
    """(utc datetime, offset before, offset after) of the year's offset changes, to the minute."""
    tz = zoneinfo.ZoneInfo(zone)
    out = []
    start = datetime.datetime(year, 1, 1, tzinfo=datetime.timezone.utc)
    end = datetime.datetime(year + 1, 1, 1, tzinfo=datetime.timezone.utc)
    step = datetime.timedelta(hours=6)
    t = start
    before = t.astimezone(tz).utcoffset()
    while t < end:
        n = min(t + step, end)
        after = n.astimezone(tz).utcoffset()
        if after != before:
            lo, hi = t, n
            while hi - lo > datetime.timedelta(seconds=1):
                mid = lo + (hi - lo) / 2
                if mid.astimezone(tz).utcoffset() == before:
                    lo = mid
                else:
                    hi = mid
            out.append((hi.replace(microsecond=0), before, after))
            before = after
        t = n
    return out


def offset_at(zone, year):
    return datetime.datetime(year, 1, 1, tzinfo=datetime.timezone.utc).astimezone(zoneinfo.ZoneInfo(zone)).utcoffset()


def rule_date(local, year):
    """A transition date: month, weekday (0 Sunday), occurrence (5 the last), time."""
    if local.year != year:
        # A change at the year's last midnight ("24:00") stays in the year: 23:59:59.999.
        local = local - datetime.timedelta(seconds=1)
        return rule_date(local, year)[:7] + (999,)
    weekday = (local.weekday() + 1) % 7
    days = (datetime.date(local.year + (local.month == 12), local.month % 12 + 1, 1) - datetime.date(local.year, local.month, 1)).days
    occurrence = 5 if local.day + 7 > days else (local.day - 1) // 7 + 1
    return (0, local.month, weekday, occurrence, local.hour, local.minute, local.second, 0)


def year_rule(zone, year):
    """(standard offset minutes, delta minutes, standard date, daylight date) or None."""
    changes = transitions(zone, year)
    if not changes:
        o = offset_at(zone, year)
        return (int(o.total_seconds() // 60), 0, (0,) * 8, (0,) * 8)
    if len(changes) != 2 or changes[0][1] != changes[1][2] or changes[0][2] != changes[1][1]:
        return None
    a, b = changes[0][1], changes[0][2]
    std, dst = min(a, b), max(a, b)
    daylight = next(c for c in changes if c[2] == dst)
    standard = next(c for c in changes if c[2] == std)
    # Windows writes each date in the wall time in force before the change.
    ddate = rule_date((daylight[0] + std).replace(tzinfo=None), year)
    sdate = rule_date((standard[0] + dst).replace(tzinfo=None), year)
    return (int(std.total_seconds() // 60), int((dst - std).total_seconds() // 60), sdate, ddate)


def ticks(year):
    return int(datetime.datetime(year, 1, 1, tzinfo=datetime.timezone.utc).timestamp()) * 10000000 + TICKS_1970


def zone_definition(name, gold):
    current = year_rule(gold, CURRENT_YEAR)
    if current is None:
        current = year_rule(gold, CURRENT_YEAR + 1)
    bias = -current[0]
    years = {y: year_rule(gold, y) for y in range(FIRST_YEAR, LAST_YEAR + 1)}
    usable = {y: r for y, r in years.items() if r is not None and r[0] == -bias}
    rules = []
    if any(r[1] != 0 for r in usable.values()):
        for y in range(FIRST_YEAR, LAST_YEAR + 1):
            r = usable.get(y)
            if r is None:
                continue
            key = r[1:]
            if rules and rules[-1]["last"] == y - 1 and rules[-1]["key"] == key:
                rules[-1]["last"] = y
            else:
                rules.append({"first": y, "last": y, "key": key})
    out = []
    for r in rules:
        start = 0 if r["first"] == FIRST_YEAR else ticks(r["first"])
        end = MAX_TICKS if r["last"] == LAST_YEAR else ticks(r["last"] + 1) - 1
        out.append((end, start, r["key"][0], r["key"][1], r["key"][2]))
    sign = "-" if bias > 0 else "+"
    hours, minutes = divmod(abs(bias), 60)
    city = gold.split("/")[-1].replace("_", " ")
    display = DISPLAY.get(name, "(UTC%s%02d:%02d) %s" % (sign, hours, minutes, city))
    daylight = name.replace("Standard Time", "Daylight Time") if "Standard Time" in name else name
    return bias, display, name, daylight, out


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def main():
    out_path = sys.argv[1]
    entries, golden = load_cldr()
    golden.update(EXTRA_GOLDEN)
    names = list(ZONES) + [o for o in golden if o not in ZONES]
    lines = ["// Generated by scripts/generate-timezone-tables.py from the system's tzdata (%s) and"
             % zoneinfo.ZoneInfo("UTC").__class__.__module__,
             "// CLDR's windowsZones mapping; do not edit by hand.",
             '#include "core/KTimeZoneTables.h"', "", "namespace ktimezone {", ""]
    lines[0] = "// Generated by scripts/generate-timezone-tables.py from the system's tzdata and"
    rule_lines = []
    zone_lines = []
    for name in names:
        bias, display, std, dst, rules = zone_definition(name, golden[name])
        first = len(rule_lines)
        for end, start, delta, sdate, ddate in rules:
            rule_lines.append("    {%dULL, %dULL, %d, {%s}, {%s}}," % (end, start, delta, ", ".join(map(str, sdate)),
                                                                        ", ".join(map(str, ddate))))
        zone_lines.append("    {%s, %d, %d, %s, %s, %s, %d, %d}," % (c_string(name), bias, 1 if rules else 0,
                                                                     c_string(display), c_string(std), c_string(dst),
                                                                     first, len(rules)))
    lines.append("const RuleEntry kRules[] = {")
    lines += rule_lines or ["    {0, 0, 0, {0}, {0}},"]
    lines.append("};")
    lines.append("const uint32_t kRuleCount = %d;" % len(rule_lines))
    lines.append("")
    lines.append("const ZoneEntry kZones[] = {")
    lines += zone_lines
    lines.append("};")
    lines.append("const uint32_t kZoneCount = %d;" % len(zone_lines))
    lines.append("")
    lines.append("const PairEntry kPairs[] = {")
    for name, ids in pair_rows(entries, golden):
        lines.append("    {%s, %s}," % (c_string(name), c_string(ids)))
    lines.append("};")
    lines.append("const uint32_t kPairCount = sizeof(kPairs) / sizeof(kPairs[0]);")
    lines.append("")
    lines.append("} // namespace ktimezone")
    open(out_path, "w").write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
