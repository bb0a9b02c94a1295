// Position bookmarks: named X, Y, Z positions in the panel's list, kept in the settings file.
#pragma once

// Start-up: fills the list from the settings file, every position in it. Entries that cannot
// be read back are left out of the list, reported in one line, and kept in the file.
void RestoreBookmarks(void);
// Dispatch rows. Mark keeps the read-back positions under the typed name (replacing a position
// of that name); Go to moves the three axes to the selected position; Delete removes it.
void BookmarkMark(void);
void BookmarkGoTo(void);
void BookmarkDelete(void);
