#pragma once
// The version of the installed Windows Media Player, read from its player
// object. COM must be initialised on the calling thread by the caller;
// this code never initialises it. The object belongs to the thread that
// created it.

#include <string>

#include <boost/intrusive_ptr.hpp>

struct IWMPCore;

namespace Tools {
namespace SystemTools {

class WMVersionExtractor {
 public:
  // Creates the player object; throws SystemError carrying the HRESULT as
  // ErrorTag when the player is missing, unregistered or COM is not
  // initialised.
  WMVersionExtractor();
  ~WMVersionExtractor();
  WMVersionExtractor(const WMVersionExtractor&) = delete;
  WMVersionExtractor& operator=(const WMVersionExtractor&) = delete;

  // Empty when the player gives no text.
  std::wstring GetVersion() const;

 private:
  boost::intrusive_ptr<IWMPCore> core_;
};

// WMVersionExtractor().GetVersion(); throws what its constructor throws.
std::wstring GetWindowsMediaPlayerVersion();

}  // namespace SystemTools
}  // namespace Tools
