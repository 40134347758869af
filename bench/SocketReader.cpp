// bench_reader PORT BYTES BLOCK [check]: reads BYTES of the test server's
// pattern body over a plain blocking socket, BLOCK bytes per recv, to
// measure what one socket read costs here. With "check", each read is
// followed by the zero-time readiness check (select with a zero timeout)
// that libcurl makes after every block it takes. Every body byte is
// compared against the pattern. Prints one line of key=value pairs:
// status, bytes, reads, seconds (first request byte sent to the end of the
// body) and us_per_read.

#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int kModulus = 251;

class WinsockSession {
 public:
  WinsockSession() {
    WSADATA data;
    ok_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }
  ~WinsockSession() {
    if (ok_) ::WSACleanup();
  }
  WinsockSession(const WinsockSession&) = delete;
  WinsockSession& operator=(const WinsockSession&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

class Socket {
 public:
  Socket() : socket_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {}
  ~Socket() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET Get() const { return socket_; }

 private:
  SOCKET socket_;
};

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / frequency.QuadPart;
}

bool ZeroTimeCheck(SOCKET s) {
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(s, &readable);
  timeval zero = {0, 0};
  return ::select(0, &readable, nullptr, nullptr, &zero) != SOCKET_ERROR;
}

int Fail(const char* status) {
  std::printf("client status=%s\n", status);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bench_reader PORT BYTES BLOCK [check]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const unsigned long long bytes = std::strtoull(argv[2], nullptr, 10);
  const int block = std::atoi(argv[3]);
  const bool check = argc >= 5 && std::strcmp(argv[4], "check") == 0;
  if (port <= 0 || block <= 0) return Fail("bad-arguments");

  WinsockSession session;
  if (!session.ok()) return Fail("no-winsock");
  Socket connection;
  if (connection.Get() == INVALID_SOCKET) return Fail("no-socket");
  sockaddr_in server = {};
  server.sin_family = AF_INET;
  server.sin_port = htons(static_cast<u_short>(port));
  server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(connection.Get(), reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
    return Fail("no-connection");
  }

  // The pattern from every offset: byte i of the body is i % 251.
  std::vector<char> pattern(kModulus + block);
  for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>(i % kModulus);

  const std::string request = "GET /data?n=" + std::to_string(bytes) +
                              "&piece=65536 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Connection: close\r\n\r\n";
  LARGE_INTEGER start, end;
  ::QueryPerformanceCounter(&start);
  if (::send(connection.Get(), request.data(), static_cast<int>(request.size()), 0) !=
      static_cast<int>(request.size())) {
    return Fail("send-failed");
  }

  std::vector<char> buffer(block);
  std::string head;
  bool inBody = false;
  bool intact = true;
  unsigned long long body = 0, reads = 0;
  for (;;) {
    const int n = ::recv(connection.Get(), buffer.data(), block, 0);
    if (n < 0) return Fail("recv-failed");
    if (n == 0) break;
    ++reads;
    if (check && !ZeroTimeCheck(connection.Get())) return Fail("select-failed");
    const char* data = buffer.data();
    size_t size = static_cast<size_t>(n);
    if (!inBody) {
      head.append(data, size);
      const size_t headEnd = head.find("\r\n\r\n");
      if (headEnd == std::string::npos) continue;
      inBody = true;
      const size_t bodyStart = headEnd + 4;
      const size_t fromThisBlock = head.size() - bodyStart;
      data += size - fromThisBlock;
      size = fromThisBlock;
    }
    if (size != 0 && std::memcmp(data, pattern.data() + body % kModulus, size) != 0) intact = false;
    body += size;
  }
  ::QueryPerformanceCounter(&end);

  const double seconds = Seconds(start, end);
  const char* status = !inBody ? "no-reply" : body != bytes ? "short" : !intact ? "corrupt" : "ok";
  std::printf("client status=%s bytes=%llu reads=%llu seconds=%.6f us_per_read=%.2f\n", status,
              body, reads, seconds, reads ? seconds * 1e6 / reads : 0.0);
  return std::strcmp(status, "ok") == 0 ? 0 : 1;
}
