// Opening role windows: bring an open one forward or build, place and
// schedule a new one.
#pragma once

#include <mutex>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"
#include "host/windows/records.hpp"

namespace windows {

/// The window-creation lock: held off the main thread while a window is
/// built; the main thread never waits on it.
std::mutex& creation_lock();

/// Opens the window `req` asks for. Fails with "invalidArgument" (a keyed
/// role without id, the capture role), "safeMode" (extra windows in safe
/// mode) or "internal" (main gone, the toolkit refused). Serialised by one
/// process-wide lock; callable from any thread (window work runs on the
/// main thread, which this waits for).
framework::Result<OpenedWindow, host::CmdError> open(framework::App& app,
                                                     const WindowOpenRequest& req);

}  // namespace windows
