// The crash reporter's entry, until the framework's reporter lands. The process started with
// "--crash" and at least two more arguments is the reporter's child: it has nothing to report
// here, and the answer false ends it. Every other process goes on (true); no handler is set.
#pragma once

#include <cstdint>

class KCommandLine;

bool crashReportMain(KCommandLine* commandLine, const char* identifier, const char* version, int32_t build);
