// The single-instance lock and hand-over socket, in plain POSIX: it runs
// before the toolkit starts.
#include "host/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {
namespace {

using namespace std::chrono_literals;

// Reads errno as it stands, so callers build the text before a close or release that could
// overwrite it.
std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

bool fill_address(const std::filesystem::path& path, sockaddr_un& addr) {
  addr = {};
  addr.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof(addr.sun_path)) return false;
  std::memcpy(addr.sun_path, text.c_str(), text.size() + 1);
  return true;
}

bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a peer that has gone
    // into a plain error; without it SIGPIPE would end the process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool read_all(int fd, char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::recv(fd, data, size, 0);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void set_timeout(int fd, std::chrono::milliseconds ms) {
  // Splits into whole seconds and microseconds: 1500 ms becomes 1 s and 500000 us. The limit holds
  // for each call, not for a whole message.
  timeval tv{static_cast<time_t>(ms.count() / 1000),
             static_cast<suseconds_t>((ms.count() % 1000) * 1000)};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

void drop(const std::string& why) {
  std::fprintf(stderr, "nivora: a second start's message was dropped: %s\n", why.c_str());
}

// One message: a 4-byte big-endian length, then that many bytes of JSON. Answers the
// number of bytes `got` still lacks (0 once it holds the whole message), or why it is
// dropped.
framework::Result<std::size_t, std::string> missing_bytes(const std::string& got) {
  if (got.size() < 4) return 4 - got.size();
  const auto byte = [&](std::size_t i) { return std::size_t{static_cast<unsigned char>(got[i])}; };
  const std::size_t size = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
  // Checked as soon as the length is known, before any of the body is read, so an announced size
  // cannot make the buffer grow past the limit.
  if (size > kMaxHandOver) return framework::err("over " + std::to_string(kMaxHandOver) + " bytes");
  // With only the length read and a size of 258 this is 4 + 258 - 4 = 258. It cannot wrap below
  // zero, because read_pending asks for no more than is lacking.
  return 4 + size - got.size();
}

// A second start's connection being read. Each has its own deadline, so one that stays
// silent holds up nothing but itself.
struct Pending {
  // Not closed by a destructor: whoever takes an entry off the list closes it first.
  int fd = -1;
  std::chrono::steady_clock::time_point deadline;
  std::string got;
};

constexpr std::size_t kMaxPending = 8;
constexpr auto kPendingTime = 1000ms;

enum class Step { waiting, done };

// Reads what has arrived; answers done once the connection can be closed.
Step read_pending(Pending& p, const SingleInstance::OnHandOver& on_hand_over) {
  auto lacking = missing_bytes(p.got);
  while (lacking && lacking.value() > 0) {
    char buffer[4096];
    // The socket itself blocks, so MSG_DONTWAIT keeps one slow sender from holding up the thread.
    const ssize_t n = ::recv(p.fd, buffer, std::min(lacking.value(), sizeof buffer), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Step::waiting;
    if (n <= 0) {
      drop("cut short");
      return Step::done;
    }
    p.got.append(buffer, static_cast<std::size_t>(n));
    lacking = missing_bytes(p.got);
  }
  if (!lacking) {
    drop(lacking.error());
    return Step::done;
  }
  auto message = decode_hand_over(p.got.substr(4));
  if (!message) {
    drop(message.error());
    return Step::done;
  }
  const char ack = 'k';
  // Acknowledged before the handler runs, so the second start need not wait for it. If the answer
  // cannot be sent, the message is still acted on.
  if (!write_all(p.fd, &ack, 1)) drop("the second start left before the answer");
  // This runs on the listener thread, where an exception that got out would end the whole program.
  try {
    on_hand_over(std::move(message.value()));
  } catch (...) {
    drop("its handler failed");
  }
  return Step::done;
}

// Takes one connection from the backlog; false once the listener was shut down.
bool accept_pending(int listen_fd, std::vector<Pending>& pending) {
  const int conn = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
  if (conn < 0) {
    // These errors concern one connection or a passing state, so listening goes on; after a
    // shutdown accept4 fails with another error and serve ends.
    return errno == EINTR || errno == ECONNABORTED || errno == EAGAIN || errno == EWOULDBLOCK;
  }
  ucred peer{};
  socklen_t len = sizeof peer;
  if (::getsockopt(conn, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != ::getuid()) {
    drop("from another user");
    ::close(conn);
    return true;
  }
  set_timeout(conn, kPendingTime);  // bounds the one-byte answer
  if (pending.size() == kMaxPending) {
    // The oldest has waited longest without finishing: it gives way to the newcomer.
    drop("too many second starts at once");
    ::close(pending.front().fd);
    pending.erase(pending.begin());
  }
  // Every entry gets the same time and joins at the end, so the list stays sorted by deadline;
  // poll_timeout_ms depends on that.
  pending.push_back({conn, std::chrono::steady_clock::now() + kPendingTime, {}});
  return true;
}

int poll_timeout_ms(const std::vector<Pending>& pending) {
  if (pending.empty()) return -1;
  const auto left = pending.front().deadline - std::chrono::steady_clock::now();
  // Rounded up, since 0.4 ms cut to 0 would make poll return at once, over and over, until the
  // deadline. A deadline already past gives 0, as a negative value would mean no limit.
  return static_cast<int>(
      std::max<std::chrono::milliseconds::rep>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
}

void close_expired(std::vector<Pending>& pending) {
  const auto now = std::chrono::steady_clock::now();
  std::erase_if(pending, [&](const Pending& p) {
    if (p.deadline > now) return false;
    drop("cut short");
    ::close(p.fd);
    return true;
  });
}

framework::Result<int, std::string> connect_to(const std::filesystem::path& socket_path) {
  sockaddr_un addr;
  if (!fill_address(socket_path, addr)) return framework::err(std::string("socket path too long"));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return framework::err(errno_text("socket"));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    const auto e = errno_text("connect " + socket_path.string());
    ::close(fd);
    return framework::err(e);
  }
  return fd;
}

// The running program may hold the lock a moment before it listens.
framework::Result<void, std::string> hand_over(const std::filesystem::path& socket_path,
                                               const HandOver& message) {
  const std::string body = encode_hand_over(message);
  if (body.size() > kMaxHandOver) return framework::err(std::string("the arguments are too long"));
  framework::Result<int, std::string> fd = framework::err(std::string("not tried"));
  // 60 tries 50 ms apart wait about 3 seconds in all.
  for (int attempt = 0; attempt < 60; ++attempt) {
    fd = connect_to(socket_path);
    if (fd) break;
    std::this_thread::sleep_for(50ms);
  }
  if (!fd) return framework::err(fd.error());
  set_timeout(fd.value(), 5000ms);
  const unsigned char head[4] = {
      static_cast<unsigned char>(body.size() >> 24), static_cast<unsigned char>(body.size() >> 16),
      static_cast<unsigned char>(body.size() >> 8), static_cast<unsigned char>(body.size())};
  char ack = 0;
  const bool ok = write_all(fd.value(), reinterpret_cast<const char*>(head), 4) &&
                  write_all(fd.value(), body.data(), body.size()) && read_all(fd.value(), &ack, 1);
  ::close(fd.value());
  if (!ok || ack != 'k') return framework::err(std::string("the running program did not answer"));
  return {};
}

}  // namespace

framework::Result<std::filesystem::path, std::string> instance_dir(const std::string& identifier) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::filesystem::path dir;
  if (runtime && *runtime) {
    dir = std::filesystem::path(runtime) / identifier;
  } else {
    const char* tmp = std::getenv("TMPDIR");
    dir = std::filesystem::path(tmp && *tmp ? tmp : "/tmp") /
          (identifier + "-" + std::to_string(::getuid()));
  }
  // An existing folder is fine at this point, as the checks below judge it whoever made it. Only
  // the last level is created; its parent must exist.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
    return framework::err(errno_text("mkdir " + dir.string()));
  struct stat st {};
  // lstat does not follow a symbolic link, so a link in the folder's place fails the directory
  // test.
  if (::lstat(dir.c_str(), &st) != 0) return framework::err(errno_text("lstat " + dir.string()));
  // 077 picks out the rights of group and others: 0700 passes, 0750 leaves 050 and is refused.
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
    return framework::err(dir.string() + " is not a private folder of this user");
  }
  return dir;
}

std::string instance_name(const std::filesystem::path& data_root) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : data_root.string()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  // 16 hex digits and the closing zero. The fixed length keeps the socket path short however long
  // the data root is.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::string encode_hand_over(const HandOver& message) {
  const nlohmann::json j = {{"args", message.args}, {"cwd", message.cwd}};
  // Arguments need not be UTF-8; replaced bytes never make a valid link.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

framework::Result<HandOver, std::string> decode_hand_over(const std::string& body) {
  const auto j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return framework::err(std::string("not a JSON object"));
  const auto args = j.find("args");
  if (args == j.end() || !args->is_array())
    return framework::err(std::string("no list of arguments"));
  HandOver out;
  for (const auto& a : *args) {
    // One wrong element refuses the whole message, so a start is never acted on with part of its
    // arguments.
    if (!a.is_string()) return framework::err(std::string("an argument is not a string"));
    out.args.push_back(a.get<std::string>());
  }
  if (const auto cwd = j.find("cwd"); cwd != j.end() && cwd->is_string())
    out.cwd = cwd->get<std::string>();
  return out;
}

SingleInstance::SingleInstance(std::filesystem::path dir, std::string name, OnHandOver on_hand_over)
    : dir_(std::move(dir)), name_(std::move(name)), on_hand_over_(std::move(on_hand_over)) {}

SingleInstance::~SingleInstance() { release(); }

// True means this process holds the lock and its listener runs, false that another process holds
// it. The lock file itself stays on disk: were it deleted, two processes could each lock a
// different file of the same name.
framework::Result<bool, std::string> SingleInstance::acquire() {
  const auto lock_path = dir_ / (name_ + ".lock");
  const auto socket_path = dir_ / (name_ + ".sock");
  // O_CLOEXEC matters for the lock: a child program that inherited the descriptor would keep it
  // held after this process ends.
  lock_fd_ = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lock_fd_ < 0) return framework::err(errno_text("open " + lock_path.string()));
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    const auto e = errno_text("flock " + lock_path.string());
    ::close(lock_fd_);
    lock_fd_ = -1;
    if (held) return false;
    return framework::err(e);
  }
  ::unlink(socket_path.c_str());  // left by a program that ended without cleaning up
  sockaddr_un addr;
  if (!fill_address(socket_path, addr)) return framework::err(std::string("socket path too long"));
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 8) != 0) {
    const auto e = errno_text("listen " + socket_path.string());
    release();
    return framework::err(e);
  }
  listener_ = std::thread([this] { serve(); });
  return true;
}

void SingleInstance::serve() {
  std::vector<Pending> pending;  // oldest first
  for (;;) {
    // Slot 0 is the listener and pending[i] sits at fds[i + 1]; the list is built anew in each
    // round because pending changes.
    std::vector<pollfd> fds{{listen_fd_, POLLIN, 0}};
    for (const Pending& p : pending) fds.push_back({p.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), poll_timeout_ms(pending)) < 0 && errno != EINTR) break;
    // From the back, so erasing an entry does not shift those still to be visited.
    for (std::size_t i = pending.size(); i-- > 0;) {
      if (fds[i + 1].revents == 0) continue;
      if (read_pending(pending[i], on_hand_over_) == Step::done) {
        ::close(pending[i].fd);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
    close_expired(pending);
    // release() shuts the listener down, which wakes the poll with a hang-up.
    if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) break;
    // Accepted last: it may drop or add entries, after which pending no longer matches fds. One
    // connection is taken per round, and poll reports the rest again.
    if (fds[0].revents != 0 && !accept_pending(listen_fd_, pending)) break;
  }
  for (const Pending& p : pending) ::close(p.fd);
}

// Undoes acquire in a fixed order, and a second call finds nothing to do. It must not run inside
// the hand-over handler, which is on the thread joined here.
void SingleInstance::release() {
  if (listen_fd_ >= 0) {
    ::shutdown(listen_fd_, SHUT_RDWR);
    // Joined before the close, or serve could go on with a descriptor number that has been given
    // to something else.
    if (listener_.joinable()) listener_.join();
    ::close(listen_fd_);
    listen_fd_ = -1;
    ::unlink((dir_ / (name_ + ".sock")).c_str());
  }
  // The lock goes last: if it were free before the socket file is removed, the next holder's new
  // socket could be the one deleted.
  if (lock_fd_ >= 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
  }
}

bool SingleInstance::reclaim() {
  if (lock_fd_ >= 0) return true;
  const auto first = acquire();
  return first && first.value();
}

framework::Result<std::pair<SingleInstance::Role, std::unique_ptr<SingleInstance>>, std::string>
SingleInstance::start(const std::filesystem::path& dir, const std::string& name,
                      const HandOver& message, OnHandOver on_hand_over) {
  std::unique_ptr<SingleInstance> instance(new SingleInstance(dir, name, std::move(on_hand_over)));
  auto first = instance->acquire();
  if (!first) return framework::err(first.error());
  if (first.value()) return std::make_pair(Role::first, std::move(instance));
  // Here another process holds the lock. The instance made above has no open descriptor then, so
  // dropping it leaves the other program's socket alone.
  if (auto sent = hand_over(dir / (name + ".sock"), message); !sent)
    return framework::err(sent.error());
  return std::make_pair(Role::handed_over, std::unique_ptr<SingleInstance>());
}

}  // namespace host
