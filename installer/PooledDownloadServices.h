#pragma once
// The download library as HTTPDownload uses it: one pooled GET with no
// proxy and no credentials, the machine's network check, a look every
// 2000 ms, and at the end the services manager and then the shared worker
// destroyed and libcurl's global state stopped, so that the next download
// builds all three afresh.

#include "installer/DownloadFile.h"

DownloadServices PooledDownloadServices();
