// The display classes live with the connection base, where every protocol client reaches them.
#pragma once

#include "connection/VLDisplayInfo.h"
