/*
 * Holds the check's single body, a constant needing no state.
 */
#include "application/KInstanceCheckerLinux.h"

int32_t KInstanceCheckerLinux::check() { return 1; }
