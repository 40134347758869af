#pragma once
// The download library's factory as the installer uses it: no proxy
// settings of its own, so libcurl takes a proxy from the environment.

#include "download_services/ProxyInfo.h"
#include "download_services/ServiceFactory.h"

#include <boost/shared_ptr.hpp>

class ServiceFactory : public hftp::ServiceFactory {
 public:
  hftp::ProxyInfo GetDefaultProxy() override;
};

boost::shared_ptr<ServiceFactory> CreateServiceFactory();
