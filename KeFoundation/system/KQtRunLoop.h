// The hooks that send main-thread work through the Qt event loop. installQtRunLoopHooks is
// called once at start-up, right after the Qt application object and its QtEventFilter exist;
// from then on performSelectorOnMainThread and its delayed form post KQtSelectorEvents to the
// application object.
#pragma once

class KSelector;

void installQtRunLoopHooks();

// With `immediate` set and the caller on the main thread, performs at once; otherwise posts an
// event and returns (the caller never blocks). Without an application object nothing is posted
// and the selector never runs.
void qtPerformSelectorOnMainThread(KSelector* selector, bool immediate);
// A delay of 0 or less performs at the next delivery of posted events.
void qtPerformSelectorAfterDelay(KSelector* selector, double seconds);
