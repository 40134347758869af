#include "active_objects/SyncResult.h"

#include "support/Watchdog.h"

#include <boost/function.hpp>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/thread.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

typedef AOTL::detail::SyncResult<void*, std::exception> PointerResult;
typedef AOTL::detail::SyncResult<void, std::exception> VoidResult;

// What Wait did: the value it returned, or the failure it raised.
struct Outcome {
  void* value = nullptr;
  bool raised = false;
  bool raisedDerivedType = false;
  std::string message;
};

template <class Record, class Waiting>
Outcome WaitFor(Record& record, Waiting wait) {
  Outcome outcome;
  try {
    outcome.value = wait(record);
  } catch (const std::runtime_error& e) {
    outcome.raised = true;
    outcome.raisedDerivedType = true;
    outcome.message = e.what();
  } catch (const std::exception& e) {
    outcome.raised = true;
    outcome.message = e.what();
  }
  return outcome;
}

}  // namespace

TEST(SyncResult, WaitDeliversWhatTheWorkerCompletedWith) {
  Watchdog watchdog;
  int target = 0;
  struct Case {
    const char* name;
    boost::function<void(PointerResult&)> pointerCompletion;
    boost::function<void(VoidResult&)> voidCompletion;
    void* value;
    bool raised;
    std::string message;
  };
  const std::runtime_error failure("connection refused");
  const Case cases[] = {
      {"result", [&](PointerResult& r) { r.SetResult(&target); },
       [](VoidResult& r) { r.SetResult(); }, &target, false, ""},
      {"null result", [](PointerResult& r) { r.SetResult(nullptr); },
       [](VoidResult& r) { r.SetResult(); }, nullptr, false, ""},
      {"cancel", [](PointerResult& r) { r.Cancel(); }, [](VoidResult& r) { r.Cancel(); }, nullptr,
       false, ""},
      {"failure", [&](PointerResult& r) { r.SetException(failure); },
       [&](VoidResult& r) { r.SetException(failure); }, nullptr, true, "connection refused"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PointerResult pointer;
    VoidResult nothing;
    boost::thread worker([&] {
      c.pointerCompletion(pointer);
      c.voidCompletion(nothing);
    });
    const Outcome p = WaitFor(pointer, [](PointerResult& r) { return r.Wait(); });
    const Outcome v = WaitFor(nothing, [](VoidResult& r) -> void* {
      r.Wait();
      return nullptr;
    });
    worker.join();

    EXPECT_EQ(c.value, p.value);
    for (const Outcome& o : {p, v}) {
      EXPECT_EQ(c.raised, o.raised);
      EXPECT_FALSE(o.raisedDerivedType);
      EXPECT_EQ(c.message, o.message);
    }
    // Complete already: a second wait returns at once, alike.
    EXPECT_EQ(c.raised, WaitFor(pointer, [](PointerResult& r) { return r.Wait(); }).raised);
  }
}

TEST(SyncResult, CompletionWakesEveryWaiter) {
  Watchdog watchdog;
  int target = 0;
  const boost::shared_ptr<PointerResult> record = boost::make_shared<PointerResult>();
  void* seen[2] = {nullptr, nullptr};
  boost::thread first([&] { seen[0] = record->Wait(); });
  boost::thread second([&] { seen[1] = record->Wait(); });

  record->SetResult(&target);
  first.join();
  second.join();

  EXPECT_EQ(&target, seen[0]);
  EXPECT_EQ(&target, seen[1]);
}

TEST(SyncResult, HandlersBoundToTheRecordKeepItAlive) {
  Watchdog watchdog;
  boost::function<void()> cancel;
  boost::weak_ptr<VoidResult> watched;
  {
    const boost::shared_ptr<VoidResult> record = boost::make_shared<VoidResult>();
    watched = record;
    cancel = AOTL::detail::CancelSetter(record);
  }
  // The caller is gone; a late handler still finds its record and completes it.
  ASSERT_FALSE(watched.expired());
  cancel();
  watched.lock()->Wait();

  cancel.clear();
  EXPECT_TRUE(watched.expired()) << "the handler kept its record after it was dropped";
}
