// The position, status-word and status-LED display of the three axes.
#pragma once

// Shows axis `nid`'s status word, its 14 LEDs and its state in words.
void LTS_SetStatus(int nid);
// Shows axis `k`'s `position` (mm) and `status` word, as read by the caller.
void ShowAxis(int k, double position, unsigned int status);
// Reads and shows every axis's position and status, X then Y then Z, each position before its
// status word: the refresh the event loop runs for a refresh request.
void RefreshDisplay(void);
// Callback of the refresh timer: asks the event loop for a refresh on every tick while no
// scan runs and no request it queued still waits.
int TimerCB(int panel, int control, int event, void* callbackData, int eventData1,
            int eventData2);
