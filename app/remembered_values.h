// The scan grid with its two options, and the typed targets, kept in the settings file between runs.
#pragma once

// Start-up: shows the values the last run left. A value that cannot be read back is left at
// the panel's own and reported, with the others, in one line. A value its field cannot show
// as it is (beyond the field's range, or with more decimals than it shows) is shown and used
// as the field holds it, reported with the others in one line: what the panel shows is what a
// scan or a go-to uses.
void RestoreTypedValues(void);
// Keeps the grid when `control` starts a scan and the targets when it is a go-to button.
void RememberOnUse(int control);
// Keeps the grid and the targets as they are typed now; a field whose typed text was refused
// (it holds no number) leaves its kept value as it was.
void RememberTypedValues(void);
