#pragma once

// Raised, through boost::throw_exception, by a posted call that finds its
// target already destroyed. Worker threads swallow it and run the job's
// cancel handler instead of its error handler.

#include <stdexcept>

namespace boost {

class disposed_exception : public std::runtime_error {
 public:
  disposed_exception() : std::runtime_error("Object disposed") {}
};

}  // namespace boost
