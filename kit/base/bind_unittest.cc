/*
 * Exercises Bind and the callbacks it makes: what can be bound, who keeps it alive, and what a run
 * does once a weak target is gone. The helper types for the lifetime and copy tests report through
 * a pointer to a local variable of the test, so a deletion or a copy can still be seen after the
 * object itself is gone.
 */
#include "base/bind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/callback.h"
#include "base/memory/ref_counted.h"
#include "base/memory/weak_ptr.h"

namespace base {
namespace {

int Add(int a, int b) { return a + b; }

class Counter {
 public:
  void Increment() { ++count_; }
  void IncrementBy(int n) { count_ += n; }
  int Get() const { return count_; }
  int count_ = 0;
};

TEST(BindTest, FunctionsMethodsAndLambdas) {
  EXPECT_EQ(5, Bind(&Add, 2).Run(3));
  EXPECT_EQ(7, Bind(&Add, 3, 4).Run());

  Counter counter;
  // Unretained adds no ownership, so counter has to outlive the closure. All the calls reach this
  // one object, hence 1 + 1 + 10 = 12 below.
  Closure increment = Bind(&Counter::Increment, Unretained(&counter));
  increment.Run();
  increment.Run();
  Bind(&Counter::IncrementBy, Unretained(&counter)).Run(10);
  EXPECT_EQ(12, counter.count_);
  EXPECT_EQ(12, Bind(&Counter::Get, Unretained(&counter)).Run());

  int captured = 0;
  Bind([&captured](int v) { captured = v; }).Run(9);
  EXPECT_EQ(9, captured);

  Callback<int(int)> add_one = Bind(&Add, 1);
  EXPECT_EQ(3, Bind(add_one, 2).Run());
}

TEST(BindTest, WeakReceiverDropsCallOnceTargetIsGone) {
  auto counter = std::make_unique<Counter>();
  WeakPtrFactory<Counter> factory(counter.get());
  Closure increment = Bind(&Counter::Increment, factory.GetWeakPtr());
  increment.Run();
  EXPECT_EQ(1, counter->count_);
  EXPECT_FALSE(increment.IsCancelled());

  // Only the weak pointers end here. The Counter itself still exists, so the test can read its
  // count and see that the cancelled run left it at 1.
  factory.InvalidateWeakPtrs();
  EXPECT_TRUE(increment.IsCancelled());
  increment.Run();  // must not touch the object
  EXPECT_EQ(1, counter->count_);

  // New weak pointers work again after invalidation.
  Bind(&Counter::Increment, factory.GetWeakPtr()).Run();
  EXPECT_EQ(2, counter->count_);
}

class Tracked : public RefCountedThreadSafe<Tracked> {
 public:
  explicit Tracked(bool* deleted) : deleted_(deleted) {}
  void Touch() { ++touches; }
  int touches = 0;

 private:
  friend class RefCountedThreadSafe<Tracked>;
  ~Tracked() { *deleted_ = true; }
  bool* deleted_;
};

TEST(BindTest, RefCountedReceiverIsKeptAliveByTheCallback) {
  bool deleted = false;
  Closure touch;
  {
    scoped_refptr<Tracked> tracked = new Tracked(&deleted);
    // Binds a raw pointer on purpose: tracked gives up its reference at the end of the block, so
    // deleted stays false only if the callback took one of its own.
    touch = Bind(&Tracked::Touch, tracked.get());
  }
  EXPECT_FALSE(deleted);
  touch.Run();
  touch.Reset();
  EXPECT_TRUE(deleted);
}

struct DeleteCounter {
  explicit DeleteCounter(int* deletes) : deletes(deletes) {}
  ~DeleteCounter() { ++*deletes; }
  void Nothing() {}
  int* deletes;
};

TEST(BindTest, OwnedDeletesWithTheLastCopy) {
  int deletes = 0;
  {
    Closure a = Bind(&DeleteCounter::Nothing, Owned(new DeleteCounter(&deletes)));
    // The copy shares the bound state with a, so resetting a deletes nothing. The object goes when
    // b leaves the block, and a count of exactly 1 also rules out a second delete.
    Closure b = a;
    a.Run();
    a.Reset();
    EXPECT_EQ(0, deletes);
    b.Run();
  }
  EXPECT_EQ(1, deletes);
}

int TakeUnique(std::unique_ptr<int> p) { return *p; }

struct CopyCounter {
  explicit CopyCounter(int* copies) : copies(copies) {}
  // Only the copy constructor adds to the tally. A move carries the pointer along uncounted, so a
  // tally of 0 proves that no copy was made on the way.
  CopyCounter(const CopyCounter& other) : copies(other.copies) { ++*copies; }
  CopyCounter(CopyCounter&& other) = default;
  int* copies;
};

int ReadCopies(const CopyCounter& counter) { return *counter.copies; }

TEST(BindTest, BoundArgumentsAreMovedNotCopied) {
  int copies = 0;
  CopyCounter counter(&copies);
  Callback<int()> read = Bind(&ReadCopies, std::move(counter));
  Closure copy_of_callback = Bind(IgnoreResult(read));
  EXPECT_EQ(0, read.Run());
  copy_of_callback.Run();
  EXPECT_EQ(0, copies);

  auto p = std::make_unique<int>(42);
  // TakeUnique takes its pointer by value, so the run moves the bound pointer out of the callback.
  // That is why take is run just once.
  Callback<int()> take = Bind(&TakeUnique, Passed(std::move(p)));
  EXPECT_EQ(42, take.Run());

  // Unbound move-only arguments are forwarded.
  Callback<int(std::unique_ptr<int>)> run = Bind(&TakeUnique);
  EXPECT_EQ(7, run.Run(std::make_unique<int>(7)));
}

TEST(BindTest, NullAndEquality) {
  Closure null_closure;
  EXPECT_TRUE(null_closure.is_null());
  Closure a = Bind(&DoNothing);
  Closure b = a;
  EXPECT_TRUE(a.Equals(b));
  // Equals compares the shared state, not the bound function: b holds the same state as a, while a
  // second Bind makes a new one.
  EXPECT_FALSE(a.Equals(Bind(&DoNothing)));
  Bind(IgnoreResult(&Add), 1, 2).Run();
}

}  // namespace
}  // namespace base
