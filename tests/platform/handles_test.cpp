/*
 * Checks the owning wrappers against real Windows objects, asking the system itself whether a
 * handle is closed or a block is locked. Each test follows ownership through moves and ends with
 * Release, after which the test must free the memory.
 */
#include "platform/handles.h"

#include <gtest/gtest.h>

#include "platform/scope_exit.h"

TEST(Handles, OwnersCloseOnEveryPath) {
  HANDLE raw = nullptr;
  {
    UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
    // Kept as a plain value so the handle can be probed after its owner has gone.
    raw = event.Get();
    UniqueHandle moved(std::move(event));
    EXPECT_FALSE(event);
    EXPECT_EQ(moved.Get(), raw);
  }
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(raw, &flags)) << "the event outlived its owner";

  GlobalBlock block = GlobalBlock::Allocate(64);
  ASSERT_TRUE(block);
  EXPECT_GE(block.Size(), 64u);
  {
    // The inner scope ends the lock before the block is released and freed.
    LockedGlobal<unsigned char> data(block.Get());
    ASSERT_TRUE(data);
    EXPECT_EQ(data.Data()[63], 0) << "blocks start zeroed";
  }
  HGLOBAL handedOn = block.Release();
  EXPECT_FALSE(block);
  EXPECT_EQ(GlobalFree(handedOn), nullptr);

  int runs = 0;
  {
    ScopeExit count([&] { ++runs; });
    ScopeExit skipped([&] { runs += 10; });
    // A released guard must not run: the total stays 1, where a run would make it 11.
    skipped.Release();
  }
  EXPECT_EQ(runs, 1);
}

TEST(Handles, ALockedBlockLendsItselfGrowsAndHandsItselfOnUnlocked) {
  // Windows keeps the lock count in the low bits of the flags, which the mask extracts.
  auto lockCount = [](HGLOBAL handle) { return GlobalFlags(handle) & GMEM_LOCKCOUNT; };
  LockedBlock block = LockedBlock::Allocate(16);
  ASSERT_TRUE(block);
  ASSERT_NE(block.Data(), nullptr);
  EXPECT_EQ(lockCount(block.Get()), 1u);
  block.Data()[15] = 7;
  ASSERT_TRUE(block.Grow(4096));
  EXPECT_GE(block.Size(), 4096u);
  // Data() is read again after Grow because growing may move the block and leave earlier pointers
  // stale.
  EXPECT_EQ(block.Data()[15], 7) << "the contents move with the block";
  EXPECT_EQ(block.Data()[4095], 0) << "what is added starts zeroed";
  EXPECT_EQ(lockCount(block.Get()), 1u);

  block.Unlock();
  EXPECT_EQ(block.Data(), nullptr);
  EXPECT_EQ(lockCount(block.Get()), 0u) << "lent out unlocked";
  ASSERT_TRUE(block.Lock());
  // GlobalLock counts every call, so a count of 1 shows that the second request did not lock
  // again.
  ASSERT_TRUE(block.Lock());
  EXPECT_EQ(lockCount(block.Get()), 1u) << "locked once however often it is asked";

  LockedBlock moved(std::move(block));
  EXPECT_FALSE(block);
  EXPECT_EQ(block.Data(), nullptr);
  HGLOBAL handedOn = moved.Release();
  EXPECT_FALSE(moved);
  EXPECT_EQ(lockCount(handedOn), 0u) << "handed on unlocked";
  EXPECT_EQ(GlobalFree(handedOn), nullptr);
}
