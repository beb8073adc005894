// The scene graph's clock: seconds on the monotonic clock, read by the transaction steps, the
// frame loop and the gesture recognizers. Tests drive animations with a clock of their own.
#pragma once

typedef double (*KGLClockFunction)();

double kglClockNow();
// Null restores the monotonic clock.
void kglSetClock(KGLClockFunction clock);
