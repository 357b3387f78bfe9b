// The close handshake between a closing window, the main window and the host.
#include "host/quit/handshake.hpp"

#include <algorithm>

namespace quit {
namespace {

// One flag for the whole process; nothing sets it back to false.
std::atomic<bool> quitting_flag{false};

template <class T>
void ignore(const framework::Result<T, std::string>&) {}  // sends and hides may fail harmlessly

}  // namespace

bool quitting() { return quitting_flag.load(); }
void set_quitting() { quitting_flag.store(true); }

bool is_task_label(const std::string& label) {
  // The prefix alone is enough: "task-" passes, while "task" is too short.
  return label.size() >= 5 && label.compare(0, 5, "task-") == 0;
}

// A label is held at most once, so arming it twice still lets only one close through.
void Handshake::arm(const std::string& label) {
  std::lock_guard lock(armed_mutex_);
  if (std::find(armed_.begin(), armed_.end(), label) == armed_.end()) armed_.push_back(label);
}

// Uses the permission up: with "task-a" armed, the first call shrinks the list and returns true,
// the second finds nothing and returns false.
bool Handshake::take_armed(const std::string& label) {
  std::lock_guard lock(armed_mutex_);
  const auto before = armed_.size();
  armed_.erase(std::remove(armed_.begin(), armed_.end(), label), armed_.end());
  return armed_.size() != before;
}

bool Handshake::another_shown(const std::string& closing) {
  for (const auto& label : windows_.labels()) {
    // A visible "capture" does not count, so with nothing else shown the result is still false.
    if (label == closing || label == "capture") continue;
    if (windows_.shown(label)) return true;
  }
  return false;
}

bool Handshake::on_close_requested(const std::string& label) {
  if (label == "capture") return false;  // its own handler keeps and hides it
  const bool task = is_task_label(label);
  if (task && take_armed(label)) return false;
  const bool other = another_shown(label);
  // Stays true for main and for the last visible window that is no task. Closing "task-a" beside a
  // visible main gives other = true, so main is left alone.
  bool hide_main = true;
  if (task) {
    hide_main = !other;
  } else if (label != "main" && other) {
    return false;
  }
  // Tokens start at 1, which keeps 0 free to mean that none waits.
  const std::uint64_t token = seq_.fetch_add(1) + 1;
  // Stored before the emit, so that a quick answer clears this token instead of being overwritten
  // by it.
  pending_.exchange(token);
  ignore(windows_.emit("main", "main:close-requested", {{"label", label}}));
  std::optional<std::string> task_label;
  if (task) task_label = label;
  schedule_(kRefusalDelay,
            [this, token, task_label, hide_main] { fallback(token, task_label, hide_main); });
  return true;
}

void Handshake::fallback(std::uint64_t token, const std::optional<std::string>& task,
                         bool hide_main) {
  std::uint64_t expected = token;
  // If token 2 has replaced token 1, the first timer expects 1, finds 2 and stops here.
  if (!pending_.compare_exchange_strong(expected, 0)) return;  // answered or replaced
  if (task) {
    // Armed before the window is told, so a close it requests in response already goes through.
    arm(*task);
    ignore(windows_.emit(*task, "task:close-refused", nullptr));
  }
  if (hide_main) ignore(windows_.hide_main());
}

framework::Result<void, host::CmdError> Handshake::ack(CloseAction action,
                                                       const std::optional<std::string>& label) {
  // Clears whichever token waits; the label is not matched against the request.
  pending_.exchange(0);
  framework::Result<void, std::string> done;
  switch (action) {
    case CloseAction::hide:
      done = !label || *label == "main" ? windows_.hide_main() : windows_.destroy(*label);
      break;
    // Cancelling the fallback is all this answer does; no window is touched.
    case CloseAction::quit:
      break;
    case CloseAction::refuse:
      if (label && is_task_label(*label)) {
        arm(*label);
        done = windows_.emit(*label, "task:close-refused", nullptr);
      }
      break;
  }
  if (!done) return framework::err(host::CmdError::from_framework(done.error()));
  return {};
}

// Builds a new object instead of passing the page's own on, so extra fields such as "logout" are
// dropped.
std::optional<nlohmann::json> page_quit_payload(const nlohmann::json& args) {
  const auto target = args.find("target");
  const bool to_main =
      target != args.end() &&
      ((target->is_string() && *target == "main") ||
       (target->is_object() && target->contains("label") && (*target)["label"] == "main"));
  const auto event = args.find("event");
  if (!to_main || event == args.end() || *event != "app:quit-requested") return std::nullopt;
  nlohmann::json restart = nullptr;
  if (const auto payload = args.find("payload"); payload != args.end() && payload->is_object()) {
    const auto r = payload->find("restart");
    // An unknown restart value does not refuse the request: ["--hidden"] simply becomes null.
    const bool known = r != payload->end() && (*r == nlohmann::json::array() ||
                                               *r == nlohmann::json::array({"--safe-mode"}));
    if (known) restart = *r;
  }
  return nlohmann::json{{"restart", restart}};
}

}  // namespace quit
