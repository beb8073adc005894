#include "connection/VLRemoteConnectionInitArgs.h"

VLRemoteConnectionInitArgs::VLRemoteConnectionInitArgs() : options(0), idleLimit(-1.0) {}

VLRemoteConnectionInitArgs::~VLRemoteConnectionInitArgs() = default;
