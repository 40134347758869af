#include "tools/ThreadAdapter.h"

#include "support/ThreadGate.h"
#include "support/Watchdog.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <type_traits>

using Tools::ThreadAdapter::Thread;

TEST(ThreadAdapter, RunFunctionStoppingItsOwnAdapterAtOnceFindsItBuilt) {
  Watchdog watchdog;
  // The run function knows its adapter before the constructor returns.
  std::aligned_storage<sizeof(Thread), alignof(Thread)>::type storage;
  Thread* const adapter = reinterpret_cast<Thread*>(&storage);
  int stops = 0;

  new (&storage) Thread([adapter] { adapter->Stop(); }, [&stops] { ++stops; });
  adapter->join();

  EXPECT_EQ(1, stops);
  EXPECT_TRUE(adapter->IsStopped());
  adapter->~Thread();
}

TEST(ThreadAdapter, StopRunsTheStopFunctionEveryTimeAndAfterTheRunFunctionReturned) {
  Watchdog watchdog;
  ThreadGate finished;
  int stops = 0;
  Thread adapter([&finished] { finished.Open(); }, [&stops] { ++stops; });
  finished.Wait();

  adapter.Stop();
  adapter.Stop();
  adapter.join();

  EXPECT_EQ(2, stops);
  EXPECT_TRUE(adapter.IsStopped());
  EXPECT_FALSE(adapter.joinable());
}

TEST(ThreadAdapter, FailingStopFunctionLeavesTheAdapterUnstopped) {
  Watchdog watchdog;
  Thread empty([] {}, Thread::Function());
  Thread raising([] {}, [] { throw std::runtime_error("refused"); });

  EXPECT_THROW(empty.Stop(), boost::bad_function_call);
  EXPECT_THROW(raising.Stop(), std::runtime_error);
  EXPECT_FALSE(empty.IsStopped());
  EXPECT_FALSE(raising.IsStopped());

  empty.join();
  raising.join();
}

TEST(ThreadAdapter, AdapterDestroyedWithoutJoinLeavesItsThreadRunning) {
  Watchdog watchdog;
  // Shared: the detached thread may still be leaving them when the test ends.
  const boost::shared_ptr<ThreadGate> release = boost::make_shared<ThreadGate>();
  const boost::shared_ptr<ThreadGate> finished = boost::make_shared<ThreadGate>();
  {
    Thread adapter(
        [release, finished] {
          release->Wait();
          finished->Open();
        },
        [] {});
  }
  release->Open();
  finished->Wait();
}
