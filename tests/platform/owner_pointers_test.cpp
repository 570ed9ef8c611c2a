/*
 * Checks two owning pointers against stack objects that only count, so a lost or repeated release
 * shows up as a number rather than a crash. The owners live in inner scopes, and the counts are
 * read once those scopes have closed.
 */
#include <gtest/gtest.h>

#include "platform/com_ptr.h"
#include "platform/delete_this.h"

namespace {

struct CountedObject {
  int references = 1;
  int deletions = 0;
  unsigned long AddRef() { return ++references; }
  // Counts down without freeing anything, so the object can sit on the stack and still be read at
  // zero.
  unsigned long Release() { return --references; }
};

struct FlaggedObject {
  int* deletions;
  uint32_t* lastFlags;
  FlaggedObject* DeleteThis(uint32_t flags) {
    ++*deletions;
    *lastFlags = flags;
    return this;
  }
};

struct PlainObject {
  int* deletions;
  void DeleteThis() { ++*deletions; }
};

}  // namespace

TEST(OwnerPointers, ComPtrReleasesItsOneReferenceOnEveryRoad) {
  CountedObject object;
  {
    ComPtr<CountedObject> owner(&object);
    ComPtr<CountedObject> moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.Get(), &object);
    ComPtr<CountedObject> assigned;
    assigned = std::move(moved);
    EXPECT_EQ(object.references, 1) << "moving must not release";
  }
  EXPECT_EQ(object.references, 0);

  object.references = 1;
  // The first Receive finds the pointer empty; the second must drop the object just stored, which
  // takes the count from 1 to 0.
  ComPtr<CountedObject> received;
  *received.Receive() = &object;
  *received.Receive() = nullptr;
  EXPECT_EQ(object.references, 0) << "Receive releases the object held before";
  object.references = 1;
  ComPtr<CountedObject> handedOn(&object);
  EXPECT_EQ(handedOn.Release(), &object);
  EXPECT_EQ(object.references, 1) << "a reference handed on stays taken";
}

TEST(OwnerPointers, DeleteThisPtrFreesOnceThroughTheSlot) {
  int deletions = 0;
  uint32_t flags = 0;
  FlaggedObject flagged{&deletions, &flags};
  {
    DeleteThisPtr<FlaggedObject> owner(&flagged);
    // Both owners end at the brace, so a count of 1 also proves that the moved-from one stays
    // silent.
    DeleteThisPtr<FlaggedObject> moved = std::move(owner);
  }
  EXPECT_EQ(deletions, 1);
  EXPECT_EQ(flags, 1u) << "flag 1 frees the memory as well";

  int plainDeletions = 0;
  PlainObject plain{&plainDeletions};
  { DeleteThisPtr<PlainObject> owner(&plain); }
  EXPECT_EQ(plainDeletions, 1);
}
