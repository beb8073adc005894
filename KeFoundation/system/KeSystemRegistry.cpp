/*
 * Fills the shared class factory with this area's table, in which an entry pairs a class name with
 * the interface it serves, if it has one, a creating function and a priority.
 */
#include "system/KeSystemRegistry.h"

#include "core/KClassFactory.h"
#include "core/KeCoreRegistry.h"
#include "system/KCPUInfo.h"
#include "system/KCommandLine.h"
#include "system/KDateFormatterQt.h"
#include "system/KFileManagerPosix.h"
#include "system/KLocale.h"
#include "system/KSystemDirectories.h"

#include <initializer_list>

namespace {

// In this order; an interface's default is the first of its lowest priority.
const std::initializer_list<KClassRegistration> kRegistrations = {
    {KCommandLine_statics::typeNameVal, nullptr, kCreateObject<KCommandLine>, 1},
    {KFileManagerPosix_statics::typeNameVal, KFileManager_statics::typeNameVal, kCreateObject<KFileManagerPosix>, 1},
    {KSystemDirectoriesLinux_statics::typeNameVal, KSystemDirectories_statics::typeNameVal,
     kCreateObject<KSystemDirectoriesLinux>, 1},
    {KLocaleLinux_statics::typeNameVal, KLocale_statics::typeNameVal, kCreateObject<KLocaleLinux>, 1},
    {KCPUInfoLinux_statics::typeNameVal, KCPUInfo_statics::typeNameVal, kCreateObject<KCPUInfoLinux>, 1},
    {KDateFormatterQt_statics::typeNameVal, KDateFormatter_statics::typeNameVal, kCreateObject<KDateFormatterQt>, 1},
};

}  // namespace

void registerKeSystemClasses() {
    // The core classes go in first, so their entries stand before these; where priorities tie, the
    // earlier entry is the interface's default.
    registerKeCoreClasses();
    KClassFactory::shared()->registerTable(kRegistrations);
}
