#include "active_objects/OwnThread.h"
#include "active_objects/SharedThread.h"

#include "support/ThreadGate.h"
#include "support/ThreadSerial.h"
#include "support/Watchdog.h"

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/barrier.hpp>
#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Counts the workers built and still standing.
struct CountingWorkerPolicy {
  static std::atomic<int> built;
  static std::atomic<int> alive;
  CountingWorkerPolicy() {
    ++built;
    ++alive;
  }
  ~CountingWorkerPolicy() { --alive; }
};
std::atomic<int> CountingWorkerPolicy::built(0);
std::atomic<int> CountingWorkerPolicy::alive(0);

struct PolicyFamily;
typedef AOTL::SharedThread<PolicyFamily, std::exception, CountingWorkerPolicy> Shared;
typedef AOTL::OwnThread<PolicyFamily, std::exception, CountingWorkerPolicy> Own;
typedef Shared::Job Job;

Job CallOnly(const Job::Call& call) {
  return Job(0, call, Job::ErrorHandler(), Job::CancelHandler());
}

// The thread serial of the policy's worker; returns once the jobs before have run.
template <class Policy>
int WorkerSerial(Policy& policy) {
  const boost::shared_ptr<std::pair<ThreadGate, int> > answer =
      boost::make_shared<std::pair<ThreadGate, int> >();
  policy.Post(CallOnly([answer] {
    answer->second = ThreadSerial();
    answer->first.Open();
  }));
  answer->first.Wait();
  return answer->second;
}

class ThreadPolicies : public ::testing::Test {
 protected:
  void SetUp() override { CountingWorkerPolicy::built = 0; }
  void TearDown() override {
    Shared::DestroyWorker();
    EXPECT_EQ(0, CountingWorkerPolicy::alive) << "a worker outlived its last user";
  }

  Watchdog watchdog_;
};

class ThreadPoliciesRaces : public ThreadPolicies {};

}  // namespace

TEST_F(ThreadPolicies, SharedPoliciesShareOneWorkerInOnePostingOrder) {
  std::vector<std::pair<int, int> > ran;  // (policy, thread serial), on the worker only
  {
    Shared first;
    Shared second;
    EXPECT_EQ(2u, Shared::GetWorker()->UsersForTesting());
    for (int i = 0; i < 3; ++i) {
      first.Post(CallOnly([&ran] { ran.push_back(std::make_pair(1, ThreadSerial())); }));
      second.Post(CallOnly([&ran] { ran.push_back(std::make_pair(2, ThreadSerial())); }));
    }
    WorkerSerial(first);
  }

  ASSERT_EQ(6u, ran.size());
  for (size_t k = 0; k < ran.size(); ++k) {
    EXPECT_EQ(k % 2 ? 2 : 1, ran[k].first);
    EXPECT_EQ(ran[0].second, ran[k].second);
  }
  // No user left, and still the one worker.
  EXPECT_EQ(0u, Shared::GetWorker()->UsersForTesting());
  EXPECT_EQ(1, CountingWorkerPolicy::built);
}

TEST_F(ThreadPoliciesRaces, ThreadsRacingToTheFirstGetWorkerAllReceiveOneWorker) {
  const int racers = 8;
  std::vector<Shared::Worker*> received(racers, nullptr);
  boost::barrier start(racers);
  boost::thread_group group;
  for (int i = 0; i < racers; ++i) {
    group.create_thread([&, i] {
      start.wait();
      received[i] = Shared::GetWorker().get();
    });
  }
  group.join_all();

  for (int i = 0; i < racers; ++i) EXPECT_EQ(received[0], received[i]);
  EXPECT_EQ(1, CountingWorkerPolicy::alive) << "a losing worker was not destroyed";
}

TEST_F(ThreadPolicies, DestroyWorkerWithoutWorkerDoesNothingAndNextUseStartsANewThread) {
  Shared::DestroyWorker();
  EXPECT_EQ(0, CountingWorkerPolicy::built);

  std::unique_ptr<Shared> policy(new Shared);
  const int before = WorkerSerial(*policy);
  policy.reset();
  Shared::DestroyWorker();
  EXPECT_EQ(0, CountingWorkerPolicy::alive);

  Shared again;
  EXPECT_NE(before, WorkerSerial(again));
  EXPECT_EQ(2, CountingWorkerPolicy::built);
}

TEST_F(ThreadPolicies, DestroyWorkerWithALiveUserReturnsAndTheWorkerServesItToTheEnd) {
  std::unique_ptr<Shared> policy(new Shared);
  const int serial = WorkerSerial(*policy);

  Shared::DestroyWorker();
  EXPECT_EQ(1, CountingWorkerPolicy::alive);
  EXPECT_EQ(serial, WorkerSerial(*policy));
  EXPECT_FALSE(policy->IsWorkerThread());

  policy.reset();
  EXPECT_EQ(0, CountingWorkerPolicy::alive);
  EXPECT_EQ(1, CountingWorkerPolicy::built) << "a release or a thread test built a worker";
}

TEST_F(ThreadPolicies, OwnPoliciesRunOnThreadsOfTheirOwn) {
  std::unique_ptr<Own> first(new Own);
  Own second;
  EXPECT_EQ(1u, second.GetWorker().UsersForTesting());
  const int secondSerial = WorkerSerial(second);
  EXPECT_NE(WorkerSerial(*first), secondSerial);

  first.reset();
  EXPECT_EQ(1, CountingWorkerPolicy::alive);
  EXPECT_EQ(secondSerial, WorkerSerial(second));
}

TEST_F(ThreadPolicies, IsWorkerThreadOnlyOnThePolicysOwnWorker) {
  Own own;
  Shared shared;
  // [where the test runs][which policy is asked]
  bool answers[2][2] = {{false, false}, {false, false}};
  own.Post(CallOnly([&] {
    answers[0][0] = own.IsWorkerThread();
    answers[0][1] = shared.IsWorkerThread();
  }));
  shared.Post(CallOnly([&] {
    answers[1][0] = own.IsWorkerThread();
    answers[1][1] = shared.IsWorkerThread();
  }));
  WorkerSerial(own);
  WorkerSerial(shared);

  EXPECT_TRUE(answers[0][0]);
  EXPECT_FALSE(answers[0][1]);
  EXPECT_FALSE(answers[1][0]);
  EXPECT_TRUE(answers[1][1]);
  EXPECT_FALSE(own.IsWorkerThread());
  EXPECT_FALSE(shared.IsWorkerThread());
}
