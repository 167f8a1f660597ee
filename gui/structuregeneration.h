// The count of changes to element names and to the element and page
// structure: every such change notes itself, so that the name indexes
// rebuild before their next use.
#pragma once

#include <cstdint>

void NoteStructureChanged();
uint64_t StructureGeneration();
