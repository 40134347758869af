// Starts the loopback test server for a native test run that was given
// none, and stops it at the end: the Wine run's wrapper does this there.

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

class ServerProcess : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("ARDENTWICK_TEST_PORT")) return;
    char folder[] = "/tmp/ardentwick-server-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    const std::string portFile = folder_ + "/port";
    std::string script = ARDENTWICK_TEST_SERVER;
    std::string python = "python3";
    std::string option = "--port-file";
    char* arguments[] = {&python[0], &script[0], &option[0], const_cast<char*>(portFile.c_str()),
                         nullptr};
    ASSERT_EQ(::posix_spawnp(&pid_, "python3", nullptr, nullptr, arguments, environ), 0);

    // The server writes the file once it listens; a process has no event
    // to wait on, so this looks every few milliseconds, for ten seconds.
    std::string port;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (port.empty() && std::chrono::steady_clock::now() < deadline) {
      std::ifstream file(portFile);
      std::getline(file, port);
      if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(port.empty()) << "the test server did not start";
    ::setenv("ARDENTWICK_TEST_PORT", port.c_str(), 1);
  }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
      std::remove((folder_ + "/port").c_str());
      ::rmdir(folder_.c_str());
    }
  }

 private:
  pid_t pid_ = 0;
  std::string folder_;
};

::testing::Environment* const server = ::testing::AddGlobalTestEnvironment(new ServerProcess);

}  // namespace
