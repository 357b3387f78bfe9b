/*
 * Exercises the single-instance lock and hand-over with real Unix sockets in a fresh temporary
 * folder per test. A first start gets a callback from an Inbox, which gathers hand-overs arriving
 * on the listener's thread and lets the test thread wait for them. Second starts come through the
 * same public call, while raw sockets play broken or silent clients that the public call cannot
 * imitate. The temporary folder and the Inbox are declared before the instances, so they outlive
 * the listener that uses them.
 */
#include "host/single_instance.hpp"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <mutex>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using host::HandOver;
using host::SingleInstance;

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/nivora-si-XXXXXX";
    // mkdtemp replaces the X's in place, so the template has to be a writable array; the folder it
    // makes has mode 0700.
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Collects hand-overs from the listener thread.
struct Inbox {
  std::mutex m;
  std::condition_variable cv;
  std::vector<HandOver> got;
  SingleInstance::OnHandOver sink() {
    // The callback keeps a pointer to this Inbox, so the Inbox must outlive the instance that
    // holds the callback.
    return [this](HandOver h) {
      std::lock_guard lock(m);
      got.push_back(std::move(h));
      cv.notify_all();
    };
  }
  bool wait_for(std::size_t n) {
    std::unique_lock lock(m);
    // The predicate also counts hand-overs that came before the wait began. After five seconds
    // without enough of them the result is false, so a lost message fails the test instead of
    // hanging it.
    return cv.wait_for(lock, std::chrono::seconds(5), [&] { return got.size() >= n; });
  }
};

// Sends raw bytes as a second start would and reads the one-byte answer.
char send_raw(const fs::path& socket_path, const std::string& bytes) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path has 28 characters ("/tmp/nivora-si-" plus six, then "/n.sock"), which fits the 108
  // bytes of sun_path on Linux.
  std::strcpy(addr.sun_path, socket_path.c_str());
  // 'x' keeps a failed connection apart from a dropped message, which gives 0.
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return 'x';
  (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  char ack = 0;
  // A connection closed without an answer counts as 0. The sending side stays open meanwhile, so a
  // cut message ends only when the listener gives up on it.
  if (::recv(fd, &ack, 1, 0) != 1) ack = 0;
  ::close(fd);
  return ack;
}

// Puts the body's length in front as four bytes, highest first: 65537 bytes give 00 01 00 01.
std::string framed(const std::string& body) {
  const auto n = body.size();
  std::string out = {static_cast<char>(n >> 24), static_cast<char>(n >> 16),
                     static_cast<char>(n >> 8), static_cast<char>(n)};
  return out + body;
}

TEST(SingleInstance, ASecondStartHandsItsArgumentsOverAndEnds) {
  TempDir dir;
  Inbox inbox;
  auto first = SingleInstance::start(dir.path, "n", {{"--hidden"}, "/"}, inbox.sink());
  ASSERT_TRUE(first);
  EXPECT_EQ(first.value().first, SingleInstance::Role::first);
  // Byte 0xff is not valid UTF-8, so the hand-over has to cope with arguments that are not proper
  // text.
  auto second = SingleInstance::start(dir.path, "n", {{"--quit", "nivora://\xff"}, "/home"}, {});
  ASSERT_TRUE(second) << second.error();
  EXPECT_EQ(second.value().first, SingleInstance::Role::handed_over);
  ASSERT_TRUE(inbox.wait_for(1));
  EXPECT_EQ(inbox.got[0].args[0], "--quit");
  EXPECT_EQ(inbox.got[0].cwd, "/home");
  // Two data roots never hand over to each other.
  auto other = SingleInstance::start(dir.path, "m", {{}, "/"}, {});
  ASSERT_TRUE(other);
  EXPECT_EQ(other.value().first, SingleInstance::Role::first);
}

TEST(SingleInstance, BadMessagesAreDroppedAndTheListenerGoesOn) {
  TempDir dir;
  Inbox inbox;
  auto first = SingleInstance::start(dir.path, "n", {}, inbox.sink());
  ASSERT_TRUE(first);
  const auto sock = dir.path / "n.sock";
  // One byte over the limit, so the length alone is reason to refuse it.
  const std::string too_long(host::kMaxHandOver + 1, 'a');
  for (const std::string& bad : {framed("not json"), framed(R"({"args":[1]})"),
                                 framed(R"({"args":"--quit"})"), framed(too_long),
                                 std::string("\x00\x01", 2)}) {
    EXPECT_EQ(send_raw(sock, bad), 0) << bad.substr(0, 20);
  }
  EXPECT_EQ(send_raw(sock, framed(R"({"args":["--capture"],"cwd":"/"})")), 'k');
  ASSERT_TRUE(inbox.wait_for(1));
  // Exactly one entry shows that none of the bad messages reached the callback before the good
  // one.
  EXPECT_EQ(inbox.got.size(), 1u);
}

// Connects and says nothing, as a stuck or careless local client would.
int connect_silently(const fs::path& socket_path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, socket_path.c_str());
  EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  return fd;
}

// Served one at a time, four silent clients made a real second start give up ("did not
// answer"); more than the listener keeps at once must not either.
TEST(SingleInstance, SilentClientsDoNotHoldUpASecondStart) {
  TempDir dir;
  Inbox inbox;
  auto first = SingleInstance::start(dir.path, "n", {}, inbox.sink());
  ASSERT_TRUE(first);
  for (const int silent_clients : {4, 12}) {
    SCOPED_TRACE(silent_clients);
    std::vector<int> silent;
    for (int i = 0; i < silent_clients; ++i) silent.push_back(connect_silently(dir.path / "n.sock"));
    auto second = SingleInstance::start(dir.path, "n", {{"--capture"}, "/"}, {});
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second.value().first, SingleInstance::Role::handed_over);
    // The silent sockets stay open until the second start has its answer; closing them earlier
    // would take away the hold-up under test.
    for (const int fd : silent) ::close(fd);
  }
  // The Inbox is shared by both rounds, so two hand-overs are due and the one from the round with
  // twelve clients is got[1].
  ASSERT_TRUE(inbox.wait_for(2));
  EXPECT_EQ(inbox.got[1].args, std::vector<std::string>{"--capture"});
}

TEST(SingleInstance, AStaleSocketIsReplacedAndReleaseLetsANewStartBeFirst) {
  TempDir dir;
  // A plain file at the socket's path is enough to make bind fail, so the start has to clear it
  // away first.
  std::ofstream(dir.path / "n.sock") << "left over";
  auto first = SingleInstance::start(dir.path, "n", {}, [](HandOver) {});
  ASSERT_TRUE(first) << first.error();
  EXPECT_EQ(first.value().first, SingleInstance::Role::first);
  // release() leaves the object alive, so this reference can still be used for reclaim() below.
  auto& held = *first.value().second;
  held.release();
  auto next = SingleInstance::start(dir.path, "n", {}, [](HandOver) {});
  ASSERT_TRUE(next);
  EXPECT_EQ(next.value().first, SingleInstance::Role::first);
  EXPECT_FALSE(held.reclaim());  // the new one holds it now
  // Destroying the new holder frees the lock, which is what lets the old one take it back.
  next.value().second.reset();
  EXPECT_TRUE(held.reclaim());
}

TEST(SingleInstance, TheFolderMustBePrivate) {
  TempDir dir;
  ::setenv("XDG_RUNTIME_DIR", dir.path.c_str(), 1);
  auto made = host::instance_dir("app.nivora");
  ASSERT_TRUE(made) << made.error();
  struct stat st {};
  ::stat(made.value().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::chmod(made.value().c_str(), 0755);
  // The folder exists now, but group and others may read it, so it is refused rather than accepted
  // as found.
  EXPECT_FALSE(host::instance_dir("app.nivora"));
  // The link leads to a folder of mode 0700 with the right owner, so being a link is the one thing
  // left to refuse it for.
  fs::create_symlink(dir.path, dir.path / "linked");
  EXPECT_FALSE(host::instance_dir("linked"));
  EXPECT_NE(host::instance_name("/a"), host::instance_name("/b"));
}

}  // namespace
