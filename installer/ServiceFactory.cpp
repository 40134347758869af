#include "installer/ServiceFactory.h"

#include <boost/make_shared.hpp>

hftp::ProxyInfo ServiceFactory::GetDefaultProxy() { return hftp::ProxyInfo(); }

boost::shared_ptr<ServiceFactory> CreateServiceFactory() {
  return boost::make_shared<ServiceFactory>();
}
