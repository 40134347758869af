#pragma once
// The few Windows socket calls that the loopback server's test helpers make,
// on POSIX sockets, so that the same tests build natively.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

typedef int SOCKET;
const SOCKET INVALID_SOCKET = -1;

struct WSADATA {};
#define MAKEWORD(low, high) ((low) | ((high) << 8))
inline int WSAStartup(int, WSADATA*) { return 0; }
inline int WSACleanup() { return 0; }
inline int closesocket(SOCKET socket) { return ::close(socket); }
// Windows passes the address length as an int.
inline int getsockname(SOCKET socket, sockaddr* address, int* length) {
  socklen_t size = static_cast<socklen_t>(*length);
  const int result = ::getsockname(socket, address, &size);
  *length = static_cast<int>(size);
  return result;
}

inline int _stricmp(const char* first, const char* second) { return ::strcasecmp(first, second); }
inline unsigned long GetCurrentProcessId() { return static_cast<unsigned long>(::getpid()); }
