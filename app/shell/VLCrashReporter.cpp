#include "shell/VLCrashReporter.h"

#include "core/KArray.h"
#include "core/KString.h"
#include "system/KCommandLine.h"

bool crashReportMain(KCommandLine* commandLine, const char* identifier, const char* version, int32_t build) {
    if (!commandLine)
        return true;
    KSmartPtr<KMutableArray> arguments = commandLine->arguments();
    if (!arguments || arguments->count() < 3)
        return true;
    KString* first = kQueryClass<KString>(arguments->objectAtIndex(0).get());
    return !(first && KString::stringsEqual(first, KString::constantString("--crash").get()));
}
