/*
 * Keeps one atomic counter that rises by one per noted change; its relaxed access orders no other
 * memory.
 */
#include "gui/structuregeneration.h"

#include <atomic>

namespace {

std::atomic<uint64_t> g_structureGeneration{1};

}  // namespace

void NoteStructureChanged()
{
    g_structureGeneration.fetch_add(1, std::memory_order_relaxed);
}

uint64_t StructureGeneration()
{
    return g_structureGeneration.load(std::memory_order_relaxed);
}
