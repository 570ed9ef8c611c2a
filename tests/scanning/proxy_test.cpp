// The proxy: its answers without a library, the calls it keeps from the library, the feed flag.

#include "scanning/scanner_fixture.h"

namespace {
class ProxyTest : public ScannerTest {};

TEST(ProxyWithoutLibrary, AnswersAsARefusalWould) {
  // Made with new and held by reference, since the object is released through DeleteThis and not
  // by leaving the scope.
  CScannerIF& proxy = *new CScannerIF(1);
  // The message value is a marker that shows whether a call has written to the event.
  TW_EVENT event{nullptr, 0x8001};
  uint8_t byte = 0;
  EXPECT_EQ(proxy.ProcessMessage(&event), TWRC_NOTDSEVENT);
  EXPECT_EQ(proxy.GetLastError(), 0u);
  EXPECT_EQ(proxy.GetLastDeviceError(), 0u);
  EXPECT_TRUE(proxy.GetCloseRequest(kIifSet, &event));
  EXPECT_EQ(event.TWMessage, 0x8001);  // untouched: no close request is seen
  EXPECT_TRUE(proxy.Capability83(kIifList, nullptr));
  EXPECT_FALSE(proxy.HighSpeedScanning(kIifSet, &byte));
  EXPECT_FALSE(proxy.StartScan(nullptr, nullptr));
  // The mode is the constructor's argument, and it is known without a library.
  EXPECT_EQ(proxy.GetMode(), 1);
  proxy.DeleteThis(1);
}

TEST_F(ProxyTest, KeepsNullPointersAndUnmatchedFeedEndsFromTheLibrary) {
  ASSERT_TRUE(Connect("photo-feeder"));
  // Drops what connecting has logged, so an empty log below proves that these calls never reached
  // the library.
  ClearLog();
  EXPECT_FALSE(g_ScannerIF->ExposureLevel(kIifGet, nullptr));
  EXPECT_FALSE(g_ScannerIF->Capability141(kIifList, nullptr));
  EXPECT_FALSE(g_ScannerIF->Capability96(kIifList, 0, 0, 0, nullptr, nullptr, nullptr));
  uint8_t on = 1;
  // No feed has begun, so the proxy answers the end itself.
  EXPECT_FALSE(g_ScannerIF->EndDocumentFeed(kIifSet, &on));
  EXPECT_TRUE(Log().empty());

  EXPECT_TRUE(g_ScannerIF->BeginDocumentFeed(kIifSet, &on));
  EXPECT_TRUE(g_ScannerIF->EndDocumentFeed(kIifSet, &on));
  EXPECT_FALSE(g_ScannerIF->EndDocumentFeed(kIifSet, &on));  // the flag went with the first end
  // Of the three ends in this test, one reached the library.
  EXPECT_EQ(LinesOf(Log(), 69).size(), 1u);
}

TEST_F(ProxyTest, RefusedFeedBeginLeavesTheFlagClear) {
  // Request 68 is the begin of the feed, refused with error 124. The proxy may raise its flag only
  // after the library has accepted the begin.
  ASSERT_TRUE(Connect("photo-feeder", "[refuse]\n68=124\n"));
  uint8_t on = 1;
  EXPECT_FALSE(g_ScannerIF->BeginDocumentFeed(kIifSet, &on));
  EXPECT_EQ(g_ScannerIF->GetLastError(), 124u);
  EXPECT_FALSE(g_ScannerIF->EndDocumentFeed(kIifSet, &on));
  EXPECT_TRUE(LinesOf(Log(), 69).empty());
}

TEST_F(ProxyTest, LibraryObjectCarriesThePendingMessageBehindTheTable) {
  ASSERT_TRUE(Connect("flatbed"));
  IIFObject* inner = g_ScannerIF->Inner();
  ASSERT_NE(inner, nullptr);
  auto base = reinterpret_cast<const char*>(inner);
  size_t table = sizeof(void*);
  // The library reads these fields by position: behind the table pointer comes a 2-byte message,
  // then the flags. A new virtual base or a reordered member would shift them.
  EXPECT_EQ(reinterpret_cast<const char*>(&inner->pendingMessage) - base, table);
  EXPECT_EQ(reinterpret_cast<const char*>(&inner->flags) - base, table + 2);
}

TEST_F(ProxyTest, ContinueFlagFollowsTheFeederAndStaysDownOnceDown) {
  // The flatbed answers 126 but neither 127 nor 128: the condition fails.
  ASSERT_TRUE(Connect("flatbed"));
  EXPECT_FALSE(g_ScannerIF->CheckContinueCondition());
  g_ScannerIF->UpdateContinueFlag();
  EXPECT_EQ(g_ScannerIF->GetContinueFlag(), 0);
  ClearLog();
  // With the flag already at 0, the second update must not ask the scanner again, hence the empty
  // log. SetContinueFlag is what raises it.
  g_ScannerIF->UpdateContinueFlag();
  EXPECT_TRUE(Log().empty());
  g_ScannerIF->SetContinueFlag(1);
  EXPECT_EQ(g_ScannerIF->GetContinueFlag(), 1);
}
}  // namespace
