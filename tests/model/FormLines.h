// A settings form as lines of text, so that a test compares a whole form or a part of it with
// a list: a bare key as it stands; a header as "H<level> text ^submodel @icon", its submodel named
// "entry" when it is the entry asked for, else by its connection type; a section hint as
// "S text @icon"; a hint as "hint"; any other item as "type:id", its title in quotes and
// " disabled".
#pragma once

#include "entries/VLCommonSettings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace formlines {

inline std::string textOf(KObject* object) {
    KString* string = kQueryClass<KString>(object);
    return string ? string->UTF8String() : "";
}

inline std::string line(KObject* element, VLSettingsModel* entry) {
    if (KString* key = kQueryClass<KString>(element))
        return key->UTF8String();
    KDictionary* item = kQueryClass<KDictionary>(element);
    if (!item)
        return "?";
    std::string type = textOf(item->objectForKey(KSTR("type")));
    std::string icon = textOf(item->objectForKey(KSTR("sectionIconID")));
    std::string out;
    if (type == "sectionHeader") {
        KSmartPtr<KObject> level = item->objectForKey(KSTR("sectionLevel"));
        out = "H" + std::to_string(kQueryClass<KNumber>(level)->intValue()) + " " +
              textOf(item->objectForKey(KSTR("value")));
        KSmartPtr<KObject> submodel = item->objectForKey(KSTR("sectionSubmodel"));
        VLSettingsModel* model = kQueryClass<VLSettingsModel>(submodel);
        if (model)
            out += model == entry ? " ^entry" : " ^" + textOf(model->valueForKey(KSTR("connectionType")));
    } else if (type == "sectionHint") {
        out = "S " + textOf(item->objectForKey(KSTR("value")));
    } else if (type == "hint") {
        out = "hint";
    } else {
        out = type + ":" + textOf(item->objectForKey(KSTR("id")));
        std::string title = textOf(item->objectForKey(KSTR("localizedTitle")));
        if (!title.empty())
            out += " '" + title + "'";
        if (item->objectForKey(KSTR("isDisabled")))
            out += " disabled";
        if (item->objectForKey(KSTR("isDestructive")))
            out += " destructive";
    }
    if (!icon.empty())
        out += " @" + icon;
    return out;
}

inline std::vector<std::string> lines(KArray* form, VLSettingsModel* entry = nullptr) {
    std::vector<std::string> out;
    for (uint64_t i = 0; form && i < form->count(); ++i)
        out.push_back(line(form->objectPointerAtIndex(i), entry));
    return out;
}

inline std::vector<std::string> formOf(VLCommonSettings* entry, const char* kind = "settingsModelKind.Desktop",
                                       KDictionary* options = nullptr) {
    KSmartPtr<KArray> form = entry->formModel(KSTR(kind), options);
    return lines(form, entry);
}

inline bool contains(const std::vector<std::string>& form, const std::string& element) {
    return std::find(form.begin(), form.end(), element) != form.end();
}

// The part of a form from the first element equal to `from` up to, not including, `to`.
inline std::vector<std::string> slice(const std::vector<std::string>& form, const std::string& from,
                                      const std::string& to) {
    auto begin = std::find(form.begin(), form.end(), from);
    auto end = to.empty() ? form.end() : std::find(begin, form.end(), to);
    return {begin, end};
}

}  // namespace formlines
