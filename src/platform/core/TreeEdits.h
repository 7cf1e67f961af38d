#pragma once
// A count of the edits to the object trees that change what a search of a subtree for
// components finds: an object added, moved, activated or deactivated, a component added,
// an object or a component ended. Whoever keeps the result of such a search (a pilot's list
// of the doors of a row) searches again when the count moved. The count only grows; an
// edit that turns out to change nothing still counts.

#include <cstdint>

namespace TreeEdits {

uint64_t Count();
// Called by the engine and the objects at each such edit.
void Note();

}  // namespace TreeEdits
