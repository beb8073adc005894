// The local monitors as an RDP session gives them to the server: the entries of a display
// control monitor layout (MS-RDPEDISP DISPLAYCONTROL_MONITOR_LAYOUT) and of the client's monitor
// data at connect (MS-RDPBCGR TS_MONITOR_DEF), and each monitor's part of the remote desktop.
//
// Both protocols put the primary monitor's top-left corner at (0, 0): the entries are placed
// relative to the main display. The server's desktop is the monitors' bounding rectangle, whose
// top-left corner is the frame buffer's (0, 0): the parts are placed relative to that corner.
#pragma once

#include "RDPDispPlugin.h"
#include "rdpSettings.h"

#include "connection/VLDisplayInfo.h"
#include "core/KIntRect.h"
#include "core/KIntSize.h"

#include <cstdint>
#include <vector>

struct RDPMonitorLayout {
    std::vector<RDPDispMonitor> layout;   // in the configuration's order
    std::vector<rdpMonitorDef> monitors;  // the same monitors, right and bottom inclusive
    std::vector<KIntRect> parts;          // each monitor's part of the frame buffer
    std::vector<int32_t> displayIDs;
    KIntSize desktop{0, 0};  // the bounding rectangle's size

    bool empty() const { return layout.empty(); }

    // The displays of `config` (those with an area); empty for a null configuration or one
    // without displays. The main display is the one of the configuration's main display id, or
    // the first display when no display has that id.
    static RDPMonitorLayout ofConfiguration(VLDisplayConfig* config, uint32_t desktopScale, uint32_t deviceScale);
};
