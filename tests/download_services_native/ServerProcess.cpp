// Starts the loopback test server for a native test run that was given
// none, through tests/support/test-server.sh, and stops it at the end.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

class ServerProcess : public ::testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv("ARDENTWICK_TEST_PORT")) return;
    char folder[] = "/tmp/ardentwick-server-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;

    // The script prints the port once the server listens, and stops the
    // server when its standard input ends: when this process closes it or
    // goes away.
    int input[2], output[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    ::posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    std::string bash = "bash";
    std::string script = ARDENTWICK_TEST_SERVER_SCRIPT;
    char* arguments[] = {&bash[0], &script[0], &folder_[0], nullptr};
    const int spawned = ::posix_spawnp(&pid_, "bash", &actions, nullptr, arguments, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(output[1]);
    input_ = input[1];
    ASSERT_EQ(spawned, 0);

    std::string port;
    char c;
    while (::read(output[0], &c, 1) == 1 && c != '\n') port += c;
    ::close(output[0]);
    ASSERT_FALSE(port.empty()) << "the test server did not start";
    ::setenv("ARDENTWICK_TEST_PORT", port.c_str(), 1);
  }

  void TearDown() override {
    if (input_ >= 0) ::close(input_);
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
      std::remove((folder_ + "/server.port").c_str());
      std::remove((folder_ + "/server.log").c_str());
      ::rmdir(folder_.c_str());
    }
  }

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  std::string folder_;
};

::testing::Environment* const server = ::testing::AddGlobalTestEnvironment(new ServerProcess);

}  // namespace
