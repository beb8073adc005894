/*
 * Sets the defaults: no option flags, and no auto-close timeout.
 */
#include "connection/VLRemoteConnectionInitArgs.h"

VLRemoteConnectionInitArgs::VLRemoteConnectionInitArgs() : flags(0), viewerAutoCloseTimeout(-1.0) {}

VLRemoteConnectionInitArgs::~VLRemoteConnectionInitArgs() = default;
