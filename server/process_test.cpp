// The real program: started as tests and people start it, it prints its URL,
// serves a seeded account, and stops on SIGTERM.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "server/test_server_for_tests.hpp"

namespace server::testing {
namespace {

// The child's pid, to be reaped with wait_exit, and the read end of its standard output, to be
// closed by the test.
struct Spawned {
  pid_t pid = -1;
  FILE* out = nullptr;
};

Spawned spawn(const std::vector<std::string>& args) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(fds[1], 1);
    ::close(fds[0]);
    // The pointers lead into `args`, which the forked child has its own copy of until execv
    // replaces the process. If execv fails, the child exits with 127, a status the program's own
    // 0, 1 and 2 cannot be confused with.
    std::vector<char*> argv{const_cast<char*>(NIVORA_SERVER_BIN)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(NIVORA_SERVER_BIN, argv.data());
    ::_exit(127);
  }
  ::close(fds[1]);
  return {pid, ::fdopen(fds[0], "r")};
}

// Gives -1 when a signal killed the child, so expecting 0 after SIGTERM shows that the program
// caught it and left its main loop normally.
int wait_exit(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ServerProcess, PrintsItsUrlServesSeedsAndStopsOnTerm) {
  char pattern[] = "/tmp/nivora-server-proc-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(pattern);
  auto child = spawn({"--data", (dir / "data").string(), "--listen", "127.0.0.1:0", "--auth",
                      "accounts", "--seed-account", "seed@example.com:seed-password"});
  char line[256] = {};
  // Blocks until the URL is printed, which happens after the port is bound, so the requests below
  // need no retry. If the child dies first, the pipe closes and fgets returns null.
  ASSERT_NE(std::fgets(line, sizeof line, child.out), nullptr);
  std::string url = line;
  // Drops the newline that ends the printed line.
  url.pop_back();
  ASSERT_TRUE(url.starts_with("http://127.0.0.1:")) << url;

  EXPECT_EQ(request("GET", url + "/health").json()["auth"], "accounts");
  const auto login = request("POST", url + "/api/auth/login",
                             R"({"identifier":"seed@example.com","password":"seed-password"})");
  EXPECT_EQ(login.status, 200) << login.body;
  // The test creates only the parent directory, so "data" and the database in it must come from
  // the server.
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "server.db"));

  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(wait_exit(child.pid), 0);
  std::fclose(child.out);
  std::filesystem::remove_all(dir);
}

// Each case must fail in parse_options, the only source of status 2 in main's own code, before a
// store is opened. The last one has a valid 10-byte secret, so it is the recovery code "zz" that
// is refused.
TEST(ServerProcess, RefusesBadCommandLines) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--data", "/tmp/x", "--auth", "everyone"},
      {"--data", "/tmp/x", "--listen", "127.0.0.1"},
      {"--data", "/tmp/x", "--seed-account", "no-password"},
      {"--data", "/tmp/x", "--seed-account", "a@b.cc:pw:not*base32"},
      {"--data", "/tmp/x", "--seed-account", "a@b.cc:pw:JBSWY3DPEHPK3PXP:zz"},
  };
  for (const auto& args : cases) {
    auto child = spawn(args);
    EXPECT_EQ(wait_exit(child.pid), 2);
    std::fclose(child.out);
  }
}

}  // namespace
}  // namespace server::testing
