#include "active_objects/ActiveJob.h"
#include "active_objects/WorkerThread.h"

#include "support/ThreadGate.h"
#include "support/Watchdog.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/barrier.hpp>
#include <boost/thread/thread.hpp>
#include <boost/throw_exception.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

struct WorkerFamily;
typedef AOTL::detail::ActiveJob<std::exception> Job;
typedef AOTL::detail::WorkerThread<WorkerFamily, Job> Worker;

Job CallOnly(const Job::Call& call) {
  return Job(0, call, Job::ErrorHandler(), Job::CancelHandler());
}

// Returns once every job posted before has run.
void Drain(Worker& worker) {
  const boost::shared_ptr<ThreadGate> done = boost::make_shared<ThreadGate>();
  worker.Post(CallOnly([done] { done->Open(); }));
  done->Wait();
}

}  // namespace

TEST(WorkerThreadRaces, JobsFromSeveralProducersRunInEachProducersOrder) {
  Watchdog watchdog;
  const int producers = 4;
  const int perProducer = 250;
  std::vector<std::pair<int, int> > ran;  // touched on the worker only
  Worker worker;

  boost::barrier start(producers);
  boost::thread_group group;
  for (int p = 0; p < producers; ++p) {
    group.create_thread([&, p] {
      start.wait();
      for (int i = 0; i < perProducer; ++i)
        worker.Post(CallOnly([&ran, p, i] { ran.push_back(std::make_pair(p, i)); }));
    });
  }
  group.join_all();
  Drain(worker);

  ASSERT_EQ(static_cast<size_t>(producers * perProducer), ran.size());
  std::vector<int> next(producers, 0);
  for (size_t k = 0; k < ran.size(); ++k)
    ASSERT_EQ(next[ran[k].first]++, ran[k].second) << "producer " << ran[k].first;
}

TEST(WorkerThread, JobPostedFromAJobRunsAfterItReturns) {
  Watchdog watchdog;
  std::vector<std::string> log;
  ThreadGate done;
  Worker worker;

  worker.Post(CallOnly([&] {
    log.push_back("outer begins");
    worker.Post(CallOnly([&] {
      log.push_back("inner");
      done.Open();
    }));
    log.push_back("outer ends");
  }));
  done.Wait();

  EXPECT_EQ((std::vector<std::string>{"outer begins", "outer ends", "inner"}), log);
}

TEST(WorkerThread, WhatAJobRaisesDecidesWhichHandlerRuns) {
  Watchdog watchdog;
  struct Case {
    const char* name;
    Job::Call call;
    bool withErrorHandler;
    int errors;
    std::string message;
    int cancels;
  };
  const std::string anonymous = std::exception().what();
  const Case cases[] = {
      {"standard exception", [] { throw std::runtime_error("disk full"); }, true, 1, "disk full",
       0},
      {"value of another type", [] { throw 42; }, true, 1, anonymous, 0},
      {"target gone", [] { boost::throw_exception(boost::disposed_exception()); }, true, 0, "", 1},
      {"no error handler", [] { throw std::runtime_error("lost"); }, false, 0, "", 0},
      {"empty call", Job::Call(), true, 0, "", 0},
      {"success", [] {}, true, 0, "", 0},
  };

  Worker worker;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int errors = 0;
    int cancels = 0;
    std::string message;
    Job::ErrorHandler onError;
    if (c.withErrorHandler)
      onError = [&](const std::exception& e) {
        ++errors;
        message = e.what();
      };
    worker.Post(Job(0, c.call, onError, [&] { ++cancels; }));
    Drain(worker);

    EXPECT_EQ(c.errors, errors);
    EXPECT_EQ(c.message, message);
    EXPECT_EQ(c.cancels, cancels);
  }
}

TEST(WorkerThreadRaces, EveryQueuedJobRunsOrIsCancelledOnceWhenDestroyedFromAnotherThread) {
  Watchdog watchdog;
  const int count = 50;
  // Written on the worker or on the destroying thread, read after both joined.
  std::vector<int> ran(count, 0);
  std::vector<int> cancelled(count, 0);
  ThreadGate gate;

  Worker* worker = new Worker;
  worker->Post(CallOnly([&gate] { gate.Wait(); }));
  for (int i = 0; i < count; ++i)
    worker->Post(Job(
        0, [&ran, i] { ++ran[i]; }, Job::ErrorHandler(), [&cancelled, i] { ++cancelled[i]; }));

  boost::thread destroyer([&] {
    gate.Open();
    delete worker;
  });
  destroyer.join();

  bool cancelling = false;
  for (int i = 0; i < count; ++i) {
    EXPECT_EQ(1, ran[i] + cancelled[i]) << "job " << i;
    if (cancelled[i]) cancelling = true;
    EXPECT_FALSE(cancelling && ran[i]) << "job " << i << " ran after a cancelled one";
  }
}

TEST(WorkerThread, WorkerDestroyedFromItsOwnJobCancelsWhatIsQueuedAndEndsAfterIt) {
  Watchdog watchdog;
  // Shared: the worker's thread leaves them after the test has seen the end.
  struct Record {
    int ran = 0;
    int cancelled = 0;
    bool afterDelete = false;
    ThreadGate finished;
  };
  const boost::shared_ptr<Record> record = boost::make_shared<Record>();
  ThreadGate gate;

  Worker* worker = new Worker;
  worker->Post(CallOnly([worker, record, &gate] {
    gate.Wait();
    delete worker;
    record->afterDelete = true;
    record->finished.Open();
  }));
  for (int i = 0; i < 2; ++i)
    worker->Post(Job(
        0, [record] { ++record->ran; }, Job::ErrorHandler(), [record] { ++record->cancelled; }));
  gate.Open();
  record->finished.Wait();

  EXPECT_TRUE(record->afterDelete);
  EXPECT_EQ(0, record->ran);
  EXPECT_EQ(2, record->cancelled);
}

TEST(WorkerThread, DestroyingAWorkerThatStillHasAUserWaitsForItsRelease) {
  Watchdog watchdog;
  Worker* worker = new Worker;
  worker->AddRef();
  std::atomic<bool> destroyed(false);
  boost::thread destroyer([&] {
    delete worker;
    destroyed = true;
  });

  // Served, whether or not the stop has begun: a user remains.
  Drain(*worker);
  EXPECT_FALSE(destroyed);

  worker->Release();
  destroyer.join();
  EXPECT_TRUE(destroyed);
}

TEST(WorkerThread, ReleaseNeverTakesTheUserCountBelowZero) {
  Worker worker;
  worker.Release();
  worker.AddRef();
  EXPECT_EQ(1u, worker.UsersForTesting());
  worker.Release();
  worker.Release();
  EXPECT_EQ(0u, worker.UsersForTesting());
}

TEST(WorkerThread, JobPostedToASleepingWorkerRunsAtOnce) {
  Watchdog watchdog;
  Worker worker;
  Drain(worker);
  // Each round trip finds the worker asleep; a lost wake-up costs a second.
  const int trips = 20;
  const std::chrono::steady_clock::time_point begin = std::chrono::steady_clock::now();
  for (int i = 0; i < trips; ++i) Drain(worker);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
}

TEST(WorkerThread, IsWorkerThreadOnlyOnTheWorkersOwnThread) {
  Watchdog watchdog;
  Worker first;
  Worker second;
  bool onFirst = false;
  bool firstFromSecond = true;
  first.Post(CallOnly([&] { onFirst = first.IsWorkerThread(); }));
  second.Post(CallOnly([&] { firstFromSecond = first.IsWorkerThread(); }));
  Drain(first);
  Drain(second);

  EXPECT_TRUE(onFirst);
  EXPECT_FALSE(firstFromSecond);
  EXPECT_FALSE(first.IsWorkerThread());
}
