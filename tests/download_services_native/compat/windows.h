#pragma once
// Everything the native tests need of it is in the socket shim.
#include "winsock2.h"
