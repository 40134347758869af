#pragma once
// The proxy settings of one transfer, a plain value. With proxySwitch empty
// none of them is applied and libcurl takes a proxy from the environment;
// with any text in it, type, address and credentials all go to libcurl as
// they are. The strings are bytes, passed on unconverted.

#include <cstdint>
#include <string>

namespace hftp {

struct ProxyInfo {
  std::int32_t proxyType = 0;  // CURLOPT_PROXYTYPE
  std::string proxySwitch;
  std::int32_t extraNumber = 0;   // carried, never read
  std::string extraText1;         // carried, never read
  std::string extraText2;         // carried, never read
  std::string proxyAddress;       // CURLOPT_PROXY
  std::string proxyUserPassword;  // CURLOPT_PROXYUSERPWD
};

}  // namespace hftp
