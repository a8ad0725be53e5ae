#pragma once
// One block of memory for the controls a panel creates in its constructor: a
// device panel makes about a thousand controls at once, and a heap
// allocation and free for each was a large part of loading and closing a
// system. While a CScope is open on a thread, every control created there
// (CBaseControl::operator new) is carved from the arena; deleting such a
// control runs its destructor and leaves its memory to the arena, which
// gives it all back at once when it is destroyed (to a bounded store of
// blocks the next arenas take first). Controls created with no scope
// open come from the heap as before.
//
// The arena must outlive every control carved from it: the panel that owns
// it deletes its controls before its members go (CBaseControlPanel holds
// the arena). Main thread only, like the panels.
#include <cstddef>
#include <memory>
#include <vector>

class CControlArena {
 public:
  CControlArena() = default;
  ~CControlArena();
  CControlArena(const CControlArena&) = delete;
  CControlArena& operator=(const CControlArena&) = delete;

  // Makes the arena the source of controls on this thread until the scope
  // ends (scopes nest; the previous one is active again afterwards).
  class CScope {
   public:
    explicit CScope(CControlArena& cArena);
    ~CScope();
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

   private:
    CControlArena* m_pcPrevious;
  };

  // What a panel's constructor opens first: the arena as the source of its
  // controls, one block reserved of the size the previous panel of its kind
  // took (rulKindBytes, a static of the panel class), and that size noted
  // again when the constructor ends.
  class CPanelScope {
   public:
    CPanelScope(CControlArena& cArena, std::size_t& rulKindBytes)
        : m_rcArena((cArena.vReserve(rulKindBytes), cArena)), m_rulKindBytes(rulKindBytes), m_cScope(cArena) {}
    ~CPanelScope() { m_rulKindBytes = m_rcArena.ulBytesUsed(); }
    CPanelScope(const CPanelScope&) = delete;
    CPanelScope& operator=(const CPanelScope&) = delete;

   private:
    CControlArena& m_rcArena;
    std::size_t& m_rulKindBytes;
    CScope m_cScope;
  };

  // The arena of the open scope on this thread, or null.
  static CControlArena* pcActive();
  // Memory for a control or for what a control makes in its panel's
  // constructor: from the open scope's arena, else from the heap, with a
  // mark in front that tells vFree which. vFree of arena memory only marks
  // it dead (poisoned under the address sanitizer).
  static void* pvNew(std::size_t ulBytes);
  static void vFree(void* pv, std::size_t ulBytes);
  // Memory for one object, aligned for any type.
  void* pvAllocate(std::size_t ulBytes);
  // Before the first allocation: one block of this size (what the previous
  // panel of the kind used), so that a panel's controls fill it exactly.
  void vReserve(std::size_t ulBytes);
  // Bytes handed out and blocks held (tests).
  std::size_t ulBytesUsed() const { return m_ulUsedTotal; }
  std::size_t ulBlocks() const { return m_vecBlocks.size(); }

 private:
  void vAddBlock(std::size_t ulBlock);
  std::vector<std::unique_ptr<std::max_align_t[]>> m_vecBlocks;
  std::vector<std::size_t> m_vecBlockBytes;
  std::byte* m_pbNext = nullptr;
  std::size_t m_ulLeft = 0;
  std::size_t m_ulUsedTotal = 0;
};
