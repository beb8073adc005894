// How the chat reads the framework objects the cloud service hands it: an object as one of its
// classes, and a dictionary's value of a class; null for anything else (or nothing).
#pragma once

#include "core/KDictionary.h"
#include "core/KString.h"

namespace vlchat {

template <class T>
T* as(KObject* object) {
    return object ? kQueryClass<T>(static_cast<MObject*>(object)) : nullptr;
}

template <class T>
T* valueOf(KDictionary* dictionary, const char* key) {
    return dictionary ? as<T>(dictionary->objectForKey(KString::constantString(key)).get()) : nullptr;
}

}  // namespace vlchat
