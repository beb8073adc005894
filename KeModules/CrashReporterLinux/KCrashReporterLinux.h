// The crash reporter. A normal start installs handlers for the fatal signals; a fatal signal
// starts a second copy of the executable ("--crash", the signal, the crashed process id and the
// descriptor of an in-memory copy of the recent log lines), lets it trace the crashed process and
// waits for it, then the crashed process exits with status 1. The reporter writes a plain-text
// report (identity, signal, /etc/os-release, loaded libraries, the log tail with its secrets
// blanked, every thread's stack), keeps it as a file in the reports' folder, posts it as the form
// field "report" to the upload endpoint when a setting names one, and ends; the entry returns -1, so its status is 255.
// A fault in the handler or in the reporter ends that process instead of starting another reporter.
#pragma once

#include "core/KObject.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

class KCommandLine;
class KString;

// True for a normal start (handlers installed); false when this process was the reporter and has
// done its work.
bool crashReportMain(KCommandLine* commandLine, KString* identifier, const char* version, int32_t build);
void installCrashHandler(int signal);

// The scheme, host and port of the upload endpoint ("https://host[:port]"); its path is fixed.
// Set before a crash (the setting "crashReportHost", or the variable VELMORA_CRASH_REPORT_HOST);
// the reporter is handed it. Null or empty: nothing is sent, and host and URL answer null.
void setCrashReportHost(KString* host);
KSmartPtr<KString> crashReportHost();
KSmartPtr<KString> crashReportURL();

// The folder where the reporter keeps every report (made for this user alone when missing), set
// like the host (VELMORA_CRASH_REPORT_DIR). Without one the report goes to standard error. Kept
// because the upload host is empty until a setting names one, and an upload can fail: without a
// copy a crash would leave nothing to read.
void setCrashReportFolder(KString* folder);
KSmartPtr<KString> crashReportFolder();
// Writes the report as "crash-<UTC time>-<pid>.txt" into the folder; its path, or null when it
// could not be kept.
KSmartPtr<KString> keepCrashReport(KString* report, pid_t crashed);

// The thread section of the report: every thread of the stopped process with its frames.
KSmartPtr<KString> backtraceProcess(pid_t pid);
void sendCrashReport(KString* report);

// Log text with URL queries, tokens, passwords and other secrets blanked, as it may leave the
// machine.
std::string redactSecrets(const std::string& text);
