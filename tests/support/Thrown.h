#pragma once
// Runs a call that should throw Exception and hands what it threw to a
// recorder; the throw location of a boost exception comes back with it.

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <boost/throw_exception.hpp>

#include <string>

namespace TestSupport {

struct ThrowSite {
  bool thrown = false;
  std::string file;
  int line = 0;
};

template <class Exception, class Call, class Record>
ThrowSite RecordThrown(Call call, Record record) {
  ThrowSite site;
  try {
    call();
    ADD_FAILURE() << "nothing thrown";
  } catch (const Exception& error) {
    site.thrown = true;
    if (const char* const* file = boost::get_error_info<boost::throw_file>(error))
      site.file = *file;
    if (const int* line = boost::get_error_info<boost::throw_line>(error)) site.line = *line;
    record(error);
  }
  return site;
}

}  // namespace TestSupport
