// The display operations of a server entry over the keys the protocol class names, and the
// order, names and menu texts of display modes.
#include "entries/RFBServerSettings.h"

#include "core/KArray.h"
#include "core/KDebug.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"

namespace {

// Servers leave keys out of display and mode dictionaries; an absent key, or a value that is
// not a number, counts as 0.
double modeDouble(KDictionary* mode, const char* key) {
    if (!mode)
        return 0;
    KSmartPtr<KNumber> number = mode->numberForKey(KString::constantString(key));
    return number ? number->doubleValue() : 0;
}

int32_t modeInt(KDictionary* mode, const char* key) {
    if (!mode)
        return 0;
    KSmartPtr<KNumber> number = mode->numberForKey(KString::constantString(key));
    return number ? number->intValue() : 0;
}

bool modeBool(KDictionary* mode, const char* key) { return mode && mode->boolForKey(KString::constantString(key)); }

uint32_t displayIdentifier(KDictionary* display) {
    KSmartPtr<KNumber> number = display->numberForKey(KSTR("displayId"));
    return number ? number->unsignedIntValue() : 0;
}

int32_t compareDescending(double a, double b) {
    if (a > b)
        return -1;
    if (a < b)
        return 1;
    return 0;
}

// The size of a display-list entry; a missing entry or size reads as 0.
void displaySize(KDictionary* display, int32_t* width, int32_t* height) {
    *width = display ? display->intForKey(KSTR("width")) : 0;
    *height = display ? display->intForKey(KSTR("height")) : 0;
}

const uint32_t kNoDisplayChosen = 0xFFFFFFFFu;

int64_t compareModeObjects(KObject* first, KObject* second) {
    return RFBServerSettings::compareDisplayModes(kQueryClass<KDictionary>(first), kQueryClass<KDictionary>(second));
}

}  // namespace

const RFBServerSettings::DisplayKeys* RFBServerSettings::displayKeys() { return nullptr; }

bool RFBServerSettings::hasDisplayChoice() {
    // Entry 0 is the combined desktop: one real display beside it is no choice.
    KSmartPtr<KArray> list = displayList();
    return list && list->count() > 2;
}

KSmartPtr<KArray> RFBServerSettings::displayList() {
    const DisplayKeys* keys = displayKeys();
    if (!keys)
        return nullptr;
    KSmartPtr<KObject> list = valueForKey(KSTR(keys->list));
    return KSmartPtr<KArray>(kQueryClass<KArray>(list));
}

void RFBServerSettings::setDisplayList(KArray* list) {
    const DisplayKeys* keys = displayKeys();
    if (!keys)
        return;
    if (keys->printsList)
        debugPrintObject(list);
    storeDirect(list, keys->list);
}

uint32_t RFBServerSettings::activeDisplayID() {
    const DisplayKeys* keys = displayKeys();
    if (!keys)
        return 0;
    KSmartPtr<KNumber> number = numberForKey(KSTR(keys->activeID));
    return number ? number->unsignedIntValue() : kNoDisplayChosen;
}

void RFBServerSettings::setActiveDisplayID(uint32_t displayID) {
    if (const DisplayKeys* keys = displayKeys())
        storeDirect(KNumber::numberWithUnsignedInt(displayID), keys->activeID);
}

KSmartPtr<KArray> RFBServerSettings::displayNames() {
    const DisplayKeys* keys = displayKeys();
    KSmartPtr<KArray> list = displayList();
    if (!keys || !list)
        return nullptr;
    KSmartPtr<KMutableArray> names = KMutableArray::array();
    for (uint64_t i = 0; i < list->count(); ++i) {
        // Names stay one per entry, so that an index into them is an index into the list.
        int32_t width = 0;
        int32_t height = 0;
        displaySize(kQueryClass<KDictionary>(list->objectPointerAtIndex(i)), &width, &height);
        names->addObject(keys->name(i, width, height));
    }
    return names;
}

KSmartPtr<KDictionary> RFBServerSettings::displayChoiceFormItem(const DisplayKeys* keys) {
    KSmartPtr<KArray> list = displayList();
    KSmartPtr<KMutableArray> values = KMutableArray::array();
    KSmartPtr<KMutableArray> labels = KMutableArray::array();
    for (uint64_t i = 0; list && i < list->count(); ++i) {
        KDictionary* display = kQueryClass<KDictionary>(list->objectPointerAtIndex(i));
        KSmartPtr<KNumber> displayID = display ? display->numberForKey(KSTR("displayId")) : nullptr;
        // The editor pairs values and labels by position: an entry that cannot be chosen gets
        // no label either, while the labels keep the list's numbering.
        if (!displayID)
            continue;
        int32_t width = 0;
        int32_t height = 0;
        displaySize(display, &width, &height);
        values->addObject(displayID);
        labels->addObject(keys->choiceLabel(i, width, height));
    }
    return selectFormItem(values, labels);
}

uint64_t RFBServerSettings::activeDisplayIndex() {
    uint32_t active = activeDisplayID();
    KSmartPtr<KArray> list = displayList();
    if (!list)
        return 0;
    uint64_t count = list->count();
    for (uint64_t i = 0; i < count; ++i) {
        KSmartPtr<KObject> element = list->objectAtIndex(i);
        KDictionary* display = kQueryClass<KDictionary>(element);
        if (display && displayIdentifier(display) == active)
            return i;
    }
    // A chosen display the server no longer reports falls back to the first one.
    return 0;
}

void RFBServerSettings::selectDisplayAtIndex(uint64_t index) {
    KSmartPtr<KArray> list = displayList();
    if (!list || index >= list->count())
        return;
    KSmartPtr<KObject> element = list->objectAtIndex(index);
    KDictionary* display = kQueryClass<KDictionary>(element);
    setActiveDisplayID(display ? displayIdentifier(display) : 0);
}

int32_t RFBServerSettings::compareDisplayModes(KDictionary* a, KDictionary* b) {
    // The sharpest, largest, fastest progressive mode comes first.
    if (int32_t order = compareDescending(modeDouble(a, "scale"), modeDouble(b, "scale")))
        return order;
    if (int32_t order = compareDescending(modeDouble(a, "physicalWidth"), modeDouble(b, "physicalWidth")))
        return order;
    if (int32_t order = compareDescending(modeDouble(a, "physicalHeight"), modeDouble(b, "physicalHeight")))
        return order;
    if (int32_t order = compareDescending(modeDouble(a, "refreshRate"), modeDouble(b, "refreshRate")))
        return order;
    bool aInterlaced = modeBool(a, "interlaced");
    bool bInterlaced = modeBool(b, "interlaced");
    if (!aInterlaced && bInterlaced)
        return -1;
    if (aInterlaced && !bInterlaced)
        return 1;
    return 0;
}

void RFBServerSettings::sortDisplayModes(KMutableArray* modes) {
    if (modes)
        modes->sortUsingFunction(compareModeObjects);
}

KSmartPtr<KString> RFBServerSettings::displayModeName(int32_t width, int32_t height, bool interlaced) {
    // Television sizes go by their broadcast names; only there does interlacing show.
    if (width == 1920 && height == 1080)
        return KString::stringWithUTF8String(interlaced ? "1080i" : "1080p");
    if (width == 1280 && height == 720)
        return KString::stringWithUTF8String(interlaced ? "720i" : "720p");
    return KString::stringWithUTF8Format("%dx%d", width, height);
}

KSmartPtr<KString> RFBServerSettings::displayModeDescription(KDictionary* mode, bool showRetina) {
    int32_t logicalWidth = modeInt(mode, "logicalWidth");
    int32_t logicalHeight = modeInt(mode, "logicalHeight");
    if (showRetina && modeDouble(mode, "scale") > 1.5)
        return KString::stringWithUTF8Format("%dx%d Retina (%dx%d)", logicalWidth, logicalHeight,
                                             modeInt(mode, "physicalWidth"), modeInt(mode, "physicalHeight"));
    return displayModeName(logicalWidth, logicalHeight, modeBool(mode, "interlaced"));
}
