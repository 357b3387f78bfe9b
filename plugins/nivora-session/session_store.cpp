// The store's locking and its timer thread.
#include "plugins/nivora-session/session_store.hpp"

#include <pthread.h>

#include <cstdio>
#include <limits>
#include <system_error>

namespace nivora_session {

// Shares one Session between callers and a timer thread. Changes pass through update, which reads
// the clock, applies the change and takes a snapshot under session_mutex_, then calls the callback
// with the mutex free. The timer thread waits on a StopSignal that it co-owns and borrows the
// store for one tick at a time. timer_mutex_ guards only the thread handle and its signal.
Millis system_now() {
  using namespace std::chrono;
  const auto since = system_clock::now().time_since_epoch();
  if (since.count() < 0) return 0;
  const auto ms = duration_cast<milliseconds>(since).count();
  constexpr auto kMax = std::numeric_limits<Millis>::max();
  return ms > kMax ? kMax : static_cast<Millis>(ms);
}

// session_ is built by calling clock_, so clock_ must stay declared before it in the class.
SessionStore::SessionStore(Clock clock, OnChange on_change)
    : clock_(std::move(clock)), on_change_(std::move(on_change)), session_(fresh_session(clock_())) {}

std::shared_ptr<SessionStore> SessionStore::create(Clock clock, OnChange on_change) {
  // The constructor is private, which rules out make_shared; shared ownership is what gives
  // start_timer a working weak_from_this().
  return std::shared_ptr<SessionStore>(new SessionStore(std::move(clock), std::move(on_change)));
}

SessionStore::~SessionStore() { stop_timer(); }

nlohmann::ordered_json SessionStore::update(
    const std::function<bool(Session&, Millis now)>& change) {
  const Millis now = clock_();
  nlohmann::ordered_json state;
  bool announce = false;
  {
    std::lock_guard lock(session_mutex_);
    announce = change(session_, now);
    // Taken under the same lock as the change, so no other thread's update can slip into the
    // answer.
    state = state_json(session_);
  }
  // With the mutex released, the callback may call the store again. Updates on two threads can
  // also run it at the same time.
  if (announce && on_change_) on_change_(state);
  return state;
}

nlohmann::ordered_json SessionStore::state() const {
  std::lock_guard lock(session_mutex_);
  return state_json(session_);
}

void SessionStore::tick() {
  update([](Session& session, Millis now) { return nivora_session::tick(session, now); });
}

common::Result<void, std::string> SessionStore::start_timer(std::chrono::milliseconds period) {
  // Runs before timer_mutex_ is taken, because stop_timer locks it too. It also empties timer_:
  // assigning to a joinable std::thread would end the process.
  stop_timer();
  auto stop = std::make_shared<StopSignal>();
  std::lock_guard lock(timer_mutex_);
  try {
    timer_ = std::thread(run_timer, weak_from_this(), stop, period);
    // Named from here, so it carries its name from the start. Linux names are
    // at most 15 bytes; a name refused does not stop the timer.
    (void)pthread_setname_np(timer_.native_handle(), "nivora-session");
  } catch (const std::system_error& e) {
    return common::err(std::string("the session timer could not start: ") + e.what());
  }
  stop_ = std::move(stop);
  return {};
}

void SessionStore::stop_timer() {
  std::shared_ptr<StopSignal> stop;
  std::thread thread;
  {
    std::lock_guard lock(timer_mutex_);
    // Moving both out makes a second call find nothing to stop, and lets the join happen without
    // holding timer_mutex_.
    stop = std::move(stop_);
    thread = std::move(timer_);
  }
  if (stop) {
    std::lock_guard lock(stop->mutex);
    // Set under the signal's mutex, so the flag cannot change between the waiter's test and its
    // sleep and lose the wake-up.
    stop->stopped = true;
    stop->wake.notify_all();
  }
  if (!thread.joinable()) return;
  // The last strong reference can go on the timer thread itself, mid-step.
  if (thread.get_id() == std::this_thread::get_id()) {
    // A thread cannot join itself. After the detach it finishes its step, sees stopped in the
    // signal it co-owns and returns.
    thread.detach();
  } else {
    thread.join();
  }
}

void SessionStore::run_timer(std::weak_ptr<SessionStore> store, std::shared_ptr<StopSignal> stop,
                             std::chrono::milliseconds period) {
  try {
    for (;;) {
      {
        std::unique_lock lock(stop->mutex);
        // True means stopped; a timeout gives false and leads to a step.
        if (stop->wake.wait_for(lock, period, [&] { return stop->stopped; })) return;
      }
      // Held for one step only; a lasting strong reference would keep the store from ever being
      // destroyed by its owner.
      const auto strong = store.lock();
      if (!strong) return;
      strong->tick();
    }
  } catch (...) {
    std::fputs("nivora-session: the timer thread panicked\n", stderr);
  }
}

}  // namespace nivora_session
