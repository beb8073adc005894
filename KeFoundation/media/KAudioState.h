// The stream states that audio outputs and capture sources share.
#pragma once

#include <cstdint>

enum : int32_t {
    kKAudioStateStopped = 0,
    kKAudioStateRunning = 1,
    kKAudioStatePaused = 2,
};
