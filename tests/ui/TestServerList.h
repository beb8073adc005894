// The server lists of the window tests: set up in a data folder of the test's own, with the
// cloud connection pointed where nothing listens, so that it never leaves the machine.
#pragma once

#include "core/KString.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"

namespace uitest {

// Sets the list up over `dataFolder` with the program's identity and starts it.
inline void startServerList(VLServerList* list, KString* dataFolder, VLServerStorageNames* names = nullptr) {
    list->setUp(dataFolder, names ? names : VLServerStorageNames::defaultNames().get(), nullptr, nullptr,
                KString::stringWithUTF8String("com.kestal.velmoralinux"), KString::stringWithUTF8String("vl-l"),
                KString::stringWithUTF8String("1.0"));
    list->setGSURL(KString::stringWithUTF8String("http://127.0.0.1:9/"));
    list->start();
}

// The program's shared list, started over `dataFolder` unless an earlier test of the binary
// started it already (then it is taken as it is).
inline KSmartPtr<VLServerList> startedSharedServerList(KString* dataFolder) {
    KSmartPtr<VLServerList> list = VLServerList::sharedServerList();
    if (list && !list->isStarted())
        startServerList(list.get(), dataFolder);
    return list;
}

}  // namespace uitest
