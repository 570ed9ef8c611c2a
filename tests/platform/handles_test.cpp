#include "platform/handles.h"

#include <gtest/gtest.h>

#include "platform/scope_exit.h"

TEST(Handles, OwnersCloseOnEveryPath) {
  HANDLE raw = nullptr;
  {
    UniqueHandle event(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event);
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
    skipped.Release();
  }
  EXPECT_EQ(runs, 1);
}
