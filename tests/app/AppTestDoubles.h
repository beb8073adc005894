// Recording stand-ins of the singletons the shell calls (main window, settings controller,
// dispatcher with its focused viewer, server list, file transfers, platform helper, events
// helper). They are registered ahead of the program's own, so the class factory hands them out;
// each call is written to appCalls() as one line. The sessions' viewer window is played by
// tests/standins' VLViewerStandIn, registered with them, which keeps its own call list.
#pragma once

#include "core/KObject.h"

#include <string>
#include <vector>

class VLCommonSettings;

std::vector<std::string>& appCalls();
// The first button of the last alert the platform helper was asked to show.
std::string& lastAlertFirstButton();
void registerAppTestDoubles();

// What the main window heard of windows for its Window menu, in order: a viewer or multi-viewer
// object that opened (true) or closed (false).
struct WindowMenuCall {
    bool opened;
    const KObject* window;
};
std::vector<WindowMenuCall>& windowMenuCalls();
// The server UIDs whose live connection changed its state, as the main window heard them.
std::vector<std::string>& connectionStateChanges();

// Whether the dispatcher has a focused viewer that takes actions.
void setFocusedViewerPresent(bool present);
// What the events helper answers for the Control and the Alt key.
void setControlKeyPressed(bool pressed);
void setAltKeyPressed(bool pressed);
// How often the platform helper applied the update channel.
int appcastChannelApplications();
// Whether the server list has a cloud scanner.
void setCloudScannerPresent(bool present);

// The entries the recording server list knows: stored ones, and computers found on the network
// with the stored entry each stands for (or null). clearServerEntries lets them all go.
void addStoredServer(VLCommonSettings* entry);
void addFoundServer(VLCommonSettings* entry, VLCommonSettings* matching);
void clearServerEntries();
// The stored cloud computer the server list finds for a connection string.
void addCloudAddress(const char* address, VLCommonSettings* computer);
