// The scene graph's clock: seconds on the monotonic clock, read by the transaction steps, the
// frame loop and the gesture recognizers. Tests drive animations with a clock of their own.
// Animation and gesture times are only ever differences, so the monotonic clock stands in for
// the wall clock: a wall-clock step (a time sync, a suspend) would freeze a running animation
// or end it at once.
#pragma once

typedef double (*KGLClockFunction)();

double kglClockNow();
// Null restores the monotonic clock.
void kglSetClock(KGLClockFunction clock);
