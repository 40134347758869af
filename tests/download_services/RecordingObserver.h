#pragma once
// An observer that records every notification of a transfer and can be told
// to refuse a block, to throw, or to limit the receive speed.

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "download_services/IObserver.h"
#include "download_services/TransferStatus.h"

struct Notification {
  hftp::TransferStatus status;
  std::uint32_t size;
  std::int64_t totalSize;
  bool hasData;
};

class RecordingObserver : public hftp::IObserver {
 public:
  bool Notify(const hftp::IDataAccessor* data, const hftp::IDownloadStatus* status) override {
    const Notification note = {status->GetStatus(), data->GetSize(), data->GetTotalSize(),
                               data->GetData() != nullptr};
    notes.push_back(note);
    if (note.status != hftp::Data) {
      if (throwOnEnd) throw std::runtime_error("observer fails at the end");
      return true;
    }
    if (throwOnData) throw std::runtime_error("observer fails on data");
    const bool refuse =
        blocks == refuseBlock ||
        (refuseAtSize >= 0 && static_cast<std::int64_t>(body.size() + note.size) >= refuseAtSize);
    ++blocks;
    if (refuse) return false;
    if (note.hasData) body.append(data->GetData(), note.size);
    return true;
  }

  std::uint32_t GetMaxReceiveSpeed() override { return maxReceiveSpeed; }

  // Statuses other than Data, in order.
  std::vector<hftp::TransferStatus> Ends() const {
    std::vector<hftp::TransferStatus> ends;
    for (const Notification& note : notes) {
      if (note.status != hftp::Data) ends.push_back(note.status);
    }
    return ends;
  }

  std::int64_t LastTotal() const { return notes.empty() ? -1 : notes.back().totalSize; }

  // Data blocks carry 1 to 4096 bytes and come before the one end, which
  // carries no data.
  ::testing::AssertionResult WellFormed() const {
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const Notification& note = notes[i];
      if (note.status == hftp::Data) {
        if (!note.hasData || note.size == 0 || note.size > 4096) {
          return ::testing::AssertionFailure() << "data block " << i << " of " << note.size;
        }
      } else if (note.hasData || note.size != 0) {
        return ::testing::AssertionFailure() << "status " << note.status << " carries data";
      } else if (i + 1 != notes.size()) {
        return ::testing::AssertionFailure() << "notification after status " << note.status;
      }
    }
    return ::testing::AssertionSuccess();
  }

  // What to do.
  int refuseBlock = -1;            // refuse the data block of this index
  std::int64_t refuseAtSize = -1;  // refuse the block that brings the body to this size
  bool throwOnData = false;
  bool throwOnEnd = false;
  std::uint32_t maxReceiveSpeed = 0xFFFFFFFFu;

  // What happened.
  std::vector<Notification> notes;
  std::string body;  // the accepted blocks
  int blocks = 0;
};

inline boost::shared_ptr<RecordingObserver> NewObserver() {
  return boost::make_shared<RecordingObserver>();
}
