// The home a program test starts `velmora` with: its data folder, the application settings and
// stored entries written there as the program would have written them, and the environment of a
// run under the test's own X server.
#pragma once

#include "ProgramRun.h"

#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "serialization/KPropertyListWriter.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace programhome {

// The program's data folder below `home`.
inline std::string dataFolder(const std::string& home) { return home + "/.config/Torvane Vantor Quellink"; }

// The application settings and one stored entry, as files of the data folder below `home`; false
// when one could not be written.
inline bool writeSettingsAndEntry(const std::string& home, KDictionary* settings, RFBServerSettings* entry) {
    const std::string data = dataFolder(home);
    if (std::system(("mkdir -p '" + data + "/servers'").c_str()) != 0 || !entry || !entry->serverUid())
        return false;
    if (KPropertyListWriter::writeToFile(
            settings, KString::stringWithUTF8String((data + "/appsettings.plist").c_str())) != KResultOK)
        return false;
    KSmartPtr<KData> file = KPropertyListWriter::dataWithPropertyList(entry->allProperties());
    if (!file)
        return false;
    std::ofstream out(data + "/servers/" + KString::UTF8String(entry->serverUid()) + ".vlserver", std::ios::binary);
    out.write(static_cast<const char*>(file->bytes()), std::streamsize(file->length()));
    return out.good();
}

// A run's environment: the home, its runtime folder, the X server, the sanitizers' settings and
// the choice of Mesa's software rasteriser.
inline std::vector<std::string> environment(const std::string& home, const std::string& runtime,
                                            const std::string& display) {
    std::vector<std::string> entries = {"PATH=/usr/bin:/bin", "HOME=" + home, "XDG_RUNTIME_DIR=" + runtime, "LANG=C",
                                        "DISPLAY=" + display};
    for (const std::string& entry : childSanitizerEnvironment())
        entries.push_back(entry);
    if (const char* value = getenv("LIBGL_ALWAYS_SOFTWARE"))
        entries.push_back(std::string("LIBGL_ALWAYS_SOFTWARE=") + value);
    return entries;
}

}  // namespace programhome
