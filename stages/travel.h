// The stage layer's record of the motions it commanded, for LTS_Travel and LTS_NeedsStop.
#pragma once

#include "lts.h"

namespace travel {

// Stage i was sent a motion that ends somewhere in [lo, hi] mm.
void Commanded(int i, double lo, double hi);
// Stage i was sent a relative move of `distance` mm: it ends that far from wherever the stage
// is when it arrives, anywhere in LTS_Travel(i) (read again unless read since the last command).
void CommandedBy(int i, double distance);
// Stage i was sent a profiled stop.
void Stopped(int i);
// Tests: back to no motion commanded (a new rig).
void Forget(void);

}  // namespace travel
