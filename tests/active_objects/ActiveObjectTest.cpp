#include "active_objects/ActiveObject.h"
#include "active_objects/OwnThread.h"
#include "active_objects/SharedThread.h"

#include "support/ThreadGate.h"
#include "support/ThreadSerial.h"
#include "support/Watchdog.h"

#include <boost/bind/bind.hpp>
#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/barrier.hpp>
#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

using boost::placeholders::_1;

namespace {

const int kDestroyed = -1;

// What a probe saw, kept beside it. Written on the probe's worker; the test
// reads it after a call or the destruction has come back.
struct ProbeLog {
  int builtOn = 0;
  int destroyedOn = 0;
  int destructions = 0;
  void* self = nullptr;
  std::vector<int> records;
  bool failConstruction = false;
  // Runs last in the probe's destructor, on its worker.
  boost::function<void()> onDestroy;
};

class Probe {
 public:
  explicit Probe(ProbeLog* log) : log_(log) {
    if (log_->failConstruction) throw std::runtime_error("no handle");
    log_->builtOn = ThreadSerial();
    log_->self = this;
  }

  ~Probe() {
    log_->destroyedOn = ThreadSerial();
    ++log_->destructions;
    log_->records.push_back(kDestroyed);
    // A copy: the test may drop the log once told.
    const boost::function<void()> notify = log_->onDestroy;
    if (notify) notify();
  }

  int Where() const { return ThreadSerial(); }
  void* Self() { return this; }
  void* Nothing() { return nullptr; }
  void Touch() {}
  void Record(int value) { log_->records.push_back(value); }

 private:
  ProbeLog* log_;
};

// Counts the jobs posted through Observed policies, so a test can wait until
// one is queued.
class PostCounter {
 public:
  void Add() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++count_;
    condition_.notify_all();
  }
  int Count() {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  void WaitFor(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    condition_.wait(lock, [&] { return count_ >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  int count_ = 0;
};

PostCounter& Posts() {
  static PostCounter counter;
  return counter;
}

template <class Base>
struct Observed : Base {
  void Post(const typename Base::Job& job) {
    Base::Post(job);
    Posts().Add();
  }
};

struct ProbeFamily;
typedef AOTL::SharedThread<ProbeFamily> SharedProbeThread;
typedef Observed<AOTL::OwnThread<ProbeFamily> > OwnPolicy;
typedef Observed<SharedProbeThread> SharedPolicy;
typedef ::testing::Types<OwnPolicy, SharedPolicy> Policies;

struct PolicyNames {
  template <class Policy>
  static std::string GetName(int) {
    return std::is_same<Policy, OwnPolicy>::value ? "OwnThread" : "SharedThread";
  }
};

template <class Policy>
class ActiveObjectTest : public ::testing::Test {
 protected:
  typedef AOTL::detail::ActiveObject<Probe, Policy> Active;

  void TearDown() override { SharedProbeThread::DestroyWorker(); }

  // Returns once the jobs posted to the shared worker so far have run.
  static void DrainSharedWorker() {
    const boost::shared_ptr<ThreadGate> done = boost::make_shared<ThreadGate>();
    SharedProbeThread::GetWorker()->Post(typename Policy::Job(
        0, [done] { done->Open(); }, typename Policy::Job::ErrorHandler(),
        typename Policy::Job::CancelHandler()));
    done->Wait();
  }

  Watchdog watchdog_;
};
TYPED_TEST_SUITE(ActiveObjectTest, Policies, PolicyNames);

template <class Policy>
class ActiveObjectRaces : public ActiveObjectTest<Policy> {};
TYPED_TEST_SUITE(ActiveObjectRaces, Policies, PolicyNames);

}  // namespace

TYPED_TEST(ActiveObjectTest, ObjectIsBuiltCalledAndDestroyedOnItsWorkerOnly) {
  ProbeLog log;
  int where = 0;
  {
    typename TestFixture::Active active(&log);
    EXPECT_FALSE(active.IsWorkerThread());
    active.CallAsync(boost::bind(&Probe::Record, _1, 1));
    where = active.Call(&Probe::Where);
  }

  EXPECT_NE(ThreadSerial(), where);
  EXPECT_EQ(where, log.builtOn);
  EXPECT_EQ(where, log.destroyedOn);
  EXPECT_EQ(1, log.destructions);
  EXPECT_EQ((std::vector<int>{1, kDestroyed}), log.records);
}

TYPED_TEST(ActiveObjectTest, CallHandsBackResultsAndFailuresWithTheirMessage) {
  ProbeLog log;
  typename TestFixture::Active active(&log);
  EXPECT_EQ(log.self, active.Call(&Probe::Self));
  EXPECT_EQ(nullptr, active.Call(&Probe::Nothing));
  active.Call(&Probe::Touch);

  struct Failure {
    const char* name;
    boost::function<void*(Probe&)> member;
    std::string message;
  };
  const Failure failures[] = {
      {"standard error", [](Probe&) -> void* { throw std::invalid_argument("bad request"); },
       "bad request"},
      {"value of another type", [](Probe&) -> void* { throw 7; }, std::exception().what()},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    try {
      active.Call(f.member);
      ADD_FAILURE() << "no failure";
    } catch (const std::invalid_argument&) {
      ADD_FAILURE() << "the failure kept its type";
    } catch (const std::exception& e) {
      EXPECT_EQ(f.message, e.what());
    }
  }
  EXPECT_EQ(log.self, active.Call(&Probe::Self));
}

TYPED_TEST(ActiveObjectTest, CallsBeforeTheDestructionRunAndCallsQueuedBehindItAreDropped) {
  ProbeLog log;
  ThreadGate gate;
  typename TestFixture::Active* active = new typename TestFixture::Active(&log);
  const int posted = Posts().Count();
  active->CallAsync([&gate](Probe&) { gate.Wait(); });
  active->CallAsync(boost::bind(&Probe::Record, _1, 1));

  boost::thread destroyer([active] { delete active; });
  Posts().WaitFor(posted + 3);
  active->CallAsync(boost::bind(&Probe::Record, _1, 2));
  void* late = &log;
  boost::thread caller([&] { late = active->Call(&Probe::Self); });
  Posts().WaitFor(posted + 5);
  gate.Open();
  destroyer.join();
  caller.join();

  EXPECT_EQ((std::vector<int>{1, kDestroyed}), log.records);
  EXPECT_EQ(nullptr, late);
}

TYPED_TEST(ActiveObjectTest, CallOnItsOwnWorkerRunsAtOnceAndCallAsyncThereRunsAfterTheJob) {
  ProbeLog log;
  typename TestFixture::Active active(&log);
  typename TestFixture::Active* const self = &active;
  const int inner = active.Call([self](Probe& probe) {
    self->CallAsync(boost::bind(&Probe::Record, _1, 2));
    const int where = self->Call(&Probe::Where);
    probe.Record(1);
    return where;
  });
  active.Call(&Probe::Touch);

  EXPECT_EQ(log.builtOn, inner);
  EXPECT_EQ((std::vector<int>{1, 2}), log.records);
}

TYPED_TEST(ActiveObjectTest, ConstructorFailureReachesTheCreatorWithItsMessage) {
  ProbeLog log;
  log.failConstruction = true;
  const unsigned sharedUsers = SharedProbeThread::GetWorker()->UsersForTesting();
  try {
    typename TestFixture::Active active(&log);
    ADD_FAILURE() << "constructed";
  } catch (const std::runtime_error&) {
    ADD_FAILURE() << "the failure kept its type";
  } catch (const std::exception& e) {
    EXPECT_STREQ("no handle", e.what());
  }
  EXPECT_EQ(0, log.destructions);
  EXPECT_EQ(sharedUsers, SharedProbeThread::GetWorker()->UsersForTesting());
}

TYPED_TEST(ActiveObjectTest, ObjectDestroyedFromAJobOnItsWorkerDropsWhatIsQueuedBehind) {
  // Shared: the worker's thread may still be leaving it after the test.
  const boost::shared_ptr<ThreadGate> destroyed = boost::make_shared<ThreadGate>();
  ProbeLog log;
  log.onDestroy = [destroyed] { destroyed->Open(); };
  ThreadGate gate;
  typename TestFixture::Active* active = new typename TestFixture::Active(&log);
  active->CallAsync([active, &gate](Probe&) {
    gate.Wait();
    delete active;
  });
  active->CallAsync(boost::bind(&Probe::Record, _1, 9));
  gate.Open();
  destroyed->Wait();
  if (std::is_same<TypeParam, SharedPolicy>::value) TestFixture::DrainSharedWorker();

  EXPECT_EQ(log.builtOn, log.destroyedOn);
  EXPECT_EQ(std::vector<int>{kDestroyed}, log.records);
}

TYPED_TEST(ActiveObjectTest, CallOnTheDirectPathToAnObjectThatIsGoneIsCancelled) {
  ProbeLog log;
  typename TestFixture::Active* active = new typename TestFixture::Active(&log);
  void* fromDestructor = &log;
  log.onDestroy = [&] {
    fromDestructor = active->Call(&Probe::Self);
    active->Call(&Probe::Touch);
  };
  delete active;

  EXPECT_EQ(nullptr, fromDestructor);
}

TYPED_TEST(ActiveObjectRaces, CallsPostedWhileTheObjectIsBeingDestroyedFindItGone) {
  ProbeLog log;
  std::atomic<bool> stop(false);
  ThreadGate posting;
  ThreadGate posterDone;
  log.onDestroy = [&] {
    stop = true;
    posterDone.Wait();
  };
  typename TestFixture::Active* active = new typename TestFixture::Active(&log);

  int ran = 0;
  int posted = 0;
  boost::thread poster([&] {
    while (!stop) {
      active->CallAsync([&ran](Probe&) { ++ran; });
      ++posted;
      posting.Open();
    }
    posterDone.Open();
  });
  posting.Wait();
  delete active;
  poster.join();

  EXPECT_LE(ran, posted);
  EXPECT_EQ(1, log.destructions);
}

TYPED_TEST(ActiveObjectRaces, ThreadsCallingAtOnceEachReceiveTheirOwnResult) {
  ProbeLog log;
  typename TestFixture::Active active(&log);
  const int threads = 4;
  const int calls = 100;
  std::atomic<int> wrong(0);
  boost::barrier start(threads);
  boost::thread_group group;
  for (int t = 0; t < threads; ++t) {
    group.create_thread([&, t] {
      start.wait();
      for (int i = 0; i < calls; ++i) {
        const int value = t * calls + i;
        if (active.Call([value](Probe&) { return value; }) != value) ++wrong;
      }
    });
  }
  group.join_all();

  EXPECT_EQ(0, wrong);
}

namespace {

class SharedActiveObject : public ::testing::Test {
 protected:
  typedef AOTL::detail::ActiveObject<Probe, SharedProbeThread> Active;
  void TearDown() override { SharedProbeThread::DestroyWorker(); }
  Watchdog watchdog_;
};

// Runs every job where it is posted, or drops it unrun.
struct DroppingPolicy {
  typedef AOTL::detail::ActiveJob<std::exception> Job;
  static bool dropping;
  void Post(const Job& job) const {
    if (dropping)
      job.Cancel();
    else
      job.Execute();
  }
  bool IsWorkerThread() const { return false; }
};
bool DroppingPolicy::dropping = false;

}  // namespace

TEST_F(SharedActiveObject, ObjectMadeInsideAJobOfTheSharedWorkerIsBuiltThereWithoutPosting) {
  ProbeLog hostLog;
  ProbeLog innerLog;
  Active host(&hostLog);
  const int inner = host.Call([&innerLog](Probe&) {
    Active nested(&innerLog);
    return nested.Call(&Probe::Where);
  });

  EXPECT_EQ(hostLog.builtOn, inner);
  EXPECT_EQ(hostLog.builtOn, innerLog.builtOn);
  EXPECT_EQ(hostLog.builtOn, innerLog.destroyedOn);
}

TEST(ActiveObjectDroppedJobs, SynchronousJobsDroppedUnrunEndTheirWaitAsCancelled) {
  Watchdog watchdog;
  typedef AOTL::detail::ActiveObject<Probe, DroppingPolicy> Dropped;
  ProbeLog log;
  DroppingPolicy::dropping = true;
  EXPECT_THROW({ Dropped lost(&log); }, boost::disposed_exception);
  EXPECT_EQ(0, log.builtOn);

  DroppingPolicy::dropping = false;
  {
    Dropped active(&log);
    DroppingPolicy::dropping = true;
    EXPECT_EQ(nullptr, active.Call(&Probe::Self));
    active.Call(&Probe::Touch);
  }
  DroppingPolicy::dropping = false;
  EXPECT_EQ(1, log.destructions);
}
