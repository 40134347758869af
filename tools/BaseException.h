#pragma once
// Root of the tools library's exceptions. Catch it as BaseException, as
// std::exception or as boost::exception: both bases are virtual, so a class
// deriving along several paths still holds one of each and no handler is
// ambiguous. It sets no message (what() is the standard default text); the
// details travel as boost::error_info values attached with <<, read back
// with boost::get_error_info.
//
// Throw through boost::throw_exception with the throw location set, so
// that the object arrives cloneable and a handler may copy it and rethrow
// the copy elsewhere (boost::current_exception, boost::rethrow_exception).
// A copy shares the attached values of the original (reference-counted)
// and copies its location: do not attach to one copy while another is read
// on another thread.

#include <exception>

#include <boost/assert/source_location.hpp>
#include <boost/current_function.hpp>
#include <boost/exception/exception.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/throw_exception.hpp>

// Throws error (a BaseException, details attached) through
// boost::throw_exception with the throwing function's full signature, the
// given source-file name and the given line as its location.
#define TOOLS_THROW_AT(file, line, error) \
  ::boost::throw_exception((error),       \
                           ::boost::source_location((file), (line), BOOST_CURRENT_FUNCTION))

class BaseException : public virtual std::exception, public virtual boost::exception {
 public:
  BaseException() = default;
  BaseException(const BaseException&) = default;
  ~BaseException() noexcept override = default;
};
