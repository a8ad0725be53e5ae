#include "Core/Controls/ControlArena.h"

#include <mutex>
#include <new>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VANTOR_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_ARENA_ASAN 1
#endif
#endif
#ifdef VANTOR_ARENA_ASAN
#include <sanitizer/asan_interface.h>
#endif

#include "Core/Controls/BaseControl.h"

namespace {

// Enough for the largest panel's controls in a handful of blocks, small
// enough that a panel with few controls wastes little.
constexpr std::size_t ARENA_BLOCK_BYTES = 32 * 1024;
constexpr std::size_t ARENA_ALIGN = alignof(std::max_align_t);

thread_local CControlArena* g_pcActiveArena = nullptr;

// Blocks of arenas gone, kept for the next panels: closing a system and
// opening one (New, Open) would otherwise hand every block back to the
// system and fault every page of the new panels' blocks in again, a large
// part of the load. Bounded, so a closed system keeps little.
constexpr std::size_t POOL_MAX_BYTES = 64u << 20;
struct SBlockPool {
  std::mutex cMutex;  // panels are made on the main thread; tests make them on others too
  std::vector<std::pair<std::unique_ptr<std::max_align_t[]>, std::size_t>> cBlocks;
  std::size_t ulBytes = 0;
};
SBlockPool& sBlockPool() {
  static SBlockPool* ps = new SBlockPool;  // never destroyed: arenas may go at exit
  return *ps;
}

std::size_t ulRoundUp(std::size_t ul) { return (ul + ARENA_ALIGN - 1) & ~(ARENA_ALIGN - 1); }

// What sits in front of every control: where its memory came from.
enum : std::size_t { CONTROL_FROM_HEAP = 0x48454150u, CONTROL_FROM_ARENA = 0x4152454Eu };
constexpr std::size_t CONTROL_HEADER_BYTES = ARENA_ALIGN;

}  // namespace

CControlArena::~CControlArena() {
#ifdef VANTOR_ARENA_ASAN
  // Deleted controls were poisoned; the blocks go back to the heap whole.
  for (std::size_t i = 0; i < m_vecBlocks.size(); ++i) ASAN_UNPOISON_MEMORY_REGION(m_vecBlocks[i].get(), m_vecBlockBytes[i]);
#endif
  SBlockPool& s = sBlockPool();
  const std::lock_guard<std::mutex> cLock(s.cMutex);
  for (std::size_t i = 0; i < m_vecBlocks.size(); ++i) {
    if (s.ulBytes + m_vecBlockBytes[i] > POOL_MAX_BYTES) break;
    s.ulBytes += m_vecBlockBytes[i];
    s.cBlocks.emplace_back(std::move(m_vecBlocks[i]), m_vecBlockBytes[i]);
  }
}

CControlArena::CScope::CScope(CControlArena& cArena) : m_pcPrevious(g_pcActiveArena) { g_pcActiveArena = &cArena; }

CControlArena::CScope::~CScope() { g_pcActiveArena = m_pcPrevious; }

CControlArena* CControlArena::pcActive() { return g_pcActiveArena; }

void CControlArena::vAddBlock(std::size_t ulBlock) {
  // Whole elements: the element may be larger than its alignment.
  const std::size_t ulCount = (ulBlock + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
  ulBlock = ulCount * sizeof(std::max_align_t);
  bool bPooled = false;
  {
    // A kept block of at least this size, and at most twice it; only the
    // size asked for is used, so the arena fills as with a new block.
    SBlockPool& s = sBlockPool();
    const std::lock_guard<std::mutex> cLock(s.cMutex);
    // The smallest such, the last kept of equal ones (its pages are the
    // likeliest still in the cache).
    std::size_t ulBest = s.cBlocks.size();
    for (std::size_t i = s.cBlocks.size(); i-- > 0;)
      if (s.cBlocks[i].second >= ulBlock && s.cBlocks[i].second <= 2 * ulBlock &&
          (ulBest == s.cBlocks.size() || s.cBlocks[i].second < s.cBlocks[ulBest].second))
        ulBest = i;
    if (ulBest < s.cBlocks.size()) {
      s.ulBytes -= s.cBlocks[ulBest].second;
      m_vecBlockBytes.push_back(s.cBlocks[ulBest].second);
      m_vecBlocks.push_back(std::move(s.cBlocks[ulBest].first));
      s.cBlocks.erase(s.cBlocks.begin() + static_cast<std::ptrdiff_t>(ulBest));
      bPooled = true;
    }
  }
  if (!bPooled) {
    m_vecBlocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(ulCount));
    m_vecBlockBytes.push_back(ulBlock);
  }
  m_pbNext = reinterpret_cast<std::byte*>(m_vecBlocks.back().get());
  m_ulLeft = ulBlock;
}

void CControlArena::vReserve(std::size_t ulBytes) {
  if (m_vecBlocks.empty() && ulBytes > 0) vAddBlock(ulRoundUp(ulBytes));
}

void* CControlArena::pvAllocate(std::size_t ulBytes) {
  ulBytes = ulRoundUp(ulBytes == 0 ? 1 : ulBytes);
  if (ulBytes > m_ulLeft) vAddBlock(ulBytes > ARENA_BLOCK_BYTES ? ulBytes : ARENA_BLOCK_BYTES);
  void* pv = m_pbNext;
  m_pbNext += ulBytes;
  m_ulLeft -= ulBytes;
  m_ulUsedTotal += ulBytes;
  return pv;
}

void* CControlArena::pvNew(std::size_t ulBytes) {
  const std::size_t ulTotal = ulBytes + CONTROL_HEADER_BYTES;
  CControlArena* pcArena = CControlArena::pcActive();
  std::byte* pb = static_cast<std::byte*>(pcArena ? pcArena->pvAllocate(ulTotal) : ::operator new(ulTotal));
  *reinterpret_cast<std::size_t*>(pb) = pcArena ? CONTROL_FROM_ARENA : CONTROL_FROM_HEAP;
  return pb + CONTROL_HEADER_BYTES;
}

void CControlArena::vFree(void* pv, std::size_t ulBytes) {
  if (!pv) return;
  std::byte* pb = static_cast<std::byte*>(pv) - CONTROL_HEADER_BYTES;
  if (*reinterpret_cast<const std::size_t*>(pb) == CONTROL_FROM_HEAP) {
    ::operator delete(pb);  // unsized: not every compiler declares the sized one by default
    return;
  }
  // An arena control: its memory stays until the arena goes. Under the
  // address sanitizer it is poisoned, so a use after delete is still caught.
#ifdef VANTOR_ARENA_ASAN
  ASAN_POISON_MEMORY_REGION(pb, ulBytes + CONTROL_HEADER_BYTES);
#else
  (void)ulBytes;
#endif
}

// --- the controls' allocation ---

void* CBaseControl::operator new(std::size_t ulBytes) { return CControlArena::pvNew(ulBytes); }

void CBaseControl::operator delete(void* pv, std::size_t ulBytes) { CControlArena::vFree(pv, ulBytes); }
