// The sticky family's map, its file and the start-up restore.
#include "host/windows/sticky_family.hpp"

#include <cstdio>
#include <algorithm>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

#include "host/common/regular_file.hpp"
#include "host/framework/atomic_file.hpp"
#include "host/launch_state.hpp"
#include "host/quit/handshake.hpp"
#include "host/windows/open.hpp"

namespace windows::sticky_family {
namespace {

using Json = nlohmann::json;

// Folder, read and write failures share this code, with the system's or helper's text as the
// message.
host::CmdError io(const std::string& text) { return {"io", text}; }

// nlohmann keeps the last of a repeated member; the file refuses it.
common::Result<Json, std::string> parse_unique(std::string_view text) {
  // A stack with one list of names for each object still open, so the same name may appear in two
  // different objects but not twice in one.
  std::vector<std::vector<std::string>> seen;
  std::string repeated;
  auto check = [&](int, Json::parse_event_t event, Json& parsed) {
    if (event == Json::parse_event_t::object_start) seen.emplace_back();
    if (event == Json::parse_event_t::object_end && !seen.empty()) seen.pop_back();
    if (event == Json::parse_event_t::key && !seen.empty()) {
      const auto key = parsed.get<std::string>();
      auto& keys = seen.back();
      // Keeps the first repeated name for the message; later ones do not overwrite it.
      if (std::find(keys.begin(), keys.end(), key) != keys.end() && repeated.empty()) {
        repeated = key;
      }
      keys.push_back(key);
    }
    // True keeps the parsed value. False would make the parser drop it from the result.
    return true;
  };
  try {
    Json doc = Json::parse(text.begin(), text.end(), check);
    // Looked at only after the whole text has parsed, so a syntax error is reported ahead of a
    // repeated member.
    if (!repeated.empty()) return common::err("duplicate field `" + repeated + "`");
    return doc;
  } catch (const Json::exception& e) {
    return common::err(std::string(e.what()));
  }
}

common::Result<WindowOpenRequest, std::string> read_entry(const Json& v) {
  if (!v.is_object()) return common::err(std::string("invalid type, expected struct WindowOpenRequest"));
  // Only names here: the one-key object form of the commands is not a file form.
  for (const char* key : {"role", "uiDir"}) {
    // An absent member passes here and is left to read_open_request.
    if (auto it = v.find(key); it != v.end() && !it->is_string()) {
      return common::err(std::string(key) + ": invalid type, expected a name");
    }
  }
  return read_open_request(v);
}

}  // namespace

// Used both when saving and when restoring, so a role added here is written to the file and also
// reopened from it.
bool remembered(Role role) {
  return role == Role::stickyTask || role == Role::stickyNext || role == Role::stickySmart;
}

std::string to_bytes(const Family& family) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  // The map supplies the labels in ascending order, and the ordered JSON type keeps that order of
  // insertion.
  for (const auto& [label, request] : family) doc[label] = to_json(request);
  // An indent of -1 puts everything on one line, and non-ASCII text stays as UTF-8. The strict
  // handler throws on invalid UTF-8, which save turns into an "internal" error.
  return doc.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
}

common::Result<Family, std::string> from_bytes(std::string_view text) {
  auto doc = parse_unique(text);
  if (!doc) return common::err(doc.error());
  if (!doc.value().is_object()) return common::err(std::string("invalid type, expected a map"));
  Family family;
  for (const auto& [label, value] : doc.value().items()) {
    auto entry = read_entry(value);
    // One bad entry fails the whole file, with its label in front of the message; no partial
    // family is returned.
    if (!entry) return common::err(label + ": " + entry.error());
    family.emplace(label, entry.value());
  }
  return family;
}

// Callers must not hold the mutex, because this method locks it and a std::mutex cannot be locked
// twice by one thread.
common::Result<void, host::CmdError> Store::save() {
  std::error_code ec;
  std::filesystem::create_directories(path_.parent_path(), ec);
  if (ec) return common::err(io(ec.message()));
  // Held from building the bytes until the file is written. If it were released in between, a
  // slower save could put an older map over a newer one.
  std::scoped_lock lock(mu_);
  std::string bytes;
  try {
    bytes = to_bytes(family_);
  } catch (const std::exception& e) {
    return common::err(host::CmdError{"internal", e.what()});
  }
  if (auto written = framework::write_file_atomic(path_, bytes); !written) {
    return common::err(io(written.error()));
  }
  return {};
}

// Changes the map first, then saves, and undoes the change if the save fails. The lock is released
// before save, which takes it itself.
common::Result<void, host::CmdError> Store::remember(const std::string& label,
                                                     const WindowOpenRequest& request) {
  if (!remembered(request.role)) return {};
  WindowOpenRequest entry = request;
  entry.title = "Nivora";  // the page sets the real title once it runs
  // Stays empty when the label is new. That decides the undo below: put the old entry back, or
  // erase the label.
  std::optional<WindowOpenRequest> before;
  {
    std::scoped_lock lock(mu_);
    if (auto it = family_.find(label); it != family_.end()) before = it->second;
    family_[label] = entry;
  }
  auto saved = save();
  if (saved) return {};
  std::scoped_lock lock(mu_);
  if (before) {
    family_[label] = *before;
  } else {
    family_.erase(label);
  }
  return saved;
}

// Unlike remember, a failed save is not undone, because the window is gone. The next successful
// save writes the file without the entry.
std::optional<host::CmdError> Store::closed(const std::string& label) {
  {
    std::scoped_lock lock(mu_);
    // An unknown label, such as a window of another role, ends here without rewriting the file.
    if (family_.erase(label) == 0) return std::nullopt;
  }
  auto saved = save();
  if (saved) return std::nullopt;
  return saved.error();
}

// Reads the file only and leaves the map untouched; the map fills again as the reopened windows
// are remembered.
common::Result<std::vector<WindowOpenRequest>, host::CmdError> Store::to_restore() const {
  auto text = common::read_regular(path_, kMaxFileBytes);
  // No file yet is a normal start with nothing to reopen, not an error.
  if (!text && text.error().missing()) return std::vector<WindowOpenRequest>{};
  if (!text) return common::err(io(text.error().text));
  auto family = from_bytes(text.value());
  if (!family) return common::err(host::CmdError{"invalidArgument", family.error()});
  std::vector<WindowOpenRequest> out;
  std::size_t taken = 0;
  for (const auto& [label, request] : family.value()) {
    // Counted before the role is checked, so an entry of another role uses up one of the hundred
    // places: one such entry among the first hundred leaves 99 windows.
    if (taken++ == kRestoreMax) break;
    if (remembered(request.role)) out.push_back(request);
  }
  return out;
}

Family Store::snapshot() const {
  // The copy is made under the lock, so the caller can walk it without holding anything.
  std::scoped_lock lock(mu_);
  return family_;
}

void manage(framework::App& app) {
  auto config = framework::config_dir();
  const auto& id = app.options().identifier;
  if (!config || id.empty()) return;  // remember and restore then answer "internal"
  app.manage(std::make_shared<Store>(*config / id / kFileName));
}

namespace {

common::Result<std::shared_ptr<Store>, host::CmdError> store_of(framework::App& app) {
  // There is no store when manage returned early.
  if (auto store = app.state<Store>()) return store;
  return common::err(host::CmdError{"internal", "no configuration folder"});
}

// Host work without a caller reports on stderr, the error in its record form.
void report(const char* what, const host::CmdError& error) {
  std::ostringstream line;
  // The line is put together first and written in one call, so output from another thread does not
  // land in the middle of it.
  line << "nivora: " << what << ": " << error << "\n";
  std::fputs(line.str().c_str(), stderr);
}

}  // namespace

common::Result<void, host::CmdError> remember(framework::App& app, const std::string& label,
                                              const WindowOpenRequest& request) {
  // Checked before the store is looked up, so windows of other roles open without an error even
  // when there is no configuration folder.
  if (!remembered(request.role)) return {};
  auto store = store_of(app);
  if (!store) return common::err(store.error());
  return store.value()->remember(label, request);
}

void closed(framework::App& app, const std::string& label) {
  // Windows that the quit takes down stay in the file for the next start.
  if (quit::quitting()) return;
  auto store = app.state<Store>();
  if (!store) return;
  if (auto failed = store->closed(label)) {
    report("sticky close persistence failed", *failed);
  }
}

common::Result<void, host::CmdError> restore(framework::App& app) {
  auto launch = app.state<host::LaunchState>();
  // A missing launch state counts as a normal start, so the restore goes ahead.
  if (launch && launch->args.safe_mode) return {};
  auto store = store_of(app);
  if (!store) return common::err(store.error());
  auto entries = store.value()->to_restore();
  if (!entries) return common::err(entries.error());
  for (const auto& request : entries.value()) {
    // Windows opened before the failure stay open; the remaining entries are not tried.
    if (auto opened = open(app, request); !opened) return common::err(opened.error());
  }
  return {};
}

void restore_in_background(framework::App& app) {
  // The thread is detached and holds the app by reference, so the app must outlive the restore.
  // Run on the main thread instead, the restore would block the very thread that open waits for.
  std::thread([&app] {
    (void)pthread_setname_np(pthread_self(), "sticky-restore");  // a refusal is harmless
    if (auto done = restore(app); !done) {
      report("sticky restore failed", done.error());
    }
  }).detach();
}

}  // namespace windows::sticky_family
